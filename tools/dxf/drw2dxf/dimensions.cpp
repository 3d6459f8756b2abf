// tools/dxf/drw2dxf/dimensions.cpp - the dimension blocks "*D%d" of drw2dxf: extension lines,
// dimension line, terminators, text and tolerances of linear, radius and diameter dimensions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>

#include "core/format.h"
#include "tools/dxf/drw2dxf/converter.h"
#include "tools/dxf/drw2dxf/geometry.h"

namespace drw2dxf {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double single_pi = 3.1415927;

struct C_vec {
    double x = 0, y = 0;
    C_vec operator+(const C_vec& o) const { return {x + o.x, y + o.y}; }
    C_vec operator-(const C_vec& o) const { return {x - o.x, y - o.y}; }
    C_vec operator*(double f) const { return {x * f, y * f}; }
    double length() const { return std::hypot(x, y); }
};

C_vec dir(double a) {
    return {std::cos(a), std::sin(a)};
}

double angle(const C_vec& p, const C_vec& q) {
    return direction_angle(q.x - p.x, q.y - p.y);
}

double normalised(double a) {
    while (a < 0) a += two_pi_value;
    while (a >= two_pi_value) a -= two_pi_value;
    return a;
}

// The dimension's geometry, computed once.
struct C_dimension_geometry {
    C_vec p1, p2, d1, d2, e1, e2, s1, s2, t0, t, q, end;
    double d = 0, m = 0, theta = 0, alpha = 0, f = 0, textLength = 0;
    int kind = 0;
    bool horizontal = false, vertical = false;
};

const char* unit_word(double factor) {
    if (factor == 0.001) return "m";
    if (factor == 0.000001) return "km";
    if (factor == 1 / 25.4) return "\"";
    return "";
}

C_dimension_geometry compute(const C_dimension_record& r) {
    C_dimension_geometry g;
    g.p1 = {r.p1x, r.p1y};
    g.p2 = {r.p2x, r.p2y};
    g.d = r.r[1];
    g.f = r.r[4];
    g.kind = r.b[5];
    int orientation = r.b[6] & 3;
    g.horizontal = orientation == 1;
    g.vertical = orientation == 2;
    double s = g.d > 0 ? 1.0 : -1.0;
    const C_vec& p1 = g.p1;
    const C_vec& p2 = g.p2;
    if (g.kind == 2 || g.kind == 4) g.m = (p2 - p1).length();
    else if (g.kind == 0) g.m = g.horizontal ? std::fabs(p2.x - p1.x) : g.vertical ? std::fabs(p2.y - p1.y) : (p2 - p1).length();

    if (g.horizontal) g.theta = pi / 2;
    else if (g.vertical) g.theta = pi;
    else if (g.kind == 2) g.theta = angle(p1, p2);
    else g.theta = normalised(angle(p1, p2) + pi / 2);

    if (g.horizontal) {
        g.alpha = 0;
    } else if (g.vertical) {
        g.alpha = pi / 2;
    } else if (g.kind == 2) {
        double b = angle(p1, p2);
        if (b >= pi && b <= 3 * pi / 2) b -= pi;
        else if (b > pi / 2 && b < pi) b += pi;
        g.alpha = normalised(b);
    } else {
        g.alpha = normalised(angle(p1, p2));
    }

    g.d1 = g.kind == 2 ? p1 : p1 + dir(g.theta) * g.d;
    if (g.horizontal) g.d2 = {p2.x, p1.y + g.d};
    else if (g.vertical) g.d2 = {p1.x - g.d, p2.y};
    else if (g.kind == 2) g.d2 = p2;
    else g.d2 = p2 + dir(g.theta) * g.d;

    // 1.5 beyond the dimension line, on the side away from the measured point.
    g.e1 = p1 + dir(g.theta) * (g.d + 1.5 * s);
    C_vec away = g.d2 - p2;
    double reach = away.length();
    g.e2 = reach >= 0.00001 ? g.d2 + away * (1.5 / reach) : g.d2 + dir(g.theta) * (1.5 * s);

    double gap = r.r[6];
    auto start = [&](const C_vec& p, const C_vec& dk) {
        C_vec v = dk - p;
        double l = v.length();
        if (!(r.b[4] & 0x10) || l <= gap) return p;
        return (r.b[4] & 0x20) ? p + v * (gap / l) : dk - v * (gap / l);
    };
    g.s1 = start(p1, g.d1);
    g.s2 = start(p2, g.d2);

    g.t0 = g.kind == 2 ? p1 + dir(angle(p1, p2)) * (g.m * g.f) : g.d1 + dir(g.alpha) * (g.m * g.f);
    double e = 0.25 * r.height + r.r[2];
    if (g.kind == 2) {
        double b = angle(p1, p2);
        double ee = b > pi / 2 && b <= 3 * pi / 2 ? -e : e;
        g.t = p1 + dir(b) * (g.m * g.f) + dir(b + pi / 2) * ee;
    } else {
        g.t = p1 + dir(g.theta) * (g.d + e) + dir(g.alpha) * (g.m * g.f);
    }

    std::size_t t1 = r.value.size() + std::string(unit_word(r.r[3])).size() + r.suffix.size();
    if ((r.b[7] & 0x0f) && r.prefix) t1 += 1;
    std::size_t t2 = r.upper.size() >= r.lower.size() ? r.upper.size() : r.lower.size();
    double h = r.height, c = r.charSpacing;
    g.textLength = (c + 1) * static_cast<double>(t1) * h * 0.7 +
                   (c * 0.6666667 + 1) * static_cast<double>(t2) * (h * 0.6666667) * 0.7;

    double L = g.textLength;
    if (g.kind == 2) {
        g.q = p2;
        g.end = g.f > 1 ? g.t0 + dir(angle(p1, p2)) * L : g.t0 - dir(angle(p1, p2)) * L;
    } else if (g.f < 0) {
        g.q = g.t0 - dir(g.alpha) * L;
        g.end = g.d2 + dir(g.alpha) * 10;
    } else if (g.f <= 1) {
        g.q = g.d1;
        g.end = g.d2;
    } else {
        g.q = g.d1 - dir(g.alpha) * 10;
        g.end = g.t0 + dir(g.alpha) * L;
    }
    return g;
}

} // namespace

