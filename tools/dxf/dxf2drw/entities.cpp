// tools/dxf/dxf2drw/entities.cpp - the entity converters of C_dxf_importer: lines, circles, arcs,
// points, polylines, faces, texts and shapes, at top level and inside block definitions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cmath>
#include <cstring>

#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/convert_impl.h"
#include "tools/dxf/dxf2drw/importer.h"
#include "tools/dxf/dxf2drw/source.h"

namespace dxf2drw {

namespace {

// The span the CIRCLE reader gives a full circle.
constexpr double circle_span = 7.0;

C_point turned(double x, double y, double alpha) {
    double c = std::cos(alpha), s = std::sin(alpha);
    return {c * x - s * y, s * x + c * y};
}

} // namespace

// Special characters: "%%c", "%%d", "%%p" become the diameter, degree and plus-minus signs of
// Latin-1 (0xD8, 0xB0, 0xB1), which every drawing font draws and every import road gives; "%%%" a percent sign; "%%u" and "%%o" (underline, overline) go; "%%" with
// one to three digits the character of that code. Other "%%" sequences stay as they are.
// The bytes 127, 128 and 129 are the same three signs. Answers whether a sign was made.
bool decode_special_characters(std::string& text, bool allSequences) {
    bool special = false;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size() && text[i + 1] == '%') {
            char k = text[i + 2];
            char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
            if (lower == 'c' || lower == 'd' || lower == 'p') {
                out += lower == 'c' ? '\xD8' : lower == 'd' ? '\xB0' : '\xB1';
                special = true;
                i += 3;
                continue;
            }
            if (allSequences) {
                if (k == '%') {
                    out += '%';
                    i += 3;
                    continue;
                }
                if (lower == 'u' || lower == 'o') {
                    i += 3;
                    continue;
                }
                if (k >= '0' && k <= '9') {
                    std::size_t j = i + 2;
                    int code = 0;
                    while (j < text.size() && j < i + 5 && text[j] >= '0' && text[j] <= '9') code = code * 10 + (text[j++] - '0');
                    if (code > 0 && code < 256) out += static_cast<char>(code);
                    i = j;
                    continue;
                }
            }
        }
        if (allSequences && (c == 127 || c == 128 || c == 129)) {
            out += c == 127 ? '\xB0' : c == 128 ? '\xB1' : '\xD8';
            special = true;
            ++i;
            continue;
        }
        out += static_cast<char>(c);
        ++i;
    }
    text.swap(out);
    return special;
}

std::unique_ptr<C_element> polyline_segment(const C_attributes& a, const C_point& from, const C_point& to,
                                            double theta) {
    if (from == to) return nullptr;
    if (theta == 0.0) return std::make_unique<CPOLYLINE>(a, C_segment{from.x, from.y, to.x, to.y});
    double chord = (to - from).length();
    double direction = directionAngleTo(from, to);
    double turn = pi / 2 - theta / 2;
    double r = std::fabs(chord / 2 / std::cos(turn));
    std::unique_ptr<CARC> arc;
    if (theta > 0) {
        C_point centre = from + C_point(std::cos(direction + turn), std::sin(direction + turn)) * r;
        arc = std::make_unique<CARC>(a, centre, from, to);
    } else {
        C_point centre = to + C_point(std::cos(direction - turn), std::sin(direction - turn)) * r;
        arc = std::make_unique<CARC>(a, centre, to, from);
    }
    arc->normalize();
    return arc;
}

int C_dxf_importer::lineTypeOf(const C_entity_values& v, bool block, const DxfLayer& layer) {
    if (!v.hasLineType || is_by_layer(v.lineType)) return block ? -1 : layer.lineType;
    if (isByBlock(v.lineType)) return block ? -2 : 0;
    return mappedLineType(v.lineType);
}

C_attributes C_dxf_importer::entityAttributes(const C_entity_values& v, bool block, bool withLineType) {
    const DxfLayer& layer = layerEntry(currentLayerEntry_);
    int pen, colour, lineType;
    if (v.hasColour) {
        if (block && v.dxfColour == 0) {
            colour = pen = by_block_colour;
        } else if (v.dxfColour == 0) {
            topLevelByBlock(colour, pen);
        } else {
            colour = colourOf(v.dxfColour);
            pen = penOf(v.dxfColour);
        }
    } else if (block) {
        colour = pen = -1;
    } else {
        colour = layer.colour;
        pen = layer.pen;
    }
    lineType = withLineType ? lineTypeOf(v, block, layer) : 0;
    C_attributes a;
    a.pen = static_cast<std::uint8_t>(pen);
    a.colour = static_cast<std::uint8_t>(colour);
    a.lineType = static_cast<std::uint8_t>(lineType);
    a.layer = layerByte();
    a.scale = 1.0;
    return a;
}

