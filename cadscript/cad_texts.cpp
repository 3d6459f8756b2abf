// cadscript/cad_texts.cpp - texts of one line, rotated texts and texts of several lines, placed by
// an alignment word and given the drawing font that the import font tables name.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <numbers>

#include "cadscript/cad_functions.h"
#include "cadscript/cad_impl.h"
#include "geometry/text_data.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

constexpr double degree = std::numbers::pi / 180.0;

C_point rotated(const C_point& v, double angle) {
    // The texts of a script mostly share one angle: its cosine and sine are kept for the next.
    static double last = 0.0, c = 1.0, s = 0.0;
    if (std::memcmp(&angle, &last, sizeof angle) != 0) {
        c = std::cos(angle);
        s = std::sin(angle);
        last = angle;
    }
    return C_point(c * v.x - s * v.y, s * v.x + c * v.y);
}

// A copy of the settings' text style without its font and text: each text function sets the
// text, and map_script_font the font (equal to the style's where it would keep that one).
C_text_data style_without_texts() {
    // The copy's fields one by one (as the copy takes them: all but `reserved`), the two texts
    // left null.
    static_assert(sizeof(C_text_data) == 72, "a field of C_text_data is copied here");
    const C_text_data& style = settings.textStyle();
    C_text_data t;
    t.position = style.position;
    t.angle = style.angle;
    t.slant = style.slant;
    t.height = style.height;
    t.widthFactor = style.widthFactor;
    t.charSpacing = style.charSpacing;
    t.lineSpacing = style.lineSpacing;
    t.alignment = style.alignment;
    t.lines = style.lines;
    t.longestLine = style.longestLine;
    return t;
}

// What the three functions read, in argument order.
struct C_text_arguments {
    const char* font = nullptr;
    double slant = 0.0;
    double widthFactor = 1.0;
    const char* alignment = nullptr;
    std::string text;
    C_point position;
    double height = 0.0;
    double angle = 0.0;
    int hide = 0;
    int colour = 0;
};

// Font, slant, width factor, the unused string and the alignment word.
bool read_style(aql_value* args, C_text_arguments& a) {
    const char* unused;
    return __get_string(&args[0], a.font) && __get_real(&args[1], a.slant) && __get_real(&args[2], a.widthFactor) &&
           __get_string(&args[3], unused) && __get_string(&args[4], a.alignment);
}

// The point handle, height, [angle,] the unused number, hide flag and colour, from args[6].
bool read_place(aql_value* args, C_text_arguments& a, bool withAngle, const char* name) {
    double unused;
    int i = 6;
    if (!read_point_handle(&args[i++], a.position, name) || !__get_real(&args[i++], a.height)) return false;
    if (withAngle && !__get_real(&args[i++], a.angle)) return false;
    return __get_real(&args[i++], unused) && __get_int(&args[i++], a.hide) && __get_color(&args[i], a.colour);
}

// The record's text, ended by a line feed where countLines would add one: one block, not a
// second one made there.
C_string record_text(std::string& text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    return C_string(text);
}

// The same for a script's text: without the codes "%u" and "%o", a text without them copied
// straight into the record's block.
C_string record_text(const char* text) {
    if (!std::strchr(text, '%')) {
        const std::size_t n = std::strlen(text);
        if (n > 0 && text[n - 1] != '\n' && n < 0x7fff0000) {
            C_string record;
            char* block = record.reserve(static_cast<int>(n + 1));
            std::memcpy(block, text, n);
            block[n] = '\n';
            return record;
        }
    }
    std::string stripped = strip_text_codes(text);
    return record_text(stripped);
}

void finish_text(aql_value* result, C_text_data& t, const C_text_arguments& a, C_point reference, double V,
                 double rotation) {
    const double W = t.lineWidth();
    t.position = reference + rotated(text_alignment_offset(a.alignment, W, V), rotation);
    finish_script_element(result, a.colour, a.hide, new CTEXT(std::move(t)));
}

} // namespace

