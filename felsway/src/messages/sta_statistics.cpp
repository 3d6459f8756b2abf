// felsway/src/messages/sta_statistics.cpp - sta: entity counts by state, level and type and the protocol's statistics part.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/sta_statistics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/chk_levels.h"
#include "driver/config.h"
#include "dwg/dwg_kit.h"
#include "entity/igs_attributes.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "driver/scl_utils.h"
#include "script/ses_writer.h"
#include "driver/stt_sections.h"
#include "messages/trc_trace.h"

StatisticsRecord statistics;

namespace {

bool igesRun() { return !modeFlags.has(ModeFlags::DXF | ModeFlags::DWG); }

void underline(FILE* out, const std::string& t, char c) {
  fprintf(out, "%s\n", std::string(t.size(), c).c_str());
}

void heading(FILE* out, int number) {
  std::string t = mfa_text(number);
  fprintf(out, "%s\n", t.c_str());
  underline(out, t, '=');
  fputc('\n', out);
}

char* duplicate(const std::string& s) {
  char* copy = static_cast<char*>(malloc(s.size() + 1));
  if (copy) memcpy(copy, s.c_str(), s.size() + 1);
  return copy;
}

void countState(int& converted, int& special, int& ignored, char state) {
  if (state == 'c' || state == 'd' || state == 'o') ++converted;
  if (state == 'c') ++special;
  if (state == 'i') ++ignored;
}

FormCount* firstForm(FormCount* f) {
  while (f && f->left) f = f->left;
  return f;
}

// Splits a name into lines of at most 25 characters at a blank, '-' or '/';
// the last chunk (padded) starts the row.
std::string wrapped(FILE* out, const std::string& name) {
  std::string rest = name;
  while (rest.size() > 25) {
    size_t cut = std::string::npos;
    for (size_t k = 25; k-- > 0;) {
      if (rest[k] == ' ' || rest[k] == '-' || rest[k] == '/') {
        cut = k;
        break;
      }
    }
    if (cut == std::string::npos) {
      fprintf(out, "%s\n", rest.substr(0, 25).c_str());
      rest = rest.substr(25);
    } else {
      fprintf(out, "%s\n", rest.substr(0, cut + 1).c_str());
      rest = rest.substr(cut);
    }
  }
  rest.resize(25, ' ');
  return rest;
}

}  // namespace

TypeCount* sta_first_type(const StatisticsRecord& record) {
  TypeCount* t = record.types;
  while (t && t->left) t = t->left;
  return t;
}

int sta100(StatisticsRecord& r) {
  r.total = r.converted = r.failed = r.reserved = r.matrices = r.special = r.ignored = r.blanked = 0;
  r.g1 = r.g2 = r.g3 = r.b1 = r.b2 = r.plus = r.none = 0;
  r.types = nullptr;
  return 0;
}

int sta101(StatisticsRecord& t, const StatisticsRecord& s) {
  t.total += s.total;
  t.converted += s.converted;
  t.failed += s.failed;
  t.ignored += s.ignored;
  t.blanked += s.blanked;
  t.g1 += s.g1;
  t.g2 += s.g2;
  t.g3 += s.g3;
  t.b1 += s.b1;
  t.b2 += s.b2;
  t.plus += s.plus;
  t.none += s.none;
  return 0;
}

namespace {

// The counting walk of the type and form lists: from node along the neighbours sorted by
// key (left smaller, right larger) to the entry of value, which found() counts, or to the
// gap where a new entry from create() is linked in (nothing when create gives null).
// Returns the list's starting entry: node, or the new entry of an empty list.
template <class Node, class Create, class Found>
Node* countInSortedList(Node* node, int Node::*key, int value, Create create, Found found) {
  if (!node) return create();
  Node* n = node;
  for (;;) {
    if (value == n->*key) {
      found(n);
      return node;
    }
    bool right = value > n->*key;
    Node*& next = right ? n->right : n->left;
    if (next && (right ? next->*key > value : next->*key < value)) {
      Node* t = create();
      if (!t) return node;
      if (right) {
        t->left = n;
        t->right = n->right;
        n->right->left = t;
        n->right = t;
      } else {
        t->right = n;
        t->left = n->left;
        n->left->right = t;
        n->left = t;
      }
      return node;
    }
    if (!next) {
      Node* t = create();
      if (!t) return node;
      if (right) t->left = n;
      else t->right = n;
      next = t;
      return node;
    }
    n = next;
  }
}

}  // namespace

