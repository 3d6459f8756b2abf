// elements/text/text.cpp - CTEXT and CTITLEFIELD: construction, the binary record, the older
// layout, the '@' text record, title-field numbers and the group services of texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <numbers>

#include "database/old_layout.h"
#include "display/stroke_font.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "core/transform.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
// The older layout: at most this many characters, the text part's field sizes.
constexpr int old_max_characters = 40;
constexpr int old_character_field = 80;
constexpr int old_reserved_field = 8;
constexpr int old_font_field = 24;
// Record prefix offsets of the older layout: character count, font switch, point, angle.
constexpr int old_count_offset = 20;
constexpr int old_font_switch_offset = 24;
constexpr int old_x_offset = 28;
constexpr int old_y_offset = 36;
constexpr int old_angle_offset = 44;
constexpr int font_message = 61;

bool is_text_export(int mode) {
    return mode >= 9 && mode <= 11;
}

bool is_binary_mode(int mode) {
    return mode != 5 && mode != 6 && !is_text_export(mode);
}

std::int16_t be16(const unsigned char* p) {
    return static_cast<std::int16_t>((p[0] << 8) | p[1]);
}

std::int32_t be32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]));
}

double be_double(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

C_geometric* read_old_text(C_input_file& in, const unsigned char* record) {
    auto* text = new CTEXT;
    if (text->retrieveOldFormat(in, record)) return text;
    delete text;
    return nullptr;
}

void transform_text(C_geometric& e, const C_transform& m, float scale, short) {
    if (auto* text = dynamic_cast<CTEXT*>(&e)) text->transformScaled(m, scale);
}

C_string text_of(const C_geometric& e) {
    if (auto* text = dynamic_cast<const CTEXT*>(&e)) return text->textData().text;
    return C_string();
}

C_geometric* title_field_of(C_geometric& e) {
    if (auto* text = dynamic_cast<CTEXT*>(&e)) return new CTITLEFIELD(*text);
    return nullptr;
}

const bool services_installed = [] {
    old_layout_readers().text = &read_old_text;
    C_group_services& g = group_services();
    g.transformText = &transform_text;
    g.textOf = &text_of;
    g.makeTitleField = &title_field_of;
    return true;
}();

// The font is loaded once; a font file that cannot be found is reported with its name.
void load_font(const C_string& name) {
    if (name.isEmpty()) return;
    for (C_font* f = font_chain(); f; f = f->next())
        if (f->hasName(name.text())) return;
    C_font* font = lookup_font(name.text());
    if (font && font->loadResult() == font_not_found) C_message(2, name.text(), 1, font_message).showBox();
}

} // namespace

const C_string* C_export_font_table::foreignName(const C_string& drawingFont) const {
    for (int i = 0; i < count && i < static_cast<int>(drawingFonts.size()); ++i)
        if (std::strcmp(drawingFonts[i].text(), drawingFont.text()) == 0) return &foreignFonts[i];
    return nullptr;
}

C_export_font_table& export_font_table() {
    static C_export_font_table table;
    return table;
}

// --- construction ----------------------------------------------------------------------------

void CTEXT::finishConstruction() {
    (void)services_installed;
    setLineType(0);
}

CTEXT::CTEXT() {
    finishConstruction();
}

void CTEXT::applySettingsRules() {
    finishConstruction();
    if (settings.textHeightFollowsColour()) colourByHeight();
    if (settings.defaultTextLayer() != 0) setLayer(static_cast<unsigned char>(settings.defaultTextLayer()));
}

CTEXT::CTEXT(const C_text_data& data) : t_(data) {
    applySettingsRules();
}

CTEXT::CTEXT(C_text_data&& data) {
    // What the copy gives (every field but `reserved`), without copying the two texts: each
    // is taken as it is (null or allocated).
    static_assert(sizeof(C_text_data) == 72, "a field of C_text_data is taken here");
    t_.position = data.position;
    t_.angle = data.angle;
    t_.slant = data.slant;
    t_.height = data.height;
    t_.widthFactor = data.widthFactor;
    t_.charSpacing = data.charSpacing;
    t_.lineSpacing = data.lineSpacing;
    t_.alignment = data.alignment;
    t_.lines = data.lines;
    t_.longestLine = data.longestLine;
    t_.font = std::move(data.font);
    t_.text = std::move(data.text);
    applySettingsRules();
}

