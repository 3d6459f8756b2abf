// tools/dxf/dxf2drw/entities_2000.cpp - the entity kinds of DXF 2000 and later: LWPOLYLINE,
// ELLIPSE, SPLINE, MTEXT and HATCH, at top level and inside block definitions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/convert_impl.h"
#include "tools/dxf/dxf2drw/curves.h"
#include "tools/dxf/dxf2drw/importer.h"
#include "tools/dxf/dxf2drw/source.h"

namespace dxf2drw {

namespace {

// A counterclockwise span brought into (0, turn] when it is not positive; a span of no finite
// size is the whole turn. (Adding turns one by one never ends on a span of -1e300.)
double positive_span(double span, double turn) {
    if (!std::isfinite(span)) return turn;
    if (span > 0.0) return span;
    return std::fmod(span, turn) + turn;
}

// A curve without an element of its own becomes lines no farther than this from it (the
// drawing's unit is the millimetre; a fifth of the 0.01 the exchange holds to).
constexpr double chain_tolerance = 0.002;
// MTEXT: the distance of two baselines is 5/3 of the height times the spacing factor.
constexpr double mtext_pitch = 5.0 / 3.0;
// The longest text a text record holds.
constexpr std::size_t longest_text = 32767;

int integer_value(const std::string& s) {
    long v = std::strtol(s.c_str(), nullptr, 10);
    if (v > 1000000000L) v = 1000000000L;
    if (v < -1000000000L) v = -1000000000L;
    return static_cast<int>(v);
}

long& lost_count() {
    static long lost = 0;
    return lost;
}

// The parameter of an angle in an ellipse's own frame.
double angle_to_parameter(double ratio, double angle) {
    return std::atan2(std::sin(angle) / ratio, std::cos(angle));
}

} // namespace

void append_latin1(std::string& out, unsigned long u) {
    if (u == 0x03A9 || u == 0x2126) {
        out += "Ohm";
        ++lost_count();
    } else if (u == 0x2205 || u == 0x2300) {
        out += '\xD8';
    } else if (u == 0x03BC) {
        out += '\xB5';
    } else if (u != 0 && u <= 0xFF) {
        out += static_cast<char>(u);
    } else {
        out += '?';
        ++lost_count();
    }
}

long lost_characters() { return lost_count(); }

std::size_t code_point_at(const std::string& text, std::size_t i, std::string& out) {
    // "\U+" and four hexadecimal digits: a letter or digit after them is text again.
    const std::size_t n = text.size();
    if (i + 3 > n || text.compare(i, 3, "\\U+") != 0) return 0;
    std::size_t j = i + 3;
    unsigned long u = 0;
    int digits = 0;
    while (j < n && digits < 4 && std::isxdigit(static_cast<unsigned char>(text[j]))) {
        char h = text[j];
        u = u * 16 + static_cast<unsigned long>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        ++j;
        ++digits;
    }
    if (digits < 4) return 0;
    append_latin1(out, u);
    return j - i;
}

void decode_code_points(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t length = code_point_at(text, i, out)) i += length;
        else out += text[i++];
    }
    text.swap(out);
}

std::vector<std::string> mtext_lines(const std::string& text) {
    std::vector<std::string> lines(1);
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char c = text[i];
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= n) {
            lines.back() += c;
            ++i;
            continue;
        }
        char k = text[i + 1];
        switch (k) {
        case 'P':
            lines.emplace_back();
            i += 2;
            break;
        case '~':
            lines.back() += '\xA0';   // the space that does not break a line
            i += 2;
            break;
        case '\\': case '{': case '}':
            lines.back() += k;
            i += 2;
            break;
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N':
            i += 2;
            break;
        case 'U':
            if (std::size_t length = code_point_at(text, i, lines.back())) {
                i += length;
                break;
            }
            lines.back() += "\\U";
            i += 2;
            break;
        case 'S': {
            // A stacked fraction up to its ';': numerator and denominator with a slash.
            std::size_t end = text.find(';', i + 2);
            if (end == std::string::npos) end = n;
            for (std::size_t j = i + 2; j < end; ++j) {
                char f = text[j];
                if (f == '^' || f == '#') f = '/';
                if (f == '\\' && j + 1 < end) f = text[++j];
                lines.back() += f;
            }
            i = end < n ? end + 1 : n;
            break;
        }
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'Q': case 'T': case 'W': case 'p': {
            // A code with a value up to its ';'.
            std::size_t end = text.find(';', i + 2);
            i = end == std::string::npos ? n : end + 1;
            break;
        }
        default:
            lines.back() += c;
            ++i;
            break;
        }
    }
    // "^I" is a tab, "^J" a line end, "^ " the caret itself; "^" before another sign stays.
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        out.emplace_back();
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (l[i] == '^' && i + 1 < l.size()) {
                char k = l[i + 1];
                if (k == 'I') out.back() += ' ', ++i;
                else if (k == 'J') out.emplace_back(), ++i;
                else if (k == ' ') out.back() += '^', ++i;
                else out.back() += '^';
                continue;
            }
            out.back() += l[i];
        }
    }
    return out;
}

