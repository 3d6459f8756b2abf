// tests/tools/stop_signals_test.cpp - every program of bin/ that writes a file, stopped by
// SIGTERM, SIGHUP and SIGINT at many moments of a large run, met by a file-size limit and
// writing to a device: no temporary or section file is left (beside the output, in TR_TEMP,
// in the exchange folder), the old file stays, and the run ends with its documented code.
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
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tmpcheck/temp_folder.h"
#include "tests/tools/program_run.h"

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
};

// How a run is met from outside: a signal after a delay, a file-size limit.
struct Meeting {
    int signal = 0;
    double delay = 0;
    long fileLimit = 0;
};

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
    int status = 0;
    bool signalled = meeting.signal == 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (done == pid) break;
        if (!signalled && r.seconds >= meeting.delay) {
            kill(pid, meeting.signal);
            signalled = true;
        }
        if (r.seconds > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(signalled ? 2000 : 500));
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
        if (!ignored && cwd == dir) found.push_back(pid + " " + read_file(entry.path() / "comm"));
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
        return {{"WENDRA", source + "/data"},
                {"WDN_USERDIR", (dir / "user").string()},
                {"HOME", (dir / "home").string()},
                {"WENDRA_TEMP", (dir / "exchange").string()},
                {"PATH", "/usr/bin:/bin"},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"LANG", "C.UTF-8"}};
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
            // time of the program's usage answer bounds that moment (three times, for a busy machine).
            const Ended usage = run_in(dir, {bin + "/" + w.words[0]}, env);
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
                const bool unstarted = got.code == -s && delay < 3 * usage.seconds && old;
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

}  // namespace