void C_dxf_importer::place(std::unique_ptr<C_geometric> e, bool block) {
    if (block) {
        if (blockGroup_) blockGroup_->link(std::move(e));
    } else {
        db_.insert(std::move(e));
    }
}

void C_dxf_importer::convertLine(bool block) {
    C_entity_values v;
    C_segment s;
    while (int c = readEntityPair()) {
        switch (c) {
        case 6: takeLineType(v); break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 10: s.x1 = x_, s.y1 = y_; break;
        case 11: s.x2 = x_, s.y2 = y_; break;
        case 62: takeColour(v); break;
        default: break;
        }
    }
    place(std::make_unique<CLINE>(entityAttributes(v, block, true), s), block);
}

void C_dxf_importer::convertCircle(bool block) {
    C_entity_values v;
    C_arc_data d;
    d.span = circle_span;
    while (int c = readEntityPair()) {
        switch (c) {
        case 6: takeLineType(v); break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 10: d.cx = x_, d.cy = y_; break;
        case 40: d.radius = real_; break;
        case 62: takeColour(v); break;
        default: break;
        }
    }
    // A circle of radius 0 draws nothing: it is left out and named.
    if (!(std::fabs(d.radius) > 0.0)) {
        leftOut_.add("CIRCLE");
        return;
    }
    place(std::make_unique<CARC>(entityAttributes(v, block, true), d), block);
}

void C_dxf_importer::convertArc(bool block) {
    C_entity_values v;
    C_arc_data d;
    double start = 0.0, end = 0.0;
    while (int c = readEntityPair()) {
        switch (c) {
        case 6: takeLineType(v); break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 10: d.cx = x_, d.cy = y_; break;
        case 40: d.radius = real_; break;
        case 50: start = angle_; break;
        case 51: end = angle_; break;
        case 62: takeColour(v); break;
        default: break;
        }
    }
    // An arc of radius 0 draws nothing: it is left out and named.
    if (!(std::fabs(d.radius) > 0.0)) {
        leftOut_.add("ARC");
        return;
    }
    if (start > end) end += 360.0;
    d.start = start * degree;
    d.span = end * degree - d.start;
    auto arc = std::make_unique<CARC>(entityAttributes(v, block, true), d);
    arc->normalize();
    place(std::move(arc), block);
}

void C_dxf_importer::convertPoint(bool block) {
    C_entity_values v;
    C_point p;
    while (int c = readEntityPair()) {
        switch (c) {
        case 8: currentLayer_ = selectLayer(value_); break;
        case 10: p = C_point(x_, y_); break;
        case 62: takeColour(v); break;
        default: break;
        }
    }
    // A point takes the layer's pen and colour also inside a block; colour 0 is no marker here.
    C_attributes a = entityAttributes(v, false, false);
    place(std::make_unique<CMARKER>(a, p, 0, 0.0, std::string()), block);
}

