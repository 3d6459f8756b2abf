// tools/iges2drw/iges_converter.cpp - the run of iges2drw: construction, header and layer
// transfer, attribute mapping, the drawing written.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_converter.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <variant>
#include <vector>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/system_reason.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "elements/group/group.h"
#include "settings/settings.h"
#include "tools/iges2drw/iges_bezier.h"
#include "tools/igeslib/iges_atomic_file.h"
#include "tools/igeslib/iges_config_text.h"
#include "tools/igeslib/iges_decode.h"
#include "tools/igeslib/iges_reader.h"

namespace {

/// The drawing layers that IGES levels name: layer 255 is no layer of a drawing file.
constexpr int first_layer = 1;
constexpr int last_layer = 254;

std::string message_line(int number, const std::string& tail = std::string()) {
    std::string text = iges_msg(number);
    if (!tail.empty()) text += " " + tail;
    return text + "\n";
}

/// "DD.MM.YY HH:NN" from the 13-character form YYMMDD.HHNNSS, taken by position; the
/// 15-character form YYYYMMDD.HHNNSS of IGES 5 gives its year's last two digits.
C_string date_line(const std::string& date) {
    const std::string iges = date.size() == 15 && date[8] == '.' ? date.substr(2) : date;
    auto at = [&](std::size_t i) { return i < iges.size() ? iges[i] : ' '; };
    char line[16] = {at(4), at(5), '.', at(2), at(3), '.', at(0), at(1), ' ', at(7), at(8), ':', at(9), at(10), '\0'};
    return C_string(line);
}

} // namespace

std::unique_ptr<C_iges_converter> C_iges_converter::create(const std::string& igesPath, const std::string& drawingPath,
                                                           C_iges_start_error& error) {
    return create(igesPath, drawingPath, std::string(), error);
}

std::unique_ptr<C_iges_converter> C_iges_converter::create(const std::string& igesPath, const std::string& drawingPath,
                                                           const std::string& configPath, C_iges_start_error& error) {
    std::unique_ptr<C_iges_converter> c(new C_iges_converter);
    c->igesPath = igesPath;
    c->drawingPath = drawingPath;
    // The catalogue first: every later message comes from it.
    if (!iges_messages().loaded() && !iges_messages().load(native_path(expand_path("$lib/messages_iges")))) {
        error.text = "Unable to open IGES2DRW-Messagefile\n";
        return nullptr;
    }
    // The input is checked before anything is created, and the drawing is only made when the
    // conversion has ended; here its folder must take a new file.
    // Each names the file and the system's reason.
    if (std::FILE* in = open_file(igesPath, "rb")) {
        std::fclose(in);
    } else {
        error.text = message_line(107, igesPath + ": " + german_system_reason(errno));
        return nullptr;
    }
    if (!iges_atomic_probe(drawingPath)) {
        error.text = message_line(106, drawingPath + ": " + german_system_reason(errno));
        return nullptr;
    }
    c->database = std::make_unique<C_database>();
    // The drawing's layers are named by this run alone.
    C_layer_table& layers = settings.layerTable();
    for (int n = 0; n <= 255; ++n) layers.setState(n, 0);
    layers.clearNames();
    layers.setMergeMode(layer_merge_replace);
    c->configPath = configPath.empty() ? find_iges_file("iges2drw.cfg") : configPath;
    if (c->config.read(c->configPath) != 0) {
        error.text = message_line(101);
        return nullptr;
    }
    // A tolerance that no approximation can meet would only run into the iteration limit.
    c->splineTolerance = c->config.approxFactor("spline_126");
    if (!(c->splineTolerance > 0)) {
        error.outText = bezier_help_text();
        return nullptr;
    }
    iges_state().file_name = native_path(igesPath);
    c->protocol.igesPath = igesPath;
    c->protocol.drawingPath = drawingPath;
    font_tables_load(c->fontTables);
    return c;
}

