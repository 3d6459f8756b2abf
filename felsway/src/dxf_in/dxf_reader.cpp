// felsway/src/dxf_in/dxf_reader.cpp - the own DXF R12 reader's driver entries (section readers still absent).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxf_in/dxf_reader.h"

#include "driver/config.h"
#include "entity/igs_drawing_list.h"

void stt510() {
  settings.dimensionMode = 1;
  settings.viewHandling = 2;
  settings.consoleStatistics = 1;
  settings.unit = 1;
}

void stt520() { settings.layerNaming = 1; }

int stt840(FILE*) { return -1; }
int stt842(FILE*) { return -1; }
int stt844(FILE*) { return -1; }
int stt846(FILE*) { return -1; }
void stt845() {}
void stt849() {}
bool dxf_drawing_list_empty() { return drawingList.count == 0; }
