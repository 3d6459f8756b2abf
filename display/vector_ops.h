// display/vector_ops.h - the vector operations every drawing device shares: built-in dash
// patterns, the dotted auxiliary line, ellipse and arc chords, cubic flattening, and the
// view mapping of screen devices.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// No Qt here: the algorithms draw on a C_path_target. C_vector_display (display/display.h) is
// the target that forwards to a device's own path operations; tests and tools may use any
// other target.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/box.h"
#include "core/point.h"
#include "core/transform.h"

enum T_drawmode : int;
class C_attributes;
class C_segment;
class C_ellipse_data;
class C_mplist;

/// The line types the devices draw themselves; every other type comes from a line-style file.
enum : unsigned char {
    line_type_solid = 0,
    line_type_dashed = 1,
    line_type_dash_dot = 2,
    line_type_freehand = 3,
    line_type_dash_dot_dot = 61,
};

/// What the shared vector operations draw on: the path primitives and three queries.
class C_path_target {
public:
    virtual ~C_path_target();
    virtual void setAttributes(const C_attributes& attributes, T_drawmode mode) = 0;
    virtual void moveTo(const C_point& p) = 0;
    virtual void lineTo(const C_point& p) = 0;
    virtual void flushPath() = 0;
    /// The smallest distance in drawing units the target can show.
    virtual double resolution() const = 0;
    virtual C_box viewBox() const = 0;
    virtual double viewHeight() const = 0;
};

/// A straight line in the built-in line types: 1, 2 and 61 as dash patterns (a whole number of
/// periods fitted to the length, half a dash at each end), 3 as the freehand break line;
/// every other type is drawn solid.
void vector_styled_line(C_path_target& target, const C_segment& segment,
                        const C_attributes& attributes, T_drawmode mode);

/// The dotted auxiliary line, clipped to the view box (the whole carrier when the end point
/// lies outside it); its dots keep their size on the screen. Nothing when the carrier misses
/// the box or only touches it.
void vector_clipped_line(C_path_target& target, const C_segment& segment,
                         const C_attributes& attributes, T_drawmode mode);

/// Whether an elliptic arc of half axes a and b traces any chord: a span of at least 0.00001 in
/// size, a half axis of at least 0.00001, a finite start and span.
inline bool ellipse_traces(double a, double b, double start, double span) {
    return std::fabs(span) >= 0.00001 && !(std::fabs(a) < 0.00001 && std::fabs(b) < 0.00001) && std::isfinite(start) &&
           std::isfinite(span);
}

/// An elliptic arc as chords, optionally mapped by a transformation (null: none). The record
/// is not changed. Spans below 0.00001 and ellipses with both half axes below 0.00001 draw
/// nothing; a non-finite start or span draws nothing.
void vector_ellipse(C_path_target& target, const C_transform* transform,
                    const C_ellipse_data& ellipse, const C_attributes& attributes,
                    T_drawmode mode);

/// The signed chord step of an ellipse of larger half axis r at tolerance tol: 2 acos(1 - tol/r),
/// or 2π when tol > 2r, with the sign of span. Never smaller in size than
/// `min_chord_step`, so a zero or non-finite tolerance cannot stall the tracer.
double ellipse_chord_step(double r, double tol, double span);
/// At most this many chords per turn: 2π / 100000.
constexpr double min_chord_step = 6.283185307179586 / 100000.0;
/// A tracer never draws more chords than this in one lineTo.
constexpr double max_chords_per_trace = 1 << 20;

/// Appends the points of p(t) = c0 t³ + c1 t² + c2 t + c3 for t in (0, 1] to the list, the
/// interval halved until the second derivative, times the squared length, is below
/// 10 x resolution at both ends. p(0) is not appended. The halving stops at
/// `max_cubic_depth` levels, so a zero resolution or non-finite coefficients still end.
void flatten_cubic(const C_point coefficients[4], double resolution, C_mplist& points);
constexpr int max_cubic_depth = 16;

/// The crossings of the segment's carrier (the infinite line through its points) with the
/// box outline, as a construction line takes them: result (first, second), (0, 0) for each
/// crossing not found. Answers the number of distinct crossings found (0, 1 or 2); only 2
/// makes a visible piece.
int clip_carrier_to_box(const C_segment& segment, const C_box& box, C_segment& result);

