// database/database_export.h - the framing texts and values of the database's exports (the
// translator's '@' text export, 3D curve text, binary 3D exchange file).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The export switches and the '@' record counter are those of the groups and element headers
// (elements/group.h, elements/element.h); C_database::store writes the exports by the output
// mode (database/database.h).
#pragma once
#include <cstdint>

/// The first line of the '@' export.
constexpr const char* text_export_title = "TOP: Output from Wendra";
/// Curve titles of the 3D curve text, plain and scaled for the 3D transfer.
constexpr const char* curve_title_plain = "Wendra 3D CURVE";
constexpr const char* curve_title_scaled = "Wendra 3D TMP_2D_3D";
/// The start value of the binary 3D exchange and its end pair.
constexpr std::int32_t exchange_start_value = 2048;
constexpr std::int32_t exchange_end_value = 9;

/// The curve title for the settings' scaling switch.
inline const char* curve_title(int scaled) { return scaled ? curve_title_scaled : curve_title_plain; }
