// tools/iges2drw/iges_notes.cpp - general notes into texts, leaders into lines, arcs and
// arrowheads, general labels into groups, and the reading of a dimension's note into its main
// and tolerance texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_converter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "geometry/arc_data.h"
#include "geometry/text_data.h"
#include "tools/iges2drw/iges_vectors.h"

void text_box_corners(const C_text_data& t, double boxWidth, double boxHeight, iges_pt3 (&corners)[4]);

namespace {

C_point xy(const iges_pt3& p) { return C_point(p.x, p.y); }

/// The font key of a string: the decimal text of its font reference.
std::string font_key(const iges_note_text& t) {
    if (t.font.typ == 4) return std::to_string(t.font.rec ? -t.font.rec->dir_nr : 0);
    return std::to_string(t.font.num);
}

int font_value(const iges_note_text& t) { return t.font.typ == 4 ? (t.font.rec ? -t.font.rec->dir_nr : 0) : t.font.num; }

double view_scale(const iges_record* view) {
    if (!view || view->kind != iges_view) return 0.0;
    return const_cast<iges_record*>(view)->iges.view().scale;
}

/// The text data record of one string, as the general note makes it: height, width factor,
/// lines, text mapped by its font.
C_text_data string_data(C_iges_converter& c, const iges_note_text& t, double& boxWidth, double& boxHeight) {
    C_text_data d;
    d.height = 7.0f;
    d.widthFactor = 1.0f;
    d.charSpacing = 0.5f;
    d.lineSpacing = 1.0f;
    std::string key = font_key(t);
    if (const std::string* name = c.config.fontFor(key)) d.font = name->c_str();
    d.angle = t.rotation;
    double spacing = 0.5 * c.config.fontFactor(key);
    d.charSpacing = static_cast<float>(spacing);
    double s = view_scale(c.currentView);
    double h = t.height, w = t.width;
    if (s != 0) {
        h *= s;
        w *= s;
    }
    int nc = t.nc > 0 ? t.nc : static_cast<int>(t.text.size());
    std::string text;
    if (t.rotate == 1) {
        for (char ch : t.text) {
            text.push_back(ch);
            text.push_back('\n');
        }
        d.lines = static_cast<std::int16_t>(std::min(nc, 32767));
        d.longestLine = 1;
        d.widthFactor = static_cast<float>(s != 0 ? s : 1.0);
    } else {
        text = t.text + "\n";
        d.lines = 1;
        d.longestLine = static_cast<std::int16_t>(std::min(nc, 32767));
        double denominator = nc * (spacing + 1) * h * 0.7;
        // A string of no characters or no height keeps the width factor 1.
        d.widthFactor = static_cast<float>(denominator != 0 && std::isfinite(w / denominator) ? w / denominator : 1.0);
    }
    font_map_text(c.fontTables, text, font_value(t));
    d.text = text.c_str();
    d.height = static_cast<float>(h);
    double sl = t.slant;
    d.slant = static_cast<float>(sl > 3 * iges_pi / 4 ? -0.7853982 : sl < iges_pi / 4 ? 0.7853982 : iges_half_pi - sl);
    boxWidth = d.lineWidth();
    boxHeight = d.blockHeight();
    return d;
}

} // namespace

/// The four corners of a string's box: lower left, upper left, upper right, lower right.
void text_box_corners(const C_text_data& t, double boxWidth, double boxHeight, iges_pt3 (&corners)[4]) {
    double c = std::cos(t.angle), s = std::sin(t.angle);
    auto rot = [&](double x, double y) { return C_point(c * x - s * y, s * x + c * y); };
    double halfLength = t.height * t.widthFactor * 0.7 * t.longestLine * 0.5;
    double halfHeight = t.height * t.lines * 0.5;
    C_point ll = t.position - rot(halfLength, 0) - rot(0, halfHeight);
    C_point up = rot(0, boxHeight), right = rot(boxWidth, 0);
    C_point p[4] = {ll, ll + up, ll + up + right, ll + right};
    for (int i = 0; i < 4; ++i) corners[i] = {p[i].x, p[i].y, 0.0};
}

iges_pt3 C_iges_converter::carryPoint(const iges_pt3& p, int curveKind, const C_iges_chain& chain) {
    iges_pt3 q = p;
    carryPoints(curveKind, chain, 1, &q);
    return q;
}