/// Draws an ellipse as chords through a target: the placement of a local point
/// (a cos t, b sin t) is the centre added (this class), or a matrix (the two derived forms).
/// The unit vector advances by one rotation per chord; only moveTo evaluates sine and cosine.
class C_ellipse_tracer {
public:
    C_ellipse_tracer(C_path_target& target, double a, double b, double step, const C_point& centre);
    virtual ~C_ellipse_tracer();
    C_ellipse_tracer(const C_ellipse_tracer&) = delete;
    C_ellipse_tracer& operator=(const C_ellipse_tracer&) = delete;

    /// Makes t current and moves the target to its point.
    void moveTo(double t);
    /// Chords from the current parameter to t: trunc((t - t0) / step) + 1 of them, each
    /// ending in a lineTo. A parameter behind the current one (against the step's sign)
    /// draws one chord.
    void lineTo(double t);
    double parameter() const { return t_; }

protected:
    virtual C_point place(const C_point& local) const;

    double t_ = 0.0;
    double step_;
    C_point u_;
    C_path_target& target_;
    C_point centre_;
    C_point axes_;
};

/// The placement translation(centre) x rotation(angle).
class C_ellipse_tracer_placed : public C_ellipse_tracer {
public:
    C_ellipse_tracer_placed(C_path_target& target, double a, double b, double step,
                            const C_point& centre, double angle);

protected:
    C_point place(const C_point& local) const override;
    C_transform placement_;
};

/// The placement E x translation(centre) x rotation(angle).
class C_ellipse_tracer_transformed : public C_ellipse_tracer_placed {
public:
    C_ellipse_tracer_transformed(C_path_target& target, double a, double b, double step,
                                 const C_point& centre, double angle, const C_transform& extra);
};

/// The view of a screen device: a uniform scale s (pixels per drawing unit) and offsets, a
/// drawing point (x, y) lying on the pixel (s x + ox, oy - s y), and the ring of the last 16
/// views shown. Until a view is set the scale is 1 and both offsets 0.
class C_view_mapping {
public:
    static constexpr int ring_size = 16;
    /// Views that need more pixels per drawing unit are refused.
    static constexpr double max_scale = 5000.0;

    void setDeviceSize(int width, int height);
    int deviceWidth() const { return width_; }
    int deviceHeight() const { return height_; }

    /// Shows the box as large as the device allows (the height limits: centred across, bottom
    /// on the bottom; the width limits: left on the left, centred up and down) and stores the
    /// visible box in the ring. Refused (false, nothing changed) when the scale would exceed
    /// `max_scale` or is not a positive finite number (a zero-size device or box).
    /// A set flag also resets the zoom factor to 1.
    bool setView(const C_box& box, int flag);
    /// The same placement of the box without the scale limit and without a history record
    /// (wheel zoom); refused only when no usable scale results.
    bool fit(const C_box& box);
    /// Zoom factor 1, an empty history, then the box with the flag set.
    void resetView(const C_box& box);
    /// Back to the view before the current one; with fewer than two views the count becomes 1.
    void previousView();
    /// The current visible box; both corners (0, 0) before the first view.
    C_box viewBox() const;

    int viewCount() const { return count_; }
    const C_box& ringEntry(int i) const { return ring_[((i % ring_size) + ring_size) % ring_size]; }
    double scale() const { return scale_; }
    /// Ignores a scale that is not a positive finite number.
    void setScale(double s);
    double offsetX() const { return ox_; }
    double offsetY() const { return oy_; }
    double zoomFactor() const { return zoom_; }
    void setZoomFactor(double f) { zoom_ = f; }

    /// The exact device position of a drawing point.
    C_point toDevice(const C_point& p) const { return C_point(scale_ * p.x + ox_, oy_ - scale_ * p.y); }
    /// The 16-bit pixel of a drawing point: each coordinate plus 0.5, truncated, limited to
    /// the 16-bit range (a NaN gives 0).
    void toPixel(const C_point& p, int& px, int& py) const;
    /// The drawing point of a device position.
    C_point toDrawing(double px, double py) const { return C_point((px - ox_) / scale_, (oy_ - py) / scale_); }

private:
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1.0;
    double ox_ = 0.0;
    double oy_ = 0.0;
    double zoom_ = 1.0;
    int count_ = 0;
    C_box ring_[ring_size];
};
