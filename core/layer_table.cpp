// core/layer_table.cpp - C_layer_table: layer states, names, default layers, layer section.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layer_table.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/format.h"
#include "core/message.h"
#include "core/screen_colours.h"

namespace {

constexpr int max_name_length = 0xFFFF;   // the section stores a 16-bit length

bool put_marker(C_layer_sink& out, std::uint8_t code) {
    const std::uint8_t bytes[5] = {0xCC, 0xCC, 0xCC, 0xCC, code};
    return out.write(bytes, sizeof bytes);
}

bool put_line(C_layer_sink& out, const char* text) {
    // As for all text lines of the export, the text stops at its first CR or LF and ends with LF,
    // so a name containing a line end cannot inject lines.
    std::size_t n = std::strcspn(text, "\r\n");
    return out.write(text, n) && out.write("\n", 1);
}

// The colour line of a layer block: the colour's number and its components on the screen (the
// layer colours follow the element colours and the three highlight colours), or none.
const char* layer_colour_line(int colour) {
    if (colour == 0) return "#0 0 0 0 not_defined";
    const int k = screen_colour_count() + 3 + colour;
    int red = 0, green = 0, blue = 0;
    if (k < screen_rgb_size) red = screen_rgb.red[k], green = screen_rgb.green[k], blue = screen_rgb.blue[k];
    return format_string("#%d %d %d %d default", colour, red, green, blue);
}

}  // namespace

C_layer_table::C_layer_table() = default;

void C_layer_table::setState(int n, int state) {
    if (valid(n)) layers_[n].state = static_cast<std::uint32_t>(state) & 0xFF;
}

void C_layer_table::setEditable(int n) {
    if (valid(n)) layers_[n].state = (layers_[n].state & ~std::uint32_t{layer_drawable}) | layer_editable;
}

void C_layer_table::setDrawable(int n) {
    if (valid(n)) layers_[n].state = (layers_[n].state & ~std::uint32_t{layer_editable}) | layer_drawable;
}

void C_layer_table::setOff(int n) {
    if (valid(n)) layers_[n].state &= ~std::uint32_t{layer_drawable | layer_editable | layer_used};
}

void C_layer_table::markUsed(int n) {
    if (valid(n)) layers_[n].state |= layer_used;
}

void C_layer_table::setExportMark(int n) {
    if (valid(n)) layers_[n].state |= layer_export_mark;
}

void C_layer_table::clearExportMark(int n) {
    if (valid(n)) layers_[n].state &= ~std::uint32_t{layer_export_mark};
}

const C_string& C_layer_table::layerName(int n) const {
    static const C_string none;
    return valid(n) ? layers_[n].name : none;
}

void C_layer_table::setLayerName(int n, const char* text) {
    if (!valid(n)) return;
    Entry& e = layers_[n];
    switch (mergeMode_) {
    case layer_merge_keep:
        return;
    case layer_merge_fill:
        if (e.name.isEmpty()) {
            e.name = text;
            markUsed(n);
        }
        return;
    case layer_merge_append:
        if (!e.name.isEmpty()) e.name += "+=";
        e.name += text;
        return;
    default:
        e.name = text;
        if (text) markUsed(n);
        return;
    }
}

void C_layer_table::showAll() {
    for (int n = 0; n < layer_count; ++n) layers_[n].state |= layer_show_all;
    setEditable(0);
    showAll_ = 1;
}

void C_layer_table::endShowAll() {
    for (int n = 0; n < layer_count; ++n) layers_[n].state &= ~std::uint32_t{layer_show_all};
    setOff(0);
    showAll_ = 0;
}

void C_layer_table::resetAll() {
    for (int n = 0; n < layer_count; ++n) setOff(n);
    showAll();
}

void C_layer_table::markAll() {
    for (int n = 0; n < layer_count; ++n) layers_[n].state |= layer_dialog_mark;
}

void C_layer_table::unmarkAll() {
    for (int n = 0; n < layer_count; ++n) layers_[n].state &= ~std::uint32_t{layer_dialog_mark};
}

void C_layer_table::clearNames() {
    for (int n = 0; n < layer_count; ++n) layers_[n].name = C_string();
}

void C_layer_table::stripAppendedNames() {
    for (int n = 0; n < layer_count; ++n) {
        C_string& name = layers_[n].name;
        if (const char* at = std::strstr(name.text(), "+=")) name.assign(static_cast<int>(at - name.text()), name.text());
    }
}

void C_layer_table::pushMergeMode() {
    savedMergeMode_ = mergeMode_;
    mergeMode_ = layer_merge_replace;
}

void C_layer_table::copyStatesTo(C_layer_table& other) const {
    other.mergeMode_ = mergeMode_;
    other.savedMergeMode_ = savedMergeMode_;
    other.showAll_ = showAll_;
    for (int n = 0; n < layer_count; ++n) other.layers_[n].state = layers_[n].state;
}