bool C_iges_converter::annotationEntry(iges_record* r, int severityLimit) {
    if (!r) return false;
    if (!convertFlags[static_cast<std::size_t>(r->kind)]) {
        r->conv_state = 2;
        return false;
    }
    if (r->severity > severityLimit) return false;
    if (!viewAccepts(r)) return false;
    return applyAttributes(r) != 0;
}

int C_iges_converter::convertGeneralNote(iges_record* r, const C_iges_chain& chain) {
    if (!r || r->kind != iges_general_note || !annotationEntry(r)) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    // Each string's text data and its carried start point.
    struct Placed {
        C_text_data d;
        C_point start;
        bool horizontal;
    };
    std::vector<Placed> placed;
    for (const iges_note_text& t : r->iges.general_note().note_lst) {
        double boxWidth = 0, boxHeight = 0;
        C_text_data d = string_data(*this, t, boxWidth, boxHeight);
        d.position = C_point(t.start.x, t.start.y);
        iges_pt3 corners[4];
        text_box_corners(d, boxWidth, boxHeight, corners);
        iges_pt3 start{t.start.x, t.start.y, t.z};
        carryPoints(43, own, 1, &start);
        carryPoints(43, own, 4, corners);
        d.angle = C_point(corners[0].x, corners[0].y).angleTo(C_point(corners[3].x, corners[3].y));
        if (t.mirror == 1) {
            d.angle += iges_pi;
            d.widthFactor = -d.widthFactor;
            d.height = -d.height;
        } else if (t.mirror == 2) {
            d.widthFactor = -d.widthFactor;
            d.height = -d.height;
        }
        placed.push_back({d, xy(start), t.rotate != 1});
    }
    // The lines of one text (as the drawing's texts leave, one string a line): a string that
    // starts one line pitch below the one before it, in the same font, height, slant, spacing and
    // direction, continues its text. The pitch gives the line spacing.
    std::vector<Placed> texts;
    for (Placed& p : placed) {
        if (!texts.empty() && p.horizontal && texts.back().horizontal) {
            Placed& q = texts.back();
            const C_text_data &a = q.d, &b = p.d;
            const double h = a.height, c = std::cos(a.angle), sn = std::sin(a.angle);
            const double dx = p.start.x - q.start.x, dy = p.start.y - q.start.y;
            const double along = dx * c + dy * sn, across = -(-dx * sn + dy * c);  // downwards, as seen by the text
            const bool same = a.font == b.font && a.height == b.height && a.slant == b.slant && a.charSpacing == b.charSpacing &&
                              std::fabs(std::remainder(a.angle - b.angle, 2 * iges_pi)) < 1e-9;
            const double pitch = across / h;  // in heights: 1 + the line spacing
            if (same && h != 0 && std::fabs(along) <= 1e-6 * std::max(1.0, std::fabs(h)) && pitch >= 1.0 - 1e-9 &&
                pitch <= 3.0 && (q.d.lines == 1 || std::fabs(pitch - 1.0 - q.d.lineSpacing) < 1e-5)) {
                q.d.text = (std::string(q.d.text.text()) + b.text.text()).c_str();
                q.d.lines = static_cast<std::int16_t>(q.d.lines + 1);
                q.d.longestLine = std::max(q.d.longestLine, b.longestLine);
                q.d.lineSpacing = static_cast<float>(pitch - 1.0);
                // A writer that gives every line the block's width makes a short line look wide:
                // the block's width factor is that of its narrowest line.
                q.d.widthFactor = std::min(q.d.widthFactor, b.widthFactor);
                q.start = p.start;  // the last line's start places the block
                continue;
            }
        }
        texts.push_back(p);
    }
    for (Placed& p : texts) {
        C_text_data& d = p.d;
        double down = d.height * d.lineSpacing;
        d.position = C_point(p.start.x + down * std::sin(d.angle), p.start.y - down * std::cos(d.angle));
        auto* text = new CTEXT(attributes, d);
        lastText = text;
        C_group* target = insertionMode == insert_associativity ? assocGroup
                          : insertionMode == insert_composite   ? compositeGroup
                          : insertionMode == insert_annotation  ? annotationGroup
                                                                : nullptr;
        text->link(target ? *target : *database->rootGroup());
    }
    r->conv_state = 2;
    return 1;
}

