// felsway/src/driver/stt_driver.cpp - start: one translation from the mode to the protocol, import and export steps.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/stt_driver.h"

#include <cerrno>
#include <new>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/fon_fonts.h"
#include "output/dpe_output.h"
#include "dwg/dwg_kit.h"
#include "dxf_in/dxf_reader.h"
#include "dxf_out/dxf_writer.h"
#include "output/gte_writer.h"
#include "drawing_in/edx_reader.h"
#include "drawing_in/hse_reader.h"
#include "iges_in/hvd_fields.h"
#include "iges_in/pov_parsers.h"
#include "entity/igs_attributes.h"
#include "entity/igs_drawing_list.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"
#include "classlib/oxu_msg.h"
#include "classlib/oxu_string.h"
#include "driver/scl_utils.h"
#include "script/ses_writer.h"
#include "messages/sta_statistics.h"
#include "driver/stt_sections.h"
#include "messages/trc_trace.h"
#include "driver/zti_tables.h"

const char* kFelswayVersion = "2010.1";
int driverResult = 0;
ImportCounters importCounters;

namespace {

constexpr const char* kModule = "start";
char titleText[64] = "Felsway (unknown)                     ";
bool vdaisMode = false;
float minimumResolution = 0.0001f;

bool importRun() { return modeFlags.has(ModeFlags::IN); }
bool dxfRun() { return modeFlags.has(ModeFlags::DXF); }
bool dwgRun() { return modeFlags.has(ModeFlags::DWG); }
bool kitRoad() { return settings.kitRoad != 0; }
bool ownDxf() { return dxfRun() && !kitRoad(); }
bool igesRun() { return !dxfRun() && !dwgRun(); }

void withText(const char* value, int (*issue)(const char*, int, int), int number, int destination) {
  messageArgs.setText(value);
  issue(kModule, number, destination);
  messageArgs.clear();
}

bool germanTexts() { return configRecord.language.compare(0, 2, "de") == 0; }

// A file that could not be written, named with the system's reason (error 118).
void notWritten(const char* module, const std::string& name, int error, int destination) {
  std::string text = name;
  if (error) text += " (" + scl_reason(error, germanTexts()) + ")";
  messageArgs.setText(text.c_str());
  mfa100(module, 118, destination);
  messageArgs.clear();
}

void protocolPrintf(const char* format, const char* a, const char* b = "", const char* c = "") {
  if (translatorSession.protocolFile) fprintf(translatorSession.protocolFile, format, a, b, c);
}

void closeProtocol() {
  if (translatorSession.protocolFile) {
    fclose(translatorSession.protocolFile);
    translatorSession.protocolFile = nullptr;
  }
  trc_set_protocol_fd(-1);
}

void closeSectionFiles() {
  TranslatorSession& s = translatorSession;
  for (int i = 0; i < 5; ++i) {
    if (s.sectionFiles[i]) fclose(s.sectionFiles[i]);
    if (s.sectionFiles[i] == s.workFile) s.workFile = nullptr;
    s.sectionFiles[i] = nullptr;
  }
  if (s.workFile) fclose(s.workFile);
  s.workFile = nullptr;
}

// The temporaries are the run's own files; whatever is left of them goes.
void removeTemporaries() {
  closeSectionFiles();
  // Forgotten by the signal handler only once they are gone.
  for (std::string& name : translatorSession.sectionNames)
    if (!name.empty()) unlink(name.c_str());
  trc_remove_on_fault(nullptr, 0);
  for (std::string& name : translatorSession.sectionNames) name.clear();
}

// Flushes and closes the section files; false when any of them could not be written, the first
// of them named in failed with the system's reason (0 when the system gave none).
bool sectionFilesWritten(std::string& failed, int& reason) {
  TranslatorSession& s = translatorSession;
  bool ok = true;
  for (int i = 0; i < 5; ++i) {
    FILE* f = s.sectionFiles[i];
    if (!f) continue;
    errno = 0;
    bool written = fflush(f) == 0 && !ferror(f);
    if (fclose(f) != 0) written = false;
    if (!written && ok) {
      failed = s.sectionNames[i];
      reason = errno;
    }
    if (!written) ok = false;
    if (f == s.workFile) s.workFile = nullptr;
    s.sectionFiles[i] = nullptr;
  }
  return ok;
}

void closeInput() {
  if (translatorSession.inputFile) fclose(translatorSession.inputFile);
  translatorSession.inputFile = nullptr;
}

// An export that fails leaves no empty output file behind that only the write check made.
void removeCreatedOutput(int result) {
  TranslatorSession& s = translatorSession;
  if (s.outputCreated && result != 0 && scl250(configRecord.foreignFileName.c_str()) == 0)
    unlink(configRecord.foreignFileName.c_str());
  s.outputCreated = false;
  trc_remove_on_stop(nullptr);
}

// The way out of a failed set-up step.
int leave(int result) {
  removeCreatedOutput(result);
  mfa900();
  closeInput();
  closeProtocol();
  removeTemporaries();
  trc_signals(1);
  driverResult = result;
  trc_exit();
  return result;
}

std::string backslashed(const std::string& name) {
  std::string t = name;
  scl_to_backslashes(t.data());
  t.resize(strlen(t.c_str()));
  return t;
}

void progressText(int number, const std::string& name) {
  std::string t = mfa_text(number);
  if (!name.empty()) t += " " + backslashed(name);
  show_progress(t.c_str(), 0, 0);
}

int detailDestination() { return settings.protocolDetail > 1 ? 2 : 1; }

void applyLevelWord() {
  std::string level = configRecord.levelWord;
  scl_to_upper(level.data());
  configRecord.levelWord = level;
  int& w = modeFlags.word;
  if (level.empty()) {
    configRecord.levelWord = "G1B1";
    w |= ModeFlags::G1 | ModeFlags::B1;
  } else if (level == "G1") {
    w |= ModeFlags::G1;
  } else if (level == "G1B1") {
    w |= ModeFlags::G1 | ModeFlags::B1;
  } else if (level == "G1B2") {
    w |= ModeFlags::G1 | ModeFlags::B1 | ModeFlags::B2;
    settings.viewHandling = 1;
  } else if (level == "PLUS") {
    w |= ModeFlags::PLUS;
    if (settings.viewHandling == -1) settings.viewHandling = 1;
  } else if (level == "VDAIS") {
    vdaisMode = true;
  } else if (level == "STAT") {
    w |= ModeFlags::STAT;
  } else {
    w |= kitRoad() ? ModeFlags::PLUS : (ModeFlags::G1 | ModeFlags::B1);
  }
}

bool modeToFlags(const std::string& mode) {
  int& w = modeFlags.word;
  if (mode == "IPST" || mode == "IGESI") w = ModeFlags::IN;
  else if (mode == "IPRE" || mode == "IGESO") w = ModeFlags::OUT;
  else if (mode == "DXFI") w = 0x4011;
  else if (mode == "DXFO") w = kitRoad() ? 0x4012 : 0x400E;
  else if (mode == "DWGI") w = 0x8001;
  else if (mode == "DWGO") w = 0x8012;
  else return false;
  return true;
}

void markAllIgnored() {
  for (int i = 1; i <= entityTable.entityCount && entityTable.valid(i); ++i) entityTable[i].state = 'i';
}

// ---- Import -----------------------------------------------------------------

int runImport() {
  TranslatorSession& s = translatorSession;
  importCounters = ImportCounters();
  std::string name = configRecord.foreignFileName;
  if (!s.dataDirectory.empty() && s.dataDirectory != "./" && !oxuPath::isAbsolute(name.c_str())) {
    std::string dir = s.dataDirectory;
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    name = dir + name;
  }
  s.inputName = name;
  s.inputFile = scl_open_read(name.c_str(), dxfRun() ? "r" : "rb");
  if (!s.inputFile) {
    withText(name.c_str(), mfa100, 980, 8);
    if (s.protocolFile) {
      withText(name.c_str(), mfa100, 980, 1);
      closeProtocol();
    }
    return leave(14);
  }
  // The input is read from its start to its end: a large buffer takes it in few reads (one
  // input file is open at a time; the buffer is the stream's until it is closed).
  static char inputBuffer[1 << 18];
  setvbuf(s.inputFile, inputBuffer, _IOFBF, sizeof inputBuffer);
  fseek(s.inputFile, 0, SEEK_END);
  long length = ftell(s.inputFile);
  fseek(s.inputFile, 0, SEEK_SET);
  show_progress(nullptr, settings.runCounter, length);
  progressText(1100, configRecord.foreignFileName);
  if (length <= 0) {
    mfa100(kModule, dxfRun() ? 971 : 970, 8);
    return leave(dxfRun() ? 18 : 19);
  }
  if (kitRoad()) {
    globalParameters.unitFlag = 2;
    closeInput();
  } else if (ownDxf()) {
    stt810();
    dxf_header_pass(s.inputFile);
  } else {
    stt_skip_leading(s.inputFile);
    stt_reset_terminator();
    if (stt820(vdaisMode ? 1 : 0) != 0) {
      mfa100(kModule, 340, 50);
      return leave(15);
    }
    if (stt830() != 0) {
      sta800(0, 0, 'D');
      mfa100(kModule, 310, 50);
      return leave(16);
    }
    stt_detect_sending_system();
  }
  if (stt320() != 0) {
    mfa100(kModule, 0, 8);
    return leave(17);
  }
  int r = stt200();
  if (ownDxf()) stt849();
  closeInput();
  return r != 0 ? r - 20 : 0;
}

// ---- Export -------------------------------------------------------------------

int runExport() {
  stt810();
  resetDefinedColours();
  if (stt320() != 0) return leave(17);
  globalParameters.minResolution = modeFlags.has(ModeFlags::PLUS) ? minimumResolution : 0.0001;
  int r = stt100();
  releaseDefinedColours();
  return r != 0 ? r - 10 : 0;
}

}  // namespace

