// felsway/src/script/ses_symbols.cpp - ses465, ses650, ses700, ses705, ses900, ses400: symbols, contours and planes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "entity/igs_attributes.h"
#include "messages/mfa_messages.h"
#include "script/ses_impl.h"

namespace {

bool elementFile() { return settings.elementFileOutput != 0; }
int contourDepth = 0;

double viewScale() {
  if (currentView.entity == 0 || !entityTable.valid(currentView.entity)) return 1.0;
  auto* v = entityTable[currentView.entity].parameters.as<IgsView>();
  return v ? v->scale : 1.0;
}

// A label or symbol marked to be written as a group.
int asGroup(int entry, const IgsAttributes& a, const char* format, const TransformMatrix* m, const int* members,
            int count, IdList& ids) {
  IgsEntity& e = entityTable[entry];
  e.writtenType = 402;
  e.writtenForm = 7;
  IgsGroup g;
  g.attributes.copyFrom(&a);
  char name[48];
  snprintf(name, sizeof name, format, entry);
  g.setNames(name, nullptr);
  g.madeUpName = true;
  return ses500(entry, g, m, members, count, ids) == 0 ? -88 : -1;
}

std::string contourHead(int entry, const IgsAttributes& a, const char* function) {
  ses_layer_step(entry, a);
  ses231(entry);
  int k = scriptState.elementCounter;
  ses_text((E(k) + "=" + function + "( ").c_str());
  ses220(entry, a.level);
  return E(k);
}

void contourTail(int entry, const IgsAttributes& a, IdList& ids) {
  ses_text(("}," + std::string(a.status.blank == 1 ? "1" : "0") + "," + ses870(a.colour) + "," +
            ses_source_group(entry) + ")")
               .c_str());
  ses_end_line();
  ses1100(scriptState.elementCounter, ids);
  ++scriptState.elementCounter;
  ++scriptState.statementCounter;
}

// The elements written for the boundary entities below `parent` (through its composite curves)
// that are physically dependent and have no father but `parent`.
void boundaryOnly(int area, int parent, std::vector<int>& out) {
  if (!entityTable.valid(parent)) return;
  for (EntityLink* l = entityTable[parent].sons; l; l = l->next) {
    if (!entityTable.valid(l->index) || l->index == area) continue;
    IgsEntity& s = entityTable[l->index];
    if (s.fathers && (s.fathers->next || s.fathers->index != parent)) continue;
    if (s.type == 102) {
      boundaryOnly(area, l->index, out);
      continue;
    }
    const IgsAttributes* a = record_attributes(s.parameters);
    if (!a || (a->status.subordinate != 1 && a->status.subordinate != 3) || !s.outputIds) continue;
    for (int k = 0; k < s.outputCount; ++k)
      if (std::find(out.begin(), out.end(), s.outputIds[k]) == out.end()) out.push_back(s.outputIds[k]);
  }
}

}  // namespace

int ses465(int entry, const IgsGeneralLabel& label, const TransformMatrix* m, const int* members, int count,
           IdList& ids) {
  if (!entityTable.valid(entry)) return -1;
  const IgsAttributes& a = label.attributes;
  std::string colour = ses870(a.colour), source = ses_source_group(entry);
  ses_layer_step(entry, a);
  if (entityTable[entry].writtenType != 0) return asGroup(entry, a, "Label%d", m, members, count, ids);
  IgsAttributes empty;
  Vector3d q1 = ses_transformed(label.arrowPoint, m), q2 = ses_transformed(label.segmentStart, m),
           q3 = ses_transformed(label.segmentEnd, m);
  int p1 = ses1001(0, &empty, nullptr, q1);
  int p2 = ses1001(0, &empty, &q1, q2);
  int p3 = ses1001(0, &empty, &q2, q3);
  double h = 0, angle = 0;
  const char* text = "";
  if (label.noteCount > 0 && label.notes && label.notes[0].textCount > 0) {
    const NoteText& s = label.notes[0].texts[0];
    h = s.charHeight;
    angle = s.rotation * 180.0 / 3.14159265;
    text = s.text.c_str();
  }
  if (std::fabs(globalParameters.modelScale - 1) > ALLG_SYST_EPSL) h *= globalParameters.modelScale;
  if (currentView.entity && settings.sendingSystem != 7) h *= viewScale();
  int k = scriptState.elementCounter;
  ses_line(E(k) + "=ZVCreateSymbolComment(TEXTFONT,0,1," + ses_format_real(h * scriptState.unitFactor) +
           ",\"triangle\"," + ses_format_real(angle) + "," + ses_quoted_text(text) + "," + E(p1) + ",0," + E(p2) + "," + E(p3) +
           ",{0,0,0},0," + colour + "," + source + ")");
  ses1100(k, ids);
  ++scriptState.elementCounter;
  return 0;
}