void DxfConverter::writeDimensionBlock() {
    const C_dimension_record& r = e_.dim;
    int kind = r.b[5];
    if (kind != 0 && kind != 2 && kind != 4) return;
    C_dimension_geometry g = compute(r);
    if (r.b[6] != 0 && (r.b[6] & 3) == 0) return;
    std::string name = format_string("*D%d", ++dimensionCounter_);
    bool top = depth_ < 0;
    if (top)
        blockPrint("  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n    65\n 10\n0.0\n 20\n0.0\n");
    else
        openLevel(name, 0);
    e_.colour = 1;
    e_.lineType = 0;
    auto lineTo = [&](const C_vec& a, const C_vec& b) {
        if (depth_ < 0) {
            writeLineDirect(a.x, a.y, b.x, b.y);
        } else {
            e_.x1 = a.x, e_.y1 = a.y, e_.x2 = b.x, e_.y2 = b.y;
            writeLineToBlock();
        }
    };
    if (kind != 2) {
        lineTo(g.s1, g.e1);
        lineTo(g.s2, g.e2);
    }
    lineTo(g.q, g.end);

    // Terminators.
    int filling = r.b[1] & 3, shape = (r.b[1] >> 2) & 3;
    static const double half_angles[4] = {15, 20, 30, 90};
    double half = half_angles[(r.b[1] >> 5) & 3] * pi / 180;
    if (filling != 3 && shape != 3) {
        double phi = kind == 2 ? angle(g.p1, g.p2) : g.alpha;
        if (g.f < 0 || g.f > 1) phi += pi;
        if (kind == 2 && g.f > 0) phi -= pi;
        std::vector<C_vec> tips = kind == 2 ? std::vector<C_vec>{g.q} : std::vector<C_vec>{g.d1, g.d2};
        for (std::size_t k = 0; k < tips.size(); ++k) {
            C_vec tip{static_cast<float>(tips[k].x), static_cast<float>(tips[k].y)};
            if (shape == 1) {
                double a = phi + pi / 4;
                lineTo(tip + dir(a) * 2.25, tip + dir(a + single_pi) * 2.25);
            } else if (shape == 2) {
                if (filling == 2) writeDot(tip.x, tip.y, 0.75);
                else writeSmallCircle(tip.x, tip.y, 0.75);
            } else {
                double l = k == 0 ? 3.75 : -3.75;
                C_vec w = tip + dir(phi + half) * l, v = tip + dir(phi - half) * l;
                if (filling == 2) {
                    const double c[8] = {tip.x, tip.y, w.x, w.y, v.x, v.y, v.x, v.y};
                    writeSolid(c);
                } else {
                    if (filling == 1) lineTo(w, v);
                    lineTo(tip, v);
                    lineTo(tip, w);
                }
            }
        }
    }

    // The text, centred on its position, then the tolerances behind it.
    std::string text;
    bool underline = r.b[7] & 0x10;
    if (underline) text += "%%u";
    if (r.prefix == '}') text += "%%c";
    else if (r.prefix == '{') text += "%%d";
    else if (r.prefix) text += static_cast<char>(r.prefix);
    text += r.value;
    std::string factor = format_string("%.6lf", r.r[3]);
    if (factor == "0.001000") text += "m";
    else if (factor == "0.000001") text += "km";
    else if (factor == "0.039370") text += "\"";
    std::string suffix = r.suffix;
    if (!suffix.empty() && suffix.back() == '|') suffix = suffix.substr(0, suffix.size() - 1) + "%%d";
    text += suffix;
    if (underline) text += "%%u";
    C_vec start = g.t - dir(g.alpha) * (g.textLength / 2);
    auto writeText = [&](const std::string& s, const C_vec& at, double height) {
        C_text_record& t = e_.text;
        t.x = at.x, t.y = at.y, t.angle = g.alpha, t.slant = 0, t.widthFactor = 1.0f, t.lineSpacing = 0;
        t.justification = 0, t.lines = 1, t.width = static_cast<std::int16_t>(s.size() > 32767 ? 32767 : s.size());
        t.height = static_cast<float>(height), t.charSpacing = r.charSpacing, t.font = r.font, t.text = s;
        if (depth_ < 0) writeTextDirect();
        else writeTextToBlock();
    };
    e_.colour = 2;
    writeText(text, start, r.height);
    double main = (r.charSpacing + 1) * 1.0 * static_cast<double>(text.size()) * r.height * 0.7;
    e_.colour = 1;
    double h = r.height;
    if (!r.upper.empty()) {
        if (r.b[2] == 1) {
            // A symmetric tolerance: the plus-minus sign before its value, which the drawing
            // may hold after a sign of its own ("+0.1", "~0.05") or bare ("0.05").
            const bool signed_value =
                !r.upper.empty() && r.upper[0] != '\0' && std::strchr("+-~\x1F\xB1", r.upper[0]) != nullptr;
            std::string upper = "%%p" + r.upper.substr(signed_value ? 1 : 0);
            writeText(upper, start + dir(g.alpha) * main + dir(g.alpha + pi / 2) * (0.5 * h), h * 0.6666666666666666);
        } else {
            writeText(r.upper, start + dir(g.alpha) * main + dir(g.alpha + pi / 2) * h, h * 0.6666666666666666);
        }
    }
    if (!r.lower.empty()) writeText(r.lower, start + dir(g.alpha) * main, h * 0.6666666666666666);

    if (top) {
        blockPrint("  0\nENDBLK\n  8\n0\n");
        return;
    }
    closeBlock();
    writeDimensionEntity();
}