void C_dxf_importer::convertPolyline(bool block, std::string kind) {
    auto group = std::make_unique<C_group>();
    if (starts_with(kind, "POLYLINE")) {
        vertexCount_ = 0;
        closing_ = false;
        segmentOn_ = true;
        previousBulge_ = 0.0;
    }
    C_entity_values v;
    for (;;) {
        bool isPolyline = starts_with(kind, "POLYLINE");
        bool isEnd = starts_with(kind, "SEQEND");
        bool newVertex = false;
        double bulge = 0.0;
        long endPos = 0;
        std::string nextKind;
        for (;;) {
            long pos = source_.position();
            int c = readPair();
            if (c == 0) {
                endPos = pos;
                nextKind = value_;
                break;
            }
            switch (c) {
            case 6: takeLineType(v); break;
            case 8: currentLayer_ = selectLayer(value_); break;
            case 62: takeColour(v); break;
            case 70:
                // Bit 1 closes the polyline, whatever the other bits say.
                if (isPolyline) closing_ = (flag_ & 1) != 0;
                break;
            case 10:
                if (isPolyline) break;
                ++vertexCount_;
                if (vertexCount_ == 1) {
                    first_ = previous_ = C_point(x_, y_);
                    previousBulge_ = 0.0;
                } else {
                    current_ = C_point(x_, y_);
                    newVertex = true;
                }
                break;
            case 42:
                if (vertexCount_ <= 1) previousBulge_ = 4.0 * std::atan(real_);
                else bulge = 4.0 * std::atan(real_);
                break;
            default: break;
            }
        }
        if (isEnd) {
            if (closing_ && vertexCount_ >= 2) {
                current_ = first_;
                newVertex = true;
            } else {
                segmentOn_ = false;
            }
        }
        C_attributes a = entityAttributes(v, block, true);
        applyKindLayer("POLYLINE");
        a.layer = layerByte();
        if (vertexCount_ >= 2 && segmentOn_ && newVertex) {
            // A segment of zero length draws nothing.
            if (auto segment = polyline_segment(a, previous_, current_, previousBulge_)) group->link(std::move(segment));
            previous_ = current_;
            previousBulge_ = bulge;
        }
        // A polyline without its SEQEND ends before the next entity.
        if (isEnd || !(starts_with(nextKind, "VERTEX") || starts_with(nextKind, "SEQEND"))) {
            source_.seek(endPos);
            break;
        }
        kind = nextKind;
    }
    place(std::move(group), block);
}

void C_dxf_importer::convertFace(bool block, const std::string& kind) {
    C_entity_values v;
    C_point corner[4];
    int n = 0;
    while (int c = readEntityPair()) {
        switch (c) {
        case 6: takeLineType(v); break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 62: takeColour(v); break;
        case 10: case 11: case 12: case 13:
            if (n < 4) corner[n++] = C_point(x_, y_);
            break;
        default: break;
        }
    }
    // Missing corners repeat the last one given (a three-cornered face).
    for (int i = n; i < 4 && n > 0; ++i) corner[i] = corner[n - 1];
    C_attributes a = entityAttributes(v, block, true);
    std::string kindName = starts_with(kind, "SOLID") ? "SOLID" : starts_with(kind, "TRACE") ? "TRACE" : "3DFACE";
    applyKindLayer(kindName.c_str());
    a.layer = layerByte();
    static const int solid_edges[4][2] = {{0, 1}, {3, 2}, {2, 0}, {1, 3}};
    static const int face_edges[4][2] = {{0, 1}, {3, 2}, {1, 2}, {3, 0}};
    const int(*edges)[2] = kindName == "3DFACE" ? face_edges : solid_edges;
    auto group = std::make_unique<C_group>();
    for (int i = 0; i < 4; ++i) {
        const C_point& p = corner[edges[i][0]];
        const C_point& q = corner[edges[i][1]];
        if (p == q) continue;
        auto line = std::make_unique<CLINE>(a, C_segment{p.x, p.y, q.x, q.y});
        if (block) place(std::move(line), true);
        else group->link(std::move(line));
    }
    if (!block) place(std::move(group), false);
}

bool C_dxf_importer::finishText(C_text_data& t, std::string text, bool allSequences, const std::string* font,
                                const std::string& style, const char* kind) {
    // The signs are Latin-1, which every font draws: the text keeps its font.
    const bool special = decode_special_characters(text, allSequences);
    t.font = font ? *font : std::string();
    if (allSequences && config_.switchValue("ZEICHEN_UMSETZUNG") != 0) {
        std::string key = style + "_to_" + (font ? *font : std::string("std"));
        if (const C_char_table* table = config_.conversionTable(key, err_))
            for (char& c : text) c = static_cast<char>((*table)[static_cast<unsigned char>(c)]);
    }
    // The record holds 32767 bytes: a longer text arrives cut (its line end falls away when
    // the record is written), and the run says so.
    if (text.size() > 32767) {
        text.resize(32767);
        cutTexts_.add(kind);
    }
    t.setSingleLine(text);
    return special;
}

void C_dxf_importer::takeTextValue(int code, C_text_data& t, C_text_place& where) const {
    switch (code) {
    case 10: where.point = C_point(x_, y_); break;
    case 11: where.alignPoint = C_point(x_, y_), where.hasAlignPoint = true; break;
    case 40: t.height = static_cast<float>(real_); break;
    case 41: t.charSpacing = static_cast<float>(1.5 * real_ - 1.0); break;
    case 50: where.rotation = angle_ * degree; break;
    case 51: t.slant = static_cast<float>(angle_ * degree); break;
    case 71: where.generation = flag_; break;
    case 72: where.horizontal = flag_; break;
    default: break;
    }
}