void C_layer_table::setDefaultLayer(T_layer_category category, int n) {
    int old = store_ ? store_->defaultLayer(category) : 0;
    if (store_) store_->storeDefaultLayer(category, n);
    // Layer 0 stands for "no default layer": it never carries a label, so it is not looked
    // at (and the catalogue is not needed while the settings are being built).
    const bool labelled = old != 0 || n != 0;
    if (!labelled) return;
    const char* label = C_message(labelMessage(category)).text();
    if (old != 0 && label[0] != '\0' && layerName(old) == label) setLayerName(old, "");
    if (n != 0 && valid(n)) {
        if (layers_[n].name.isEmpty() && label[0] != '\0') setLayerName(n, label);
        setEditable(n);
    }
}

int C_layer_table::store(C_layer_sink& out, int outputMode, int* recordCounter, const std::uint8_t* colours) {
    if (outputMode >= 9 && outputMode <= 11) return storeText(out, recordCounter, colours);
    return storeBinary(out);
}

int C_layer_table::storeBinary(C_layer_sink& out) const {
    for (int n = 0; n < layer_count; ++n) {
        const Entry& e = layers_[n];
        if (!(e.state & layer_used)) continue;
        // A longer name would not fit its 16-bit length; its tail is dropped rather than
        // written behind a wrong length.
        int length = e.name.length();
        if (length > max_name_length) length = max_name_length;
        const std::uint8_t head[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(e.state & 0xFF),
                                      static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
        if (!put_marker(out, layer_record_code) || !out.write(head, sizeof head)) return 0;
        if (length > 0 && !out.write(e.name.text(), static_cast<std::size_t>(length))) return 0;
    }
    return put_marker(out, layer_end_code) ? 1 : 0;
}

int C_layer_table::storeText(C_layer_sink& out, int* recordCounter, const std::uint8_t* colours) {
    if (!put_line(out, "")) return 0;
    for (int n = 0; n < layer_count; ++n) {
        Entry& e = layers_[n];
        if (!(e.state & layer_export_mark)) continue;
        const char* name = e.name.isEmpty() ? format_string("#layer%d", n) : format_string("#%s", e.name.text());
        const char* colour = layer_colour_line(colours ? colours[n] : 0);
        const char* lines[] = {"", format_string("@layer %d", n), "#no_layer", "#0", "#visible", colour, name,
                               isShown(n) ? "#visible" : "#invisible", "#intern", "#loaded", "#unlocked"};
        for (const char* line : lines)
            if (!put_line(out, line)) return 0;
        if (recordCounter) *recordCounter = n + 1;
        clearExportMark(n);
    }
    return 1;
}

namespace {

// A state read from a file: opening a drawing takes it; merging one adds what it shows.
void take_state(std::uint32_t& s, std::uint32_t bits, bool opening) {
    if (opening) {
        s = bits;
    } else {
        if ((bits & layer_drawable) && !(s & (layer_drawable | layer_editable)))
            s |= layer_drawable;
        else if ((bits & layer_editable) && !(s & layer_editable))
            s = (s & ~std::uint32_t{layer_drawable}) | layer_editable;
        if ((bits & layer_used) && !(s & layer_used)) s |= layer_used;
    }
}

} // namespace

int C_layer_table::retrieve(C_layer_source& in, int version, bool opening) {
    // Files of the older versions give states only where a converter recorded them: when
    // one of their layers is drawn or editable, the file's states are taken (a hidden layer
    // hidden), else the states stay as they are.
    std::vector<std::pair<int, std::uint32_t>> older;
    bool recorded = false;
    const auto takeOlder = [&] {
        if (recorded)
            for (const auto& [n, bits] : older) take_state(layers_[n].state, bits, opening);
    };
    for (;;) {
        std::uint8_t head[5];
        if (!in.read(head, sizeof head)) return 0;
        const std::uint32_t marker = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                                     (std::uint32_t{head[2]} << 8) | head[3];
        if (marker != layer_record_marker) return 0;
        if (head[4] == layer_end_code) {
            takeOlder();
            return 1;
        }
        if (head[4] != layer_record_code) return 0;

        std::uint8_t record[2];
        if (!in.read(record, sizeof record)) return 0;
        const int n = record[0];
        const std::uint32_t bits = record[1];
        if (version > 901) {
            take_state(layers_[n].state, bits, opening);
        } else {
            older.emplace_back(n, bits);
            if (bits & (layer_drawable | layer_editable)) recorded = true;
        }

        std::uint8_t lengthBytes[2];
        if (!in.read(lengthBytes, sizeof lengthBytes)) return 0;
        const int length = (lengthBytes[0] << 8) | lengthBytes[1];
        C_string name;
        if (length > 0 && !in.read(name.reserve(length), static_cast<std::size_t>(length))) return 0;
        setLayerName(n, name.data());
    }
}
