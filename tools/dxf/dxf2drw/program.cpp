// tools/dxf/dxf2drw/program.cpp - the dxf2drw program frame: command line, catalogue, files,
// signals, the phases and the last one that writes the drawing and the protocol.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/dxf2drw/program.h"

#include <cerrno>
#include <cstring>

#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>

#include "core/file_stream.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/system_reason.h"
#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/common/program_frame.h"
#include "tools/dxf/common/safe_file.h"
#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/importer.h"
#include "tools/dxf/dxf2drw/source.h"
#include "tools/dxf/dxf2drw/store.h"

namespace dxf2drw {

using dxf_common::base_name;
using dxf_common::local_now;
using dxf_common::message_text;

namespace {

constexpr const char* version_text = "2.3 Rev. 1";
constexpr const char* drawing_program = "dxf2drw";

// Separators and letter case do not matter when the words are compared with the prefix.
bool begins_with_prefix(const std::string& word, const std::string& prefix) {
    if (prefix.empty() || word.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = word[i], b = prefix[i];
        if (is_path_separator(a) && is_path_separator(b)) continue;
        if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b))) return false;
    }
    return true;
}

// NATIONALITY 2 English, 3 French, anything else German.
char by_block_letter(const C_import_config& config) {
    int n = config.switchValue("NATIONALITY");
    return n == 2 ? 'e' : n == 3 ? 'f' : 'd';
}

void run_phases(C_dxf_importer& importer) {
    importer.readHeader();
    importer.readTables();
    importer.readBlocks();
    importer.readEntities();
}

bool store_into(C_dxf_importer& importer, std::vector<unsigned char>& bytes, const std::tm& now) {
    C_output_file out(bytes);
    bool ok = store_drawing(out, importer.drawing(), importer.paper(), importer.layerTable(), now);
    ok = out.close() != 0 && ok;
    C_file_stream::writeFailed = 0;
    return ok;
}

} // namespace

C_command parse_command_line(const std::vector<std::string>& words, const std::string& tempPrefix) {
    C_command cmd;
    std::size_t n = words.size();
    bool drawing = n > 0 && base_name(words[0]) == drawing_program;
    if (n == 2 && (words[1][0] == 'v' || words[1][0] == 'V')) {
        cmd.action = C_command::version;
        cmd.mode = drawing ? 0 : 2;
        return cmd;
    }
    if (n < 3) {
        cmd.action = C_command::usage;
        cmd.mode = drawing ? 0 : 2;
        return cmd;
    }
    cmd.action = C_command::convert;
    if (!drawing) {
        cmd.mode = 2;
        cmd.input = words[1];
        cmd.output = words[2];
        return cmd;
    }
    std::size_t out = 2;
    for (std::size_t k = 2; k < n; ++k)
        if (begins_with_prefix(words[k], tempPrefix)) {
            out = k;
            break;
        }
    cmd.input = words[1];
    for (std::size_t k = 2; k < out; ++k) cmd.input += " " + words[k];
    cmd.output = words[out];
    cmd.mode = n == out + 2 && words[out + 1] == "-sw" ? 1 : 0;
    return cmd;
}

