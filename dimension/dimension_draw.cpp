// dimension/dimension_draw.cpp - drawing a dimension: the draw operation, one routine per
// kind with its arrowheads and lines, the chain counter, the text block (frames, leader,
// second line, baseline origin) and the text's outline for hatches.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/box.h"
#include "core/drawing_changes.h"
#include "display/display.h"
#include "core/slist.h"
#include "dimension/dimension_impl.h"
#include "elements/arc/arc.h"
#include "geometry/arc_data.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"

using namespace dimension_impl;

namespace {

// Keeps the record as it was on entry: the drawing routines flip bits and refresh texts while
// they work, and every one of those changes is undone when the drawing ends.
class Record_guard {
public:
    explicit Record_guard(C_dim_params& d)
        : d_(d), saved_(d), e1_(d.e1), e2_(d.e2), of1_(d.of1), of2_(d.of2) {}
    ~Record_guard() {
        d_ = saved_;
        d_.e1 = e1_;
        d_.e2 = e2_;
        d_.of1 = of1_;
        d_.of2 = of2_;
    }
    Record_guard(const Record_guard&) = delete;
    Record_guard& operator=(const Record_guard&) = delete;

private:
    C_dim_params& d_;
    C_dim_params saved_;
    C_geometric* e1_;
    C_geometric* e2_;
    unsigned char of1_, of2_;
};

// The reading angle of a text on an arc at the direction A.
double reading_angle(double A) {
    if (A > pi && A < 3.0 * half_pi) return A + half_pi;
    if (A >= 3.0 * half_pi && A < two_pi) return A + half_pi - two_pi;
    if (A <= half_pi) return A - half_pi + two_pi;
    return A - half_pi;
}

double upright(double A) {
    if (A > half_pi && A <= 3.0 * half_pi) A += pi;
    while (A > two_pi) A -= two_pi;
    return A;
}

C_point along(const C_point& p, double d, double a) {
    return polar(p, d, a);
}

// A point of the frame's local system: x along a, y along its left normal.
C_point local(const C_point& origin, double a, double x, double y) {
    return C_point(origin.x + x * std::cos(a) - y * std::sin(a), origin.y + x * std::sin(a) + y * std::cos(a));
}

C_arc_data ccw_arc(const C_point& c, const C_point& from, const C_point& to) {
    double span = dir(c, to) - dir(c, from);
    if (span < 0.0) span += two_pi;
    return C_arc_data(c, c.distance(from), dir(c, from), span);
}

void set_string(C_text_data& t, const std::string& s, int count) {
    t.text = s.c_str();
    t.lines = 1;
    t.longestLine = static_cast<std::int16_t>(count);
}

int without_break(const std::string& s) {
    return static_cast<int>(!s.empty() && s.back() == '\n' ? s.size() - 1 : s.size());
}

} // namespace

// --- the element's drawing ------------------------------------------------------------------------

void CDIMENSION::draw(C_display* device, T_drawmode mode) {
    if (!device || !isSelectable()) return;
    // A dimension's drawing is many small steps of trigonometry for a few lines; as long as
    // nothing it is drawn from changed, the operations it gave the device last time are given
    // again.
    const bool keep = !penPass_ && !drawing_edit_open();
    const std::uint64_t changes = drawing_change_count(), boxes = C_group::boxVersion();
    // The record as kept, links and point codes included, and nothing counted since.
    const auto unchanged = [&](const Draw_memo& m) {
        return m.changes == changes && m.boxes == boxes && m.params.e1 == d_.e1 && m.params.e2 == d_.e2 &&
               m.params.of1 == d_.of1 && m.params.of2 == d_.of2 && same_params(m.params, d_);
    };
    if (keep && drawMemo_.known) {
        const Draw_memo& m = *drawMemo_.memo;
        if (m.mode == mode && m.chainBefore == dimension_chain_counter && m.attributes.sameBits(attributes()) &&
            unchanged(m)) {
            m.list.replay(*device);
            dimension_chain_counter = m.chainAfter;
            if (!fetchesToDraw()) keepDrawBlocks();
            return;
        }
    }
    C_display_list* list = nullptr;
    if (keep) {
        if (!drawMemo_.memo) drawMemo_.memo = std::make_unique<Draw_memo>();
        Draw_memo& m = *drawMemo_.memo;
        drawMemo_.known = false;
        m.list.clear();
        m.params = d_;
        m.attributes = attributes();
        m.chainBefore = dimension_chain_counter;
        list = &m.list;
    }
    C_dim_device out(*device, list);
    {
        Record_guard guard(d_);
        switch (kind()) {
        case dim_kind_angle: drawAngular(&out, mode); break;
        case dim_kind_text_on_line: drawTextOnLine(&out, mode); break;
        case dim_kind_text_on_arc: drawTextOnArc(&out, mode); break;
        case dim_kind_point_mark: drawPointMark(&out, mode); break;
        default: drawLinear(&out, mode); break;
        }
    }
    // What the drawing changed on its way (or a device call in between) is not kept.
    if (keep) {
        Draw_memo& m = *drawMemo_.memo;
        m.changes = changes;
        m.boxes = boxes;
        m.mode = mode;
        m.chainAfter = dimension_chain_counter;
        drawMemo_.known = changes == drawing_change_count() && boxes == C_group::boxVersion() && unchanged(m);
        if (drawMemo_.known) keepDrawBlocks();
    }
}

