// felsway/src/driver/stt_command_line.cpp - the command line, the dialogue, usage and version texts, the process run.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/stt_command_line.h"

#include <charconv>
#include <clocale>
#include <cstring>

#include "driver/config.h"
#include "dwg/dwg_kit.h"
#include "driver/fon_fonts.h"
#include "drawing_in/hse_reader.h"
#include "classlib/oxu_string.h"
#include "script/ses_writer.h"
#include "driver/stt_driver.h"
#include "messages/trc_trace.h"

namespace {

bool german(const std::string& language) { return language == "deutsch"; }

bool prefix(const char* arg, const char* p) { return strncmp(arg, p, strlen(p)) == 0; }

void setMode(CommandLine& c, const char* mode, const char* protocol) {
  c.modeCode = mode;
  c.protocolPrefix = protocol;
  ++c.modeCount;
}

// A file name the caller wrapped in double quotes (the Windows way of keeping
// blanks) arrives with them on Linux; the quotes are not part of the name.
std::string unquoted(const char* arg) {
  size_t n = strlen(arg);
  if (n >= 2 && arg[0] == '"' && arg[n - 1] == '"') return std::string(arg + 1, n - 2);
  return arg;
}

bool releaseWord(const char* w) {
  if (!w || !*w) return false;
  for (; *w; ++w)
    if (*w < '0' || *w > '9') return false;
  return true;
}

void parseList(int first, int argc, const char* const* argv, CommandLine& c) {
  bool options = true;
  for (int i = first; i < argc; ++i) {
    const char* a = argv[i];
    if (!a) continue;
    // After "--" every word is a file name, one beginning with '-' too.
    if (!options || strcmp(a, "--") == 0) {
      if (options) options = false;
      else if (c.nameCount < 3) c.fileNames[c.nameCount++] = unquoted(a);
      continue;
    }
    if (prefix(a, "-ver") || strcmp(a, "-v") == 0) ++c.versionRequest;
    else if (strcmp(a, "-help") == 0) ++c.helpRequest;
    else if (strcmp(a, "-?") == 0) ++c.versionRequest, ++c.helpRequest;
    else if (prefix(a, "-dia")) ++c.dialogueRequest;
    else if (strcmp(a, "-pre") == 0 || strcmp(a, "-drw2iges") == 0) setMode(c, "IPRE", "drw2iges_");
    else if (strcmp(a, "-post") == 0 || strcmp(a, "-iges2drw") == 0) setMode(c, "IPST", "iges2drw_");
    else if (strcmp(a, "-dxf12in") == 0) setMode(c, "DXFI", "dxf2drw_");
    else if (strcmp(a, "-dxf2drw") == 0) ++c.kitRoad, setMode(c, "DXFI", "dxf2drw_");
    else if (strcmp(a, "-dxf12out") == 0) setMode(c, "DXFO", "drw2dxf_");
    else if (strcmp(a, "-drw2dxf") == 0) ++c.kitRoad, c.kitOutputKind = 1, setMode(c, "DXFO", "drw2dxf_");
    else if (strcmp(a, "-edxin") == 0) ++c.elementFileInput;
    else if (strcmp(a, "-edxout") == 0) ++c.elementFileOutput;
    else if (strcmp(a, "-dwgin") == 0) ++c.kitRoad, setMode(c, "DWGI", "dwgin_");
    else if (strcmp(a, "-dwgout") == 0) ++c.kitRoad, c.kitOutputKind = 0, setMode(c, "DWGO", "dwgout_");
    else if (prefix(a, "-acad") && strlen(a) > 5) {
      int code = config_release_code(a + 5, true);
      if (code >= 0) c.kitReleaseCode = code;
      else c.unknownRelease = a + 5;
    } else if (strcmp(a, "-acad") == 0 && i + 1 < argc && releaseWord(argv[i + 1])) {
      // "-acad 2018" is "-acad2018"; a word of digits after "-acad" is its release.
      int code = config_release_code(argv[++i], true);
      if (code >= 0) c.kitReleaseCode = code;
      else c.unknownRelease = argv[i];
    } else if (prefix(a, "-g1") || strcmp(a, "-vdais") == 0 || strcmp(a, "-plus") == 0 || strcmp(a, "-stat") == 0)
      c.levelWord = a + 1;
    else if (strcmp(a, "-lang") == 0) {
      if (i + 1 < argc) c.language = argv[++i];
    } else if (strcmp(a, "-obdv") == 0) {
      if (i + 1 < argc) c.obdVersion = argv[++i];
    } else if (strcmp(a, "-scale") == 0 && !settings.olderToolkit) {
      if (i + 1 < argc) {
        const char* v = argv[++i];
        double x = 0;
        const char* b = *v == '+' ? v + 1 : v;
        auto [p, ec] = std::from_chars(b, b + strlen(b), x);
        if (ec == std::errc() && p != b) c.scale = x;
      }
    } else if (a[0] == '-') {
      // unknown options are ignored
    } else if (c.nameCount < 3) {
      c.fileNames[c.nameCount++] = unquoted(a);
    }
  }
}

// One answer line; 1 read, 0 input ended, -1 too long (the rest of the line is skipped).
int readAnswer(FILE* in, std::string& answer) {
  char buffer[kAnswerLength + 2];
  if (!fgets(buffer, sizeof buffer, in)) return 0;
  size_t n = strlen(buffer);
  bool complete = n > 0 && buffer[n - 1] == '\n';
  if (!complete && !feof(in)) {
    int c;
    while ((c = fgetc(in)) != EOF && c != '\n') {}
    return -1;
  }
  if (complete) buffer[--n] = 0;
  if (n > 0 && buffer[n - 1] == '\r') buffer[--n] = 0;
  answer = buffer;
  return 1;
}

}  // namespace

