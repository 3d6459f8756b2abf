// elements/text/text_geometry.cpp - CTEXT: the text box and its inverse, queries, intersections,
// drawing, style changes, editing the box, transformations and the link to a variable
// dimension.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/text.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "display/display.h"
#include "core/slist.h"
#include "core/transform.h"
#include "elements/base/database_view.h"
#include "elements/ellipse/ellipse.h"
#include "geometry/intersect.h"
#include "geometry/segment.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr unsigned char hatch_type_code = 18;
constexpr int role_construction_link = -26;
// The sheet height the apparent text height is measured against (A4 upright, millimetres).
constexpr double sheet_height = 297.0;

// The cosine and sine of an angle; the usual angle 0 without the library, which answers
// the same for it (cos ±0 = 1, sin ±0 = ±0).
void cos_sin(double angle, double& c, double& s) {
    if (angle == 0.0) {
        c = 1.0;
        s = angle;
        return;
    }
    c = std::cos(angle);
    s = std::sin(angle);
}

C_point rotated(double x, double y, double angle) {
    double c, s;
    cos_sin(angle, c, s);
    return C_point(x * c - y * s, x * s + y * c);
}

C_point foot_on_segment(const C_point& a, const C_point& b, const C_point& p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) return a;
    double u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
    if (u < 0.0) u = 0.0;
    if (u > 1.0) u = 1.0;
    return C_point(a.x + u * dx, a.y + u * dy);
}

double normalized_angle(double a) {
    if (!std::isfinite(a)) return a;
    a = std::fmod(a, two_pi);
    if (a < 0.0) a += two_pi;
    // A direction a hair below 0 rounds up to a whole turn.
    if (a >= two_pi) a = 0.0;
    return a;
}

bool same_text(const C_string& a, const C_string& b) {
    return std::strcmp(a.text(), b.text()) == 0;
}

C_display* screen_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

} // namespace

void text_box_corners(const C_text_data& t, C_point corners[4], double width) {
    const double h = t.height, wf = t.widthFactor;
    const double W = width != 0.0 ? width : t.lineWidth();
    const double B = t.blockHeight();
    // One cosine and sine for the four corners (the same products as rotated's).
    double c, s;
    cos_sin(t.angle, c, s);
    auto turn = [c, s](double x, double y) { return C_point(x * c - y * s, x * s + y * c); };
    const C_point c0 = t.position + turn(-0.35 * h * wf * t.charSpacing, 0.5 * h * t.lineSpacing);
    corners[0] = c0;
    corners[1] = c0 + turn(0.0, B);
    corners[2] = c0 + turn(W, B);
    corners[3] = c0 + turn(W, 0.0);
}

C_point text_corner_offset(const C_text_data& t) {
    const double h = t.height;
    return rotated(0.35 * h * t.widthFactor * t.charSpacing, -0.5 * h * t.lineSpacing, t.angle);
}

// --- the box ---------------------------------------------------------------------------------

C_point CTEXT::boxCentre() const {
    C_point c[4];
    boxCorners(c);
    return c[0] + (c[2] - c[0]) * 0.5;
}

void CTEXT::fitToCorners(const C_point corners[4]) {
    const C_point base = corners[3] - corners[0];
    const C_point up = corners[1] - corners[0];
    // A text without width has no baseline vector; its left edge still gives the direction.
    if (base.x != 0.0 || base.y != 0.0)
        t_.angle = normalized_angle(vector_angle(base.x, base.y));
    else if (up.x != 0.0 || up.y != 0.0)
        t_.angle = normalized_angle(vector_angle(up.x, up.y) - std::numbers::pi / 2.0);
    else
        t_.angle = normalized_angle(t_.angle);
    const C_point diagonal = corners[2] - corners[0];
    const C_point d = rotated(diagonal.x, diagonal.y, -t_.angle);
    if (t_.lines != 0) t_.height = static_cast<float>(d.y / (t_.lines * (1.0 + t_.lineSpacing)));
    if (t_.longestLine != 0 && t_.height != 0.0f)
        t_.widthFactor =
            static_cast<float>(d.x / (t_.longestLine * (1.0 + t_.charSpacing) * 0.7 * static_cast<double>(t_.height)));
    t_.position = corners[0] + cornerOffset();
}

