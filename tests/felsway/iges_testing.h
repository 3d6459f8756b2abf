// tests/felsway/iges_testing.h - IGES files written by tests, and a reader of the import script's CAD function calls.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The evaluator knows only the statement forms the translator writes: assignments of
// function calls, numbers, strings, groups and variables. It rebuilds points, lines,
// circles, arcs, ellipses, splines, texts, groups, contours and planes as plain values.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/igeslib/iges_test_file.h"

namespace iges_testing {

/// Builds an 80-column IGES file entity by entity.
class IgesBuilder {
public:
  struct Fields {
    int form = 0;
    int level = 0;
    int matrix = 0;  // DE pointer of a 124
    int view = 0;
    int colour = 0;
    const char* status = "00000000";
    int structure = 0;
  };
  /// Adds an entity whose parameter text starts after "type,"; its DE pointer.
  int add(int type, const std::string& parameters, Fields f) {
    int de = 2 * static_cast<int>(entities_.size()) + 1;
    entities_.push_back({type, std::to_string(type) + "," + parameters, f});
    return de;
  }
  int add(int type, const std::string& parameters) { return add(type, parameters, Fields()); }
  std::string text(const std::string& unitFlag = "2", const std::string& unitName = "2HMM",
                   const std::string& scale = "1.0") const {
    std::vector<std::string> r;
    r.push_back(rec("felsway test file", 'S', 1));
    std::string g = "1H,,1H;,4HTEST,8Htest.igs,4HTest,3H1.0,32,38,6,308,15,4HTEST," + scale + "," + unitFlag + "," +
                    unitName + ",8,1.0,13H230101.120000,0.0001,100.0,6HAuthor,3HOrg,6,0;";
    int gn = 0;
    for (size_t i = 0; i < g.size(); i += 72) r.push_back(rec(g.substr(i, 72), 'G', ++gn));
    std::vector<std::string> d, p;
    int line = 1;
    for (size_t k = 0; k < entities_.size(); ++k) {
      const Entity& e = entities_[k];
      int de = 2 * static_cast<int>(k) + 1;
      // Parameter lines end after a delimiter: no number is split between two lines.
      std::vector<std::string> pieces = iges_test_file::split(e.parameters);
      char d1[96], d2[96];
      snprintf(d1, sizeof d1, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", e.type, line, e.fields.structure, 1, e.fields.level,
               e.fields.view, e.fields.matrix, 0, e.fields.status);
      snprintf(d2, sizeof d2, "%8d%8d%8d%8d%8d%8s%8s%8s%8d", e.type, 0, e.fields.colour,
               static_cast<int>(pieces.size()), e.fields.form, "", "", "", 0);
      d.push_back(rec(d1, 'D', de));
      d.push_back(rec(d2, 'D', de + 1));
      for (const std::string& piece : pieces) {
        char pl[96];
        snprintf(pl, sizeof pl, "%-64s%8d", piece.c_str(), de);
        p.push_back(rec(pl, 'P', line++));
      }
    }
    r.insert(r.end(), d.begin(), d.end());
    r.insert(r.end(), p.begin(), p.end());
    char t[96];
    snprintf(t, sizeof t, "S%07dG%07dD%07dP%07d%-40sT%07d", 1, gn, static_cast<int>(d.size()),
             static_cast<int>(p.size()), "", 1);
    r.push_back(t);
    std::string out;
    for (const std::string& x : r) out += x + "\n";
    return out;
  }

private:
  struct Entity {
    int type;
    std::string parameters;
    Fields fields;
  };
  static std::string rec(const std::string& text, char letter, int n) {
    char line[96];
    snprintf(line, sizeof line, "%-72.72s%c%07d", text.c_str(), letter, n);
    return line;
  }
  std::vector<Entity> entities_;
};

/// A value of the script.
struct Value {
  enum Kind { None, Number, Text, Point, Element, Group } kind = None;
  double number = 0;
  std::string text;
  double x = 0, y = 0;  // a point
  int element = -1;     // index into Script::elements
  std::vector<Value> items;
};

struct Element {
  std::string kind;  // "point", "line", "circle", "arc", "ellipse", "ellipsearc", "spline", "text", "group", "contour",
                     // "plane", "symbol", "instance"
  std::vector<std::pair<double, double>> points;
  double radius = 0;
  std::string text;
  std::string name;
  std::vector<int> members;
  int blank = 0;
  int degree = 0;
  bool periodic = false;
  std::string style;   // the line style of a ZVCreate call (the first word of its style group)
  int colour = -1000;  // the colour of a ZVCreate call (its last group but one)
  std::string word;    // a text's placement word
  std::string layer;   // the layer active when the element was made
  int mirror = 0;      // a text mirrored by text_mirror: 2 across an upright line (backwards), 4 across a level one
  bool replaced = false;  // a text that text_mirror made again mirrored
  bool ofContour = false;  // a plane made by ZVCreatePlaneOfContour (a hatch), not ZVCreatePlane
  double distance = 0, angle = 0;  // a plane's hatch distance and angle (degrees)
  std::string shown;  // a dimension's text as it reads: prefix, value, suffix, then its tolerance texts
};

class Script {
public:
  std::map<std::string, Value> vars;
  std::vector<Element> elements;
  std::vector<std::string> unknown;  // calls the evaluator does not know
  std::vector<std::string> lines;
  std::vector<std::string> layers;           // the names ZVCreateLayer gave, in order
  std::map<std::string, bool> layerOn;       // the layers ZVSetLayerStatus switched

