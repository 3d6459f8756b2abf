// tests/tools/stop_signals_test.cpp - every program of bin/ that writes a file, stopped by
// SIGTERM, SIGHUP and SIGINT at many moments of a large run, met by a file-size limit and
// writing to a device: no temporary or section file is left (beside the output, in TR_TEMP,
// in the exchange folder), the old file stays, and the run ends with its documented code. The
// drawing program in a save and in its folder runs, and the editors on a private X server
// (each made to write and end by its keys and clicks), are walked the same way.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tmpcheck/temp_folder.h"
#include "tests/tools/program_run.h"
#include "tests/tools/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using program_run::read_file;
using program_run::write_file;

const std::string bin = WENDRA_BIN_DIR;
const std::string source = WENDRA_SOURCE_DIR;

struct Ended {
    int code = -1000;   ///< exit code, or minus the signal that ended it
    double seconds = 0;
    bool killed = false;
    std::string output;
    double after = -1;   ///< when the file of Meeting::after came (-1: never)
    double changed = -1;   ///< when the file of Meeting::watch was first replaced or changed (-1: never)
};

// How a run is met from outside: a signal after a delay, a file-size limit. With after the
// delay counts from the moment that file is there (never sent while it is not).
struct Meeting {
    int signal = 0;
    double delay = 0;
    long fileLimit = 0;
    fs::path after = {};
    fs::path watch = {};
};

// What tells a file's versions apart: its inode, size and time of change.
std::array<long long, 4> file_version(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return {-1, -1, -1, -1};
    return {static_cast<long long>(st.st_ino), static_cast<long long>(st.st_size), static_cast<long long>(st.st_ctim.tv_sec),
            static_cast<long long>(st.st_ctim.tv_nsec)};
}

// Runs words in dir with env alone; everything the child does between fork and exec is safe
// in a process with threads.
Ended run_in(const fs::path& dir, const std::vector<std::string>& words, const std::map<std::string, std::string>& env,
             Meeting meeting = {}, double limit = 60) {
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string out = (dir / ".output").string();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDONLY);
        if (fd < 0 || null < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0 || dup2(null, 0) < 0) _exit(121);
        // The signals as a shell gives them: none held back, none ignored.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGTERM, SIGHUP, SIGINT, SIGXFSZ, SIGPIPE}) signal(s, SIG_DFL);
        if (meeting.fileLimit > 0) {
            struct rlimit r {};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = static_cast<rlim_t>(meeting.fileLimit);
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(122);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(123);
    }
    Ended r;
    const auto watched = meeting.watch.empty() ? std::array<long long, 4>{} : file_version(meeting.watch);
    int status = 0;
    bool signalled = meeting.signal == 0;
    double from = meeting.after.empty() ? 0 : -1;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (done == pid) break;
        if (from < 0 && fs::exists(meeting.after)) from = r.after = r.seconds;
        if (!meeting.watch.empty() && r.changed < 0 && file_version(meeting.watch) != watched) r.changed = r.seconds;
        if (!signalled && from >= 0 && r.seconds - from >= meeting.delay) {
            kill(pid, meeting.signal);
            signalled = true;
        }
        if (r.seconds > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.killed = true;
            break;
        }
        const bool waiting = !signalled || (!meeting.watch.empty() && r.changed < 0);
        std::this_thread::sleep_for(std::chrono::microseconds(waiting ? 500 : 2000));
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.output = read_file(out);
    fs::remove(out);
    return r;
}

// The files of a folder, their names sorted.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code e;
    for (const auto& entry : fs::directory_iterator(dir, e)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The processes whose working folder is dir.
std::vector<std::string> processes_in(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code e;
    for (const auto& entry : fs::directory_iterator("/proc", e)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
        // In the folder or below it (the converters a program starts in a work folder of its own).
        const std::string there = cwd.string(), here = dir.string() + "/";
        if (!ignored && (cwd == dir || there.rfind(here, 0) == 0)) found.push_back(pid + " " + read_file(entry.path() / "comm"));
    }
    return found;
}

// A DXF R12 file of n lines on five layers.
std::string lines_dxf(int n) {
    std::string t = "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < n; ++i)
        t += "  0\nLINE\n  8\nL" + std::to_string(i % 5) + "\n 10\n" + std::to_string(i) + "\n 20\n0\n 11\n" +
             std::to_string(i + 1) + "\n 21\n1\n";
    return t + "  0\nENDSEC\n  0\nEOF\n";
}

// A DXF R12 file of n lines that lie on an A3 sheet, crossing each other.
std::string sheet_lines_dxf(int n) {
    std::string t = "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < n; ++i)
        t += "  0\nLINE\n  8\nL" + std::to_string(i % 5) + "\n 10\n" + std::to_string(i % 400) + "\n 20\n" +
             std::to_string(i % 290) + "\n 11\n" + std::to_string((i + 7) % 400) + "\n 21\n" + std::to_string(i * 3 % 290) + "\n";
    return t + "  0\nENDSEC\n  0\nEOF\n";
}

// The drawing program's text export of n lines.
std::string lines_text_export(int n) {
    std::string t = "TOP: Output from Wendra\n@fileversion\n#1\n#Version 1.0\n#Wendra\n\n\n@general 0\n#0.000000\n"
                    "#420.000000\n#0.000000\n#297.000000\n#0\n#0\n\n@reference 0\n#0.000000\n#0.000000\n#0\n\n\n"
                    "@layer 1\n#no_layer\n#0\n#visible\n#0 0 0 0 not_defined\n#layer1\n#visible\n#intern\n#loaded\n"
                    "#unlocked\n";
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(i % 400) + ".000000", y = std::to_string(i % 290) + ".000000";
        t += "\n@line " + std::to_string(i + 2) + "\n#layer1\n#1\n#visible\n#1 0 0 0 default\n#" + x + "\n#" + y +
             "\n#" + x + "\n#" + std::to_string(i % 290 + 5) + ".000000\n#0\n#0\n#0.18\n";
    }
    return t;
}