// The kept drawing's blocks stay where they are until it is drawn anew, which takes them again
// (a block given up meanwhile is only fetched, never read).
void CDIMENSION::keepDrawBlocks() {
    const Draw_memo* m = drawMemo_.memo.get();
    if (!m) return;
    drawBlocks_[0] = C_display_list::Block{m, sizeof(Draw_memo)};
    drawBlockCount_ = 1 + m->list.blocks(drawBlocks_ + 1);
    setFetchesToDraw();
}

void CDIMENSION::prefetchDraw(int stage) const { prefetchOwnOrBlocks(stage, sizeof(*this), drawBlocks_, drawBlockCount_); }

namespace {

// An arrowhead drawn as a dot: the form bits of arrow are 8 for this call.
template <class F> void as_dot(unsigned char& arrow, F&& draw) {
    const unsigned char saved = arrow;
    arrow = static_cast<unsigned char>((arrow & ~0x0c) | 0x08);
    draw();
    arrow = saved;
}

} // namespace

void CDIMENSION::drawLinear(C_dim_device* device, T_drawmode mode) {
    const double L = textLength();
    const bool no1 = d_.arrow & 0x10, no2 = d_.arrow & 0x80;
    const double A1 = textAngle(1), A2 = textAngle(2);
    if (kind() == dim_kind_radius) {
        if (!no1) drawArrow(device, mode, d_.p2, d_.pct < 0.0 ? dir(d_.p1, d_.p2) : dir(d_.p2, d_.p1));
    } else if (d_.nc & 0x04) {
        if (!(d_.nc & 0x01) && !(d_.nc & 0x08)) {
            if (!no2) drawArrow(device, mode, referencePoint(2), A1 + pi);
            if (!no1) as_dot(d_.arrow, [&] { drawArrow(device, mode, referencePoint(1), A1); });
        } else if (!(d_.nc & 0x01)) {
            if (!no1) drawArrow(device, mode, referencePoint(1), A1);
            if (!no2) as_dot(d_.arrow, [&] { drawArrow(device, mode, referencePoint(2), A2); });
        } else if (!(d_.sh & 0x02)) {
            if (!no2) drawArrow(device, mode, referencePoint(2), A1 + pi);
        } else if (!no1) {
            drawArrow(device, mode, referencePoint(1), A1);
        }
    } else {
        const double D = 2.0 * arrowDepth();
        const double m = measure(0);
        if (!(d_.nc & 0x02) || (m >= L && m > D)) {
            if (!no1) drawArrow(device, mode, referencePoint(1), A1);
            if (!no2) drawArrow(device, mode, referencePoint(2), A2 + pi);
            dimension_chain_counter = 0;
        } else {
            drawChainArrows(device, mode);
        }
    }
    drawDimensionLine(device, mode, L / 2.0);
    drawTextBlock(device, mode, 0, nullptr);
}

