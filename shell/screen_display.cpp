// shell/screen_display.cpp - the main view, its sub-screens and the forwarding of the drawing
// operations to them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_display.h"

#include <algorithm>
#include <cmath>

#include "core/transform.h"
#include "database/database.h"
#include "display/vector_ops.h"
#include "geometry/attributes.h"
#include "geometry/ellipse_data.h"
#include "geometry/segment.h"
#include "elements/interaction/grid.h"

C_screen_display* screen_display = nullptr;

namespace {

// The path operations of the view itself, as the vector base reaches them through the device
// when nothing is passed on to sub-screens.
class C_view_path final : public C_path_target {
public:
    explicit C_view_path(C_canvas_display& view) : view_(view) {}
    void setAttributes(const C_attributes& a, T_drawmode mode) override { view_.C_canvas_display::setAttributes(a, mode); }
    void moveTo(const C_point& p) override { view_.C_canvas_display::moveTo(p); }
    void lineTo(const C_point& p) override { view_.C_canvas_display::lineTo(p); }
    void flushPath() override { view_.C_canvas_display::flushPath(); }
    double resolution() const override { return view_.C_canvas_display::resolution(); }
    C_box viewBox() const override { return view_.C_canvas_display::viewBox(); }
    double viewHeight() const override { return view_.C_canvas_display::viewHeight(); }

private:
    C_canvas_display& view_;
};

} // namespace

C_screen_display::C_screen_display(C_event_sink* sink, int x, int y, int width, int height, QWidget* parent)
    : C_canvas_display(sink, x, y, width, height, parent), active_(this) {
    resetView(C_box(0.0, 0.0, 427.0, 297.0));
}

C_screen_display::~C_screen_display() {
    // The views go with their Qt parent.
    while (list_.get()) {
    }
    if (screen_display == this) screen_display = nullptr;
}

template <class F> void C_screen_display::forward(F&& f) {
    if (suppressed_) return;
    C_tslist_iter<C_display> it(list_);
    while (C_display* d = it.next()) f(static_cast<C_canvas_display&>(*d));
}

C_canvas_display* C_screen_display::subscreen(int i) const {
    C_tslist_iter<C_display> it(list_);
    int k = 0;
    while (C_display* d = it.next()) {
        if (k++ == i) return static_cast<C_canvas_display*>(d);
    }
    return nullptr;
}

C_canvas_display* C_screen_display::openSubscreen(const C_box& rect, const C_box& region, short primary,
                                                  short embedded) {
    const int x = static_cast<int>(rect.min.x);
    const int y = static_cast<int>(rect.max.y);
    int width = static_cast<int>(rect.max.x) - x;
    int height = static_cast<int>(y - rect.min.y);
    width = static_cast<int>(width * scale() + 0.5);
    height = static_cast<int>(height * scale() + 0.5);
    auto* view = new C_canvas_display(sink_, this, x, y, width, height, primary, embedded);
    if (!embedded) view->useToolWindowColours();
    view->clear();
    view->resetView(region);
    list_.append(view);
    active_ = view;
    ++count_;
    if (C_database::instance) C_database::instance->redrawWindow(view, view->viewBox());
    if (!embedded && isCrosshairOn()) view->crosshairOn();
    return view;
}

void C_screen_display::removeSubscreen(C_canvas_display* view) {
    if (list_.remove(view)) --count_;
    // Closed views are never named again.
    if (input_ == view) input_ = nullptr;
    if (pointer_ == view) pointer_ = nullptr;
    C_canvas_display* first = subscreen(0);
    active_ = first ? first : this;
}

void C_screen_display::closeActiveSubscreen() {
    if (active_ == this) return;
    C_canvas_display* view = active_;
    removeSubscreen(view);
    // Its own event handler may be on the stack: it goes when Qt is back in its loop.
    view->hide();
    view->deleteLater();
}

void C_screen_display::selectTarget() {
    active_ = input_ ? input_ : this;
}

void C_screen_display::refreshSubscreens() {
    if (suppressed_) return;
    forward([](C_canvas_display& d) { d.raiseView(); });
}

void C_screen_display::updateCursors(int x, int y) {
    auto one = [&](C_canvas_display& d) {
        if (&d == pointer_) {
            d.crosshairOn();
            d.drawCrosshairAt(x, y);
        } else {
            d.crosshairOff();
            d.crosshairOn();
        }
    };
    C_tslist_iter<C_display> it(list_);
    while (C_display* d = it.next()) one(static_cast<C_canvas_display&>(*d));
    if (pointer_ == this) {
        C_canvas_display::crosshairOn();
        C_canvas_display::drawCrosshairAt(x, y);
    } else {
        C_canvas_display::crosshairOff();
        C_canvas_display::crosshairOn();
    }
}

void C_screen_display::setAttributes(const C_attributes& a, T_drawmode mode) {
    forward([&](C_canvas_display& d) { d.setAttributes(a, mode); });
    C_canvas_display::setAttributes(a, mode);
}

void C_screen_display::lineTo(const C_point& p) {
    forward([&](C_canvas_display& d) { d.lineTo(p); });
    C_canvas_display::lineTo(p);
}

void C_screen_display::moveTo(const C_point& p) {
    forward([&](C_canvas_display& d) { d.moveTo(p); });
    C_canvas_display::moveTo(p);
}

void C_screen_display::flushPath() {
    forward([&](C_canvas_display& d) { d.flushPath(); });
    C_canvas_display::flushPath();
}

// Erasing takes the construction grid with it: it is drawn again over what was erased (it
// draws only while it snaps and is shown).
void C_screen_display::eraseBox(const C_box& b) {
    forward([&](C_canvas_display& d) { d.eraseBox(b); });
    C_canvas_display::eraseBox(b);
    if (grid_display() == this) program_grid().showIn(b);
}

