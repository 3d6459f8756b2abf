// tools/dxf/dxf2drw/protocol.h - C_import_protocol, what the DXF reader met and converted, and
// the protocol file beside the DXF file.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace dxf2drw {

class C_unknown_names;

class C_import_protocol {
public:
    static constexpr int slot_count = 17;
    /// The counted names in slot order: LINE ... INSERT, ATTDEF, XDATA, SONSTIGE.
    static const char* const slot_names[slot_count];

    /// Counts a name of the slot table (exact); ATTDEF, XDATA and SONSTIGE always as not
    /// converted; other names are not counted.
    void count(int converted, const char* name);
    void setFileNames(const std::string& input, const std::string& output) {
        input_ = input;
        output_ = output;
    }
    /// A line of its own after the head (the layers folded onto the last layer, for example).
    void addNote(const std::string& line) { notes_.push_back(line); }

    int readCount(int slot) const { return read_[static_cast<std::size_t>(slot)]; }
    int convertedCount(int slot) const { return converted_[static_cast<std::size_t>(slot)]; }
    static int slotOf(const char* name);

    /// The protocol text: head with date and time, unmapped names, the count table.
    std::string text(const C_unknown_names& unknown, const std::tm& now) const;
    /// Writes the text to "<input's file name>.log" in the exchange folder; false when the
    /// file cannot be written.
    bool write(const C_unknown_names& unknown, const std::tm& now) const;
    /// That file's path; empty when there is no exchange folder.
    std::string path() const;

private:
    std::array<int, slot_count> read_{};
    std::array<int, slot_count> converted_{};
    std::string input_, output_;
    std::vector<std::string> notes_;
};

} // namespace dxf2drw
