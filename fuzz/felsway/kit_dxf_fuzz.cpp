// fuzz/felsway/kit_dxf_fuzz.cpp - the fuzz target of the kit's DXF reader: every input is read as a DXF file; what
// the kit accepts goes through the kit road's counting and filling passes into the entity table, which must agree.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Built with libFuzzer by scripts/fuzz.sh; with fuzz/replay_main.cpp it replays the seed corpus
// under CTest.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "classlib/oxu_msg.h"
#include "entity/igs_name_list.h"
#include "entity/ldv_entity_table.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit_road/dwg_in.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::ostringstream sink;
  oxu_msg_set_sink(&sink);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kit::Result<std::unique_ptr<kit::Database>> r = kit::read_dxf(text, "fuzz.dxf");
  if (r.ok()) {
    // The passes print their counts; the fuzzer's output is not the place for them.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    dwgLayerList.clear();
    const int mismatches = DwgIn::countMismatches();
    DwgIn::convertDatabase(*r.value(), "fuzz.dxf");
    ldv135();
    // The filling pass writes exactly the records the counting pass reserved (the message
    // that says otherwise can also be the file's own text).
    if (DwgIn::countMismatches() != mismatches) __builtin_trap();
  }
  sink.str("");
  return 0;
}
