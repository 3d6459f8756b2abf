// tests/devices/plot_job_test.cpp - the plot commands with fake site scripts and converters: the
// plot file of each device code, the statuses of the plot, send, remove, hardcopy and spool
// commands (configuration missing, files missing, scripts refusing or failing), a plot file
// that cannot be written, and a spool plot that must not replace the one before.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/message_sink.h"
#include "database/database.h"
#include "devices/plot_functions.h"
#include "devices/plot_job.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "tests/devices/plot_golden.h"

namespace {

using namespace plot_testing;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new Plot_environment(true));

// A fake program: writes its arguments, one a line, into "<name>.args" beside the user
// directory and exits with the code in "<name>.exit" (0 without one). More can follow.
void fake_program(const fs::path& path, const std::string& more = "") {
    const fs::path log = Plot_environment::root.parent_path() / (path.filename().string() + ".args");
    const fs::path code = Plot_environment::root.parent_path() / (path.filename().string() + ".exit");
    write_file(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log.string() + "'\n" + more +
                         "[ -f '" + code.string() + "' ] && exit $(cat '" + code.string() + "')\nexit 0\n");
    fs::permissions(path, fs::perms::owner_all);
}

std::vector<std::string> arguments_of(const char* name) {
    const fs::path log = Plot_environment::root.parent_path() / (std::string(name) + ".args");
    std::vector<std::string> lines;
    std::string text = read_file(log);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void exit_code(const char* name, int code) {
    write_file(Plot_environment::root.parent_path() / (std::string(name) + ".exit"), std::to_string(code));
}

class Plot_job : public Plot_test {
protected:
    void SetUp() override {
        Plot_test::SetUp();
        fs::path base = Plot_environment::root.parent_path();
        for (const char* name : {"plotter.cmd", "rm_plotter.cmd", "hardcopy.cmd", "oce", "binbiff"}) {
            fs::remove(base / (std::string(name) + ".args"));
            fs::remove(base / (std::string(name) + ".exit"));
        }
        fs::remove_all(Plot_environment::installation / "lib" / "script");
        fs::create_directories(Plot_environment::installation / "lib" / "script");
        fs::remove(Plot_environment::installation / "lib" / "config");
        bin_ = base / "bin";
        fs::remove_all(bin_);
        fs::create_directories(bin_);
        path_.emplace("PATH", (bin_.string() + ":/usr/bin:/bin").c_str());
        kept_ = C_database::instance;
        C_database::instance = &database_;
        default_message_sink().clear();
        // The spool converter writes into the working folder: the user directory.
        cwd_ = fs::current_path();
        fs::current_path(user());
    }
    void TearDown() override {
        fs::current_path(cwd_);
        C_database::instance = kept_;
        path_.reset();
        fs::remove_all(bin_);
        Plot_test::TearDown();
    }
    void configure(const std::string& lines) { write_file(user() / "lib" / "config", lines); }
    fs::path plotFolder() const { return user() / "plot"; }
    C_scripted_message_sink& sink() { return default_message_sink(); }

    C_database database_;
    C_database* kept_ = nullptr;
    fs::path bin_;
    fs::path cwd_;
    std::optional<wendra_testing::Scoped_env> path_;
};

TEST_F(Plot_job, EachDeviceCodeWritesItsPlotFile) {
    database_.insert(new CLINE(C_segment(C_point(0, 0), C_point(100, 50))));
    struct Code_case {
        const char* device;
        const char* file;
        const char* starts;
    };
    const Code_case cases[] = {
        {"H2", "plot.H2", "BP;\r\n"},              // HP-GL/2
        {"HRX", "plot.HR", "\x1b.P1:\r\n"},         // plain HP-GL, text variant 3
        {"Hfoo", "plot.Hf", "\x1b.P1:\r\n"},
        {"h", "plot.h", "\x1b.I80;;17:\r\n"},
        {"BG", "plot.BG", "MV 40 0 \r\n"},
        {"b", "plot.b", "PL 0 0 0 \r\n"},
    };
    for (const Code_case& c : cases) {
        SCOPED_TRACE(c.device);
        configure(std::string("Pplotter1 ") + c.device + "\n");
        C_plot_job job(C_box(0, 0, 100, 50));
        sink().answerOffered();   // the plot folder's file, as offered
        EXPECT_EQ(plot_to_file(job, 0), 0);
        const std::string plot = read_file(plotFolder() / c.file);
        EXPECT_EQ(plot.rfind(c.starts, 0), 0u) << plot.substr(0, 40);
        EXPECT_EQ(hpgl2_mode, 0);
    }
    // A code without a driver says so and writes nothing.
    fs::remove_all(plotFolder());
    for (const char* device : {"Cxyz", "CGM", "xwd"}) {
        configure(std::string("Pplotter1 ") + device + "\n");
        C_plot_job job(C_box(0, 0, 100, 50));
        EXPECT_EQ(plot_to_file(job, 0), plot_status_no_driver) << device;
    }
    EXPECT_TRUE(fs::is_empty(plotFolder()));
    // Plotter 2 without its line.
    settings.setPlotMode(2);
    C_plot_job job(C_box(0, 0, 100, 50));
    EXPECT_EQ(plot_to_file(job, 0), plot_status_no_device);
}

// The plot file is named by the user: the question offers the plot folder's "plot.<code>" by
// its full path, a bare name goes into the plot folder, a full path is taken as it is (typed in
// Latin-1, written under the system's UTF-8 name), a cancel writes nothing; the prompt line
// names the file written.
TEST_F(Plot_job, ThePlotFileIsNamedAndNamedBack) {
    configure("Pplotter1 H2\n");
    database_.insert(new CLINE(C_segment(C_point(0, 0), C_point(100, 50))));
    const fs::path elsewhere = user() / "Ausgabe";
    fs::create_directories(elsewhere);
    struct Row {
        const char* name;
        std::string typed;   // empty: accept the offer
        fs::path written;
    } rows[] = {
        {"offered", "", plotFolder() / "plot.H2"},
        {"bare name", "welle.plt", plotFolder() / "welle.plt"},
        {"full path with umlaut", (elsewhere / "L\xe4nge.plt").string(), elsewhere / "L\xc3\xa4nge.plt"},
    };
    for (const Row& r : rows) {
        sink().clear();
        if (r.typed.empty()) sink().answerOffered();
        else sink().answerText(r.typed.c_str());
        C_plot_job job(C_box(0, 0, 100, 50));
        EXPECT_EQ(plot_to_file(job, 0), 0) << r.name;
        EXPECT_TRUE(fs::is_regular_file(r.written)) << r.name;
        ASSERT_FALSE(sink().log().empty()) << r.name;
        EXPECT_EQ(sink().log().front().number, 1493) << r.name;
        EXPECT_EQ(sink().log().front().offered.str(), (plotFolder() / "plot.H2").string()) << r.name;
        EXPECT_EQ(sink().log().back().number, 1492) << r.name;
        const std::string said = sink().promptText().str();
        EXPECT_NE(said.find(r.written.filename().string() + "  in " + r.written.parent_path().string()), std::string::npos)
            << r.name << ": " << said;
    }
    fs::remove_all(plotFolder());
    sink().clear();
    sink().answerCancel();
    C_plot_job job(C_box(0, 0, 100, 50));
    EXPECT_EQ(plot_to_file(job, 0), 0);
    EXPECT_TRUE(!fs::exists(plotFolder()) || fs::is_empty(plotFolder()));
}

TEST_F(Plot_job, RepeatedPlotsOfOneJobPlotTheSameWindow) {
    configure("Pplotter1 H2\n");
    settings.setPlotScale(0.5);
    database_.insert(new CLINE(C_segment(C_point(0, 0), C_point(100, 50))));
    C_plot_job job(C_box(0, 0, 100, 50));
    sink().answerOffered();
    ASSERT_EQ(job.execute(0, nullptr), 0);
    const std::string first = read_file(plotFolder() / "plot.H2");
    sink().answerOffered();
    ASSERT_EQ(job.execute(0, nullptr), 0);
    EXPECT_EQ(read_file(plotFolder() / "plot.H2"), first);
    EXPECT_EQ(job.window(), C_box(0, 0, 100, 50));
    EXPECT_NE(first.find("PD2000,1000;"), std::string::npos) << first;
}

TEST_F(Plot_job, APlotFileThatCannotBeWrittenAnswers60AndLeavesNoHalfFile) {
    configure("Pplotter1 H2\n");
    database_.insert(new CLINE(C_segment(C_point(0, 0), C_point(100, 50))));
    // A folder in the plot file's place: the finished file cannot take its name.
    fs::create_directories(plotFolder() / "plot.H2");
    C_plot_job job(C_box(0, 0, 100, 50));
    sink().answerOffered();
    EXPECT_EQ(plot_to_file(job, 0), plot_status_file_error);
    EXPECT_TRUE(fs::is_directory(plotFolder() / "plot.H2"));
    int entries = 0;
    for (const auto& e : fs::directory_iterator(plotFolder())) entries += e.path().filename() == "plot.H2" ? 0 : 1;
    EXPECT_EQ(entries, 0) << "no temporary file stays";
    // A plot folder that cannot be made (a file in its place, in the user directory too).
    fs::remove_all(plotFolder());
    write_file(plotFolder(), "x");
    EXPECT_EQ(plot_to_file(job, 0), plot_status_no_folder);
}

TEST_F(Plot_job, SendingAPlotFileRunsThePlotScript) {
    const fs::path script = user() / "lib" / "script" / "plotter.cmd";
    fake_program(script);
    EXPECT_EQ(C_send_plot_file().execute(0, ""), plot_status_no_device);
    configure("Pplotter1 H2\nPplotter3 HRX\n");
    write_file(plotFolder() / "plot.H2", "plot");
    struct Send_case {
        const char* name;      // typed answer; null: cancelled
        int exitCode;
        int status;
        std::vector<std::string> args;   // empty: the script does not run
    };
    const std::string folder = plotFolder().string();
    const Send_case cases[] = {
        {"plot", 0, 0, {"1", folder + "/plot.H2", "0"}},
        {"plot", 2, 177, {"1", folder + "/plot.H2", "0"}},   // the script refused
        {"plot", 1, 148, {"1", folder + "/plot.H2", "0"}},
        {"a*", 0, 0, {"1", folder + "/a*.H2", "1"}},          // a pattern for the script
        {"/x/b*", 0, 0, {"1", "/x/b*.H2", "1"}},
        {"nothing", 0, plot_status_file_missing, {}},
        {nullptr, 0, 0, {}},
    };
    for (const Send_case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "cancelled");
        fs::remove(Plot_environment::root.parent_path() / "plotter.cmd.args");
        exit_code("plotter.cmd", c.exitCode);
        if (c.name)
            sink().answerText(c.name);
        else
            sink().answerCancel();
        EXPECT_EQ(C_send_plot_file().execute(0, ""), c.status);
        if (c.args.empty())
            EXPECT_FALSE(fs::exists(Plot_environment::root.parent_path() / "plotter.cmd.args"));
        else
            EXPECT_EQ(arguments_of("plotter.cmd"), c.args);
    }
    // A plot of this program carries the code of the device's name; the script given as the
    // argument is the one that runs.
    settings.setPlotMode(3);
    write_file(plotFolder() / "plot.HR", "plot");
    const fs::path own = user() / "own.cmd";
    fake_program(own);
    exit_code("own.cmd", 0);
    sink().answerText("plot");
    EXPECT_EQ(C_send_plot_file().execute(0, own.c_str()), 0);
    EXPECT_EQ(arguments_of("own.cmd"), (std::vector<std::string>{"3", folder + "/plot.HR", "0"}));
}

