// felsway/src/drawing_in/hse_reader.cpp - the drawing data reader's driver entries (the reader itself is still absent).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_in/hse_reader.h"

#include "driver/config.h"

void hse_module_start() {}
void hse_module_release() {}
std::string hse800(const char*) { return "cad_2d"; }
int hse805() { return 0; }

int hse820(float* resolution) {
  if (resolution) *resolution = static_cast<float>(MINM_RESO_WERT);
  return 0;
}

void hse_register_services() {}

int ElementFileReader::read() { return -1; }