void CDIMENSION::drawChainArrows(C_dim_device* device, T_drawmode mode) {
    const bool outside = d_.pct < 0.0 || d_.pct > 1.0;
    const bool swapped = d_.nc & 0x10;
    const bool no1 = d_.arrow & 0x10, no2 = d_.arrow & 0x80;
    const double A1 = textAngle(1);
    if (!(d_.nc & 0x01)) {
        dimension_chain_counter = 0;
        if (!swapped && !no1) drawArrow(device, mode, referencePoint(1), outside ? A1 : A1 + pi);
        if (swapped && !no2) drawArrow(device, mode, referencePoint(2), outside ? A1 + pi : A1);
    }
    if (d_.nc & 0x20) {
        if (!swapped && !no2) drawArrow(device, mode, referencePoint(2), outside ? A1 + pi : A1);
        if (swapped && !no1) drawArrow(device, mode, referencePoint(1), outside ? A1 : A1 + pi);
    }
    if (dimension_chain_counter != 0) {
        if (!swapped && !no1) as_dot(d_.arrow, [&] { drawArrow(device, mode, referencePoint(1), A1); });
        if (swapped && !no2) as_dot(d_.arrow, [&] { drawArrow(device, mode, referencePoint(2), textAngle(2)); });
    }
    ++dimension_chain_counter;
}

void CDIMENSION::drawTextOnLine(C_dim_device* device, T_drawmode mode) {
    const double A1 = textAngle(1);
    if (!(d_.sh & 0x01) && !(d_.arrow & 0x10)) drawArrow(device, mode, referencePoint(1), A1);
    if (!(d_.sh & 0x02) && !(d_.arrow & 0x10)) drawArrow(device, mode, referencePoint(2), A1 + pi);
    drawStraightLine(device, mode, textLength() / 2.0);
    drawTextBlock(device, mode, 0, nullptr);
}

void CDIMENSION::drawStraightLine(C_dim_device* device, T_drawmode mode, double l) {
    d_.hv = static_cast<unsigned char>(d_.hv & ~0x10);
    const C_point T = textAnchor();
    const double A1 = textAngle(1);
    C_attributes a = attributes();
    a.colour = 1;
    effectivePen(a);
    device->setAttributes(a, mode);
    if (!(d_.sh & 0x01)) {
        drawExtensionLine(device, 1, 0.0);
    } else if (!(d_.sh & 0x02)) {
        drawExtensionLine(device, 2, 0.0);
    } else {
        drawExtensionLine(device, 1, 0.0);
        drawExtensionLine(device, 2, 0.0);
    }
    device->moveTo(d_.pct < 0.0 ? along(T, -l, A1) : referencePoint(1));
    device->lineTo(d_.pct > 1.0 ? along(T, l, A1) : referencePoint(2));
    device->flushPath();
}

void CDIMENSION::drawTextOnArc(C_dim_device* device, T_drawmode mode) {
    const C_point& X = d_.intersection;
    const double M = measure(0);
    const double h = d_.height;
    C_text_data td = settings.dimensionTextStyle();
    td.height = d_.height;
    td.charSpacing = d_.charSpacing;
    const std::string s = std::string(d_.text.text()) + "\n";
    set_string(td, s, without_break(s));
    const double L = textLength();
    const double a1 = dir(X, d_.p1);
    const double A = normalised_once(M * d_.pct + a1);
    const double r0 = d_.lld - 1.5;
    C_point T = A >= 0.0 && A < pi ? polar(X, r0 + d_.dtd - h, A) : polar(X, r0 - d_.dtd + h, A);
    const double At = reading_angle(A);
    T = polar(T, -L / 2.0, At);
    td.position = T;
    td.angle = At;
    drawArcLine(device, mode, L);
    device->drawText(td, textAttributes(), mode);
    drawTolerances(device, mode, C_text_data(td));
    if (!(d_.sh & 0x01)) {
        const C_point tip = polar(X, r0, a1);
        if (d_.pct <= 1.0) {
            if (!(d_.arrow & 0x80)) drawArrow(device, mode, tip, a1 + half_pi);
        } else if (!(d_.arrow & 0x10)) {
            drawArrow(device, mode, tip, a1 - half_pi);
        }
    } else {
        const C_point tip = polar(X, r0, a1 + M);
        if (d_.pct >= 0.0) {
            if (!(d_.arrow & 0x80)) drawArrow(device, mode, tip, a1 + M - half_pi);
        } else if (!(d_.arrow & 0x10)) {
            drawArrow(device, mode, tip, a1 + M + half_pi);
        }
    }
}

