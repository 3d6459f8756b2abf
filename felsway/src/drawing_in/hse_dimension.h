// felsway/src/drawing_in/hse_dimension.h - hse500: a dimension record of the text export read, its parts written at once.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct IgsDimension;

/// Reads the dimension record at the drawing position into the dimension; its note, leaders,
/// witness lines (and on the DXF road its arrowheads and dimension lines) are written while it
/// reads. 0 read; -1 an unknown keyword or word, a missing value, the file's end or a failed
/// part; -99 blanked and not wanted, or an arc length below level PLUS.
int hse500(int entityIndex, int drawingPosition, IgsDimension& dimension);
