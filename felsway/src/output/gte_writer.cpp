// felsway/src/output/gte_writer.cpp - IGES file sections: token packing (vds840), directory entries (vds800), S, G and T sections.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/gte_writer.h"
#include "kit/kit_file_io.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "driver/chk_levels.h"
#include "driver/config.h"
#include "driver/scl_utils.h"
#include "driver/stt_driver.h"
#include "driver/stt_sections.h"
#include "dxf_out/dxf_writer.h"
#include "entity/igs_attributes.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

std::string pendingLine;
bool lineClosed = false;
bool overflow = false;
long sequenceLimit = 9999999;

bool ownDxf() { return modeFlags.has(ModeFlags::DXF) && settings.kitRoad == 0; }

// Writes the pending line with the counter's value; a number past seven columns is refused.
void emit(FILE* file, long* counter, char letter, int width) {
  if (*counter > sequenceLimit) {
    overflow = true;
  } else if (file) {
    if (letter == 'P')
      fprintf(file, "%-*s%8d%c%7ld\n", width, pendingLine.c_str(), static_cast<int>(sectionRecord.d), letter, *counter);
    else
      fprintf(file, "%-*s%c%7ld\n", width, pendingLine.c_str(), letter, *counter);
  }
  ++*counter;
}

bool endsWithDelimiter(const std::string& t) { return !t.empty() && (t.back() == ',' || t.back() == ';'); }

std::string format(const char* f, double v) {
  char b[64];
  snprintf(b, sizeof b, f, v);
  return b;
}

void globalString(const char* text, bool capitals) {
  std::string t = text ? text : "";
  std::string token = t.empty() ? "," : std::to_string(t.size()) + "H" + t + ",";
  if (capitals) scl_to_upper(token.data());
  vds840(translatorSession.sectionFiles[1], &sectionRecord.g, token.c_str(), 'G', 72);
}

void globalToken(const std::string& token) {
  vds840(translatorSession.sectionFiles[1], &sectionRecord.g, token.c_str(), 'G', 72);
}

// ---- The start section ---------------------------------------------------------------

constexpr int kRows = 19;
constexpr size_t kRowWidth = 255;
const char* const kRowText[kRows] = {
    "************************************************************************",
    "--------------ANGABEN UEBER DEN ABSENDER--------------------------------",
    "--------------ANGABEN UEBER DAS TEIL------------------------------------",
    "--------------ANGABEN UEBER/FUER DEN EMPFAENGER-------------------------",
    "VDAIS VERSION/LEIST:", "SENDEFIRMA         :", "ANSPRECHPARTNER    :", "TELEFON            :",
    "ADRESSE            :", "ERZEUGENDES SYSTEM :", "ERZEUGUNGSDATUM    :", "SENDE-FILENAME     :",
    "PROJEKT            :", "PROJEKTKENNUNG     :", "VARIANTE           :", "VERTRAULICHKEIT    :",
    "GUELTIGKEITSDATUM  :", "EMPFAENGERFIRMA    :", "EMPFAENGERNAME/ABT :"};

// Row texts are kept to their 255 characters.
void setRow(std::string& row, const std::string& text) { row = text.substr(0, kRowWidth); }

std::string upper(std::string t) {
  scl_to_upper(t.data());
  return t;
}

std::string today() {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  char b[40];
  snprintf(b, sizeof b, "%02d.%02d.%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
  return b;
}

int igesStartSection() {
  std::string name = translatorSession.assignmentDirectory;
  if (!name.empty() && name.back() == '/') name.pop_back();
  name += "/startsection.txt";
  FILE* in = kit::open_regular(name.c_str(), "r");
  if (!in) {
    mfa100("sse100", 130, 0);
    return -1;
  }
  std::string rows[kRows];
  for (int i = 0; i < kRows; ++i) rows[i] = kRowText[i];
  char line[257];
  bool text = false;
  while (scl510(in, line, sizeof line)) {
    if (strncmp(line, ".TEXT.", 6) == 0) {
      text = true;
      break;
    }
    for (int r = 3; r <= 18; ++r) {
      if (strncmp(line, rows[r].c_str(), rows[r].size()) != 0) continue;
      const char* rest = line + rows[r].size();
      while (*rest == ' ') ++rest;
      setRow(rows[r], rows[r] + " " + upper(rest));
      break;
    }
  }
  const ConfigRecord& c = configRecord;
  auto label = [&](int r) { return std::string(kRowText[r]); };
  if (!c.levelWord.empty())
    setRow(rows[4], label(4) + " " + kFelswayVersion + "/" + chk010(modeFlags.word));
  const std::pair<int, const std::string*> keys[] = {{5, &c.company}, {6, &c.contact}, {7, &c.telephone},
                                                     {8, &c.address}, {12, &c.project}, {13, &c.prok},
                                                     {14, &c.vari},   {15, &c.vert},    {16, &c.gdat},
                                                     {17, &c.efa},    {18, &c.ena}};
  for (const auto& [r, value] : keys)
    if (!value->empty()) setRow(rows[r], label(r) + " " + *value);
  setRow(rows[9], label(9) + " " + stt_title() + " (" + stt_build_date() + ")");
  if (globalParameters.fileName[0]) setRow(rows[11], label(11) + " " + globalParameters.fileName);
  setRow(rows[10], label(10) + " " + today());
  if (rows[16].size() < 22) setRow(rows[16], label(16) + " " + today());
  for (int r = 3; r <= 18; ++r) rows[r] = upper(rows[r]);
  const int order[] = {0, 4, 1, 5, 6, 7, 8, 9, 10, 11, 2, 12, 13, 14, 15, 16, 3, 17, 18, 0};
  for (int r : order) sse110(rows[r].c_str());
  if (text)
    while (scl510(in, line, sizeof line)) sse110(upper(line).c_str());
  fclose(in);
  return 0;
}

}  // namespace

