// felsway/src/convert/cee_writer.cpp - cee160: the element writer; cee701-cee705, cee780: copious data and spline polygons.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <cstring>

#include "convert/cee_impl.h"
#include "driver/config.h"
#include "entity/egr_geometry.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "script/ses_writer.h"

namespace {

int writeLine(int entry, const IgsAttributes& a, const Vector3d& p, const Vector3d& q, const TransformMatrix* m,
              IdList& ids, int blank = -1) {
  IgsLine line;
  line.attributes.copyFrom(&a);
  if (blank >= 0) line.attributes.status.blank = static_cast<unsigned char>(blank);
  line.line.start = p;
  line.line.end = q;
  return ses240(entry, line, m, ids);
}

// The registry memory of the points of the element written next (as they stand before any
// matrix), fetched while this one is written.
void prefetchPoints(const IgsSubEntity& next) {
  switch (next.type) {
    case 100:
      if (const auto* r = next.parameters.as<IgsCircularArc>()) {
        ses_point_prefetch(r->arc.start);
        ses_point_prefetch(r->arc.end);
      }
      break;
    case 110:
      if (const auto* r = next.parameters.as<IgsLine>()) {
        ses_point_prefetch(r->line.start);
        ses_point_prefetch(r->line.end);
      }
      break;
    case 212:
      if (const auto* r = next.parameters.as<IgsGeneralNote>(); r && r->textCount > 0 && r->texts)
        ses_point_prefetch(r->texts[0].start);
      break;
  }
}

int cee703(int entry, const IgsCopiousData& c, const TransformMatrix* m, IdList& ids) {
  IgsPoint point;
  point.attributes.copyFrom(&c.attributes);
  int written = 0;
  for (int i = 0; i < c.count; ++i) {
    point.point = c.points[i];
    if (ses200(entry, point, m, ids) == 0) ++written;
  }
  return written ? 0 : -1;
}

int cee702(int entry, const IgsCopiousData& c, const TransformMatrix* m, IdList& ids) {
  int written = 0;
  for (int i = 1; i < c.count; ++i) {
    const Vector3d& P = c.points[i - 1];
    const Vector3d& Q = c.points[i];
    double b = c.vertexValues ? c.vertexValues[i - 1] : 0;
    int r;
    if (std::fabs(b) > ALLG_SYST_EPSL) {
      Vector3d d = Q - P;
      double k = (1 / b - b) / 4;
      IgsCircularArc arc;
      arc.attributes.copyFrom(&c.attributes);
      arc.arc.centre = Vector3d((P.x + Q.x) / 2 - d.y * k, (P.y + Q.y) / 2 + d.x * k, 0);
      arc.arc.start = b > 0 ? P : Q;
      arc.arc.end = b > 0 ? Q : P;
      r = ses280(entry, arc, m, ids);
    } else {
      r = writeLine(entry, c.attributes, P, Q, m, ids);
    }
    if (r == 0) ++written;
  }
  return written ? 0 : -1;
}

int cee701(int entry, const IgsCopiousData& c, const TransformMatrix* m, IdList& ids) {
  IdList local(c.count > 0 ? c.count : 1);
  if (!local.ids) {
    mfa100("cee701", 370, 2);
    return -1;
  }
  int written = 0;
  for (int i = 0; i + 1 < c.count; i += 2)
    if (writeLine(entry, c.attributes, c.points[i], c.points[i + 1], m, local) == 0) ++written;
  entityTable[entry].writtenType = 402;
  entityTable[entry].writtenForm = 7;
  IgsGroup g;
  cee841(entry, &g, "COPD");
  g.attributes.copyFrom(&c.attributes);
  int r = ses500(entry, g, m, local.ids, local.count, ids);
  return (written ? 0 : -1) + r;
}

int cee704(int entry, const IgsCopiousData& c, const TransformMatrix* m, IdList& ids) {
  int written = 0;
  for (int i = 1; i < c.count; ++i) {
    if (point_distance(c.points[i - 1], c.points[i]) <= ALLG_SYST_EPSL) continue;
    int blank = c.attributes.status.blank == 1 ? 1 : (i % 2 == 1 ? 1 : 0);
    if (writeLine(entry, c.attributes, c.points[i - 1], c.points[i], m, ids, blank) == 0) ++written;
  }
  return written ? 0 : -1;
}

int cee705(int entry, const IgsCopiousData& c, const TransformMatrix* m, IdList& ids) {
  IdList local(4);
  if (!local.ids) {
    mfa100("cee705", 370, 2);
    return -1;
  }
  for (int i = 1; i < c.count; ++i) writeLine(entry, c.attributes, c.points[i - 1], c.points[i], m, local);
  if (c.count > 1 && point_distance(c.points[c.count - 1], c.points[0]) > ALLG_SYST_EPSL)
    writeLine(entry, c.attributes, c.points[c.count - 1], c.points[0], m, local);
  if (local.count == 0) return -1;
  IgsEntity& e = entityTable[entry];
  bool inArea = e.fathers && entityTable.valid(e.fathers->index) && entityTable[e.fathers->index].type == 230;
  if (inArea) {
    IgsCompositeCurve curve;
    curve.attributes.copyFrom(&c.attributes);
    return ses700(entry, curve, m, local.ids, local.count, ids);
  }
  IgsSectionedArea area;
  area.attributes.copyFrom(&c.attributes);
  // The plane holds copies of the lines, which were written for it alone.
  const int r = ses400(entry, area, m, local.ids, local.count, ids, true);
  if (r == 0) ses_delete(local.ids, local.count);
  return r;
}

int cee780(int entry, const IgsParametricSpline& s, const TransformMatrix* m, IdList& ids) {
  int n = s.segmentCount;
  if (n < 1 || !s.breakpoints || !s.xCoefficients || !s.yCoefficients) return -1;
  for (int k = 0; k < n; ++k) {
    const double* x = s.xCoefficients.get() + 4 * k;
    const double* y = s.yCoefficients.get() + 4 * k;
    Vector3d start(x[0], y[0], 0);
    Vector3d next = k + 1 < n ? Vector3d(s.xCoefficients[4 * (k + 1)], s.yCoefficients[4 * (k + 1)], 0)
                              : Vector3d(s.endPoint.x, s.endPoint.y, 0);
    double chord = point_distance(start, next);
    if (chord < 5.0) chord = 5.0;
    double lines = std::trunc(MAXM_SPLI_FAKT * chord) + 1;
    if (lines > 100000) lines = 100000;  // a damaged spline must not write without end
    int count = static_cast<int>(lines);
    double span = s.breakpoints[k + 1] - s.breakpoints[k];
    double step = span / count;
    Vector3d p = start;
    for (int j = 1; j <= count; ++j) {
      double t = j * step;
      if ((step >= 0 && t > span) || (step < 0 && t < span)) t = span;
      Vector3d q(x[0] + x[1] * t + x[2] * t * t + x[3] * t * t * t, y[0] + y[1] * t + y[2] * t * t + y[3] * t * t * t, 0);
      if (point_distance(p, q) > ALLG_SYST_EPSL && writeLine(entry, s.attributes, p, q, m, ids) == -1) return -1;
      p = q;
    }
  }
  mfa130(entry, 0);
  mfa110("cee780", 496, 1);
  return 0;
}

// The entity's own matrix, after the group matrix for a physically dependent entity.
TransformMatrix groupCombined(const TransformMatrix& own, const IgsAttributes& a, const TransformMatrix* group) {
  int sub = a.status.subordinate;
  if ((sub == 1 || sub == 3) && group) {
    TransformMatrix r;
    r.composeCopy(group, &own);
    return r;
  }
  return own;
}

// A dimension as a dimension statement (dimension mode 0) or as a "MASS" group.
int writeDimension(int index, IgsDimension& r, const TransformMatrix* outer, const TransformMatrix* own, IdList& local) {
  int mode = settings.dimensionMode;
  if (mode == 2) return -99;
  int type = entityTable[index].type;
  int result = 0;
  if (mode == 0) {
    bool attached = false;
    if ((type == 206 || type == 222) && r.geometryCount == 0) attached = cee599(index, &r, outer, own) == 0;
    result = ses505(index, r, outer, own, local);
    if (attached) {
      r.geometry.reset();
      r.geometryCount = 0;
      r.circleFlag = 0;
    }
    if (result == 0 || result == -99) return result;
  }
  // On the kit road the dimension block's inserts are drawn with the group.
  if (type == 216 && settings.kitRoad)
    for (int s = ldv021(index, 408); s > 0; s = ldv021(index, 408)) ldv200(s, 'w');
  return cee510(index, &r, outer, own, local);
}

}  // namespace

