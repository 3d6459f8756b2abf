// felsway/src/convert/cee_views.cpp - cee190-cee192, cee831, cee270, cee480: view visibility, names, clip boxes, view matrices.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "entity/igs_drawing_list.h"
#include "iges_in/pov_parsers.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"

namespace {

int visible(int entry, int viewNumber, int depth) {
  if (viewNumber == -99) return 0;
  if (!entityTable.valid(entry) || depth > 256) return -1;
  if (ldv001(entry, 404) == 0) return -1;
  IgsEntity& e = entityTable[entry];
  int v = e.directory.view;
  if (v == 0) {
    if (e.dependence == 'p' && e.fathers) return visible(e.fathers->index, viewNumber, depth + 1);
    return 0;
  }
  int k = entry_from_pointer(v);
  if (!entityTable.valid(k) || k > entityTable.entityCount) return -1;
  IgsEntity& target = entityTable[k];
  if (target.type == 410) {
    auto* view = target.parameters.as<IgsView>();
    return view && view->viewNumber == viewNumber ? 0 : -1;
  }
  if (target.type == 402 && (target.form == 3 || target.form == 4)) {
    for (EntityLink* l = target.sons; l; l = l->next) {
      if (!entityTable.valid(l->index) || entityTable[l->index].type != 410) continue;
      auto* view = entityTable[l->index].parameters.as<IgsView>();
      if (view && view->viewNumber == viewNumber) return 0;
    }
  }
  return -1;
}

}  // namespace

int cee190(int entry, int viewNumber) { return visible(entry, viewNumber, 0); }

int cee480(int entry, IgsProperty* out) {
  trc_enter("cee480");
  if (!entityTable.valid(entry) || entityTable[entry].type != 406) return trc_exit(), -1;
  IgsEntity& e = entityTable[entry];
  auto* r = e.parameters.as<IgsProperty>();
  if (!r) {
    r = e.parameters.create<IgsProperty>();
    if (!r) return trc_exit(), -1;
    cee800(r->attributes, e.directory);
    sta800(e.type, e.directory.sequence, 'P');
    ParamCursor c(entry);
    if (!c.ok()) {
      mfa100("cee480", 760, 1);
      return trc_exit(), -1;
    }
    char* text = nullptr;
    if (c.integer(r->valueCount) < 0 || c.string(text) < 0) {
      std::free(text);
      return trc_exit(), -1;
    }
    r->data.set(text);
    std::free(text);
  }
  if (out) out->copyFrom(*r);
  trc_exit();
  return 0;
}

int cee191(int view, const char** name) {
  if (!entityTable.valid(view)) return -1;
  IgsEntity& e = entityTable[view];
  auto* r = e.parameters.as<IgsView>();
  if (!r) return -1;
  if (r->name.isSet() && r->name.empty()) r->name.reset();
  int result = 0;
  if (!r->name.isSet()) {
    for (int i = 0; i < e.propertyCount && e.properties; ++i) {
      int p = e.properties[i];
      if (!entityTable.valid(p) || entityTable[p].type != 406 || entityTable[p].form != 15) continue;
      IgsProperty property;
      result = cee480(p, &property);
      if (result == 0 && property.data.isSet()) r->name.set(property.data.c_str());
      break;
    }
    if (!r->name.isSet()) {
      char buffer[32];
      snprintf(buffer, sizeof buffer, "%s.%d", "VIEW", r->viewNumber);
      r->name.set(buffer);
    }
  }
  if (name) *name = r->name.c_str();
  return result;
}

int cee192(int view) {
  if (!entityTable.valid(view)) return 0;
  auto* r = entityTable[view].parameters.as<IgsView>();
  if (!r || r->clipMin) return 0;
  // The clipping planes are the view's sons, in son order.
  double values[4] = {};
  bool missing[4] = {true, true, true, true};
  int k = 0;
  for (EntityLink* l = entityTable[view].sons; l && k < 4; l = l->next) {
    if (!entityTable.valid(l->index)) continue;
    IgsEntity& plane = entityTable[l->index];
    auto* p = plane.parameters.as<IgsPlane>();
    if (plane.type != 108 || !p) continue;
    double divisor = (k % 2 == 0) ? p->a : p->b;
    if (std::fabs(divisor) > ALLG_SYST_EPSL / 1000000) {
      values[k] = p->d / divisor;
      missing[k] = false;
    }
    if (plane.state == 'w') ldv701(l->index, 'i');
    ++k;
  }
  if (k < 4 || settings.sendingSystem == 10) return 0;
  for (bool m : missing)
    if (m) return 0;
  r->clipMin.reset(new (std::nothrow) Vector3d(std::fmin(values[0], values[2]), std::fmin(values[1], values[3]), 0));
  r->clipMax.reset(new (std::nothrow) Vector3d(std::fmax(values[0], values[2]), std::fmax(values[1], values[3]), 0));
  if (!r->clipMin || !r->clipMax) r->clipMin.reset(), r->clipMax.reset();
  return 0;
}

int cee831(int view, int drawing, std::unique_ptr<TransformMatrix>* out) {
  if (!entityTable.valid(view) || entityTable[view].type != 410) {
    mfa100("cee831", 440, 1);
    return -1;
  }
  IgsEntity& e = entityTable[view];
  auto* r = e.parameters.as<IgsView>();
  if (!r) return -1;
  TransformMatrix m;
  if (e.matrix && !e.matrix->matrix.identity) {
    m = e.matrix->matrix;
  } else {
    m.clear();
    m.R11 = m.R22 = m.R33 = 1;
  }
  double s = r->scale;
  for (double* v : {&m.R11, &m.R12, &m.R13, &m.R21, &m.R22, &m.R23, &m.R31, &m.R32, &m.R33, &m.T1, &m.T2, &m.T3})
    *v *= s;
  m.identity = 0;
  out->reset(new (std::nothrow) TransformMatrix(m));
  if (!*out) {
    mfa100("cee831", 370, 2);
    return -1;
  }
  if (drawing > 0 && entityTable.valid(drawing)) {
    auto* d = entityTable[drawing].parameters.as<IgsDrawing>();
    if (d && currentView.position < d->viewCount && d->viewOrigins) {
      (*out)->T1 += d->viewOrigins[currentView.position].x;
      (*out)->T2 += d->viewOrigins[currentView.position].y;
    }
  }
  return 0;
}

int cee270(int view, IgsView* out) {
  if (!entityTable.valid(view) || !entityTable[view].parameters.as<IgsView>()) {
    mfa100("cee270", 370, 2);
    return -1;
  }
  cee191(view, nullptr);
  cee192(view);
  if (out) out->copyFrom(*entityTable[view].parameters.as<IgsView>());
  return 0;
}