int C_iges_converter::convertGeneralLabel(iges_record* r, const C_iges_chain& chain) {
    if (!annotationEntry(r)) return 0;
    if (insertionMode == insert_annotation) {
        std::fprintf(stderr, "nested general label(ignored)\n");
        return 0;
    }
    int saved = insertionMode;
    insertionMode = insert_annotation;
    auto* group = new C_group();
    annotationGroup = group;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    const auto& m = r->iges.general_label();
    if (m.note) {
        inheritAttributes(r, m.note);
        convertGeneralNote(m.note, own);
    }
    for (iges_record* leader : m.leaders) {
        if (!leader) continue;
        inheritAttributes(r, leader);
        convertLeader(leader, nullptr, own);
    }
    insertionMode = saved;
    group->link(insertionMode == insert_associativity && assocGroup ? *assocGroup : *database->rootGroup());
    r->conv_state = 2;
    return 1;
}

int C_iges_converter::convertLeader(iges_record* r, iges_record* parent, const C_iges_chain& chain) {
    if (!r || r->kind != iges_arrow || !annotationEntry(r)) return 0;
    auto* group = new C_group();
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    const iges_arrow_member& m = r->iges.arrow();
    bool angular = parent && parent->kind == iges_angular_dim && parent->severity == 0;
    std::size_t first = angular ? 2 : 0;
    std::size_t n = m.points.size();
    auto line = [&](iges_pt3 a, iges_pt3 b) {
        if (clipping && clipSegment(a, b) == 0) return;
        auto* l = new CLINE(xy(a), xy(b), attributes);
        lastLine = l;
        l->link(*group);
    };
    iges_pt3 head{m.head.x, m.head.y, m.zt};
    if (n > first) {
        iges_pt3 previous = carryPoint(head, 44, own);
        for (std::size_t i = 0; i < n; ++i) {
            iges_pt3 p = carryPoint({m.points[i].x, m.points[i].y, m.zt}, 44, own);
            line(previous, p);
            previous = p;
        }
    }
    // The arrow frame: along the first segment, or along the arc of an angular leader.
    iges_pt2 axis{1, 0}, normal{0, 1};
    if (angular) {
        const auto& pm = parent->iges.angular_dim();
        iges_pt3 v{pm.vertex.x, pm.vertex.y, m.zt};
        auto arc = [&](iges_pt3 a, iges_pt3 b, bool& swapped) {
            double cross = (a.x - v.x) * (b.y - v.y) - (a.y - v.y) * (b.x - v.x);
            swapped = cross < 0;
            if (swapped) std::swap(a, b);
            iges_pt3 p[3] = {v, a, b};
            carryPoints(44, own, 3, p);
            C_point c = xy(p[0]), s = xy(p[1]), e = xy(p[2]);
            double start = std::atan2(s.y - c.y, s.x - c.x), end = std::atan2(e.y - c.y, e.x - c.x);
            double span = end - start;
            if (span < 0) span += iges_two_pi;
            auto* a2 = new CARC(attributes, C_arc_data(c, std::hypot(s.x - c.x, s.y - c.y), start, span));
            lastArc = a2;
            a2->link(*group);
        };
        bool swapped = false;
        if (n >= 2 && (m.points[0].x != m.points[1].x || m.points[0].y != m.points[1].y))
            arc({m.points[0].x, m.points[0].y, m.zt}, {m.points[1].x, m.points[1].y, m.zt}, swapped);
        if (n >= 1 && (m.points[0].x != m.head.x || m.points[0].y != m.head.y)) {
            bool headSwapped = false;
            arc(head, {m.points[0].x, m.points[0].y, m.zt}, headSwapped);
            double rx = head.x - v.x, ry = head.y - v.y, rl = std::hypot(rx, ry);
            if (rl > 0) {
                double nx = rx / rl, ny = ry / rl;
                axis = {ny, -nx};
                if (!headSwapped) axis = {-axis.x, -axis.y};
                normal = {nx, ny};
            }
        }
    } else if (n >= 1) {
        axis = {m.points[0].x - m.head.x, m.points[0].y - m.head.y};
        normal = {axis.y, -axis.x};
        double la = std::hypot(axis.x, axis.y), ln = std::hypot(normal.x, normal.y);
        if (la > 0) axis = {axis.x / la, axis.y / la};
        if (ln > 0) normal = {normal.x / ln, normal.y / ln};
    }
    axis = {axis.x * m.height, axis.y * m.height};
    normal = {normal.x * m.width * 0.5, normal.y * m.width * 0.5};
    int form = r->form_nr;
    auto carried = [&](double x, double y) { return carryPoint({x, y, m.zt}, 44, own); };
    if (form == 1 || form == 2 || form == 3 || form == 11) {
        iges_pt3 t = carried(m.head.x, m.head.y);
        iges_pt3 b1 = carried(m.head.x + axis.x + normal.x, m.head.y + axis.y + normal.y);
        iges_pt3 b2 = carried(m.head.x + axis.x - normal.x, m.head.y + axis.y - normal.y);
        line(t, b1);
        line(t, b2);
        if (form != 1) line(b1, b2);
    } else if (form == 9 || form == 10) {
        line(carried(m.head.x + m.width / 2, m.head.y + m.height / 2), carried(m.head.x - m.width / 2, m.head.y - m.height / 2));
    }
    switch (insertionMode) {
    case insert_associativity: group->link(*assocGroup); break;
    case insert_composite: group->link(*compositeGroup); break;
    case insert_annotation: group->link(*annotationGroup); break;
    default: group->link(*database->rootGroup()); break;
    }
    r->conv_state = 2;
    return 1;
}