FormCount* sta153(FormCount* node, int form, int levelBits, char state, int index) {
  trc_enter("sta153");
  auto create = [&]() -> FormCount* {
    auto* f = new (std::nothrow) FormCount();
    if (!f) {
      mfa100("sta153", 370, 2);
      return nullptr;
    }
    f->form = form;
    f->levelBits = levelBits;
    f->count = 1;
    countState(f->converted, f->special, f->ignored, state);
    return f;
  };
  auto found = [&](FormCount* n) {
    ++n->count;
    countState(n->converted, n->special, n->ignored, state);
  };
  FormCount* first = countInSortedList(node, &FormCount::form, form, create, found);
  trc_exit();
  return first;
}

TypeCount* sta152(StatisticsRecord&, TypeCount* node, int type, int form, int levelBits, char state, int index) {
  trc_enter("sta152");
  auto create = [&]() -> TypeCount* {
    auto* t = new (std::nothrow) TypeCount();
    if (!t) {
      mfa100("sta152", 370, 2);
      return nullptr;
    }
    t->type = type;
    t->count = 1;
    countState(t->converted, t->special, t->ignored, state);
    t->forms = sta153(nullptr, form, levelBits, state, index);
    return t;
  };
  auto found = [&](TypeCount* n) {
    ++n->count;
    countState(n->converted, n->special, n->ignored, state);
    n->forms = sta153(n->forms, form, levelBits, state, index);
  };
  TypeCount* first = countInSortedList(node, &TypeCount::type, type, create, found);
  trc_exit();
  return first;
}

void sta_count_entity(StatisticsRecord& r, int type, int form, int levelBits, char state, char blank, int index) {
  ++r.total;
  if (type == 124) ++r.matrices;
  if (blank == '1') ++r.blanked;
  switch (state) {
    case 'c':
      ++r.converted;
      ++r.special;
      break;
    case 'd':
    case 'o':
      ++r.converted;
      break;
    case 'i':
      ++r.ignored;
      if (levelBits == 0) {
        levelBits = chk001(index);
        if (entityTable.valid(index)) entityTable[index].levelBits = levelBits;
      }
      break;
    default:
      ++r.failed;
      if (state != 'e' && settings.testLevel > 4)
        printf("sta151 : Element mit unbekanntem Status %d (%c) gefunden - Entity : %d , Form : %d , Index : %d\n",
               state, state, type, form, index);
      break;
  }
  if (levelBits & ModeFlags::G1) ++r.g1;
  else if (levelBits & ModeFlags::G2) ++r.g2;
  else if (levelBits & ModeFlags::G3) ++r.g3;
  else if (levelBits & ModeFlags::B1) ++r.b1;
  else if (levelBits & ModeFlags::B2) ++r.b2;
  else if (!(levelBits & (ModeFlags::PLUS | 0x1000))) ++r.none;
  else ++r.plus;
  r.types = sta152(r, r.types, type, form, levelBits, state, index);
}

int sta151(StatisticsRecord& r, const char* entityTabName) {
  trc_enter("sta151");
  for (int i = 1; i <= entityTable.entityCount && entityTable.valid(i); ++i) {
    IgsEntity& e = entityTable[i];
    sta_count_entity(r, e.type, e.form, e.levelBits, e.state, e.directory.status[1], i);
  }
  sta600(r, entityTabName);
  trc_exit();
  return 0;
}

int sta154(StatisticsRecord& r) {
  TypeCount* t = sta_first_type(r);
  while (t) {
    TypeCount* nextType = t->right;
    FormCount* f = firstForm(t->forms);
    while (f) {
      FormCount* nextForm = f->right;
      free(f->name);
      delete f;
      f = nextForm;
    }
    free(t->name);
    delete t;
    t = nextType;
  }
  r.types = nullptr;
  return 0;
}