int ask_command_line(const std::string& language, std::vector<std::string>& answers, FILE* in, FILE* out) {
  const bool de = german(language);
  const char* invalid = de ? "\n\n-> unzulaessige Eingabe !!\n\n" : "\n\n-> invalid input, retry !!\n\n";
  const char* tooLong = de ? "\n\n-> Eingabe zu lang (hoechstens 255 Zeichen) !!\n\n"
                           : "\n\n-> input too long (at most 255 characters), retry !!\n\n";
  const char* pathLine = de ? "   (vollstaendigen Pfadnamen angeben) : " : "   (use full pathname)    : ";
  answers.clear();
  // Asks until an answer passes accept; false when the input ends.
  auto ask = [&](const char* first, const char* second, auto accept, std::string& answer) {
    for (;;) {
      fputs(first, out);
      fputs(second, out);
      fflush(out);
      int r = readAnswer(in, answer);
      if (r == 0) return false;
      if (r < 0) {
        fputs(tooLong, out);
        continue;
      }
      if (accept(answer)) return true;
      fputs(invalid, out);
    }
  };
  auto any = [](const std::string&) { return true; };
  std::string mode;
  auto modeOk = [](const std::string& a) {
    for (const char* m : {"-iges2drw", "-drw2iges", "-dxf12in", "-drw2dxf", "-dwgout", "-dwgin", "-dxf2drw", "q"})
      if (a == m) return true;
    return false;
  };
  if (!ask(de ? "-> Bitte die Funktion eingeben\n" : "-> function needed\n",
           de ? "   (-iges2drw/-drw2iges/-dxf12in/-dxf2drw/-drw2dxf/-dwgin/-dwgout/q(=Ende))  : "
              : "   (-iges2drw/-drw2iges/-dxf12in/-dxf2drw/-drw2dxf/-dwgout/-dwgin/-dwgout/q(=quit))  : ",
           modeOk, mode) ||
      mode == "q") {
    answers.clear();
    return -1;
  }
  answers.push_back(mode);
  const bool iges = mode == "-iges2drw" || mode == "-drw2iges";
  std::string answer;
  if (iges) {
    auto levelOk = [](const std::string& a) {
      return a.compare(0, 3, "-g1") == 0 || a == "-plus" || a == "-vdais" || a == "-stat";
    };
    if (!ask(de ? "-> Bitte die Leistungsstufe angeben\n" : "-> efficiency needed\n",
             "   (-g1/-g1b1/-g1b2/-plus/-vdais)     : ", levelOk, answer))
      return answers.clear(), -1;
    answers.push_back(answer);
  }
  const char* foreign = iges ? (de ? "-> Bitte den IGES-Dateinamen angeben\n" : "-> name of IGES-file needed\n")
                        : (mode == "-dwgin" || mode == "-dwgout")
                            ? (de ? "-> Bitte den DWG-Dateinamen angeben\n" : "-> name of DWG-file needed\n")
                            : (de ? "-> Bitte den DXF-Dateinamen angeben\n" : "-> name of DXF-file needed\n");
  if (!ask(foreign, pathLine, any, answer)) return answers.clear(), -1;
  answers.push_back(answer);
  const bool importMode = mode == "-iges2drw" || mode == "-dxf12in" || mode == "-dxf2drw" || mode == "-dwgin";
  const char* second = importMode
                           ? (de ? "-> Bitte den AQL-Ausgabedateinamen angeben\n" : "-> name of AQL-file needed\n")
                           : (de ? "-> Bitte den Namen der Inputdatei angeben\n" : "-> name of Input-file needed\n");
  if (!ask(second, pathLine, any, answer)) return answers.clear(), -1;
  answers.push_back(answer);
  if (!ask(de ? "-> Bitte den Namen der Konfigurationsdatei angeben\n" : "-> name of config-file needed\n", pathLine,
           any, answer))
    return answers.clear(), -1;
  answers.push_back(answer);
  return 0;
}

