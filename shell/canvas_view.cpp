// shell/canvas_view.cpp - the view of a canvas: zoom to a box, history, wheel zoom, centring on
// the pointer, and shrinking the widget to a box for previews.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/canvas.h"

#include <algorithm>
#include <cmath>

#include "commands/framework/handlers.h"
#include "database/database.h"
#include "elements/group/group.h"
#include "shell/screen_display.h"
#include "settings/settings.h"

namespace {

double diagonal(const C_box& b) {
    return std::hypot(b.max.x - b.min.x, b.max.y - b.min.y);
}

// The box scaled by f about its centre.
C_box scaled_about_centre(const C_box& b, double f) {
    const C_point c((b.min.x + b.max.x) / 2.0, (b.min.y + b.max.y) / 2.0);
    C_box z;
    z.min = C_point(c.x - (b.max.x - c.x) * f, c.y - (b.max.y - c.y) * f);
    z.max = C_point(c.x + (c.x - b.min.x) * f, c.y + (c.y - b.min.y) * f);
    return z;
}

// The drawing's extents from the origin, widened by a tenth on every side.
C_box drawing_extents() {
    C_box e;
    if (C_database::instance) {
        C_group* root = C_database::instance->rootGroup();
        root->recomputeBox();
        const C_box b = root->getBox();
        if (!b.isEmpty()) {
            e.min = C_point(std::min(e.min.x, b.min.x), std::min(e.min.y, b.min.y));
            e.max = C_point(std::max(e.max.x, b.max.x), std::max(e.max.y, b.max.y));
        }
    }
    const double mx = (e.max.x - e.min.x) / 10.0, my = (e.max.y - e.min.y) / 10.0;
    e.min = C_point(e.min.x - mx, e.min.y - my);
    e.max = C_point(e.max.x + mx, e.max.y + my);
    return e;
}

} // namespace

void C_canvas_display::toPixel(const C_point& p, std::int16_t& px, std::int16_t& py) const {
    int x, y;
    view_.toPixel(p, x, y);
    px = static_cast<std::int16_t>(x);
    py = static_cast<std::int16_t>(y);
}

C_box C_canvas_display::visibleArea() const {
    if (screen_)
        return C_box(screen_->toDrawing(wx_, wy_ + wh_), screen_->toDrawing(wx_ + ww_, wy_));
    return C_box(toDrawing(0, view_.deviceHeight()), toDrawing(view_.deviceWidth(), 0));
}

void C_canvas_display::resetView(const C_box& box) {
    new_echo_flag = 1;
    view_.resetView(box);
}

void C_canvas_display::zoomToBox(const C_box& box, short resetFactor) {
    new_echo_flag = 1;
    if (resetFactor) view_.setZoomFactor(1.0);
    view_.setView(box, resetFactor);
}

void C_canvas_display::previousView() {
    new_echo_flag = 1;
    view_.previousView();
}

C_box C_canvas_display::viewBox() const {
    return view_.viewBox();
}

double C_canvas_display::viewHeight() const {
    const C_box b = view_.viewBox();
    return b.max.y - b.min.y;
}

void C_canvas_display::showZoomedBox(const C_box& z) {
    new_echo_flag = 1;
    if (!view_.fit(z)) return;
    auto redraw = [&] {
        clear();
        if (C_database::instance) C_database::instance->redrawWindow(this, z);
    };
    // The main view alone: the sub-screens keep their own views.
    if (screen_display == this) screen_display->alone(redraw);
    else redraw();
}

void C_canvas_display::wheelZoom(int delta, int pointerX, int pointerY) {
    const C_box base = viewBox();
    const int n = std::clamp(settings.wheelStep(), 1, 10);
    const double f0 = view_.zoomFactor();
    const double step = 0.07f;   // the single-precision constant
    const bool out = settings.wheelDirection() != 0 ? delta < 0 : delta >= 0;
    const double f = f0 * (out ? 1.0 + step * n : 1.0 - step * n);

    const C_box e = drawing_extents();
    const double dE = diagonal(e);
    const C_box s = *settings.drawingArea();
    const double dS = diagonal(s);
    C_box z = scaled_about_centre(base, f);
    if (settings.wheelAtPointer() != 0 && pointerX >= 0 && pointerY >= 0 && base.max.x > base.min.x &&
        base.max.y > base.min.y) {
        // The same box moved so that the point under the pointer keeps its place in it.
        const C_point p = toDrawing(pointerX, pointerY);
        const double kx = (z.max.x - z.min.x) / (base.max.x - base.min.x);
        const double ky = (z.max.y - z.min.y) / (base.max.y - base.min.y);
        z.min = C_point(p.x - (p.x - base.min.x) * kx, p.y - (p.y - base.min.y) * ky);
        z.max = C_point(p.x + (base.max.x - p.x) * kx, p.y + (base.max.y - p.y) * ky);
    }
    const double m = 0.9 * diagonal(z);
    bool limited = false;
    switch (settings.zoomLimit()) {
    case 1:
        if (m > dS) z = s, limited = true;
        break;
    case 2:
        if (m > dE) z = e, limited = true;
        break;
    case 3:
        if (m > dE && m > dS) z = dE > dS ? e : s, limited = true;
        break;
    default:
        break;
    }
    view_.setZoomFactor(f);
    showZoomedBox(z);
    if (limited) view_.setZoomFactor(f0);
}

void C_canvas_display::centreOnPointer() {
    C_box b = viewBox();
    const C_point p = toDrawing(last_pointer_x, last_pointer_y);
    const C_point c((b.min.x + b.max.x) / 2.0, (b.min.y + b.max.y) / 2.0);
    b.min = C_point(b.min.x + p.x - c.x, b.min.y + p.y - c.y);
    b.max = C_point(b.max.x + p.x - c.x, b.max.y + p.y - c.y);
    zoomToBox(b, 0);
    showZoomedBox(scaled_about_centre(b, view_.zoomFactor()));
}

void C_canvas_display::limitToBox(const C_box& box) {
    view_.setDeviceSize(ww_, wh_);
    resetView(box);
    std::int16_t ax, ay, cx, cy;
    toPixel(box.min, ax, ay);
    toPixel(box.max, cx, cy);
    const int pw = std::abs(cx - ax), ph = std::abs(cy - ay);
    setGeometry(wx_ + (ww_ - pw) / 2, wy_ + (wh_ - ph) / 2, pw, ph);
    view_.setDeviceSize(pw, ph);
    resetView(box);
}

void C_canvas_display::restoreFullArea(const C_box& box) {
    setGeometry(wx_, wy_, ww_, wh_);
    view_.setDeviceSize(ww_, wh_);
    resetView(box);
}