// ---- Title, build date, progress ----------------------------------------------

const char* stt_title() { return titleText; }

void stt_set_system_text(const char* system) { snprintf(titleText, sizeof titleText, "Felsway %s", system); }

const char* stt_build_date() {
  static char date[32];
  const char* d = __DATE__;  // "Mmm dd yyyy"
  static const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* m = strstr(months, std::string(d, 3).c_str());
  int month = m ? static_cast<int>(m - months) / 3 + 1 : 1;
  int day = atoi(d + 4);
  snprintf(date, sizeof date, "%02d.%02d.%s", day, month, d + 7);
  return date;
}

void show_progress(const char*, long, long) {}

int stt320() {
  trc_enter("stt320");
  int failed = 0;
  if (zti200() != 0) failed = 1;
  zti300();
  if (zti500() != 0) failed = 1;
  if (zti600() != 0) failed = 1;
  trc_exit();
  return failed;
}

// ---- Import steps ---------------------------------------------------------------

namespace {

// The parameter data's work file is written from its start to its end, then read so: one
// stream at a time has this buffer, until it is closed.
char workBuffer[1 << 18];

}  // namespace

int stt200() {
  trc_enter("stt200");
  TranslatorSession& s = translatorSession;
  ldv060();
  int size = 0;
  if (kitRoad()) {
    if (dwg_road().readFile(s.inputName.c_str()) != 0) return trc_exit(), -8;
  } else if (ownDxf()) {
    size = 100;
  } else {
    s.workFile = s.sectionNames[3].empty() ? nullptr : scl_open_write(s.sectionNames[3].c_str(), "wb");
    s.sectionFiles[3] = s.workFile;
    if (!s.workFile) {
      mfa100("stt200", 140, 22);
      return trc_exit(), -1;
    }
    setvbuf(s.workFile, workBuffer, _IOFBF, sizeof workBuffer);
    if (hvd950() != 0) {
      mfa100("stt200", 350, 50);
      return trc_exit(), -9;
    }
    size = static_cast<int>(sectionRecord.d / 2);
    sta800(0, 0, 'D');
  }
  // The directory section follows at once for IGES: its entries are constructed as they are filled.
  if (!kitRoad() && ldv130(size, igesRun()) != 0) {
    mfa100("stt200", 370, 50);
    return trc_exit(), -6;
  }
  if (ownDxf()) {
    const int sections = dxf_section_loop(s.inputFile);
    if (sections <= 0) {
      if (sections == 0) mfa100("stt200", 977, 50);
      return trc_exit(), -8;
    }
  } else if (igesRun()) {
    int r = stt950('D');
    if (r != 0) {
      mfa100("stt200", r == -3 ? 350 : 325, 50);
      return trc_exit(), -2;
    }
    // The parameter records stay in memory; the work file is read from there.
    stt_collect_parameters();
    r = stt950('P');
    bool lost = false;
    const long collected = stt_collected_parameters(&lost);
    if (r != 0 || lost) stt_drop_parameters();
    if (r != 0) return trc_exit(), -3;
    if (lost) {
      mfa100("stt200", 370, 50);
      return trc_exit(), -6;
    }
    sta800(0, 0, 'D');
    fclose(s.workFile);
    s.workFile = stt_parameter_stream();
    s.workFileRead = nullptr;
    s.sectionFiles[3] = s.workFile;
    if (!s.workFile) {
      mfa100("stt200", 140, 50);
      return trc_exit(), -1;
    }
    setvbuf(s.workFile, workBuffer, _IOFBF, sizeof workBuffer);
    progressText(1102, std::string());
    if (collected <= 0) {
      mfa100("stt200", 330, 8);
      return trc_exit(), -4;
    }
    pov_register();
    ldv966();
  }
  int head = ses721();
  if (head == -6 || head == -7) {
    mfa100("stt200", head == -6 ? 370 : 1030, 50);
    if (head == -7) notWritten("stt200", s.secondFileName, ses_script_error(), 50);
    return trc_exit(), head;
  }
  progressText(1104, s.secondFileName);
  if (modeFlags.has(ModeFlags::STAT)) {
    markAllIgnored();
  } else if (cee100() != 0) {
    mfa100("stt200", 360, 22);
    return trc_exit(), -5;
  }
  const bool written = ses_close_import() == 0 && !ses_script_failed();
  if (s.workFile) {
    fclose(s.workFile);
    s.sectionFiles[3] = nullptr;
    s.workFile = nullptr;
    unlink(s.sectionNames[3].c_str());
  }
  // A script that could not be written whole fails the run; the old script stays.
  if (!written) {
    mfa100("stt200", 1030, 50);
    notWritten("stt200", s.secondFileName, ses_script_error(), 50);
    return trc_exit(), -7;
  }
  trc_exit();
  return 0;
}