namespace {

template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

// Every redraw asks every text for its box: it is measured again only when a value it is made
// from has changed.
C_box CTEXT::getBox() const {
    Box_memo& m = boxMemo_;
    if (m.known && same_bits(m.position.x, t_.position.x) && same_bits(m.position.y, t_.position.y) &&
        same_bits(m.angle, t_.angle) && same_bits(m.height, t_.height) && same_bits(m.widthFactor, t_.widthFactor) &&
        same_bits(m.charSpacing, t_.charSpacing) && same_bits(m.lineSpacing, t_.lineSpacing) &&
        m.lines == t_.lines && m.longestLine == t_.longestLine)
        return m.box;
    C_point c[4];
    boxCorners(c);
    C_box b(c[0], c[2]);
    b.unite(C_box(c[1], c[3]));
    m.position = t_.position;
    m.angle = t_.angle;
    m.height = t_.height;
    m.widthFactor = t_.widthFactor;
    m.charSpacing = t_.charSpacing;
    m.lineSpacing = t_.lineSpacing;
    m.lines = t_.lines;
    m.longestLine = t_.longestLine;
    m.box = b;
    m.known = true;
    return b;
}

// --- queries ---------------------------------------------------------------------------------

double CTEXT::squaredDistance(const C_point& p) const {
    return p.distance2(boxCentre());
}

int CTEXT::nearestEdge(const C_point c[4], const C_point& pick) const {
    int best = 0;
    double bestDistance = HUGE_VAL;
    for (int k = 0; k < 4; ++k) {
        const double d = pick.distance2(foot_on_segment(c[k], c[(k + 1) % 4], pick));
        if (d <= bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

C_point CTEXT::nearestPoint(const C_point& p) const {
    C_point c[4];
    boxCorners(c);
    const int k = nearestEdge(c, p);
    return foot_on_segment(c[k], c[(k + 1) % 4], p);
}

C_point CTEXT::nearestEndPoint(const C_point& p) const {
    C_point c[4];
    boxCorners(c);
    C_point best = c[0];
    double bestDistance = p.distance2(c[0]);
    auto consider = [&](const C_point& q) {
        const double d = p.distance2(q);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    };
    for (int i = 1; i < 4; ++i) consider(c[i]);
    const double pitch = t_.height * (1.0 + t_.lineSpacing);
    const C_point right = rotated(t_.lineWidth(), 0.0, t_.angle);
    for (int j = 1; j <= t_.lines; ++j) {
        const C_point left = c[0] + rotated(0.0, j * pitch, t_.angle);
        consider(left);
        consider(left + right);
    }
    return best;
}

C_point CTEXT::getLeftPoint(const C_point& p) const {
    const CLINE baseline(t_.position, t_.position + rotated(t_.lineWidth(), 0.0, t_.angle));
    return baseline.sideOf(p) > 0 ? baseline.endPoint() : t_.position;
}

int CTEXT::insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const {
    out.deleteAll();
    if (!t_.position.isInsidePolygon(polygon)) return 0;
    out.append(new C_point(t_.position));
    return 1;
}

std::int16_t CTEXT::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CTEXT*>(other);
    if (!o) return 0;
    const C_text_data& a = t_;
    const C_text_data& b = o->t_;
    if (!(a.position == b.position)) return 0;
    if (a.angle != b.angle || a.slant != b.slant || a.height != b.height || a.widthFactor != b.widthFactor ||
        a.charSpacing != b.charSpacing || a.lineSpacing != b.lineSpacing)
        return 0;
    if (a.alignment != b.alignment || a.lines != b.lines || a.longestLine != b.longestLine) return 0;
    if (!same_text(a.font, b.font) || !same_text(a.text, b.text)) return 0;
    return o->hasLineType(attributes()) ? 1 : 0;
}

std::int16_t CTEXT::hasInvalidNumber() const {
    return std::isnan(t_.position.x) || std::isnan(t_.position.y) || std::isnan(t_.angle) ? 1 : 0;
}

C_geometric* CTEXT::findTextAt(C_point p) {
    return t_.position == p ? this : nullptr;
}

void CTEXT::intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent, int& realCount,
                      int& apparentCount) {
    const unsigned char type = other ? other->getType() : 0;
    const void* record = other ? other->getDataPoi() : nullptr;
    const bool segment = type == 11, arc = type == 12 || type == 16 || type == 26, ellipse = type == 13 || type == 17;
    if (!record || !(segment || arc || ellipse)) {
        real.deleteAll();
        apparent.deleteAll();
        realCount = apparentCount = 0;
        return;
    }
    C_point c[4];
    boxCorners(c);
    for (int k = 0; k < 4; ++k) {
        const C_segment edge(c[k], c[(k + 1) % 4]);
        int on = 0, off = 0;
        if (segment)
            intersect_segments(edge, *static_cast<const C_segment*>(record), real, apparent, on, off);
        else if (arc)
            intersect_segment_circle(edge, *static_cast<const C_arc_data*>(record), real, apparent, on, off);
        else
            intersect_segment_ellipse(edge, *static_cast<const C_ellipse_data*>(record), real, apparent, on, off);
    }
    realCount = real.count();
    apparentCount = apparent.count();
}

// --- drawing ---------------------------------------------------------------------------------

void CTEXT::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    const unsigned char savedPen = selectDrawPen();
    // The apparent height: the height on an A4-high sheet showing the canvas's view.
    const double canvasHeight = C_database_view::current ? C_database_view::current->viewHeight() : 240.0;
    const double deviceHeight = display->viewHeight();
    const C_box view = display->viewBox();
    // A device that reports no view box counts with its view height.
    double deviceWorld = view.max.y - view.min.y;
    if (!(deviceWorld > 0.0)) deviceWorld = deviceHeight;
    const double viewRatio = canvasHeight != 0.0 ? deviceWorld / canvasHeight : 1.0;
    const double apparent =
        deviceHeight != 0.0 ? std::fabs(t_.height) * sheet_height * viewRatio / deviceHeight : HUGE_VAL;
    if (settings.minTextSize() > apparent) {
        C_point c[4];
        boxCorners(c);
        for (int k = 0; k < 4; ++k) display->drawStyledLine(C_segment(c[k], c[(k + 1) % 4]), attributes(), mode);
    } else {
        display->drawText(t_, attributes(), mode);
    }
    if (settings.centreMarks()) display->drawCross(boxCentre(), mode);
    setPen(savedPen);
}

void CTEXT::drawPen(C_display* display, T_drawmode mode, int pen) {
    if (!display) return;
    if ((pen == 0 || pen == colour()) && !t_.text.isEmpty()) display->drawText(t_, attributes(), mode);
    if (settings.centreMarks()) display->drawCross(boxCentre(), mode);
}

void CTEXT::collectSnapPoints(C_display* display) {
    if (!display) return;
    C_point c[4];
    boxCorners(c);
    display->drawCross(t_.position, normal_mode);
    for (const C_point& p : c) display->drawCross(p, normal_mode);
}

// --- style changes ---------------------------------------------------------------------------

void CTEXT::applyStyleField(int field) {
    const C_text_data style = settings.textStyle();
    C_display* screen = screen_display();
    if (screen) draw(screen, highlight_mode);   // mode 1 takes the old look off
    auto height = [&] {
        t_.height = style.height;
        if (settings.textHeightFollowsColour()) colourByHeight();
    };
    switch (field) {
    case 24: t_.font = style.font; break;
    case 26: height(); break;
    case 27: t_.angle = style.angle; break;
    case 28: t_.widthFactor = style.widthFactor; break;
    case 29: t_.lineSpacing = style.lineSpacing; break;
    case 30: t_.charSpacing = style.charSpacing; break;
    case 31: t_.slant = style.slant; break;
    case 32: t_.alignment = style.alignment; break;
    case 33:
        t_.angle = style.angle;
        t_.slant = style.slant;
        height();
        t_.widthFactor = style.widthFactor;
        t_.charSpacing = style.charSpacing;
        t_.lineSpacing = style.lineSpacing;
        t_.alignment = style.alignment;
        t_.font = style.font;
        break;
    default: break;
    }
    if (screen) draw(screen, normal_mode);
}

void CTEXT::applyTextFont() { applyStyleField(24); }
void CTEXT::applyTextHeight() { applyStyleField(26); }
void CTEXT::applyTextAngle() { applyStyleField(27); }
void CTEXT::applyTextWidthFactor() { applyStyleField(28); }
void CTEXT::applyTextLineSpacing() { applyStyleField(29); }
void CTEXT::applyTextCharSpacing() { applyStyleField(30); }
void CTEXT::applyTextSlant() { applyStyleField(31); }
void CTEXT::applyTextMode() { applyStyleField(32); }
void CTEXT::applyTextGeometry() { applyStyleField(33); }

// --- layers ----------------------------------------------------------------------------------

void CTEXT::objectToLayer(unsigned char type, unsigned char layer) {
    if (type == getType() && layer != 0) setLayer(layer);
}

void CTEXT::toCurrentLayer() {
    if (settings.defaultTextLayer() != 0)
        setLayer(static_cast<unsigned char>(settings.defaultTextLayer()));
    else
        C_geometric::toCurrentLayer();
}

// --- editing and transformations -------------------------------------------------------------

C_geometric* CTEXT::compute_parallele(C_point pick) {
    const CLINE baseline(t_.position, t_.position + rotated(t_.lineWidth(), 0.0, t_.angle));
    const C_segment moved = baseline.offsetSegment(pick, settings.offsetDistanceScaled());
    C_text_data data(t_);
    data.position = moved.start;
    return new CTEXT(data);
}

void CTEXT::stretch(const C_box& window, const C_point& offset) {
    if (!window.containsPointStrict(boxCentre())) return;
    t_.position += offset;
    reportBox();
}

void CTEXT::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    if (!boxCentre().isInsidePolygon(polygon)) return;
    t_.position += offset;
    reportBox();
}