int parse_command_line(int start, int argc, const char* const* argv, CommandLine& c, FILE* in, FILE* out) {
  if (start >= argc) return 1;
  parseList(start, argc, argv, c);
  if (c.dialogueRequest) {
    std::vector<std::string> answers;
    if (ask_command_line(c.language, answers, in, out) == 0) {
      std::vector<const char*> list;
      for (const std::string& a : answers) list.push_back(a.c_str());
      parseList(0, static_cast<int>(list.size()), list.data(), c);
    }
  }
  return 0;
}

void print_usage(const char* programPath, const std::string& language, FILE* out) {
  const char* path = programPath ? programPath : "";
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  std::string name(base, strnlen(base, 49));
  fprintf(out, german(language) ? "-> Kommandozeilenparameter fuer '%s V%s'\n" : "-> how to use '%s V%s'\n",
          stt_title(), kFelswayVersion);
  fprintf(out, "   %s [-drw2iges(pre) ] [-g1b1] [<IGES-file>] [<inpfile> ] <config-file>\n", name.c_str());
  const char* lines[] = {"    [-iges2drw (post)] [-g1b2] [<DXF-file> ] [<AQL-file>]\n",
                         "    [-dxf2drw        ] [-plus]\n",
                         "    [-dxf12in      ] [-plus]\n",
                         "    [-dwgin        ] [-plus] [<DWG-file>] [<AQL-file>]\n",
                         "    [-dwgout       ] [-acad<ver>] [<DWG-file>] [<inpfile>]\n",
                         "    [-drw2dxf       ] [-acad<ver>] [<DXF-file>] [<inpfile>]\n",
                         "    [-version      ]\n",
                         "    [-help         ]\n"};
  std::string indent(name.size(), ' ');
  for (const char* l : lines) fprintf(out, "%s%s", indent.c_str(), l);
}

void print_version(const std::string& language, FILE* out) {
  fprintf(out, german(language) ? "-> %s V%s, Datum : %s\n" : "-> %s V%s, build date : %s\n", stt_title(),
          kFelswayVersion, stt_build_date());
}