int run_dxf2drw(const std::vector<std::string>& words) {
    // Before anything is made: a signal leaves no temporary.
    dxf_common::catch_signals();
    init_user_dir();
    C_command cmd = parse_command_line(words, expand_path("~dxf-"));
    bool titleBlock = cmd.mode == 2;
    if (cmd.action == C_command::version) {
        std::fprintf(stderr, titleBlock ? "DXF2TBL: Version %s\n" : "DXF2DRW: Version %s\n", version_text);
        return 1;
    }
    if (cmd.action == C_command::usage) {
        std::fprintf(stderr, "%s %s\n", message_text(102),
                     titleBlock ? "dxf2tbl <DXF-Datei> <Zeichnungsdatei>" : "dxf2drw <DXF-Datei> <Zeichnungsdatei> [-sw]");
        return 1;
    }
    if (dxf_common::load_catalogue() != 0) {
        std::fputs("Unable to open DXF2DRW-Messagefile\n", stderr);
        std::fprintf(stderr, "Messagefile should be at %s\n", dxf_common::catalogue_path().c_str());
        return 1;
    }
    std::string input = native_path(cmd.input);
    std::string output = native_path(cmd.output);
    if (cmd.input == cmd.output || input == output || dxf_common::same_file(input, output)) {
        std::fprintf(stderr, "%s\n", message_text(144));
        return 2;
    }
    // The input first: a file that cannot be read leaves no output behind.
    std::string reason;
    std::unique_ptr<C_dxf_source> source = C_dxf_source::open(input, &reason);
    if (!source) {
        std::fprintf(stderr, "%s %s: %s\n", message_text(104), cmd.input.c_str(), reason.c_str());
        return 3;
    }
    dxf_common::C_safe_file drawingFile;
    if (!drawingFile.create(output)) {
        std::fprintf(stderr, "%s %s: %s\n", message_text(103), cmd.output.c_str(), german_system_reason(errno).c_str());
        return 2;
    }
    C_import_config config;
    if (config.load(cmd.mode, stdout, stderr) != 0) {
        std::fprintf(stderr, "%s\n", message_text(106));
        return 6;
    }
    C_dxf_importer importer(cmd.mode, config, *source, stdout, stderr);
    importer.protocol().setFileNames(cmd.input, cmd.output);
    importer.setByBlockWord(by_block_letter(config));
    if (!titleBlock) std::printf("%s\n", message_text(150));
    std::fflush(stdout);
    std::vector<unsigned char> bytes;
    std::tm now = local_now();
    try {
        run_phases(importer);
    } catch (const C_fatal_exit& e) {
        return e.code;
    }
    // A full disk: the file and the system's reason.
    bool stored = store_into(importer, bytes, now);
    errno = 0;
    if (!stored || !drawingFile.write(bytes.data(), bytes.size()) || !drawingFile.commit()) {
        const int error = errno;
        if (stored) std::fprintf(stderr, "%s %s: %s\n", message_text(103), cmd.output.c_str(), german_system_reason(error ? error : EIO).c_str());
        else std::fprintf(stderr, "%s\n", message_text(103));
        return 2;
    }
    if (importer.lostTexts() > 0)
        importer.protocol().addNote(std::string(message_text(154)) + " " + std::to_string(importer.lostTexts()));
    if (!importer.protocol().write(config.unknown(), now)) std::fprintf(stderr, "%s\n", message_text(119));
    if (!titleBlock) std::printf("%s\n", message_text(151));
    // Entities of kinds the converter does not know: one line, and the file did not arrive whole.
    const std::string left = importer.leftOut();
    if (!left.empty()) std::fprintf(stderr, "%s %s\n", message_text(153), left.c_str());
    // Texts whose characters Latin-1 cannot hold arrived replaced: said, and not whole either.
    if (importer.lostTexts() > 0) std::fprintf(stderr, "%s %ld\n", message_text(154), importer.lostTexts());
    const std::string cut = importer.cutTexts();
    if (!cut.empty()) std::fprintf(stderr, "%s %s\n", message_text(156), cut.c_str());
    if (!left.empty() || !cut.empty() || importer.lostTexts() > 0) return 4;
    return 0;
}

int convert_dxf_buffer(const char* data, std::size_t size, const std::string& configText, int mode,
                       std::vector<unsigned char>& drawing, std::FILE* out, std::FILE* err,
                       const C_expansion_limits* limits) {
    C_import_config config;
    if (mode == 2) config.addTitleBlockLineTypes();
    if (config.loadText(configText, err) != 0) return 6;
    C_dxf_source source(data, size);
    C_dxf_importer importer(mode, config, source, out, err);
    importer.setByBlockWord(by_block_letter(config));
    if (limits) importer.setLimits(*limits);
    try {
        run_phases(importer);
    } catch (const C_fatal_exit& e) {
        return e.code;
    }
    drawing.clear();
    return store_into(importer, drawing, local_now()) ? 0 : 2;
}

} // namespace dxf2drw