// One program that writes a file: its words ("OUT" the output, "IN/..." a file of the
// shared input folder, "CFG" its configuration), and the code a stop signal ends it with
// (-1: 128 + the signal's number), the code of a write that fails at a file-size limit, and
// that of a full device (-1: the same).
struct Writer {
    const char* name;
    std::vector<std::string> words;
    const char* output;   // the name of OUT
    int signalCode;
    int writeFailure;
    int fullDevice = -1;
    bool named = true;      // OUT is among the words (a script names its own file)
    int interrupted = -1;   // the code of a run SIGINT interrupts instead of stopping it
};

const Writer writers[] = {
    {"iges2drw", {"iges2drw", "IN/big.igs", "OUT"}, "out.wdn", 1, 1},
    {"drw2iges", {"drw2iges", "IN/big.wdn", "OUT"}, "out.igs", 1, 1},
    {"dxf2drw", {"dxf2drw", "IN/big.dxf", "OUT"}, "out.wdn", 20, 2},
    {"dxf2tbl", {"dxf2tbl", "IN/big.dxf", "OUT"}, "out.tbl", 20, 2},
    {"drw2dxf", {"drw2dxf", "IN/big.wdn", "OUT"}, "out.dxf", 20, 20},
    {"aqlrun --drawing", {"aqlrun", "--drawing", "OUT", "IN/big.aql"}, "out.wdn", -1, 3},
    {"aqlrun_drawing", {"aqlrun_drawing", "--drawing", "OUT", "IN/big.aql"}, "out.wdn", -1, 3},
    {"felsway -post", {"felsway", "-post", "-plus", "IN/big.igs", "OUT", "CFG"}, "out.aql", -1, 37},
    {"felsway -dxf12in", {"felsway", "-dxf12in", "IN/big.dxf", "OUT", "CFG"}, "out.aql", -1, 37},
    {"felsway -dxf2drw", {"felsway", "-dxf2drw", "IN/big.dxf", "OUT", "CFG"}, "out.aql", -1, 37},
    {"felsway -dwgin", {"felsway", "-dwgin", "IN/big.dwg", "OUT", "CFG"}, "out.aql", -1, 37},
    // The own IGES and DXF R12 writers fill their section files in TR_TEMP first (22), then
    // join them into the output (24).
    {"felsway -pre", {"felsway", "-pre", "-g1b1", "OUT", "IN/big.txt", "CFG"}, "out.igs", -1, 22, 24},
    {"felsway -dxf12out", {"felsway", "-dxf12out", "OUT", "IN/big.txt", "CFG"}, "out.dxf", -1, 22, 24},
    {"felsway -drw2dxf", {"felsway", "-drw2dxf", "OUT", "IN/big.txt", "CFG"}, "out.dxf", -1, 24},
    {"felsway -dwgout", {"felsway", "-dwgout", "OUT", "IN/big.txt", "CFG"}, "out.dwg", -1, 24},
    {"felsway_pc6 -dxf2drw", {"felsway_pc6", "-dxf2drw", "IN/big.dxf", "OUT", "CFG"}, "out.aql", -1, 37},
    {"felsway_pc6 -dwgin", {"felsway_pc6", "-dwgin", "IN/big.dwg", "OUT", "CFG"}, "out.aql", -1, 37},
    {"felsway_pc6 -dwgout", {"felsway_pc6", "-dwgout", "OUT", "IN/big.txt", "CFG"}, "out.dwg", -1, 24},
    // A script's "file" statement; SIGINT interrupts the script at its next statement, which
    // ends the run as a run-time error does (its files closed as at its end).
    {"aqlrun file", {"aqlrun", "IN/write.aql"}, "out.txt", -1, 255, -1, false, 255},
};

// The files a run may leave besides its output: protocols and the error files of the script's
// run (in the protocol folder), the protocol beside the output, those of the exchange folder.
bool allowed_beside_output(const std::string& name, const std::string& output) {
    return name == output || name == output + ".log" || name == "c.cfg" || name == "prot" || name == "temp" ||
           name == "exchange" || name == "user" || name == "home";
}
bool allowed_protocol(const std::string& name) {
    auto ends = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
    };
    return ends(".pro") || ends("_aql.err");
}
bool allowed_exchange(const std::string& name) {
    return name == "dxf_prot.txt" || name == "big.dxf.log" || name == "Audit_report.txt";
}