namespace {

struct TabRecord {
  long type = 0;
  std::string name;
  std::vector<std::pair<long, std::string>> forms;
};

// Reads the next entity_tab record (lines up to the one ending in '$').
bool readTabRecord(FILE* f, TabRecord& out) {
  std::string joined;
  char line[251];
  bool any = false;
  while (scl510(f, line, sizeof line)) {
    any = true;
    joined += line;
    if (!joined.empty() && joined.back() == '$') break;
  }
  if (!any) return false;
  if (!joined.empty() && joined.back() == '$') joined.pop_back();
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = joined.find(',', start);
    fields.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  auto numberOf = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return strtol(s.c_str(), nullptr, 10);
  };
  out = TabRecord();
  out.type = numberOf(fields[0]);
  if (fields.size() > 1) out.name = fields[1];
  for (size_t i = 2; i + 1 < fields.size(); i += 2) out.forms.emplace_back(numberOf(fields[i]), fields[i + 1]);
  return true;
}

}  // namespace

int sta600(StatisticsRecord& r, const char* name) {
  trc_enter("sta600");
  FILE* f = name ? scl_open_read(name, "r") : nullptr;
  if (!f) {
    mfa100("sta600", 155, 2);
    trc_exit();
    return -1;
  }
  TabRecord record;
  bool have = readTabRecord(f, record);
  for (TypeCount* t = sta_first_type(r); t && have; t = t->right) {
    while (have && record.type < t->type) have = readTabRecord(f, record);
    if (!have) break;
    if (record.type == t->type) {
      free(t->name);
      t->name = duplicate(record.name);
      size_t pair = 0;
      for (FormCount* fc = firstForm(t->forms); fc; fc = fc->right) {
        while (pair < record.forms.size() && record.forms[pair].first < fc->form) ++pair;
        if (pair < record.forms.size() && record.forms[pair].first == fc->form) {
          free(fc->name);
          fc->name = duplicate(record.forms[pair].second);
        }
      }
      have = readTabRecord(f, record);
    }
    // A record of a greater type stays for the next node: one type missing from
    // the file must not leave every later type unnamed.
  }
  fclose(f);
  trc_exit();
  return 0;
}

int sta001(FILE* out, char c) {
  fprintf(out, "%s\n", std::string(igesRun() ? 79 : 62, c).c_str());
  return 0;
}

void sta512(FILE* out, const StatisticsRecord& r) {
  sta001(out, '*');
  fputc('\n', out);
  std::string t = mfa_text(modeFlags.has(ModeFlags::OUT) ? 1 : 2);
  fprintf(out, "%s\n", t.c_str());
  underline(out, t, '=');
  fputs("\n\n", out);
  if (igesRun()) {
    fprintf(out, "%s %s\n", mfa_text(11).c_str(), chk010(r.flagWord));
    fprintf(out, "%s %s\n", mfa_text(12).c_str(), chk010(r.secondFlagWord));
    fputc('\n', out);
  }
}

void sta511(FILE* out) {
  const GlobalParameters& g = globalParameters;
  sta001(out, '*');
  fputc('\n', out);
  heading(out, 21);
  auto line = [&](int n, const std::string& value) { fprintf(out, "%s %s\n", mfa_text(n).c_str(), value.c_str()); };
  auto str = [](const char* s, size_t n) { return std::string(s, strnlen(s, n)); };
  auto num = [](double v) {
    char b[64];
    snprintf(b, sizeof b, "%f", v);
    return std::string(b);
  };
  std::string unit = str(g.unitName, sizeof g.unitName);
  line(22, std::string(1, g.parameterDelimiter));
  line(23, std::string(1, g.recordDelimiter));
  line(24, str(g.sendingSystemId, sizeof g.sendingSystemId));
  line(25, str(g.fileName, sizeof g.fileName));
  line(26, str(g.nativeSystemId, sizeof g.nativeSystemId));
  line(27, str(g.preprocessorVersion, sizeof g.preprocessorVersion));
  line(28, std::to_string(g.integerBits));
  line(29, std::to_string(g.singleMagnitude));
  line(30, std::to_string(g.singleSignificance));
  line(31, std::to_string(g.doubleMagnitude));
  line(32, std::to_string(g.doubleSignificance));
  line(33, str(g.receivingSystemId, sizeof g.receivingSystemId));
  line(34, num(g.modelScale));
  line(35, std::to_string(g.unitFlag));
  line(36, unit);
  line(37, std::to_string(g.maxLineWeightGradations));
  line(38, num(g.maxLineWeightWidth));
  std::string d = str(g.dateTime, sizeof g.dateTime);
  char date[32];
  if (d.size() >= 15 && d[8] == '.') {
    // The four-digit year of YYYYMMDD.HHNNSS (IGES 5.1 and later): DD.MM.YYYY HH:MM:SS.
    snprintf(date, sizeof date, "%c%c.%c%c.%c%c%c%c %c%c:%c%c:%c%c", d[6], d[7], d[4], d[5], d[0], d[1], d[2], d[3],
             d[9], d[10], d[11], d[12], d[13], d[14]);
  } else {
    d.resize(13, ' ');
    snprintf(date, sizeof date, "%c%c.%c%c.%c%c %c%c:%c%c:%c%c", d[4], d[5], d[2], d[3], d[0], d[1], d[7], d[8],
             d[9], d[10], d[11], d[12]);
  }
  line(39, date);
  line(40, num(g.minResolution) + " " + unit);
  line(41, num(g.maxCoordinate) + " " + unit);
  line(42, str(g.author, sizeof g.author));
  line(43, str(g.organisation, sizeof g.organisation));
  line(44, std::to_string(g.versionFlag));
  line(45, std::to_string(g.draftingStandard));
  fputc('\n', out);
  sta001(out, '*');
}

