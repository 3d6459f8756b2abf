// felsway/src/kit_road/dwg_base.cpp - the kit's start with the translator's services, the angle function, the road's process-wide values.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit_road/dwg_base.h"

#include <cmath>

#include "driver/config.h"

int dwgInputMode = 0;
int dwgSaveFormat = -1;
int dwgFileVersion = -1;
const double kDwgFullTurn = 2 * M_PI;
const char* const kDwgPlaneApplication = "WENDRA";
const char* const kDwgPlaneMark = "filled plane";
const double kDwgQuarterTurn = M_PI / 2;
const char* const kDwgGraphAttrModeNames[2] = {"useKelvaraSettings", "useLineStyleLayer"};

namespace {

const kit::StaticModuleEntry kStaticModules[] = {
    {"ModelerGeometry", &kit::modeler_geometry_module},
    {"RecomputeDimBlock", &kit::recompute_dim_block_module},
    {nullptr, nullptr},
};

}  // namespace

void DwgServices::release() {
  if (--refs_ == 0) delete this;
}

std::unique_ptr<kit::GsDevice> DwgServices::gsBitmapDevice() {
  kit::Result<std::shared_ptr<kit::Module>> m = kit::load_module("WinBitmap.gs", true);
  if (!m) return nullptr;
  auto* gs = dynamic_cast<kit::GsModule*>(m.value().get());
  if (!gs) return nullptr;
  return gs->createBitmapDevice();
}

DwgServices& dwg_services() {
  // Built at first use and kept to the end of the program, as the kit holds it.
  static DwgServices* services = new DwgServices();
  return *services;
}

DwgBase::DwgBase(int saveFormat, int fileVersion) {
  dwgSaveFormat = saveFormat;
  dwgFileVersion = fileVersion;
}

int DwgBase::initKit() {
  kit::register_static_modules(kStaticModules);
  DwgServices& s = dwg_services();
  if (!kit::start(&s, &s).ok()) return 1;
  // The dimension-block module stays loaded for the kit; the reference goes at once.
  kit::Result<std::shared_ptr<kit::Module>> m = kit::load_module("RecomputeDimBlock", true);
  (void)m;
  return 0;
}

int dwg_written_version() {
  if (settings.kitReleaseCode >= 0) return settings.kitReleaseCode;
  return dwgFileVersion >= 0 ? dwgFileVersion : 23;
}

int dwg_written_format() {
  if (settings.kitOutputKind >= 0) return settings.kitOutputKind;
  return dwgSaveFormat >= 0 ? dwgSaveFormat : 0;
}

double DwgBase::angleOf(double y, double x) {
  if (std::fabs(x) >= ALLG_SYST_EPSL) return std::atan2(y, x);
  if (std::fabs(y) >= ALLG_SYST_EPSL) return y > 0 ? M_PI / 2 : -M_PI / 2;
  return 0;
}
