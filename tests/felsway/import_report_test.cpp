// tests/felsway/import_report_test.cpp - what an import reports: the statistics on the console and in the protocol,
// the statistics-only level ("-stat"), and the exit code of each failing import stage, for IGES and DXF input.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <regex>

#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

class Report : public ::testing::Test {
protected:
  TempDir dir;
  RunResult run;
  std::string script, protocol;

  void convert(const std::string& name, const std::string& contents, const std::vector<std::string>& options,
               const std::string& extra = "TR_UNIT mm\n") {
    std::string config = writeConfig(dir, extra);
    writeFile(dir / name, contents);
    std::vector<std::string> args = options;
    args.insert(args.end(), {dir / name, dir / "out.aql", config});
    run = runFelsway(args);
    script = readFile(dir / "out.aql");
    protocol.clear();
    for (const std::string& f : listDir(dir.path()))
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".pro") == 0) protocol = readFile(dir / f);
  }
};

// The number after a counter's catalogue text.
long counter(const std::string& text, const std::string& label) {
  std::smatch m;
  std::regex re(label + " *: *([0-9]+)");
  return std::regex_search(text, m, re) ? std::stol(m[1]) : -1;
}

std::string iges() {
  IgesBuilder b;
  b.add(110, "0.,0.,0.,10.,0.,0.;");
  b.add(110, "10.,0.,0.,10.,10.,0.;");
  b.add(100, "0.,0.,0.,5.,0.,5.,0.;");
  return b.text();
}

std::string dxf() {
  return "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n0\n"
         "  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n 40\n2\n  0\nENDSEC\n  0\nEOF\n";
}

TEST_F(Report, StatisticsOfAnImportOnTheConsoleAndInTheProtocol) {
  convert("in.igs", iges(), {"-iges2drw"});
  ASSERT_EQ(run.code, 0) << run.out;
  for (const std::string* text : {&run.out, &protocol}) {
    EXPECT_NE(text->find("Statistics of the import (foreign format to drawing)"), std::string::npos) << *text;
    EXPECT_EQ(counter(*text, "Entities in total"), 3) << *text;
    EXPECT_EQ(counter(*text, "converted"), 3);
    EXPECT_EQ(counter(*text, "failed"), -1);  // no counter line for 0
  }
  // The protocol holds the configuration it ran with and the message summary.
  EXPECT_NE(protocol.find("TR_UNIT mm"), std::string::npos) << protocol;
  EXPECT_NE(protocol.find("End of translation: 0 errors"), std::string::npos) << protocol;
  // _STAT off keeps the statistics out of the console, not out of the protocol.
  convert("in.igs", iges(), {"-iges2drw"}, "TR_STAT nein\n");
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(counter(run.out, "Entities in total"), -1) << run.out;
  EXPECT_EQ(counter(protocol, "Entities in total"), 3);
}

