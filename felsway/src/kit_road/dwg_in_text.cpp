// felsway/src/kit_road/dwg_in_text.cpp - DwgIn: texts and multi-line texts as general notes, viewports as the drawing and its views.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "driver/config.h"
#include "dxf_in/dxf_mtext.h"
#include "entity/igs_drawing_list.h"
#include "entity/igs_params.h"
#include "kit_road/dwg_in_impl.h"

using namespace dwg_in;

namespace dwg_in {

// The kit's texts are UTF-8: a fixed space is U+00A0 there.
std::vector<std::string> mtext_paragraphs(const std::string& contents) { return dxf_mtext_lines(contents, "\xC2\xA0"); }

}  // namespace dwg_in

int DwgIn::scaleTextSize(double a, double b, double& outA, double& outB) {
  a *= settings.scale;
  b *= settings.scale;
  State& s = state();
  if (s.insideDimension && !s.paperSpace && a > 10.0) {
    outA = a * s.viewportScale;
    outB = b * s.viewportScale;
    return 1;
  }
  outA = a;
  outB = b;
  return 0;
}

void DwgIn::convertText(const kit::Text& t, IgsEntity* entry, const IgsStatus& status) {
  if (!entry) return;
  auto* note = make_record<IgsGeneralNote>(*entry, 212, 0);
  if (!note) return;
  fill_attributes(note->attributes, t, status);
  const std::string text = text_8bit(t.text);
  const bool aligned = (t.hAlign >= 1 && t.hAlign <= 4) || t.vAlign != 0;
  const kit::Point3 p = aligned ? t.alignmentPointWcs() : t.positionWcs();
  // Drawn backwards (1) and upside down (2): the note's mirror kinds.
  const int mirror = (t.mirroredX ? 1 : 0) | (t.mirroredY ? 2 : 0);
  if (note->addText(text.c_str(), nullptr, Vector3d(p.x, p.y, 0), t.height, t.rotation, t.oblique, t.widthFactor,
                    mirror) != 0)
    return;
  NoteText& n = note->texts[note->textCount - 1];
  n.length = static_cast<int>(text.size());
  n.fontCode = 1;
  n.positionCode = textPositionCode(t.hAlign, t.vAlign);
  double h = 0, w = 0;
  scaleTextSize(t.height, textWidth(t, 0), h, w);
  n.boxHeight = n.charHeight = h;
  n.boxWidth = w;
  readTextStyle(t, n.style);
}

bool DwgIn::convertMText(const kit::MText& m, IgsEntity* entry, const IgsStatus& status) {
  if (!entry) return false;
  auto* note = make_record<IgsGeneralNote>(*entry, 212, 0);
  if (!note) return false;
  fill_attributes(note->attributes, m, status);
  const double rotation = Vector3d(m.direction.x, m.direction.y, 0).angleXY();
  if (m.contents.empty()) return false;
  // The paragraphs' plain text: the formatting codes are the drawing's text style.
  std::vector<std::string> lines = mtext_paragraphs(m.contents);
  for (std::string& l : lines) l = text_8bit(l);
  const kit::Point3 loc = m.location;
  // What follows the last paragraph break, when empty, is no line (an empty paragraph before it is one).
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  // An empty last line keeps a blank: a text of the drawing ends in no empty line.
  if (lines.size() > 1 && lines.back().empty()) lines.back().assign(1, ' ');
  const double spacing = dxf_mtext_line_spacing(m.lineSpacingFactor);
  // An empty paragraph after the first words is an empty line; one before them keeps a blank.
  bool words = false;
  for (std::string& line : lines) {
    if (!line.empty()) words = true;
    else if (!words) line.assign(1, ' ');
    double h = 0, w = 0;
    scaleTextSize(m.height, textWidth(m, 1), h, w);
    if (note->addText(line.c_str(), nullptr, Vector3d(loc.x, loc.y, loc.z), h, rotation, 0.0, 1.0, 0) != 0) break;
    NoteText& n = note->texts[note->textCount - 1];
    n.positionCode = m.attachment;
    n.keepBlanks = 1;
    n.lineSpacing = spacing;
    n.boxWidth = w;
    n.length = static_cast<int>(line.size());
    readTextStyle(m, n.style);
  }
  if (note->textCount >= 2) entry->form = entry->directory.form = 6;
  return true;
}

