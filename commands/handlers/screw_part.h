// commands/handlers/screw_part.h - C_screw_part, the single fastener selection filled by the
// menus (built-in functions 55 and 56): screw, washers at the head, washers and nut at the
// far side, the view, the blind-hole and centre-line switches, the part stacks, the hole
// record, and the names of the shipped parts.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/box.h"
#include "core/function.h"
#include "core/string.h"

/// The hole record of a placement.
struct C_screw_hole {
    double throughHole = 0.0;    ///< through-hole diameter
    double coreDepth = 0.0;      ///< core hole depth (blind hole)
    double threadDepth = 0.0;    ///< thread depth (blind hole)
    double clampLength = 0.0;
    double threadHole = 0.0;     ///< hole diameter of the thread, 1.02 x size
    double minProtrusion = 0.0;
    double maxProtrusion = 0.0;
};

class C_screw_part {
public:
    static constexpr int text_slots = 20;
    static constexpr int text_limit = 19;

    /// Appends the text while fewer than 19 are held: 0, or 0xffff when the list is full.
    int addParameter(const char* text);
    int addOption(const char* text);
    /// Removes every entry that begins with the text, keeping the order of the others.
    void removeParameter(const char* text);
    void removeOption(const char* text);
    /// The view: the text when it is "GRUNDRISS", "SEITENRISS", "MUTTERRISS" or "SACKLOCH",
    /// else "AUFRISS".
    void setView(const char* text);
    C_string viewName() const { return view_; }
    /// Both stacks unset and both lists emptied.
    void resetPoints();
    /// Both stacks unset.
    void clearPoints();

    int parameterCount() const { return parameters_; }
    int optionCount() const { return options_; }
    const C_string& parameter(int i) const { return parameterTexts_[i]; }
    const C_string& option(int i) const { return optionTexts_[i]; }
    const C_string& screwName() const { return screw_; }
    void setScrewName(const char* name) { screw_ = name; }
    /// The head-side and nut-side stacks; a box with both corners at (0, 0) is unset.
    const C_box& headStack() const { return headStack_; }
    const C_box& nutStack() const { return nutStack_; }
    /// The stack grows by the box (an unset stack becomes the box).
    void uniteHeadStack(const C_box& box);
    void uniteNutStack(const C_box& box);
    C_screw_hole& holeData() { return hole_; }
    int blindHole() const { return blindHole_; }
    void setBlindHole(int on) { blindHole_ = static_cast<std::int16_t>(on); }
    int centreLines() const { return centreLines_; }
    void setCentreLines(int on) { centreLines_ = static_cast<std::int16_t>(on); }

private:
    C_string parameterTexts_[text_slots];
    C_string optionTexts_[text_slots];
    C_string screw_;
    C_string view_{"AUFRISS"};
    std::int16_t parameters_ = 0;
    std::int16_t options_ = 0;
    C_box headStack_{0.0, 0.0, 0.0, 0.0};
    C_box nutStack_{0.0, 0.0, 0.0, 0.0};
    std::int16_t blindHole_ = 0;
    std::int16_t centreLines_ = 0;
    C_screw_hole hole_;
};

/// The one selection of the program.
C_screw_part& screw_part();

/// A box whose two corners are (0, 0).
bool stack_unset(const C_box& box);

/// The designation of a part by the beginning of its script name ("schraubeDIN933..." is
/// "Sechskantschraube DIN 933"); a name that matches none is its own designation.
C_string screw_designation(const char* scriptName);

/// Built-in function 55: changes the selection by subcode (1 nut-side parts, 2 head-side
/// parts, 3 screw, 4 view, 5 centre lines, 6 blind hole, 7 reset, 8 places the fastener).
class C_screw_selection_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

/// Built-in function 56: subcode 1 unsets the stacks and loads the named sub-menu; 0.
class C_screw_menu_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};