void C_screen_display::clear() {
    forward([&](C_canvas_display& d) { d.clear(); });
    C_canvas_display::clear();
    if (grid_display() == this) program_grid().show();
}

void C_screen_display::refresh() {
    forward([&](C_canvas_display& d) { d.refresh(); });
    C_canvas_display::refresh();
}

void C_screen_display::fillPolygon(const C_mplist& points, int colour, T_drawmode mode) {
    forward([&](C_canvas_display& d) { d.fillPolygon(points, colour, mode); });
    C_canvas_display::fillPolygon(points, colour, mode);
}

void C_screen_display::drawStyledLine(const C_segment& segment, const C_attributes& a, T_drawmode mode) {
    // The path the vector base makes of a line drawn solid, without its calls through the
    // device and the forwarding.
    if (drawsAlone()) {
        const unsigned char type = a.lineType;
        if (type != line_type_dashed && type != line_type_dash_dot && type != line_type_dash_dot_dot &&
            type != line_type_freehand) {
            traceSolidSegment(segment, a, mode);
        } else {
            C_view_path path(*this);
            vector_styled_line(path, segment, a, mode);
        }
        return;
    }
    forward([&](C_canvas_display& d) { d.drawStyledLine(segment, a, mode); });
    // Every line type through moveTo and lineTo, which reach this view alone now.
    alone([&] { C_vector_display::drawStyledLine(segment, a, mode); });
}

void C_screen_display::drawLines(const C_segment* segments, int count, const C_attributes& a, T_drawmode mode) {
    const unsigned char type = a.lineType;
    if (count <= 0) return;
    if (!drawsAlone() || type == line_type_dashed || type == line_type_dash_dot || type == line_type_dash_dot_dot ||
        type == line_type_freehand) {
        for (int i = 0; i < count; ++i) drawStyledLine(segments[i], a, mode);
        return;
    }
    // The attributes set again for each line would leave everything as it is, but the path.
    C_canvas_display::setAttributes(a, mode);
    traceSegments(segments, count);
}

bool C_screen_display::drawGridLines(const double* xs, int nx, const double* ys, int ny, const std::uint16_t* ends,
                                     int count, const C_attributes& a, T_drawmode mode) {
    const unsigned char type = a.lineType;
    if (!drawsAlone() || type == line_type_dashed || type == line_type_dash_dot || type == line_type_dash_dot_dot ||
        type == line_type_freehand)
        return false;
    return traceGrid(xs, nx, ys, ny, ends, count, a, mode);
}

bool C_screen_display::drawGlyphCells(const C_glyph_cell* cells, int count, double sx, double sy,
                                      const C_attributes& a, T_drawmode mode) {
    const unsigned char type = a.lineType;
    if (!drawsAlone() || type == line_type_dashed || type == line_type_dash_dot || type == line_type_dash_dot_dot ||
        type == line_type_freehand)
        return false;
    return traceGlyphCells(cells, count, sx, sy, a, mode);
}

void C_screen_display::drawEllipseTransformed(const C_transform* transform, const C_ellipse_data& e,
                                              const C_attributes& a, T_drawmode mode) {
    // The chords the vector base would trace, when it traces any, lie in the box of the ellipse.
    if (!drawsAlone()) {
        C_vector_display::drawEllipseTransformed(transform, e, a, mode);
        return;
    }
    if (ellipse_traces(e.a, e.b, e.start, e.span)) {
        const double ra = std::fabs(e.a), rb = std::fabs(e.b);
        // Unturned and untransformed, the corners are the centre plus and minus the half axes.
        if (!transform && e.ang == 0.0) {
            if (dotOfBox(C_box(e.cp.x - ra, e.cp.y - rb, e.cp.x + ra, e.cp.y + rb), a, mode)) return;
        } else {
            const double c = std::cos(e.ang), s = std::sin(e.ang);
            C_box box('i');
            for (const C_point local : {C_point(-ra, -rb), C_point(ra, -rb), C_point(ra, rb), C_point(-ra, rb)}) {
                C_point p(e.cp.x + c * local.x - s * local.y, e.cp.y + s * local.x + c * local.y);
                if (transform) p = transform->apply(p);
                if (box.isEmpty()) {
                    box.min = box.max = p;
                } else {
                    box.min.x = std::min(box.min.x, p.x);
                    box.min.y = std::min(box.min.y, p.y);
                    box.max.x = std::max(box.max.x, p.x);
                    box.max.y = std::max(box.max.y, p.y);
                }
            }
            if (dotOfBox(box, a, mode)) return;
        }
    }
    const unsigned char type = a.lineType;
    if (!transform && e.ang == 0.0 && type != line_type_dashed && type != line_type_dash_dot &&
        type != line_type_dash_dot_dot) {
        traceEllipse(e, a, mode);
        return;
    }
    C_view_path path(*this);
    vector_ellipse(path, transform, e, a, mode);
}

bool C_screen_display::drawDot(const C_box& box, const C_attributes& a, T_drawmode mode) {
    return drawsAlone() && dotOfBox(box, a, mode);
}

void C_screen_display::showInputCursor() {
    C_tslist_iter<C_display> it(list_);
    while (C_display* d = it.next()) static_cast<C_canvas_display*>(d)->crosshairOn();
    C_canvas_display::crosshairOn();
}

void C_screen_display::showPassiveCursor() {
    C_tslist_iter<C_display> it(list_);
    while (C_display* d = it.next()) static_cast<C_canvas_display*>(d)->crosshairOff();
    C_canvas_display::crosshairOff();
}

void C_screen_display::redrawRegion(short x, short y, short width, short height, int flag) {
    alone([&] { C_canvas_display::redrawRegion(x, y, width, height, flag); });
}