CTEXT::CTEXT(const C_point& firstCorner) : t_(settings.textStyle()) {
    applySettingsRules();
    if (settings.orthoOn()) t_.angle = settings.orthoAngle();
    t_.position = firstCorner + cornerOffset();
}

CTEXT::CTEXT(C_attributes attributes, const C_text_data& data) : C_element(attributes), t_(data) {
    finishConstruction();
}

CTEXT::CTEXT(const CTEXT& source) : C_element(source), t_(source.t_) {
    t_.reserved = source.t_.reserved;
    finishConstruction();
}

CTEXT::CTEXT(const CTEXT& source, C_pointer_map& map) : C_element(source, map), t_(source.t_) {
    t_.reserved = source.t_.reserved;
    finishConstruction();
}

void CTEXT::setText(const char* text) {
    t_.text = text;
    t_.countLines();
}

void CTEXT::colourByHeight() {
    const double h = t_.height;
    unsigned char c = 1;
    if (h >= 28.0)
        c = colour() > 8 ? colour() : 8;
    else if (h >= 20.0)
        c = 7;
    else if (h >= 14.0)
        c = 6;
    else if (h >= 10.0)
        c = 5;
    else if (h >= 7.0)
        c = 4;
    else if (h >= 5.0)
        c = 3;
    else if (h >= 3.5)
        c = 2;
    setColor(c);
}

void CTEXT::reportBox() {
    reportBoxToOwner();
}

C_geometric* CTEXT::copy() const {
    return new CTEXT(*this);
}

C_geometric* CTEXT::copyFor(C_pointer_map& map) const {
    return new CTEXT(*this, map);
}

// --- records ---------------------------------------------------------------------------------

void CTEXT::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    if (is_text_export(mode)) {
        storeText(out);
        return;
    }
    if (!is_binary_mode(mode)) return;
    storeHeader(out, text_type_code);
    storeRecord(out, text_type_code);
}

void CTEXT::storeRecord(C_output_file& out, unsigned char) const {
    out.writeValue(t_.position.x);
    out.writeValue(t_.position.y);
    out.writeValue(t_.angle);
    for (float v : {t_.slant, t_.height, t_.widthFactor, t_.charSpacing, t_.lineSpacing}) out.writeValue(v);
    out.writeValue(t_.alignment);
    out.writeValue(static_cast<unsigned char>(0));
    out.writeValue(t_.lines);
    out.writeValue(t_.longestLine);
    out.writeString(t_.font);
    if (settings.outputMode() == 2) {
        C_string padded(t_.text);
        padded.padEmptyLines();
        out.writeString(padded);
    } else {
        out.writeString(t_.text);
    }
}

int CTEXT::retrieveRecord(C_input_file& in) {
    C_text_data d;
    unsigned char reserved = 0;
    if (!in.readValue(d.position.x) || !in.readValue(d.position.y) || !in.readValue(d.angle) ||
        !in.readValue(d.slant) || !in.readValue(d.height) || !in.readValue(d.widthFactor) ||
        !in.readValue(d.charSpacing) || !in.readValue(d.lineSpacing) || !in.readValue(d.alignment) ||
        !in.readValue(reserved) || !in.readValue(d.lines) || !in.readValue(d.longestLine))
        return 0;
    if (in.readString(d.font) != 2 || in.readString(d.text) != 2) return 0;
    t_ = d;
    return 1;
}

int CTEXT::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    if (!retrieveRecord(in)) return 0;
    if (settings.outputMode() == 3 && settings.retrieveFlag())
        t_.height = static_cast<float>(t_.height * getScale());
    load_font(t_.font);
    return in.failed() ? 0 : 1;
}