namespace {

/// A one-character string of the symbol fonts 1001 and 1002 that starts on a blank of another
/// string of the note (the way a diameter or plus-minus sign of the dimension font is written)
/// takes that blank's place as the dimension font's own sign: "}" diameter, "~" plus-minus, "{"
/// and "|"; the symbol string goes. The sign then leads or follows its number as the drawing has it.
void fold_symbol_signs(std::vector<iges_note_text>& strings) {
    for (std::size_t i = 0; i < strings.size();) {
        const iges_note_text& y = strings[i];
        const int fv = font_value(y);
        char sign = 0;
        if (y.text.size() == 1 && fv == 1001) sign = y.text[0] == 'n' ? '}' : y.text[0] == 'c' ? '{' : 0;
        else if (y.text.size() == 1 && fv == 1002) sign = y.text[0] == '#' ? '~' : y.text[0] == '$' ? '|' : y.text[0] == 't' ? '}' : 0;
        bool folded = false;
        for (std::size_t k = 0; sign && k < strings.size() && !folded; ++k) {
            iges_note_text& h = strings[k];
            const int n = static_cast<int>(h.text.size());
            if (k == i || n < 2 || std::fabs(h.rotation - y.rotation) > 1e-6) continue;
            const double cell = h.width / n, c = std::cos(h.rotation), s = std::sin(h.rotation);
            const double dx = y.start.x - h.start.x, dy = y.start.y - h.start.y;
            const double along = dx * c + dy * s, across = -dx * s + dy * c;
            const double tol = 1e-6 + 0.01 * std::fabs(cell);
            const long j = cell > 0 ? std::lround(along / cell) : (std::fabs(along) <= tol ? 0 : -1);
            if (std::fabs(across) > tol || j < 0 || j >= n || std::fabs(along - static_cast<double>(j) * cell) > tol)
                continue;
            if (h.text[static_cast<std::size_t>(j)] != ' ') continue;
            h.text[static_cast<std::size_t>(j)] = sign;
            folded = true;
        }
        if (folded)
            strings.erase(strings.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

} // namespace

int C_iges_converter::analyseDimensionNote(iges_record* note, C_point& textPoint, C_string& main, C_string& upper,
                                           C_string& lower, double& height, double& spacing,
                                           const C_iges_chain& chain, const iges_pt3& p1, const iges_pt3& p2) {
    if (!note || note->kind != iges_general_note || !annotationEntry(note)) return 0;
    std::vector<iges_note_text> strings = note->iges.general_note().note_lst;
    if (strings.empty()) return 0;
    fold_symbol_signs(strings);
    C_iges_chain own = chain;
    own.insert(own.begin(), note);
    // Keys: how far along its own reading direction each string starts, seen from P1; so the
    // strings are taken in reading order whichever side of the dimension P1 lies on.
    std::vector<std::pair<int, double>> order;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        iges_pt3 b = vec3_sub(iges_pt3{strings[i].start.x, strings[i].start.y, strings[i].z}, p1);
        double key = b.x * std::cos(strings[i].rotation) + b.y * std::sin(strings[i].rotation);
        order.emplace_back(static_cast<int>(i), std::isfinite(key) ? key : 0.0);
    }
    (void)p2;
    std::vector<bool> used(order.size(), false);
    bool haveBase = false;
    std::unique_ptr<CLINE> base;
    C_point baseStart;
    std::string mainText, upperText, lowerText;
    for (std::size_t step = 0; step < order.size(); ++step) {
        int pick = -1;
        for (std::size_t i = 0; i < order.size(); ++i)
            if (!used[i] && (pick < 0 || order[i].second <= order[static_cast<std::size_t>(pick)].second))
                pick = static_cast<int>(i);
        used[static_cast<std::size_t>(pick)] = true;
        const iges_note_text& t = strings[static_cast<std::size_t>(order[static_cast<std::size_t>(pick)].first)];
        C_text_data d;
        d.height = 7.0f;
        d.angle = t.rotation;
        std::string key = font_key(t);
        double sp = 0.5 * config.fontFactor(key);
        d.charSpacing = static_cast<float>(sp);
        d.lines = 1;
        int nc = t.nc > 0 ? t.nc : static_cast<int>(t.text.size());
        d.longestLine = static_cast<std::int16_t>(std::min(nc, 32767));
        std::string text = t.text;
        int fv = font_value(t);
        if (fv == 1001) {
            std::replace(text.begin(), text.end(), 'n', '}');
            std::replace(text.begin(), text.end(), 'c', '{');
        } else if (fv == 1002) {
            std::replace(text.begin(), text.end(), '$', '|');
            std::replace(text.begin(), text.end(), '#', '~');
            std::replace(text.begin(), text.end(), 't', '}');
        }
        font_map_text(fontTables, text, fv);
        double s = view_scale(currentView);
        double h = t.height * (s != 0 ? s : 1.0), w = t.width * (s != 0 ? s : 1.0);
        double denominator = nc * (sp + 1) * h * 0.7;
        d.height = static_cast<float>(h);
        d.widthFactor = static_cast<float>(denominator != 0 && std::isfinite(w / denominator) ? w / denominator : 1.0);
        d.position = C_point(t.start.x, t.start.y);
        iges_pt3 corners[4];
        text_box_corners(d, d.lineWidth(), d.blockHeight(), corners);
        iges_pt3 start{t.start.x, t.start.y, t.z};
        carryPoints(43, own, 1, &start);
        carryPoints(43, own, 4, corners);
        if (order[static_cast<std::size_t>(pick)].first == 0) textPoint = xy(start);
        C_point L((corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2);
        C_point R((corners[2].x + corners[3].x) / 2, (corners[2].y + corners[3].y) / 2);
        if (!haveBase && text != "}") {
            base = std::make_unique<CLINE>(L, R);
            baseStart = L;
            haveBase = true;
            mainText += text;
            height = h;
            spacing = sp;
            continue;
        }
        if (!haveBase) {
            mainText += text;
            continue;
        }
        int side = base->sideOf(L);
        double angle = 0;
        iges_pt3 a{R.x - baseStart.x, R.y - baseStart.y, 0}, b{L.x - baseStart.x, L.y - baseStart.y, 0};
        vec3_oriented_angle(angle, a, b, iges_pt3{0, 0, 1});
        if (same_value(angle, 0) || same_value(angle, iges_pi)) side = 0;
        bool bar = !text.empty() && text[0] == '|';
        // A smaller string led by the plus-minus sign beside the number, on its middle line, is the
        // symmetric tolerance.
        bool plusMinus = !text.empty() && text[0] == '~' && h < height;
        if (plusMinus && !bar)
            upperText += text;
        else if (side == 0 || bar)
            mainText += text;
        else if (side > 0)
            upperText += text;
        else
            lowerText += text;
    }
    // The texts stay without a line break: a dimension's text and deviations are single lines,
    // as the drawing program's own dimensions hold them.
    main = mainText.c_str();
    upper = upperText.c_str();
    lower = lowerText.c_str();
    note->conv_state = 2;
    return 1;
}