std::string strip_text_codes(const char* text) {
    const char* code = std::strchr(text, '%');
    if (!code) return std::string(text);   // no code: the text as it is
    std::string out(text, static_cast<std::size_t>(code - text));
    for (const char* p = code; *p; ++p) {
        if (p[0] == '%' && (p[1] == 'u' || p[1] == 'o')) {
            ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

void map_script_font(C_text_data& text, const char* foreignFont, double widthFactor) {
    const C_import_settings& s = import_settings();
    const C_string* mapped = nullptr;
    for (const C_import_settings::Font_map& pair : s.fontMap)
        if (pair.foreign == foreignFont) {
            mapped = &pair.drawing;
            break;
        }
    // The font is given once, and not at all when the text has that font already.
    const bool same = mapped ? !mapped->isNull() && !text.font.isNull() && std::strcmp(text.font.text(), mapped->text()) == 0
                             : !text.font.isNull() && std::strcmp(text.font.text(), "std") == 0;
    if (!same) {
        if (mapped)
            text.font = *mapped;
        else
            text.font = "std";
    }
    text.widthFactor = static_cast<float>(s.otherFontFactor * widthFactor);
    for (const C_import_settings::Font_factor& pair : s.fontFactors)
        if (pair.foreign == foreignFont) {
            text.widthFactor = static_cast<float>(widthFactor * pair.factor);
            break;
        }
}

namespace {

// What an alignment word says: the variant (0 none, 1 begin, 2 middle, 3 end) and the letter
// after it ('v', 'm' or 0 for any other ending).
struct alignment_reading {
    int variant;
    char last;
};

alignment_reading read_alignment(const char* word) {
    const char* variant;
    alignment_reading r{0, 0};
    if (std::strstr(word, "begin")) {
        r.variant = 1;
        variant = "begin";
    } else if (std::strstr(word, "middle")) {
        r.variant = 2;
        variant = "middle";
    } else if (std::strstr(word, "end")) {
        r.variant = 3;
        variant = "end";
    } else {
        return r;
    }
    // The word is the variant and "v" (at the base line) or "m" (the middle), or anything else.
    const std::size_t n = std::strlen(variant);
    const char last = std::strncmp(word, variant, n) == 0 && word[n] && !word[n + 1] ? word[n] : 0;
    if (last == 'v' || last == 'm') r.last = last;
    return r;
}

} // namespace

C_point text_alignment_offset(const char* word, double W, double V) {
    // A script names few words: the reading of the last one is kept.
    static char known[32];
    static bool kept = false;
    static alignment_reading reading;
    if (!kept || std::strncmp(word, known, sizeof known) != 0) {
        reading = read_alignment(word);
        kept = std::strlen(word) < sizeof known;
        if (kept) std::strcpy(known, word);
    }
    double x;
    switch (reading.variant) {
    case 1: x = 0.0; break;
    case 2: x = -W / 2.0; break;
    case 3: x = -W; break;
    default: return C_point(0.0, 0.0);
    }
    if (reading.last == 'v') return C_point(x, 0.0);
    if (reading.last == 'm') return C_point(x, -V / 2.0);
    return C_point(x, -V);
}

void ZVCreateTextAbsolute(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreateTextAbsolute";
    if (!script_count_ok(count, 12, name)) return;
    C_text_arguments a;
    const char* text;
    if (!read_style(args, a) || !__get_string(&args[5], text) || !read_place(args, a, false, name)) return;
    const double h = a.height / cad_state().worldScale;
    C_text_data t = style_without_texts();
    const double rotation = t.angle;
    const C_point reference = a.position - rotated(C_point(0.0, h), rotation);
    t.angle = 0.0;
    t.lineSpacing = 1.0f;
    t.slant = static_cast<float>(a.slant * degree);
    t.widthFactor = static_cast<float>(a.widthFactor);
    t.height = static_cast<float>(h);
    t.text = record_text(text);
    map_script_font(t, a.font, a.widthFactor);
    t.countLines();
    finish_text(result, t, a, reference, h, rotation);
}

void ZVCreateTextAnglepos(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreateTextAnglepos";
    if (!script_count_ok(count, 13, name)) return;
    C_text_arguments a;
    const char* text;
    if (!read_style(args, a) || !__get_string(&args[5], text) || !read_place(args, a, true, name)) return;
    const double h = a.height / cad_state().worldScale;
    C_text_data t = style_without_texts();
    t.angle = a.angle * degree;
    t.lineSpacing = 1.0f;
    t.slant = static_cast<float>(a.slant * degree);
    t.widthFactor = static_cast<float>(a.widthFactor);
    t.height = static_cast<float>(h);
    t.text = record_text(text);
    // The one-line text of ZVCreateTextAbsolute turned about its point: hung one height below
    // it and aligned by the height (half the line spacing would lift it by half a height).
    const C_point reference = a.position - rotated(C_point(0.0, h), t.angle);
    map_script_font(t, a.font, a.widthFactor);
    t.countLines();
    finish_text(result, t, a, reference, h, t.angle);
}

void ZVCreateTextBlock(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreateTextBlock";
    if (!script_count_ok(count, 13, name)) return;
    C_text_arguments a;
    if (!read_style(args, a)) return;
    if (args[5].kind != aql_kind_group) {
        script_report(report_wrong_kind, name);
        return;
    }
    for (aql_group_node* node = aql_group_first(args[5].g); node; node = node->next) {
        const char* line;
        if (!__get_string(node->value, line)) return;
        if (node != aql_group_first(args[5].g)) a.text += '\n';
        a.text += strip_text_codes(line);
    }
    if (!read_place(args, a, true, name)) return;
    const double h = a.height / cad_state().worldScale;
    C_text_data t = style_without_texts();
    t.angle = a.angle * degree;
    t.slant = static_cast<float>(a.slant * degree);
    t.widthFactor = static_cast<float>(a.widthFactor);
    t.height = static_cast<float>(h);
    t.text = record_text(a.text);
    t.countLines();
    // The spacing of the lines beside a line, in heights: a number after the source group (a
    // multi-line text of a foreign file keeps its file's pitch), the drawing's 0.7 otherwise.
    double spacing = 0.7;
    if (double given; count > 13 && script_number(&args[13], given) && given > -1.0 && given <= 10.0) spacing = given;
    t.lineSpacing = static_cast<float>(spacing);
    map_script_font(t, a.font, a.widthFactor);
    const C_point reference = a.position - rotated(C_point(0.0, 0.5 * spacing * h), t.angle);
    finish_text(result, t, a, reference, t.blockHeight(), t.angle);
}