int felsway_main(int argc, const char* const* argv) {
  setlocale(LC_ALL, "C");
  // Before anything is made: a stop signal leaves no temporary behind.
  trc_stop_signals();
  stt_set_system_text("(WINDOWS)");
  fon_reset();
  hse_reader_start();
  hse_register_services();
  ses_module_start();
  CommandLine c;
  parse_command_line(1, argc, argv, c);
  if (!c.language.empty()) configRecord.language = c.language;
  if (!c.obdVersion.empty()) configRecord.values[KEY_OBDV] = c.obdVersion;
  settings.kitRoad = c.kitRoad;
  settings.elementFileInput = c.elementFileInput;
  settings.elementFileOutput = c.elementFileOutput;
  settings.kitOutputKind = c.kitOutputKind;
  settings.kitReleaseCode = c.kitReleaseCode;
  settings.scale = c.scale;
  const char* program = argc > 0 && argv[0] ? argv[0] : "felsway";
  const std::string& language = c.language;
  const bool de = german(language);
  int code = 0;
  if (c.modeCount && c.nameCount == 3) {
    TranslatorSession& s = translatorSession;
    s.protocolExtension = ".pro";
    s.protocolPrefix = c.protocolPrefix;
    s.programFile = program;
    oxuPath path;
    path.setRootDirectory(program);
    s.programDirectory = path.rootDirectory();
    s.secondFileName = c.fileNames[1];
    s.configurationName = c.fileNames[2];
    bool writing = c.modeCode == "DXFO" || c.modeCode == "DWGO";
    bool reading = c.modeCode == "DXFI" || c.modeCode == "DWGI";
    if (c.kitRoad && (writing || reading)) {
      int failed = writing ? dwg_road().outInit(s.programDirectory.c_str()) : dwg_road().inInit(s.programDirectory.c_str());
      if (failed) {
        code = 9;
        if (de)
          printf("-> Fehler beim Starten des DWG-Kits !\n"
                 "   M\xf6glicherweise fehlt ein Teil des Kits !!!\n\n");
        else
          printf("-> DWG kit error !\n   the kit could not be started !!!\n\n");
      }
    }
  } else {
    if (c.versionRequest || c.helpRequest) {
      if (c.versionRequest) print_version(language);
      if (c.helpRequest) print_usage(program, language);
      fflush(stdout);
      return 1;
    }
    if (!c.modeCount) {
      printf(de ? "-> %s weiss nicht was zu tun ist,\n" : "-> %s doesn't know what to do,\n", program);
      printf(de ? "   Sie muessen -iges2drw, -drw2iges, -dxf12in, -dxf2drw, -drw2dxf, -dwgin oder -dwgout angeben !!!\n\n"
                : "   you had to specify -iges2drw, -drw2iges, -dxf12in, -dxf2drw, -drw2dxf, -dwgin or -dwgout !!!\n\n");
      code = 3;
    } else {
      printf(de ? "-> %s kennt nicht alle benoetigten Dateinamen,\n" : "-> %s doesn't see all necessary filenames,\n",
             program);
      printf(de ? "   bitte pruefen Sie Ihren Kommandozeile auf fehlende Dateienamen,\n"
                : "   please check your command line for missing filenames,\n");
      printf(de ? "   oder geben Sie felsway -dia ein !!\n\n" : "   or write felsway -dia on the command line !!\n\n");
      code = 2;
    }
    print_usage(program, language);
    fflush(stdout);
    return code;
  }
  // A release asked for that the program does not write is never replaced by another one.
  if (code == 0 && !c.unknownRelease.empty()) {
    printf(de ? "-> Die Version %s wird von %s nicht geschrieben !!!\n\n" : "-> %s does not write release %s !!!\n\n",
           de ? c.unknownRelease.c_str() : program, de ? program : c.unknownRelease.c_str());
    print_usage(program, language);
    fflush(stdout);
    return 1;
  }
  if (code == 0) code = start(c.modeCode.c_str(), c.levelWord.c_str(), c.fileNames[0].c_str());
  ses_module_release();
  hse_reader_end();
  fon_close();
  if (code < 0) code = 10 - code;
  fflush(stdout);
  fflush(stderr);
  return code;
}
