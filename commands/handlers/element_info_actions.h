// commands/handlers/element_info_actions.h - A_element_info, the element information do-it:
// the geometry and attributes of the picked element in a dialog, the edited values written
// back, the element and its dependents drawn again.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Lengths are shown times the element scale, angles in the settings' angle units. Lines,
// arcs, fillets, axis circles, ellipses, texts and title fields use the element dialog;
// splines the spline dialog; filled planes and solid hatches the contour dialog; a hatch shows
// one dialog per line family.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

class A_element_info : public C_action {
public:
    /// 1 when nothing is picked; 1 and message 296 for a type without a dialog; else 0.
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

namespace element_info {

/// The text colour class of a height: 1 below 3.5, 2 from 3.5, ... 8 from 28.
int colour_of_height(double height);
/// The standard height of a text colour class; other colours give 28 unless the height is at
/// least that already.
double height_of_colour(int colour, double height);
/// The scale as shown: itself from 1 on, else its reciprocal.
double shown_scale(double scale);
/// The scale read back from the shown value (reciprocal when the old one was below 1); a
/// result not greater than 0 gives 1.
double read_scale(double shown, double oldScale);

} // namespace element_info
