// tests/felsway/felsway_cli_test.cpp - the felsway program: options, dialogue, usage texts and exit codes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "felsway_testing.h"

using namespace felsway_testing;

namespace {

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::vector<std::string> shown;     // texts the output must hold
  std::vector<std::string> notShown;  // texts it must not hold
};

class CommandLineTable : public ::testing::TestWithParam<CliCase> {};

TEST_P(CommandLineTable, ExitCodeAndTexts) {
  const CliCase& c = GetParam();
  // "@config" stands for a configuration that can be read ("@config_de" without a language).
  TempDir dir;
  std::vector<std::string> args = c.args;
  for (std::string& a : args)
    if (a == "@config") {
      a = writeConfig(dir);
    } else if (a == "@config_de") {
      a = dir / "de.config";
      writeFile(a, "TR_PROT " + dir.path() + "\nTR_TEMP " + dir.path() + "\n");
    }
  RunResult r = runFelsway(args);
  EXPECT_EQ(r.code, c.code) << r.out;
  for (const std::string& s : c.shown) EXPECT_NE(r.out.find(s), std::string::npos) << "missing: " << s << "\n" << r.out;
  for (const std::string& s : c.notShown) EXPECT_EQ(r.out.find(s), std::string::npos) << "unexpected: " << s;
}

const char* kUsageEn = "-> how to use 'Felsway (WINDOWS) V2010.1'\n";
const char* kUsageDe = "-> Kommandozeilenparameter fuer 'Felsway (WINDOWS) V2010.1'\n";

INSTANTIATE_TEST_SUITE_P(
    Felsway, CommandLineTable,
    ::testing::Values(
        // No argument at all: no mode.
        CliCase{"NoArguments", {}, 3, {"doesn't know what to do,\n", "you had to specify -iges2drw", kUsageEn}, {}},
        CliCase{"NoModeGerman", {"-lang", "deutsch"}, 3,
                {"weiss nicht was zu tun ist,\n", "Sie muessen -iges2drw", kUsageDe}, {}},
        CliCase{"Version", {"-version"}, 1, {"-> Felsway (WINDOWS) V2010.1, build date : "}, {kUsageEn}},
        CliCase{"VersionShortGerman", {"-v", "-lang", "deutsch"}, 1, {"-> Felsway (WINDOWS) V2010.1, Datum : "}, {}},
        CliCase{"Help", {"-help"}, 1, {kUsageEn, "    [-help         ]\n"}, {"build date", "exit codes"}},
        CliCase{"HelpGerman", {"-help", "-lang", "deutsch"}, 1, {kUsageDe}, {"Rueckgabewerte"}},
        CliCase{"QuestionMark", {"-?"}, 1, {"build date : ", kUsageEn}, {}},
        CliCase{"TwoNames", {"-post", "a.igs", "b.aql"}, 2,
                {"doesn't see all necessary filenames,\n", "or write felsway -dia on the command line !!\n", kUsageEn},
                {}},
        CliCase{"TwoNamesGerman", {"-lang", "deutsch", "-post", "a", "b"}, 2,
                {"kennt nicht alle benoetigten Dateinamen,\n", "oder geben Sie felsway -dia ein !!\n"}, {}},
        // A level option is no mode.
        CliCase{"LevelOnly", {"-g1b1", "a", "b", "c"}, 3, {"doesn't know what to do"}, {}},
        // The kit's reading side starts; a foreign file that is not there ends the run with 14.
        CliCase{"KitImport", {"-dwgin", "a.dwg", "b.aql", "@config"}, 14, {"a.dwg"}, {"DWG kit error"}},
        CliCase{"KitDxfIn", {"-dxf2drw", "a", "b", "@config"}, 14, {}, {"DWG kit error"}},
        // DWG output is not built: the export ends before it reads anything, naming the DXF mode.
        CliCase{"KitExportGerman", {"-lang", "deutsch", "-dwgout", "a", "b", "@config_de"}, 24, {"Die Datei b kann nicht geoeffnet werden."}, {}},
        // DXF through the kit starts; the text export "b" cannot be read.
        CliCase{"KitDxfOut", {"-drw2dxf", "-acad2004", "a", "b", "@config"}, 24, {}, {"DWG kit error"}},
        // A release the program does not write is said; no other release is written in its place.
        CliCase{"UnknownRelease", {"-dwgout", "-acad2019", "a", "b", "@config"}, 1, {"does not write release 2019"}, {}},
        CliCase{"UnknownReleaseGerman", {"-lang", "deutsch", "-drw2dxf", "-acad", "2001", "a", "b", "@config_de"}, 1,
                {"Die Version 2001 wird von"}, {}}),
    [](const ::testing::TestParamInfo<CliCase>& i) { return std::string(i.param.name); });