class StopSignals : public ::testing::Test {
protected:
    // The large inputs, made once: each program runs long enough to be stopped at many moments.
    static void SetUpTestSuite() {
        std::string t = test_temp_template("stop_signals_XXXXXX");
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        root_ = t;
        const fs::path in = root_ / "in";
        fs::create_directories(in);
        write_file(in / "big.dxf", lines_dxf(120000));
        write_file(in / "big.txt", lines_text_export(40000));
        write_file(in / "sheet.dxf", sheet_lines_dxf(40000));
        write_file(in / "write.aql", "file \"out.txt\"\ni = 0\nwhile i < 3000000 do `a line of the file` nl\n i = i + 1 end\n");
        const fs::path work = prepare(root_ / "making");
        auto make = [&](std::vector<std::string> words, const char* result) {
            words[0] = bin + "/" + words[0];
            const Ended got = run_in(work, words, environment(work));
            ASSERT_EQ(got.code, 0) << words[0] << ": " << got.output;
            fs::rename(work / result, in / result);
        };
        make({"felsway", "-dxf12in", (in / "big.dxf").string(), "big.aql", "c.cfg"}, "big.aql");
        make({"aqlrun", "--drawing", "big.wdn", (in / "big.aql").string()}, "big.wdn");
        make({"drw2iges", (in / "big.wdn").string(), "big.igs"}, "big.igs");
        make({"felsway", "-dxf12in", (in / "sheet.dxf").string(), "sheet.aql", "c.cfg"}, "sheet.aql");
        make({"aqlrun", "--drawing", "sheet.wdn", (in / "sheet.aql").string()}, "sheet.wdn");
        make({"felsway", "-dwgout", "big.dwg", (in / "big.txt").string(), "c.cfg"}, "big.dwg");
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // A folder of its own for a run: its configuration, protocol and TR_TEMP folders, user
    // directory, home and exchange folder.
    static fs::path prepare(const fs::path& dir) {
        for (const char* d : {"prot", "temp", "user/defaults", "home", "exchange"}) fs::create_directories(dir / d);
        fs::permissions(dir / "exchange", fs::perms::owner_all, fs::perm_options::replace);
        write_file(dir / "c.cfg", "TR_PROT " + (dir / "prot").string() + "/\nTR_TEMP " + (dir / "temp").string() +
                                      "/\nTR_LANG english\n");
        return dir;
    }
    static std::map<std::string, std::string> environment(const fs::path& dir) {
        std::map<std::string, std::string> env{{"WENDRA", source + "/data"},
                                               {"WDN_USERDIR", (dir / "user").string()},
                                               {"HOME", (dir / "home").string()},
                                               {"WENDRA_TEMP", (dir / "exchange").string()},
                                               {"PATH", "/usr/bin:/bin"},
                                               {"QT_QPA_PLATFORM", "offscreen"},
                                               {"LANG", "C.UTF-8"}};
        // The sanitizer build's settings (the system libraries' leaks it does not report).
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) env[name] = value;
        return env;
    }
    static std::vector<std::string> words_for(const Writer& w, const fs::path& dir, const std::string& output) {
        std::vector<std::string> words;
        for (const std::string& p : w.words) {
            if (p == "OUT") words.push_back(output);
            else if (p == "CFG") words.push_back((dir / "c.cfg").string());
            else if (p.rfind("IN/", 0) == 0) words.push_back((root_ / "in" / p.substr(3)).string());
            else words.push_back(p);
        }
        words[0] = bin + "/" + words[0];
        return words;
    }
    // What a run left that it should not have: temporaries beside the output, in TR_TEMP, in
    // the protocol and the exchange folder; they are removed for the next run.
    static std::vector<std::string> left_behind(const fs::path& dir, const std::string& output) {
        std::vector<std::string> left;
        for (const std::string& n : names_in(dir))
            if (!allowed_beside_output(n, output)) left.push_back(n);
        for (const std::string& n : names_in(dir / "temp")) left.push_back("temp/" + n);
        for (const std::string& n : names_in(dir / "prot"))
            if (!allowed_protocol(n)) left.push_back("prot/" + n);
        for (const std::string& n : names_in(dir / "exchange"))
            if (!allowed_exchange(n)) left.push_back("exchange/" + n);
        for (const std::string& n : left) fs::remove_all(dir / n);
        return left;
    }

    static fs::path root_;
};

fs::path StopSignals::root_;

constexpr int stop_signals[] = {SIGTERM, SIGHUP, SIGINT};

const char* signal_name(int s) { return s == SIGTERM ? "SIGTERM" : s == SIGHUP ? "SIGHUP" : "SIGINT"; }

