// tools/iges2drw/iges_protocol.h - C_iges_protocol, the ".log" protocol of a run: the entity
// statistics by kind, the counters of the conversion and a copy of the configuration.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "tools/igeslib/iges_record.h"

/// Millimetres per unit of an IGES file's Global section (unit flag, unit name); 1 for
/// millimetres and for a unit it does not know.
double iges_unit_factor(int flag, const std::string& name);

/// The version text of the program.
constexpr const char* iges2drw_version = "Wendra Iges2drw 4.0 beta Rev. 1";

/// Message 427 with the corners of a drawing moved to the origin (lower x, upper x, lower y,
/// upper y).
std::string iges_moved_text(const double (&corners)[4]);

class C_iges_protocol {
public:
    std::string igesPath;
    std::string drawingPath;
    std::int32_t count_404 = 0, count_405 = 0, count_406 = 0, count_407 = 0;
    std::int32_t count_411 = 0, count_412 = 0, count_413 = 0, count_414 = 0, count_424 = 0;
    std::int32_t count_421 = 0, count_422 = 0;
    std::int32_t leader_fix = 0;
    double values_425[4] = {0, 0, 0, 0};   ///< lower x, upper x, lower y, upper y
    double values_427[4] = {0, 0, 0, 0};
    int flag_425 = 0, flag_426 = 0, flag_427 = 0;
    std::string unitName;       ///< the file's unit when it is not millimetres
    double unitFactor = 1.0;    ///< millimetres per unit of the file

    /// The whole protocol text: header, statistics (the four arrays of the reader), counters,
    /// the configuration file copied (or message 301 on standard error when it cannot be
    /// read).
    std::string text(const int (&stats)[4][iges_kind_count], const std::string& configPath) const;
    /// Writes the text to the drawing path with ".log" appended; 1, or 0 when the file
    /// cannot be written.
    int write(const int (&stats)[4][iges_kind_count], const std::string& configPath) const;
};
