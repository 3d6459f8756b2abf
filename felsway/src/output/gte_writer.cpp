// felsway/src/output/gte_writer.cpp - IGES section writers for the start, global and terminate sections.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/gte_writer.h"

#include <cstring>

#include "driver/config.h"
#include "entity/igs_attributes.h"
#include "driver/stt_driver.h"
#include "driver/stt_sections.h"
#include "messages/trc_trace.h"

namespace {

std::string hollerith(const char* text) {
  std::string t = text ? text : "";
  if (t.empty()) return std::string();
  return std::to_string(t.size()) + "H" + t;
}

std::string real(double value) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%.6G", value);
  std::string t = buffer;
  if (t.find_first_of(".E") == std::string::npos) t += ".";
  return t;
}

// A text field of GlobalParameters: char arrays are read up to their first NUL.
template <size_t N>
std::string field(const char (&text)[N]) {
  return hollerith(std::string(text, strnlen(text, N)).c_str());
}

}  // namespace

int gte_write_records(FILE* out, const std::string& text, char letter, long* sequence, int width) {
  if (!out || !sequence) return 0;
  int records = 0;
  size_t pos = 0;
  do {
    std::string chunk = text.substr(pos, static_cast<size_t>(width));
    pos += static_cast<size_t>(width);
    fprintf(out, "%-72s%c%07ld\n", chunk.c_str(), letter, (*sequence)++);
    ++records;
  } while (pos < text.size());
  return records;
}

std::string gte_global_text() {
  const GlobalParameters& g = globalParameters;
  std::string d(1, g.parameterDelimiter ? g.parameterDelimiter : ',');
  std::string r(1, g.recordDelimiter ? g.recordDelimiter : ';');
  std::string t;
  t += "1H" + d + d;
  t += "1H" + r + d;
  t += field(g.sendingSystemId) + d;
  t += field(g.fileName) + d;
  t += field(g.nativeSystemId) + d;
  t += field(g.preprocessorVersion) + d;
  t += std::to_string(g.integerBits) + d;
  t += std::to_string(g.singleMagnitude) + d;
  t += std::to_string(g.singleSignificance) + d;
  t += std::to_string(g.doubleMagnitude) + d;
  t += std::to_string(g.doubleSignificance) + d;
  t += field(g.receivingSystemId) + d;
  t += real(g.modelScale) + d;
  t += std::to_string(g.unitFlag) + d;
  t += field(g.unitName) + d;
  t += std::to_string(g.maxLineWeightGradations) + d;
  t += real(g.maxLineWeightWidth) + d;
  t += field(g.dateTime) + d;
  t += real(g.minResolution) + d;
  t += real(g.maxCoordinate) + d;
  t += field(g.author) + d;
  t += field(g.organisation) + d;
  t += std::to_string(g.versionFlag) + d;
  t += std::to_string(g.draftingStandard) + r;
  return t;
}

int gte100() {
  trc_enter("gte100");
  FILE* out = translatorSession.sectionFiles[1];
  if (!out) {
    trc_exit();
    return -1;
  }
  if (sectionRecord.g < 1) sectionRecord.g = 1;
  gte_write_records(out, gte_global_text(), 'G', &sectionRecord.g);
  trc_exit();
  return ferror(out) ? -1 : 0;
}

int sse100() {
  trc_enter("sse100");
  FILE* out = translatorSession.sectionFiles[0];
  if (!out) {
    trc_exit();
    return -1;
  }
  const ConfigRecord& c = configRecord;
  const std::string* texts[] = {&c.company, &c.contact, &c.telephone, &c.address, &c.project, &c.prok,
                                &c.vari,    &c.vert,    &c.gdat,      &c.author,  &c.efa,     &c.ena};
  long sequence = sectionRecord.s + 1;
  int written = 0;
  for (const std::string* t : texts)
    if (!t->empty()) written += gte_write_records(out, *t, 'S', &sequence);
  if (written == 0) {
    std::string line = std::string(stt_title()) + " " + kFelswayVersion;
    written += gte_write_records(out, line, 'S', &sequence);
  }
  sectionRecord.s += written;
  trc_exit();
  return ferror(out) ? -1 : 0;
}

std::string gte_terminate_record(long s, long g, long d, long p) {
  char line[128];
  snprintf(line, sizeof line, "S%07ldG%07ldD%07ldP%07ld%-40sT      1\n", s, g, d, p, "");
  return line;
}

int gte200() {
  trc_enter("gte200");
  FILE* out = translatorSession.sectionFiles[4];
  if (!out) {
    trc_exit();
    return -1;
  }
  // g, d and p hold the next line numbers.
  auto lines = [](long next) { return next > 0 ? next - 1 : 0; };
  fputs(gte_terminate_record(sectionRecord.s, lines(sectionRecord.g), lines(sectionRecord.d),
                             lines(sectionRecord.p)).c_str(),
        out);
  sectionRecord.t = 1;
  trc_exit();
  return ferror(out) ? -1 : 0;
}
