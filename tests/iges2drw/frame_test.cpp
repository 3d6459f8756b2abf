// tests/iges2drw/frame_test.cpp - the program iges2drw as the drawing program starts it:
// arguments, exit codes and texts, and no drawing left behind by a failed run or a signal.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include <csignal>
#include <fstream>
#include <sys/stat.h>

namespace {

const std::string program = IGES2DRW_BINARY;
const std::string version_line = "DORERID: Version Wendra Iges2drw 4.0 beta Rev. 1\n";
const std::string usage_text = "Usage : \n    iges2drw <iges file> <wendra file>\nUsage Version number : \n    iges2drw v\n";

std::string one_line() {
    iges_test_file f;
    f.add(110, "0.,0.,0.,10.,0.,0.");
    return f.text();
}

using Iges2drwFrame = Iges2drwTest;

TEST_F(Iges2drwFrame, ArgumentsThatConvertNothing) {
    expectRefusals(program, {
        {{"v"}, "", version_line},        {{"version"}, "", version_line}, {{"Vx"}, "", version_line},
        {{"-v"}, "", version_line},       {{"-V"}, "", version_line},      {{"-x"}, usage_text, ""},
        {{}, usage_text, ""},             {{"a", "b", "c"}, usage_text, ""},
        {{"same.igs", "same.igs"}, "", "Source and Destination file have the same name!\n"},
    });
}

TEST_F(Iges2drwFrame, ConvertsAndWritesTheProtocol) {
    // Names that differ in letter case only are two files; a blank is part of a name.
    std::string in = write("Part A.IGS", one_line());
    std::string out = path("part a.IGS");
    program_run r = run({program, in, out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("iges2drw: Umsetzung IGES -> Wendra beginnt\n"), std::string::npos);
    EXPECT_NE(r.out.find("Umsetzung beendet\n"), std::string::npos);
    std::unique_ptr<C_database> db = reload(out);
    std::vector<CLINE*> lines = of_type<CLINE>(leaves_of(*db->rootGroup()), 11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near_point(lines[0]->endPoint(), 10, 0));
    std::string log = read(out + ".log");
    EXPECT_NE(log.find("Linie (110)                                         1     0     0     0"), std::string::npos) << log;
}

TEST_F(Iges2drwFrame, EntitiesLeftBehindAreNamedWithExitCodeFour) {
    // A face of a 3D model (a trimmed surface of a plane) and a line: the line arrives, the
    // drawing is written, and the surfaces are named in one line.
    iges_test_file f;
    f.add(110, "0.,0.,0.,10.,0.,0.");
    int plane = f.add(108, "0.,0.,1.,0.,0,0.,0.,0.,0.");
    f.add(144, std::to_string(plane) + ",1,0,0");
    f.add(144, std::to_string(plane) + ",1,0,0");
    std::string in = write("face.igs", f.text());
    std::string out = path("face.wdn");
    program_run r = run({program, in, out});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("Nicht umgesetzt: 1 Ebene (108), 2 Getrimmte Flaeche (144)\n"), std::string::npos) << r.err;
    std::unique_ptr<C_database> db = reload(out);
    EXPECT_EQ(of_type<CLINE>(leaves_of(*db->rootGroup()), 11).size(), 1u);
}

TEST_F(Iges2drwFrame, FailuresLeaveNoDrawing) {
    std::string notIges = write("notes.txt", "just some text\n");
    std::string good = write("good.igs", one_line());
    mkdir(path("locked").c_str(), 0500);
    struct Case {
        const char* name;
        std::string in, out;
        const char* message;   // the start of the error text
        const char* userConfig = nullptr;   // lines in front of the installed configuration
        bool onStdout = false;
    } cases[] = {
        {"missing IGES file", path("missing.igs"), path("a.wdn"), "Die Eingabedatei kann nicht gelesen werden: "},
        {"no IGES sections", notIges, path("b.wdn"), "Die Datei enthaelt keine lesbaren IGES-Abschnitte"},
        {"folder not writable", good, path("locked/c.wdn"), "Die Ausgabedatei kann nicht angelegt werden: "},
        // No approximation meets a tolerance of 0: the help text, before anything is read.
        {"spline tolerance 0", good, path("d.wdn"), "Help : \n   Arise the approximation value", "approx:spline_126=0", true},
        {"negative spline tolerance", good, path("e.wdn"), "Help : \n", "approx:spline_126=-1", true},
    };
    const std::string installed = read(std::string(std::getenv("WENDRA")) + "/iges/iges2drw.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "folder not writable" && geteuid() == 0) continue;   // root writes anywhere
        if (c.userConfig) {
            std::filesystem::create_directories(path("user/iges"));
            std::filesystem::create_directories(path("user/defaults"));
            std::ofstream(path("user/iges/iges2drw.cfg")) << c.userConfig << "\n" << installed;
            setenv("WDN_USERDIR", path("user").c_str(), 1);
        }
        program_run r = run({program, c.in, c.out});
        unsetenv("WDN_USERDIR");
        EXPECT_EQ(r.status, 1);
        const std::string& text = c.onStdout ? r.out : r.err;
        EXPECT_NE(text.find(c.message), std::string::npos) << r.out << r.err;
        struct stat st;
        EXPECT_NE(stat(c.out.c_str(), &st), 0) << "no drawing is left";
        EXPECT_NE(stat((c.out + ".log").c_str(), &st), 0) << "nor a protocol";
    }
    std::filesystem::remove_all(path("user"));
    // Nothing but the files the test made lies in the folder.
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, 3);
}

// True when the process has a handler for the signal (the SigCgt mask of /proc/PID/status).
bool catches_signal(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// A FIFO as the IGES file is refused at once (it blocked the open until a writer came), and a
// signal during the conversion ends it with exit code 1 and the text; no drawing either way.
TEST_F(Iges2drwFrame, AFifoIsRefusedAndASignalLeavesNoDrawing) {
    std::string fifo = path("slow.igs");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    program_run refused = run({program, fifo, path("f.wdn")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Die Eingabedatei kann nicht gelesen werden: " + fifo), std::string::npos) << refused.err;
    std::remove(fifo.c_str());

    // Enough lines that the conversion is still under way when the signal comes.
    iges_test_file f;
    for (int i = 0; i < 200000; ++i) f.add(110, "0.,0.,0.,10.,0.,0.");
    std::string in = write("large.igs", f.text());
    std::string out = path("d.wdn"), err = path("d.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), in.data(), out.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 4000 && !catches_signal(pid, SIGTERM); ++i) usleep(1000);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read(err), "... Signal 15\n");
    struct stat st;
    EXPECT_NE(stat(out.c_str(), &st), 0);
    std::remove(err.c_str());
    std::remove(in.c_str());
    std::remove((out + ".log").c_str());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

} // namespace