std::vector<C_dxf_importer::C_pair> C_dxf_importer::readEntityPairs(C_entity_values& v) {
    std::vector<C_pair> pairs;
    while (int c = readEntityPair()) {
        C_pair p;
        p.code = c;
        if (c >= 10 && c <= 19) p.p = C_point(x_, y_);
        else if (c >= 30 && c <= 49) p.real = real_;
        else if (c >= 50 && c <= 59) p.real = angle_;
        else if (c >= 60 && c <= 69) p.integer = int_;
        else if (c >= 70 && c <= 79) p.integer = flag_;
        else if (c >= 210 && c <= 239) p.real = std::strtod(value_.c_str(), nullptr);
        else p.integer = integer_value(value_);
        if (c < 10 || (c >= 80 && c < 1000)) p.text = value_;
        switch (c) {
        case 6: takeLineType(v); break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 62: takeColour(v); break;
        default: break;
        }
        pairs.push_back(std::move(p));
    }
    return pairs;
}

bool C_dxf_importer::turnedOver(const std::vector<C_pair>& pairs) {
    // DXF's arbitrary axis rule gives the normal (0, 0, -1) the x axis (-1, 0, 0) and keeps y.
    for (const C_pair& p : pairs)
        if (p.code == 230) return p.real < 0.0;
    return false;
}

namespace {

C_transform mirror_x() {
    C_transform m = C_transform::identity();
    m.m[0][0] = -1.0;
    return m;
}

} // namespace

bool C_dxf_importer::convertNewKind(bool block, const std::string& kind) {
    if (kind == "LWPOLYLINE") convertLwpolyline(block);
    else if (kind == "ELLIPSE") convertEllipse(block);
    else if (kind == "SPLINE") convertSpline(block);
    else if (kind == "MTEXT") convertMtext(block);
    else if (kind == "HATCH") convertHatch(block);
    else return false;
    return true;
}

void C_dxf_importer::placeGroup(std::unique_ptr<C_group> group, bool block) {
    // An entity that draws nothing leaves nothing.
    if (!group->isEmpty()) place(std::move(group), block);
}

void C_dxf_importer::addChain(C_group& group, const C_attributes& a, const std::vector<C_point>& points) const {
    for (std::size_t i = 1; i < points.size(); ++i)
        if (auto segment = polyline_segment(a, points[i - 1], points[i], 0.0)) group.link(std::move(segment));
}

void C_dxf_importer::convertLwpolyline(bool block) {
    C_entity_values v;
    std::vector<C_pair> pairs = readEntityPairs(v);
    std::vector<C_point> vertices;
    std::vector<double> bulges;
    bool closed = false;
    long claimed = 0;
    for (const C_pair& p : pairs) {
        if (p.code == 70) closed = (p.integer & 1) != 0;
        else if (p.code == 90) claimed = std::strtol(p.text.c_str(), nullptr, 10);   // as written, not capped
        else if (p.code == 10) vertices.push_back(p.p), bulges.push_back(0.0);
        // The bulge belongs to the vertex before it; widths (40, 41, 43) are not drawn.
        else if (p.code == 42 && !bulges.empty()) bulges.back() = 4.0 * std::atan(p.real);
    }
    if (claimsMore("LWPOLYLINE", 90, claimed, static_cast<long>(vertices.size()))) return;
    C_attributes a = entityAttributes(v, block, true);
    applyKindLayer("POLYLINE");
    a.layer = layerByte();
    auto group = std::make_unique<C_group>();
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i + 1 < n + (closed && n > 1 ? 1 : 0); ++i)
        if (auto segment = polyline_segment(a, vertices[i], vertices[(i + 1) % n], bulges[i]))
            group->link(std::move(segment));
    if (turnedOver(pairs)) group->transform(mirror_x());
    placeGroup(std::move(group), block);
}