int CTEXT::retrieveOldFormat(C_input_file& in, const unsigned char* record) {
    double height = 0.0, pitch = 0.0;
    char characters[old_character_field];
    unsigned char reserved[old_reserved_field];
    char font[old_font_field];
    if (!in.readValue(height) || !in.read(characters, sizeof characters, 0) || !in.read(reserved, sizeof reserved, 0) ||
        !in.read(font, sizeof font, 0) || !in.readValue(pitch))
        return 0;
    int count = be16(record + old_count_offset);
    if (count > old_max_characters || count < 0) count = 0;
    const double degrees = be_double(record + old_angle_offset);
    C_text_data d;
    d.angle = degrees / 360.0 * two_pi;
    const C_point p(be_double(record + old_x_offset), be_double(record + old_y_offset));
    d.position = C_point(p.x + height * std::sin(d.angle), p.y - height * std::cos(d.angle));
    d.height = static_cast<float>(height);
    d.widthFactor = 1.0f;
    d.charSpacing = static_cast<float>(pitch / 0.7 - 1.0);
    d.slant = 0.0f;
    d.alignment = 0;
    d.lineSpacing = 1.0f;
    d.lines = 1;
    d.longestLine = static_cast<std::int16_t>(count);
    C_string text;
    text.assign(count, characters);
    if (count != 0) text += "\n";
    d.text = text;
    if (be32(record + old_font_switch_offset) == 0) {
        d.font = "mass";
    } else {
        int n = 0;
        while (n < old_font_field && font[n]) ++n;
        C_string name;
        name.assign(n, font);
        d.font = name;
    }
    t_ = d;
    setAttributesFromRecord(record);
    return count != 0 ? 1 : 0;
}

void CTEXT::storeText(C_output_file& out) const {
    storeHeader(out, text_type_code);
    const double h = t_.height, wf = t_.widthFactor, ls = t_.lineSpacing, cs = t_.charSpacing;
    C_point c[4];
    boxCorners(c);
    const double ca = std::cos(t_.angle), sa = std::sin(t_.angle);
    const double ax = 0.35 * wf * h, ay = -(1.0 + ls / 2.0) * h;
    const C_point anchor(c[1].x + ax * ca - ay * sa, c[1].y + ax * sa + ay * ca);
    auto line = [&out](const char* text) { out.writeLine(text, 0); };
    auto value = [&line](double v) { line(format_string("#%.6f", v)); };
    value(anchor.x);
    value(anchor.y);
    value(h);
    line(export_angle_line(t_.angle));
    value(c[0].x);
    value(c[2].x);
    value(c[0].y);
    value(c[2].y);
    line("#mnone");
    const C_string* foreign = export_font_table().foreignName(t_.font);
    line(format_string("#0 %s", foreign ? foreign->text() : ""));
    value((1.0 + cs) * wf / 1.415);
    value(t_.lineWidth());
    if (t_.lines == 1) {
        line("#str");
        line(format_string("#%d", t_.longestLine));
        line(format_string("#%s", t_.text.text()));
        return;
    }
    line("#block");
    value((1.0 + ls) * h);
    line(format_string("#%d", t_.lines));
    C_string padded(t_.text);
    padded.padEmptyLines();
    const char* p = padded.text();
    while (*p) {
        const char* end = std::strchr(p, '\n');
        const std::size_t n = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (n > 0) {
            C_string piece;
            piece.assign(static_cast<int>(n), p);
            line(format_string("#%s", piece.text()));
        }
        p += n;
        if (*p == '\n') ++p;
    }
}

void CTEXT::print() const {
    std::cout << "\nI am a CTEXT (ADDR="
              << format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this))) << ")\n"
              << "position = (" << t_.position.x << "," << t_.position.y << ")\n"
              << "angle = " << t_.angle << " , height = " << t_.height << "\n"
              << "font = " << t_.font.text() << "\n"
              << "text = " << t_.text.text() << "\n";
}

// --- title fields ----------------------------------------------------------------------------

