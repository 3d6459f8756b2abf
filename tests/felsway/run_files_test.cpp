// tests/felsway/run_files_test.cpp - the files of a run: an output that is one of the inputs, a configuration
// that cannot be read, long file names, a full disk, and the exit codes they end with.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "felsway_testing.h"

using namespace felsway_testing;

namespace {

std::string textExport() { return std::string(WENDRA_SOURCE_DIR) + "/tests/corpus/text_export/demo.txt"; }

std::string r12Dxf(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

std::string lineEntity() { return "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n"; }

struct Program {
  const char* name;
  std::string binary;
  std::vector<const char*> modes;
};

std::vector<Program> programs() {
  std::vector<Program> p{{"felsway",
                          FELSWAY_BINARY,
                          {"-iges2drw", "-dxf12in", "-dxf2drw", "-dwgin", "-drw2iges", "-dxf12out", "-drw2dxf", "-dwgout"}}};
#ifdef FELSWAY_PC6_BINARY
  p.push_back({"felsway_pc6", FELSWAY_PC6_BINARY, {"-dxf12in", "-dxf2drw", "-dwgin", "-drw2dxf", "-dwgout"}});
#endif
  return p;
}

bool importMode(const std::string& mode) {
  return mode == "-iges2drw" || mode == "-dxf12in" || mode == "-dxf2drw" || mode == "-dwgin";
}

TEST(RunFiles, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  // Every road of both programs, the output naming the input in each way a name can: the run
  // ends with 8 and the input, the configuration and the folder stay as they were.
  struct Naming {
    const char* what;
    // The output's name in the folder, made for the input "in.x" (and the configuration "test.config").
    std::string (*make)(const TempDir&);
  };
  const Naming namings[] = {
      {"the same path", [](const TempDir& d) { return d / "in.x"; }},
      {"the same file through ./", [](const TempDir& d) { return d.path() + "/./in.x"; }},
      {"a symbolic link to it", [](const TempDir& d) {
         EXPECT_EQ(symlink((d / "in.x").c_str(), (d / "soft.x").c_str()), 0);
         return d / "soft.x";
       }},
      {"a hard link to it", [](const TempDir& d) {
         EXPECT_EQ(link((d / "in.x").c_str(), (d / "hard.x").c_str()), 0);
         return d / "hard.x";
       }},
      {"the configuration", [](const TempDir& d) { return d / "test.config"; }},
  };
  const std::string contents = "the input, which must stay\n";
  for (const Program& program : programs())
    for (const char* mode : program.modes)
      for (const Naming& naming : namings) {
        SCOPED_TRACE(std::string(program.name) + " " + mode + ": " + naming.what);
        TempDir dir;
        const std::string config = writeConfig(dir);
        const std::string configText = readFile(config);
        writeFile(dir / "in.x", contents);
        const std::string output = naming.make(dir);
        const std::vector<std::string> before = listDir(dir.path());
        // An import reads the foreign file and writes the script; an export the other way round.
        std::vector<std::string> args{mode};
        if (importMode(mode)) args.insert(args.end(), {dir / "in.x", output, config});
        else args.insert(args.end(), {output, dir / "in.x", config});
        RunResult r = runFelsway(args, "", dir.path(), program.binary);
        EXPECT_EQ(r.code, 8) << r.out << r.err;
        EXPECT_NE(r.out.find("(117)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("is an input file of this run"), std::string::npos) << r.out;
        EXPECT_EQ(readFile(dir / "in.x"), contents);
        EXPECT_EQ(readFile(config), configText);
        EXPECT_EQ(listDir(dir.path()), before);  // no protocol, no temporary, no new file
      }
}

TEST(RunFiles, AnOutputBesideItsInputIsStillWritten) {
  // Only the same file is refused: another file of the same contents is replaced as before.
  TempDir dir;
  writeFile(dir / "in.dxf", r12Dxf(lineEntity()));
  writeFile(dir / "out.aql", r12Dxf(lineEntity()));
  RunResult r = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", writeConfig(dir)});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(readFile(dir / "out.aql").find("ZV"), std::string::npos);
}

TEST(RunFiles, AConfigurationThatCannotBeReadEndsTheRunWithSeven) {
  // Missing, unreadable, a folder: the run would go on with settings nobody chose and put its
  // protocol and temporaries into the working folder. It ends with 7, naming the file and why,
  // and leaves the working folder as it was.
  TempDir dir;
  writeFile(dir / "in.dxf", r12Dxf(lineEntity()));
  writeFile(dir / "locked.config", "TR_LANG english\n");
  chmod((dir / "locked.config").c_str(), 0);
  mkdir((dir / "folder.config").c_str(), 0700);
  mkdir((dir / "work").c_str(), 0700);
  struct Row {
    std::string config;
    std::vector<std::string> language;
    const char* reason;
  } rows[] = {
      {dir / "missing.config", {"-lang", "english"}, "No such file or directory"},
      {dir / "missing.config", {}, "Datei oder Verzeichnis nicht vorhanden"},
      {dir / "folder.config", {"-lang", "english"}, "Is a directory"},
  };
  std::vector<Row> all(std::begin(rows), std::end(rows));
  if (geteuid() != 0) all.push_back({dir / "locked.config", {"-lang", "deutsch"}, "Keine Berechtigung"});
  for (const Row& row : all)
    for (const char* mode : {"-dxf12in", "-dxf2drw", "-iges2drw", "-drw2iges"}) {
      SCOPED_TRACE(row.config + " " + mode);
      std::vector<std::string> args = row.language;
      args.push_back(mode);
      if (std::string(mode) == "-drw2iges") args.insert(args.end(), {dir / "out.igs", textExport(), row.config});
      else args.insert(args.end(), {dir / "in.dxf", dir / "out.aql", row.config});
      RunResult r = runFelsway(args, "", dir / "work");
      EXPECT_EQ(r.code, 7) << r.out;
      EXPECT_NE(r.out.find("(116)"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(row.config + " (" + row.reason + ")"), std::string::npos) << r.out;
      EXPECT_TRUE(listDir(dir / "work").empty());
      EXPECT_FALSE(exists(dir / "out.aql"));
      EXPECT_FALSE(exists(dir / "out.igs"));
    }
}

TEST(RunFiles, AnR12ObjectWhoseConversionFailedEndsTheImportWithFour) {
  // A block that inserts itself stays without its definition: the protocol says the conversion
  // failed (790), the import is not whole and says how many objects it lost.
  TempDir dir;
  const std::string blocks = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nSELF\n 70\n0\n 10\n0\n 20\n0\n"
                             "  0\nINSERT\n  8\n0\n  2\nSELF\n 10\n1\n 20\n1\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n";
  const std::string entities = "  0\nINSERT\n  8\n0\n  2\nSELF\n 10\n0\n 20\n0\n" + lineEntity();
  writeFile(dir / "in.dxf", blocks + r12Dxf(entities));
  RunResult r = runFelsway({"-dxf12in", "-plus", dir / "in.dxf", dir / "out.aql", writeConfig(dir)});
  const std::string protocol = readFile(dir / "dxf2drw_in_1.pro");
  ASSERT_NE(protocol.find("(790)"), std::string::npos) << r.out;
  EXPECT_EQ(r.code, 4) << r.out;
  EXPECT_NE(protocol.find("of the file (790)"), std::string::npos) << protocol;
  // The end of a sequence of attributes is structure: no failure, the import is whole.
  writeFile(dir / "in.dxf", r12Dxf(lineEntity() + "  0\nSEQEND\n  8\n0\n"));
  r = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", writeConfig(dir)});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("(790)"), std::string::npos) << r.out;
}

TEST(RunFiles, LongFileNamesGetAShortenedProtocolName) {
  // Names of 250 characters (the file system takes 255): the protocol's name, built from the
  // foreign file's, is cut and keeps a check sum of the whole name, so that two such names
  // that differ only at their end get protocols of their own.
  TempDir dir;
  const std::string config = writeConfig(dir);
  const std::string common(236, 'a');
  for (const char* end : {"0000000001", "0000000002"}) {
    const std::string name = common + end;
    ASSERT_EQ((name + ".dxf").size(), 250u);
    writeFile(dir / (name + ".dxf"), r12Dxf(lineEntity()));
    for (const char* mode : {"-dxf12in", "-dxf2drw"}) {
      SCOPED_TRACE(mode);
      RunResult r = runFelsway({mode, dir / (name + ".dxf"), dir / (name + ".aql"), config});
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_NE(readFile(dir / (name + ".aql")).find("ZV"), std::string::npos);
    }
  }
  std::vector<std::string> protocols;
  for (const std::string& f : listDir(dir.path()))
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".pro") == 0) protocols.push_back(f);
  ASSERT_EQ(protocols.size(), 2u);  // both roads of one file share their protocol's name
  for (const std::string& p : protocols) {
    EXPECT_LE(p.size(), 255u) << p;
    EXPECT_EQ(p.rfind("dxf2drw_" + common.substr(0, 200), 0), 0u) << p;
  }
  // An export to a long name: the foreign file is the output.
  RunResult e = runFelsway({"-drw2iges", dir / (common + "0123456789.igs"), textExport(), config});
  EXPECT_EQ(e.code, 0) << e.out;
  EXPECT_TRUE(exists(dir / (common + "0123456789.igs")));
}

TEST(RunFiles, AFullDiskNamesTheFileAndTheReason) {
  // /dev/full takes no byte: the export's output and the import's script cannot be written.
  // The message names the file and the system's reason, in German for a German run.
  TempDir dir;
  writeFile(dir / "in.dxf", r12Dxf(lineEntity()));
  struct Row {
    std::vector<std::string> args;
    int code;
    const char* text;
  } rows[] = {
      {{"-drw2iges", "/dev/full", textExport()}, 24, "The file /dev/full (No space left on device) cannot be written."},
      {{"-lang", "deutsch", "-drw2iges", "/dev/full", textExport()},
       24,
       "Die Datei /dev/full (Kein Platz mehr auf dem Datentraeger) kann nicht geschrieben werden."},
      {{"-dxf12in", dir / "in.dxf", "/dev/full"}, 37, "The file /dev/full (No space left on device) cannot be written."},
      {{"-lang", "deutsch", "-dxf2drw", dir / "in.dxf", "/dev/full"},
       37,
       "Die Datei /dev/full (Kein Platz mehr auf dem Datentraeger) kann nicht geschrieben werden."},
  };
  for (Row& row : rows) {
    std::string config = dir / "run.config";
    const bool german = row.args[0] == "-lang";
    writeFile(config, "TR_PROT " + dir.path() + "\nTR_TEMP " + dir.path() + (german ? "\n" : "\nTR_LANG english\n"));
    row.args.push_back(config);
    RunResult r = runFelsway(row.args);
    SCOPED_TRACE(row.args[german ? 2 : 0]);
    EXPECT_EQ(r.code, row.code) << r.out;
    EXPECT_NE(r.out.find("(118)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(row.text), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("kann nicht geoeffnet werden"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cannot be opened"), std::string::npos) << r.out;
  }
}

}  // namespace
