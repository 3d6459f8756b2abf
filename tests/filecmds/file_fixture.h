// tests/filecmds/file_fixture.h - the bench of the file command tests: a private user
// directory and exchange folder, fake outside programs on the search path that log their
// argument vector and working directory, a recording dispatcher, and drawings to work on.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every fake program is one shell script under its program's name. It appends one line to
// $FAKE_LOG: its name, its working directory and each argument, separated by "|". It ends
// with $FAKE_EXIT_<name> (0 when unset). Converters that make a drawing (dxf2drw, iges2drw,
// dxf2tbl, trimorph, solidmill) copy $FAKE_DRAWING to their output (iges2drw also writes its
// protocol beside it, as the real one does); the exporters (drw2dxf, drw2iges, tbl2dxf) keep
// their input as $FAKE_KEEP and write their target; the translator
// (felsway, dwgferry) writes $FAKE_SCRIPT as the script of an import and keeps the text export
// of an export as $FAKE_KEEP; pickfile writes $FAKE_ANSWER (with "\n" for line ends) as the
// answer file "dirname.txt" of the exchange folder and appends the name the drawing program
// proposes through the environment to $FAKE_SELECTOR_NAMES.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/catalogue/catalogue.h"
#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "core/function.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "filecmds/file_commands.h"
#include "settings/settings.h"
#include "tests/commands/command_fixture.h"
#include "tests/core/env_fixture.h"

namespace file_testing {

namespace fs = std::filesystem;

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

inline std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at)) parts.push_back(part);
    return parts;
}

/// The standard output of a command line run by the shell; code gets its exit status (-1 when
/// it did not exit).
inline std::string command_output(const std::string& command, int* code = nullptr) {
    std::string text;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        const int status = pclose(p);
        if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return text;
}

/// The real translator under both of its names in the folder's "bin", first on the search
/// path while path holds it.
inline void put_translator_first(const fs::path& folder, const char* binary,
                                 std::optional<wendra_testing::Scoped_env>& path) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    fs::create_symlink(binary, bin / "felsway");
    fs::create_symlink(binary, bin / "dwgferry");
    path.emplace("PATH", (bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str());
}

/// The fake programs of the search path.
inline const char* fake_program_names[] = {"pickfile", "dxf2drw", "iges2drw", "drw2dxf", "drw2iges", "dxf2tbl",
                                          "tbl2dxf", "trimorph", "solidmill", "felsway", "dwgferry"};

inline const char* fake_script = R"sh(#!/bin/sh
name=$(basename "$0")
if [ -n "$FAKE_LOG" ]; then
  { printf '%s|%s' "$name" "$(pwd)"; for a in "$@"; do printf '|%s' "$a"; done; printf '\n'; } >> "$FAKE_LOG"
fi
eval "code=\${FAKE_EXIT_$name:-0}"
case "$name" in
  dxf2drw|iges2drw|dxf2tbl|trimorph|solidmill)
    if [ "$code" = 0 ] && [ -n "$FAKE_DRAWING" ]; then cp "$FAKE_DRAWING" "$2"; fi
    if [ "$name" = iges2drw ]; then printf 'protocol\n' > "$2.log"; fi ;;
  drw2dxf|drw2iges|tbl2dxf)
    if [ -n "$FAKE_KEEP" ]; then cp "$1" "$FAKE_KEEP"; fi
    if [ "$code" = 0 ]; then printf 'exported by %s\n' "$name" > "$2"; fi ;;
  felsway|dwgferry)
    case "$1" in
      -iges2drw|-dxf2drw|-dwgin)
        if [ "$code" = 0 ] && [ -n "$FAKE_SCRIPT" ]; then cp "$FAKE_SCRIPT" "$4"; fi ;;
      *)
        # The text export is the argument before the configuration file.
        for a in "$@"; do before="$last"; last="$a"; done
        if [ -n "$FAKE_KEEP" ]; then cp "$before" "$FAKE_KEEP"; fi ;;
    esac ;;
  pickfile)
    if [ -n "$FAKE_SELECTOR_NAMES" ]; then printf '%s\n' "$WENDRA_SELECTOR_NAME" >> "$FAKE_SELECTOR_NAMES"; fi
    if [ -n "$FAKE_ANSWER" ]; then printf "$FAKE_ANSWER" > "$WENDRA_TEMP/dirname.txt"; fi ;;
esac
exit "$code"
)sh";

