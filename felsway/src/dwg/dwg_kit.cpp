// felsway/src/dwg/dwg_kit.cpp - the kit road's entries; without the kit they answer failure.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dwg/dwg_kit.h"

#include "driver/config.h"
#include "classlib/oxu_msg.h"

std::vector<DwgLineType> dwgLineTypeList;

int DwgIn::init(const char*) { return -1; }
int DwgIn::ReadFile(const char*) { return -1; }
int DwgOut::init(const char*) { return -1; }
int DwgOut::saveFile(const char*) { return -1; }

int DwgOutPara::ReadPara(const char* parameterFile) {
  // The message threshold follows the message level before the message file is read.
  switch (settings.messageLevel) {
    case -1: oxu_msg_set_threshold(4); break;
    case 1: oxu_msg_set_threshold(2); break;
    case 2: oxu_msg_set_threshold(1); break;
    default: oxu_msg_set_threshold(0); break;
  }
  std::string language = configRecord.language.empty() ? "german" : configRecord.language;
  std::string file = translatorSession.messageDirectory + "dwg_" + language.substr(0, 2) + ".msg";
  oxu_msg_load(file.c_str());
  (void)parameterFile;  // the parameter file itself is the kit's
  return -1;
}