TEST_F(StopSignals, EveryWriterStoppedAtManyMomentsLeavesNothingAndKeepsTheOldFile) {
    // felsway, felsway_pc6 and aqlrun_drawing ended at once with 143 and left NAME.XXXXXX
    // beside the old file and their section files in TR_TEMP; dxf2drw and drw2dxf made their
    // temporary before they caught signals (143 instead of 20).
    constexpr int moments = 18;
    std::mutex lock;
    std::vector<std::string> faults;
    auto fault = [&](const std::string& text) {
        std::lock_guard<std::mutex> hold(lock);
        faults.push_back(text);
    };
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < std::size(writers); i = next++) {
            const Writer& w = writers[i];
            const fs::path dir = prepare(root_ / ("w" + std::to_string(i)));
            const fs::path out = dir / w.output;
            const auto env = environment(dir);
            write_file(out, "old");
            const Ended whole = run_in(dir, words_for(w, dir, out.string()), env);
            if ((whole.code != 0 && whole.code != 4) || read_file(out) == "old") {
                fault(std::string(w.name) + ": the run without a signal gave " + std::to_string(whole.code) + ": " +
                      whole.output);
                continue;
            }
            for (const std::string& n : left_behind(dir, w.output)) fault(std::string(w.name) + " without a signal left " + n);
            // Before its main function has run (the program loaded, its libraries linked) no
            // program can catch a signal: one that comes then ends it as the signal does. The
            // time of the program's usage answer bounds that moment (three times, and a quarter of a
            // second at least: a busy machine loads the libraries slower than it answered).
            const Ended usage = run_in(dir, {bin + "/" + w.words[0]}, env);
            const double unstartedUntil = std::max(3 * usage.seconds, 0.25);
            for (int m = 0; m < moments; ++m) {
                const int s = stop_signals[m % 3];
                // From the first moments of the start to the end of the whole run.
                const double delay = whole.seconds * (m * m) / ((moments - 1.0) * (moments - 1.0));
                // Every other three moments without an old file: a stopped run leaves none.
                const bool absent = (m / 3) % 2 == 1;
                const std::string what = std::string(w.name) + ", " + signal_name(s) + " after " +
                                         std::to_string(delay) + " s" + (absent ? ", no old file" : "") + ": ";
                if (absent) fs::remove(out);
                else write_file(out, "old");
                const Ended got = run_in(dir, words_for(w, dir, out.string()), env, {s, delay});
                const int stopped = w.signalCode >= 0 ? w.signalCode : 128 + s;
                const bool old = absent ? !fs::exists(fs::symlink_status(out)) : read_file(out) == "old";
                const bool unstarted = got.code == -s && delay < unstartedUntil && old;
                const bool interrupted = s == SIGINT && got.code == w.interrupted;
                if (got.killed) fault(what + "did not end");
                else if (unstarted || interrupted) {
                }
                else if (got.code == stopped && !old) fault(what + "stopped, but the file was replaced or made");
                else if (got.code != stopped && (got.code != whole.code || old))
                    fault(what + "ended with " + std::to_string(got.code) + (old ? ", the old file (or none) in place" : "") +
                          ": " + got.output);
                for (const std::string& n : left_behind(dir, w.output)) fault(what + "left " + n);
                for (const std::string& p : processes_in(dir)) fault(what + "left the process " + p);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_F(StopSignals, AStoppedDrawingImportStopsAndWritesNothingAfterItsEnd) {
    // aqlrun ended at once with 143 and the old drawing in place; its child aqlrun_drawing
    // went on and replaced the drawing about 3 s later.
    const fs::path dir = prepare(root_ / "drawing_import");
    const fs::path out = dir / "out.wdn";
    const std::string script = (root_ / "in" / "big.aql").string();
    const std::vector<std::string> words{bin + "/aqlrun", "--drawing", out.string(), script};
    // The signal comes at a third of the whole import's time, long before its save.
    const Ended whole = run_in(dir, words, environment(dir));
    ASSERT_EQ(whole.code, 0) << whole.output;
    for (int s : stop_signals) {
        SCOPED_TRACE(signal_name(s));
        write_file(out, "old");
        const Ended got = run_in(dir, words, environment(dir), {s, whole.seconds / 3});
        EXPECT_EQ(got.code, 128 + s) << got.output;
        EXPECT_EQ(processes_in(dir), std::vector<std::string>{});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(read_file(out) == "old") << "the drawing was replaced";
        EXPECT_EQ(left_behind(dir, "out.wdn"), std::vector<std::string>{});
    }
}

TEST_F(StopSignals, AFileSizeLimitIsAWriteErrorOfEveryWriter) {
    // Each was ended by SIGXFSZ (153) with its temporary left; ignoring the signal gave the
    // message "Die Datei ist zu groß".
    for (std::size_t i = 0; i < std::size(writers); ++i) {
        const Writer& w = writers[i];
        if (!w.named) continue;
        SCOPED_TRACE(w.name);
        const fs::path dir = prepare(root_ / ("limit" + std::to_string(i)));
        const fs::path out = dir / w.output;
        write_file(out, "old");
        const Ended got = run_in(dir, words_for(w, dir, out.string()), environment(dir), {0, 0, 65536});
        EXPECT_EQ(got.code, w.writeFailure) << got.output;
        EXPECT_EQ(read_file(out), "old");
        EXPECT_TRUE(got.output.find("zu gro\xc3\x9f") != std::string::npos ||
                    got.output.find("File too large") != std::string::npos)
            << got.output;
        EXPECT_EQ(left_behind(dir, w.output), std::vector<std::string>{});
    }
}

TEST_F(StopSignals, AFileSizeLimitIsAWriteErrorOfAreacalc) {
    // Its output is a few hundred bytes: a limit of 64 bytes meets it.
    const fs::path dir = prepare(root_ / "areacalc");
    write_file(dir / "user" / "Modul_in.math", read_file(source + "/tests/corpus/math_input/annulus.math"));
    write_file(dir / "user" / "Modul_out.math", "old");
    const Ended got = run_in(dir, {bin + "/areacalc", "f"}, environment(dir), {0, 0, 64});
    EXPECT_EQ(got.code, 255) << got.output;
    EXPECT_NE(got.output.find("can't write on Mathout"), std::string::npos) << got.output;
    EXPECT_EQ(read_file(dir / "user" / "Modul_out.math"), "old");
    EXPECT_EQ(names_in(dir / "user"), (std::vector<std::string>{"Modul_in.math", "Modul_out.math", "defaults"}));
}

TEST_F(StopSignals, EveryWriterWritesADeviceAsItIs) {
    // iges2drw and drw2iges refused /dev/null and /dev/full with "Keine Berechtigung": their
    // probe made a temporary beside the target, in /dev. A protocol that lies beside its output
    // goes to the exchange folder for a device: drw2dxf, iges2drw and drw2iges made
    // /dev/null.log and /dev/full.log.
    const auto beside_in_dev = [](const std::string& device) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator("/dev"))
            if (entry.path().filename().string().rfind(device + ".", 0) == 0) names.push_back(entry.path().string());
        return names;
    };
    const std::vector<std::string> before_null = beside_in_dev("null"), before_full = beside_in_dev("full");
    for (const Writer& w : writers) {
        if (!w.named) continue;
        const fs::path dir = prepare(root_ / "devices");
        {
            SCOPED_TRACE(std::string(w.name) + " /dev/null");
            const Ended got = run_in(dir, words_for(w, dir, "/dev/null"), environment(dir));
            EXPECT_TRUE(got.code == 0 || got.code == 4) << got.code << ": " << got.output;
            fs::remove(dir / "exchange" / "null.log");   // its protocol, where one is written
            EXPECT_EQ(left_behind(dir, ""), std::vector<std::string>{});
            EXPECT_EQ(beside_in_dev("null"), before_null);
        }
        {
            SCOPED_TRACE(std::string(w.name) + " /dev/full");
            const Ended got = run_in(dir, words_for(w, dir, "/dev/full"), environment(dir));
            EXPECT_EQ(got.code, w.fullDevice >= 0 ? w.fullDevice : w.writeFailure) << got.output;
            EXPECT_TRUE(got.output.find("kein Speicherplatz") != std::string::npos ||
                        got.output.find("No space left on device") != std::string::npos)
                << got.output;
            fs::remove(dir / "exchange" / "full.log");
            EXPECT_EQ(left_behind(dir, ""), std::vector<std::string>{});
            EXPECT_EQ(beside_in_dev("full"), before_full);
        }
    }
}

