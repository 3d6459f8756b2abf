// fuzz/drawing_file_fuzz.cpp - the fuzz target of the drawing-file reader: every input is read
// as a whole drawing file through the buffer entry point and what was read is written again.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Built with libFuzzer by scripts/fuzz.sh. Built with WENDRA_FUZZ_REPLAY it has a main of its
// own that runs every file of the directories or files it is given (the corpus replay of the
// unit tests).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/database/database.h"
#include "core/database/drawing_file.h"
#include "core/error.h"
#include "core/file_stream.h"
#include "core/message_sink.h"
#include "shell/settings/settings.h"

namespace {

// Reports of the core classes do not end the run: only real faults shall stop the fuzzer.
void ignore_error(const char*, int) {}

bool set_up() {
    core_error_hook = ignore_error;
    // The old-layout reader prints unknown records; they would only slow the run down.
    if (!std::freopen("/dev/null", "w", stdout)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = set_up();
    (void)ready;
    default_message_sink().clear();
    C_database db;
    (void)read_drawing_buffer(data, size, db);
    // What was read must be sound enough to be written again.
    int mode = settings.outputMode();
    settings.setOutputMode(1);
    std::vector<unsigned char> out;
    {
        C_output_file file(out, std::size_t{1} << 24);
        db.store(file);
    }
    C_file_stream::writeFailed = 0;
    settings.setOutputMode(mode);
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
