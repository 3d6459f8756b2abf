// tools/dxf/drw2dxf/entities.cpp - the ENTITIES pass of drw2dxf: the second walk over the
// drawing writes every displayed top-level element and the INSERT and DIMENSION entities of the
// blocks the first walk defined.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/drw2dxf/converter.h"
#include "tools/dxf/drw2dxf/geometry.h"

namespace drw2dxf {

void DxfConverter::writeEntitiesSection() {
    C_record_reader& r = *io_.second;
    coordTableCounter_ = partListCounter_ = dimensionCounter_ = contourCounter_ = hatchCounter_ = 0;
    topEllipseCounter_ = topGroupCounter_ = 0;
    hatchInsert_ = false;
    partListWriting_ = false;
    depth_ = -1;
    suppression_ = 0;
    int suppressedDepth = 0;   // groups open inside a suppressed group
    geoGroupStructure_ = config_.isOn("geogrpstruct") != 0;
    if (!beginSection("ENTITIES")) reportWriteFailure("ENTITIES");
    auto check = [this](bool ok) {
        if (!ok) reportWriteFailure("ENTITIES");
    };
    for (;;) {
        if (!readRecordStart(r)) break;
        readKind(r);
        int kind = e_.kind;
        bool groupLike = kind == 15 || kind == 18 || kind == 21 || kind == 25 || kind == 27 || kind == 170;
        bool known = groupLike || kind == 7 || kind == 8 || kind == 9 || kind == 11 || kind == 12 || kind == 13 ||
                     kind == 14 || kind == 16 || kind == 17 || kind == 22 || kind == 23 || kind == 24 || kind == 26 ||
                     kind == 28 || kind == 31 || kind == 36;
        if (!known) {
            skipUnknown(r, false);
            continue;
        }
        if (kind != 170) readElementHeader(r);
        if (!groupLike) readAttributes(r);
        // A hatch or part list reads its members with its body: its own state and name first.
        std::uint8_t state = e_.state;
        std::string name = e_.name;
        readBody(r);
        e_.state = state;
        e_.name = name;
        kind = e_.kind = kind == 36 ? 14 : static_cast<std::uint8_t>(kind);
        bool top = depth_ == -1;
        bool shown = e_.displayed();
        switch (kind) {
        case 7:
        case 9: {
            int sw = config_.isOn(kind == 7 ? "dimension" : "vardim");
            int form = e_.dim.b[5];
            bool drawn = (form == 0 || form == 2 || form == 4) && !(e_.dim.b[6] != 0 && (e_.dim.b[6] & 3) == 0);
            if (shown && sw && drawn) {
                ++dimensionCounter_;
                if (top) check(writeTopDimensionEntity());
            }
            break;
        }
        case 8:
            if (top && shown && config_.isOn("marker")) check(writePointEntity());
            break;
        case 11:
        case 24:
        case 31:
            if (top && shown && config_.isOn(kind == 11 ? "line" : kind == 24 ? "consline" : "tangent"))
                check(writeLineEntity());
            break;
        case 12:
        case 26:
            if (top && shown && config_.isOn(kind == 12 ? "arc" : "fillet")) check(writeArcEntity(1));
            break;
        case 16:
            if (top && shown && config_.isOn("arc_wc")) check(writeArcEntity(geoGroupStructure_ ? 2 : 3));
            break;
        case 13:
            if (top && shown && config_.isOn("ellipse")) check(writeEllipseEntity(1));
            break;
        case 17:
            if (top && shown && config_.isOn("ellipse_wc")) check(writeEllipseEntity(2));
            break;
        case 14:
            if (top && shown && config_.isOn("text")) check(writeTextEntities());
            break;
        case 22:
            if (shown && config_.isOn("coortab")) {
                ++coordTableCounter_;
                if (top) check(writeCoordTableInsert());
            }
            break;
        case 28:
            if (top && shown && config_.isOn("memarker")) check(writeValueMarkerInsert());
            break;
        case 21:
            if (shown && config_.isOn("partlist")) {
                ++partListCounter_;
                if (top) check(writePartListInsert());
            }
            break;
        case 23:
            if (top && shown && config_.isOn("spline")) check(writeSplineEntities());
            break;
        case 15:
        case 25:
        case 27:
            if (geoGroupStructure_) {
                ++depth_;
                if (kind == 27) {
                    ++contourCounter_;
                    if (depth_ == 0) check(writeGroupInsert(contourCounter_));
                } else if (e_.name == "N_hatch" || e_.name == "N_shatch") {
                    ++hatchCounter_;
                    if (depth_ == 0) {
                        hatchInsert_ = true;
                        check(writeGroupInsert(hatchCounter_));
                        hatchInsert_ = false;
                    }
                } else if (depth_ == 0) {
                    check(writeGroupInsert(++topGroupCounter_));
                }
            } else if (suppression_) {
                if (kind != 27) ++suppressedDepth;
            } else if (kind != 27) {
                // Groups are transparent, except hatch, solid-hatch and dimension groups whose
                // switch is not exactly 1: their members are left out, inner groups included.
                int state = e_.name == "N_hatch" && config_.isOn("hatch") != 1     ? 1
                            : e_.name == "N_shatch" && config_.isOn("shatch") != 1 ? 2
                            : e_.name == "N_dim" && config_.isOn("dimension") != 1 ? 3
                                                                                  : 0;
                if (state) {
                    ++depth_;
                    suppression_ = state;
                    suppressedDepth = 0;
                }
            }
            break;
        case 170:
            if (geoGroupStructure_) {
                if (depth_ >= 0) --depth_;
            } else if (suppression_) {
                if (suppressedDepth > 0) {
                    --suppressedDepth;
                } else {
                    --depth_;
                    suppression_ = 0;
                }
            }
            break;
        default: break;
        }
    }
    if (!endSection()) reportWriteFailure("ENTITIES");
}

} // namespace drw2dxf