TEST_F(Plot_job, RemovingPlotJobsAndHardcopiesRunTheirScripts) {
    const fs::path scripts = Plot_environment::installation / "lib" / "script";
    fake_program(scripts / "rm_plotter.cmd");
    fake_program(scripts / "hardcopy.cmd");
    settings.setPlotMode(4);
    struct Exit_case {
        int exitCode;
        int removeStatus, hardcopyStatus, fileStatus;
    };
    const Exit_case exits[] = {{0, 0, 0, 0}, {2, 177, 176, 175}, {3, 148, 148, 148}};
    configure("Phardcopy1 xwd\n");
    for (const Exit_case& e : exits) {
        SCOPED_TRACE(e.exitCode);
        exit_code("rm_plotter.cmd", e.exitCode);
        exit_code("hardcopy.cmd", e.exitCode);
        EXPECT_EQ(C_remove_plot_jobs().execute(0, ""), e.removeStatus);
        EXPECT_EQ(arguments_of("rm_plotter.cmd"), std::vector<std::string>{"4"});
        sink().answerYesNo(true);
        EXPECT_EQ(C_hardcopy_screen().execute(0, ""), e.hardcopyStatus);
        // No main window here: id 0, size 0,0.
        EXPECT_EQ(arguments_of("hardcopy.cmd"), (std::vector<std::string>{"0", "0,0", "xwd", "1"}));
        sink().answerText("shot.xwd");
        EXPECT_EQ(C_hardcopy_to_file().execute(0, ""), e.fileStatus);
        EXPECT_EQ(arguments_of("hardcopy.cmd"),
                  (std::vector<std::string>{"0", "0,0", "fm", (user() / "plot" / "shot.xwd").string()}));
    }
    // "No" and a cancel run nothing; an absolute name stays; no device for hardcopy 2.
    exit_code("hardcopy.cmd", 0);
    fs::remove(Plot_environment::root.parent_path() / "hardcopy.cmd.args");
    sink().answerYesNo(false);
    EXPECT_EQ(C_hardcopy_screen().execute(0, ""), 0);
    sink().answerCancel();
    EXPECT_EQ(C_hardcopy_to_file().execute(0, ""), 0);
    EXPECT_FALSE(fs::exists(Plot_environment::root.parent_path() / "hardcopy.cmd.args"));
    sink().answerText("/elsewhere/shot.xwd");
    EXPECT_EQ(C_hardcopy_to_file().execute(0, ""), 0);
    EXPECT_EQ(arguments_of("hardcopy.cmd").back(), "/elsewhere/shot.xwd");
    settings.setHardcopyNumber(2);
    EXPECT_EQ(C_hardcopy_screen().execute(0, ""), plot_status_no_device);
    // A script that cannot be started failed.
    fs::remove(scripts / "rm_plotter.cmd");
    EXPECT_EQ(C_remove_plot_jobs().execute(0, ""), plot_status_script_failed);
}

