// felsway/src/convert/cee_geometry.cpp - cee200-cee700: geometry parameter readers, parsed on first conversion and copied.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <cstring>
#include <new>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "iges_in/hvd_fields.h"
#include "iges_in/pov_parsers.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"

namespace {

struct Trace {
  explicit Trace(const char* name) { trc_enter(name); }
  ~Trace() { trc_exit(); }
};

// The shared frame: parse(record, cursor) reads the fields of a new record; then the
// record is copied out (or, with view, the entity's own record handed out) and the matrix
// handed out.
template <class R, class Parse>
int readGeometry(const char* name, const char* matrixModule, int entry, R* out,
                 std::unique_ptr<IgsTransformMatrix>* matrix, bool setLocation, Parse parse, R** view = nullptr) {
  Trace t(name);
  if (!entityTable.valid(entry) || (!out && !view)) return -1;
  IgsEntity& e = entityTable[entry];
  R* r = e.parameters.as<R>();
  if (!r) {
    r = e.parameters.create<R>();
    if (!r) {
      mfa100(name, 370, 2);
      return -1;
    }
    if (cee810(entry) != 0) return -1;
    cee800(r->attributes, entityTable[entry].directory);
    if (setLocation) sta800(e.directory.type, e.directory.sequence, 'P');
    ParamCursor c(entry);
    if (!c.ok()) {
      mfa100(name, 760, 1);
      return -1;
    }
    if (parse(*r, c) != 0) return -1;
  }
  if (view) *view = r;
  else out->copyFrom(*r);
  if (matrix) {
    matrix->reset();
    if (entityTable[entry].matrix) {
      matrix->reset(new (std::nothrow) IgsTransformMatrix());
      if (!*matrix) {
        mfa100(matrixModule, 370, 2);
        return -1;
      }
      (*matrix)->copyFrom(*entityTable[entry].matrix);
    }
  }
  return 0;
}

// A field that may be missing at the record end: 0 keeps the default.
bool need(int got) { return got > 0; }
bool optional(int got) { return got >= 0; }

}  // namespace

int cee200(int entry, IgsPoint* out, std::unique_ptr<IgsTransformMatrix>* matrix, IgsPoint** view) {
  return readGeometry("cee200", "cee200", entry, out, matrix, true, [](IgsPoint& r, ParamCursor& c) {
    if (!need(c.real(r.point.x)) || !need(c.real(r.point.y)) || !optional(c.real(r.point.z))) return -1;
    return 0;
  }, view);
}

int cee240(int entry, IgsLine* out, std::unique_ptr<IgsTransformMatrix>* matrix, IgsLine** view) {
  return readGeometry("cee240", "cee240", entry, out, matrix, true, [](IgsLine& r, ParamCursor& c) {
    LineGeometry& g = r.line;
    if (!need(c.real(g.start.x)) || !need(c.real(g.start.y)) || !need(c.real(g.start.z)) ||
        !need(c.real(g.end.x)) || !need(c.real(g.end.y)) || !optional(c.real(g.end.z)))
      return -1;
    return 0;
  }, view);
}

int cee280(int entry, IgsCircularArc* out, std::unique_ptr<IgsTransformMatrix>* matrix, IgsCircularArc** view) {
  return readGeometry("cee280", "cee280", entry, out, matrix, true, [](IgsCircularArc& r, ParamCursor& c) {
    ArcGeometry& g = r.arc;
    double zt = 0;
    if (!need(c.real(zt)) || !need(c.real(g.centre.x)) || !need(c.real(g.centre.y)) || !need(c.real(g.start.x)) ||
        !need(c.real(g.start.y)) || !need(c.real(g.end.x)) || !optional(c.real(g.end.y)))
      return -1;
    r.zDisplacement = zt;
    g.depth = zt;
    g.centre.z = g.start.z = g.end.z = zt;
    return 0;
  }, view);
}

int cee320(int entry, IgsConicArc* out, std::unique_ptr<IgsTransformMatrix>* matrix) {
  return readGeometry("cee320", "cee320", entry, out, matrix, true, [](IgsConicArc& r, ParamCursor& c) {
    double* k = r.coefficients;
    for (int i = 0; i < 6; ++i)
      if (!need(c.realFine(k[i]))) return -1;
    if (k[5] > 0)
      for (int i = 0; i < 6; ++i) k[i] = -k[i];
    double zt = 0;
    if (!need(c.real(zt)) || !need(c.real(r.start.x)) || !need(c.real(r.start.y)) || !need(c.real(r.end.x)) ||
        !optional(c.real(r.end.y)))
      return -1;
    k[6] = zt;
    r.start.z = r.end.z = zt;
    r.conic.start = r.start;
    r.conic.end = r.end;
    return 0;
  });
}

