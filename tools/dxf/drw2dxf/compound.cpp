// tools/dxf/drw2dxf/compound.cpp - the blocks of part lists ("N_PL%04d"), coordinate tables
// ("N_PC%04d") and the shared value-text marker block "N_memarker".
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format.h"
#include "tools/dxf/drw2dxf/converter.h"

namespace drw2dxf {

void DxfConverter::writePartListBlock(bool nested) {
    std::string name = format_string("N_PL%04d", ++partListCounter_);
    if (!nested) {
        blockPrint("  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n");
        partListWriting_ = true;
        readPartListBody(*io_.first);
        if (partListWriting_) {
            blockPrint("  0\nENDBLK\n  8\n0\n");
            partListWriting_ = false;
        }
        return;
    }
    // Inside a group the part list's members go into a level of their own, which the group's
    // block then inserts.
    openLevel(name, 0);
    partListWriting_ = partListNested_ = true;
    readPartListBody(*io_.first);
    partListWriting_ = partListNested_ = false;
    closeBlock();
    insertChildBlock();
}

void DxfConverter::writeCoordinateTableBlock(bool nested) {
    std::string name = format_string("N_PC%04d", ++coordTableCounter_);
    requireElementLayer(entityLayerName());
    blockPrint("  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n");
    writeLineDirect(e_.table[0], e_.table[1], e_.table[2], e_.table[3]);
    writeLineDirect(e_.table[4], e_.table[5], e_.table[6], e_.table[7]);
    int depth = depth_;
    depth_ = -1;   // the text goes to the block file as well
    writeTextDirect();
    depth_ = depth;
    blockPrint("  0\nENDBLK\n  8\n0\n");
    if (nested) appendBlockText("  0\nINSERT\n  8\n0\n  2\n" + name + "\n 10\n0.0\n 20\n0.0\n 50\n0.0\n");
}

void DxfConverter::writeMarkerBlock() {
    markerDone_ = true;
    // The marker that makes the block may be hidden: its layer is defined here.
    requireElementLayer(entityLayerName());
    blockPrint("  0\nBLOCK\n  8\n0\n  2\nN_memarker\n 70\n0\n 10\n0.0\n 20\n0.0\n");
    writeLineDirect(-0.87, -0.5, 0.87, -0.5);
    writeLineDirect(-0.87, -0.5, 0.0, 1.0);
    writeLineDirect(0.87, -0.5, 0.0, 1.0);
    int depth = depth_;
    depth_ = -1;
    writeSmallCircle(0.0, 0.0, 1.0);
    depth_ = depth;
    blockPrint("  0\nENDBLK\n  8\n0\n");
}

} // namespace drw2dxf