int title_field_number(const C_string& name) {
    const char* s = name.text();
    auto starts = [s](const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; };
    if (s[0] == 'F') return std::atoi(s + 1);
    if (starts("text")) {
        const char d = s[4];
        if (d >= '1' && d <= '9') return std::atoi(s + 4);
        return static_cast<unsigned char>(d) - 55;
    }
    if (starts("ind")) return 30 + std::atoi(s + 3);
    if (starts("change")) return 40 + std::atoi(s + 6);
    if (starts("date")) return 50 + std::atoi(s + 4);
    if (starts("nam")) return 60 + std::atoi(s + 3);
    if (starts("feld")) return static_cast<unsigned char>(s[4]) - 46;
    return 0;
}

CTITLEFIELD::CTITLEFIELD() = default;

// The text's line counts stay: the field keeps the placeholder's box until the title-block
// exchange fits the field's new text into it.
CTITLEFIELD::CTITLEFIELD(const CTEXT& text) : CTEXT(text) {
    fieldName_ = text.textData().text;
    fieldNumber_ = static_cast<std::int16_t>(title_field_number(fieldName_));
    t_.text = "";
}

CTITLEFIELD::CTITLEFIELD(const CTITLEFIELD& source)
    : CTEXT(source), fieldName_(source.fieldName_), fieldNumber_(source.fieldNumber_) {}

CTITLEFIELD::CTITLEFIELD(const CTITLEFIELD& source, C_pointer_map& map)
    : CTEXT(source, map), fieldName_(source.fieldName_), fieldNumber_(source.fieldNumber_) {}

void CTITLEFIELD::collectTitleFields(C_geometric** fields) {
    if (fields && fieldNumber_ >= 0 && fieldNumber_ < title_field_slots) fields[fieldNumber_] = this;
}

void CTITLEFIELD::store(C_output_file& out) const {
    if (settings.outputMode() != 1) {
        CTEXT::store(out);
        return;
    }
    storeHeader(out, title_field_type_code);
    storeRecord(out, title_field_type_code);
    out.writeString(fieldName_);
    out.writeValue(fieldNumber_);
}

// A record of type 36 exists only in output mode 1, which always writes name and number.
int CTITLEFIELD::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!CTEXT::retrieve(in, map)) return 0;
    C_string name;
    std::int16_t number = 0;
    if (in.readString(name) != 2 || !in.readValue(number)) return 0;
    fieldName_ = name;
    fieldNumber_ = number;
    return 1;
}

C_geometric* CTITLEFIELD::copy() const {
    return new CTITLEFIELD(*this);
}

C_geometric* CTITLEFIELD::copyFor(C_pointer_map& map) const {
    return new CTITLEFIELD(*this, map);
}

// --- records of compound elements' parts -----------------------------------------------------

void store_label_record(C_output_file& out, const CTEXT& text) {
    const C_text_data& t = text.textData();
    text.storeHeader(out, text_type_code);
    C_point c[4];
    text.boxCorners(c);
    for (double v : {t.position.x, t.position.y, static_cast<double>(t.height)}) out.writeLine(format_string("#%.6f", v), 0);
    out.writeLine(export_angle_line(t.angle), 0);
    for (double v : {c[0].x, c[2].x, c[0].y, c[2].y}) out.writeLine(format_string("#%.6f", v), 0);
    out.writeLine("#mnone", 0);
    out.writeLine("#0", 0);
    out.writeLine(format_string("#%.6f", (1.0 + t.charSpacing) * t.widthFactor / 1.415), 0);
    out.writeLine("#0", 0);
    out.writeLine("#str", 0);
    out.writeLine(format_string("#%d", t.longestLine), 0);
    out.writeLine(format_string("#%s", t.text.text()), 0);
}

void store_parts_group(C_output_file& out, int number, int layer) {
    out.writeLine(format_string("@group %d", number), 0);
    const C_string name = settings.layerTable().layerName(layer);
    out.writeLine(name.isEmpty() ? format_string("#layer%d", layer) : format_string("#%s", name.text()), 0);
    out.writeLine(format_string("#%d", layer), 0);
    for (int n = number + 1; n < export_record_counter; ++n) out.writeLine(format_string("#%d", n), 0);
}
