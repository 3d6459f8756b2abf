// tests/areacalc/areacalc_program_test.cpp - the program areacalc from the outside: its user
// directory, its exit codes, the output file per mode and the texts of its catalogue.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tmpcheck/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Program_run {
    int exitCode = -1;
    std::string out;
};

class AreacalcProgram : public testing::Test {
protected:
    void SetUp() override {
        std::string t = test_temp_template("areacalc-XXXXXX");
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        root_ = t;
        user_ = root_ + "/user";
        fs::create_directories(user_ + "/defaults");
        fs::create_directories(root_ + "/home");
        setenv("WDN_USERDIR", user_.c_str(), 1);
        setenv("HOME", (root_ + "/home").c_str(), 1);
        setenv("WENDRA", WENDRA_DATA_DIR, 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    void writeInput(const std::string& text) const { std::ofstream(user_ + "/Modul_in.math", std::ios::binary) << text; }
    std::string output() const {
        std::ifstream in(user_ + "/Modul_out.math", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool hasOutput() const { return fs::exists(user_ + "/Modul_out.math"); }

    static Program_run run(const std::string& arguments) { return run_in("", arguments); }
    /// The program under a locale (LANG; "" leaves the environment's).
    static Program_run run_in(const std::string& lang, const std::string& arguments) {
        Program_run r;
        const std::string locale = lang.empty() ? std::string() : "env -u LC_ALL -u LC_MESSAGES LANG=" + lang + " ";
        const std::string command = locale + std::string(AREACALC_BINARY) + " " + arguments + " </dev/null";
        std::FILE* p = popen(command.c_str(), "r");
        if (!p) return r;
        char buffer[512];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
        const int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    std::string root_, user_;
};

const char* square = "{\nCONTOUR_+\nL 0 0 10 0\nL 10 0 10 10\nL 10 10 0 10\nL 0 10 0 0\nB 10 10\nS 0 0\nZ 0 0\n}\n";

} // namespace

TEST_F(AreacalcProgram, MissingInputIsAnErrorNotAResult) {
    const Program_run r = run("f");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("Eingabedatei"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/Modul_in.math"), std::string::npos) << r.out;
    EXPECT_FALSE(hasOutput());
}

// The system's reason comes in the user's language: under a German locale the missing input
// file is "nicht gefunden", as the rest of the message is German.
TEST_F(AreacalcProgram, TheSystemsReasonComesInTheUsersLanguage) {
    if (!std::setlocale(LC_MESSAGES, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    std::setlocale(LC_MESSAGES, "C");
    const Program_run r = run_in("de_DE.UTF-8", "f");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("/Modul_in.math: Datei oder Verzeichnis nicht gefunden"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("No such file"), std::string::npos) << r.out;
}

TEST_F(AreacalcProgram, MalformedInputWritesNothing) {
    writeInput("{\nL 0 0 1 1\n}");   // the last line lacks its line feed
    const Program_run r = run("f");
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.out.find("fehlerhaft"), std::string::npos) << r.out;
    EXPECT_FALSE(hasOutput());
}

TEST_F(AreacalcProgram, EveryModeWritesItsLabelledLines) {
    writeInput(square);
    struct Case {
        const char* mode;
        const char* expected;
    };
    const Case cases[] = {
        {"s", "\nFl\xe4" "che = 100.000000000000\n"},
        {"b", "\nUmfang = 40.000000000000\n"},
        {"g", "\nSchwerpunkt : xs 5.000000000000 ys 5.000000000000\nCMARKER 5.000000000000 5.000000000000\n"},
        {"l", "\nTr\xe4gheitsmoment (x-Schwerachse): Ix: 833.333333333333\nTr\xe4gheitsmoment (y-Schwerachse): Iy: "
              "833.333333333333\n"},
        {"r", "\nTr\xe4gheitsmoment (Bezugsachse): Ib: 0.000000000000\n"},
        {"waste", "Widerstandsmoment (x-Achse): Wx unten: -166.666666666667 Wx oben: 166.666666666667\n"
                  "Widerstandsmoment (y-Achse): Wy links: -166.666666666667 Wy rechts: 166.666666666667\n"},
        {"q", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Program_run r = run(c.mode);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(output(), c.expected);
    }
    const Program_run all = run("f");
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(output().substr(0, 33), "\nFl\xe4" "che = 100.000000000000\nUmfang");
}

TEST_F(AreacalcProgram, FindsTheUserDirectoryThatTheDrawingProgramPassesAsHome) {
    unsetenv("WDN_USERDIR");
    setenv("HOME", user_.c_str(), 1);
    writeInput(square);
    EXPECT_EQ(run("s").exitCode, 0);
    EXPECT_EQ(output(), "\nFl\xe4" "che = 100.000000000000\n");
}

TEST_F(AreacalcProgram, AnOutputThatCannotBeWrittenIsReported) {
    writeInput(square);
    fs::create_directories(user_ + "/Modul_out.math");   // a folder in the file's place
    const Program_run r = run("f");
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.out.find("can't write on Mathout"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_directory(user_ + "/Modul_out.math"));
}

TEST_F(AreacalcProgram, WithoutModeItShowsItsUsageAndEndsOnInput) {
    writeInput(square);
    const Program_run r = run("");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Aufruf: areacalc"), std::string::npos) << r.out;
    EXPECT_FALSE(hasOutput());
}