TEST(CommandLine, UsageIndentsByTheProgramName) {
  RunResult r = runFelsway({"-help"});
  // The program is called felsway: seven blanks before each further line.
  EXPECT_NE(r.out.find("   felsway [-drw2iges(pre) ] [-g1b1] [<IGES-file>] [<inpfile> ] <config-file>\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\n           [-iges2drw (post)] [-g1b2] [<DXF-file> ] [<AQL-file>]\n"), std::string::npos);
}

// The usage is these lines and nothing more, whichever way it is asked for.
TEST(CommandLine, UsageIsExactlyItsLines) {
  const std::string usage = std::string(kUsageEn) +
                            "   felsway [-drw2iges(pre) ] [-g1b1] [<IGES-file>] [<inpfile> ] <config-file>\n"
                            "           [-iges2drw (post)] [-g1b2] [<DXF-file> ] [<AQL-file>]\n"
                            "           [-dxf2drw        ] [-plus]\n"
                            "           [-dxf12in      ] [-plus]\n"
                            "           [-dwgin        ] [-plus] [<DWG-file>] [<AQL-file>]\n"
                            "           [-dwgout       ] [-acad<ver>] [<DWG-file>] [<inpfile>]\n"
                            "           [-drw2dxf       ] [-acad<ver>] [<DXF-file>] [<inpfile>]\n"
                            "           [-version      ]\n"
                            "           [-help         ]\n";
  EXPECT_EQ(runFelsway({"-help"}).out, usage);
  RunResult none = runFelsway({});
  ASSERT_GE(none.out.size(), usage.size());
  EXPECT_EQ(none.out.substr(none.out.size() - usage.size()), usage);
  RunResult quit = runFelsway({"-dia"}, "q\n");
  ASSERT_GE(quit.out.size(), usage.size());
  EXPECT_EQ(quit.out.substr(quit.out.size() - usage.size()), usage);
  RunResult missing = runFelsway({"-post", "a", "b"});
  ASSERT_GE(missing.out.size(), usage.size());
  EXPECT_EQ(missing.out.substr(missing.out.size() - usage.size()), usage);
}

TEST(CommandLine, VersionRequestDoesNotStopATranslation) {
  TempDir dir;
  std::string config = writeConfig(dir);
  RunResult r = runFelsway({"-version", "-post", dir / "missing.igs", dir / "a.aql", config});
  EXPECT_EQ(r.code, 14);
  EXPECT_EQ(r.out.find("build date"), std::string::npos);
}

// ---- Dialogue -----------------------------------------------------------------

TEST(Dialogue, AnswersFromStandardInputRunTheTranslation) {
  TempDir dir;
  std::string config = writeConfig(dir);
  std::string input = "-bogus\n-iges2drw\n-g2\n-g1b1\n" + (dir / "missing.igs") + "\n" + (dir / "a.aql") + "\n" + config + "\n";
  RunResult r = runFelsway({"-dia"}, input);
  EXPECT_EQ(r.code, 14) << r.out;  // the foreign file does not exist
  EXPECT_NE(r.out.find("-> function needed\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n\n-> invalid input, retry !!\n\n"), std::string::npos);
  EXPECT_NE(r.out.find("-> efficiency needed\n   (-g1/-g1b1/-g1b2/-plus/-vdais)     : "), std::string::npos);
  EXPECT_NE(r.out.find("-> name of IGES-file needed\n   (use full pathname)    : "), std::string::npos);
  EXPECT_NE(r.out.find("-> name of AQL-file needed\n"), std::string::npos);
  EXPECT_NE(r.out.find("-> name of config-file needed\n"), std::string::npos);
}

TEST(Dialogue, GermanPromptsForAnExport) {
  TempDir dir;
  writeFile(dir / "de.config", "TR_PROT " + dir.path() + "\nTR_TEMP " + dir.path() + "\n");
  std::string input = "-dwgout\na.dwg\nin.txt\n" + (dir / "de.config") + "\n";
  RunResult r = runFelsway({"-lang", "deutsch", "-dia"}, input);
  EXPECT_EQ(r.code, 24);  // in.txt does not exist
  EXPECT_NE(r.out.find("-> Bitte die Funktion eingeben\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Leistungsstufe"), std::string::npos);  // no level step outside IGES
  EXPECT_NE(r.out.find("-> Bitte den DWG-Dateinamen angeben\n   (vollstaendigen Pfadnamen angeben) : "),
            std::string::npos);
  EXPECT_NE(r.out.find("-> Bitte den Namen der Inputdatei angeben\n"), std::string::npos);
}