void CDIMENSION::drawArcLine(C_dim_device* device, T_drawmode mode, double l) {
    d_.hv = static_cast<unsigned char>(d_.hv & ~0x10);
    const C_point& X = d_.intersection;
    const double a1 = dir(X, d_.p1);
    const double M = measure(0);
    const C_attributes a = lineAttributes();
    device->setAttributes(a, mode);
    device->moveTo(X);
    if (!(d_.sh & 0x01)) {
        device->lineTo(d_.p1);
    } else if (!(d_.sh & 0x02)) {
        device->lineTo(d_.p2);
    } else {
        device->lineTo(d_.p1);
        device->moveTo(X);
        device->lineTo(d_.p2);
    }
    device->flushPath();
    const double r = d_.lld - 1.5;
    double start = a1, span = M;
    if (d_.pct > 1.0) {
        span = M * d_.pct + safe_div(l, r);
    } else if (d_.pct < 0.0) {
        start = M * d_.pct + a1 - safe_div(l, r);
        span = M - M * d_.pct + safe_div(l, r);
    }
    device->drawArc(C_arc_data(X, r, start, span), a, mode);
}

void CDIMENSION::drawAngular(C_dim_device* device, T_drawmode mode) {
    const C_point& X = d_.intersection;
    const double M = measure(0);
    const double h = d_.height;
    const C_attributes ta = textAttributes();
    C_text_data td = textData();
    updateText();
    std::string s = d_.text.text();
    if (getType() != vardim_type_code) s += d_.suffix.text();
    s += "\n";
    set_string(td, s, without_break(s));
    const double L = textLength();
    const double a0 = (d_.hv & 0x0c) == 0x0c ? dir(d_.p2, X) : (d_.hv & 0x04) ? dir(d_.p1, X) : dir(X, d_.p1);
    const bool chain = d_.nc & 0x40;
    C_point T;
    double At, A;
    if (!chain) {
        A = normalised_once(M * d_.pct + a0);
        T = A >= 0.0 && A < pi ? polar(X, d_.lld + d_.dtd - h, A) : polar(X, d_.lld - d_.dtd + h, A);
        At = reading_angle(A);
        T = polar(T, -L / 2.0, At);
    } else {
        A = dir(X, d_.p2);
        T = polar(X, d_.lld + d_.dtd, A);
        At = upright(A);
        std::int16_t folded = 0;
        T = baselineTextPoint(T, L, At, &folded, 0);
        T = T.offsetNormal(-1.4 * h, At);
    }
    drawAngleArc(device, mode, L / 2.0);
    if (d_.frame) {
        const double m = h / 2.0;
        const double H = 2.0 * m + h, W = 2.0 * m + L;
        const C_point P0 = local(T, At, -(d_.charSpacing + m), h);
        T = T.offsetNormal(m, At);
        // The frame shapes of the text block, drawn here around the angle text.
        auto pt = [&](double x, double y) { return local(P0, At, x, y); };
        const C_attributes la = lineAttributes();
        const double t = h / 3.0, H2 = H / 2.0;
        switch (d_.frame) {
        case 1: {
            const C_point o = pt(t, 0.0);
            auto q = [&](double x, double y) { return local(o, At, x, y); };
            const C_point P1 = q(0, H), P3 = q(W - 2 * t, 0), P2 = q(W - 2 * t, H), P5 = q(0, H2), P6 = q(W - 2 * t, H2);
            device->drawStyledLine(C_segment(P2, P1), la, mode);
            device->drawStyledLine(C_segment(o, P3), la, mode);
            device->drawArc(ccw_arc(P5, P1, o), la, mode);
            device->drawArc(ccw_arc(P6, P3, P2), la, mode);
            break;
        }
        case 2: {
            const C_point P1 = pt(0, H), P2 = pt(W, H), P3 = pt(W, 0);
            device->drawStyledLine(C_segment(P1, P0), la, mode);
            device->drawStyledLine(C_segment(P2, P1), la, mode);
            device->drawStyledLine(C_segment(P3, P2), la, mode);
            device->drawStyledLine(C_segment(P0, P3), la, mode);
            break;
        }
        case 3: {
            const C_point P1 = pt(0, H), P2 = pt(W, H), P3 = pt(W, 0);
            device->drawStyledLine(C_segment(P1, P0), la, mode);
            device->drawStyledLine(C_segment(P3, P2), la, mode);
            device->drawStyledLine(C_segment(pt(t, 0), P0), la, mode);
            device->drawStyledLine(C_segment(pt(t, H), P1), la, mode);
            device->drawStyledLine(C_segment(pt(W - t, H), P2), la, mode);
            device->drawStyledLine(C_segment(pt(W - t, 0), P3), la, mode);
            break;
        }
        case 4: {
            const C_point P1 = pt(0, H), P2 = pt(W, H), P3 = pt(W, 0);
            device->drawArc(ccw_arc(pt(h, H2), P1, P0), la, mode);
            device->drawArc(ccw_arc(pt(W - h, H2), P3, P2), la, mode);
            break;
        }
        default: break;
        }
    }
    td.position = T;
    td.angle = At;
    device->drawText(td, ta, mode);
    if ((d_.nc & 0x41) == 0x40) {
        const double A0 = upright(dir(X, d_.p1));
        C_text_data zero = td;
        set_string(zero, "0\n", 1);
        std::int16_t folded = 0;
        C_point p = baselineTextPoint(extensionEnd(1), zero.lineWidth(), A0, &folded, 1);
        zero.position = p.offsetNormal(-1.4 * h, A0);
        zero.angle = A0;
        device->drawText(zero, ta, mode);
    }
    if (!chain) {
        if (!(d_.arrow & 0x10)) drawArrow(device, mode, polar(X, d_.lld, a0), a0 + half_pi);
        if (!(d_.arrow & 0x80)) drawArrow(device, mode, polar(X, d_.lld, a0 + M), a0 + M - half_pi);
    } else if (!(d_.arrow & 0x80)) {
        drawArrow(device, mode, polar(X, d_.lld, A), A - half_pi);
    }
    drawOverline(device, mode, C_text_data(td), td.lineWidth());
    drawTolerances(device, mode, C_text_data(td));
}