void iges_reset_output() {
  pendingLine.clear();
  lineClosed = false;
  overflow = false;
}

bool iges_overflow() { return overflow; }
void iges_set_sequence_limit(long limit) { sequenceLimit = limit; }

IgesToken vds860(std::string& text) {
  IgesToken d;
  d.length = static_cast<int>(text.size());
  int count = 0;
  char rest[8];
  if (sscanf(text.c_str(), "%dH%7s", &count, rest) == 2) {
    d.kind = 0;
    d.prefixLength = static_cast<int>(text.find('H'));
    return d;
  }
  double real = 0;
  if (sscanf(text.c_str(), "%lf", &real) == 1 && text.find('.') != std::string::npos) {
    d.kind = 2;
    size_t e = text.find_first_of("Ee");
    size_t dot = text.find('.');
    if (e != std::string::npos && e > dot) {
      size_t last = e;
      while (last > dot + 2 && text[last - 1] == '0') --last;
      text.erase(last, e - last);
    }
    d.length = static_cast<int>(text.size());
    return d;
  }
  int integer = 0;
  if (sscanf(text.c_str(), "%d", &integer) == 1) d.kind = 1;
  return d;
}

void vds920(std::string& text) {
  size_t e = text.find_first_of("Ee");
  if (e != std::string::npos) text[e] = 'D';
}

void vds840(FILE* file, long* counter, const char* tokenText, char letter, int width) {
  std::string token = tokenText ? tokenText : "";
  IgesToken d = vds860(token);
  if (lineClosed) {
    lineClosed = false;
    pendingLine.clear();
  }
  if (d.kind == 2) vds920(token);
  const int a = static_cast<int>(pendingLine.size());
  if (a + d.length <= width && endsWithDelimiter(token)) {
    pendingLine += token;
    if (pendingLine.back() == ';') {
      emit(file, counter, letter, width);
      lineClosed = true;
    }
    return;
  }
  if (d.kind == 0 && a + d.prefixLength >= width) {
    // The count of a string always stays on the line where the string starts.
    emit(file, counter, letter, width);
    lineClosed = true;
    vds840(file, counter, tokenText, letter, width);
    return;
  }
  if (a + d.length >= width) {
    if (d.kind != 0) {
      // Numbers are never split.
      emit(file, counter, letter, width);
      pendingLine = token.substr(0, static_cast<size_t>(width));
    } else {
      size_t pos = static_cast<size_t>(width - a);
      pendingLine += token.substr(0, pos);
      emit(file, counter, letter, width);
      while (token.size() - pos >= static_cast<size_t>(width)) {
        pendingLine = token.substr(pos, static_cast<size_t>(width));
        pos += static_cast<size_t>(width);
        emit(file, counter, letter, width);
      }
      pendingLine = token.substr(pos);
    }
  }
  if (!token.empty() && token.back() == ';') {
    if (!pendingLine.empty()) emit(file, counter, letter, width);
    lineClosed = true;
  }
}

void iges_token(const char* token) {
  vds840(translatorSession.sectionFiles[3], &sectionRecord.p, token, 'P', 64);
}

void iges_int(int value) { iges_token((std::to_string(value) + ",").c_str()); }

void iges_real(double value) { iges_token(format("%.12E,", value).c_str()); }

void iges_string(const char* text) {
  if (!text || !*text) {
    iges_token("1H ,");
    return;
  }
  iges_token((std::to_string(strlen(text)) + "H" + text + ",").c_str());
}

int vds777(const int* associativities, int na, const int* properties, int np) {
  iges_int(na);
  for (int i = 0; i < na; ++i) iges_int(associativities ? associativities[i] : 0);
  if (np <= 0) {
    iges_token("0;");
    return 0;
  }
  iges_int(np);
  for (int i = 0; i < np; ++i)
    iges_token((std::to_string(properties ? properties[i] : 0) + (i + 1 < np ? "," : ";")).c_str());
  return np;
}