TEST(Dialogue, QuitKeepsTheCommandLine) {
  RunResult r = runFelsway({"-dia", "a", "b", "c"}, "q\n");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("doesn't know what to do"), std::string::npos);
}

TEST(Dialogue, EndOfInputQuits) {
  RunResult r = runFelsway({"-dia"}, "-iges2drw\n-g1\n");
  EXPECT_EQ(r.code, 3);
}

TEST(Dialogue, OverLongAnswerIsRefusedAndAskedAgain) {
  TempDir dir;
  std::string input = std::string(300, 'x') + "\n-dwgin\na\nb\n" + writeConfig(dir) + "\n";
  RunResult r = runFelsway({"-dia"}, input);
  EXPECT_EQ(r.code, 14);  // the answers after it are taken: the file "a" is not there
  EXPECT_NE(r.out.find("input too long (at most 255 characters)"), std::string::npos);
}

TEST(Dialogue, CommandLineNamesWin) {
  // Three names on the command line: the dialogue's names come fourth and later.
  TempDir dir;
  std::string config = writeConfig(dir);
  RunResult r = runFelsway({"-dia", dir / "missing.igs", dir / "a.aql", config},
                           "-iges2drw\n-g1\nother.igs\nother.aql\nother.cfg\n");
  EXPECT_EQ(r.code, 14);
  EXPECT_NE(r.out.find(dir / "missing.igs"), std::string::npos);
}

// ---- Runs -----------------------------------------------------------------------

class Run : public ::testing::Test {
protected:
  TempDir dir;
  std::string config = writeConfig(dir);
  std::string script = dir / "out.aql";
  RunResult import(const std::string& contents, const std::vector<std::string>& options = {"-post"}) {
    writeFile(dir / "in.igs", contents);
    std::vector<std::string> args = options;
    args.insert(args.end(), {dir / "in.igs", script, config});
    return runFelsway(args);
  }
};

TEST_F(Run, ImportExitCodesByFailingStage) {
  std::vector<std::string> good = igesRecords();
  struct {
    const char* what;
    std::string contents;
    int code;
  } rows[] = {
      {"empty IGES file", "", 19},
      {"no S and no G record first", join({record("x", 'D', 1), record("y", 'D', 2)}, "\n"), 15},
      {"global section that does not parse", join({good[0], record("1H,,1H;,XX", 'G', 1), good.back()}, "\n"), 16},
      {"no terminate record", join(std::vector<std::string>(good.begin(), good.end() - 1), "\n"), 39},
      {"valid file", join(good, "\n"), 0},
  };
  for (auto& row : rows) {
    RunResult r = import(row.contents);
    EXPECT_EQ(r.code, row.code) << row.what << "\n" << r.out;
  }
  // Everything read, but the script cannot be written: -7 - 20 gives 37.
  script = dir / "no/such/dir/out.aql";
  EXPECT_EQ(import(join(good, "\n")).code, 37);
}

TEST_F(Run, MissingImportFileIs14AndEmptyDxfIs18) {
  RunResult r = runFelsway({"-post", dir / "nothing.igs", dir / "out.aql", config});
  EXPECT_EQ(r.code, 14);
  EXPECT_NE(r.out.find("(980)"), std::string::npos);
  writeFile(dir / "empty.dxf", "");
  r = runFelsway({"-dxf12in", dir / "empty.dxf", dir / "out.aql", config});
  EXPECT_EQ(r.code, 18);
  EXPECT_NE(r.out.find("The DXF file is empty."), std::string::npos);
}

TEST_F(Run, ProtocolHoldsFramedMessagesFromTheCatalogue) {
  script = dir / "no/such/dir/out.aql";
  RunResult r = import(join(igesRecords(), "\r\n"));
  ASSERT_EQ(r.code, 37);
  std::string protocol = readFile(dir / "iges2drw_in_1.pro");
  ASSERT_FALSE(protocol.empty()) << r.out;
  EXPECT_EQ(protocol.rfind("Protocol of the import by felsway, version 2010.1 (", 0), 0u);
  // Header text, number, message 93, module name, date and time; &t replaced.
  EXPECT_NE(protocol.find("\n*** INFORMATION (122) in module start, "), std::string::npos);
  EXPECT_NE(protocol.find("Configuration file  : " + config + "\n"), std::string::npos);
  EXPECT_NE(protocol.find("\nContents of the configuration file\n----------------------------------\nTR_PROT "),
            std::string::npos);
  EXPECT_NE(protocol.find("*** ERROR (1030) in module stt200, "), std::string::npos);
  // The script's name with the system's reason follows.
  EXPECT_NE(protocol.find("*** ERROR (118) in module stt200, "), std::string::npos);
  EXPECT_NE(protocol.find("The file " + script + " (No such file or directory) cannot be written."), std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find("End of translation: 2 errors, "), std::string::npos);
  // The console gets information 121 with the protocol's name and the sending system.
  EXPECT_NE(r.out.find("*** INFORMATION (121) in module start, "), std::string::npos);
  EXPECT_NE(r.out.find("Protocol file       : " + (dir / "iges2drw_in_1.pro")), std::string::npos);
  EXPECT_NE(r.out.find("Sending system recognised : Wendra"), std::string::npos);
}