TEST_F(Plot_job, TheSpoolPlotMovesTheConvertersFileAndNeverReplacesOne) {
    // The converter writes "biffile.out" into its working folder.
    fake_program(bin_ / "oce", "printf 'spooled %s\\n' \"$1\" > biffile.out\n");
    fake_program(bin_ / "binbiff");
    database_.insert(new CLINE(C_segment(C_point(0, 0), C_point(10, 10))));
    C_spool_plot_job job(C_box(1.25, 2.5, 300, 200.0004));
    sink().answerText("first");
    EXPECT_EQ(plot_oce(job, 2), 0);
    const std::vector<std::string> args = arguments_of("oce");
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].rfind((user() / "oce-").string(), 0), 0u) << "the drawing in a temporary file: " << args[0];
    EXPECT_FALSE(fs::exists(args[0])) << "deleted afterwards";
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()),
              (std::vector<std::string>{"1", "1.250", "2.500", "300.000", "200.000"}));
    EXPECT_EQ(read_file(plotFolder() / "first.out"), "spooled " + args[0] + "\n");
    EXPECT_FALSE(fs::exists(user() / "biffile.out"));
    // The same name again: the first plot stays.
    sink().answerText("first");
    EXPECT_EQ(plot_oce(job, 2), spool_status_failed);
    EXPECT_EQ(read_file(plotFolder() / "first.out"), "spooled " + args[0] + "\n");
    fs::remove(user() / "biffile.out");
    // The converter's answers.
    struct Exit_case {
        int exitCode;
        int status;
    };
    for (const Exit_case e : {Exit_case{2, spool_status_converter_2}, Exit_case{3, spool_status_converter_3},
                              Exit_case{9, spool_status_failed}}) {
        exit_code("oce", e.exitCode);
        sink().answerText(("run" + std::to_string(e.exitCode)).c_str());
        EXPECT_EQ(plot_oce(job, 2), e.status) << e.exitCode;
        fs::remove(user() / "biffile.out");
    }
    exit_code("oce", 0);
    // Subcode 1: a file the user names, which must exist; the window is all zeros.
    sink().answerText("missing.wdn");
    sink().answerText("second");
    EXPECT_EQ(plot_oce(job, 1), spool_status_no_file);
    write_file(user() / "given.wdn", "drawing");
    sink().answerText((user() / "given.wdn").c_str());
    sink().answerText("second");
    EXPECT_EQ(plot_oce(job, 1), 0);
    EXPECT_EQ(arguments_of("oce"),
              (std::vector<std::string>{(user() / "given.wdn").string(), "1", "0.000", "0.000", "0.000", "0.000"}));
    // Subcode 3 hands an ".out" file to the background converter.
    sink().answerText("nothing");
    EXPECT_EQ(plot_oce(job, 3), plot_status_file_missing);
    sink().answerText("second");
    EXPECT_EQ(plot_oce(job, 3), 0);
    for (int i = 0; i < 100 && !fs::exists(Plot_environment::root.parent_path() / "binbiff.args"); ++i) usleep(20000);
    EXPECT_EQ(arguments_of("binbiff"), std::vector<std::string>{"@" + (plotFolder() / "second.out").string()});
    fs::remove(bin_ / "binbiff");
    sink().answerText("second");
    EXPECT_EQ(plot_oce(job, 3), spool_status_background);
    // Cancelled questions change nothing; without a drawing there is nothing to spool.
    sink().answerCancel();
    EXPECT_EQ(plot_oce(job, 2), 0);
    C_database::instance = nullptr;
    sink().answerText("third");
    EXPECT_EQ(plot_oce(job, 2), spool_status_failed);
}

}  // namespace