void vds800(IgsDirectoryEntry& e, std::string& line1, std::string& line2) {
  char b[128];
  char status[9];
  snprintf(status, sizeof status, "%-8.8s", e.status);
  for (char& c : status)
    if (c == ' ') c = '0';
  status[8] = 0;
  if (sectionRecord.d > sequenceLimit - 1) overflow = true;
  e.sequence = static_cast<int>(sectionRecord.d);
  snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d\n", e.type, e.parameterPointer, e.structure, e.lineFont,
           e.level, e.view, e.matrixPointer, e.labelDisplay, status, e.sequence);
  line1 = b;
  ++sectionRecord.d;
  e.sequence2 = static_cast<int>(sectionRecord.d);
  char label[9];
  snprintf(label, sizeof label, "%-8.8s", e.label);
  snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%16s%8s%8dD%7d\n", e.type2, e.lineWeight, e.colour, e.parameterLineCount,
           e.form, "", label, e.subscript + 1, e.sequence2);
  line2 = b;
  ++sectionRecord.d;
}

void vds820(const std::string& line1, const std::string& line2) {
  if (overflow) return;
  FILE* f = translatorSession.sectionFiles[2];
  if (!f) return;
  fputs(line1.c_str(), f);
  fputs(line2.c_str(), f);
}

int gte_round_real(double value, int digits, char* out, size_t size) {
  char b[64];
  snprintf(b, sizeof b, "%.12E", value);
  const char* e = strchr(b, 'E');
  int exponent = e ? atoi(e + 1) : 0;
  double p = std::pow(10.0, digits);
  double m = atof(std::string(b, static_cast<size_t>(digits + 2)).c_str()) * p + 1;
  if (static_cast<int>(m / p) == 10) ++exponent;
  char t[64];
  snprintf(t, sizeof t, "%lf", m);
  t[digits] = 0;
  double r = atof(t) / p;
  snprintf(b, sizeof b, "%.12E", r);
  char* after = strchr(b, 'E');
  if (after) snprintf(after + 1, sizeof b - static_cast<size_t>(after + 1 - b), "%+.2d", exponent);
  if (value == 0.0) b[0] = '0';
  snprintf(out, size, "%s", b);
  return 0;
}

int gte100() {
  trc_enter("gte100");
  if (ownDxf()) {
    int r = dxf_gte100();
    return trc_exit(), r;
  }
  if (!translatorSession.sectionFiles[1]) return trc_exit(), -1;
  const GlobalParameters& g = globalParameters;
  char b[300];
  snprintf(b, sizeof b, "1H%c,", g.parameterDelimiter ? g.parameterDelimiter : ',');
  globalToken(b);
  snprintf(b, sizeof b, "1H%c,", g.recordDelimiter ? g.recordDelimiter : ';');
  globalToken(b);
  globalString(g.sendingSystemId, false);
  globalString(g.fileName, true);
  globalString(g.nativeSystemId, false);
  globalString(g.preprocessorVersion, false);
  for (int v : {g.integerBits, g.singleMagnitude, g.singleSignificance, g.doubleMagnitude, g.doubleSignificance})
    globalToken(std::to_string(v) + ",");
  globalString(g.receivingSystemId, true);
  globalToken(format("%.12E,", g.modelScale));
  globalToken(std::to_string(g.unitFlag) + ",");
  globalString(g.unitName, false);
  globalToken(std::to_string(g.maxLineWeightGradations) + ",");
  globalToken(format("%.12E,", g.maxLineWeightWidth));
  globalString(g.dateTime, false);
  char r[64];
  gte_round_real(g.minResolution, 4, r, sizeof r);
  globalToken(std::string(r) + ",");
  globalToken(format("%.12E,", g.maxCoordinate));
  globalString(g.author, true);
  globalString(g.organisation, true);
  globalToken(std::to_string(g.versionFlag) + ",");
  globalToken(std::to_string(g.draftingStandard) + ";");
  --sectionRecord.g;
  trc_exit();
  return 0;
}

int sse110(const char* text) {
  FILE* f = translatorSession.sectionFiles[0];
  std::string t = text ? text : "";
  size_t pos = 0;
  do {
    std::string piece = pos == 0 ? t.substr(0, 72) : std::string(21, ' ') + t.substr(pos, 51);
    pos = pos == 0 ? 72 : pos + 51;
    ++sectionRecord.s;
    if (sectionRecord.s > sequenceLimit) overflow = true;
    else if (f) fprintf(f, "%-72sS%7ld\n", piece.c_str(), sectionRecord.s);
  } while (pos < t.size());
  return 0;
}

int sse100() {
  trc_enter("sse100");
  int r = ownDxf() ? dxf_sse100() : igesStartSection();
  trc_exit();
  return r;
}

std::string gte_terminate_record(long s, long g, long d, long p) {
  char line[128];
  snprintf(line, sizeof line, "S%07ldG%07ldD%07ldP%07ld%-40sT      1\n", s, g, d, p, " ");
  return line;
}

int gte200() {
  trc_enter("gte200");
  FILE* out = translatorSession.sectionFiles[4];
  if (!out) return trc_exit(), -1;
  fputs(gte_terminate_record(sectionRecord.s, sectionRecord.g, sectionRecord.d - 1, sectionRecord.p - 1).c_str(), out);
  sectionRecord.t = 1;
  trc_exit();
  return 0;
}
