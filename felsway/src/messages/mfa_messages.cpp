// felsway/src/messages/mfa_messages.cpp - mfa: catalogue loading, placeholders, framing and routing of messages.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/mfa_messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "driver/config.h"
#include "entity/ldv_entity_table.h"
#include "driver/scl_utils.h"
#include "messages/trc_trace.h"

MessageArgs messageArgs;
MessageContext messageContext;
int messageErrors = 0;
int messageWarnings = 0;
int messageInfos = 0;

void MessageArgs::clear() {
  free(text);
  text = nullptr;
  integer = 0;
}

void MessageArgs::setText(const char* value) {
  free(text);
  text = value ? strdup(value) : nullptr;
}

namespace {

struct CatalogueEntry {
  short number;
  char* text;
};
CatalogueEntry catalogue[kMaxCatalogueEntries];
int catalogueCount = 0;

constexpr int kFormatCapacity = 1024;
char formatted[kFormatCapacity];

// The text of number (no length limit), null when missing.
const char* lookup(int number) {
  for (int i = 0; i < catalogueCount; ++i)
    if (catalogue[i].number == static_cast<short>(number)) return catalogue[i].text;
  return nullptr;
}

void writeTo(FILE* f, const char* text) {
  fputs(text, f);
  fflush(f);
}

void route(int destination, const char* text) {
  FILE* protocol = translatorSession.protocolFile;
  switch (destination) {
    case 0:
    case 8:
      writeTo(stdout, text);
      break;
    case 1:
    case 22:
      writeTo(protocol ? protocol : stdout, text);
      break;
    case 2:
    case 50:
      if (protocol) writeTo(protocol, text);
      writeTo(stdout, text);
      break;
    default:
      break;
  }
}

// mfa126's explicit routing: 0 console, 1 protocol or console, 2 both.
int explicitDestination(int destination) {
  switch (destination) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    default: return destination;
  }
}

int issue(const char* module, int number, int destination, int kind) {
  int count = kind == 1 ? ++messageErrors : kind == 2 ? ++messageWarnings : ++messageInfos;
  if (settings.messageLevel < kind) return count;
  if (kind == 3) messageContext.entityType = 0;
  std::string header = mfa_text(89 + kind);
  std::string text = mfa800(number);
  const char* when = scl_date_time(2, nullptr);
  std::string framed;
  char line[kFormatCapacity + 512];
  if (number == 860) {
    snprintf(line, sizeof line, "\n%s (%d), %s\n%s : %s\n", header.c_str(), number, when, text.c_str(),
             module ? module : "");
  } else {
    snprintf(line, sizeof line, "\n%s (%d) %s %s, %s\n%s\n", header.c_str(), number, mfa_text(93).c_str(),
             module ? module : "", when, text.c_str());
  }
  mfa700(module, number, destination, line);
  return count;
}

}  // namespace

void mfa_load(const char* fileName) {
  trc_enter("mfa000");
  mfa900();
  FILE* f = fileName && *fileName ? scl_open_read(fileName, "r") : nullptr;
  if (!f) {
    // Without its catalogue every text of the run would be blank: the run says so, once per name.
    static std::set<std::string> said;
    if (fileName && *fileName && said.insert(fileName).second)
      printf("mfa000 : Meldungskatalog %s nicht lesbar, die Meldungen bleiben ohne Text\n", fileName);
    trc_exit();
    return;
  }
  char line[256];
  while (scl510(f, line, sizeof line)) {
    char* end = nullptr;
    long number = strtol(line, &end, 10);
    if (end == line || static_cast<short>(number) == 0) continue;
    if (catalogueCount >= kMaxCatalogueEntries) {
      printf("mfa000 : Fehlermeldungsanzahl zu gross (> MAXM_MELD_TEXT)\n");
      break;
    }
    const char* text = *end ? end + 1 : end;  // one separator character
    char* copy = strdup(text);
    if (!copy) break;
    catalogue[catalogueCount].number = static_cast<short>(number);
    catalogue[catalogueCount].text = copy;
    ++catalogueCount;
  }
  fclose(f);
  trc_prepare_signal_texts();
  trc_exit();
}

void mfa000() { mfa_load(translatorSession.catalogueName.c_str()); }

