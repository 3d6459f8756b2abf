// elements/interaction/readout.h - the coordinate readouts of the status box: the cursor as x and
// y, as length and angle from the reference point, or in the current axonometric plane.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each readout writes two lines in drawing units (the length unit factor times the drawing
// scale) with the unit word of the length unit factor. The reference is the drawing origin,
// or in relative mode the origin plus the relative reference point.
#pragma once
#include "core/point.h"
#include "core/string.h"
#include "settings/settings.h"

/// The coordinate status box of the main window (the dialogs implement it).
class C_status_text {
public:
    virtual ~C_status_text() = default;
    /// Empties the box.
    virtual void clear() = 0;
    /// Shows the text in the box.
    virtual void setText(const char* text) = 0;
};

/// Reference point for relative coordinates, stored relative to the drawing origin.
extern C_point relative_reference;

/// The x/y readout.
class C_coord_readout : public C_cursor_hook {
public:
    /// The box is not owned and must outlive the readout.
    explicit C_coord_readout(C_status_text& box) : box_(box) {}

    /// Empties the box and shows the two lines; leaves the box as it was when there is nothing
    /// to show.
    void show(const C_point& cursor) override;
    /// The two lines for the cursor; false when this readout shows nothing for the settings'
    /// unit factor.
    virtual bool text(const C_point& cursor, C_string& out) const;

protected:
    /// The origin, or origin + relative reference in relative mode.
    static C_point reference();
    static bool relative();

private:
    C_status_text& box_;
};

/// The length/angle readout: nothing for a unit factor other than millimetres, metres,
/// kilometres and inches.
class C_length_readout : public C_coord_readout {
public:
    using C_coord_readout::C_coord_readout;
    bool text(const C_point& cursor, C_string& out) const override;
};

/// The axonometric readout: the cursor's coordinates in the current plane.
class C_axo_readout : public C_coord_readout {
public:
    using C_coord_readout::C_coord_readout;
    bool text(const C_point& cursor, C_string& out) const override;
};