void C_dxf_importer::convertEllipse(bool block) {
    C_entity_values v;
    std::vector<C_pair> pairs = readEntityPairs(v);
    C_point centre, major;
    double ratio = 1.0, start = 0.0, end = two_pi;
    for (const C_pair& p : pairs) {
        switch (p.code) {
        case 10: centre = p.p; break;
        case 11: major = p.p; break;
        case 40: ratio = p.real; break;
        case 41: start = p.real; break;
        case 42: end = p.real; break;
        default: break;
        }
    }
    double a = major.length();
    double span = end - start;
    // The parameters run counterclockwise; a span of 0 or a whole turn is the full ellipse.
    span = positive_span(span, two_pi);
    if (span > two_pi || std::fabs(span - two_pi) < 1e-12) span = two_pi;
    if (std::fabs(end - start) < 1e-12) span = two_pi;
    // Seen from below, the parameters run clockwise: the same points from -end to -start.
    if (turnedOver(pairs) && span < two_pi) start = -end;
    C_ellipse_data d(centre.x, centre.y, a, a * std::fabs(ratio), directionAngle(major.x, major.y), start, span);
    auto e = std::make_unique<CELLIPSE>(entityAttributes(v, block, true), d);
    if (span < two_pi) e->normalize();
    place(std::move(e), block);
}

void C_dxf_importer::convertSpline(bool block) {
    C_entity_values v;
    std::vector<C_pair> pairs = readEntityPairs(v);
    C_nurbs s;
    std::vector<C_point> fit;
    C_point startTangent, endTangent;
    bool hasStart = false, hasEnd = false;
    long knots = 0, controls = 0, fits = 0;   // the counts the entity claims
    for (const C_pair& p : pairs) {
        switch (p.code) {
        case 72: knots = p.integer; break;
        case 73: controls = p.integer; break;
        case 74: fits = p.integer; break;
        case 71: s.degree = p.integer; break;
        case 40: s.knots.push_back(p.real); break;
        case 41: s.weights.push_back(p.real); break;
        case 10: s.control.push_back(p.p); break;
        case 11: fit.push_back(p.p); break;
        case 12: startTangent = p.p, hasStart = true; break;
        case 13: endTangent = p.p, hasEnd = true; break;
        default: break;
        }
    }
    if (claimsMore("SPLINE", 72, knots, static_cast<long>(s.knots.size())) ||
        claimsMore("SPLINE", 73, controls, static_cast<long>(s.control.size())) ||
        claimsMore("SPLINE", 74, fits, static_cast<long>(fit.size())))
        return;
    if (s.control.empty()) {
        s = interpolate(fit, hasStart, startTangent, hasEnd, endTangent);
    } else if (!s.weights.empty() && s.weights.size() != s.control.size()) {
        s.weights.clear();
    }
    C_attributes a = entityAttributes(v, block, true);
    auto group = std::make_unique<C_group>();
    addChain(*group, a, flatten(s, chain_tolerance));
    placeGroup(std::move(group), block);
}

