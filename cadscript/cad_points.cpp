// cadscript/cad_points.cpp - the functions that make no element: lengths, angles, point
// handles built from other points, and the layer for the elements made next.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cadscript/cad_impl.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/message.h"
#include "settings/settings.h"

namespace {

// --- lengths ----------------------------------------------------------------------------------

void absolute(aql_value* args, int count, aql_value* result, const char* name) {
    if (!script_count_ok(count, 2, name)) return;
    double a;
    if (!__get_real(&args[0], a)) return;
    aql_value_set_real(result, std::fabs(a));
}

void combine(aql_value* args, int count, aql_value* result, const char* name, bool product) {
    if (!script_count_ok(count, 3, name)) return;
    double a, b;
    if (!__get_real(&args[0], a) || !__get_real(&args[1], b)) return;
    aql_value_set_real(result, product ? a * b : a + b);
}

// --- points -----------------------------------------------------------------------------------

[[gnu::always_inline]] inline void store_current_point(aql_value* result) {
    C_cad_state& s = cad_state();
    make_point_handle(result, add_script_point(s.current_point.x, s.current_point.y), s.current_point.x,
                      s.current_point.y);
}

// The point handle, then the offsets: each one read is added at once. Made in each function
// with its own argument numbers.
[[gnu::always_inline]] inline void derive_point(aql_value* args, int count, aql_value* result, int minimum, const char* name, int xArg,
                  int yArg) {
    if (!script_count_ok(count, minimum, name)) return;
    C_point p;
    if (!read_point_handle(&args[0], p, name)) return;
    C_cad_state& s = cad_state();
    for (int i = 1; i <= 2; ++i) {
        const bool isX = i == xArg;
        if (!isX && i != yArg) continue;
        double d;
        if (!__get_real(&args[i], d)) return;
        (isX ? s.current_point.x : s.current_point.y) += d;
    }
    store_current_point(result);
}

// --- layers -----------------------------------------------------------------------------------

// The layer text as a decimal number, as atoi reads it; one that no int holds reads as -1.
int layer_number(const char* text) {
    // A text that cannot start a number (after blanks, a sign or a digit) reads as 0 at once.
    const auto first = static_cast<unsigned char>(*text);
    if (!std::isdigit(first) && first != '+' && first != '-' && !std::isspace(first)) return 0;
    errno = 0;
    long n = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || n > 100000 || n < -100000) return -1;
    return static_cast<int>(n);
}

// The layer of the text: its number, or the layer of that name (a new one when none has it).
// 0 when it is refused: the elements that follow keep the settings' layer.
// With merge, a name met when no layer is left goes to the current layer and the run names it
// once; without, the call is refused.
int choose_layer(const char* text, const char* name, bool merge = false) {
    C_cad_state& s = cad_state();
    C_layer_table& table = settings.layerTable();
    int n = layer_number(text);
    if (n != 0) {
        if (n < 1 || n > highest_layer_number) {
            script_report(report_wrong_kind, name);
            s.current_layer = 0;
            return 0;
        }
        // Layer 255 is the layer of blanked elements that every translator script switches
        // off first; it does not push the named layers past the table.
        if (n < highest_layer_number && n > s.highest_layer) s.highest_layer = n;
        return n;
    }
    for (int k = 1; k <= s.highest_layer; ++k)
        if (table.layerName(k) == text) return k;
    if (s.highest_layer >= highest_layer_number - 1) {
        if (merge) s.mergedLayers.insert(text);
        else script_report(report_wrong_kind, name);
        s.current_layer = 0;
        return 0;
    }
    ++s.highest_layer;
    table.setLayerName(s.highest_layer, text);
    return s.highest_layer;
}

} // namespace

