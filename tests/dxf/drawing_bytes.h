// tests/dxf/drawing_bytes.h - drawing files for the DXF converter tests, built byte by byte in
// the layout the drawing program writes for the converter programs (version line "5.A D"):
// header lines, date block, layer records, the empty duplicate-link section, element records.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace dxf_testing {

/// A layer record: number, name and state (used and editable unless given).
struct C_layer_record {
    int number;
    const char* name;
    std::uint8_t state = 0x06;
};

class C_drawing_bytes {
public:
    /// Header lines (paper and scale as given), the date block, the layers, the end of the
    /// duplicate-link section.
    explicit C_drawing_bytes(std::initializer_list<C_layer_record> layers = {{1, "A"}},
                             const char* paper = "DIN 3", const char* scale = "1:1",
                             const char* versionLine = "5.A D") {
        bytes += "Wendra Drawing 9\n";
        for (const char* l : {versionLine, paper, scale, "Test", "01.01.25 10:00", "01.01.25 10:00", "0 0",
                              "NONE_NR%$"}) {
            bytes += l;
            bytes += '\n';
        }
        u32(0x77777777u);
        u32(1), u32(0), u32(125);
        for (const C_layer_record& l : layers) {
            u32(0xCCCCCCCCu);
            u8(5), u8(static_cast<std::uint8_t>(l.number)), u8(l.state);
            text(l.name);
        }
        u32(0xCCCCCCCCu), u8(6);
        u32(0xCCCCCCCCu), u8(30);
    }

