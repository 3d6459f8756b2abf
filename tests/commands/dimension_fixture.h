// tests/commands/dimension_fixture.h - the fixture of the dimension and fit command tests: the
// command fixture with the dimension style, the dimension switches, the fit lookup and the fit
// table put back before and after each test, and helpers that place dimensions directly.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "dimension/dimension.h"
#include "dimension/fit/fit_table.h"
#include "dimension/fit/fit_tolerance.h"
#include "tests/commands/command_fixture.h"

namespace command_testing {

inline void reset_fit_state() {
    fit_table().clear();
    fit_table().execute(0, "0");
    fit_table().execute(1, "0");
    fit_tolerance().execute(0, "");
    fit_tolerance().setElement(nullptr);
    fit_table_position() = C_point(25.0, 25.0);
}

class Dimension_test : public Command_test {
protected:
    Dimension_test() : savedStyle_(settings.dimensionStyle()) { reset(); }
    ~Dimension_test() override {
        h.manager().cancelAction();
        settings.dimensionStyle() = savedStyle_;
        reset();
        // The drawing goes with the harness: its dimensions must find the table empty.
        fit_table().clear();
    }

    void reset() {
        C_dim_params& s = settings.dimensionStyle();
        s.hv = 0;
        s.angle = 0.0;
        s.ps = 0;
        s.decimals = 2;
        s.arrow = 2;
        s.toleranced = 0;
        s.dtd = 1.0;
        s.height = 2.5f;
        settings.setCentreDimensionText(0);
        settings.setFullCircleMode(1);
        settings.setSecondUnitFactor(0.0);
        settings.setLengthUnitFactor(1.0);
        reset_fit_state();
        dimension_warning_off = 0;
        dimension_chain_counter = 0;
    }

    /// A linear dimension of the two free points with its line through pos, in the drawing.
    CDIMENSION* linear(C_point a, C_point b, C_point pos) {
        auto* d = new CDIMENSION(no_element(), no_element(), a, b, pos);
        add(d);
        return d;
    }
    /// Takes the element out of the drawing; what the drawing does not keep for restoring
    /// (chain and running dimensions) is deleted.
    void discard(C_geometric* e) {
        h.database().remove(e);
        if (!h.database().isRemoved(e) && !e->isLinked()) delete e;
    }
    std::vector<CDIMENSION*> dimensions() {
        std::vector<CDIMENSION*> out;
        for (C_geometric* e : elements())
            if (e->getType() == dimension_type_code || e->getType() == vardim_type_code)
                out.push_back(static_cast<CDIMENSION*>(e));
        return out;
    }
    /// The middle of the dimension line, where a pick finds the dimension.
    static C_point on_line(const CDIMENSION& d) {
        const C_point a = d.referencePoint(1), b = d.referencePoint(2);
        return C_point((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    }
    int pickDimension(const CDIMENSION& d) {
        const C_point p = on_line(d);
        return h.rightButton(p.x, p.y);
    }

    C_dim_params savedStyle_;
};

/// The two measured points of a dimension match a and b in either order.
inline bool spans(const CDIMENSION& d, const C_point& a, const C_point& b, double tolerance = 1e-9) {
    const C_dim_params& p = d.params();
    return (near(p.p1, a, tolerance) && near(p.p2, b, tolerance)) ||
           (near(p.p1, b, tolerance) && near(p.p2, a, tolerance));
}

}  // namespace command_testing