std::unique_ptr<C_iges_converter> C_iges_converter::createBare() {
    std::unique_ptr<C_iges_converter> c(new C_iges_converter);
    c->database = std::make_unique<C_database>();
    C_layer_table& layers = settings.layerTable();
    for (int n = 0; n <= 255; ++n) layers.setState(n, 0);
    layers.clearNames();
    for (auto& t : c->fontTables)
        for (int i = 0; i < 95; ++i) t[static_cast<std::size_t>(i)] = static_cast<char>(32 + i);
    return c;
}

C_iges_converter::~C_iges_converter() {
    for (C_geometric* e : boundaryList) delete e;
}

int C_iges_converter::run() {
    iges_load();
    const iges_reader_state& s = iges_state();
    for (const std::string& text : s.messages) std::fprintf(stderr, "%s\n", text.c_str());
    if (s.open_failed) {
        std::fprintf(stderr, "%s", message_line(109, igesPath).c_str());
        return 1;
    }
    transferHeader();
    transferLayers();
    convertAll();
    leftOut = leftBehind();
    return writeDrawing();
}

// --- header and layers ---------------------------------------------------------------------------

void C_iges_converter::transferHeader() {
    C_drawing_header& h = *database->header();
    const iges_global* g = iges_state().global;
    h.appendToNumberLine(C_string("NONE_NR"));
    h.line(C_drawing_header::origin_line) = format_string("%f %f", 0.0, 0.0);
    h.setDinFormat(0);
    h.setScale(g ? g->model_scale : 1.0);
    std::string created = g ? g->creation_date : std::string();
    std::string modified = g ? g->modification_date : std::string();
    h.createdLine() = date_line(created);
    h.modifiedLine() = modified.size() == 13 || modified.size() == 15 ? date_line(modified) : h.createdLine();
}

void C_iges_converter::transferLayers() {
    C_layer_table& layers = settings.layerTable();
    iges_reader_state& s = iges_state();
    auto name = [&](int n, const char* text) {
        layers.setLayerName(n, text);
        layers.setEditable(n);
    };
    for (int i = 1; i <= s.count; ++i) {
        iges_record* r = s.table[static_cast<std::size_t>(i)];
        int level = r->level.num;
        if (r->level.typ == 1 && level >= first_layer && level <= last_layer) name(level, format_string("%d", level));
    }
    for (int i = 1; i <= s.count; ++i) {
        iges_record* r = s.table[static_cast<std::size_t>(i)];
        int level = r->level.num;
        if (r->level.typ == 1 && level >= first_layer && level <= last_layer) continue;
        const char* text = format_string("%d", level);
        int taken = 1;
        for (int n = first_layer; n <= last_layer; ++n) {
            if (layers.state(n) == 0) {
                name(n, text);
                taken = n;
                break;
            }
            if (layers.layerName(n) == text) {
                taken = n;
                break;
            }
        }
        r->level = iges_ref::number(taken);
    }
    nameLayersByLevelFunctions();
    for (int i = 0; i < config.layerCount(); ++i) {
        std::string* value = config.layerValue(i);
        if (!value || value->empty()) continue;
        std::string chosen = "0";
        for (int n = first_layer; n <= last_layer; ++n) {
            if (layers.state(n) == 0) {
                name(n, value->c_str());
                chosen = format_string("%d", n);
                break;
            }
        }
        *value = chosen;
    }
}

void C_iges_converter::nameLayersByLevelFunctions() {
    C_layer_table& layers = settings.layerTable();
    iges_reader_state& s = iges_state();
    std::array<bool, 256> hidden{};
    for (int i = 1; i <= s.count; ++i) {
        const iges_record* r = s.table[static_cast<std::size_t>(i)];
        if (r->kind != iges_property || r->form_nr != 3 || r->level.typ != 1) continue;
        const auto* function = std::get_if<iges_property_member>(&r->iges.value);
        const int n = r->level.num;
        if (!function || n < first_layer || n > last_layer || function->text.empty()) continue;
        layers.setLayerName(n, function->text.c_str());
        if (r->blank_stat == blanked) {
            layers.setState(n, layer_used);
            hidden[static_cast<std::size_t>(n)] = true;
        }
    }
    // On a hidden layer the blank digit is the layer's: its entities are drawn on it.
    for (int i = 1; i <= s.count; ++i) {
        iges_record* r = s.table[static_cast<std::size_t>(i)];
        if (r->kind == iges_property && r->form_nr == 3) continue;
        const int n = r->level.num;
        if (r->level.typ == 1 && n >= first_layer && n <= last_layer && hidden[static_cast<std::size_t>(n)] &&
            r->blank_stat == blanked)
            r->blank_stat = visible;
    }
}