int ses650(int entry, const IgsGeneralSymbol& symbol, const TransformMatrix* m, const int* members, int count,
           IdList& ids) {
  if (!entityTable.valid(entry)) return -1;
  const IgsAttributes& a = symbol.attributes;
  std::string colour = ses870(a.colour), source = ses_source_group(entry);
  if (entityTable[entry].writtenType != 0) return asGroup(entry, a, "Symbol%d", m, members, count, ids);
  ses_layer_step(entry, a);
  ses231(entry);
  IgsAttributes empty;
  int pa = ses1001(0, &empty, nullptr, symbol.arrowPoint);
  int pb = ses1001(0, &empty, nullptr, symbol.segmentStart);
  if (symbol.noteCount < 1 || !symbol.notes) return -1;
  IgsGeneralNote note;
  note.copyFrom(symbol.notes[0]);
  int n = note.textCount;
  bool ug = settings.sendingSystem == 6;
  double h = n > 0 ? note.texts[ug && n > 1 ? 1 : 0].charHeight : 0;
  if (currentView.entity) h *= viewScale();
  h *= 1.33;
  auto textOf = [&](int i) {
    ses_convert_note_text(note.texts[i]);
    return std::string(note.texts[i].text.c_str());
  };
  auto clip = [](std::string s) { return s.size() > 49 ? s.substr(0, 49) : s; };
  std::string t1;
  int mIndex = ug ? 1 : 2;
  if (ug) {
    int lastLine = n > 0 ? note.texts[0].value0 : 0;
    if (n > 0) t1 = textOf(0);
    while (mIndex < n && note.texts[mIndex].value0 != lastLine) {
      lastLine = note.texts[mIndex].value0;
      t1 += textOf(mIndex++);
    }
  } else {
    while (mIndex < n && std::strcmp(note.texts[mIndex].text.c_str(), "|") != 0) t1 += textOf(mIndex++);
  }
  int k = scriptState.elementCounter;
  std::string line = E(k) + " = ZVCreateSymbolForm (TEXTFONT,0,1," + ses_format_real(h) + "," + ses_quoted_name(std::string(symbol.name, strnlen(symbol.name, sizeof symbol.name))) +
                     "," + ses_quoted_text(clip(t1)) + ",{";
  if (!ug && mIndex < n) ++mIndex;  // the "|" after the first text
  bool any = false;
  while (mIndex < n) {
    std::string t;
    if (ug) {
      t = textOf(mIndex++);
    } else {
      while (mIndex < n && std::strcmp(note.texts[mIndex].text.c_str(), "|") != 0) t += textOf(mIndex++);
      if (mIndex < n) ++mIndex;
    }
    line += ses_quoted_text(clip(t)) + " ";
    any = true;
  }
  if (!any) line += "\"\"";
  line += "}," + E(pa) + "," + E(pb) + ",{" + ses_format_real(symbol.segmentEnd.x) + "," +
          ses_format_real(symbol.segmentEnd.y) + "," + ses_format_real(symbol.segmentEnd.z) + "},0," + colour + "," +
          source + " )";
  ses_line(line);
  ses1100(k, ids);
  ++scriptState.elementCounter;
  ++scriptState.statementCounter;
  return 0;
}