/// One logged start of a fake program: its name, working directory and arguments.
struct Start {
    std::string program;
    std::string directory;
    std::vector<std::string> args;
};

/// The test process's environment for the whole binary: user directory, installation,
/// exchange folder and the fake programs first on the search path.
class File_environment : public ::testing::Environment {
public:
    void SetUp() override {
        dir_.emplace("wendra-files");
        root = fs::canonical(dir_->path());
        fs::create_directories(root / "user" / "defaults");
        fs::create_directories(root / "exchange");
        fs::create_directories(root / "bin");
        const fs::path fake = root / "bin" / "fake";
        write_text(fake, fake_script);
        fs::permissions(fake, fs::perms::owner_all);
        for (const char* name : fake_program_names) fs::create_symlink(fake, root / "bin" / name);
        const char* data = std::getenv("WENDRA_TEST_DATA");
        installation = fs::canonical(data ? data : WENDRA_SOURCE_DIR "/data");
        install_.emplace("WENDRA", installation.c_str());
        home_.emplace("HOME", (root / "user").c_str());
        user_.emplace("WDN_USERDIR", (root / "user").c_str());
        exchange_.emplace("WENDRA_TEMP", (root / "exchange").c_str());
        log_.emplace("FAKE_LOG", (root / "starts.log").c_str());
        const char* path = std::getenv("PATH");
        path_.emplace("PATH", ((root / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
        reset_path_state_for_testing();
        reset_message_tables_for_testing();
        init_user_dir();
        drwdump = fs::absolute("../bin/drwdump");
        (void)chdir(root.c_str());
    }
    void TearDown() override {
        (void)chdir("/");
        path_.reset();
        log_.reset();
        exchange_.reset();
        home_.reset();
        user_.reset();
        install_.reset();
        reset_path_state_for_testing();
        dir_.reset();
    }
    static fs::path root;
    static fs::path installation;
    /// The dump tool beside the tests' build folder.
    static fs::path drwdump;

private:
    std::optional<wendra_testing::Temp_dir> dir_;
    std::optional<wendra_testing::Scoped_env> install_, home_, user_, exchange_, log_, path_;
};
inline fs::path File_environment::root;
inline fs::path File_environment::installation;
inline fs::path File_environment::drwdump;
inline const auto* const file_environment = ::testing::AddGlobalTestEnvironment(new File_environment);

/// The dispatcher's side: every call is recorded; 20 starts the catalogue command in the
/// harness when asked to, 43 clears the drawing and its names, the others answer status.
class Recording_dispatcher : public C_event_sink {
public:
    struct Call {
        int function;
        int subcode;
        std::string argument;
    };
    explicit Recording_dispatcher(command_testing::Command_harness& h) : h_(h) {}
    int call(int function, int subcode, const char* argument) override {
        calls.push_back({function, subcode, argument ? argument : ""});
        if (function == 20 && startCommands && subcode > 0) {
            h_.start(make_command(subcode));
            return 0;
        }
        if (function == 43) {
            C_database& db = h_.database();
            db.clearSelection();
            while (C_geometric* e = db.rootGroup()->first()) db.deleteElement(e);
            db.setModified(0);
            if (file_commands) {
                file_commands->setCurrentPath("");
                file_commands->setCurrentName("");
            }
        }
        auto it = answers.find(function);
        return it == answers.end() ? 0 : it->second;
    }
    /// The calls of one function, in order.
    std::vector<Call> of(int function) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.function == function) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
    std::map<int, int> answers;
    bool startCommands = false;

private:
    command_testing::Command_harness& h_;
};

/// The fixture: a harness drawing, the file command object on a recording dispatcher, a
/// fresh folder for the test, and the settings the file commands read put back afterwards.
class File_test : public command_testing::Command_test {
protected:
    File_test() : dispatcher(h), work("wendra-files-case") {
        folder = fs::canonical(work.path());
        (void)chdir(folder.c_str());
        fs::remove(File_environment::root / "starts.log");
        fs::remove(File_environment::root / "exchange" / "dirname.txt");
        files = std::make_unique<C_file_commands>(&dispatcher);
        file_commands = files.get();
        (void)chdir(folder.c_str());
        files->setUseFileSelector(0);
        files->setWorkDirectory(folder.c_str());
        resetSettings();
    }
    ~File_test() override {
        replace_placement_symbol(nullptr);
        h.manager().cancelAction();
        files.reset();
        file_commands = nullptr;
        resetSettings();
        for (const char* name : fake_program_names) unsetenv((std::string("FAKE_EXIT_") + name).c_str());
        for (const char* v : {"FAKE_DRAWING", "FAKE_SCRIPT", "FAKE_KEEP", "FAKE_ANSWER", "FAKE_SELECTOR_NAMES"}) unsetenv(v);
        (void)chdir(File_environment::root.c_str());
    }
    static void resetSettings() {
        settings.setOutputMode(1);
        settings.setAutoExtension(1);
        settings.setWriteProtection(0);
        settings.setSaveInactiveLayers(1);
        settings.setQuickSaveName(0);
        settings.setDxfBackup(0);
        settings.setPlotFileBackup(0);
        settings.setDxfProgramSwitch(0);
        settings.setDwgConverterSwitch(0);
        settings.setOldConverter(0);
        settings.setPdmFrame(0);
        settings.setPdmPartsList(0);
        settings.setPathNameEntry(0);
        settings.setAutosaveMode(1);
        settings.setFolder(180, "");
        settings.setDxfLanguage("N");
        settings.setScaleTexts(1);
        settings.setScaleDimensionTexts(0);
        settings.layerTable().showAll();
        settings.layerTable().setMergeMode(layer_merge_replace);
        message_boxes_enabled = 1;
    }

    /// The starts of fake programs since the test began.
    static std::vector<Start> starts() {
        std::vector<Start> out;
        for (const std::string& line : split(read_text(File_environment::root / "starts.log"), '\n')) {
            std::vector<std::string> parts = split(line, '|');
            if (parts.size() < 2) continue;
            Start s{parts[0], parts[1], {}};
            s.args.assign(parts.begin() + 2, parts.end());
            out.push_back(s);
        }
        return out;
    }
    static void setExit(const char* program, int code) {
        setenv((std::string("FAKE_EXIT_") + program).c_str(), std::to_string(code).c_str(), 1);
    }
    static void fake(const char* variable, const std::string& value) { setenv(variable, value.c_str(), 1); }

    /// A line element in the drawing.
    CLINE* line(double x0, double y0, double x1, double y1) {
        auto* l = new CLINE(C_point(x0, y0), C_point(x1, y1));
        h.database().insert(l);
        return l;
    }
    /// A native drawing file of n lines (its own database), written as the program writes it.
    static fs::path drawingFile(const fs::path& path, int n, double y = 0.0) {
        C_database db;
        for (int i = 0; i < n; ++i) db.insert(new CLINE(C_point(i, y), C_point(i + 10.0, y + 5.0)));
        const int mode = settings.outputMode();
        EXPECT_TRUE(save_drawing_file(path.c_str(), db, 1).ok());
        settings.setOutputMode(mode);
        return path;
    }
    /// The lines of a file's elements as the dump tool prints them (the header left out).
    static std::string dump(const fs::path& path) {
        std::string text;
        const std::string command = "'" + File_environment::drwdump.string() + "' '" + path.string() + "' 2>&1";
        if (std::FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
            pclose(p);
        }
        const std::size_t at = text.find("elements:");
        if (at != std::string::npos) text = text.substr(at);
        // Element addresses differ from run to run.
        text = std::regex_replace(text, std::regex("ADDR=[0-9A-Fa-f]+"), "ADDR");
        return std::regex_replace(text, std::regex("CGROUP \\([0-9A-Fa-f]+\\)"), "CGROUP ()");
    }
    /// The names of the groups of a drawing file, depth first.
    static std::vector<std::string> groupNames(const fs::path& path) {
        std::vector<std::string> names;
        C_database db;
        if (!read_drawing_file(path.c_str(), db, nullptr).ok()) return names;
        C_tree_iter it(*db.rootGroup());
        while (C_geometric* e = it.next())
            if (e->getType() == group_type_code) names.push_back(e->name().str());
        return names;
    }
    /// The elements of the harness drawing, dumped the same way.
    std::string dumpDrawing() {
        const fs::path p = File_environment::root / "drawing-now.wdn";
        EXPECT_TRUE(save_drawing_file(p.c_str(), h.database(), 1).ok());
        return dump(p);
    }
    int elementCount() { return h.database().rootGroup()->memberCount(); }

    Recording_dispatcher dispatcher;
    wendra_testing::Temp_dir work;
    fs::path folder;
    std::unique_ptr<C_file_commands> files;

};

}  // namespace file_testing