// ---- Export steps ---------------------------------------------------------------

int stt_convert_element_file(EdxReader& reader) {
  trc_enter("stt100");
  EdxList<EdxItem>& items = reader.items();
  int n = items.count();
  if (ldv130(n) != 0) {
    mfa100("stt100", 370, 50);
    return trc_exit(), -6;
  }
  entityTable.entityCount = entityTable.lastIndex = entityTable.progressTotal = n;
  if (reader.hasBox()) {
    hse_set_extents(reader.lower().x, reader.lower().y, reader.upper().x, reader.upper().y);
    globalParameters.maxCoordinate = hse_extents().maxCoordinate;
  }
  items.setCursor(0);
  for (int m = 1; m <= n; ++m) {
    const EdxItem* item = items.next();
    IgsEntity& e = entityTable[m];
    e.state = 'w';
    e.form = 0;
    e.outputCount = 1;
    e.outputIds.reset(new (std::nothrow) int[1]);
    if (!e.outputIds) {
      mfa100("stt100", 370, 50);
      return trc_exit(), -6;
    }
    e.outputIds[0] = m;
    if (!item) continue;
    switch (item->kind) {
      case EdxItem::Point: {
        // Points are written like the lines and arcs (their record is the point read).
        e.type = 116;
        if (IgsPoint* p = e.parameters.create<IgsPoint>()) {
          p->attributes.reset();
          p->point = item->points[0];
        }
        break;
      }
      case EdxItem::Line: {
        e.type = 110;
        if (IgsLine* l = e.parameters.create<IgsLine>()) {
          l->attributes.reset();
          l->line.start = item->points[0];
          l->line.end = item->points[1];
        }
        break;
      }
      case EdxItem::Circle:
      case EdxItem::Arc: {
        e.type = 100;
        if (IgsCircularArc* a = e.parameters.create<IgsCircularArc>()) {
          a->attributes.reset();
          a->arc.centre = item->points[0];
          if (item->kind == EdxItem::Circle) {
            a->arc.start = a->arc.centre;
            a->arc.start.x += item->points[1].length();
            a->arc.end = a->arc.start;
          } else {
            a->arc.start = item->points[1];
            a->arc.end = item->points[2];
            // An arc turning about -z runs clockwise: IGES arcs run counter-clockwise.
            if (item->points[3].z < 0) std::swap(a->arc.start, a->arc.end);
          }
          a->arcTransformed = a->arc;
        }
        break;
      }
      case EdxItem::Group:
      case EdxItem::Compound: {
        e.type = 402;
        e.form = 7;
        if (IgsGroup* g = e.parameters.create<IgsGroup>()) {
          g->attributes.reset();
          char name[32];
          snprintf(name, sizeof name, "CSEG.%d", m);
          g->setNames(item->kind == EdxItem::Group ? item->name.c_str() : name, nullptr);
          g->madeUpName = item->kind != EdxItem::Group;
        }
        break;
      }
      default:
        break;
    }
  }
  for (int k = 0; k < n; ++k) {
    const EdxItem* item = items.at(k);
    if (!item || (item->kind != EdxItem::Group && item->kind != EdxItem::Compound)) continue;
    for (int member : item->members)
      if (member >= 0 && member < n) ldv848(k + 1, member + 1);
  }
  trc_exit();
  return 0;
}

