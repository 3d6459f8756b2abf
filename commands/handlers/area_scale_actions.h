// commands/handlers/area_scale_actions.h - the do-its that hand contours and a reference line
// to the area and centroid module, and those that change the element scale of the selection.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>

#include "commands/framework/handlers.h"
#include "core/function.h"
#include "core/slist.h"

class C_geometric;

/// The area-module export object, built-in function 53: the elements picked for the next
/// computation (exportList, owned here), the elements of the last exchange file (resultList,
/// owned too, kept for runs with a new reference only) and the element scale of that file. The
/// exchange with the area module itself (filecmds/math_export.h) sets run; without it the
/// computation is not available (message 49).
class C_math_export : public C_function {
public:
    ~C_math_export() override;
    C_tslist<C_geometric> exportList;
    C_tslist<C_geometric> resultList;
    /// The element scale shared by the exported elements (-1 when they differ; 0 before the
    /// first exchange file).
    double contourScale = 0.0;
    /// The area-module command (subcode, argument); answers its status.
    std::function<int(int subcode, const char* argument)> run;

    /// run, or 49 without it.
    int execute(int subcode, const char* argument) override;
    /// Deletes the handed-over elements.
    void clearExports();
    /// Each element of the list leaves the in-list state and is drawn normally on the screen;
    /// then all are deleted.
    void discardPicked();
    void discardExported();
};

C_math_export& math_export();
/// Hands the element over; the export list owns it.
void math_export_add(C_geometric* element);

/// 142 and 143: the closed contour found from the picked element at point 0, grouped under
/// "CONTOUR_+" or "CONTOUR_-" and passed to the area module; contour errors show their message.
class A_contour_plus : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_contour_minus : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 126: a copy of the picked horizontal or vertical line, named "REFERENCE", handed over and
/// the computation started; -1 for no line, -1 and message 592 for a slanted one.
class A_reference_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// 76, step 1: once question 408 is confirmed, the selection's shown elements are scaled about
/// point 1 by the ratio of the picked element's scale to the drawing scale at command start.
class A_adopt_element_scale : public C_action {
public:
    A_adopt_element_scale();
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    double scale_;
};
/// 77: after question 403 the shown elements of the selection take the drawing scale of the
/// command's start about point 0.
class A_scale_selection : public C_action {
public:
    A_scale_selection();
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    double scale_;
};
