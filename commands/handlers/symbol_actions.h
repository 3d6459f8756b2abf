// commands/handlers/symbol_actions.h - the do-its that place the loaded symbol: its layer
// prepared, a copy inserted at the insertion point turned towards the direction point, or a
// copy shown once without keeping it.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The symbol is `placement_symbol` (commands/handlers/drag_echoes.h); its own coordinates are
// relative to the drawing origin, its insertion point. Placing never changes it: each
// placement copies it.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"
#include "core/point.h"

class C_geometric;

/// A copy of the element (links re-pointed through a fresh map), inserted into the drawing,
/// turned about the origin by the angle, moved to the point and drawn; null without a drawing.
C_geometric* place_copy(const C_geometric* source, const C_point& at, double angle);
/// Angle of the direction from the base towards the direction point; 0 if they coincide.
double placement_angle(const C_point& base, const C_point& direction);

/// The loaded symbol goes to the current layer; 0.
class A_symbol_to_current_layer : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Unless every layer is shown, the symbol keeps only its members on shown layers (none: no
/// symbol); 0.
class A_symbol_visible_layers_only : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// A copy at point 1 (point 0 when it is the only point) turned towards point 0; no symbol: 1.
class A_place_symbol : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// As A_place_symbol, point 1 always the insertion point.
class A_place_symbol_turned : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// As A_place_symbol, then the copy leaves the drawing again: only its picture stays.
class A_show_symbol : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