int stt100() {
  trc_enter("stt100");
  TranslatorSession& s = translatorSession;
  for (int i = 0; i < 5; ++i) s.joiningList[i] = s.sectionNames[i].c_str();
  s.joiningList[5] = "";
  if (!kitRoad()) {
    for (int i = 0; i < 5; ++i) {
      if (s.sectionNames[i].empty()) continue;
      s.sectionFiles[i] = scl_open_write(s.sectionNames[i].c_str(), "w");
      if (!s.sectionFiles[i]) {
        mfa100("stt100", 140, 8);
        return trc_exit(), -1;
      }
    }
    s.workFile = s.sectionFiles[3];
  }
  // A format the road cannot write ends the export before anything is read or written.
  if (kitRoad()) {
    std::string why;
    if (!dwg_road().outputAvailable(why)) {
      printf("-> %s\n", why.c_str());
      protocolPrintf("-> %s\n", why.c_str());
      return trc_exit(), -1;
    }
  }
  progressText(1103, std::string());
  ldv060();
  if (settings.elementFileInput) {
    EdxReader reader;
    reader.setFileName(s.secondFileName.c_str());
    if (reader.load() != 0) {
      withText(s.secondFileName.c_str(), mfa100, 980, 0);
      return trc_exit(), -4;
    }
    reader.parse();
    int r = stt_convert_element_file(reader);
    if (r != 0) return trc_exit(), r;
  } else {
    ElementListNode* list = nullptr;
    int count = 0;
    if (ldv050(&list) != 0 || ldv120(list, &count) != 0 || ldv130(count) != 0) {
      ldv150(list);
      mfa100("stt100", 370, 50);
      return trc_exit(), -6;
    }
    // A text export that cannot be read, or that ends before its drawing header, is no
    // drawing: the export fails instead of writing an empty file.
    if (hse_header_result() != 0) {
      ldv150(list);
      withText(s.secondFileName.c_str(), mfa100, 980, 0);
      return trc_exit(), -4;
    }
    // The element count is the table's entity count in the OUT direction.
    entityTable.entityCount = count;
    ldv140(list);
    ldv150(list);
    globalParameters.maxCoordinate = hse_extents().maxCoordinate;
  }
  progressText(1101, std::string());
  // The DXF line types of a DXF or DWG export (IGES runs read none); without the
  // table the writers take their own defaults.
  if (!igesRun()) zti201();
  if (modeFlags.has(ModeFlags::STAT)) {
    markAllIgnored();
    removeTemporaries();
  } else {
    auto fail = [&](int number, int result) {
      mfa100("stt100", number, 0);
      return result;
    };
    int r = 0;
    iges_reset_output();
    dxf_reset_output();
    if (ownDxf()) {
      if (sse100() != 0 || gte100() != 0 || gte110() != 0) r = fail(340, -3);
      if (r == 0) {
        fputs("  0\nSECTION\n  2\nBLOCKS\n", s.sectionFiles[3]);
        fputs("  0\nSECTION\n  2\nENTITIES\n", s.sectionFiles[4]);
        if (dpe100() != 0) r = fail(320, -2);
      }
      if (r == 0) {
        fputs("  0\nENDSEC\n", s.sectionFiles[3]);
        fputs("  0\nENDSEC\n  0\nEOF\n", s.sectionFiles[4]);
        dxf150();
      }
    } else if (kitRoad()) {
      if (dpe100() != 0) r = fail(320, -2);
    } else {
      if (dpe100() != 0) r = fail(320, -2);
      else {
        if (gte100() != 0) r = fail(340, -3);
        else if (sse100() != 0) r = fail(340, -3);
        else gte200();
      }
      // Seven columns hold no sequence number above 9,999,999.
      if (r == 0 && iges_overflow()) r = fail(320, -2);
    }
    // A section file that could not be written fails the export before anything is joined; the
    // file is named with the system's reason (a full disk or the file-size limit in TR_TEMP).
    std::string failedSection;
    int sectionError = 0;
    if (r == 0 && !kitRoad() && !sectionFilesWritten(failedSection, sectionError)) {
      notWritten("stt100", failedSection, sectionError, 0);
      r = fail(320, -2);
    }
    if (r != 0) return trc_exit(), r;
    closeSectionFiles();
    const std::string& output = configRecord.foreignFileName;
    if (kitRoad()) {
      errno = 0;
      if (dwg_road().finishExport(output.c_str()) != 0) {
        notWritten("stt100", output, errno, 0);
        return trc_exit(), -4;
      }
    } else if (scl200(s.joiningList, output.c_str()) != 0) {
      notWritten("stt100", output, errno, 0);
      return trc_exit(), -4;
    }
    if (settings.testLevel > 0) printf("-> stt100 : Name der erzeugten Datei : %s\n", output.c_str());
  }
  for (const char*& name : s.joiningList) name = nullptr;
  show_progress(nullptr, 1, 1);
  trc_exit();
  return 0;
}