// --- attributes ----------------------------------------------------------------------------------

void C_iges_converter::applyColor(iges_record* r) {
    iges_ref ref = r->color;
    if (ref.typ == 1 && ref.num < 0) ref.typ = 4;
    int colour;
    if (ref.typ == 1) {
        int mapped = config.colorFor(ref.num);
        colour = mapped == -1 ? ref.num : mapped;
    } else {
        iges_record* def = ref.rec ? ref.rec : iges_record_at(-ref.num);
        if (def && def->kind == iges_color_def) {
            int mapped = config.colorFor(def->color.num);
            colour = mapped == -1 ? def->color.num : mapped;
        } else {
            colour = 1;
        }
    }
    if (colour < 1 || colour > 8) colour = 1;
    // The converters' colour byte is the IGES colour less 1; the drawing program counts its
    // colours from 1, so the byte it keeps is the IGES colour itself.
    attributes.colour = static_cast<unsigned char>(colour);
}

void C_iges_converter::applyLineType(iges_record* r) {
    iges_ref ref = r->line_font;
    if (ref.typ == 1 && ref.num < 0) ref.typ = 4;
    int number = ref.num;
    if (ref.typ == 4) {
        iges_record* def = ref.rec ? ref.rec : iges_record_at(-ref.num);
        number = def && def->kind == iges_line_font_def ? def->line_font.num : 0;
    }
    int type = config.ltypeFor(number);
    // Without a configured type: the drawing's nearest by the pattern (phantom dash-dot-dot,
    // dotted the dotted line of the line-style library).
    if (type == -1) type = number == 2 ? 1 : number == 3 ? 61 : number == 4 ? 2 : number == 5 ? 5 : 0;
    attributes.lineType = static_cast<unsigned char>(type);
}

int C_iges_converter::applyAttributes(iges_record* r) {
    applyColor(r);
    attributes.layer = static_cast<unsigned char>(r->level.num & 0xFF);
    applyLineType(r);
    const iges_global* g = iges_state().global;
    double unit = 0.0;
    if (g && g->weight_gradations != 0) unit = g->max_line_width / g->weight_gradations;
    applyLineWidth(r->line_weight * unit);
    if (r->blank_stat == blanked && !(flagWord & 1)) {
        r->conv_state = 2;
        return 0;
    }
    return 1;
}

// --- writing -------------------------------------------------------------------------------------

std::string C_iges_converter::drawingBytes() {
    settings.setOutputMode(1);
    C_file_stream::writeFailed = 0;
    std::vector<unsigned char> sink;
    {
        C_output_file out(sink);
        database->header()->write(out, nullptr, 1);
        C_output_layer_sink layers(out);
        settings.layerTable().store(layers, 1);
        database->store(out);
        out.close();
    }
    return std::string(sink.begin(), sink.end());
}

int C_iges_converter::writeDrawing() {
    std::string bytes = drawingBytes();
    const bool built = !C_file_stream::writeFailed;
    // Once the drawing is in place a stop signal waits: the run ends with its own code.
    hold_stop_signals(true);
    if (!built || !iges_atomic_write(native_path(drawingPath), bytes)) {
        hold_stop_signals(false);
        const std::string reason = built ? german_system_reason(errno) : std::string();
        C_file_stream::writeFailed = 0;
        std::fprintf(stderr, "%s", message_line(106, drawingPath + (reason.empty() ? "" : ": " + reason)).c_str());
        return 1;
    }
    if (!protocol.write(iges_statistics(), configPath)) std::fprintf(stderr, "%s", message_line(108).c_str());
    return 0;
}
