// tools/dxf/drw2dxf/main.cpp - drw2dxf (and tbl2dxf): drawing file to DXF.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "core/platform.h"
#include "tools/dxf/drw2dxf/program.h"

int main(int argc, char** argv) {
    show_console_in_utf8();   // the catalogue's messages are Latin-1
    std::vector<std::string> words(argv, argv + argc);
    return drw2dxf::run_drw2dxf(words);
}
