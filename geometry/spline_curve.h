// geometry/spline_curve.h - C_spline_curve, the node and tangent list of a spline (a
// chain of cubic Hermite segments), its evaluation, interpolation, nearest point, splitting and
// the intersection of a spline with a segment.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list holds 3n + 1 entries for n segments: entry 3i is node i, entry 3i + 1 the outgoing
// tangent of node i, entry 3i + 2 the incoming tangent of node i + 1 (both vectors pointing
// forward along the curve). Segment i runs over t in [0, 1]; the global parameter s = i + t
// (0 <= s <= n) addresses the whole spline. A closed spline's last node equals its first.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/box.h"
#include "core/mglist.h"
#include "core/point.h"
#include "core/slist.h"

class C_segment;
class C_transform;

/// Bit of `typ`: the spline is closed.
constexpr std::int16_t spline_closed_flag = 2;
/// The most list entries a spline may hold: the drawing file counts them in 16 bits, and the
/// list always holds 3n + 1 of them.
constexpr int spline_max_entries = 65533;
/// The most intersection parameters one segment intersection collects.
constexpr int spline_max_parameters = 256;
/// The most cutting parameters one split takes.
constexpr int spline_max_cuts = 255;
/// Parameters this close to a whole number cut at that node.
constexpr double spline_node_snap = 1e-5;

class C_spline_curve {
public:
    std::int16_t reserved = 0;
    std::int16_t typ = 0;
    double tStart = -1.0;   ///< range of a piece inside the spline it was split from; -1 none
    double tEnd = -1.0;
    C_mplist points;

    C_spline_curve() = default;
    /// reserved, typ and every point; the range becomes (-1, -1).
    C_spline_curve(const C_spline_curve& other);
    C_spline_curve& operator=(const C_spline_curve& other);

    // --- accessors -------------------------------------------------------------------------

    /// (entries - 1) / 3; 0 for an empty list.
    int segmentCount() const { return points.count() > 0 ? (points.count() - 1) / 3 : 0; }
    bool isClosed() const { return (typ & spline_closed_flag) != 0; }
    bool isEmpty() const { return points.count() == 0; }
    /// Node i (0..n).
    const C_point& node(int i) const { return points[3 * i]; }
    C_point& node(int i) { return points[3 * i]; }
    /// The outgoing tangent of node i (0..n-1).
    const C_point& outTangent(int i) const { return points[3 * i + 1]; }
    C_point& outTangent(int i) { return points[3 * i + 1]; }
    /// The incoming tangent of node i (1..n).
    const C_point& inTangent(int i) const { return points[3 * i - 1]; }
    C_point& inTangent(int i) { return points[3 * i - 1]; }
    const C_point& firstNode() const { return points[0]; }
    const C_point& lastNode() const { return node(segmentCount()); }

    void setRange(double t0, double t1) {
        tStart = t0;
        tEnd = t1;
    }
    void getRange(double& t0, double& t1) const {
        t0 = tStart;
        t1 = tEnd;
    }

    // --- evaluation ------------------------------------------------------------------------

    /// The power-basis coefficients a, b, c, d of segment i: p(t) = a t³ + b t² + c t + d.
    void segmentCoefficients(int i, C_point out[4]) const;
    C_point pointAt(double t, int i) const;
    C_point derivativeAt(double t, int i) const;
    /// The Hermite tangents of the piece [t0, t1] of segment i taken over [0, 1].
    void subSegmentTangents(int i, double t0, double t1, C_point& start, C_point& end) const;
    /// The Bézier control points of segment i: N, N + A/3, M - B/3, M.
    void controlPolygon(int i, C_point out[4]) const;
    /// The box of segment i's control polygon (it holds the whole segment).
    C_box segmentBox(int i) const;
    /// The first node's box united with every segment's box; empty for an empty list.
    C_box box() const;
    /// The segment and parameter of the curve point nearest to p; (0, 0) without segments.
    void nearestParameter(const C_point& p, int& segment, double& t) const;
    /// The curve point nearest to p; the first node without segments.
    C_point nearestPoint(const C_point& p) const;
    /// Sum of the chord lengths between consecutive nodes.
    double chordLength() const;

    // --- building --------------------------------------------------------------------------

    /// Appends two zero tangents and the node (the node alone into an empty list).
    void appendNode(const C_point& p);
    /// Puts the node and two zero tangents in front (the node alone into an empty list).
    void prependNode(const C_point& p);
    /// Unless closed: two zero tangents and a copy of the first node, and the closed bit.
    void close();
    /// Removes node k with its tangents; removing the first node of a closed spline moves the
    /// last node and its incoming tangent along.
    void removeNode(int k);
    /// Makes the point at t on segment i a node; both halves take the sub-segment tangents.
    void insertNode(int i, double t);
    /// Entries the node operations may add before the list exceeds `spline_max_entries`.
    bool canGrowBy(int entries) const { return points.count() + entries <= spline_max_entries; }
    /// All tangents of the inner nodes from their neighbours; a closed spline's end tangents
    /// too. False (nothing changed) for a closed spline whose first and last nodes differ.
    bool interpolate();
    /// Nodes by the matrix; each tangent as a vector, M(N + A) - M(N), with its own node.
    void transform(const C_transform& t);

    // --- splitting -------------------------------------------------------------------------

    /// The pieces between the cut parameters (closed splines wrap around from the last cut
    /// to the first); each piece has its range set. Empty pieces are left out.
    void split(std::vector<double> cuts, std::vector<std::unique_ptr<C_spline_curve>>& pieces) const;

private:
    /// The point of the global parameter (segment, t); node n itself for (n, 0).
    C_point pointAtNode(int segment, double t) const;
    /// The piece of one parameter pair (s + t0, k + t1); false when it is empty.
    bool piece(int s, double t0, int k, double t1, C_spline_curve& out) const;
    /// The index of a node or segment, modulo n on a closed spline.
    int wrap(int i) const;
};

using T_point_list = C_tslist<C_point>;

/// The crossings of a spline with the segment: a point goes to `on` when it lies within the
/// segment's extent (widened by 1e-5), else to `off`; both counters start at 0. With `params`,
/// the global parameter of each point in `on` is appended to it. Answers false when that
/// would make `params` hold more than `maxParams` values for this call: the search then stops
/// there (the points found stay in the lists).
bool intersect_spline_segment(const C_segment& s, const C_spline_curve& curve, T_point_list& on,
                              T_point_list& off, int& nOn, int& nOff,
                              std::vector<double>* params = nullptr,
                              int maxParams = spline_max_parameters);
