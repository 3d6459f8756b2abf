// commands/handlers/screw_builder.h - C_screw_builder, which draws screws, washers and nuts from
// their size tables ("$lib/screw/NAME.var") and drawing scripts ("$lib/screw/NAME.doit"), and the
// do-its of the fastener commands 87 and 250 that stack the parts, choose the screw's length and
// place the assembly.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Both files come from the library, edited by users: every count is bounded by its table, a
// script line that does not parse makes no element or fails the script, never more. The
// builder reads from text (buffer entry points for tests and fuzzing); the file versions read
// the file whole first. Scripts draw in millimetres; the elements are divided by the drawing
// scale.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/framework/handlers.h"
#include "core/box.h"
#include "core/point.h"
#include "core/slist.h"
#include "core/string.h"

class C_asm_data;
class C_geometric;
class C_group;

/// The folder of the size tables and drawing scripts.
constexpr const char* screw_library = "$lib/screw";

class C_screw_builder {
public:
    static constexpr int row_slots = 50;
    static constexpr int row_limit = 49;     ///< values of a row and sizes of a list that count
    static constexpr int variable_slots = 100;
    static constexpr int saved_variable_limit = 50;

    C_screw_builder();
    ~C_screw_builder();
    C_screw_builder(const C_screw_builder&) = delete;
    C_screw_builder& operator=(const C_screw_builder&) = delete;

    // --- tables -----------------------------------------------------------------------------

    /// Line 1 of the part's table into the size list (mode 3 also line 2 into the second list,
    /// message 480 and failure when the counts differ): 1, 0 for a failure, -1 when the file
    /// cannot be read.
    int readSizeList(int mode);
    int readSizeListText(std::string_view table, int mode);
    /// The block of the builder's size: pitch, row values, variables. 1; -1 no file or fewer
    /// than two lines; -2 a block cut short; -3 a key line without a number.
    int readSizeRow();
    int readSizeRowText(std::string_view table);
    /// The largest listed size not above 0.975 x the through-hole diameter; none: the size
    /// list is shown and false answered.
    bool chooseSize();
    /// The builder's size is listed (within 0.00001); else the size list and false.
    bool checkSize();
    /// Keeps the screw's lengths, variables and size; a row with more than 50 variables is
    /// refused with message 474.
    bool saveRow();
    void restoreRow();

    // --- scripts ----------------------------------------------------------------------------

    /// Runs the part script's section for the current view: 0, or -1 when the script is absent,
    /// a DECLARE line fails, a line is not understood or "END_DECLARE" is missing.
    int runScript();
    int runScriptText(std::string_view script);
    /// One DECLARE line: true when it parsed and was applied.
    bool declare(std::string_view line);
    /// One drawing line (K, L, M): the element appended to the element list, or nothing.
    void drawLine(std::string_view line);

    // --- parts ------------------------------------------------------------------------------

    /// The group holding what the view made, labelled, showed, stacked or dropped (kinds: head
    /// side 1, nut side 2, screw 3 and 4).
    void makePartGroup(C_asm_data* data, int kind, bool withLength);
    /// 0 not shown, 1 centred at the insertion point, 2 stacked.
    int visibility(int kind) const;
    void placeGroup(C_group* group, int kind);
    /// The size list window ("schraube..." names only; false otherwise).
    bool listSizes();
    /// The length list window with the value as the required minimum.
    void listLengths(double minimum);

    /// Prepares the screw (mode 3: its lists, its size, its row saved) or builds it (mode 4:
    /// length, blind hole, script, group); false on failure.
    bool buildScrew(C_asm_data* data, int mode);
    /// A washer or nut: its size listed, its row and script, its group.
    bool buildPart(C_asm_data* data, int kind);
    /// The standard length between the minimum and maximum of the stacks and the clamp length.
    bool chooseLength();
    /// The screw group last: the plan views keep the outermost parts, the elevations hide and
    /// clip the screw behind the stacks.
    void finishScrew();
    /// The groups as one assembly, confirmed, with centre lines, turned about the insertion
    /// point into the drawing; false when it was not confirmed (nothing inserted).
    bool insertAssembly();
    /// Deletes the elements and groups made so far.
    void deleteElements();

    // --- state -------------------------------------------------------------------------------

    double size = 0.0;
    double length = 0.0;
    double threadLength = 0.0;
    double pitch = 0.0;
    double rowKey = 0.0;
    double rowValues[row_slots] = {};
    int rowCount = 0;
    double variables[variable_slots] = {};
    int variableCount = 0;
    double savedLengths[row_slots] = {};
    int savedLengthCount = 0;
    double savedVariables[saved_variable_limit + 1] = {};
    int savedVariableCount = 0;
    double savedSize = 0.0;
    double sizes[row_slots] = {};
    int sizeCount = 0;
    double secondList[row_slots] = {};
    int secondCount = 0;
    C_string partName;
    C_tslist<C_geometric> elements;
    C_tslist<C_geometric> groups;
    C_point insertion;
    /// Turn of the assembly about the insertion point.
    double angle = 0.0;
    /// Requested thread diameter and length of the confirmation.
    double requestedDiameter = 0.0;
    double requestedLength = 0.0;

    /// The table or script path of the part.
    std::string tablePath() const;
    std::string scriptPath() const;

private:
    double value(int reference) const;
};

/// The answers kept between placements.
struct C_screw_requests {
    double threadDiameter = 12.0;
    double holeDiameter = 12.5;
    double length = 0.0;
};
C_screw_requests& screw_requests();

/// Confirms the built size and length against the request (message 442, or 468 with both):
/// false when the answer begins with "n" or "N" or the question 468 is cancelled.
bool confirm_screw_size(double size, double length, double requestedSize, double requestedLength);
/// "1 1 " and the label from the blank after its first word; empty for a one-word label.
C_string screw_parts_list_text(const C_string& label);
/// Splits the elements at the edges of the box (shrunk by 0.00001 at bottom and top) and keeps
/// the pieces outside it; tiny lines and arcs and other kinds of pieces are dropped.
void clip_elements_to_box(C_tslist<C_geometric>& elements, const C_box& box);

/// 87 step 2: the diameters and the length asked.
class A_screw_sizes : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 87 step 4: the fastener between the clamp points at the insertion point, turned towards the
/// direction point.
class A_screw_place : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
    C_screw_builder& builder() { return builder_; }

private:
    C_screw_builder builder_;
};
/// 250: the fastener of a plan view at the picked point.
class A_screw_place_plan : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
    C_screw_builder& builder() { return builder_; }

private:
    C_screw_builder builder_;
};

/// Steps 4 to 8 of the placement with the builder (after the clamp length and the angle): 0,
/// -3 the screw's sizes, -1 a head-side part, -2 a nut-side part or the screw.
int place_fastener(C_asm_data* data, C_screw_builder& builder);
