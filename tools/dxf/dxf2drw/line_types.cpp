// tools/dxf/dxf2drw/line_types.cpp - the drawing's line type of a DXF line type: the LTYPE
// table's pattern, the rows of drw2dxf's own table for its files, the standard names.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cmath>

#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/importer.h"

namespace dxf2drw {

namespace {

// The drawing's built-in line types.
constexpr int solid = 0, dashed = 1, dash_dot = 2, dash_dot_dot = 61;

// The 25 rows drw2dxf writes, in its three name sets (tools/dxf/drw2dxf/frame.cpp): in its
// files the row of a name is the drawing's line type it came from.
const char* const drw2dxf_rows[3][25] = {
    {"AUSGEZOGEN", "GESTRICHELT", "GESTRICHELT2", "GESTRICHELTX2", "GETRENNT", "GETRENNT2", "GETRENNTX2", "MITTE",
     "MITTE2", "MITTEX2", "PHANTOM", "PHANTOM2", "PHANTOMX2", "PUNKT", "PUNKT2", "PUNKTX2", "RAND", "RAND2", "RANDX2",
     "STRICHPUNKT", "STRICHPUNKT2", "STRICHPUNKTX2", "VERDECKT", "VERDECKT2", "VERDECKTX2"},
    {"CONTINUOUS", "DASHED", "DASHED2", "DASHEDX2", "DIVIDE", "DIVIDE2", "DIVIDEX2", "CENTER", "CENTER2", "CENTERX2",
     "PHANTOM", "PHANTOM2", "PHANTOMX2", "DOT", "DOT2", "DOTX2", "BORDER", "BORDER2", "BORDERX2", "DASHDOT",
     "DASHDOT2", "DASHDOTX2", "HIDDEN", "HIDDEN2", "HIDDENX2"},
    {"CONTINUOUS", "DISCONTINU", "DISCONTINU2", "DISCONTINUX2", "DIVISE", "DIVISE2", "DIVISEX2", "AXES", "AXES2",
     "AXESX2", "FANTOME", "FANTOME2", "FANTOMEX2", "POINTILLE", "POINTILLE2", "POINTILLEX2", "BORDURE", "BORDURE2",
     "BORDUREX2", "TIRETPT", "TIRETPT2", "TIRETPTX2", "CACHE", "CACHE2", "CACHEX2"},
};
// The dash count of each row in drw2dxf's table.
constexpr int drw2dxf_dashes[25] = {0, 2, 2, 2, 6, 6, 6, 4, 4, 4, 6, 6, 6, 2, 2, 2, 6, 6, 6, 4, 4, 4, 2, 2, 2};

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

} // namespace

int line_type_of_pattern(const std::vector<double>& dashes) {
    // Per period: the dashes (marks longer than a third of the longest) and the dots (the
    // shorter marks, DXF's 0 among them). Gaps are negative.
    double longest = 0.0;
    for (double d : dashes) longest = std::fmax(longest, d);
    int marks = 0, dots = 0;
    bool gap = false;
    for (double d : dashes) {
        if (d < 0.0) {
            gap = true;
            continue;
        }
        ++marks;
        if (d <= longest / 3.0) ++dots;
    }
    if (!gap || marks == 0) return solid;
    const int lines = marks - dots;
    if (lines == 0 || dots == 0) return dashed;   // dots alone: the nearest the drawing has
    if (dots >= 2 && lines == 1) return dash_dot_dot;
    return dash_dot;
}

void C_dxf_importer::readLineTypeTable() {
    // The reader stands after the first "0 LTYPE"; every record ends at the next code 0.
    std::vector<C_file_line_type> types;
    for (;;) {
        int c = readPair();
        if (c == 0) {
            if (startsWith("ENDTAB")) break;
            continue;
        }
        if (c == 2) {
            types.emplace_back();
            types.back().name = value_;
        } else if (!types.empty() && c == 73) {
            types.back().dashCount = flag_;
        } else if (!types.empty() && c == 49) {
            types.back().dashes.push_back(real_);
        }
    }
    // drw2dxf's own table: its 25 rows of one name set in order, with their dash counts.
    bool own = types.size() >= 25;
    int set = -1;
    for (int s = 0; own && s < 3 && set < 0; ++s) {
        bool all = true;
        for (int r = 0; r < 25 && all; ++r)
            all = upper(types[static_cast<std::size_t>(r)].name) == drw2dxf_rows[s][r] &&
                  types[static_cast<std::size_t>(r)].dashCount == drw2dxf_dashes[r];
        if (all) set = s;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::string name = upper(types[i].name);
        int type = set >= 0 && i < 25 ? static_cast<int>(i) : line_type_of_pattern(types[i].dashes);
        fileLineTypes_.emplace(name, type);
    }
}

int C_dxf_importer::lineTypeNumber(const std::string& name) {
    if (isByBlock(name)) return 12;
    return mappedLineType(name);
}

int C_dxf_importer::mappedLineType(const std::string& name) {
    // The configuration first, then the file's own table, then the standard names; a name
    // none of them knows is reported and drawn solid.
    int t = config_.configuredLineType(name);
    if (t >= 0) return t;
    auto it = fileLineTypes_.find(upper(name));
    if (it != fileLineTypes_.end()) return it->second;
    t = config_.lineTypeFor(name);
    return t < 0 ? 0 : t;
}

} // namespace dxf2drw