    // Raw values, big-endian.
    C_drawing_bytes& u8(std::uint8_t v) {
        bytes += static_cast<char>(v);
        return *this;
    }
    C_drawing_bytes& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v)); }
    C_drawing_bytes& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v)); }
    C_drawing_bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    C_drawing_bytes& f64(double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, 8);
        return u32(static_cast<std::uint32_t>(b >> 32)).u32(static_cast<std::uint32_t>(b));
    }
    C_drawing_bytes& f32(float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        return u32(b);
    }
    C_drawing_bytes& text(const std::string& s) {
        u16(static_cast<std::uint16_t>(s.size()));
        bytes += s;
        return *this;
    }

    /// Record start, kind, identifiers, links (each a role and n data bytes), attribute text,
    /// state, name.
    C_drawing_bytes& head(int kind, std::uint8_t state = 0x0B, const std::string& name = "",
                          std::initializer_list<int> linkSizes = {}) {
        u32(0xCCCCCCCCu), u8(static_cast<std::uint8_t>(kind)), u32(++id_), u32(0);
        for (int n : linkSizes) {
            u16(1), u32(7), u16(static_cast<std::uint16_t>(n));
            for (int i = 0; i < n; ++i) u8(0xAB);
        }
        u16(0);
        text("");
        u8(state);
        return text(name);
    }
    /// Pen, line type, colour, layer, scale.
    C_drawing_bytes& attrs(int colour = 1, int lineType = 0, int layer = 1, int pen = 0) {
        u8(static_cast<std::uint8_t>(pen)), u8(static_cast<std::uint8_t>(lineType));
        u8(static_cast<std::uint8_t>(colour)), u8(static_cast<std::uint8_t>(layer));
        return f64(1.0);
    }

    C_drawing_bytes& line(double x1, double y1, double x2, double y2, int colour = 1, int lineType = 0, int layer = 1,
                          int kind = 11, std::uint8_t state = 0x0B) {
        head(kind, state).attrs(colour, lineType, layer);
        f64(x1), f64(y1), f64(x2), f64(y2);
        if (kind == 31) f64(0), f64(0), f64(0), f64(0);
        return *this;
    }
    C_drawing_bytes& arc(double cx, double cy, double r, double start, double span, int kind = 12, double rotation = 0) {
        head(kind).attrs();
        f64(cx), f64(cy), f64(r), f64(start), f64(span);
        if (kind == 16) f64(rotation);
        return *this;
    }
    C_drawing_bytes& ellipse(double cx, double cy, double a, double b, double angle, double start, double span,
                             int kind = 13) {
        head(kind).attrs();
        for (double v : {cx, cy, a, b, angle, start, span}) f64(v);
        return *this;
    }
    /// A text record (after its head and attributes, or inside another record).
    C_drawing_bytes& textRecord(double x, double y, const std::string& t, float height, int lines, int width,
                                int justification = 0, float lineSpacing = 1.0f, double angle = 0,
                                const std::string& font = "std") {
        f64(x), f64(y), f64(angle);
        f32(0), f32(height), f32(1), f32(0.2f), f32(lineSpacing);
        u8(static_cast<std::uint8_t>(justification)), u8(0);
        u16(static_cast<std::uint16_t>(lines)), u16(static_cast<std::uint16_t>(width));
        text(font);
        return text(t);
    }
    C_drawing_bytes& textElement(double x, double y, const std::string& t, float height, int lines, int width,
                                 int justification = 0, float lineSpacing = 1.0f, std::uint8_t state = 0x0B) {
        head(14, state).attrs();
        return textRecord(x, y, t, height, lines, width, justification, lineSpacing);
    }
    C_drawing_bytes& marker(double x, double y) {
        head(8, 0x1B).attrs();
        f64(x), f64(y), u16(0), f64(0);
        return text("");
    }
    C_drawing_bytes& spline(std::initializer_list<std::pair<double, double>> points) {
        head(23).attrs();
        u16(0), u16(0), u16(static_cast<std::uint16_t>(points.size()));
        for (const auto& [x, y] : points) f64(x), f64(y);
        return *this;
    }
    C_drawing_bytes& group(const std::string& name = "", std::uint8_t state = 0x0B) {
        head(15, state, name);
        return f64(0), f64(0), f64(0), f64(0);
    }
    C_drawing_bytes& end() {
        u32(0xCCCCCCCCu);
        return u8(170);
    }

    /// A dimension: points, distance d, text distance, unit factor, position f, gap; the bytes
    /// arrows, tolerance kind, extension, kind, orientation, text flags; the texts.
    struct C_dimension {
        double p1x = 0, p1y = 0, p2x = 100, p2y = 0, d = 10, textDistance = 1, unit = 1, f = 0.5, gap = 0;
        int arrows = 2, tolerance = 0, extension = 0, kind = 0, orientation = 1, flags = 0;
        float height = 3.5f;
        std::string value = "100", upper, lower, suffix;
        int prefix = 0;
    };
    C_drawing_bytes& dimension(const C_dimension& d, int kind = 7) {
        head(kind).attrs();
        f64(d.p1x), f64(d.p1y), f64(d.p2x), f64(d.p2y);
        i32(0), u8(0), i32(0), u8(0);
        f64(0), f64(0);
        for (double v : {d.d, d.textDistance, d.unit, d.f, 0.0, d.gap}) f64(v);
        for (int b : {d.arrows, d.tolerance, 0, d.extension, d.kind, d.orientation, d.flags})
            u8(static_cast<std::uint8_t>(b));
        f32(d.height), f32(0.2f);
        text("mass");
        u16(static_cast<std::uint16_t>(d.value.size()));
        bytes += d.value;
        text(d.upper), text(d.lower), u8(static_cast<std::uint8_t>(d.prefix)), text(d.suffix);
        if (kind == 9) text("M"), f64(1.0), u8(0);
        return *this;
    }
    /// A part list holding the given records (added by the caller) up to end().
    C_drawing_bytes& partList(std::uint8_t state = 0x0B) {
        head(21, state);
        text(""), i32(1), i32(1), f64(0), text("1");
        for (int i = 0; i < 4; ++i) text("");
        return f64(0), f64(0), f64(0), f64(0);
    }
    /// An item number (coordinate table): two lines and a text.
    C_drawing_bytes& itemNumber(double x, double y) {
        head(22).attrs();
        i32(3);
        f64(x), f64(y), f64(x + 20), f64(y + 20), f64(x + 20), f64(y + 20), f64(x + 30), f64(y + 20);
        return textRecord(x + 20, y + 20, "3", 3.5f, 1, 1);
    }
    /// A value-text marker with its label lines.
    C_drawing_bytes& valueText(double x, double y, const std::string& label, int lines, int width,
                               std::uint8_t state = 0x0B) {
        head(28, state).attrs();
        f64(x), f64(y), f64(0), u16(0), text(""), f64(1), f64(1);
        return textRecord(5, 5, label, 2.5f, lines, width);
    }

    std::string bytes;

private:
    std::uint32_t id_ = 0;
};

} // namespace dxf_testing