int cee360(int entry, IgsParametricSpline* out, std::unique_ptr<IgsTransformMatrix>* matrix) {
  return readGeometry("cee360", "cee360", entry, out, matrix, true, [](IgsParametricSpline& r, ParamCursor& c) {
    int ndim = 0, n = 0;
    if (!need(c.integer(r.splineType)) || !need(c.integer(r.continuity)) || !need(c.integer(ndim))) return -1;
    if (ndim != 2) mfa_with_consequence(mfa100, "cee360", 940, 941, 1);
    r.dimensions = ndim;
    // Each segment has twelve coefficients: a count the text cannot hold is damage.
    if (!need(c.integer(n)) || n < 1 || !c.fits(n, 13)) return -1;
    if (r.allocate(n) != 0) {
      mfa100("cee360", 370, 2);
      return -1;
    }
    for (int i = 0; i <= n; ++i)
      if (!need(c.real(r.breakpoints[i]))) return -1;
    double* coef[3] = {r.xCoefficients.get(), r.yCoefficients.get(), r.zCoefficients.get()};
    for (int s = 0; s < n; ++s) {
      for (int axis = 0; axis < 3; ++axis) {
        double* a = coef[axis] + 4 * s;
        if (!need(c.real(a[0]))) return -1;
        for (int j = 1; j < 4; ++j)
          if (!need(axis == 2 ? c.real(a[j]) : c.realFine(a[j]))) return -1;
        if (axis == 2 && std::abs(a[0]) > ALLG_SYST_EPSL) {
          mfa_with_consequence(mfa100, "cee360", 940, 942, 1);
          return -1;
        }
      }
    }
    for (int j = 0; j < 12; ++j) {
      int got = (j % 4 == 0 || j >= 8) ? c.real(r.terminal[j]) : c.realFine(r.terminal[j]);
      if (!(j == 11 ? optional(got) : need(got))) return -1;
      if (j == 8 && std::abs(r.terminal[8]) > ALLG_SYST_EPSL) {
        mfa_with_consequence(mfa100, "cee360", 940, 942, 1);
        return -1;
      }
    }
    r.startPoint = Vector3d(coef[0][0], coef[1][0], coef[2][0]);
    r.endPoint = Vector3d(r.terminal[0], r.terminal[4], r.terminal[8]);
    return 0;
  });
}

int cee380(int entry, IgsBSplineCurve* out, std::unique_ptr<IgsTransformMatrix>* matrix) {
  return readGeometry("cee380", "cee360", entry, out, matrix, true, [](IgsBSplineCurve& r, ParamCursor& c) {
    int k = 0, m = 0, p[4] = {};
    if (!need(c.integer(k)) || !need(c.integer(m))) return -1;
    for (int& v : p)
      if (!need(c.integer(v))) return -1;
    long fields = static_cast<long>(k) + m + 2 + 4L * (static_cast<long>(k) + 1);
    if (k < 0 || m < 0 || m > 64 || !c.fits(fields, 1) || r.allocate(k, m) != 0) {
      if (k >= 0 && m >= 0 && c.fits(fields, 1)) mfa100("cee380", 370, 2);
      return -1;
    }
    r.planar = p[0], r.closed = p[1], r.polynomial = p[2], r.periodic = p[3];
    for (int i = 0; i < k + m + 2; ++i)
      if (!need(c.real(r.knots[i]))) return -1;
    for (int i = 0; i <= k; ++i)
      if (!need(c.real(r.weights[i]))) return -1;
    for (int i = 0; i <= k; ++i) {
      Vector3d& q = r.controlPoints[i];
      if (!need(c.real(q.x)) || !need(c.real(q.y)) || !need(c.real(q.z))) return -1;
    }
    if (!need(c.real(r.startParameter)) || !need(c.real(r.endParameter)) || !need(c.real(r.normal.x)) ||
        !need(c.real(r.normal.y)) || !need(c.real(r.normal.z)))
      return -1;
    return 0;
  });
}