bool DwgIn::convertViewport(const kit::Viewport& v, IgsEntity* entry, int index) {
  if (!entry) return true;
  State& s = state();
  if (v.number == 1) {
    if (!make_record<IgsDrawing>(*entry, 404, 0)) return true;
    drawingList.destroy();
    if (drawingList.create(1) != 0) return false;
    drawingList.count = 1;
    drawingList[0].drawingIndex = index;
    return true;
  }
  auto* view = make_record<IgsView>(*entry, 410, 0);
  if (!view) return true;
  view->viewNumber = static_cast<short>(v.number);
  double scale = v.viewHeight != 0 ? v.height / v.viewHeight : 0.0;
  if (!std::isfinite(scale) || std::fabs(scale) < ALLG_SYST_EPSL) scale = 1.0;
  view->scale = scale;
  s.viewportScale = scale;
  const Vector3d p1(v.center.x - v.width / 2, v.center.y - v.height / 2, 0);
  const kit::Point2 c = v.viewCenter;
  const double xmin = c.x - (v.width / 2) / scale, xmax = c.x + (v.width / 2) / scale;
  const double ymin = c.y - (v.height / 2) / scale, ymax = c.y + (v.height / 2) / scale;
  view->clipMin.reset(new (std::nothrow) Vector3d(xmin, ymin, 0));
  view->clipMax.reset(new (std::nothrow) Vector3d(xmax, ymax, 0));
  // The view's axes by the arbitrary axis rule.
  Vector3d n(v.viewDirection.x, v.viewDirection.y, v.viewDirection.z);
  if (n.normalize() <= 0) n = Vector3d(0, 0, 1);
  Vector3d ax = std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64 ? Vector3d(n.z, 0, -n.x) : Vector3d(-n.y, n.x, 0);
  ax.normalize();
  Vector3d ay;
  ay.setCross(n, ax);
  ay.normalize();
  if (auto* m = new (std::nothrow) IgsTransformMatrix()) {
    TransformMatrix& t = m->matrix;
    t.R11 = ax.x, t.R21 = ax.y, t.R31 = ax.z;
    t.R12 = ay.x, t.R22 = ay.y, t.R32 = ay.z;
    t.R13 = n.x, t.R23 = n.y, t.R33 = n.z;
    view->viewMatrix.reset(m);
  }
  if (drawingList.count > 0 && drawingList.data) {
    DrawingEntry& de = drawingList[0];
    IgsDrawing* d = entityTable.valid(de.drawingIndex) ? entityTable[de.drawingIndex].parameters.as<IgsDrawing>() : nullptr;
    if (!d) return true;
    const int n0 = d->viewCount;
    // Both arrays grow together, or neither count changes.
    std::unique_ptr<Vector3d[]> origins(new (std::nothrow) Vector3d[static_cast<size_t>(n0) + 1]);
    if (!origins) return true;
    DrawingViewEntry* views = DrawingViewEntry::growArray(de.views, de.viewCount, de.viewCount + 1);
    if (!views) return true;
    for (int i = 0; i < n0; ++i) origins[i] = d->viewOrigins[i];
    origins[n0] = Vector3d(p1.x - xmin * scale, p1.y - ymin * scale, 0);
    d->viewOrigins = std::move(origins);
    d->viewCount = n0 + 1;
    de.views = views;
    de.views[de.viewCount].viewIndex = index;
    ++de.viewCount;
  }
  return true;
}
