// felsway/src/kit_road/dwg_base.h - DwgServices, DwgBase and the process-wide values of the kit road.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "kit/kit_services.h"

/// The translator's services for the kit: file reading and the host's call-backs.
class DwgServices : public kit::SystemServices, public kit::HostAppServices {
public:
  DwgServices() = default;
  ~DwgServices() override = default;
  void addRef() { ++refs_; }
  /// Releases a reference; the object ends with the last one.
  void release();
  int numRefs() const { return refs_; }
  /// The kit's raster device: the "WinBitmap.gs" module's, or none.
  std::unique_ptr<kit::GsDevice> gsBitmapDevice() override;

private:
  int refs_ = 1;
};

/// The one services object of the run.
DwgServices& dwg_services();

/// The base of the graphic attribute mapping: its construction sets the writing side's
/// save format and file version.
class DwgBase {
public:
  DwgBase(int saveFormat, int fileVersion);
  virtual ~DwgBase() = default;
  /// Starts the kit with the services object; 0, or not 0 when the kit cannot be started.
  static int initKit();
  /// The direction of (x, y): atan2 when |x| reaches the tolerance, else +-pi/2 by y, else 0.
  static double angleOf(double y, double x);
};

/// 1 once the reading side is started.
extern int dwgInputMode;
/// The writing side's save format (0 DWG, 1 DXF) and the kit's file version; -1 before the
/// mapping object is built.
extern int dwgSaveFormat;
extern int dwgFileVersion;
/// The file version this run writes: the option's or configuration's release, else the
/// mapping object's initial version.
int dwg_written_version();
/// The save format this run writes: 0 DWG, 1 DXF.
int dwg_written_format();
extern const double kDwgFullTurn;
extern const double kDwgQuarterTurn;
/// The extended data that marks a solid hatch as the drawing's filled plane: its application and text.
extern const char* const kDwgPlaneApplication;
extern const char* const kDwgPlaneMark;
/// The graphic attribute modes in index order: "useKelvaraSettings", "useLineStyleLayer".
extern const char* const kDwgGraphAttrModeNames[2];
