// commands/handlers/fit_actions.h - the step handlers of the fit commands: attaching the current
// fit to a dimension (its deviations as tolerance texts, the dimension entered in the fit table),
// showing the dimensions of a table row and the row of a dimension, removing a fit, and switching
// how a fitted dimension shows its deviations.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fit is the one the fit lookup holds (fit_tolerance(), built-in function 110); the table's
// two switches are those of the fit table (built-in function 111).
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

/// Dimensions above this measured value get no fit (message 851).
constexpr double fit_size_limit = 630.0;

/// The current fit into the picked dimension, once: its deviations, the fit text " <fit>", the
/// tolerance form by the deviation switch; with the table switch on, the dimension's row.
class A_fit_dimension : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Blinks the table row under the cursor and the dimensions listed in it.
class A_show_fit_row : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Blinks the drawn row of the first table row that lists the picked dimension.
class A_show_dimension_row : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked dimension leaves the table (the table rebuilt, or gone with its last row) and
/// loses its fit and tolerance texts.
class A_remove_fit : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Tolerance form 0 when the deviations are shown (form & 6), else 14.
class A_toggle_fit_display : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