TEST_F(Run, RunTimeReport) {
  writeFile(config, readFile(config) + "TR_TIME ja\n");
  RunResult r = import(join(igesRecords(), "\n"));
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Start time               : "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("End time                 : "), std::string::npos);
  EXPECT_NE(r.out.find("Run time                 :    0 h  0 m "), std::string::npos);
  std::string protocol = readFile(dir / "iges2drw_in_1.pro");
  EXPECT_NE(protocol.find("\nRun time                 :    0 h  0 m "), std::string::npos);
}

TEST_F(Run, GermanCatalogue) {
  writeFile(config, readFile(config) + "TR_LANG deutsch\n");
  script = dir / "no/such/dir/out.aql";
  RunResult r = import(join(igesRecords(), "\n"));
  EXPECT_EQ(r.code, 37);
  EXPECT_NE(r.out.find("*** FEHLER (1030) im Modul stt200, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Die Skriptdatei kann nicht geschrieben werden."), std::string::npos);
}

TEST_F(Run, NoTemporaryIsLeftBehind) {
  import(join(igesRecords(), "\n"));
  for (const std::string& name : listDir(dir.path()))
    EXPECT_TRUE(name == "in.igs" || name == "test.config" || name == "iges2drw_in_1.pro" || name == "out.aql")
        << name;
}

TEST_F(Run, ProtocolThatCannotBeOpenedIs13) {
  // A folder where the protocol would go.
  mkdir((dir / "iges2drw_in_1.pro").c_str(), 0755);
  RunResult r = import(join(igesRecords(), "\n"));
  EXPECT_EQ(r.code, 13);
  EXPECT_NE(r.out.find("(120)"), std::string::npos);
}

TEST_F(Run, ExportOfATextWithoutDrawingHeaderFailsAndLeavesNoFile) {
  writeFile(dir / "drawing.txt", "@\n");
  for (const char* level : {"-g1b1", "-stat"}) {
    RunResult r = runFelsway({"-pre", level, dir / "out.igs", dir / "drawing.txt", config});
    // A text export that ends before its general record holds no drawing (-4 - 10 gives 24):
    // no fake success, no empty output file.
    EXPECT_EQ(r.code, 24) << level << "\n" << r.out;
    EXPECT_FALSE(exists(dir / "out.igs")) << level;
  }
}

TEST_F(Run, MissingGlobalCfgIs17) {
  // A program directory with its own data folder whose assignment root lacks global.cfg.
  std::string bin = dir / "bin";
  mkdir(bin.c_str(), 0755);
  mkdir((bin + "/felsway").c_str(), 0755);
  mkdir((bin + "/felsway/assign").c_str(), 0755);
  mkdir((bin + "/felsway/assign/iges").c_str(), 0755);
  ASSERT_EQ(symlink(FELSWAY_DATA_DIR "/msc", (bin + "/felsway/msc").c_str()), 0);
  ASSERT_EQ(symlink(FELSWAY_BINARY, (bin + "/fw").c_str()), 0);
  writeFile(dir / "in.igs", join(igesRecords(), "\n"));
  RunResult r = runFelsway({"-post", dir / "in.igs", dir / "out.aql", config}, "", "", bin + "/fw");
  EXPECT_EQ(r.code, 17) << r.out;
  EXPECT_NE(r.out.find("global.cfg"), std::string::npos);
}

TEST_F(Run, UnreadableAssignmentDirectoryFallsBackToTheDefault) {
  writeFile(config, readFile(config) + "TR_ZUOR " + (dir / "no/such/dir/") + "\n");
  RunResult r = import(join(igesRecords(), "\n"));
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("No read access to " + (dir / "no/such/dir/") + " !\n"), std::string::npos);
  EXPECT_NE(r.out.find("(870)"), std::string::npos);
}

}  // namespace
