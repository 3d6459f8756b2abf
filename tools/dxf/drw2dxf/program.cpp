// tools/dxf/drw2dxf/program.cpp - the drw2dxf program frame: command line, protocol file,
// construction of DxfConverter, the phases in their order, the error exit and the clean-up.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/drw2dxf/program.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "core/format.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/system_reason.h"
#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/common/program_frame.h"
#include "tools/dxf/common/safe_file.h"
#include "tools/dxf/drw2dxf/converter.h"

namespace drw2dxf {

using dxf_common::base_name;
using dxf_common::local_now;
using dxf_common::message_text;

namespace {

constexpr const char* version_text = "2006 Rev. 1";
constexpr const char* normal_program = "drw2dxf";
constexpr const char* program_id = "drw2dxf";

long file_size(const std::string& path) {
    struct stat st;
    if (stat(native_path(path).c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

// The protocol of a normal-mode run: a private fixed-name file in the exchange folder.
std::FILE* protocol_file = nullptr;
// Its descriptor for the signal handler, -1 while there is none.
volatile sig_atomic_t protocol_fd = -1;

void protocol_line(const std::string& text) {
    if (!protocol_file) return;
    std::fprintf(protocol_file, "%s\n", text.c_str());
    std::fflush(protocol_file);
}

// Async-signal-safe: the signal handler's last protocol line.
void protocol_signal_line() {
    const int fd = protocol_fd;
    if (fd < 0) return;
    static const char line[] = "aufgetretener Fehler: 20\n";
    ssize_t ignored = ::write(fd, line, sizeof line - 1);
    (void)ignored;
}

} // namespace

// --- the converter -------------------------------------------------------------------------------

DxfConverter::DxfConverter(int mode, C_io io, DxfConfig config)
    : mode_(mode), io_(std::move(io)), config_(std::move(config)) {
    if (!io_.protocol) io_.protocol = [](const std::string&) {};
    levels_.resize(8);
}

DxfConverter::~DxfConverter() {
    releaseTemporaries();
}

void DxfConverter::openTempFiles() {
    if (io_.memoryTemporaries) {
        layerFile_.openMemory();
        blockFile_.openMemory();
        shapeFile_.openMemory();
        return;
    }
    // No name for a temporary: the message says where and why.
    auto noName = [&](const C_temp_text& t, int code) {
        std::fprintf(io_.err, "%s %s\n", message_text(134), t.failure().c_str());
        errorExit(code);
    };
    if (!layerFile_.makeName()) noName(layerFile_, 5);
    if (!blockFile_.makeName()) noName(blockFile_, 7);
    if (!shapeFile_.makeName()) noName(shapeFile_, 7);
    if (!layerFile_.open()) {
        std::fprintf(io_.out, "%s %s\n", message_text(134), program_id);
        errorExit(8);
    }
    if (!blockFile_.open() || !shapeFile_.open()) {
        std::fprintf(io_.out, "%s %s\n", message_text(134), program_id);
        errorExit(10);
    }
}

void DxfConverter::releaseTemporaries() {
    layerFile_.remove();
    blockFile_.remove();
    shapeFile_.remove();
}

void DxfConverter::errorExit(int code) {
    io_.protocol(format_string("aufgetretener Fehler: %d", code));
    releaseTemporaries();
    // No partial DXF file is left behind.
    if (io_.output) io_.output->discard();
    throw C_error_exit{code};
}

void DxfConverter::run() {
    C_record_reader& first = *io_.first;
    version_ = readDrawingHeader(first, header_);
    if (version_ == 0) {
        std::fprintf(io_.err, "%s\n", message_text(131));
        errorExit(1);
    }
    full_ = header_[0] != "5.A D";
    modeOne_ = full_ && version_ >= 688;
    writeHeaderSection();
    readLayerList();
    skipDuplicateLinks(first);
    writeTablesSection();
    writeBlocksSection();

    C_record_reader& second = *io_.second;
    std::string lines[8];
    if (readDrawingHeader(second, lines) == 0) {
        std::fprintf(io_.err, "%s %s\n", message_text(132), program_id);
        errorExit(1);
    }
    skipLayerRecords(second);
    skipDuplicateLinks(second);
    writeEntitiesSection();
    auto failed = [&] {
        const int error = errno;
        std::fprintf(io_.out, "%s %s\n", message_text(136), german_system_reason(error ? error : EIO).c_str());
        errorExit(20);
    };
    errno = 0;
    if (!line("  0") || !line("EOF") || !io_.output->flush()) failed();
    // Finish: the DXF file replaces its target, the temporaries go, the log is written.
    if (!io_.output->commit()) failed();
    releaseTemporaries();
}

// --- the program ---------------------------------------------------------------------------------

C_command parse_command_line(const std::vector<std::string>& words) {
    C_command cmd;
    std::size_t n = words.size();
    bool normal = n > 0 && base_name(words[0]) == normal_program;
    cmd.mode = normal ? 0 : 2;
    if (n == 2 && (words[1][0] == 'v' || words[1][0] == 'V')) {
        cmd.action = C_command::version;
        return cmd;
    }
    if (n < 3) {
        cmd.action = C_command::usage;
        return cmd;
    }
    cmd.action = C_command::convert;
    cmd.source = words[1];
    std::size_t j = 2;
    if (normal) {
        // The destination may come as several words, up to the first option word.
        cmd.destination = words[2];
        for (j = 3; j < n && words[j][0] != '-'; ++j) cmd.destination += " " + words[j];
        if (n == j + 2 && words[j + 1] == "-sw") cmd.mode = 1;
    } else {
        cmd.destination = words[2];
        j = 3;
    }
    for (std::size_t k = 3; k < n; ++k)
        if (words[k][0] == '-') cmd.letters.push_back(words[k].size() > 1 ? words[k][1] : '\0');
    return cmd;
}

int run_drw2dxf(const std::vector<std::string>& words) {
    // Before anything is made: a signal leaves no temporary.
    dxf_common::catch_signals(protocol_signal_line);
    C_command cmd = parse_command_line(words);
    const char* word0 = words.empty() ? normal_program : words[0].c_str();
    bool titleBlock = cmd.mode == 2;
    if (cmd.action == C_command::version) {
        std::printf(titleBlock ? "TBL2DXF: Version %s\n" : "DRW2DXF: Version %s\n", version_text);
        return 1;
    }
    if (cmd.action == C_command::usage) {
        std::printf("%s : Usage: < Source filename > < Destination filename> [-e|d|f]\n", word0);
        return 1;
    }

    DxfConverter::C_io io;
    io.protocol = [](const std::string&) {};
    if (!titleBlock) {
        init_user_dir();
        auto path = exchange_path("dxf_prot.txt");
        // A new file that takes the place of the old protocol: a link planted in a shared
        // exchange folder is replaced, never written through.
        const int fd = path.ok() ? create_replacing(path.value()) : -1;
        if (fd >= 0 && !(protocol_file = ::fdopen(fd, "w"))) ::close(fd);
        if (protocol_file) protocol_fd = fd;
        io.protocol = protocol_line;
    }
    auto leave = [&](int code) {
        protocol_fd = -1;
        if (protocol_file) std::fclose(protocol_file);
        protocol_file = nullptr;
        return code;
    };
    protocol_line("Aufrufparameter: " + cmd.source + " " + cmd.destination + (cmd.mode == 1 ? " -sw" : ""));
    protocol_line(format_string("Dateigroesse %s: %ld", cmd.source.c_str(), file_size(cmd.source)));

    if (dxf_common::load_catalogue() != 0) {
        protocol_line("Fehler beim Lesen der Messagedatei");
        std::fputs("Unable to open DRW2DXF-Messagefile\n", stderr);
        return leave(1);
    }
    protocol_line("Messagedatei: " + dxf_common::catalogue_path());

    DxfConfig config;
    int read = config.read(cmd.mode, io.protocol, stderr);
    std::string source = native_path(cmd.source), destination = native_path(cmd.destination);
    try {
        auto fail = [&](int code) {
            protocol_line(format_string("aufgetretener Fehler: %d", code));
            throw C_error_exit{code};
        };
        if (read != 0) {
            std::fprintf(stderr, "%s\n", message_text(106));
            fail(6);
        }
        // The destination must not be the source: writing it would destroy the drawing.
        if (cmd.source == cmd.destination || source == destination || dxf_common::same_file(source, destination)) {
            std::fprintf(stderr, "%s\n", message_text(144));
            fail(4);
        }
        // Only a regular file is read: a folder, a FIFO or a device is refused at once.
        auto unreadable = [&](const C_record_reader& reader, int code) {
            std::fprintf(stderr, "%s %s: %s\n", message_text(145), cmd.source.c_str(), reader.openFailure().c_str());
            fail(code);
        };
        io.first = std::make_unique<C_record_reader>(source);
        if (!io.first->isOpen()) unreadable(*io.first, 2);
        io.second = std::make_unique<C_record_reader>(source);
        if (!io.second->isOpen()) unreadable(*io.second, 3);
        errno = 0;
        io.output = std::make_unique<C_dxf_output>(destination);
        if (!io.output->isOpen()) {
            std::fprintf(stderr, "%s %s: %s\n", message_text(136), cmd.destination.c_str(),
                         std::strerror(errno ? errno : EIO));
            fail(4);
        }

        DxfConverter converter(cmd.mode, std::move(io), std::move(config));
        converter.statistics().setPaths(cmd.source, cmd.destination);
        for (char letter : cmd.letters) converter.selectLineTypeNames(letter);
        converter.openTempFiles();
        if (!titleBlock) std::printf("%s\n", message_text(152));
        std::fflush(stdout);
        converter.run();
        if (!converter.statistics().writeLog(local_now())) std::fprintf(stderr, "%s\n", message_text(130));
        if (!titleBlock) std::printf("%s\n", message_text(151));
    } catch (const C_error_exit& e) {
        return leave(e.code);
    }
    protocol_line(format_string("Dateigroesse %s: %ld", cmd.destination.c_str(), file_size(cmd.destination)));
    return leave(0);
}

int convert_drawing_buffer(const void* data, std::size_t size, const std::string& configText, int mode, char letter,
                           std::string& dxf, std::FILE* out, std::FILE* err, std::size_t capacity) {
    DxfConfig config;
    if (mode == 2) config.addTitleBlockLineTypes();
    if (config.readText(configText, err) != 0) return 6;
    DxfConverter::C_io io;
    io.first = std::make_unique<C_record_reader>(data, size);
    io.second = std::make_unique<C_record_reader>(data, size);
    dxf.clear();
    io.output = std::make_unique<C_dxf_output>(&dxf, capacity);
    io.out = out;
    io.err = err;
    io.memoryTemporaries = true;
    try {
        DxfConverter converter(mode, std::move(io), std::move(config));
        if (letter) converter.selectLineTypeNames(letter);
        converter.openTempFiles();
        converter.run();
    } catch (const C_error_exit& e) {
        return e.code;
    }
    return 0;
}

} // namespace drw2dxf
