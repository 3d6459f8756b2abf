// dimension/vardim.h - CVARDIM, the variable dimension: a dimension that carries a variable name
// and a wanted value, moves its measured points to reach it, tells the elements linked to it how
// to follow, and is replaced by a plain dimension showing the reached value.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/string.h"
#include "core/transform.h"
#include "dimension/dimension.h"

class CVARDIM : public CDIMENSION {
public:
    /// The plain dimension construction; empty name, fix point 0, nothing applied.
    CVARDIM();
    /// For copyFor: the dimension's group copy plus the value, the applied value, the name and
    /// the fix point (applied 0, previous point (0, 0)).
    CVARDIM(const CVARDIM& source, C_pointer_map& map);
    ~CVARDIM() override = default;

    const C_string& markName() const { return markName_; }
    void setMarkName(const C_string& name) { markName_ = name; }
    int fixPoint() const { return fixPoint_; }
    void setFixPoint(int code) { fixPoint_ = static_cast<unsigned char>(code); }
    int applied() const { return applied_; }
    double value() const { return value_; }
    void setValue(double v) { value_ = v; }
    double appliedValue() const { return appliedValue_; }
    void setAppliedValue(double v) { appliedValue_ = v; }
    const C_point& previousPoint() const { return previousPoint_; }

    /// Moves the measured points so that the dimension measures the applied value, keeping
    /// p1 (fix point 1), p2 (2) or the middle (3, 4); other fix points move nothing. Sets applied.
    void applyValue();
    /// The transformation a linked element applies to itself to follow the last application;
    /// the identity before one.
    void followTransform(C_transform& out) const;
    /// +1, 0 or -1: the side of the point against the bisector (angles, negated) or the
    /// perpendicular through the middle of the measured span.
    int sideOf(const C_point& p) const;
    /// The plain dimension that takes this one's place (owned by the caller), with this
    /// element's links except those of variable dimensions, its attributes and the reached
    /// value as its text ("*" when the value was not reached).
    CDIMENSION* toDimension() const;

    /// The pending-move byte: 1 once applyValue ran.
    int linkFlag() const override { return applied_; }
    unsigned char getType() const override { return vardim_type_code; }
    /// Native modes 1 to 4 only: header with type code 9, the dimension's class data, the
    /// name, the value and the fix point. The text exports write nothing.
    void store(C_output_file& out) const override;
    /// The same; files below version 460 carry no value (the measured value stands in).
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void print() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    C_string markName_;
    unsigned char fixPoint_ = 0;
    unsigned char applied_ = 0;
    C_point previousPoint_;
    double value_ = 0.0;
    double appliedValue_ = 0.0;
};

/// The plain dimension of a variable dimension read into a plain group: the dimension data and
/// the attributes (the element factory's replacement for type code 9); null for other elements.
C_geometric* vardim_read_into_group(C_geometric& read);