std::vector<std::string> dimension_definition(const C_dimension_record& r) {
    // The text's middle point (11) stands between the first point and the second at the text
    // position's share. The points from which a reader measures: a linear dimension horizontal (0), turned upright by
    // 90 degrees or aligned (1) from its two points (13, 14), a radius (4) from the centre (10) to the
    // arc (15), a diameter (3) from one end (10) to the other (15).
    auto real = [](double v) {
        char b[512];
        c_snprintf(b, sizeof b, "%lf", v);
        return std::string(b);
    };
    const int kind = r.b[5], orientation = r.b[6] & 3;
    const bool round = kind == 2 || kind == 4;
    std::vector<std::string> out{" 10", real(round ? r.p1x : r.p2x), " 20", real(round ? r.p1y : r.p2y + r.r[1]),
                                 " 11", real(r.p1x + (r.p2x - r.p1x) * r.r[4]), " 21", real(r.r[1] + r.p1y),
                                 " 70"};
    out.push_back(kind == 2 ? "    4" : kind == 4 ? "    3" : orientation == 0 ? "    1" : "    0");
    out.insert(out.end(), {"  1", "<>"});
    if (round) {
        out.insert(out.end(), {" 15", real(r.p2x), " 25", real(r.p2y)});
    } else {
        out.insert(out.end(), {" 13", real(r.p1x), " 23", real(r.p1y), " 14", real(r.p2x), " 24", real(r.p2y)});
        // An aligned one carries its direction too, for the readers that measure it as a turned one.
        if (orientation == 2) out.insert(out.end(), {" 50", real(90.0)});
        if (orientation == 0)
            out.insert(out.end(), {" 50", real(std::atan2(r.p2y - r.p1y, r.p2x - r.p1x) * 180.0 / pi)});
    }
    return out;
}

void DxfConverter::writeDimensionEntity() {
    const C_block_level& child = levels_[static_cast<std::size_t>(depth_) + 1];
    C_text_builder b;
    b.t("  0\nDIMENSION\n  8\n0\n  2\n").t(child.name).t("\n");
    for (const std::string& l : dimension_definition(e_.dim)) b.t(l.c_str()).t("\n");
    appendBlockText(b.text);
}

} // namespace drw2dxf