int ses_contour_of_elements(int entry, const IgsAttributes& a, const int* members, int count, IdList& ids) {
  if (count <= 0) return -1;
  contourHead(entry, a, "ZVCreateContourOfElements");
  std::string s = ", { ";
  for (int i = 0; i < count; ++i) {
    if (i % 20 == 0) s += "\n";
    s += E(members[i]) + " ";
  }
  ses_text(s.c_str());
  contourTail(entry, a, ids);
  return 0;
}

int ses705(int entry, const IgsCompositeCurve& curve, const TransformMatrix*, const int* members, int count,
           IdList& ids) {
  if (count <= 0) return -1;
  if (count == 1) {
    ses1100(members[0], ids);
    return 0;
  }
  contourHead(entry, curve.attributes, "ZVCreateContourUnion");
  std::string s = ", { ";
  for (int i = 0; i < count; ++i) s += E(members[i]) + " ";
  ses_text(s.c_str());
  contourTail(entry, curve.attributes, ids);
  return 0;
}

int ses700(int entry, const IgsCompositeCurve& curve, const TransformMatrix* m, const int* members, int count,
           IdList& ids) {
  int b = 0;
  if (entityTable.valid(entry))
    for (EntityLink* l = entityTable[entry].sons; l; l = l->next)
      if (entityTable.valid(l->index) && entityTable[l->index].type == 102) ++b;
  if (b > count) b = count;
  if (b == 0) return ses_contour_of_elements(entry, curve.attributes, members, count, ids);
  if (b == count) return ses705(entry, curve, m, members, count, ids);
  IdList temp(count + 1);
  if (!temp.ids) {
    mfa100("ses700", 370, 2);
    return -1;
  }
  for (int i = 0; i < b; ++i) ses1100(members[i], temp);
  if (ses_contour_of_elements(entry, curve.attributes, members + b, count - b, temp) != 0) return -1;
  return ses705(entry, curve, m, temp.ids, temp.count, ids);
}

void ses_contour_start() {
  if (settings.testLevel > 1) printf("-> cee720 : Begin of contour, Depth = %d\n", contourDepth);
  ++contourDepth;
  if (elementFile()) ses_line("ZVStartContour()");
}

void ses_contour_end() {
  if (contourDepth > 0) --contourDepth;
}

void ses900(int father, int son) {
  if (!entityTable.valid(father) || !entityTable.valid(son)) return;
  int ft = entityTable[father].type, st = entityTable[son].type;
  if ((ft == 102 || ft == 230) && (st == 112 || (st == 104 && ses_classic()))) entityTable[son].writtenType = 110;
}

