// app/main.cpp - the wendra program: everything happens in WinMain.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_start.h"

int main(int argc, char** argv) {
    return WinMain(argc, argv);
}
