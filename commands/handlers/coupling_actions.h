// commands/handlers/coupling_actions.h - the drawing-number coupling with the outside
// product-data program: its data (C_pdm_coupling), the answer file and the error report, and
// the do-its of the two commands that hand a picked group to the program.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The coupling's menu function (file commands) sets the operation kind and the program and
// folder before it starts command 273 or 274; the group carries its drawing number and index
// in the attributes "QUELP_Z_NUMMER" and "QUELP_Z_INDEX".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "commands/framework/handlers.h"
#include "core/string.h"

class C_pdm_coupling {
public:
    /// The operation kind 1 to 10 of the running request.
    int operation = 0;
    /// The coupling program (started with an argument vector, waited for).
    C_string program;
    /// The exchange folder of the current drawing, the answer and the error file.
    C_string directory;
    /// The title of the current drawing handed over.
    C_string drawingName;
    /// The number and index the program answered last ("NULL" when none).
    C_string number = "NULL";
    C_string index = "NULL";

    /// directory followed by name ("/ZCH_AKT.WDN", "/nc_aus.dat", "/ncerror.dat").
    C_string file(const char* name) const;
};

/// The program's coupling object.
C_pdm_coupling& pdm_coupling();

/// Takes the leading word of each of the answer file's first two lines as number and index
/// ("NULL" where a line is missing); if the file cannot be opened: message 1129, false, and
/// both left as they were.
bool nc_read_output_names(C_pdm_coupling& coupling);
/// A non-zero exit code of the program: 1 shows message 1130, others open the error file in
/// the configured text editor and wait for it.
void nc_error_report(C_pdm_coupling& coupling, int exitCode);
/// The arguments after the program name for an operation kind of command 273 (handOver) or
/// 274; empty when the kind starts nothing there.
std::vector<std::string> coupling_arguments(int operation, bool handOver, const char* number, const char* index,
                                            const char* paperWord);

/// 273, step 1: writes the picked group as the current drawing (origin the last point) and
/// starts the program; 1 when nothing is picked, the drawing has no header, the user refuses
/// to lose inactive layers or the file cannot be written.
class A_hand_over_drawing : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 274: starts the program on the picked group's drawing number; kind 6 gives the group the
/// number and index the program answers.
class A_number_operation : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
