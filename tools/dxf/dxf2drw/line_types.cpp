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

// The 26 rows drw2dxf writes, in its three name sets (tools/dxf/drw2dxf/frame.cpp): in its
// files row n is the drawing's line type n, the last row its type 61.
const char* const drw2dxf_rows[3][26] = {
    {"AUSGEZOGEN", "GESTRICHELT", "STRICHPUNKT", "FREIHAND", "STRICHLANG", "PUNKT", "STRICHZWEIPUNKTLANG",
     "STRICHDREIPUNKTLANG", "DOPPELLINIE", "ZICKZACK", "WELLENLINIE", "GLEIS", "GRENZLINIE", "STRICHPUNKTBEGLEIT",
     "BOESCHUNG", "KREISLINIE", "PFEILLINIE", "STRICHKURZ", "STRICHPUNKTLANG", "LINIENART19", "LINIENART20",
     "LINIENART21", "LINIENART22", "LINIENART23", "LINIENART24", "STRICHZWEIPUNKT"},
    {"CONTINUOUS", "DASHED", "DASHDOT", "FREEHAND", "DASHEDLONG", "DOT", "DASHDOTDOTLONG", "DASHDOTDOTDOTLONG",
     "DOUBLELINE", "ZIGZAG", "WAVE", "TRACK", "BOUNDARY", "DASHDOTTWIN", "SLOPE", "CIRCLES", "ARROWS",
     "DASHEDSHORT", "DASHDOTLONG", "LINETYPE19", "LINETYPE20", "LINETYPE21", "LINETYPE22", "LINETYPE23",
     "LINETYPE24", "DASHDOTDOT"},
    {"CONTINUOUS", "DISCONTINU", "TIRETPT", "MAINLEVEE", "TIRETLONG", "POINTILLE", "TIRETDEUXPTSLONG",
     "TIRETTROISPTSLONG", "LIGNEDOUBLE", "ZIGZAG", "ONDULEE", "VOIEFERREE", "LIMITE", "TIRETPTDOUBLE", "TALUS",
     "CERCLES", "FLECHES", "TIRETCOURT", "TIRETPTLONG", "TYPELIGNE19", "TYPELIGNE20", "TYPELIGNE21",
     "TYPELIGNE22", "TYPELIGNE23", "TYPELIGNE24", "TIRETDEUXPTS"},
};
constexpr int drw2dxf_row_dashes[26] = {0, 2, 4, 0, 2, 2, 6, 8, 0, 0, 0, 0, 4, 4, 0, 0, 2, 2, 4, 0, 0, 0, 0, 0, 0, 6};

// The 25 rows of drw2dxf's files of before, whose row numbers were the line types too.
const char* const former_drw2dxf_rows[3][25] = {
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
// The dash count of each row in that table.
constexpr int former_drw2dxf_dashes[25] = {0, 2, 2, 2, 6, 6, 6, 4, 4, 4, 6, 6, 6, 2, 2, 2, 6, 6, 6, 4, 4, 4, 2, 2, 2};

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
    // drw2dxf's own table: its rows of one name set in order, with their dash counts.
    auto ownTable = [&](const char* const (*sets)[26], const char* const (*former)[25], const int* dashes,
                        std::size_t rows) {
        for (int s = 0; types.size() >= rows && s < 3; ++s) {
            bool all = true;
            for (std::size_t r = 0; r < rows && all; ++r)
                all = upper(types[r].name) == (sets ? sets[s][r] : former[s][r]) && types[r].dashCount == dashes[r];
            if (all) return true;
        }
        return false;
    };
    const std::size_t rows = ownTable(drw2dxf_rows, nullptr, drw2dxf_row_dashes, 26)                   ? 26
                             : ownTable(nullptr, former_drw2dxf_rows, former_drw2dxf_dashes, 25) ? 25
                                                                                                 : 0;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::string name = upper(types[i].name);
        int type = i < rows ? (i == 25 ? dash_dot_dot : static_cast<int>(i)) : line_type_of_pattern(types[i].dashes);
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
