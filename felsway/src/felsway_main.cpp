// felsway/src/felsway_main.cpp - main of the translator felsway: the run, then the exit code at once.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include "driver/stt_command_line.h"

int main(int argc, char** argv) {
  int code = felsway_main(argc, argv);
  // The process ends at once: the global records are not destroyed at exit.
  _exit(code);
}
