// elements/pipe/pipe.h - C_pipe, the builder of the plant-layout pipes: two walls at half the
// nominal width from a centre line, as straight runs, bends and corners.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every operation makes new lines and arcs and appends them to the caller's list, which owns
// them; nothing is drawn or inserted here. The walls are parallels of the centre element at the
// settings' offset distance, which each operation sets for them and puts back afterwards.
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/slist.h"

class C_attributes;
class C_geometric;

using T_pipe_pieces = C_tslist<C_geometric>;

class C_pipe {
public:
    /// Colour of the centre lines.
    unsigned char colour = 1;
    /// 1: centre lines are handed back with the walls; 0: they are dropped.
    std::int16_t centreLine = 1;
    /// Read by the pipe commands only.
    std::int16_t secondSwitch = 1;
    /// When not 0, the sweep the next bendFromDirection takes (it resets it to 0).
    double preparedSweep = 0.0;

    /// Two walls (left, then right of p1 -> p2), then the centre line.
    void straight(C_point p1, C_point p2, T_pipe_pieces& out);
    /// A bend of the bend-factor radius that leaves p1 in direction a (radians) and turns
    /// towards p2: inner wall, outer wall, centre arc.
    void bendFromDirection(double a, C_point p1, C_point p2, T_pipe_pieces& out);
    /// A bend about the centre from p1 to p2 along the smaller arc.
    void bendAroundCentre(C_point centre, C_point p1, C_point p2, T_pipe_pieces& out);
    /// The piece from a towards corner b, bending into leg b-c; b becomes the bend's end (c
    /// follows it if the second leg is shorter; if the first leg cannot hold the bend all points
    /// become a and nothing is appended).
    void roundCorner(C_point* a, C_point* b, C_point* c, T_pipe_pieces& out);
    /// The same corner with mitred walls and no bend; b moves to the foot of the inner mitre
    /// point on the second leg (c to b when that leg is too short).
    void mitreCorner(C_point* a, C_point* b, C_point* c, T_pipe_pieces& out);

    // --- the built-in functions of the settings ---------------------------------------------

    /// Asks for the bend factor (message 645, the current one offered) until it is above 0.5
    /// (message 646 for each answer that is not); a question left without a new value ends
    /// the asking, the factor unchanged. Answers 0.
    int askBendFactor();
    /// "0" off, "1" on, "2" toggles; any other first character leaves the switch. Answers 0.
    int setCentreLineSwitch(const char* argument);
    int setSecondSwitch(const char* argument);

private:
    /// A copy of the current attributes with line type 2 and the centre-line colour.
    C_attributes centreAttributes() const;
    /// The centre element goes to the list or is deleted.
    void handBack(C_geometric* centre, T_pipe_pieces& out) const;
    /// The walls of a centre arc: through radius - 0.001 (inner) and + 0.001 (outer).
    void arcWalls(C_geometric& arc, const C_point& centre, double radius, T_pipe_pieces& out);
};

/// The one pipe builder of the program.
C_pipe& program_pipe();

/// For lines and arcs: the end closer to p and the direction from there into the element;
/// for other elements the outputs are left alone.
void nearest_end_direction(C_geometric* element, C_point p, C_point& end, double& angle);
