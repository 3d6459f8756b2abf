// fuzz/dxf_read_fuzz.cpp - the fuzz target of the own DXF R12 reader: every input is read as a whole DXF
// file through the buffer entry point and converted into a script that goes nowhere.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Built with libFuzzer by scripts/fuzz.sh. Built with WENDRA_FUZZ_REPLAY it has a main of its
// own that runs every file of the directories or files it is given (the corpus replay of the
// unit tests).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "convert/cee_convert.h"

#include "dxf_in/dxf_memory.h"

namespace {

bool set_up() {
  // Messages and protocol lines would only slow the run down.
  return std::freopen("/dev/null", "w", stdout) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = set_up();
  (void)ready;
  // A few kilobytes may nest instances into a great many; each input stays short to run.
  conversionState.dissolvedLimit = 20000;
  dxf_import_buffer(reinterpret_cast<const char*>(data), size, "/dev/null");
  return 0;
}

#ifdef WENDRA_FUZZ_REPLAY
#include <filesystem>
#include <fstream>
#include <iterator>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<fs::path> paths;
    if (fs::is_directory(argv[i])) {
      for (const auto& entry : fs::directory_iterator(argv[i]))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    } else {
      paths.emplace_back(argv[i]);
    }
    for (const fs::path& p : paths) {
      std::ifstream in(p, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", p.c_str());
        return 1;
      }
      std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::fprintf(stderr, "%s\n", p.c_str());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++files;
    }
  }
  std::fprintf(stderr, "%d files replayed\n", files);
  return files > 0 ? 0 : 1;
}
#endif