// --- the drawing program and the editors ------------------------------------------------------

// "Wendra<pid>.wdb" and the name file beside it: what a crash save of a changed drawing leaves.
bool is_crash_save(const std::string& name) {
    const std::size_t digits = name.find_first_not_of("0123456789", 6);
    return name.rfind("Wendra", 0) == 0 && digits > 6 && digits != std::string::npos &&
           (name.substr(digits) == ".wdb" || name.substr(digits) == ".wdb.name");
}

// The files of the folders a run of the drawing program or an editor may touch: the run's folder
// (the drawing beside), the user directory, its defaults and menus, TR_TEMP, the exchange
// folder, and the folder converted.
struct Folders {
    fs::path dir;
    std::vector<fs::path> watched() const {
        return {dir, dir / "user", dir / "user" / "defaults", dir / "user" / "menu", dir / "temp", dir / "exchange", dir / "home",
                dir / "zeichnungen"};
    }
    std::map<fs::path, std::vector<std::string>> names() const {
        std::map<fs::path, std::vector<std::string>> all;
        for (const fs::path& f : watched()) all[f] = names_in(f);
        return all;
    }
    // What is there beyond what a whole run left (crash saves and files allowed aside); removed.
    std::vector<std::string> beyond(const std::map<fs::path, std::vector<std::string>>& whole,
                                    const std::function<bool(const std::string&)>& allowed = {}) const {
        std::vector<std::string> left;
        for (const fs::path& f : watched()) {
            const auto& before = whole.at(f);
            for (const std::string& n : names_in(f)) {
                if (std::binary_search(before.begin(), before.end(), n)) continue;
                if (is_crash_save(n) || (allowed && allowed(n))) {
                    fs::remove(f / n);
                    continue;
                }
                left.push_back((f / n).lexically_relative(dir).string());
                fs::remove_all(f / n);
            }
        }
        return left;
    }
};

// A private X server for the test's life.
struct X_server {
    std::string display;
    pid_t pid = 0;
    X_server() { pid = x_testing::start_xvfb(24, display); }
    ~X_server() { x_testing::stop_xvfb(pid); }
};

TEST_F(StopSignals, TheDrawingProgramStoppedAtManyMomentsOfASaveKeepsTheOldDrawingOrTheWholeNewOne) {
    // The drawing of 120,000 lines opened, changed and saved over itself ("Speichern", its title
    // question answered with Return); the signals come from that answer on, through the save,
    // to the end.
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    const X_server x;
    ASSERT_FALSE(x.display.empty());
    constexpr int moments = 18;
    const fs::path dir = prepare(root_ / "wendra_save");
    const Folders folders{dir};
    const fs::path drawing = dir / "teil.wdn", ready = dir / "home" / "saving", script = dir / "home" / "script.txt";
    const std::string old = read_file(root_ / "in" / "big.wdn");
    write_file(script, "wait 300\nmodify\ncall 13 49 0\nmark asking\ncall 13 48\nwait 300\nquit\n");
    auto env = environment(dir);
    env["WENDRA_SELFTEST"] = script.string();
    env["DISPLAY"] = x.display;
    env["QT_QPA_PLATFORM"] = "xcb";
    const std::vector<std::string> words{bin + "/wendra", drawing.string()};
    // Once the question is asked: "saving" made, then Return.
    const auto run = [&](Meeting meeting) {
        fs::remove(ready);
        std::atomic<bool> ended{false};
        std::thread driver([&] {
            while (!ended && read_file(dir / ".output").find("mark asking") == std::string::npos)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (ended) return;
            write_file(ready, "");
            (void)run_in(dir / "home", {"/usr/bin/xdotool", "key", "Return"}, {{"DISPLAY", x.display}});
        });
        meeting.after = ready;
        const Ended got = run_in(dir, words, env, meeting, 30);
        ended = true;
        driver.join();
        fs::remove(ready);
        return got;
    };
    write_file(drawing, old);
    const Ended whole = run({});
    ASSERT_EQ(whole.code, 0) << whole.output;
    ASSERT_GE(whole.after, 0) << whole.output;
    const std::string saved = read_file(drawing);
    ASSERT_NE(saved, old) << whole.output;
    const auto after_whole = folders.names();
    for (int m = 0; m < moments; ++m) {
        const int s = stop_signals[m % 3];
        const double delay = (whole.seconds - whole.after) * (m * m) / ((moments - 1.0) * (moments - 1.0));
        const std::string what = std::string("wendra, ") + signal_name(s) + " " + std::to_string(delay) + " s into the save: ";
        write_file(drawing, old);
        const Ended got = run({s, delay});
        const std::string now = read_file(drawing);
        const bool replaced = now.size() == saved.size() && now != old;
        if (got.killed) ADD_FAILURE() << what << "did not end";
        else if (got.code == 0 && !replaced) ADD_FAILURE() << what << "ended with 0, the drawing not saved";
        else if (got.code != 0 && got.code != 1) ADD_FAILURE() << what << "ended with " << got.code << ": " << got.output;
        if (now != old && !replaced) ADD_FAILURE() << what << "the drawing is neither the old one nor the whole new one";
        for (const std::string& n : folders.beyond(after_whole)) ADD_FAILURE() << what << "left " << n;
        for (const std::string& p : processes_in(dir)) ADD_FAILURE() << what << "left the process " << p;
    }
}