// ---- The driver -----------------------------------------------------------------

namespace {

// The entities of the file whose conversion failed, by kind in one line (warning 978): they
// are left out of the drawing, and the import ends with exit code 4.
void reportFailedEntities() {
  std::vector<std::pair<int, int>> failed;  // type, count, in the order first met
  std::map<int, std::string> lines;          // by type: the DXF lines of the objects
  const bool dxf = modeFlags.has(ModeFlags::DXF);
  for (int i = 1; i <= entityTable.entityCount; ++i) {
    if (!entityTable.valid(i) || entityTable[i].state != 'e') continue;
    const int type = entityTable[i].type;
    auto it = std::find_if(failed.begin(), failed.end(), [type](const auto& f) { return f.first == type; });
    if (it == failed.end()) failed.emplace_back(type, 1);
    else ++it->second;
    if (const int line = entityTable[i].directory.parameterPointer; dxf && line > 0)
      lines[type] += (lines[type].empty() ? "" : " ") + std::to_string(line);
  }
  if (failed.empty() && importCounters.readFailures == 0) return;
  std::string list;
  for (const auto& [type, n] : failed) {
    std::string name;
    for (TypeCount* t = sta_first_type(statistics); t; t = t->right)
      if (t->type == type && t->name) name = t->name;
    if (!list.empty()) list += ", ";
    list += std::to_string(n) + " " + (name.empty() ? std::string("entity") : name) + " (" + std::to_string(type) +
            (lines.count(type) ? ", line " + lines[type] : std::string()) + ")";
    importCounters.notConverted += n;
  }
  if (const int n = importCounters.readFailures; n > 0) {
    if (!list.empty()) list += ", ";
    list += std::to_string(n) + (n == 1 ? " object" : " objects") + " of the file (790)";
    importCounters.notConverted += n;
  }
  messageArgs.setText(list.c_str());
  mfa110("stt200", 978, 2);
  messageArgs.clear();
}

// The kit road's entities whose conversion failed, each named by its kind and handle in one
// line (warning 978), and counted in their kind's row as not converted.
void reportFailedKitEntities() {
  std::string list;
  int n = 0;
  for (int i = 1; i <= entityTable.entityCount; ++i) {
    if (!entityTable.valid(i) || entityTable[i].state != 'e') continue;
    const std::string source = ldv_source(i);
    if (source.empty()) continue;
    const std::string kind = source.substr(0, source.find(' '));
    for (TypeCount* t = sta_first_type(statistics); t; t = t->right)
      if (t->name && kind == t->name && t->converted > 0) {
        --t->converted;
        --statistics.converted;
        ++statistics.failed;
        break;
      }
    list += (list.empty() ? "" : ", ") + source;
    ++n;
  }
  if (n == 0) return;
  importCounters.notConverted += n;
  messageArgs.setText(list.c_str());
  mfa110("stt200", 978, 2);
  messageArgs.clear();
}

}  // namespace