void CTEXT::moveEndTo(const C_point& pick, const C_point& target) {
    C_point c[4];
    boxCorners(c);
    const int k = nearestEdge(c, pick);
    const int n = (k + 1) % 4, p = (k + 3) % 4;
    CLINE next(c[n], c[(n + 1) % 4], attributeRecord());
    CLINE previous(c[p], c[k], attributeRecord());
    next.moveEndTo(c[n], target);
    previous.moveEndTo(c[k], target);
    c[k] = previous.endPoint();
    c[n] = next.startPoint();
    fitToCorners(c);
    reportBox();
}

void CTEXT::trimWith(const C_point& pick, double length, int absolute, int bothEnds) {
    C_point c[4];
    boxCorners(c);
    const int k = nearestEdge(c, pick);
    const int n = (k + 1) % 4, p = (k + 3) % 4;
    CLINE next(c[n], c[(n + 1) % 4], attributeRecord());
    CLINE previous(c[p], c[k], attributeRecord());
    next.trimWith(c[n], length, absolute, bothEnds);
    previous.trimWith(c[k], length, absolute, bothEnds);
    c[p] = previous.startPoint();
    c[k] = previous.endPoint();
    c[n] = next.startPoint();
    c[(n + 1) % 4] = next.endPoint();
    fitToCorners(c);
    reportBox();
}