int mfa_entry_count() { return catalogueCount; }

int mfa051(int number, int capacity, int* length, char* buffer) {
  trc_enter("mfa051");
  if (length) *length = 0;
  if (!buffer || capacity < 1) {
    trc_exit();
    return -1;
  }
  buffer[0] = 0;
  const char* text = lookup(number);
  int n = text ? static_cast<int>(strlen(text)) : 0;
  if (!text || n > capacity - 1) {
    trc_exit();
    return -1;
  }
  memcpy(buffer, text, static_cast<size_t>(n) + 1);
  if (length) *length = n;
  trc_exit();
  return 0;
}

std::string mfa_text(int number) {
  char buffer[kMessageTextCapacity];
  int n = 0;
  mfa051(number, kMessageTextCapacity, &n, buffer);
  return buffer;
}

void mfa_expand(const char* templ, int intCount, const int* ints, const char* text, int textLength, int capacity,
                char* out) {
  if (!out || capacity < 1) return;
  int o = 0;
  int nextInt = 0;
  const int limit = capacity - 1;
  for (int i = 0; templ && templ[i] && o < limit;) {
    char c = templ[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '&') {
      char insert[32];
      const char* chunk = nullptr;
      int chunkLength = 0;
      if (templ[i + 1] == 'i' && nextInt < intCount) {
        snprintf(insert, sizeof insert, "%d", ints[nextInt++]);
        chunk = insert;
        chunkLength = static_cast<int>(strlen(insert));
      } else if (templ[i + 1] == 't' && text && textLength > 0) {
        chunk = text;
        chunkLength = textLength;
      }
      if (chunk && chunkLength > 0) {
        for (int k = 0; k < chunkLength && chunk[k] && o < limit; ++k) out[o++] = chunk[k];
        // The placeholder takes four template characters.
        int skip = 0;
        while (skip < 4 && templ[i + skip]) ++skip;
        i += skip;
        continue;
      }
    }
    out[o++] = c;
    ++i;
  }
  out[o] = 0;
}

void mfa050(int number, int intCount, const int* ints, const char* text, int textLength, int capacity, char* out,
            int* status) {
  trc_enter("mfa050");
  char templ[kMessageTextCapacity];
  int n = 0;
  int found = mfa051(number, kMessageTextCapacity, &n, templ);
  if (status) *status = found;
  if (found != 0) {
    // A text that cannot be built gives the site's replacement text.
    if (out && capacity > 0) scl_copy_n(out, LEER_FEHL_MELD.c_str(), capacity - 1);
    trc_exit();
    return;
  }
  mfa_expand(templ, intCount, ints, text, textLength, capacity, out);
  trc_exit();
}

const char* mfa800(int number) {
  trc_enter("mfa800");
  int ints[3] = {0, 0, 0};
  int intCount = 0;
  const char* text = nullptr;
  static const int kTextNumbers[] = {116, 117, 118, 121, 122, 123, 124, 126, 127, 150, 156, 157, 158, 461, 860, 870,
                                     891, 892, 895, 896, 897, 935, 940, 955, 965, 978, 980};
  bool takesText = false;
  for (int t : kTextNumbers)
    if (t == number) takesText = true;
  if (takesText) {
    text = messageArgs.text;
  } else if (number == 835 || number == 915 || number == 975 || number == 985) {
    ints[intCount++] = messageArgs.integer;
  } else if (number == 911) {
    ints[intCount++] = messageContext.entityType;
    ints[intCount++] = messageContext.parameterPointer;
    if (messageContext.value != 0) ints[intCount++] = messageContext.value;
    text = messageContext.sectionName;
    messageContext.state = 0;
  } else if (number == 912 || number == 913) {
    ints[intCount++] = messageContext.value;
  } else if (number == 914) {
    ints[intCount++] = messageContext.parameterPointer;
    messageContext.state = 0;
  }
  // A location with a value is told by the template that has a place for it.
  const int templ = number == 911 && intCount == 3 ? 910 : number;
  int status = 0;
  mfa050(templ, intCount, ints, text, text ? static_cast<int>(strlen(text)) : 0, kFormatCapacity, formatted,
         &status);
  trc_exit();
  return formatted;
}