void sta555(FILE* out) {
  if (!subfigureNames || subfigureNameCount <= 0) return;
  sta001(out, '*');
  fputc('\n', out);
  heading(out, 899);
  std::vector<const SubfigureName*> sorted;
  for (int i = 0; i < subfigureNameCount; ++i) sorted.push_back(&subfigureNames[i]);
  std::stable_sort(sorted.begin(), sorted.end(), [](const SubfigureName* a, const SubfigureName* b) {
    return strcmp(a->extractedName ? a->extractedName : "", b->extractedName ? b->extractedName : "") < 0;
  });
  for (const SubfigureName* s : sorted) fprintf(out, "%-48s : %4d\n", s->igesName ? s->igesName : "", s->useCount);
  fputc('\n', out);
  sta001(out, '*');
}

void sta575(FILE* out) {
  if (!dwgLineTypeList.empty()) {
    fputc('\n', out);
    heading(out, 655);
    size_t width = dwgLineTypeList.front().name.size() + 20;
    for (const DwgLineType& t : dwgLineTypeList) {
      std::string name = t.name;
      if (name.size() < width) name.resize(width, ' ');
      fprintf(out, "%s%d\n", name.c_str(), t.lineStyle);
    }
    fprintf(out, "\n%s\n", mfa_text(129).c_str());
  }
  const std::vector<std::string>& fonts = foreignFontList();
  if (!fonts.empty()) {
    fputs("\n\n", out);
    heading(out, 1106);
    for (const std::string& f : fonts) fprintf(out, "%s\n", f.c_str());
    fprintf(out, "\n%s\n", mfa_text(129).c_str());
  }
  fputc('\n', out);
  sta001(out, '*');
}

void sta513(FILE* out, const StatisticsRecord& r) {
  std::string t = mfa_text(50);
  fprintf(out, "\n%s\n", t.c_str());
  underline(out, t, '=');
  fputs("\n\n", out);
  if (igesRun()) {
    fprintf(out, "%s\n", mfa_text(51).c_str());
    long counts[4] = {r.sCount, r.gCount, r.dCount, r.pCount};
    std::string unitText = mfa_text(71);
    for (int i = 0; i < 4; ++i) fprintf(out, "%s %8ld  %s\n", mfa_text(52 + i).c_str(), counts[i], unitText.c_str());
  }
}