TEST_F(Report, StatisticsOnlyLevelCountsAndConvertsNothing) {
  struct Row {
    const char* name;
    std::string contents;
    std::vector<std::string> options;
    long total;
  } rows[] = {
      {"in.igs", iges(), {"-iges2drw", "-stat"}, 3},
      {"in.dxf", dxf(), {"-dxf12in", "-stat"}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    convert(row.name, row.contents, row.options);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(counter(run.out, "Entities in total"), row.total) << run.out;
    EXPECT_EQ(counter(run.out, "ignored"), row.total);
    EXPECT_EQ(counter(run.out, "converted"), -1);
    Script s(script);
    EXPECT_TRUE(s.elements.empty()) << script;
    EXPECT_NE(script.find("ZVCreatePointOrigin"), std::string::npos);        // the head is written
    EXPECT_EQ(script.find("ZVRestoreSystemDefaults()"), std::string::npos);  // the end is not
  }
}

TEST_F(Report, DxfStatisticsNameTheEntities) {
  convert("in.dxf", dxf(), {"-dxf12in"});
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(counter(run.out, "Entities in total"), 2) << run.out;
  EXPECT_EQ(counter(run.out, "converted"), 2);
  EXPECT_NE(run.out.find("Line/Linie"), std::string::npos) << run.out;
  // With a TABLES section the file has a drawing entity; without views it takes no part.
  std::string withTables = "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n" + dxf();
  convert("in.dxf", withTables, {"-dxf12in"});
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(counter(run.out, "Entities in total"), 3) << run.out;
  EXPECT_EQ(counter(run.out, "converted"), 2);
  EXPECT_EQ(counter(run.out, "ignored"), 1);
  EXPECT_EQ(counter(run.out, "failed"), -1);
}

std::string records(std::vector<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST_F(Report, ExitCodesOfTheImportStages) {
  // The start and global records of a valid file, and a terminate record without entities.
  std::vector<std::string> head;
  for (const std::string& r : igesRecords())
    if (r.size() > 72 && (r[72] == 'S' || r[72] == 'G')) head.push_back(r);
  std::vector<std::string> empty = head;
  char t[96];
  snprintf(t, sizeof t, "S%07dG%07dD%07dP%07d%-40sT%07d", 1, static_cast<int>(head.size()) - 1, 0, 0, "", 1);
  empty.push_back(t);
  // A file of two parameter lines whose second carries a wrong section letter.
  IgesBuilder two;
  two.add(110, "0.,0.,0.,10.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;");
  std::string badSecond = two.text();
  size_t second = badSecond.find("P0000002\n");
  ASSERT_NE(second, std::string::npos);
  badSecond[second] = 'Q';
  struct Row {
    const char* what;
    const char* name;
    std::string contents;
    const char* mode;
    int code;
    const char* message;
  } rows[] = {
      {"IGES: empty file", "in.igs", "", "-iges2drw", 19, "(970)"},
      {"IGES: parameter section with a wrong letter", "in.igs", badSecond, "-iges2drw", 33, "(909)"},
      {"IGES: no parameter data", "in.igs", records(empty), "-iges2drw", 34, "(330)"},
      {"DXF: empty file", "in.dxf", "", "-dxf12in", 18, "(971)"},
      {"DXF: no section", "in.dxf", "  0\nLINE\n", "-dxf12in", 38, "(977)"},
      {"DXF: valid file", "in.dxf", dxf(), "-dxf12in", 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    convert(row.name, row.contents, {row.mode});
    EXPECT_EQ(run.code, row.code) << run.out;
    if (row.message) {
      EXPECT_NE((run.out + protocol).find(row.message), std::string::npos) << run.out;
    }
  }
  // A missing input file ends before the protocol is opened: 14 for both.
  for (const char* mode : {"-iges2drw", "-dxf12in"}) {
    RunResult r = runFelsway({mode, dir / "missing", dir / "out.aql", writeConfig(dir)});
    EXPECT_EQ(r.code, 14) << mode;
  }
}

TEST_F(Report, InputsThatAreNoRegularFilesAreRefusedBeforeReading) {
  // A FIFO without a writer would block, a device would be read without end (or, as /dev/urandom,
  // be called empty), a folder would be read as an empty file: each is an input that cannot be read.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
  std::string config = writeConfig(dir);
  for (std::string input : {dir / "fifo", dir / "folder", std::string("/dev/zero"), std::string("/dev/urandom")}) {
    SCOPED_TRACE(input);
    for (const char* mode : {"-iges2drw", "-dxf12in"}) {
      RunResult r = runFelsway({mode, input, dir / "out.aql", config});
      EXPECT_EQ(r.code, 14) << mode << r.out;
      EXPECT_NE(r.out.find("(980)"), std::string::npos) << r.out;
    }
    // As the text export of an export, or the configuration, nothing is read either.
    RunResult e = runFelsway({"-drw2iges", dir / "out.igs", input, config});
    EXPECT_EQ(e.code, 24) << e.out;
    EXPECT_FALSE(exists(dir / "out.igs"));
    writeFile(dir / "in.dxf", dxf());
    RunResult c = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", input}, std::string(), dir.path());
    EXPECT_EQ(c.code, 7) << c.out;
    EXPECT_NE(c.out.find("(116)"), std::string::npos) << c.out;   // the named configuration did not open
  }
}

TEST_F(Report, AScriptThatCannotBeWrittenWholeFailsAndKeepsTheOldOne) {
  // A file limit of 8 kB stands for a full disk: the script of 300 lines does not fit.
  std::string d = "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 300; ++i)
    d += "  0\nLINE\n  8\n0\n 10\n" + std::to_string(i) + "\n 20\n0\n 11\n" + std::to_string(i) + "\n 21\n5\n";
  d += "  0\nENDSEC\n  0\nEOF\n";
  writeFile(dir / "in.dxf", d);
  writeFile(dir / "out.aql", "the old script\n");
  std::string config = writeConfig(dir, "TR_UNIT mm\nTR_STAT nein\n");
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen((dir / "console").c_str(), "w", stdout)) _exit(120);
    struct rlimit limit = {8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);
    execl(FELSWAY_BINARY, FELSWAY_BINARY, "-dxf12in", (dir / "in.dxf").c_str(), (dir / "out.aql").c_str(),
          config.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 37);
  EXPECT_NE(readFile(dir / "console").find("(1030)"), std::string::npos) << readFile(dir / "console");
  EXPECT_EQ(readFile(dir / "out.aql"), "the old script\n");
  for (const std::string& f : listDir(dir.path())) EXPECT_EQ(f.find("out.aql."), std::string::npos) << f;
  // Without the limit the same run replaces the old script whole.
  convert("in.dxf", d, {"-dxf12in"});
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(script.find("ZVRestoreSystemDefaults()"), std::string::npos);
  // A target that is no regular file is written, not replaced: a link stays a link (and a device
  // such as /dev/null stays the device).
  writeFile(dir / "real.aql", "");
  ASSERT_EQ(symlink((dir / "real.aql").c_str(), (dir / "link.aql").c_str()), 0);
  run = runFelsway({"-dxf12in", dir / "in.dxf", dir / "link.aql", config});
  EXPECT_EQ(run.code, 0) << run.out;
  struct stat st;
  ASSERT_EQ(lstat((dir / "link.aql").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(readFile(dir / "real.aql").find("ZVRestoreSystemDefaults()"), std::string::npos);
}

TEST_F(Report, ErrorFilesAndProtocolsGoWhereTheConfigurationSays) {
  // A protocol folder that does not exist yet is made, private to the user; a link planted as the
  // first protocol name is passed over, not followed.
  const std::string folder = dir / "logs/felsway";
  writeFile(dir / "victim", "keep\n");
  writeFile(dir / "in.dxf", dxf());
  std::string config = dir / "prot.config";
  writeFile(config, "TR_PROT " + folder + "/\nTR_TEMP " + dir.path() + "\nTR_LANG english\nTR_UNIT mm\n");
  for (int pass = 0; pass < 2; ++pass) {
    run = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", config}, std::string(), dir.path());
    ASSERT_EQ(run.code, 0) << run.out;
    if (pass == 0) {
      ASSERT_EQ(unlink((folder + "/dxf2drw_in_1.pro").c_str()), 0);
      ASSERT_EQ(symlink((dir / "victim").c_str(), (folder + "/dxf2drw_in_1.pro").c_str()), 0);
    }
  }
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(readFile(dir / "victim"), "keep\n");
  EXPECT_TRUE(exists(folder + "/dxf2drw_in_2.pro"));
  // The script names its error file in that folder with the full path, whatever folder the
  // import runs in.
  script = readFile(dir / "out.aql");
  EXPECT_NE(script.find("\nfile \"" + folder + "/dxf_aql.err\" error_output\n"), std::string::npos) << script;
  // Without a configured folder: the working folder, named absolutely.
  writeFile(config, "TR_TEMP " + dir.path() + "\nTR_LANG english\n");
  run = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", config}, std::string(), dir.path());
  ASSERT_EQ(run.code, 0) << run.out;
  char real[4096];
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  script = readFile(dir / "out.aql");
  EXPECT_NE(script.find("\nfile \"" + std::string(real) + "/dxf_aql.err\" error_output\n"), std::string::npos)
      << script;
}

}  // namespace