int start(const char* modeCode, const char* levelWord, const char* foreignFile) {
  trc_enter(kModule);
  TranslatorSession& s = translatorSession;
  // 1. Reset.
  importCounters = ImportCounters();
  runTimes[0].release();
  runTimes[1].release();
  trc900(runTimes[0], 0, 0);
  trc_signals(0);
  stageNumber = 1;
  vdaisMode = false;
  sta154(statistics);
  statistics = StatisticsRecord();
  mfa_reset_counters();
  oxu_msg_reset_counts();
  ++settings.runCounter;
  modeFlags.word = 0;
  modeFlags.requiredLevels = 0;
  clearSectionCounts(sectionRecord);
  subfigureDefinitionCount = 0;
  s.outputCreated = false;
  resetDefinedColours();
  // 2. The flag word.
  std::string mode = modeCode ? modeCode : "";
  scl_to_upper(mode.data());
  if (!modeToFlags(mode)) {
    mfa100(kModule, 920, 8);
    return leave(3);
  }
  // 3. ConfigRecord.
  if (levelWord && *levelWord) configRecord.levelWord = levelWord;
  if (configRecord.language.empty()) configRecord.language = "deutsch";
  const char* first = foreignFile ? foreignFile : "";
  std::string drawing = hse800(first);
  if (drawing == "cad_2d") {
    char base[256];
    scl_base_name(first, base, sizeof base);
    drawing = base;
  }
  configRecord.drawingName = drawing;
  configRecord.title = stt_title();
  configRecord.buildDate = stt_build_date();
  configRecord.foreignFileName = first;
  // 4. Configuration.
  int r = stt500(configRecord, s);
  if (r != 0) return leave(r);
  // 5.-6.
  if (ownDxf()) stt520();
  std::string startTime = runTimes[0].startText ? runTimes[0].startText : "";
  if (settings.runTimeReport) printf("%s %s\n", mfa_text(3).c_str(), startTime.c_str());
  // 7. global.cfg (SLSH_WINK's default is the driver's).
  SLSH_WINK = 45.0 * 3.14159265 / 180.0;
  if (zti100() != 0) return leave(17);
  // 8.-9.
  sta800(0, 0, 'D');
  sectionRecord.g = sectionRecord.d = sectionRecord.p = 1;
  sectionRecord.nextParameterLine = 1;
  applyLevelWord();
  // 10.-11. The protocol.
  if (settings.protocolDetail) withText(s.protocolName.c_str(), mfa120, 121, 0);
  s.protocolFile = s.protocolName.empty() ? nullptr : scl_open_write(s.protocolName.c_str(), "w");
  if (!s.protocolFile) {
    mfa100(kModule, 120, 8);
    return leave(13);
  }
  // Line buffering keeps the protocol complete when a fault ends the process.
  setvbuf(s.protocolFile, nullptr, _IOLBF, 0);
  trc_set_protocol_fd(fileno(s.protocolFile));
  // 12.-14. Protocol head and the configuration copy.
  if (settings.runTimeReport) protocolPrintf("%s %s\n", mfa_text(3).c_str(), startTime.c_str());
  fprintf(s.protocolFile, "%s %s (%s)\n", mfa_text(importRun() ? 8 : 7).c_str(), kFelswayVersion, stt_build_date());
  withText(s.configurationName.c_str(), mfa120, 122, detailDestination());
  FILE* config = s.configurationName.empty() ? nullptr : scl_open_read(s.configurationName.c_str(), "r");
  if (config) {
    std::string heading = mfa_text(125);
    fprintf(s.protocolFile, "\n%s\n%s\n", heading.c_str(), std::string(heading.size(), '-').c_str());
    char line[kConfigLineSize + 1];
    while (scl510(config, line, sizeof line)) fprintf(s.protocolFile, "%s\n", line);
    fclose(config);
    // The foreign file: the input of an import, the output of an export.
    withText(s.inputName.c_str(), mfa120, importRun() ? 123 : 127, detailDestination());
    withText(s.assignmentDirectory.c_str(), mfa120, 124, detailDestination());
  }
  // 15.
  hse820(&minimumResolution);
  // 16.-17.
  if (importRun()) {
    r = runImport();
    if (r > 0) return trc_exit(), r;  // an early way out has cleaned up already
  } else {
    r = runExport();
    if (r > 0) return trc_exit(), r;
  }
  driverResult = r;
  // 18. Statistics.
  if (r == 0) {
    statistics.flagWord = modeFlags.word;
    statistics.secondFlagWord = modeFlags.requiredLevels;
    bool exporting = modeFlags.has(ModeFlags::OUT);
    auto lines = [exporting](long n) { return exporting && n > 0 ? n - 1 : n; };
    statistics.sCount = sectionRecord.s;
    statistics.gCount = lines(sectionRecord.g);
    statistics.dCount = lines(sectionRecord.d);
    statistics.pCount = lines(sectionRecord.p);
    // A kit road's import counted the file's entities by kind while it read them.
    if (kitRoad() && importRun()) sta600(statistics, s.entityTableName.c_str());
    if (kitRoad() && importRun()) reportFailedKitEntities();
    else if (!statistics.types) sta151(statistics, s.entityTableName.c_str());
    else if (kitRoad()) sta600(statistics, s.entityTableName.c_str());
    sta510(s.protocolFile, statistics, igesRun() ? 1 : 0);
    if (settings.consoleStatistics) sta510(stdout, statistics, igesRun() ? 1 : 0);
    if (importRun() && !kitRoad()) reportFailedEntities();
  }
  // An import that left parts of the file behind is no full success.
  bool notWhole = r == 0 && importRun() &&
                        (importCounters.notConverted > 0 || importCounters.truncated || conversionState.undissolved > 0 ||
                         fon_cut_texts() > 0);
  if (r == 0 && importRun() && conversionState.undissolved > 0) mfa110(kModule, 983, 2);
  // 19.-20.
  trc_signals(1);
  {
    // The DWG side's own messages count with the numbered ones: a failed read shows its error.
    int counters[3] = {messageErrors + oxu_msg_emitted(2) + oxu_msg_emitted(3) + oxu_msg_emitted(4),
                       messageWarnings + oxu_msg_emitted(1), messageInfos};
    // An error the summary counts is no whole import either.
    if (r == 0 && importRun() && counters[0] > 0) notWhole = true;
    char summary[1024];
    int status = 0;
    mfa050(999, 3, counters, nullptr, 0, sizeof summary, summary, &status);
    mfa010("\n");
    mfa010(summary);
    fprintf(s.protocolFile, "%s\n", summary);
    fputs("\n", stdout);
    fflush(stdout);
    fputs("\n", stderr);
  }
  // 21.
  if (settings.runTimeReport) {
    trc900(runTimes[0], 1, 1);
    const char* endTime = runTimes[0].endText ? runTimes[0].endText : "";
    printf("%s %s\n", mfa_text(4).c_str(), endTime);
    fprintf(s.protocolFile, "%s %s\n", mfa_text(4).c_str(), endTime);
    const RunTimeRecord& t = runTimes[0];
    printf("%s %4d h %2d m %2.0f s\n", mfa_text(5).c_str(), t.totalHours, t.totalMinutes, t.totalSeconds);
    fprintf(s.protocolFile, "\n%s %4d h %2d m %2.0f s\n", mfa_text(5).c_str(), t.totalHours, t.totalMinutes,
            t.totalSeconds);
  }
  // 22.-24.
  show_progress(nullptr, 1, 1);
  if (settings.testLevel > 0)
    printf("Erledigte Elemente (%d) > von Gesamt (%d)\n", entityTable.doneCount, entityTable.entityCount);
  sta154(statistics);
  ldv136();
  drawingList.destroy();
  euclidViewList.destroy();
  dxfLineTypes.destroy();
  dxfLayers.destroy();
  releaseDefinedColours();
  mfa900();
  closeInput();
  closeProtocol();
  removeTemporaries();
  removeCreatedOutput(r);
  if (notWhole) r = 4;
  trc_exit();
  return r;
}
