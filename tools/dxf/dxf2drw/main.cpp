// tools/dxf/dxf2drw/main.cpp - dxf2drw (and dxf2tbl): DXF to drawing file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "core/platform.h"
#include "tools/dxf/dxf2drw/program.h"

int main(int argc, char** argv) {
    show_console_in_utf8();   // the catalogue's messages are Latin-1
    std::vector<std::string> words(argv, argv + argc);
    return dxf2drw::run_dxf2drw(words);
}