void C_dxf_importer::convertMtext(bool block) {
    const long lostBefore = lost_characters();
    std::string style = "STANDARD";
    C_entity_values v;
    std::vector<C_pair> pairs = readEntityPairs(v);
    std::string text;
    C_point at, direction;
    bool hasDirection = false;
    double height = 2.5, rotation = 0.0, spacing = 1.0;
    int attachment = 1;
    // The text is the chunks of code 3 followed by the one of code 1.
    std::string tail;
    for (const C_pair& p : pairs) {
        switch (p.code) {
        case 1: tail = p.text; break;
        case 3: text += p.text; break;
        case 7: style = p.text; break;
        case 10: at = p.p; break;
        case 11: direction = p.p, hasDirection = true; break;
        case 40: height = p.real; break;
        case 44: spacing = p.real > 0.0 ? p.real : 1.0; break;
        case 50: rotation = p.real * degree; break;
        case 71: attachment = p.integer >= 1 && p.integer <= 9 ? p.integer : 1; break;
        default: break;
        }
    }
    text += tail;
    if (hasDirection && !(direction.x == 0.0 && direction.y == 0.0)) rotation = std::atan2(direction.y, direction.x);
    std::vector<std::string> lines = mtext_lines(text);
    // What follows the last paragraph break, when empty, is no line (an empty paragraph before it is one).
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();

    const std::string* font = config_.fontFor(style);
    C_text_data t;
    t.height = static_cast<float>(height);
    t.widthFactor = static_cast<float>(config_.widthFactor(&style));
    t.charSpacing = static_cast<float>(t.charSpacing * config_.fontFactor(&style));
    // The drawing's pitch is (line spacing + 1) heights.
    t.lineSpacing = static_cast<float>(mtext_pitch * spacing - 1.0);
    const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
    t.alignment = static_cast<std::uint8_t>(column);
    t.angle = rotation;

    std::string joined;
    std::size_t longest = 0;
    for (std::string& l : lines) {
        decode_special_characters(l, true);
        if (config_.switchValue("ZEICHEN_UMSETZUNG") != 0) {
            std::string key = style + "_to_" + (font ? *font : std::string("std"));
            if (const C_char_table* table = config_.conversionTable(key, err_))
                for (char& c : l) c = static_cast<char>((*table)[static_cast<unsigned char>(c)]);
        }
        joined += l + "\n";
        longest = std::max(longest, l.size());
    }
    // The record holds 32767 bytes of text: a longer text arrives cut, and the run says so.
    if (joined.size() > longest_text) {
        joined.resize(longest_text);
        joined.back() = '\n';
        lines.resize(static_cast<std::size_t>(std::count(joined.begin(), joined.end(), '\n')));
        cutTexts_.add("MTEXT");
    }
    if (lost_characters() > lostBefore) ++lostTexts_;
    t.font = font ? *font : std::string();
    t.text = joined;
    t.lineCount = static_cast<std::int16_t>(std::min<std::size_t>(lines.size(), 32767));
    t.longestLine = static_cast<std::int16_t>(std::min<std::size_t>(longest, 32767));

    // The first baseline by the attachment row (top: a height below the point; middle: the
    // block's centre at it; bottom: the last baseline on it), then the drawing's reference point
    // below the last line.
    const double h = height, pitch = mtext_pitch * spacing * h;
    const double n = static_cast<double>(lines.size());
    const double first = row == 0 ? -h : row == 1 ? (h + (n - 1) * pitch) / 2 - h : (n - 1) * pitch;
    const double down = first - (n - 1) * pitch - static_cast<double>(t.lineSpacing) * h;
    const C_point up(-std::sin(rotation), std::cos(rotation));
    const C_point ref = at + up * down;
    t.x = ref.x;
    t.y = ref.y;
    place(std::make_unique<CTEXT>(entityAttributes(v, block, false), std::move(t)), block);
}

