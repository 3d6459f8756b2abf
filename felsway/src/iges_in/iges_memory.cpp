// felsway/src/iges_in/iges_memory.cpp - the IGES import of a file held in memory: the driver's import steps on a buffer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "iges_in/iges_memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/stt_sections.h"
#include "entity/igs_attributes.h"
#include "entity/igs_drawing_list.h"
#include "entity/ldv_entity_table.h"
#include "iges_in/hvd_fields.h"
#include "iges_in/pov_parsers.h"
#include "script/ses_writer.h"

int iges_import_buffer(const char* data, std::size_t size, const std::string& script) {
  TranslatorSession& s = translatorSession;
  std::vector<char> copy(data, data + size);
  copy.push_back(0);
  FILE* in = size ? fmemopen(copy.data(), size, "rb") : nullptr;
  FILE* work = tmpfile();
  int result = -1;
  ldv135();
  ldv060();  // counts and scan cursors of the run before
  drawingList.destroy();
  globalParameters.reset();
  cee_reset();
  ses_module_start();
  stt_reset_terminator();
  subfigureDefinitionCount = 0;
  // The start section goes to a temporary of its own, which the start-section reader removes.
  const char* tmp = getenv("TMPDIR");
  std::string startTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/felsway_start_XXXXXX";
  char* startName = startTemplate.data();
  int fd = mkstemp(startName);
  if (fd >= 0) close(fd);
  std::string keepStart = s.sectionNames[0];
  s.sectionNames[0] = fd >= 0 ? startName : "";
  s.inputFile = in;
  s.workFile = work;
  s.secondFileName = script;
  do {
    if (!in || !work) break;
    stt_skip_leading(in);
    if (stt820(0) != 0 || stt830() != 0) break;
    if (hvd950() != 0) {
      result = -9;
      break;
    }
    long capacity = sectionRecord.d / 2;
    if (capacity < 0 || capacity > static_cast<long>(size)) break;  // more entities than bytes: damage
    if (ldv130(static_cast<int>(capacity)) != 0) break;
    if (stt950('D') != 0) {
      result = -2;
      break;
    }
    if (stt950('P') != 0) {
      result = -3;
      break;
    }
    fflush(work);
    rewind(work);
    s.workFileRead = nullptr;
    pov_register();
    ldv966();
    result = script.empty() ? 0 : cee_script_convert();
  } while (false);
  if (in) fclose(in);
  if (work) fclose(work);
  s.inputFile = nullptr;
  s.workFile = nullptr;
  if (fd >= 0) unlink(startName);
  s.sectionNames[0] = keepStart;
  ses_module_release();
  return result;
}