// A picture as whole as the one of a run without a signal: a TIFF of its size, a PDF from its
// head to its end mark (its dates make its size vary by a few bytes).
bool whole_picture(const std::string& bytes, const std::string& whole) {
    if (whole.rfind("%PDF-", 0) != 0) return bytes.size() == whole.size();
    const std::size_t end = bytes.rfind("%%EOF");
    return bytes.rfind("%PDF-", 0) == 0 && end != std::string::npos && end + 8 >= bytes.size() &&
           bytes.size() + 64 > whole.size() && bytes.size() < whole.size() + 64;
}

TEST_F(StopSignals, TheDrawingProgramsFolderRunsStoppedAtManyMomentsLeaveNothing) {
    // "-pdf_convert" of four drawings of 40,000 lines and "-tiff_convert" of six small ones: each
    // picture is made by hp2xx (and ps2pdf) in a work folder of the user directory and copied
    // beside its drawing. The work folder conv-XXXXXX was left when a signal came.
    if (!fs::exists("/usr/bin/hp2xx") || !fs::exists("/usr/bin/ps2pdf")) GTEST_SKIP() << "hp2xx or ps2pdf missing";
    constexpr int moments = 12;
    const struct {
        const char* option;
        const char* picture;
        fs::path drawing;
        int count;
    } runs[] = {{"-pdf_convert", ".pdf", root_ / "in" / "sheet.wdn", 4},
                {"-tiff_convert", ".tif", source + "/data/samples/sample.wdn", 6}};
    for (const auto& run : runs) {
        const fs::path dir = prepare(root_ / (std::string("wendra") + run.option));
        const Folders folders{dir};
        const fs::path folder = dir / "zeichnungen";
        fs::create_directories(folder);
        for (int i = 0; i < run.count; ++i) fs::copy_file(run.drawing, folder / ("teil" + std::to_string(i) + ".wdn"));
        const std::vector<std::string> words{bin + "/wendra", run.option, folder.string()};
        const auto env = environment(dir);
        const Ended whole = run_in(dir, words, env);
        ASSERT_EQ(whole.code, 0) << run.option << ": " << whole.output;
        std::map<std::string, std::string> pictures;
        for (int i = 0; i < run.count; ++i) {
            const std::string name = "teil" + std::to_string(i) + run.picture;
            pictures[name] = read_file(folder / name);
            ASSERT_FALSE(pictures[name].empty()) << run.option << ": no " << name << "\n" << whole.output;
        }
        const auto after_whole = folders.names();
        const auto is_picture = [&](const std::string& n) { return pictures.count(n) > 0; };
        for (int m = 0; m < moments; ++m) {
            const int s = stop_signals[m % 3];
            const double delay = whole.seconds * (m * m) / ((moments - 1.0) * (moments - 1.0));
            const std::string what = std::string("wendra ") + run.option + ", " + signal_name(s) + " after " +
                                     std::to_string(delay) + " s: ";
            for (const auto& [name, bytes] : pictures) fs::remove(folder / name);
            // The pictures a run made are whole.
            const Ended got = run_in(dir, words, env, {s, delay});
            bool all = true;
            for (const auto& [name, bytes] : pictures) {
                if (!fs::exists(folder / name)) {
                    all = false;
                    continue;
                }
                if (!whole_picture(read_file(folder / name), bytes))
                    ADD_FAILURE() << what << name << " is not whole: " << fs::file_size(folder / name) << " bytes of " << bytes.size();
            }
            const bool unstarted = got.code == -s && delay < 0.2;
            if (got.killed) ADD_FAILURE() << what << "did not end";
            else if (unstarted) {
            }
            else if (got.code == 0 && !all) ADD_FAILURE() << what << "ended with 0, pictures missing";
            else if (got.code != 0 && got.code != 1) ADD_FAILURE() << what << "ended with " << got.code << ": " << got.output;
            for (const std::string& n : folders.beyond(after_whole, is_picture)) ADD_FAILURE() << what << "left " << n;
            for (const std::string& p : processes_in(dir)) ADD_FAILURE() << what << "left the process " << p;
        }
    }
}

// One thing the driver does to an editor: a click at (x, y) of its window, a key, a text typed,
// a pause of x milliseconds, or the mark ("keyed" made) from which the signal's moments count.
struct Step {
    enum Kind { click, key, type, pause, mark } kind;
    int x = 0, y = 0;
    std::string text = {};
};
Step click_at(int x, int y) { return {Step::click, x, y}; }
Step key(const char* name) { return {Step::key, 0, 0, name}; }
Step typed(const char* text) { return {Step::type, 0, 0, text}; }
Step pause_ms(int ms) { return {Step::pause, ms}; }
const Step mark{Step::mark};