void sta515(FILE* file, const char* title, const StatisticsRecord& r) {
  FILE* out = file ? file : stdout;
  const bool iges = igesRun();
  if (title) {
    std::string t = mfa_text(49);
    fprintf(out, "%s\n%s\n", t.c_str(), title);
    underline(out, std::string(title), '=');
  }
  fputs("\n\n", out);
  auto counter = [&](int number, int value) {
    if (value != 0) fprintf(out, "%s%8ld\n", mfa_text(number).c_str(), static_cast<long>(value));
  };
  counter(62, r.total);
  counter(63, r.converted);
  counter(75, r.ignored);
  counter(64, r.failed);
  if (iges) counter(65, r.none);
  counter(67, r.matrices);
  fputs("\n\n", out);
  if (iges) {
    struct { const char* name; int value; } levels[] = {{"G1  ", r.g1}, {"G2  ", r.g2}, {"G3  ", r.g3},
                                                         {"B1  ", r.b1}, {"B2  ", r.b2}, {"PLUS", r.plus}};
    char templ[kMessageTextCapacity];
    int n = 0;
    for (auto& l : levels) {
      if (l.value == 0) continue;
      char label[kMessageTextCapacity * 2];
      if (mfa051(68, kMessageTextCapacity, &n, templ) != 0) templ[0] = 0;
      mfa_expand(templ, 0, nullptr, l.name, 4, sizeof label, label);
      fprintf(out, "%s%8ld\n", label, static_cast<long>(l.value));
    }
  }
  if (!modeFlags.has(ModeFlags::DXF)) counter(69, r.blanked);
  TypeCount* first = sta_first_type(r);
  if (first) {
    std::string t = mfa_text(70);
    fprintf(out, "\n%s\n", t.c_str());
    underline(out, t, '=');
    fputs("\n\n", out);
    fprintf(out, "%s\n", mfa_text(iges ? 72 : 73).c_str());
    sta001(out, '-');
    for (TypeCount* tc = first; tc; tc = tc->right) {
      FormCount* f1 = firstForm(tc->forms);
      bool single = f1 && !f1->right;
      int rest = tc->count - tc->converted - tc->ignored;
      std::string typeName = tc->name ? tc->name : "";
      if (single || !f1) {
        std::string name = typeName;
        if (f1 && f1->name && *f1->name) name += std::string("/") + f1->name;
        std::string row = wrapped(out, name);
        if (iges)
          fprintf(out, "%s  %s %4ld  %4ld  :%6d %6d %6d %6d %6d\n", row.c_str(), chk010(f1 ? f1->levelBits : 0),
                  static_cast<long>(tc->type), static_cast<long>(f1 ? f1->form : 0), tc->count, tc->converted,
                  tc->special, tc->ignored, rest);
        else
          fprintf(out, "%s  :%6d %6d %6d %6d %6d\n", row.c_str(), tc->count, tc->converted, tc->special,
                  tc->ignored, rest);
      } else {
        std::string row = wrapped(out, typeName);
        if (iges)
          fprintf(out, "%s       %4ld        :%6d %6d %6d %6d %6d\n", row.c_str(), static_cast<long>(tc->type),
                  tc->count, tc->converted, tc->special, tc->ignored, rest);
        else
          fprintf(out, "%s  :%6d %6d %6d %6d %6d\n", row.c_str(), tc->count, tc->converted, tc->special,
                  tc->ignored, rest);
        for (FormCount* f = f1; f; f = f->right) {
          int formRest = f->count - f->converted - f->ignored;
          std::string formRow = wrapped(out, f->name ? f->name : "");
          if (iges)
            fprintf(out, "%s  %s       %4ld  :%6d %6d %6d %6d %6d\n", formRow.c_str(), chk010(f->levelBits),
                    static_cast<long>(f->form), f->count, f->converted, f->special, f->ignored, formRest);
          else
            fprintf(out, "%s  :%6d %6d %6d %6d %6d\n", formRow.c_str(), f->count, f->converted, f->special,
                    f->ignored, formRest);
        }
      }
      sta001(out, '-');
    }
  } else if (r.total == 0) {
    fprintf(out, "\n\n%s = 0 !!!\n", mfa_text(70).c_str());
  }
  fputc('\n', out);
  sta001(out, '*');
}

int sta510(FILE* out, StatisticsRecord& r, int withGlobal) {
  trc_enter("sta510");
  if (!out) return trc_exit(), 0;
  sta512(out, r);
  if (igesRun() && withGlobal) sta511(out);
  sta555(out);
  if (settings.kitRoad) sta575(out);
  sta513(out, r);
  sta515(out, nullptr, r);
  trc_exit();
  return 0;
}

void sta800(int type, int value, char letter) {
  messageContext.parameterPointer = 0;
  const char* name = "NO";
  switch (letter) {
    case 'A': name = "TABLE"; break;
    case 'B': name = "BLOCK"; break;
    case 'D': name = "DIRECTORY"; break;
    case 'E': name = "ENTITY"; break;
    case 'H': name = "HEADER"; break;
    case 'P': name = "PARAMETER"; break;
    case 'G': name = "GLOBAL"; type = 0; value = 1; break;
    case 'T': name = "TERMINATE"; type = 0; value = 1; break;
    default: type = 0; value = 0; break;
  }
  messageContext.setSection(name);
  messageContext.entityType = type;
  messageContext.value = value;
}

