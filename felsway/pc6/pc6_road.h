// felsway/pc6/pc6_road.h - ToolkitRoad: felsway_pc6's DWG road behind the driver's seam, and its frame.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit_road/kit_road.h"

namespace pc6 {

class ToolkitRoad : public KitWritingRoad {
public:
  int inInit(const char* programPath) override;
  int readFile(const char* foreignFile) override;
  int outInit(const char* programDirectory) override;
  int readPara(const char* parameterDirectory) override;
  int finishExport(const char* outputFile) override;

  void beginWalk() override;
  int point(IgsPoint& p) override;
  int line(IgsLine& l) override;
  int arc(IgsCircularArc& a) override;
  int conic(IgsConicArc& c, const IgsTransformMatrix& m) override;
  int spline(IgsParametricSpline& s) override;
  int texts(IgsGeneralNote& n) override;
  int leader(IgsLeader& l) override;
  int copious(IgsCopiousData& d, int form, bool hatchMember) override;
  DwgBlock beginBlock(const char* name, const IgsAttributes& a) override;
  void endBlock(const DwgBlock& b) override;
  int insertBlock(IgsGroup& g, std::uint64_t block) override;
  void layerRecord(IgsLayer& layer) override;
  int hatchBegin(IgsSectionedArea& area) override;
  void loopBegin(int edges) override;
  void loopEnd(int members) override;
  int hatchEnd(IgsSectionedArea& area) override;
  DwgBlock dimensionBegin() override;
  void dimensionPartsEnd(const DwgBlock& b) override;
  int dimension(IgsDimension& d, const DwgBlock& b) override;
};

ToolkitRoad& toolkit_road();

/// The program felsway_pc6: its frame (version, releases, keys, parameter keywords), its road, the run.
int felsway_pc6_main(int argc, const char* const* argv);

}  // namespace pc6
