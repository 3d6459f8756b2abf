// felsway/src/iges_in/iges_levels.h - the level functions of an IGES file read before its entities.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Reads every level function (406 form 3) of the loaded table: its text names its level, and
/// a blanked one hides the level's layer. With the file's layers made by name, the entities of a
/// hidden level lose their own blank digit, which the layer's state gave them. 0.
int pov_level_functions();
