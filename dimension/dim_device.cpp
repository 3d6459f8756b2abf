// dimension/dim_device.cpp - a dimension's operations to its device and its kept list.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dim_device.h"

#include "display/display.h"

void C_dim_device::setAttributes(const C_attributes& attributes, T_drawmode mode) {
    device_.setAttributes(attributes, mode);
    if (kept_) kept_->setAttributes(attributes, mode);
}

void C_dim_device::moveTo(const C_point& p) {
    device_.moveTo(p);
    if (kept_) kept_->moveTo(p);
}

void C_dim_device::lineTo(const C_point& p) {
    device_.lineTo(p);
    if (kept_) kept_->lineTo(p);
}

void C_dim_device::flushPath() {
    device_.flushPath();
    if (kept_) kept_->flushPath();
}

void C_dim_device::drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode) {
    device_.drawStyledLine(segment, attributes, mode);
    if (kept_) kept_->drawStyledLine(segment, attributes, mode);
}

void C_dim_device::drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode) {
    device_.drawArc(arc, attributes, mode);
    if (kept_) kept_->drawArc(arc, attributes, mode);
}

void C_dim_device::drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) {
    device_.drawText(text, attributes, mode);
    if (kept_) kept_->drawText(text, attributes, mode);
}