int cee160(int father, const TransformMatrix* outer, const TransformMatrix* group, CollectedList& list,
           IdList& ids) {
  trc_enter("cee160");
  IdList local(2);
  if (!local.ids) {
    mfa100("cee160", 370, 2);
    return trc_exit(), -1;
  }
  for (int i = 0; i < list.count; ++i) {
    IgsSubEntity& entry = list.entries[i];
    if (i + 1 < list.count) prefetchPoints(list.entries[i + 1]);
    if (entry.skip) continue;
    int index = entry.index;
    if (!entityTable.valid(index)) continue;
    IgsEntity& e = entityTable[index];
    if (e.state == 'd' || e.state == 'c') {
      for (int k = 0; k < e.outputCount; ++k) ses1100(e.outputIds[k], ids);
      entry.matrix.reset();
      continue;
    }
    if (e.state == 'e' || e.state == 'i' || e.state == 'o') continue;
    local.count = 0;
    IgsAttributes* attributes = record_attributes(entry.parameters);
    IgsAttributes none;
    const IgsAttributes& a = attributes ? *attributes : none;
    bool levelRule = a.status.entityUse != 0 && !b1Level() && !plusLevel();
    bool blankRule = !settings.blankedFlag && a.status.blank == 1;
    TransformMatrix own = entry.matrix ? entry.matrix->matrix : cee_identity();
    auto combine = [&]() {
      TransformMatrix m = own;
      int sub = a.status.subordinate;
      if ((sub == 1 || sub == 3) && group) m.composeCopy(group, &m);
      if (outer) m.composeCopy(outer, &m);
      return m;
    };
    const int* members = entry.outputIds.get();
    int memberCount = entry.outputCount;
    int result = -99;
    switch (entry.type) {
      case 100:
        if (levelRule || blankRule) break;
        if (auto* r = entry.parameters.as<IgsCircularArc>()) {
          TransformMatrix m = combine();
          // The arc as written stays with the entity (the circle search compares with it); a
          // borrowed record is the entity's own and gets its old points back when not written.
          ArcGeometry before = r->arcTransformed;
          result = ses280(index, *r, &m, local);
          if (entry.parameters.borrowed()) {
            if (result != 0) r->arcTransformed.copyPoints(before);
          } else if (result == 0) {
            if (auto* kept = e.parameters.as<IgsCircularArc>()) kept->arcTransformed.copyPoints(r->arcTransformed);
          }
        }
        break;
      case 102:
        if (blankRule) break;
        if (auto* r = entry.parameters.as<IgsCompositeCurve>()) result = ses700(index, *r, outer, members, memberCount, local);
        break;
      case 104: {
        if (levelRule || blankRule) break;
        auto* r = entry.parameters.as<IgsConicArc>();
        if (!r) break;
        TransformMatrix m = combine();
        IdList none0;
        IdList& target = (father != 0 && e.writtenType != 0) ? none0 : local;
        const double* k = r->coefficients;
        double A = k[0], B = k[1], C = k[2], D = k[3], E = k[4], F = k[5];
        const double terms[5] = {A * C * F, B * E * D / 4, -D * D * C / 4, -E * E * A / 4, -B * B * F / 4};
        double delta = 0, size = 0;
        for (double t : terms) delta += t, size += std::fabs(t);
        double J = A * C - B * B / 4, I = A + C, eps = ALLG_SYST_EPSL / 1000000;
        // Degenerate (a line pair or a point) when the determinant's terms cancel: measured
        // against their own size, the test holds for the equation times any factor and for the
        // curve drawn at any scale.
        constexpr double kCancelled = 1e-8;
        if (settings.kitRoad) result = ses330(index, *r, &m, target);
        else if (!(std::fabs(delta) > kCancelled * size)) result = -88;
        else if (J > eps && delta * I < 0) result = ses330(index, *r, &m, target);
        else if (std::fabs(J) <= eps) result = ses340(index, *r, &m, 3, target);
        else if (J + eps < 0) result = ses340(index, *r, &m, 2, target);
        else {
          if (settings.testLevel >= 99)
            printf("cee160 : Ellipsenparameter a %f b %f c %f d %f e %f f %f\n", A, B, C, D, E, F);
          cee_located("cee160", 470, 1, 1, index);
          result = -99;
        }
        if (result == -88) {
          int r2 = writeLine(index, r->attributes, r->start, r->end, &m, target);
          result = r2 == 0 ? -88 : r2;
        }
        break;
      }
      case 106: {
        if (blankRule) break;
        auto* r = entry.parameters.as<IgsCopiousData>();
        if (!r) break;
        TransformMatrix m = combine();
        int form = e.form;
        if (form == 1 || form == 2) result = cee703(index, *r, &m, local);
        else if (form == 11 || form == 12) result = cee702(index, *r, &m, local);
        else if ((form >= 31 && form <= 37) || form == 40) {
          if (!b1Level() && !plusLevel()) {
            cee_warning190(index);
            result = -1;
          } else {
            result = form == 40 ? cee704(index, *r, &m, local) : cee701(index, *r, &m, local);
          }
        } else if (form == 63) {
          result = cee705(index, *r, &m, local);
        }
        break;
      }
      case 108: break;
      case 110:
        if (levelRule || blankRule) break;
        if (auto* r = entry.parameters.as<IgsLine>()) {
          TransformMatrix m = combine();
          result = ses240(index, *r, &m, local);
        }
        break;
      case 112: {
        if (levelRule || blankRule) break;
        auto* r = entry.parameters.as<IgsParametricSpline>();
        if (!r) break;
        if (settings.splineFlag == 0) e.writtenType = 110;
        TransformMatrix m = combine();
        if (e.writtenType == 0) {
          result = ses360(index, *r, &m, local);
          if (result == -1) e.writtenType = 110;
        }
        if (e.writtenType != 0) result = cee780(index, *r, &m, local);
        break;
      }
      case 116:
        if (levelRule || blankRule) break;
        if (auto* r = entry.parameters.as<IgsPoint>()) {
          TransformMatrix m = combine();
          result = ses200(index, *r, &m, local);
        }
        break;
      case 125: {
        if (levelRule || blankRule) break;
        auto* r = entry.parameters.as<IgsFlash>();
        if (!r || (e.form != 1 && e.form != 2)) break;
        TransformMatrix m = combine();
        for (double radius : {r->size1, r->size2}) {
          IgsCircularArc arc;
          arc.attributes.copyFrom(&r->attributes);
          arc.arc.centre = r->reference;
          arc.arc.start = arc.arc.end = r->reference + Vector3d(radius, 0, 0);
          ses280(index, arc, &m, local);
          if (e.form == 1) break;
        }
        result = -88;
        break;
      }
      case 126:
        if (levelRule || blankRule) break;
        if (auto* r = entry.parameters.as<IgsBSplineCurve>()) {
          TransformMatrix m = combine();
          result = ses380(index, *r, &m, local);
        }
        break;
      case 202: case 206: case 216: case 218: case 220: case 222: {
        if (!b1Level() && !plusLevel()) break;
        if (blankRule) break;
        auto* r = entry.parameters.as<IgsDimension>();
        if (!r) break;
        TransformMatrix ownMatrix = groupCombined(own, a, group);
        result = writeDimension(index, *r, outer, &ownMatrix, local);
        break;
      }
      case 210:
        if (!e.sons || !plusLevel()) {
          mfa130(index, 0);
          mfa100("cee160", 510, 1);
          break;
        }
        if (blankRule) break;
        if (auto* r = entry.parameters.as<IgsGeneralLabel>()) {
          TransformMatrix m = combine();
          result = ses465(index, *r, &m, members, memberCount, local);
        }
        break;
      case 6051:
      case 212: {
        if (settings.textMode == 3 || (!b1Level() && !plusLevel()) || blankRule) break;
        if (auto* r = entry.parameters.as<IgsGeneralNote>()) {
          TransformMatrix m = combine();
          if (entry.parameters.borrowed() && ses440_changes(*r, index)) {
            // The writer would change the entity's own note: it writes a copy.
            IgsGeneralNote copy;
            copy.copyFrom(*r);
            result = ses440(index, copy, &m, local);
          } else {
            result = ses440(index, *r, &m, local);
          }
        }
        break;
      }
      case 214: {
        if ((!b1Level() && !plusLevel()) || blankRule) break;
        auto* r = entry.parameters.as<IgsLeader>();
        if (!r || r->segmentCount < 1) break;
        TransformMatrix m = combine();
        result = cee580(index, *r, &m, local);
        break;
      }
      case 228:
        if (!e.sons || !plusLevel()) {
          mfa130(index, 0);
          mfa100("cee160", 510, 1);
          break;
        }
        if (blankRule) break;
        if (auto* r = entry.parameters.as<IgsGeneralSymbol>()) {
          TransformMatrix m = combine();
          result = ses650(index, *r, &m, members, memberCount, local);
        }
        break;
      case 230:
        if (auto* r = entry.parameters.as<IgsSectionedArea>()) result = ses400(index, *r, outer, members, memberCount, local);
        break;
      case 308: {
        auto* r = entityTable[index].parameters.as<IgsGroup>();
        messageArgs.setText(r && r->name ? r->name : "");
        mfa130(index, 0);
        mfa110("cee160", 896, 1);
        messageArgs.clear();
        result = 0;
        break;
      }
      case 402:
        if (e.form == 1 || e.form == 7 || e.form == 14 || e.form == 15) {
          if (auto* r = entry.parameters.as<IgsGroup>()) {
            result = ses500(index, *r, outer, members, memberCount, local);
            if (result == 0 && local.count > 1) local.count = 1;
          }
        } else if (e.form == 13) {
          auto* r = entry.parameters.as<IgsDimension>();
          int held = r ? r->heldDimension : 0;
          if (!r || !entityTable.valid(held)) {
            result = 0;
          } else {
            // The record is the dimension the associativity holds: written under that dimension. A
            // dimension without measured geometry is written too rather than lost.
            TransformMatrix ownMatrix = groupCombined(own, a, group);
            result = writeDimension(held, *r, outer, &ownMatrix, local);
            if ((result == 0 || result == -88) && held != index && entityTable[held].state != 'd')
              ldv701(held, result == 0 ? 'd' : 'c');
            r->geometry.reset();
            r->geometryCount = 0;
          }
        } else {
          result = -1;
        }
        break;
      case 406:
        if (e.form == 6731) {
          if (settings.testLevel >= 5)
            printf("-> cee160 : Property (406/6731) f\xc3\xbcr die Sichtbarkeitssteuerung erkannt (Index : %d) !\n", index);
          result = 0;
        }
        break;
      case 408: {
        auto* r = entry.parameters.as<IgsGroup>();
        if (!r) break;
        if (e.writtenType == 402 || settings.subfigureHandling == 2) {
          result = ses500(index, *r, outer, members, memberCount, local) == 0 ? -88 : -1;
        } else {
          if (blankRule) break;
          TransformMatrix m = combine();
          double rotation = 0, scale = 1.0;
          int mirror = 0;
          egr356(&m, &rotation, &mirror, &scale);
          r->mirror = mirror;
          r->angle = rotation;
          r->scale *= scale;
          m.R11 = m.R22 = m.R33 = 1;
          m.R12 = m.R13 = m.R21 = m.R23 = m.R31 = m.R32 = 0;
          result = ses640(index, *r, &m, local);
        }
        break;
      }
      default:
        if (!e.sons || !plusLevel()) {
          mfa130(index, 0);
          mfa100("cee160", 510, 1);
          break;
        }
        if (blankRule) break;
        if (auto* r = entry.parameters.as<IgsSurface>()) {
          TransformMatrix m = combine();
          result = ses499(index, r->attributes, &m, members, memberCount, local);
        }
        break;
    }
    ldv700(index, result, "cee160");
    if (result == 0 || result == -88) {
      IgsEntity& after = entityTable[index];
      after.outputIds.reset();
      after.outputCount = 0;
      if (local.count > 0) {
        after.outputIds.reset(output_ids_take(local.count));
        if (!after.outputIds) {
          mfa100("cee160", 370, 2);
          continue;
        }
        std::memcpy(after.outputIds.get(), local.ids, sizeof(int) * static_cast<size_t>(local.count));
        after.outputCount = local.count;
        for (int k = 0; k < local.count; ++k) ses1100(local.ids[k], ids);
      }
    }
  }
  trc_exit();
  return 0;
}