// An editor of bin/ on a private X server: how the test finds its window, the steps that make it
// write its file and end, that file (below the run's folder, with the old one it keeps), and the
// code a whole run ends with.
struct Editor {
    const char* name;
    std::vector<std::string> words;   // "DIR" the run's folder
    std::vector<Step> steps;
    const char* output;
    int whole = 0;
    const char* window = nullptr;   // the window's class (the name when none)
    bool byTitle = false;           // found by its title in place of its class
    bool goesOn = false;            // open after its save, ended by a further step
    std::string old = "old";        // the old file, which the editor may read
};

// An empty 24 x 24 button picture.
std::string empty_picture() {
    std::string bits;
    for (int i = 0; i < 72; ++i) bits += i ? ", 0x00" : "0x00";
    return "#define me_bm_width 24\n#define me_bm_height 24\nstatic unsigned char me_bm_bits[] = {\n   " + bits + "};\n";
}

// colorblend's description of two colours.
const char* const colour_description = "COLORBLEND DESCRIPTION FILE\ntestapp\nthe test's colours\nENTRIES 2\n"
                                       "Textfarbe\ttextColor\tred\tFULL_BOX\nRahmen\tborderColor\t#00ff00\tFRAME_BOX\n"
                                       "END\nPAIRS 0\n";

// A menu of three buttons, which the menu editors load and save under another name.
std::string three_buttons() {
    std::string t = "Wendra Menu\n5.6 A\n3\n676 125\nWendra-Menue <drei>\n";
    for (int i = 0; i < 3; ++i) {
        t += "T0,0,0,0 2 " + std::to_string(i) + " b" + std::to_string(i) + "\targ\t=24x24+" + std::to_string(25 * i) + "+0\t";
        for (int y = 0; y < 24; ++y) t += y == i ? "ffff ff " : "0 0 ";
        t += "\n";
    }
    return t;
}

// The menu editors' control buttons that load and save menu 1 and end the editor (columns 1, 2
// and 0 of the first row) at (x + 25 * column + 13, y + 13) of the window: "drei" loaded, saved
// as "stopped.men" (the mark before the name's Return), then the editor ended.
std::vector<Step> menu_saved(int x, int y, int wait) {
    const auto control = [&](int column) { return click_at(x + 25 * column + 13, y + 13); };
    return {control(1), pause_ms(wait), typed("drei"), key("Return"), pause_ms(300), control(2), pause_ms(wait),
            typed("stopped.men"), mark, key("Return"), pause_ms(300), control(0)};
}

const Editor editors[] = {
    {"zivazodiver", {"zivazodiver"}, {mark, key("Return")}, "exchange/wdn_zivazodiver_neu.dat"},
    {"qcolormix", {"qcolormix"}, {mark, key("Return")}, "user/defaults/wendra_colors.cfg"},
    {"pickfile", {"pickfile", "1", "DIR", "3"}, {mark, key("Escape")}, "exchange/dirname.txt", 2},
    // A cell inked, "Speichern", then "Beenden".
    {"iconpaint", {"iconpaint"}, {mark, click_at(37, 57), click_at(530, 74), click_at(530, 114)}, "exchange/me_bm.pic", 0,
     nullptr, false, true, empty_picture()},
    // The Qt window's inner origin at (-1, -1), the X one's inside its border of two pixels.
    {"menucraft", {"menucraft"}, menu_saved(-1, -1, 400), "user/menu/stopped.men", 0, nullptr, false, true},
    {"xmenucraft", {"xmenucraft"}, menu_saved(2, 2, 200), "user/menu/stopped.men", 0, "^menucraft$", true, true},
    // "save", then "end", the third and fourth button of the top row.
    {"colorblend", {"colorblend", "-file", "DIR/home/Xdefaults", "DIR/home/test.cbd"},
     {mark, click_at(534, 12), pause_ms(300), click_at(630, 12)}, "home/Xdefaults", 0, "^Colorblend$", false, true},
};