int mfa_with_consequence(int (*send)(const char*, int, int), const char* module, int number, int consequence,
                         int destination) {
  messageArgs.setText(mfa_text(consequence).c_str());
  const int r = send(module, number, destination);
  messageArgs.clear();
  return r;
}

int mfa100(const char* module, int number, int destination) { return issue(module, number, destination, 1); }

int mfa110(const char* module, int number, int destination) { return issue(module, number, destination, 2); }

int mfa120(const char* module, int number, int destination) { return issue(module, number, destination, 3); }

void mfa700(const char* module, int number, int destination, const char* text) {
  trc_enter("mfa700");
  if (messageContext.state == 2) {
    trc_exit();
    return;
  }
  std::string out = text ? text : "";
  // A DXF location is a line of the file; entities the kit's reader made know none (line 0).
  const bool dxf = modeFlags.has(ModeFlags::DXF);
  if (messageContext.entityType != 0 && (!dxf || messageContext.parameterPointer > 0)) {
    out += mfa800(dxf ? 914 : 911);
    out += "\n\n";
  } else if (messageContext.entityType != 0) {
    messageContext.state = 0;
  }
  route(destination, out.c_str());
  trc_exit();
}

void mfa126(const char* module, int number, int destination, int kind, int intCount, const int* ints,
            int pairCount, const int* pairs, const char* text, const MessageLocation* location) {
  trc_enter("mfa126");
  std::vector<int> args;
  for (int i = 0; ints && i < intCount; ++i) args.push_back(ints[i]);
  for (int i = 0; pairs && i < 2 * pairCount; ++i) args.push_back(pairs[i]);
  MessageLocation where;
  if (location) where = *location;
  int type = where.entityType == -1 ? messageContext.entityType : where.entityType;
  int pointer = where.parameterPointer == -1 ? messageContext.parameterPointer : where.parameterPointer;
  int value = where.value == -1 ? messageContext.value : where.value;
  const char* section = nullptr;
  switch (where.sectionCode) {
    case 1: section = "GLOBAL"; break;
    case 2: section = "DIRECTORY"; break;
    case 3: section = "PARAMETER"; break;
    case 4: section = "TERMINATE"; break;
    default: section = messageContext.sectionName; break;
  }
  // mfa125: count, then frame, text and location line.
  if (kind == 1) ++messageErrors;
  else if (kind == 2) ++messageWarnings;
  else ++messageInfos;
  if (settings.messageLevel >= kind && kind >= 1 && kind <= 3) {
    char line[kFormatCapacity + 512];
    snprintf(line, sizeof line, "\n%s (%d) %s %s, %s\n", mfa_text(89 + kind).c_str(), number,
             mfa_text(93).c_str(), module ? module : "", scl_date_time(2, nullptr));
    std::string out = line;
    char body[kFormatCapacity];
    int status = 0;
    mfa050(number, static_cast<int>(args.size()), args.data(), text, text ? static_cast<int>(strlen(text)) : 0,
           kFormatCapacity, body, &status);
    out += body;
    out += "\n";
    if (type != 0 || pointer != 0 || value != 0) {
      int loc[3] = {type, pointer, value};
      int sectionLength = section ? static_cast<int>(strlen(section)) : 0;
      mfa050(value != 0 ? 910 : 911, value != 0 ? 3 : 2, loc, section, sectionLength, kFormatCapacity, body,
             &status);
      out += body;
      out += "\n";
    }
    route(explicitDestination(destination), out.c_str());
  }
  trc_exit();
}

void mfa130(int entityIndex, int value) {
  if (entityIndex == 0) {
    messageContext.state = 2;
    return;
  }
  if (entityTable.valid(entityIndex)) {
    IgsEntity& e = entityTable[entityIndex];
    messageContext.entityType = e.type;
    messageContext.parameterPointer = e.directory.parameterPointer;
  }
  messageContext.value = value;
  messageContext.state = 1;
}

void mfa010(const char* text) { writeTo(stdout, text ? text : ""); }

void mfa900() {
  for (int i = 0; i < catalogueCount; ++i) free(catalogue[i].text);
  catalogueCount = 0;
}

void mfa_reset_counters() { messageErrors = messageWarnings = messageInfos = 0; }
