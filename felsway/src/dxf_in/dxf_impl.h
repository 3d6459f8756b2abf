// felsway/src/dxf_in/dxf_impl.h - helpers shared by the DXF reader's files.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "dxf_in/dxf_reader.h"

/// A value line's real: leading blanks are skipped, '.' is the decimal point, and the first
/// character that does not belong ends it; 0 when empty or unreadable.
double dxf_real(const std::string& value);
/// A decimal integer of a value line (leading blanks skipped), bounded to the int range.
int dxf_int(const std::string& value);
/// Warning 790 located at a line of the file.
/// Warning 790 at the line; fails counts the object as one the import could not convert (an
/// object already counted otherwise, as a kind the reader does not convert, passes false).
void dxf_warning790(long line, bool fails = true);
/// The index lists of the resolution step.
void dxf_push_block(int index);
void dxf_push_instance(int index);
void dxf_push_dimension(int index);
/// The drawing entity made by the TABLES section (0 when none).
int dxf_drawing_entity();
/// The block whose entities are being read (0 in ENTITIES).
int dxf_current_father();
/// The line of the code-0 line of the object whose groups hvd502 read last.
long dxf_object_line();
