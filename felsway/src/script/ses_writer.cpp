// felsway/src/script/ses_writer.cpp - the script writer's driver entries; the writer itself is still absent.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/ses_writer.h"

namespace {
std::vector<std::string> ownFonts;
std::vector<std::string> foreignFonts;
}  // namespace

void ses_module_start() {
  ownFonts.clear();
  foreignFonts.clear();
  ownFonts.reserve(10);
}

void ses_module_release() {
  ownFonts.clear();
  foreignFonts.clear();
}

int ses721() { return -7; }
int ses_close_import() { return 0; }
int ses421() { return 0; }

void ses_add_own_font(const char* name) {
  if (name) ownFonts.emplace_back(name);
}

const std::vector<std::string>& ses_own_fonts() { return ownFonts; }

std::vector<std::string>& foreignFontList() { return foreignFonts; }
