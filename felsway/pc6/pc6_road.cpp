// felsway/pc6/pc6_road.cpp - ToolkitRoad: the seam's calls as felsway_pc6's DWG writers; the program frame.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc6/pc6_road.h"

#include <cstdio>

#include "driver/config.h"
#include "driver/stt_command_line.h"
#include "driver/stt_driver.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "kit/kit_files.h"
#include "kit_road/dwg_base.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_out_para.h"
#include "pc6/pc6_dwg.h"

namespace pc6 {

ToolkitRoad& toolkit_road() {
  static ToolkitRoad road;
  return road;
}

int ToolkitRoad::inInit(const char* programPath) {
  dwg_graph_attr();
  dwgInputMode = 1;  // the parameter file's handlers act for the reading side
  return DwgIn::init(programPath);
}
int ToolkitRoad::readFile(const char* foreignFile) { return DwgIn::ReadFile(foreignFile); }
int ToolkitRoad::outInit(const char* programDirectory) { return DwgOut::init(programDirectory); }

int ToolkitRoad::readPara(const char* parameterDirectory) {
  DwgOutPara::setOlderToolkitKeywords(true);
  return DwgOutPara::ReadPara(parameterDirectory);
}

int ToolkitRoad::finishExport(const char* outputFile) {
  DwgOut::hideFilledHiddenHatchLayer();
  return DwgOut::saveFile(outputFile);
}

void ToolkitRoad::beginWalk() {
  // The release of the configuration is known now.
  DwgOut::setEllipseMode(DwgOut::ellipseMode() == 2 ? 2 : 0);
  DwgOut::setSplineMode(DwgOut::splineMode() == 2 ? 2 : 0);
  DwgOut::setDimensionMode(DwgOut::dimensionMode() == 2 ? 2 : 0);
  DwgOut::setLeaderMode(DwgOut::leaderMode() == 2 ? 2 : 0);
  DwgOut::setHatchMode(DwgOut::hatchMode() == 2 ? 2 : 0);
  const DrawingExtents& e = hse_extents();
  DwgOut::setHeaderValues(e.xMin, e.yMin, e.xMax, e.yMax);
}

int ToolkitRoad::point(IgsPoint& p) { return DwgOut::createPoint(p); }
int ToolkitRoad::line(IgsLine& l) { return DwgOut::createLine(l); }
int ToolkitRoad::arc(IgsCircularArc& a) { return DwgOut::createArc(a); }
int ToolkitRoad::conic(IgsConicArc& c, const IgsTransformMatrix&) { return DwgOut::createEllipse(c); }
int ToolkitRoad::spline(IgsParametricSpline& s) { return DwgOut::createSpline(s); }
int ToolkitRoad::texts(IgsGeneralNote& n) { return DwgOut::createText(n); }
int ToolkitRoad::leader(IgsLeader& l) { return DwgOut::createLeader(l); }

int ToolkitRoad::copious(IgsCopiousData& d, int form, bool hatchMember) {
  // The lines of a solid area that SOLIDs fill (they follow its boundary) are not drawn.
  if (hatchMember && solidFilled_ && form != 11 && form != 63) return 0;
  if (form == 11 || form == 63) return DwgOut::createCopiousChain(d);
  if (form == 40) {
    // Witness lines: the pairs after the first point.
    IgsCopiousData rest;
    rest.attributes.copyFrom(&d.attributes);
    for (int i = 1; i < d.count; ++i) rest.addPoint(d.points[i], 0);
    return DwgOut::createSegmentPairs(rest);
  }
  if (hatchMember && DwgOut::hatchMode() != 1) return 0;
  return DwgOut::createSegmentPairs(d);
}

DwgBlock ToolkitRoad::beginBlock(const char* name, const IgsAttributes&) {
  DwgBlock b;
  AdHandle h = DwgOut::createBlockHeader(name);
  if (!h) return b;
  b.block = h;
  b.previous = DwgOut::setCurrentBlock(h);
  DwgOut::beginBlock(name);
  return b;
}

void ToolkitRoad::endBlock(const DwgBlock& b) {
  if (!b.block) return;
  DwgOut::endBlock();
  DwgOut::setCurrentBlock(b.previous);
}

int ToolkitRoad::insertBlock(IgsGroup& g, std::uint64_t block) { return DwgOut::createInsert(g, block); }

void ToolkitRoad::layerRecord(IgsLayer& layer) {
  dwg_graph_attr().handle_AddLayerDef(layer.name.c_str(), layer.attributes.lineFont, layer.colour.number, true,
                                      !layer.shown);
}

int ToolkitRoad::hatchBegin(IgsSectionedArea& area) {
  hatchBlock_ = DwgBlock();
  solidFilled_ = DwgOut::hatchMode() == 1 && area.patternCode == 0;
  DwgOut::beginHatch();
  if (DwgOut::hatchMode() == 1) {
    area.attributes.layerName.set("no_layer");
    char name[32];
    snprintf(name, sizeof name, "*X%d", DwgOut::nextEntityNumber());
    area.patternName.set(name);
    hatchBlock_ = beginBlock(name, area.attributes);
  }
  return 0;
}

void ToolkitRoad::loopBegin(int edges) {
  if (loopDepth_++ == 0) DwgOut::beginBoundaryPath(edges);
}
void ToolkitRoad::loopEnd(int members) {
  if (loopDepth_ > 0 && --loopDepth_ == 0) DwgOut::endBoundaryPath(members);
}

int ToolkitRoad::hatchEnd(IgsSectionedArea& area) {
  if (hatchBlock_.block) DwgOut::fillHatchBlock(area);
  endBlock(hatchBlock_);
  int r = DwgOut::CreateHatch(area, hatchBlock_.block);
  DwgOut::endHatch();
  hatchBlock_ = DwgBlock();
  return r;
}

DwgBlock ToolkitRoad::dimensionBegin() {
  char name[32];
  snprintf(name, sizeof name, "*D%d", DwgOut::nextBlockNumber());
  savedLeaderMode_ = DwgOut::leaderMode();
  DwgOut::setLeaderMode(1);
  return beginBlock(name, IgsAttributes());
}

void ToolkitRoad::dimensionPartsEnd(const DwgBlock& b) {
  endBlock(b);
  DwgOut::setLeaderMode(savedLeaderMode_);
}

int ToolkitRoad::dimension(IgsDimension& d, const DwgBlock& b) {
  if (!b.block) return -1;
  return DwgOut::createDimension(d, b.block);
}

int felsway_pc6_main(int argc, const char* const* argv) {
  settings.olderToolkit = 1;
  kFelswayVersion = "2002.1";
  DwgOutPara::setOlderToolkitKeywords(true);
  dwg_road_install(&toolkit_road());
  return felsway_main(argc, argv);
}

}  // namespace pc6