int cee440(int entry, IgsGeneralNote* out, std::unique_ptr<IgsTransformMatrix>* matrix, IgsGeneralNote** view) {
  bool emptySingle = false;
  int result = readGeometry("cee440", "cee360", entry, out, matrix, true, [&](IgsGeneralNote& r, ParamCursor& c) {
    int ns = 0;
    if (!need(c.integer(ns))) return -1;
    if (ns <= 0) return 0;
    if (!c.fits(ns, 12)) return -1;
    r.texts.reset(new (std::nothrow) NoteText[ns]);
    if (!r.texts) {
      mfa100("cee440", 370, 2);
      return -1;
    }
    for (int i = 0; i < ns; ++i) {
      NoteText& s = r.texts[i];
      int nc = 0, font = 0, mirror = 0, rotate = 0;
      double slant = 0;
      if (!need(c.integer(nc)) || !need(c.real(s.boxWidth)) || !need(c.real(s.boxHeight)) ||
          !need(c.integer(font)))
        return -1;
      s.charHeight = s.boxHeight;
      s.fontCode = font;
      const char* before = c.position();
      int got = c.real(slant);
      if (got < 0) return -1;
      // An empty slant field is pi/2.
      while (before && *before == ' ') ++before;
      s.slant = (before && *before == hvdParameterDelimiter) ? 1.57079633 : slant;
      if (!need(c.real(s.rotation)) || !need(c.integer(mirror)) || !need(c.integer(rotate)) ||
          !need(c.real(s.start.x)) || !need(c.real(s.start.y)) || !need(c.real(s.start.z)))
        return -1;
      s.flags = mirror;
      s.value1 = rotate;
      if (s.start.z != 0) {
        mfa_with_consequence(mfa110, "cee440", 940, 943, 1);
        s.start.z = 0;
      }
      char* text = nullptr;
      if (c.string(text) <= 0 || !text) {
        std::free(text);
        return -1;
      }
      int length = static_cast<int>(std::strlen(text));
      s.text.adopt(text);  // the field reader's malloc'd copy becomes the string
      if (length != nc) {
        // Located at the string's text: NS, then twelve fields a string, the text the last.
        mfa130(entry, 1 + 12 * (i + 1));
        mfa110("cee440", 810, 1);
        nc = length;
      }
      s.length = nc;
      r.textCount = i + 1;
    }
    if (ns == 1 && r.texts[0].length == 0) emptySingle = true;
    return 0;
  }, view);
  return emptySingle && result == 0 ? -1 : result;
}

int cee700(int entry, IgsCopiousData* out, std::unique_ptr<IgsTransformMatrix>* matrix) {
  return readGeometry("cee700", "cee700", entry, out, matrix, false, [entry](IgsCopiousData& r, ParamCursor& c) {
    int ip = 0, n = 0;
    if (!need(c.integer(ip))) {
      mfa130(entry, 1);
      return -1;
    }
    r.interpretation = ip;
    int got = c.integer(n);
    if (got < 0) {
      mfa130(entry, 2);
      return -1;
    }
    if (got == 0 || n <= 0) return 0;
    int perPoint = ip == 1 ? 2 : ip == 2 ? 3 : 6;
    if (!c.fits(n, perPoint)) {
      mfa130(entry, 2);
      return -1;
    }
    r.points.reset(new (std::nothrow) Vector3d[n]);
    if (!r.points) {
      mfa100("cee700", 370, 2);
      return -1;
    }
    r.count = r.capacity = n;
    const char* p = c.position();
    for (int i = 0; i < n; ++i) {
      int flags = 0;
      if (c.ended()) break;
      const char* q = hvd910(i, ip, p, &r.points[i], &flags);
      if (!q) {
        if (flags & kFieldEnd) break;
        return -1;
      }
      p = q;
      c.setPosition(p);
      if (flags & kFieldEnd) break;
    }
    return 0;
  });
}

int cee110(int entry, IgsPlane* out, std::unique_ptr<IgsTransformMatrix>* matrix) {
  Trace t("cee110");
  if (!entityTable.valid(entry) || !out) return -1;
  auto* r = entityTable[entry].parameters.as<IgsPlane>();
  if (!r) return -1;
  out->copyFrom(*r);
  if (matrix && entityTable[entry].matrix) {
    matrix->reset(new (std::nothrow) IgsTransformMatrix());
    if (*matrix) (*matrix)->copyFrom(*entityTable[entry].matrix);
  }
  return 0;
}

int cee220(int entry, IgsFlash* out, std::unique_ptr<IgsTransformMatrix>* matrix) {
  Trace t("cee220");
  if (!entityTable.valid(entry) || !out) return -1;
  auto* r = entityTable[entry].parameters.as<IgsFlash>();
  if (!r) return -1;
  out->copyFrom(*r);
  if (matrix && entityTable[entry].matrix) {
    matrix->reset(new (std::nothrow) IgsTransformMatrix());
    if (!*matrix) {
      mfa100("cee200", 370, 2);
      return -1;
    }
    (*matrix)->copyFrom(*entityTable[entry].matrix);
  }
  return 0;
}