TEST_F(StopSignals, EveryEditorStoppedAtManyMomentsOfItsWriteLeavesNothingAndKeepsTheOldFile) {
    // Each ended by the signal itself (-15, -1, -2 instead of 128 + N), its temporary left when
    // the signal met the write.
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    const X_server x;
    ASSERT_FALSE(x.display.empty());
    const std::string& display = x.display;
    constexpr int moments = 10;
    for (const Editor& e : editors) {
        const fs::path dir = prepare(root_ / (std::string("editor_") + e.name));
        const Folders folders{dir};
        const fs::path out = dir / e.output, keyed = dir / "home" / "keyed";
        auto env = environment(dir);
        env["DISPLAY"] = display;
        env["QT_QPA_PLATFORM"] = "xcb";
        std::vector<std::string> words;
        for (const std::string& w : e.words) words.push_back(w.rfind("DIR", 0) == 0 ? dir.string() + w.substr(3) : w);
        write_file(dir / "home" / "test.cbd", colour_description);
        fs::create_directories(dir / "user" / "menu");
        write_file(dir / "user" / "menu" / "drei", three_buttons());
        words[0] = bin + "/" + words[0];
        // The window found and given the focus, then the steps.
        const auto drive = [&] {
            const std::map<std::string, std::string> x{{"DISPLAY", display}};
            const std::string window = e.window ? e.window : std::string("^") + e.name + "$";
            // Looked for every 20 ms (xdotool's own wait looks every half second), for 8 s at most.
            Ended found;
            for (int tries = 0; tries < 400; ++tries) {
                found = run_in(dir / "home", {"/usr/bin/xdotool", "search", "--onlyvisible", e.byTitle ? "--name" : "--class",
                                              window, "windowfocus", "--sync", "getwindowgeometry", "--shell"}, x);
                if (found.code == 0 && found.output.find("X=") != std::string::npos) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            int wx = 0, wy = 0;
            std::istringstream lines(found.output);
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("X=", 0) == 0) wx = std::atoi(line.c_str() + 2);
                if (line.rfind("Y=", 0) == 0) wy = std::atoi(line.c_str() + 2);
            }
            for (const Step& step : e.steps) {
                switch (step.kind) {
                case Step::mark: write_file(keyed, ""); break;
                case Step::pause: std::this_thread::sleep_for(std::chrono::milliseconds(step.x)); break;
                case Step::key: (void)run_in(dir / "home", {"/usr/bin/xdotool", "key", step.text}, x); break;
                case Step::type:
                    (void)run_in(dir / "home", {"/usr/bin/xdotool", "type", "--delay", "10", step.text}, x);
                    break;
                case Step::click:
                    (void)run_in(dir / "home", {"/usr/bin/xdotool", "mousemove", std::to_string(wx + step.x),
                                                std::to_string(wy + step.y), "click", "1"}, x);
                    break;
                }
            }
        };
        const auto run = [&](Meeting meeting) {
            fs::remove(keyed);
            std::thread driver(drive);
            meeting.after = keyed;
            const Ended got = run_in(dir, words, env, meeting, 20);
            driver.join();
            fs::remove(keyed);
            return got;
        };
        if (out.has_parent_path()) fs::create_directories(out.parent_path());
        write_file(out, e.old);
        const Ended whole = run({0, 0, 0, {}, out});
        ASSERT_EQ(whole.code, e.whole) << e.name << ": " << whole.output;
        ASSERT_GE(whole.after, 0) << e.name << ": the window did not come";
        ASSERT_GE(whole.changed, whole.after) << e.name << ": the file was not replaced after the mark";
        const std::string written = read_file(out);
        ASSERT_NE(written, e.old) << e.name << ": nothing written";
        // The moments from the mark to the end, densest at its start, and as many again within
        // a few milliseconds of the moment the file was replaced in the whole run: during its write.
        const double span = std::max(0.05, whole.seconds - whole.after), write = whole.changed - whole.after;
        const auto after_whole = folders.names();
        for (int m = 0; m < 2 * moments; ++m) {
            const int s = stop_signals[m % 3];
            const double delay = m < moments ? span * std::pow(m / (moments - 1.0), 3)
                                             : std::max(0.0, write + (m - moments - 6) * 0.0007);
            const std::string what = std::string(e.name) + ", " + signal_name(s) + " " + std::to_string(delay) + " s after the mark: ";
            write_file(out, e.old);
            const Ended got = run({s, delay});
            const std::string now = read_file(out);
            if (got.killed) ADD_FAILURE() << what << "did not end";
            // A save that does not end the editor may be in place when the signal comes.
            else if (got.code == 128 + s && now != e.old && (!e.goesOn || now != written))
                ADD_FAILURE() << what << "stopped, but the file was replaced";
            else if (got.code != 128 + s && (got.code != e.whole || now != written))
                ADD_FAILURE() << what << "ended with " << got.code << ": " << got.output;
            for (const std::string& n : folders.beyond(after_whole)) ADD_FAILURE() << what << "left " << n;
            for (const std::string& p : processes_in(dir)) ADD_FAILURE() << what << "left the process " << p;
        }
    }
}

TEST_F(StopSignals, AreacalcStoppedAtManyMomentsKeepsTheOldOutput) {
    // A contour of 300,000 chords of a circle: the read and the sums take the run, the output
    // of a few hundred bytes comes at its end.
    constexpr int moments = 12, chords = 300000;
    const fs::path dir = prepare(root_ / "areacalc_stopped");
    const Folders folders{dir};
    std::string in = "{\nCONTOUR_+\n";
    const double step = 2 * 3.14159265358979 / chords;
    auto point = [&](int i) {
        return std::to_string(50 + 40 * std::cos(i * step)) + " " + std::to_string(50 + 40 * std::sin(i * step));
    };
    for (int i = 0; i < chords; ++i) in += "L " + point(i) + " " + point((i + 1) % chords) + "\n";
    write_file(dir / "user" / "Modul_in.math", in + "}\n");
    const fs::path out = dir / "user" / "Modul_out.math";
    const std::vector<std::string> words{bin + "/areacalc", "f"};
    write_file(out, "old");
    const Ended whole = run_in(dir, words, environment(dir));
    ASSERT_EQ(whole.code, 0) << whole.output;
    const std::string written = read_file(out);
    ASSERT_NE(written, "old");
    const auto after_whole = folders.names();
    const Ended usage = run_in(dir, {bin + "/areacalc"}, environment(dir));
    for (int m = 0; m < moments; ++m) {
        const int s = stop_signals[m % 3];
        const double delay = whole.seconds * (m * m) / ((moments - 1.0) * (moments - 1.0));
        const std::string what = std::string("areacalc, ") + signal_name(s) + " after " + std::to_string(delay) + " s: ";
        write_file(out, "old");
        const Ended got = run_in(dir, words, environment(dir), {s, delay});
        const std::string now = read_file(out);
        const bool unstarted = got.code == -s && delay < std::max(3 * usage.seconds, 0.25) && now == "old";
        if (got.killed) ADD_FAILURE() << what << "did not end";
        else if (unstarted) {
        }
        else if (got.code == 128 + s && now != "old") ADD_FAILURE() << what << "stopped, but the output was replaced";
        else if (got.code != 128 + s && (got.code != 0 || now != written))
            ADD_FAILURE() << what << "ended with " << got.code << ": " << got.output;
        for (const std::string& n : folders.beyond(after_whole)) ADD_FAILURE() << what << "left " << n;
    }
}

}  // namespace