void CTEXT::transformValue(C_transform t) {
    C_point c[4];
    boxCorners(c);
    for (C_point& p : c) p = t.apply(p);
    fitToCorners(c);
    reportBox();
}

// Only a mirror swaps the corners: a rotation or move keeps the text as it is.
void CTEXT::transform(const C_transform& t) {
    const int mode = settings.textMirrorMode();
    if ((mode != 1 && mode != 2) || !t.isReflection()) {
        transformValue(t);
        return;
    }
    C_point c[4];
    boxCorners(c);
    for (C_point& p : c) p = t.apply(p);
    if (mode == 1) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    } else {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
    fitToCorners(c);
    reportBox();
}

void CTEXT::transformPosition(C_transform t, double factor) {
    if (settings.scaleTexts()) {
        // The first box corner follows the transformation; the text grows from it.
        const C_point offset = cornerOffset();
        const C_point corner = t_.position - offset;
        const float height = t_.height;
        t_.height = static_cast<float>(t_.height * factor);
        // A height that stays (a factor of 1) leaves the offset as it was.
        const bool same = std::memcmp(&height, &t_.height, sizeof height) == 0;
        t_.position = t.apply(corner) + (same ? offset : cornerOffset());
    } else {
        t_.position = t.apply(t_.position);
    }
    if (settings.textHeightFollowsColour()) colourByHeight();
    reportBox();
}

void CTEXT::transformScaled(const C_transform& t, double factor) {
    t_.position = t.apply(t_.position);
    if (settings.scaleTexts()) t_.height = static_cast<float>(t_.height * factor);
    if (settings.textHeightFollowsColour()) colourByHeight();
    reportBox();
}

// --- links -----------------------------------------------------------------------------------

std::int16_t CTEXT::acceptsLink(std::int16_t role, C_geometric* other, void*) {
    if (role == role_construction_link) return 1;
    if (role == role_vardim_first) {
        auto linkFlag = ellipse_link_services().linkFlag;
        return other && linkFlag && (linkFlag(*other) & 1) ? 1 : 0;
    }
    return 0;
}

std::int16_t CTEXT::updateFromLink(std::int16_t role, C_geometric* other, void*) {
    if (role != role_vardim_first) return 0;
    const C_ellipse_link_services& s = ellipse_link_services();
    C_transform t;
    if (other && s.adjustment && s.kind && s.adjustment(*other, t)) {
        const bool sided = s.fixPoint && s.sideOf && s.fixPoint(*other) == 4;
        if (s.kind(*other) & 1) {
            transformValue(sided && s.sideOf(*other, t_.position) != 1 ? t.inverse() : t);
        } else {
            C_point move = t.apply(C_point(0.0, 0.0));
            if (sided) move *= s.sideOf(*other, t_.position);
            t_.position += move;
            reportBox();
        }
    }
    if (owner() && owner()->getType() == hatch_type_code && s.clearHatch) s.clearHatch(*owner());
    return 1;
}