  explicit Script(const std::string& text) {
    size_t start = 0;
    std::string pending;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      lines.push_back(line);
      // The lines of one statement keep their breaks: groups spread over lines separate their items by them.
      if (!pending.empty()) pending += '\n';
      pending += line;
      if (!balanced(pending)) continue;
      statement(pending);
      pending.clear();
    }
  }
  const Element* element(const std::string& var) const {
    auto it = vars.find(var);
    if (it == vars.end() || it->second.kind != Value::Element) return nullptr;
    return &elements[static_cast<size_t>(it->second.element)];
  }
  std::vector<const Element*> ofKind(const std::string& kind) const {
    std::vector<const Element*> r;
    for (const Element& e : elements)
      if (e.kind == kind) r.push_back(&e);
    return r;
  }

private:
  static bool balanced(const std::string& s) {
    int depth = 0;
    bool quote = false;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (quote) {
        if (c == '\\') ++i;
        else if (c == '"') quote = false;
        continue;
      }
      if (c == '"') quote = true;
      else if (c == '(' || c == '{') ++depth;
      else if (c == ')' || c == '}') --depth;
    }
    return depth <= 0;
  }

  void statement(const std::string& s) {
    std::string t = trim(s);
    if (t.empty() || t.rfind("//", 0) == 0 || t.rfind("/*", 0) == 0) return;
    size_t eq = findTopLevel(t, '=');
    std::string target;
    std::string expr = t;
    if (eq != std::string::npos && t.find('(') > eq && t.compare(0, 2, "if") != 0) {
      target = trim(t.substr(0, eq));
      expr = trim(t.substr(eq + 1));
    }
    if (t.compare(0, 2, "if") == 0 || t.compare(0, 8, "include ") == 0 || t.compare(0, 5, "file ") == 0 ||
        t.compare(0, 8, "function") == 0)
      return;
    Value v = eval(expr);
    if (!target.empty()) vars[target] = v;
  }

  static std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  }

  static size_t findTopLevel(const std::string& s, char what) {
    int depth = 0;
    bool quote = false;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (quote) {
        if (c == '\\') ++i;
        else if (c == '"') quote = false;
        continue;
      }
      if (c == '"') quote = true;
      else if (c == '(' || c == '{') ++depth;
      else if (c == ')' || c == '}') --depth;
      else if (c == what && depth == 0) return i;
    }
    return std::string::npos;
  }

  // Top-level items separated by commas (or blanks inside groups).
  static std::vector<std::string> split(const std::string& s, bool blanks) {
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    bool quote = false;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (quote) {
        cur += c;
        if (c == '\\' && i + 1 < s.size()) cur += s[++i];
        else if (c == '"') quote = false;
        continue;
      }
      if (c == '"') {
        quote = true;
        cur += c;
      } else if (c == '(' || c == '{') {
        ++depth;
        cur += c;
      } else if (c == ')' || c == '}') {
        --depth;
        cur += c;
      } else if (depth == 0 && (c == ',' || (blanks && (c == ' ' || c == '\n')))) {
        if (c == ',' || !trim(cur).empty()) out.push_back(trim(cur));
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!trim(cur).empty() || !out.empty()) out.push_back(trim(cur));
    return out;
  }

  Value eval(const std::string& raw) {
    std::string e = trim(raw);
    Value v;
    if (e.empty()) return v;
    if (e[0] == '"') {
      v.kind = Value::Text;
      for (size_t i = 1; i + 1 < e.size(); ++i) {
        if (e[i] == '\\' && i + 2 < e.size()) ++i;
        v.text += e[i];
      }
      return v;
    }
    if (e[0] == '{') {
      v.kind = Value::Group;
      std::string inner = e.substr(1, e.size() - 2);
      for (const std::string& item : split(inner, true))
        if (!item.empty()) v.items.push_back(eval(item));
      return v;
    }
    if ((e[0] >= '0' && e[0] <= '9') || e[0] == '-' || e[0] == '.') {
      v.kind = Value::Number;
      v.number = std::strtod(e.c_str(), nullptr);
      return v;
    }
    size_t open = e.find('(');
    if (open == std::string::npos) {
      auto it = vars.find(e);
      return it == vars.end() ? v : it->second;
    }
    std::string name = trim(e.substr(0, open));
    std::vector<Value> args;
    for (const std::string& a : split(e.substr(open + 1, e.size() - open - 2), false)) args.push_back(eval(a));
    return call(name, args);
  }

  static double num(const std::vector<Value>& a, size_t i) {
    return i < a.size() && a[i].kind == Value::Number ? a[i].number : 0;
  }
  static Value point(double x, double y) {
    Value v;
    v.kind = Value::Point;
    v.x = x, v.y = y;
    return v;
  }
  static std::pair<double, double> xy(const std::vector<Value>& a, size_t i) {
    return i < a.size() ? std::make_pair(a[i].x, a[i].y) : std::make_pair(0.0, 0.0);
  }
  Value make(Element el) {
    elements.push_back(std::move(el));
    Value v;
    v.kind = Value::Element;
    v.element = static_cast<int>(elements.size()) - 1;
    return v;
  }
  std::vector<int> handles(const Value& g) {
    std::vector<int> r;
    for (const Value& i : g.items)
      if (i.kind == Value::Element) r.push_back(i.element);
    return r;
  }

  // Every ZVCreate call that makes an element: its line style, colour and layer too. A layer is
  // made active by ZVCreateSubLayer (whose answer names it) or again by edit(handle,,"active",).
  Value call(const std::string& f, const std::vector<Value>& a) {
    // A layer made by ZVCreateLayer is named by its handle; ZVSetLayerStatus switches layers.
    if (f == "ZVCreateLayer" && !a.empty() && a[0].kind == Value::Text) {
      layers.push_back(a[0].text);
      return a[0];
    }
    if (f == "ZVSetLayerStatus" && !a.empty() && a[0].kind == Value::Group)
      for (const Value& pair : a[0].items)
        if (pair.kind == Value::Group && pair.items.size() == 2 && pair.items[0].kind == Value::Text)
          layerOn[pair.items[0].text] = pair.items[1].number != 0;
    if (f == "ZVCreateSubLayer" || (f == "edit" && a.size() > 2 && a[2].text == "active")) {
      if (!a.empty() && a[0].kind == Value::Text) activeLayer = a[0].text;
      Value named;
      named.kind = Value::Text;
      named.text = activeLayer;
      return named;
    }
    Value v = callElement(f, a);
    if (v.kind == Value::Element) elements[static_cast<size_t>(v.element)].layer = activeLayer;
    if (v.kind == Value::Element && f.rfind("ZVCreate", 0) == 0 && a.size() >= 3) {
      Element& e = elements[static_cast<size_t>(v.element)];
      if (a[1].kind == Value::Group && !a[1].items.empty()) e.style = a[1].items[0].text;
      // The colour before the source group (a text block's line spacing may follow that).
      const Value& c = f == "ZVCreateTextBlock" && a.size() > 13 ? a[11] : a[a.size() - 2];
      if (c.kind == Value::Group && !c.items.empty() && c.items[0].kind == Value::Number)
        e.colour = static_cast<int>(c.items[0].number);
      if (e.kind == "text" && a.size() > 4) e.word = a[4].text;
    }
    return v;
  }

  Value callElement(const std::string& f, const std::vector<Value>& a) {
    Value none;
    if (f == "ZVCreatePointOrigin") return point(worldX, worldY);
    if (f == "ZVCreatePointSameX" || f == "point_samex") return point(a[0].x, a[0].y + num(a, 1));
    if (f == "ZVCreatePointSameY") return point(a[0].x + num(a, 1), a[0].y);
    if (f == "ZVCreatePointRelative") return point(a[0].x + num(a, 1), a[0].y + num(a, 2));
    if (f == "ZVCreateLengthAbsolute" || f == "ZVCreateAngleAbsolute") {
      Value v;
      v.kind = Value::Number;
      v.number = num(a, 0);
      return v;
    }
    if (f == "ZVCreateWorldFirstRota" || f == "ZVCreateWorldRotaScale") {
      if (!a.empty() && a[0].kind == Value::Point) worldX = a[0].x, worldY = a[0].y;
      return none;
    }
    auto blankOf = [&](size_t i) { return static_cast<int>(num(a, i)); };
    if (f == "ZVCreatePointElement") {
      Element e;
      e.kind = "point";
      e.points = {xy(a, 0)};
      e.blank = blankOf(1);
      return make(e);
    }
    if (f == "ZVCreateLine") {
      Element e;
      e.kind = "line";
      e.points = {xy(a, 2), xy(a, 3)};
      e.blank = blankOf(4);
      return make(e);
    }
    if (f == "ZVCreateCircle") {
      Element e;
      e.kind = "circle";
      e.points = {xy(a, 3)};
      e.radius = num(a, 4);
      e.blank = blankOf(5);
      return make(e);
    }
    if (f == "ZVCreateArc") {
      Element e;
      e.kind = "arc";
      e.points = {xy(a, 3), xy(a, 4), xy(a, 5)};
      e.blank = blankOf(6);
      return make(e);
    }
    if (f == "ZVCreateArcCenter") {
      // An arc about its centre (start, centre, end): as the arc through three points, its start,
      // the middle of its counter-clockwise sweep and its end.
      Element e;
      e.kind = "arc";
      const auto s = xy(a, 3), c = xy(a, 4), t = xy(a, 5);
      const double r = std::hypot(s.first - c.first, s.second - c.second);
      const double a0 = std::atan2(s.second - c.second, s.first - c.first);
      double sweep = std::atan2(t.second - c.second, t.first - c.first) - a0;
      while (sweep <= 0) sweep += 2 * M_PI;
      const double m = a0 + sweep / 2;
      e.points = {s, {c.first + r * std::cos(m), c.second + r * std::sin(m)}, t};
      e.blank = blankOf(7);
      return make(e);
    }
    if (f == "ZVCreateEllipse") {
      Element e;
      e.kind = "ellipse";
      e.points = {xy(a, 3), xy(a, 4), xy(a, 5)};
      return make(e);
    }
    if (f == "ZVCreateEllipseArc") {
      Element e;
      e.kind = "ellipsearc";
      e.points = {xy(a, 3), xy(a, 4), xy(a, 5), xy(a, 6), xy(a, 7)};
      return make(e);
    }
    if (f == "ZVCreateSpline") {
      Element e;
      e.kind = "spline";
      e.periodic = a.size() > 2 && a[2].text == "periodic_urbs";
      e.degree = static_cast<int>(num(a, 3));
      if (a.size() > 4)
        for (const Value& p : a[4].items) e.points.push_back({p.x, p.y});
      e.blank = blankOf(5);
      return make(e);
    }
    if (f == "ZVCreateTextAbsolute" || f == "ZVCreateTextAnglepos" || f == "ZVCreateTextBlock") {
      Element e;
      e.kind = "text";
      if (a.size() > 5) {
        if (a[5].kind == Value::Group)
          for (const Value& t : a[5].items) e.text += t.text + "|";
        else
          e.text = a[5].text;
      }
      e.points = {xy(a, 6)};
      e.radius = num(a, 7);  // the height
      return make(e);
    }
    if (f == "ZVCreateGroup") {
      Element e;
      e.kind = "group";
      e.name = a.size() > 0 ? a[0].text : "";
      if (a.size() > 1) e.members = handles(a[1]);
      return make(e);
    }
    if (f == "ZVCreateContourOfElements" || f == "ZVCreateContourUnion") {
      Element e;
      e.kind = "contour";
      if (a.size() > 1) e.members = handles(a[1]);
      return make(e);
    }
    if (f == "ZVCreatePlaneOfContour" || f == "ZVCreatePlane") {
      Element e;
      e.kind = "plane";
      if (a.size() > 2) {
        if (a[2].kind == Value::Element) e.members = {a[2].element};
        else e.members = handles(a[2]);
      }
      if (a.size() > 1 && !a[1].items.empty()) e.name = a[1].items[0].text;
      e.ofContour = f == "ZVCreatePlaneOfContour";
      e.distance = num(a, 3);
      e.angle = num(a, 4);
      return make(e);
    }
    // A text mirrored across a line through a point at an angle: a copy of the text, flagged by
    // the line's direction.
    if (f == "angle_sum") {
      Value v;
      v.kind = Value::Number;
      v.number = num(a, 0) + num(a, 1);
      return v;
    }
    if (f == "line_pointalfalength") {
      Element e;
      e.kind = "mirror line";
      e.points = {xy(a, 3)};
      e.angle = num(a, 4);
      return make(e);
    }
    if (f == "text_mirror" && a.size() > 2 && a[1].kind == Value::Element && a[2].kind == Value::Element) {
      Element e = elements[static_cast<size_t>(a[1].element)];
      const double along = std::fabs(std::remainder(elements[static_cast<size_t>(a[2].element)].angle, 180.0));
      elements[static_cast<size_t>(a[1].element)].replaced = true;
      e.mirror = along < 1e-6 ? 4 : std::fabs(along - 90) < 1e-6 ? 2 : -1;
      return make(e);
    }
    if (f == "user_symbol") {
      Element e;
      e.kind = "instance";
      e.name = a.size() > 0 ? a[0].text : "";
      e.points = {xy(a, 1)};
      return make(e);
    }
    // Dimensions: name the form word, text the value, points the measured points (or the
    // dimension-line point first for radius and diameter), members the measured elements.
    auto dimensionText = [&](size_t i) {
      return i < a.size() && !a[i].items.empty() ? a[i].items[0].text : std::string();
    };
    auto shownText = [&](size_t text, size_t tolerance) {
      auto item = [&](size_t i, size_t k) {
        return i < a.size() && k < a[i].items.size() ? a[i].items[k].text : std::string();
      };
      std::string r = item(text, 1) + item(text, 0) + item(text, 2);
      // The single tolerance reads as it stands, its leading @031 (the drawing's plus-minus) as @177.
      std::string single = item(tolerance, 1);
      if (single.rfind("@031", 0) == 0) single = "@177" + single.substr(4);
      r += single;
      if (!item(tolerance, 3).empty()) r += " " + item(tolerance, 3);
      if (!item(tolerance, 2).empty()) r += " " + item(tolerance, 2);
      return r;
    };
    auto groupPoint = [&](size_t i) {
      if (i >= a.size() || a[i].items.size() < 2) return std::make_pair(0.0, 0.0);
      return std::make_pair(a[i].items[0].number, a[i].items[1].number);
    };
    if (f == "ZVCreateLinearDimension") {
      Element e;
      e.kind = "lineardim";
      e.name = a.size() > 0 ? a[0].text : "";
      e.text = dimensionText(2);
      e.shown = shownText(2, 3);
      e.points = {xy(a, 7), xy(a, 8), groupPoint(4)};
      for (size_t i : {7, 8})
        if (i < a.size() && a[i].kind == Value::Element) e.members.push_back(a[i].element);
      e.radius = num(a, 5);  // the angle
      return make(e);
    }
    if (f == "ZVCreateRadiusDimension" || f == "ZVCreateDiameterDimension") {
      Element e;
      e.kind = f == "ZVCreateRadiusDimension" ? "radiusdim" : "diameterdim";
      e.text = dimensionText(1);
      e.shown = shownText(1, 2);
      e.points = {groupPoint(3)};
      e.name = a.size() > 4 ? a[4].text : "";
      e.radius = a.size() > 4 ? a[4].number : 0;  // the diameter's angle
      if (a.size() > 6 && a[6].kind == Value::Element) e.members = {a[6].element};
      return make(e);
    }
    if (f == "ZVCreateAngularDimension") {
      Element e;
      e.kind = "angulardim";
      e.name = a.size() > 0 ? a[0].text : "";
      e.text = dimensionText(2);
      e.shown = shownText(2, 3);
      e.points = {groupPoint(4)};
      if (a.size() > 7)
        for (const Value& h : a[7].items) {
          if (h.kind == Value::Point) e.points.push_back({h.x, h.y});
          if (h.kind == Value::Element) e.members.push_back(h.element);
        }
      return make(e);
    }
    if (f == "measure_chain") {
      Element e;
      e.kind = "chaindim";
      return make(e);
    }
    if (f == "angle_absolute") {
      Value v;
      v.kind = Value::Number;
      v.number = num(a, 0);
      return v;
    }
    if (f == "ZVCreateSymbolComment" || f == "ZVCreateSymbolForm") {
      Element e;
      e.kind = "symbol";
      return make(e);
    }
    static const char* known[] = {"prompt", "show_status_percent", "edit", "view_full", "ZVRestoreSystemDefaults",
                                  "ZVSetSessionDefaults", "ZVGetDefaultFont", "ZVCreateLayer", "ZVGetWorld",
                                  "ZVCreateLengthSum", "ZVCreateLengthProd", "ZVSetWorld", "drawing_inch_mm", "valid",
                                  "model_save", "wd", "cd", "model_create", "input_new", "delete", "inpar",
                                  "output_save", "ZVSetInVisible", "set_iges_info", "SetGroupInfo", "name",
                                  "ZVCreateSubLayer", "ZVSetLayerStatus"};
    for (const char* k : known)
      if (f == k) return none;
    unknown.push_back(f);
    return none;
  }
  double worldX = 0, worldY = 0;
  std::string activeLayer;
};

inline bool near(double a, double b, double t = 1e-6) { return std::fabs(a - b) <= t; }
inline bool nearPoint(const std::pair<double, double>& p, double x, double y, double t = 1e-6) {
  return near(p.first, x, t) && near(p.second, y, t);
}

}  // namespace iges_testing
