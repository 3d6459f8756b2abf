// fuzz/commands/screw_fuzz.cpp - the fuzz target of the fastener library: the input is a size
// table and a drawing script (separated by the first form feed); the table's lists and the row
// of each listed size are read and the script run in every view.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Built with libFuzzer by scripts/fuzz.sh; with fuzz/replay_main.cpp it replays the seed corpus
// under CTest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/message_sink.h"

#include "commands/handlers/screw_builder.h"
#include "commands/handlers/screw_part.h"
#include "elements/base/geometric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The messages shown go to the default sink, whose log must not grow from run to run.
    default_message_sink().clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\f');
    const std::string_view table = input.substr(0, split);
    const std::string_view script = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    C_screw_builder b;
    b.partName = "schraubeDIN933";
    if (b.readSizeListText(table, 3) < 0) __builtin_trap();
    if (b.sizeCount > C_screw_builder::row_limit || b.secondCount > C_screw_builder::row_limit) __builtin_trap();
    const int sizes = b.sizeCount;
    for (int i = 0; i < sizes && i < 4; ++i) {
        b.size = b.sizes[i];
        b.readSizeRowText(table);
        if (b.rowCount > C_screw_builder::row_limit || b.variableCount > C_screw_builder::variable_slots - 1)
            __builtin_trap();
        if (b.saveRow()) b.restoreRow();
        b.length = 40.0;
        for (const char* view : {"AUFRISS", "GRUNDRISS", "SEITENRISS", "MUTTERRISS", "SACKLOCH"}) {
            screw_part().setView(view);
            (void)b.runScriptText(script);
            b.elements.deleteAll();
        }
    }
    screw_part().setView("AUFRISS");
    return 0;
}