void CDIMENSION::drawPointMark(C_dim_device* device, T_drawmode mode) {
    drawTextBlock(device, mode, 0, nullptr);
    C_attributes a = attributes();
    a.colour = 1;
    a.lineType = 0;
    effectivePen(a);
    const C_point& p = d_.p1;
    device->drawStyledLine(C_segment(p - C_point(2, 2), p + C_point(2, 2)), a, mode);
    device->drawStyledLine(C_segment(p - C_point(-2, 2), p + C_point(-2, 2)), a, mode);
    device->drawArc(C_arc_data(p, 2.0, 0.0, 7.0), a, mode);
}

// --- the text block ----------------------------------------------------------------------------------

namespace {

// Where the text block stands: its angle, text point, leader target and frame measures.
struct Text_block {
    double A = 0.0;
    C_point T, G, P0;
    double L = 0.0, m = 0.0, H = 0.0, W = 0.0, t = 0.0, H2 = 0.0;
    bool folded = false;
    C_point u() const { return C_point(std::cos(A), std::sin(A)); }
    C_point n() const { return C_point(-std::sin(A), std::cos(A)); }
};

} // namespace

void CDIMENSION::drawTextBlock(C_dim_device* device, T_drawmode mode, std::int16_t extent, C_box* box) {
    const double h = d_.height, s = d_.charSpacing;
    C_text_data td = textData();
    const std::string full = kind() == dim_kind_text_on_line ? std::string(d_.text.text()) + "\n"
                                                             : std::string(fullText(1).text());
    const std::string plain = fullText(0).text();
    set_string(td, full, without_break(plain));
    td.lines = static_cast<std::int16_t>(d_.secondUnitFactor != 0.0 && kind() != dim_kind_text_on_line ? 2 : 1);

    // The angle: a directed text that would read upside down is turned, and the position is
    // asked while bit 0x40 of hv tells the other side.
    Text_block b;
    const unsigned char savedHv = d_.hv;
    if (d_.hv & 0x10) {
        const double a = dir(d_.intersection, textAnchor());
        b.A = a <= pi ? a - half_pi : a + half_pi;
    } else {
        b.A = (d_.nc & 0x04) ? lineAngle(1) : textAngle(1);
        if (b.A > half_pi && b.A <= 3.0 * half_pi) {
            b.A += pi;
            if (d_.hv & 0x23) d_.hv = static_cast<unsigned char>(d_.hv ^ 0x40);
        }
        while (b.A > two_pi) b.A -= two_pi;
    }
    b.L = textLength();
    b.T = textPosition();
    b.G = b.T;
    d_.hv = savedHv;

    if (kind() == dim_kind_point_mark) {
        td.position = b.T;
        td.angle = b.A;
        if (extent) {
            C_point c[4];
            text_box_corners(td, c);
            if (box) *box = C_box(c[0], c[2]).united(C_box(c[1], c[3]));
            return;
        }
        if (device) device->drawText(td, textAttributes(), mode);
        return;
    }

    b.m = d_.frame ? h / 2.0 : 0.0;
    b.H = ((d_.hv & 0x10) ? 3.0 : 2.0) * b.m + h;
    b.W = 2.0 * b.m + b.L;
    b.t = h / 3.0;
    b.H2 = b.H / 2.0;
    const C_point u = b.u(), n = b.n();
    bool displaced = false;
    C_point Q;
    if (d_.nc & 0x02) {
        b.T = b.T - u * (b.L / 2.0);
        if (d_.pct != 0.5 && !extent) {
            const C_dim_params& style = settings.dimensionStyle();
            const double hs = style.height, dtds = style.dtd;
            const C_point R1 = referencePoint(1), R2 = referencePoint(2);
            Q = b.T + n * (2.0 * b.m);
            const C_point F = foot_on(R1, R2, Q);
            const C_point R = b.T + n * hs;
            const double dist = R.distance(F);
            const bool outside = d_.pct < 0.0 || d_.pct > 1.0;
            if (side_of(R1, R2, R) == -1) {
                if (hs + dtds < dist || outside) {
                    displaced = true;
                    Q = b.m != 0.0 ? b.T + n * (6.0 * b.m) : Q + n * (2.0 * h + dtds);
                }
            } else {
                displaced = !(hs >= dist && !outside);
            }
            if (displaced && (outside || measure(0) < td.lineWidth()) && device) {
                device->setAttributes(lineAttributes(), mode);
                device->moveTo(Q + u * (b.L / 2.0));
                device->lineTo(R1 + u * (measure(0) / 2.0));
                device->flushPath();
            }
        }
    } else if (d_.nc & 0x04) {
        std::int16_t folded = 0;
        b.T = baselineTextPoint(b.T, b.L, b.A, &folded, 0);
        b.folded = folded != 0;
        b.T = b.T.offsetNormal(-1.4 * h, b.A);
        if (d_.frame) {
            b.P0 = b.T.offsetNormal(0.4 * h, b.A);
            if (b.folded) {
                b.T = b.T - u * (2.0 * b.m);
                b.P0 = b.P0 - u * (3.5 * b.m);
            } else {
                b.T = b.T + u * (s + b.m);
                b.P0 = b.P0 + u * (b.m / 2.0);
            }
        }
    } else {
        b.T = b.T - u * (b.L / 2.0);
    }

    if (extent) {
        td.position = b.T;
        td.angle = b.A;
        C_point c[4];
        text_box_corners(td, c);
        if (box) *box = C_box(c[0], c[2]).united(C_box(c[1], c[3]));
        return;
    }
    if (!device) return;

    const bool baseline = (d_.nc & 0x04) && !(d_.nc & 0x02);
    if (d_.frame) {
        C_point P = b.G;
        if (baseline) {
            const int sel = d_.nc & 0x18;
            P = extensionEnd(sel == 0x18 || sel == 0 ? 2 : 1);
        } else {
            b.P0 = b.T - u * (s + b.m) + n * h;
            b.T = b.T + n * b.m;
        }
        const C_attributes la = lineAttributes();
        auto pt = [&](const C_point& o, double x, double y) { return local(o, b.A, x, y); };
        const C_point& P0 = b.P0;
        const double W = b.W, H = b.H, H2 = b.H2, t = b.t;
        switch (d_.frame) {
        case 1: {
            const C_point o = pt(P0, t, 0.0);
            const C_point P1 = pt(o, 0, H), P3 = pt(o, W - 2 * t, 0), P2 = pt(o, W - 2 * t, H);
            const C_point P5 = pt(o, 0, H2), P6 = pt(o, W - 2 * t, H2);
            const C_point P4 = b.folded ? pt(o, W - 2 * t + H2, H2) : pt(o, -H2, H2);
            device->drawStyledLine(C_segment(P2, P1), la, mode);
            device->drawStyledLine(C_segment(o, P3), la, mode);
            device->drawArc(ccw_arc(P5, P1, o), la, mode);
            device->drawArc(ccw_arc(P6, P3, P2), la, mode);
            if (baseline) b.G = P4;
            break;
        }
        case 2: {
            const C_point P1 = pt(P0, 0, H), P2 = pt(P0, W, H), P3 = pt(P0, W, 0);
            const C_point P4 = b.folded ? pt(P0, W, H2) : pt(P0, 0, H2);
            device->drawStyledLine(C_segment(P1, P0), la, mode);
            device->drawStyledLine(C_segment(P2, P1), la, mode);
            device->drawStyledLine(C_segment(P3, P2), la, mode);
            device->drawStyledLine(C_segment(P0, P3), la, mode);
            if (baseline) b.G = P4;
            break;
        }
        case 3: {
            const C_point P1 = pt(P0, 0, H), P2 = pt(P0, W, H), P3 = pt(P0, W, 0);
            device->drawStyledLine(C_segment(P1, P0), la, mode);
            device->drawStyledLine(C_segment(P3, P2), la, mode);
            device->drawStyledLine(C_segment(pt(P0, t, 0), P0), la, mode);
            device->drawStyledLine(C_segment(pt(P0, t, H), P1), la, mode);
            device->drawStyledLine(C_segment(pt(P0, W - t, H), P2), la, mode);
            device->drawStyledLine(C_segment(pt(P0, W - t, 0), P3), la, mode);
            break;
        }
        case 4: {
            const C_point P1 = pt(P0, 0, H), P2 = pt(P0, W, H), P3 = pt(P0, W, 0);
            device->drawArc(ccw_arc(pt(P0, h, H2), P1, P0), la, mode);
            device->drawArc(ccw_arc(pt(P0, W - h, H2), P3, P2), la, mode);
            break;
        }
        default: break;
        }
        if (!(P == b.G)) {
            device->setAttributes(la, mode);
            device->moveTo(P);
            device->lineTo(b.G);
            device->flushPath();
        }
    }

    const C_attributes ta = textAttributes();
    td.position = d_.secondUnitFactor != 0.0 ? b.T + n * (-2.0 * h) : b.T;
    td.angle = b.A;
    device->drawText(td, ta, mode);
    td.position = b.T;

    if ((d_.nc & 0x05) == 0x04) {
        C_text_data zero = td;
        set_string(zero, "0\n", 1);
        std::int16_t folded = 0;
        const C_point e = extensionEnd((d_.nc & 0x08) ? 2 : 1);
        zero.position = baselineTextPoint(e, zero.lineWidth(), b.A, &folded, 0).offsetNormal(-1.4 * h, b.A);
        device->drawText(zero, ta, mode);
    }
    drawOverline(device, mode, C_text_data(td), td.lineWidth());
    drawTolerances(device, mode, C_text_data(td));
}

