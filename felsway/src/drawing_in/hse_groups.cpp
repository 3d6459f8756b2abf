// felsway/src/drawing_in/hse_groups.cpp - hse600 group-like records, hse888 layer records, hse900 the plane member list.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <new>

#include "driver/config.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

std::string wordOf(const std::string& t) {
  size_t i = t.find_first_not_of(" \t");
  if (i == std::string::npos) return std::string();
  size_t j = t.find_first_of(" \t\r", i);
  return t.substr(i, j == std::string::npos ? j : j - i);
}

// A name with the blanks at its ends left out: a group's name may hold blanks inside.
std::string trimmed(const std::string& t) {
  size_t i = t.find_first_not_of(" \t\r");
  if (i == std::string::npos) return std::string();
  return t.substr(i, t.find_last_not_of(" \t\r") - i + 1);
}

// The layer line and the passed-over word of a versioned file.
int layerLines(IgsAttributes& a) {
  if (hse_file_version() == 0) return 0;
  std::string t;
  int r = hse_value_text(t);
  if (r != 0) return r;
  a.layerName.set(t.c_str());
  return hse_value_text(t);
}

int planeNumber(double value) { return hse_plane_level(value, "hse600"); }

}  // namespace

int hse600(int entityIndex, int drawingPosition, IgsGroup& group) {
  trc_enter("hse600");
  EntityTable& t = entityTable;
  if (settings.elementFileInput && t.valid(entityIndex)) {
    if (IgsGroup* own = t[entityIndex].parameters.as<IgsGroup>()) {
      t[entityIndex].type = 402;
      t[entityIndex].form = 7;
      group.copyFrom(*own);
      return trc_exit(), 0;
    }
  }
  group.extraCount = 0;
  group.word = 0;
  group.origin = Vector3d();
  group.value = 0;
  group.angle = 0;
  group.scale = 1.0;
  std::string keyword, id, v;
  hse_seek_record(drawingPosition, keyword, id);
  IgsAttributes& a = group.attributes;
  std::string name = keyword + "." + id, second;
  int r = 0;
  auto word = [&](std::string& w) {
    if (r != 0) return false;
    r = hse_value_text(w);
    w = wordOf(w);
    return r == 0;
  };
  auto real = [&](double& d) {
    std::string s;
    if (!word(s)) return false;
    if (!hse_parse_real(s.c_str(), d)) {
      hse_clear();
      r = -1;
    }
    return r == 0;
  };
  if (keyword == "group") {
    // A named group's name is the rest of the record's line; an unnamed one's line ends at its id.
    name = trimmed(hse_rest_of_line(kLineWidth));
    r = layerLines(a);
  } else if (keyword == "layer") {
    name = hse_line_word(kIdWidth);
    hse_discard_line();
    r = layerLines(a);
  } else if (keyword == "user") {
    hse_discard_line();
    r = layerLines(a);
    // A contour group names itself in the place of the user element's file.
    if (word(v) && r == 0) {
      r = hse_value_text(name);
      name = trimmed(name);
    }
  } else if (keyword == "userdef") {
    hse_discard_line();
    word(name) && word(second) && word(v);
  } else if (keyword == "userref") {
    r = layerLines(a);
    hse_discard_line();
    double scale = 1;
    std::string zLine;
    if (word(name) && word(v) && real(group.origin.x) && real(group.origin.y) && r == 0) {
      r = hse_value_text(zLine);
      const char* end = nullptr;
      double plane = 0;
      if (r == 0 && hse_parse_real(zLine.c_str(), group.origin.z, &end)) {
        a.level = hse_parse_real(end, plane) ? planeNumber(plane) : planeNumber(-1e300);
      } else if (r == 0) {
        hse_clear();
        r = -1;
      }
      if (real(scale)) group.scale = scale;
      word(v);
    }
  } else if (keyword == "grafic") {
    hse_discard_line();
    r = layerLines(a);
  } else if (keyword == "plane") {
    hse_discard_line();
    r = layerLines(a);
    double plane = 0;
    if (real(plane)) a.level = planeNumber(plane);
    if (t.valid(entityIndex)) t[entityIndex].groupFlag = 1;
  }
  if (r != 0) return trc_exit(), r;
  group.setNames(name.c_str(), second.empty() ? nullptr : second.c_str());
  if (t.valid(entityIndex)) {
    IgsEntity& e = t[entityIndex];
    e.type = 402;
    e.form = 7;
    snprintf(e.directory.label, sizeof e.directory.label, "%-8.8s", "GROUP");
    // IGES knows no nested groups: the members go to the outer group.
    if (!modeFlags.has(ModeFlags::DXF | ModeFlags::DWG) && e.fathers) {
      int father = e.fathers->index;
      std::vector<int> sons;
      for (EntityLink* l = e.sons; l; l = l->next)
        if (l->index >= 0) sons.push_back(l->index);
      for (int s : sons) ldv847(father, s);
      ldv701(entityIndex, 'i');
      group.clear();
      return trc_exit(), -99;
    }
  }
  trc_exit();
  return 0;
}

int hse888(int entityIndex, int drawingPosition, IgsLayer& layer) {
  trc_enter("hse888");
  std::string keyword, id, t;
  hse_seek_record(drawingPosition, keyword, id);
  if (keyword == "layer") {
    hse_line_word(kIdWidth);
    hse_discard_line();
    bool ok = layerLines(layer.attributes) == 0;
    if (ok && hse_value_text(t) == 0) layer.word1 = wordOf(t) == "deleted" ? 1 : 0;
    else ok = false;
    if (ok && hse_value_colour(layer.colour) != 0) ok = false;
    if (ok && hse_value_text(t) == 0) layer.name.set(t.c_str());
    else ok = false;
    if (ok && hse_value_text(t) == 0) layer.shown = wordOf(t) != "invisible";
  }
  if (entityTable.valid(entityIndex)) {
    IgsEntity& e = entityTable[entityIndex];
    e.type = 8888;
    e.form = 0;
    snprintf(e.directory.label, sizeof e.directory.label, "%-8.8s", "LAYER");
  }
  trc_exit();
  return 0;
}

int hse900(int flag, int, IgsSubEntity** members, int* count) {
  trc_enter("hse900");
  if (members) *members = nullptr;
  if (count) *count = 0;
  if (flag) return trc_exit(), -99;
  PlaneKeyTable* planes = hse_plane_keys();
  EntityTable& t = entityTable;
  if (!planes) return trc_exit(), -1;
  for (int i = 1; i <= t.lastIndex && t.valid(i); ++i) {
    IgsEntity& e = t[i];
    // Only written entities have a directory pointer; a 0 would end the plane's list.
    if (e.directory.sequence <= 0) continue;
    int level = e.directory.level;
    bool own = !e.fathers || !t.valid(e.fathers->index) || t[e.fathers->index].directory.level != level;
    if (own) planes->addValueAt(level, e.directory.sequence);
  }
  int n = planes->totalCount();
  if (n == 0) return trc_exit(), -1;
  IgsSubEntity* array = new (std::nothrow) IgsSubEntity[static_cast<size_t>(n)];
  if (!array) {
    mfa100("hse900", 370, 2);
    return trc_exit(), -1;
  }
  int k = 0;
  for (int v = planes->first(); v != 0 && k < n; v = planes->next()) array[k++].value = v;
  if (members) *members = array;
  else delete[] array;
  if (count) *count = k;
  trc_exit();
  return 0;
}