void C_dxf_importer::convertHatch(bool block) {
    C_entity_values v;
    std::vector<C_pair> pairs = readEntityPairs(v);
    C_attributes a = entityAttributes(v, block, true);
    applyKindLayer("HATCH");
    a.layer = layerByte();
    auto group = std::make_unique<C_group>();

    std::size_t i = 0;
    const std::size_t n = pairs.size();
    auto next = [&](int code) -> const C_pair* {
        // The next pair when it has the code (the pairs of a path come in a fixed order).
        if (i < n && pairs[i].code == code) return &pairs[i++];
        return nullptr;
    };
    auto skipTo = [&](int code) {
        while (i < n && pairs[i].code != code) ++i;
    };
    skipTo(91);
    if (i >= n) {
        placeGroup(std::move(group), block);
        return;
    }
    const long claimedPaths = std::strtol(pairs[i].text.c_str(), nullptr, 10);
    int paths = pairs[i++].integer;
    if (claimsMore("HATCH", 91, claimedPaths, std::count_if(pairs.begin() + static_cast<std::ptrdiff_t>(i), pairs.end(),
                                                      [](const C_pair& p) { return p.code == 92; })))
        return;
    for (int path = 0; path < paths && i < n; ++path) {
        skipTo(92);
        if (i >= n) break;
        const int type = pairs[i++].integer;
        if (type & 2) {
            // A polyline path: bulges given, closed, vertex count, vertices with their bulges.
            bool hasBulge = false, closed = true;
            if (const C_pair* p = next(72)) hasBulge = p->integer != 0;
            if (const C_pair* p = next(73)) closed = p->integer != 0;
            int count = 0;
            long claimedVertices = 0;
            if (const C_pair* p = next(93)) {
                count = p->integer;
                claimedVertices = std::strtol(p->text.c_str(), nullptr, 10);
            }
            std::vector<C_point> points;
            std::vector<double> bulges;
            for (int k = 0; k < count && i < n; ++k) {
                const C_pair* p = next(10);
                if (!p) break;
                points.push_back(p->p);
                bulges.push_back(0.0);
                if (hasBulge)
                    if (const C_pair* b = next(42)) bulges.back() = 4.0 * std::atan(b->real);
            }
            const std::size_t m = points.size();
            if (claimsMore("HATCH", 93, claimedVertices, static_cast<long>(m))) return;
            // A path is a closed loop: its last vertex joins the first also when not flagged.
            (void)closed;
            for (std::size_t k = 0; k < m && m > 1; ++k)
                if (auto s = polyline_segment(a, points[k], points[(k + 1) % m], bulges[k])) group->link(std::move(s));
        } else {
            int edges = 0;
            long claimedEdges = 0;
            if (const C_pair* p = next(93)) {
                edges = p->integer;
                claimedEdges = std::strtol(p->text.c_str(), nullptr, 10);
            }
            long listedEdges = 0;
            for (int e = 0; e < edges && i < n; ++e) {
                const C_pair* kindPair = next(72);
                if (!kindPair) break;
                ++listedEdges;
                const int kind = kindPair->integer;
                if (kind == 1) {
                    const C_pair* p = next(10);
                    const C_pair* q = next(11);
                    if (p && q)
                        if (auto s = polyline_segment(a, p->p, q->p, 0.0)) group->link(std::move(s));
                } else if (kind == 2 || kind == 3) {
                    const C_pair* c = next(10);
                    const C_pair* major = kind == 3 ? next(11) : nullptr;
                    const C_pair* r = next(40);
                    const C_pair* s0 = next(50);
                    const C_pair* s1 = next(51);
                    const C_pair* ccw = next(73);
                    if (!c || !r || !s0 || !s1) continue;
                    // A clockwise edge keeps its angles as 360 minus the counterclockwise ones.
                    double start = s0->real, end = s1->real;
                    if (ccw && ccw->integer == 0) {
                        double s = start;
                        start = 360.0 - end;
                        end = 360.0 - s;
                    }
                    double span = end - start;
                    span = positive_span(span, 360.0);
                    if (span > 360.0 || std::fabs(end - start - 360.0) < 1e-9) span = 360.0;
                    if (kind == 2) {
                        C_arc_data d{c->p.x, c->p.y, r->real, start * degree, span * degree};
                        auto arc = std::make_unique<CARC>(a, d);
                        if (span < 360.0) arc->normalize();
                        group->link(std::move(arc));
                    } else if (major) {
                        const double ratio = std::fabs(r->real), ha = major->p.length();
                        if (!(ratio > 0.0) || !(ha > 0.0)) continue;
                        double t0 = angle_to_parameter(ratio, start * degree);
                        double t1 = angle_to_parameter(ratio, end * degree);
                        double tspan = span >= 360.0 ? two_pi : t1 - t0;
                        tspan = positive_span(tspan, two_pi);
                        C_ellipse_data d(c->p.x, c->p.y, ha, ha * ratio, directionAngle(major->p.x, major->p.y),
                                         span >= 360.0 ? 0.0 : t0, tspan);
                        auto el = std::make_unique<CELLIPSE>(a, d);
                        if (tspan < two_pi) el->normalize();
                        group->link(std::move(el));
                    }
                } else if (kind == 4) {
                    C_nurbs s;
                    if (const C_pair* p = next(94)) s.degree = p->integer;
                    next(73);
                    next(74);
                    int knots = 0, controls = 0;
                    if (const C_pair* p = next(95)) knots = p->integer;
                    if (const C_pair* p = next(96)) controls = p->integer;
                    for (int k = 0; k < knots; ++k) {
                        const C_pair* p = next(40);
                        if (!p) break;
                        s.knots.push_back(p->real);
                    }
                    for (int k = 0; k < controls; ++k) {
                        const C_pair* p = next(10);
                        if (!p) break;
                        s.control.push_back(p->p);
                        if (const C_pair* w = next(42)) s.weights.push_back(w->real);
                    }
                    std::vector<C_point> fit;
                    bool hasStart = false, hasEnd = false;
                    C_point t0, t1;
                    if (const C_pair* p = next(97)) {
                        for (int k = 0; k < p->integer; ++k) {
                            const C_pair* f = next(11);
                            if (!f) break;
                            fit.push_back(f->p);
                        }
                        if (const C_pair* q = next(12)) t0 = q->p, hasStart = true;
                        if (const C_pair* q = next(13)) t1 = q->p, hasEnd = true;
                    }
                    if (s.control.empty()) s = interpolate(fit, hasStart, t0, hasEnd, t1);
                    if (!s.weights.empty() && s.weights.size() != s.control.size()) s.weights.clear();
                    addChain(*group, a, flatten(s, chain_tolerance));
                }
            }
            if (claimsMore("HATCH", 93, claimedEdges, listedEdges)) return;
        }
        // The handles of the boundary's source objects follow each path.
        if (const C_pair* p = next(97))
            for (int k = 0; k < p->integer && i < n && pairs[i].code == 330; ++k) ++i;
    }
    if (turnedOver(pairs)) group->transform(mirror_x());
    placeGroup(std::move(group), block);
}

} // namespace dxf2drw