int ses400(int entry, const IgsSectionedArea& area, const TransformMatrix*, const int* members, int count,
           IdList& ids, bool areaIs106) {
  const IgsAttributes& a = area.attributes;
  ses_layer_step(entry, a);
  ses231(entry);
  int contours = 0;
  bool inside = false;
  if (entityTable.valid(entry))
    for (EntityLink* l = entityTable[entry].sons; l; l = l->next) {
      if (!entityTable.valid(l->index)) continue;
      IgsEntity& s = entityTable[l->index];
      if (s.type == 102 || (s.type == 106 && s.form == 63)) {
        ++contours;
        if (s.directory.structure == 1) inside = true;
      }
    }
  int code = area.patternCode;
  const char* kind = (code < 1 || code > 18) ? "hatch_no" : code >= 16 ? "hatch_cross" : "hatch_single";
  double distance = area.distance < 0.025 ? 0.025 : area.distance;
  std::string spacing = ses_format_real(scriptState.unitFactor * distance);
  std::string angle = ses_format_real(area.angle * 57.29577951308232);
  std::string tail = std::string(a.status.blank == 1 ? ",1" : ",0") + "," + ses870(a.colour) + "," +
                     ses_source_group(entry) + ")";
  bool noHatch = std::strcmp(kind, "hatch_no") == 0;
  if (contours > 0 && count > 0) {
    if (contours > count) contours = count;
    IgsCompositeCurve work;
    work.attributes.copyFrom(&a);
    work.attributes.status.blank = 1;
    IdList list(count + 2);
    for (int i = 0; i < contours; ++i) ses1100(members[i], list);
    if (count > contours &&
        ses_contour_of_elements(entry, work.attributes, members + contours, count - contours, list) != 0)
      return -1;
    IdList joined(2);
    if (ses705(entry, work, nullptr, list.ids, list.count, joined) != 0 || joined.count == 0) return -1;
    ses_layer_step(entry, a);
    ses231(entry);
    int n = scriptState.elementCounter;
    std::string hatch = noHatch ? "{\"hatch_no\",true}"
                                : "{\"" + std::string(kind) + "\"," + (inside ? "true" : "false") + "}";
    // A filled plane is made of its contours' elements (a plane of contours is a solid hatch).
    IdList edges(8);
    if (noHatch && area.filledPlane)
      for (EntityLink* l = entityTable[entry].sons; l; l = l->next) {
        if (!entityTable.valid(l->index) || entityTable[l->index].type != 102) continue;
        for (EntityLink* m = entityTable[l->index].sons; m; m = m->next)
          if (entityTable.valid(m->index))
            for (int k = 0; k < entityTable[m->index].outputCount && entityTable[m->index].outputIds; ++k)
              ses1100(entityTable[m->index].outputIds[k], edges);
      }
    if (edges.count > 0) {
      std::string members;
      for (int i = 0; i < edges.count; ++i) members += (i % 20 == 0 ? "\n " : " ") + E(edges.ids[i]);
      ses_text((E(n) + "=ZVCreatePlane(").c_str());
      ses220(entry, a.level);
      ses_text((",{\"hatch_no\",false},{" + members + "}," + spacing + "," + angle + tail).c_str());
    } else {
      ses_text((E(n) + "=ZVCreatePlaneOfContour(").c_str());
      ses220(entry, a.level);
      ses_text(("," + hatch + "," + E(joined.ids[joined.count - 1]) + "," + spacing + "," + angle + tail).c_str());
    }
  } else {
    int n = scriptState.elementCounter;
    std::string hatch = noHatch ? (areaIs106 ? "{\"hatch_no\",false}" : "{\"hatch_no\",true}")
                                : "{\"" + std::string(kind) + "\",false}";
    ses_text((E(n) + "=ZVCreatePlane(").c_str());
    ses220(entry, a.level);
    std::string list = "," + hatch + ",{";
    for (int i = 0; i < count; ++i) {
      if (i % 20 == 0) list += "\n";
      list += " " + E(members[i]);
    }
    ses_text((list + "}," + spacing + "," + angle + tail).c_str());
  }
  ses_end_line();
  ses1100(scriptState.elementCounter, ids);
  ++scriptState.elementCounter;
  ++scriptState.statementCounter;
  // The plane holds copies of its boundary: the elements written for a boundary that exists only
  // as part of this area leave the drawing again.
  std::vector<int> loose;
  boundaryOnly(entry, entry, loose);
  ses_delete(loose.data(), static_cast<int>(loose.size()));
  return 0;
}

void ses_delete(const int* elements, int count) {
  if (count <= 0) return;
  std::string line = "delete({";
  for (int i = 0; i < count; ++i) line += (i % 20 == 0 ? "\n " : " ") + E(elements[i]);
  ses_line(line + "})");
  ++scriptState.statementCounter;
}