void report_merged_layers() {
    C_cad_state& s = cad_state();
    if (s.mergedLayers.empty()) return;
    const std::string limit = format_string(" %d ", highest_layer_number - 1);
    const std::string count = format_string(" %d ", static_cast<int>(s.mergedLayers.size()));
    const std::string layer = format_string(" %d", static_cast<int>(settings.currentAttributes()->layer));
    s.mergedLayers.clear();
    C_message m = C_message::compose(1, message_layers_full, 2, limit.c_str(), 1, message_layers_named, 2, count.c_str(), 1,
                                     message_layers_merged, 2, layer.c_str(), 0);
    deliver_script_report(m.text());
}

namespace {

void choose(const char* text, int n, bool shown) {
    C_layer_table& table = settings.layerTable();
    if (shown)
        table.setEditable(n);   // show bit set, edit bit cleared
    else
        table.setOff(n);
    if (n != highest_layer_number) cad_state().current_layer = n;
}

} // namespace

int find_script_layer(const char* text) {
    if (!text) return 0;
    int n = layer_number(text);
    if (n != 0) return n >= 1 && n <= highest_layer_number ? n : 0;
    const C_cad_state& s = cad_state();
    for (int k = 1; k <= s.highest_layer; ++k)
        if (settings.layerTable().layerName(k) == text) return k;
    return 0;
}

void ZVCreateLengthAbsolute(aql_value*, aql_value* args, int count, aql_value* result) {
    absolute(args, count, result, "ZVCreateLengthAbsolute");
}

void ZVCreateAngleAbsolute(aql_value*, aql_value* args, int count, aql_value* result) {
    absolute(args, count, result, "ZVCreateAngleAbsolute");
}

void ZVCreateLengthProd(aql_value*, aql_value* args, int count, aql_value* result) {
    combine(args, count, result, "ZVCreateLengthProd", true);
}

void ZVCreateLengthSum(aql_value*, aql_value* args, int count, aql_value* result) {
    combine(args, count, result, "ZVCreateLengthSum", false);
}

void ZVCreatePointOrigin(aql_value*, aql_value*, int, aql_value* result) {
    cad_state().current_point = C_point(0.0, 0.0);
    store_current_point(result);
}

void ZVCreatePointRelative(aql_value*, aql_value* args, int count, aql_value* result) {
    derive_point(args, count, result, 6, "ZVCreatePointRelative", 1, 2);
}

void point_relative(aql_value*, aql_value* args, int count, aql_value* result) {
    derive_point(args, count, result, 3, "point_relative", 1, 2);
}

void ZVCreatePointSameX(aql_value*, aql_value* args, int count, aql_value* result) {
    derive_point(args, count, result, 5, "ZVCreatePointSameX", 0, 1);
}

void ZVCreatePointSameY(aql_value*, aql_value* args, int count, aql_value* result) {
    derive_point(args, count, result, 5, "ZVCreatePointSameY", 1, 0);
}

void ZVCreateLayer(aql_value*, aql_value* args, int count, aql_value*) {
    const char* name = "ZVCreateLayer";
    if (!script_count_ok(count, 3, name)) return;
    const char* layer;
    const char* status;
    if (!__get_string(&args[0], layer)) {
        cad_state().current_layer = 0;
        return;
    }
    if (!__get_string(&args[1], status)) return;
    // A name beyond the drawing's last layer is named once at the end of the run, as a
    // sub-layer's is, not in a line of every call.
    int n = choose_layer(layer, name, true);
    if (n) choose(layer, n, std::strcmp(status, "active") == 0);
}

void ZVCreateSubLayer(aql_value*, aql_value* args, int count, aql_value*) {
    const char* name = "ZVCreateSubLayer";
    if (!script_count_ok(count, 5, name)) return;
    const char* layer;
    const char* status;
    if (!__get_string(&args[0], layer)) {
        cad_state().current_layer = 0;
        return;
    }
    if (!__get_string(&args[2], status)) return;
    int n = choose_layer(layer, name, true);
    if (!n) return;
    bool shown = false;
    int on = 1;
    // A switch that is no number switches the layer off.
    if (std::strcmp(status, "active") == 0 && __get_int(&args[3], on)) shown = on == 0;
    choose(layer, n, shown);
}