void CDIMENSION::collectTextOutline(C_tslist<C_geometric>& first, C_tslist<C_geometric>& second, C_group* group,
                                    unsigned char* layer) {
    const double h = d_.height, s = d_.charSpacing;
    C_text_data td = textData();
    std::string text;
    if (kind() == dim_kind_text_on_line) {
        text = std::string(d_.text.text()) + "\n";
    } else if (kind() == dim_kind_angle) {
        updateText();
        text = std::string(d_.text.text()) + "\n";
    } else {
        text = fullText(1).text();
    }
    set_string(td, text, without_break(text));
    Text_block b;
    b.L = textLength();
    const unsigned char savedHv = d_.hv;
    if (kind() == dim_kind_angle) {
        const C_point& X = d_.intersection;
        const double a0 = (d_.hv & 0x0c) == 0x0c ? dir(d_.p2, X) : (d_.hv & 0x04) ? dir(d_.p1, X) : dir(X, d_.p1);
        const double A = normalised_once(measure(0) * d_.pct + a0);
        b.T = A >= 0.0 && A < pi ? polar(X, d_.lld + d_.dtd - h, A) : polar(X, d_.lld - d_.dtd + h, A);
        b.A = reading_angle(A);
        b.T = polar(b.T, -b.L / 2.0, b.A);
    } else {
        if (d_.hv & 0x10) {
            const double a = dir(d_.intersection, textAnchor());
            b.A = a <= pi ? a - half_pi : a + half_pi;
        } else {
            b.A = (d_.nc & 0x04) ? lineAngle(1) : textAngle(1);
            if (b.A > half_pi && b.A <= 3.0 * half_pi) {
                b.A += pi;
                if (d_.hv & 0x23) d_.hv = static_cast<unsigned char>(d_.hv ^ 0x40);
            }
            while (b.A > two_pi) b.A -= two_pi;
        }
        b.T = textPosition();
        d_.hv = savedHv;
    }
    d_.hv = savedHv;
    b.m = d_.frame ? h / 2.0 : 0.0;
    b.H = 2.0 * b.m + h;
    b.W = 2.0 * b.m + b.L;
    b.t = h / 3.0;
    b.H2 = b.H / 2.0;
    const C_point u = b.u(), n = b.n();
    const bool baseline = (d_.nc & 0x04) && !(d_.nc & 0x02);
    if (kind() != dim_kind_angle) {
        if (baseline) {
            std::int16_t folded = 0;
            b.T = baselineTextPoint(b.T, b.L, b.A, &folded, 0).offsetNormal(-1.4 * h, b.A);
            b.folded = folded != 0;
            if (d_.frame) {
                b.P0 = b.T.offsetNormal(0.4 * h, b.A);
                if (b.folded) {
                    b.T = b.T - u * (2.0 * b.m);
                    b.P0 = b.P0 - u * (3.5 * b.m);
                } else {
                    b.T = b.T + u * (s + b.m);
                    b.P0 = b.P0 + u * (b.m / 2.0);
                }
            }
        } else {
            b.T = b.T - u * (b.L / 2.0);
        }
    }
    auto keep = [&](C_geometric* e) {
        if (!e) return;
        if (layer) e->setLayer(*layer);
        first.append(e);
        second.append(e);
        if (group) e->link(*group);
    };
    auto addLine = [&](const C_point& a, const C_point& c) { keep(new CLINE(a, c)); };
    auto addArc = [&](const C_point& centre, const C_point& from, const C_point& to) {
        keep(new CARC(centre, from, to));
    };
    if (!d_.frame) {
        td.position = b.T;
        td.angle = b.A;
        C_point c[4];
        text_box_corners(td, c, b.W);
        for (int i = 0; i < 4; ++i) addLine(c[i], c[(i + 1) % 4]);
        return;
    }
    if (!baseline || kind() == dim_kind_angle) b.P0 = b.T - u * (s + b.m) + n * h;
    auto pt = [&](const C_point& o, double x, double y) { return local(o, b.A, x, y); };
    const C_point& P0 = b.P0;
    const double W = b.W, H = b.H, H2 = b.H2, t = b.t;
    switch (d_.frame) {
    case 1: {
        const C_point o = pt(P0, t, 0.0);
        const C_point P1 = pt(o, 0, H), P3 = pt(o, W - 2 * t, 0), P2 = pt(o, W - 2 * t, H);
        addLine(P2, P1);
        addLine(o, P3);
        addArc(pt(o, 0, H2), P1, o);
        addArc(pt(o, W - 2 * t, H2), P3, P2);
        break;
    }
    case 2:
    case 3: {
        const C_point P1 = pt(P0, 0, H), P2 = pt(P0, W, H), P3 = pt(P0, W, 0);
        addLine(P1, P0);
        addLine(P2, P1);
        addLine(P3, P2);
        addLine(P0, P3);
        break;
    }
    case 4: {
        const C_point P1 = pt(P0, 0, H), P2 = pt(P0, W, H), P3 = pt(P0, W, 0);
        addArc(pt(P0, h, H2), P1, P0);
        addArc(pt(P0, W - h, H2), P3, P2);
        break;
    }
    default: break;
    }
}