void C_dxf_importer::convertText(bool block) {
    const long lostBefore = lost_characters();
    std::string style = "STANDARD";
    const std::string* font = config_.fontFor(style);
    double widthFactor = config_.widthFactor(&style);
    bool fontFactorSet = false;
    double fontFactor = 1.0;
    C_text_data t;
    C_text_place where;
    C_entity_values v;
    std::string text;
    while (int c = readEntityPair()) {
        switch (c) {
        case 1: text = value_; break;
        case 7:
            style = value_;
            font = config_.fontFor(style);
            widthFactor = config_.widthFactor(&style);
            fontFactor = config_.fontFactor(&style);
            fontFactorSet = true;
            break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 62: takeColour(v); break;
        case 73: where.vertical = flag_; break;
        default: takeTextValue(c, t, where); break;
        }
    }
    if (!fontFactorSet) {
        static const std::string standard = "STANDARD";
        fontFactor = config_.fontFactor(&standard);
    }
    t.charSpacing = static_cast<float>(t.charSpacing * fontFactor);
    t.widthFactor = static_cast<float>(widthFactor);
    where.apply(t);
    // A character the file's code page lacks stands as "\U+XXXX".
    decode_code_points(text);
    if (lost_characters() > lostBefore) ++lostTexts_;
    finishText(t, text, true, font, style);
    place(std::make_unique<CTEXT>(entityAttributes(v, block, false), std::move(t)), block);
}

void C_dxf_importer::convertShape(bool block) {
    C_text_data t;
    C_entity_values v;
    std::string name;
    C_point p;
    double rotation = 0.0;
    while (int c = readEntityPair()) {
        switch (c) {
        case 2: name = value_; break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 10: p = C_point(x_, y_); break;
        case 40: t.height = static_cast<float>(real_); break;
        case 41: t.charSpacing = static_cast<float>(1.5 * real_ - 1.0); break;
        case 50: rotation = angle_ * degree; break;
        case 51: t.slant = static_cast<float>(angle_ * degree); break;
        case 62: takeColour(v); break;
        default: break;
        }
    }
    static const std::string shape = "SHAPE";
    double factor = config_.fontFactor(&shape);
    if (factor != 1.0) t.height = static_cast<float>(factor);
    C_attributes a = entityAttributes(v, block, false);
    applyKindLayer("SHAPE");
    a.layer = layerByte();
    t.widthFactor = 0.75f;
    double h = t.height, s = t.lineSpacing;
    C_point at = p + C_point(h * s * std::sin(rotation), -h * s * std::cos(rotation));

    struct C_stroke {
        double x1, y1, x2, y2;
    };
    static const C_stroke funv01[] = {{0, 0, 2, 0}};
    static const C_stroke funv08[] = {{0, 0, 6, 4}, {0, 0, 6, -4}, {6, 4, 6, -4},
                                      {2, 0, 5, 2}, {2, 0, 5, -2}, {5, 2, 5, -2}};
    static const C_stroke funv14[] = {{0, 0, 3.5, 0.5}, {0, 0, 3.5, -0.5}};
    static const C_stroke funv15[] = {{0, 0, -3.5, 0.5}, {0, 0, -3.5, -0.5}};
    const C_stroke* strokes = nullptr;
    int count = 0;
    std::string key = name.substr(0, 6);
    if (key == "FUNV01") strokes = funv01, count = 1;
    else if (key == "FUNV08") strokes = funv08, count = 6;
    else if (key == "FUNV14") strokes = funv14, count = 2;
    else if (key == "FUNV15") strokes = funv15, count = 2;
    else if (key == "FUNV02") return;
    if (strokes) {
        for (int i = 0; i < count; ++i) {
            C_point a1 = at + turned(strokes[i].x1, strokes[i].y1, rotation);
            C_point a2 = at + turned(strokes[i].x2, strokes[i].y2, rotation);
            C_attributes la = a;
            la.lineType = 0;
            place(std::make_unique<CLINE>(la, C_segment{a1.x, a1.y, a2.x, a2.y}), block);
        }
        return;
    }
    t.x = at.x;
    t.y = at.y;
    t.angle = rotation;
    if (finishText(t, name, false, nullptr, std::string(), "SHAPE")) t.font = "mass";
    place(std::make_unique<CTEXT>(a, std::move(t)), block);
}

} // namespace dxf2drw
