// felsway/src/dxf_in/dxf_reader.h - the own DXF R12 reader's entries that the driver calls.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The section readers are not part of this build yet: they answer failure, so an
// own DXF import ends with the failed step's code.
#pragma once

#include <cstdio>

/// Own DXF defaults before the configuration is read: dimension mode 1, view
/// handling 2, console statistics 1, unit 1 (inch).
void stt510();
/// After the configuration: layer names as read.
void stt520();
/// HEADER section; 0 when read.
int stt840(FILE* file);
/// TABLES, BLOCKS, ENTITIES (file positioned after the section name); 0 when read up to ENDSEC.
int stt842(FILE* file);
int stt844(FILE* file);
int stt846(FILE* file);
/// Post-processing after all sections.
void stt845();
/// Releases the reader's lists.
void stt849();
/// True when the reader collected no drawing (the view handling then becomes 0).
bool dxf_drawing_list_empty();
