// tools/dxf/drw2dxf/frame.cpp - the DXF output frame of drw2dxf: sections and tables, HEADER,
// the line-type table with its three name sets, the layer list and the layer names of elements,
// TABLES (with the block pass before it) and BLOCKS.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/format.h"
#include "core/platform.h"
#include "core/system_reason.h"
#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/drw2dxf/converter.h"

namespace drw2dxf {

using dxf_common::message_text;

// Row n is the drawing's line type n (row 25 its dash-dot-dot, type 61), its pattern in
// millimetres as the drawing draws it: the built-in types 1, 2 and 61 and the dashes and dots
// of the line-style files of types 4 to 18. A type whose pieces are shapes or parallel lines
// (double line, zigzag, wave, track, slope, circles) leaves with the line it follows.
const C_line_type_row line_type_rows[line_type_row_count] = {
    {"AUSGEZOGEN", "Solid line", 0, 0.0f, {}},
    {"GESTRICHELT", "Dashed __ __ __ __", 2, 7.0f, {4.0f, -3.0f}},
    {"STRICHPUNKT", "Dash dot ____ . ____ .", 4, 9.2f, {6.0f, -1.5f, 0.2f, -1.5f}},
    {"FREIHAND", "Freehand line", 0, 0.0f, {}},
    {"STRICHLANG", "Long dash ________ ________", 2, 15.0f, {12.0f, -3.0f}},
    {"PUNKT", "Dotted . . . . . . . .", 2, 1.5f, {0.2f, -1.3f}},
    {"STRICHZWEIPUNKTLANG", "Long dash two dots ________ . .", 6, 16.9f, {12.0f, -1.5f, 0.2f, -1.5f, 0.2f, -1.5f}},
    {"STRICHDREIPUNKTLANG", "Long dash three dots ________ . . .", 8, 18.6f,
     {12.0f, -1.5f, 0.2f, -1.5f, 0.2f, -1.5f, 0.2f, -1.5f}},
    {"DOPPELLINIE", "Double line, parallels 1.4 apart", 0, 0.0f, {}},
    {"ZICKZACK", "Zigzag line", 0, 0.0f, {}},
    {"WELLENLINIE", "Wave line of half circles", 0, 0.0f, {}},
    {"GLEIS", "Track, two rails and sleepers", 0, 0.0f, {}},
    {"GRENZLINIE", "Boundary, dash and cross ____ x ____ x", 4, 12.0f, {8.0f, -2.0f, 0.0f, -2.0f}},
    {"STRICHPUNKTBEGLEIT", "Dash dot with a companion line", 4, 15.0f, {12.0f, -1.4f, 0.2f, -1.4f}},
    {"BOESCHUNG", "Slope, long and short ticks", 0, 0.0f, {}},
    {"KREISLINIE", "Circles on the line", 0, 0.0f, {}},
    {"PFEILLINIE", "Arrow line ____> ____>", 2, 8.0f, {6.0f, -2.0f}},
    {"STRICHKURZ", "Short dash __ __ __ __ __", 2, 3.0f, {2.0f, -1.0f}},
    {"STRICHPUNKTLANG", "Long dash dot ________________ .", 4, 30.5f, {24.0f, -3.0f, 0.5f, -3.0f}},
    {"LINIENART19", "Line type 19", 0, 0.0f, {}},
    {"LINIENART20", "Line type 20", 0, 0.0f, {}},
    {"LINIENART21", "Line type 21", 0, 0.0f, {}},
    {"LINIENART22", "Line type 22", 0, 0.0f, {}},
    {"LINIENART23", "Line type 23", 0, 0.0f, {}},
    {"LINIENART24", "Line type 24", 0, 0.0f, {}},
    {"STRICHZWEIPUNKT", "Dash dot dot ____ . . ____ . .", 6, 10.9f, {6.0f, -1.5f, 0.2f, -1.5f, 0.2f, -1.5f}},
};

namespace {

// The names of files written before the rows described the drawing's line types, for a
// configured name: the row of the line type that each one draws.
const struct {
    const char* name;
    int row;
} former_names[] = {
    {"GESTRICHELT2", 1}, {"GESTRICHELTX2", 1}, {"GETRENNT", 25}, {"GETRENNT2", 25}, {"GETRENNTX2", 6},
    {"MITTE", 2}, {"MITTE2", 2}, {"MITTEX2", 2}, {"PHANTOM", 25}, {"PHANTOM2", 25}, {"PHANTOMX2", 25},
    {"PUNKT2", 5}, {"PUNKTX2", 5}, {"RAND", 2}, {"RAND2", 2}, {"RANDX2", 2}, {"STRICHPUNKT2", 2},
    {"STRICHPUNKTX2", 18}, {"VERDECKT", 17}, {"VERDECKT2", 17}, {"VERDECKTX2", 17},
    {"DASHED2", 1}, {"DASHEDX2", 1}, {"DIVIDE", 25}, {"DIVIDE2", 25}, {"DIVIDEX2", 6}, {"CENTER", 2},
    {"CENTER2", 2}, {"CENTERX2", 2}, {"PHANTOM", 25}, {"DOT2", 5}, {"DOTX2", 5}, {"BORDER", 2},
    {"BORDER2", 2}, {"BORDERX2", 2}, {"DASHDOT2", 2}, {"DASHDOTX2", 18}, {"HIDDEN", 17}, {"HIDDEN2", 17},
    {"HIDDENX2", 17},
    {"DISCONTINU2", 1}, {"DISCONTINUX2", 1}, {"DIVISE", 25}, {"DIVISE2", 25}, {"DIVISEX2", 6}, {"AXES", 2},
    {"AXES2", 2}, {"AXESX2", 2}, {"FANTOME", 25}, {"FANTOME2", 25}, {"FANTOMEX2", 25}, {"POINTILLE2", 5},
    {"POINTILLEX2", 5}, {"BORDURE", 2}, {"BORDURE2", 2}, {"BORDUREX2", 2}, {"TIRETPT2", 2},
    {"TIRETPTX2", 18}, {"CACHE", 17}, {"CACHE2", 17}, {"CACHEX2", 17},
};

const char* const german_names[line_type_row_count] = {
    "AUSGEZOGEN", "GESTRICHELT", "STRICHPUNKT", "FREIHAND", "STRICHLANG", "PUNKT", "STRICHZWEIPUNKTLANG",
    "STRICHDREIPUNKTLANG", "DOPPELLINIE", "ZICKZACK", "WELLENLINIE", "GLEIS", "GRENZLINIE", "STRICHPUNKTBEGLEIT",
    "BOESCHUNG", "KREISLINIE", "PFEILLINIE", "STRICHKURZ", "STRICHPUNKTLANG", "LINIENART19", "LINIENART20",
    "LINIENART21", "LINIENART22", "LINIENART23", "LINIENART24", "STRICHZWEIPUNKT"};
const char* const english_names[line_type_row_count] = {
    "CONTINUOUS", "DASHED", "DASHDOT", "FREEHAND", "DASHEDLONG", "DOT", "DASHDOTDOTLONG", "DASHDOTDOTDOTLONG",
    "DOUBLELINE", "ZIGZAG", "WAVE", "TRACK", "BOUNDARY", "DASHDOTTWIN", "SLOPE", "CIRCLES", "ARROWS",
    "DASHEDSHORT", "DASHDOTLONG", "LINETYPE19", "LINETYPE20", "LINETYPE21", "LINETYPE22", "LINETYPE23",
    "LINETYPE24", "DASHDOTDOT"};
const char* const french_names[line_type_row_count] = {
    "CONTINUOUS", "DISCONTINU", "TIRETPT", "MAINLEVEE", "TIRETLONG", "POINTILLE", "TIRETDEUXPTSLONG",
    "TIRETTROISPTSLONG", "LIGNEDOUBLE", "ZIGZAG", "ONDULEE", "VOIEFERREE", "LIMITE", "TIRETPTDOUBLE", "TALUS",
    "CERCLES", "FLECHES", "TIRETCOURT", "TIRETPTLONG", "TYPELIGNE19", "TYPELIGNE20", "TYPELIGNE21",
    "TYPELIGNE22", "TYPELIGNE23", "TYPELIGNE24", "TIRETDEUXPTS"};

// DIN formats 0..6: short side, long side.
constexpr double din_sides[7][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420},
                                    {210, 297},  {148, 210}, {105, 148}};

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// A layer is shown when it is drawable or editable, or while every layer is shown (the layer
// table's bits 0x01, 0x02 and 0x08).
constexpr std::uint8_t layer_shown_bits = 0x0B;

std::string layer_entry(const std::string& name, int colour, const char* lineType) {
    return format_string("  0\nLAYER\n  2\n%s\n 70\n     0\n 62\n%6d\n  6\n%s\n", name.c_str(), colour, lineType);
}

} // namespace

const char* const* line_type_name_sets[3] = {german_names, english_names, french_names};

C_text_builder& C_text_builder::i(int v) {
    char b[32];
    std::snprintf(b, sizeof b, "%d", v);
    text += b;
    return *this;
}

C_text_builder& C_text_builder::r(double v) {
    char b[512];
    c_snprintf(b, sizeof b, "%lf", v);
    text += b;
    return *this;
}

// --- names -----------------------------------------------------------------------------------------

void DxfConverter::selectLineTypeNames(char letter) {
    switch (letter) {
    case 'e': case 'E': names_ = english_names; byBlockName_ = "BYBLOCK"; break;
    case 'f': case 'F': names_ = french_names; byBlockName_ = "DUBLOC"; break;
    case 'd': case 'D': names_ = german_names; byBlockName_ = "VONBLOCK"; break;
    default: break;
    }
}

const char* DxfConverter::lineTypeName(int row) const {
    if (row < 0 || row >= line_type_row_count) row = 0;
    return (names_ ? names_ : german_names)[row];
}

int line_type_row(int lineType) {
    if (lineType == 61) return line_type_row_count - 1;
    return lineType >= 0 && lineType < line_type_row_count - 1 ? lineType : 0;
}

int line_type_row_of_name(const std::string& name, const char* const* preferred) {
    for (int row = 0; preferred && row < line_type_row_count; ++row)
        if (name == preferred[row]) return row;
    for (int set = 0; set < 3; ++set)
        for (int row = 0; row < line_type_row_count; ++row)
            if (name == line_type_name_sets[set][row]) return row;
    for (const auto& f : former_names)
        if (name == f.name) return f.row;
    return -1;
}

// --- lines of the output ---------------------------------------------------------------------------

bool DxfConverter::real(double v) {
    char b[512];
    c_snprintf(b, sizeof b, "%lf", v);
    return line(b);
}

bool DxfConverter::integer6(int v) {
    char b[32];
    std::snprintf(b, sizeof b, "%6d", v);
    return line(b);
}

bool DxfConverter::beginSection(const char* name) {
    return line("  0") && line("SECTION") && line("  2") && line(name);
}

bool DxfConverter::endSection() {
    return line("  0") && line("ENDSEC");
}

bool DxfConverter::beginTable(int count, const char* name) {
    return line("  0") && line("TABLE") && line("  2") && line(name) && line(" 70") && integer6(count);
}

bool DxfConverter::endTable() {
    return line("  0") && line("ENDTAB");
}

void DxfConverter::reportWriteFailure(const char* section) {
    // The system's reason, a full disk or the file-size limit, while the failed write's errno holds.
    const int error = errno;
    std::fprintf(io_.err, "%s %s: %s\n", message_text(139), section, german_system_reason(error ? error : EIO).c_str());
    errorExit(20);
}

// --- HEADER ----------------------------------------------------------------------------------------

void DxfConverter::writeHeaderSection() {
    // The sheet lies in landscape: X the long side.
    double x = 100, y = 100, scale = 1.0;
    const std::string& paper = header_[1];
    int n = 0;
    double v[4] = {0, 0, 100, 100};
    if (std::sscanf(paper.c_str(), "DIN %d", &n) == 1) {
        if (n >= 0 && n <= 6) x = din_sides[n][1], y = din_sides[n][0];
    } else if (paper.compare(0, 5, "FREE ") == 0) {
        std::sscanf(paper.c_str() + 5, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
        x = v[2], y = v[3];
    }
    if (header_[2].compare(0, 2, "1:") == 0) scale = std::atof(header_[2].c_str() + 2);
    // The release (R12) first: readers apply the code page of the texts by it.
    bool ok = beginSection("HEADER") && line("  9") && line("$ACADVER") && line("  1") && line("AC1009") &&
              line("  9") && line("$EXTMIN") && line(" 10") && real(0) && line(" 20") &&
              real(0) && line("  9") && line("$LIMMIN") && line(" 10") && real(0) && line(" 20") && real(0) &&
              line("  9") && line("$EXTMAX") && line(" 10") && real(x) && line(" 20") && real(y) && line("  9") &&
              line("$LIMMAX") && line(" 10") && real(x) && line(" 20") && real(y) && line("  9") &&
              line("$DIMLFAC") && line(" 40") && real(scale) && line("  9") && line("$LTSCALE") && line(" 40") &&
              line("1.1") && line("  9") && line("$DWGCODEPAGE") && line("  3") && line("ANSI_1252") && endSection() &&
              io_.output->flush();
    if (!ok) reportWriteFailure("HEADER");
}

// --- layer list ------------------------------------------------------------------------------------

bool DxfConverter::readLayerRecord(C_record_reader& r, std::uint8_t& number, std::uint8_t& state, std::string& name) {
    if (!readRecordStart(r)) return false;
    std::uint8_t k = 0;
    if (!r.kind(k)) return false;
    if (k != 5) {
        if (k != 6) r.putBack(k);
        return false;
    }
    state = 0;
    number = 0;
    name.clear();
    r.byte(number);
    r.byte(state);
    r.text(name);
    return true;
}

void DxfConverter::readLayerList() {
    std::uint8_t number = 0, state = 0;
    std::string name;
    while (readLayerRecord(*io_.first, number, state, name))
        layers_.push_back({number, dxf_table_name(name), true, (state & layer_shown_bits) != 0});
}

bool DxfConverter::layerShown(int number) const {
    int i = layerIndex(number);
    return i < 0 || layers_[static_cast<std::size_t>(i)].shown;
}

int DxfConverter::layerIndex(int number) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].number == number) return static_cast<int>(i);
    return -1;
}

std::string DxfConverter::layerListName() const {
    int i = layerIndex(e_.layer);
    if (i >= 0 && !layers_[static_cast<std::size_t>(i)].name.empty()) return layers_[static_cast<std::size_t>(i)].name;
    return std::to_string(e_.layer);
}

std::string DxfConverter::elementLayerName() const {
    if (e_.auxiliary())
        if (const std::string* l = config_.layerFor("helpgeo")) return *l;
    return layerListName();
}

std::string DxfConverter::keyedLayer(const char* key) const {
    if (e_.auxiliary()) {
        if (const std::string* l = config_.layerFor("helpgeo")) return *l;
    } else if (const std::string* l = config_.layerFor(key)) {
        return *l;
    }
    return layerListName();
}

std::string DxfConverter::entityLayerName() const {
    if (e_.kind == 7)
        if (const std::string* l = config_.layerFor("dimension")) return *l;
    if (e_.kind == 9)
        if (const std::string* l = config_.layerFor("vardim")) return *l;
    return elementLayerName();
}

std::string DxfConverter::mappedLayer(const std::string& layer) const {
    if (config_.isOn("ltype_to_layer"))
        if (const std::string* l = config_.ltypeToLayer(e_.rawLineType, e_.rawColour)) return *l;
    return layer;
}

std::string DxfConverter::arcLayer() const {
    return mappedLayer(elementLayerName());
}

void DxfConverter::requireLayer(const std::string& name, int colour, int lineType, bool shown) {
    if (!definedLayers_.insert(upper(name)).second || !layerFile_.isOpen()) return;
    // A layer's colour is one of DXF's 1 to 255; a layer that is off has it negative.
    if (colour < 1 || colour > 255) colour = 7;
    std::fputs(layer_entry(name, shown ? colour : -colour, lineTypeName(lineType)).c_str(), layerFile_.file());
    ++layerCount_;
}

void DxfConverter::requireElementLayer(const std::string& name) {
    requireLayer(name, e_.colour, e_.lineType, name == layerListName() ? layerShown(e_.layer) : true);
}

// --- TABLES and BLOCKS -----------------------------------------------------------------------------

int DxfConverter::copyFontTable() {
    std::string path = DxfConfig::locate("dxf_fonts.tbl");
    if (!file_exists(path)) return 1;
    std::FILE* f = open_file(path, "rb");
    if (!f) {
        std::fprintf(io_.err, "%s\n", message_text(141));
        errorExit(6);
    }
    std::string text;
    char buffer[8192];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos || end - pos > 254) {
            std::fprintf(io_.err, "%s\n", message_text(142));
            errorExit(6);
        }
        std::string l = text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!line(l)) reportWriteFailure("TABLES");
        pos = end + 1;
    }
    return 0;
}

void DxfConverter::writeTablesSection() {
    writeBlockDefinitions();
    if (!beginSection("TABLES") || !beginTable(1, "LTYPE")) reportWriteFailure("TABLES");
    for (int row = 0; row < line_type_row_count; ++row) {
        const C_line_type_row& t = line_type_rows[row];
        char total[64];
        c_snprintf(total, sizeof total, "%f", static_cast<double>(t.total));
        bool ok = line("  0") && line("LTYPE") && line("  2") && line(lineTypeName(row)) && line(" 70") &&
                  line("   64") && line("  3") && line(t.description) && line(" 72") && line("   65") && line(" 73") &&
                  integer6(t.count) && line(" 40") && line(total);
        for (int d = 0; d < t.count && ok; ++d) {
            char dash[64];
            c_snprintf(dash, sizeof dash, "%f", static_cast<double>(t.dashes[d]));
            ok = line(" 49") && line(dash);
        }
        if (!ok) reportWriteFailure("TABLES");
    }
    if (!endTable()) reportWriteFailure("TABLES");

    // Layer "0" always (INSERTs and block headers name it), the layers of the elements, the
    // layers the configuration names and, with ltype_to_layer, the layers of that mapping; every
    // name once.
    std::string entries;
    int count = 0;
    std::string fromElements = layerFile_.contents();
    if (!definedLayers_.count("0")) {
        entries += layer_entry("0", 7, lineTypeName(0));
        ++count;
    }
    entries += fromElements;
    count += layerCount_;
    auto add = [&](const std::string& name, int colour, const char* lineType) {
        if (!definedLayers_.insert(upper(name)).second) return;
        entries += layer_entry(name, colour, lineType);
        ++count;
    };
    definedLayers_.insert("0");
    for (const std::string& name : config_.layerValues()) add(name, 7, lineTypeName(0));
    if (config_.isOn("ltype_to_layer")) {
        for (const auto& [name, key] : config_.ltypeLayers()) {
            int colour = config_.colourFor(key % 10);
            if (colour < 0) colour = key % 10;
            // The line type names a row of the table; without a name, the row of its number.
            const char* lineType = lineTypeName(line_type_row(key / 10));
            if (const std::string* n = config_.lineTypeNameFor(key / 10))
                if (int row = line_type_row_of_name(*n, names_); row >= 0) lineType = lineTypeName(row);
            add(name, colour, lineType);
        }
    }
    if (!beginTable(count, "LAYER") || !io_.output->writeBytes(entries.data(), entries.size()) || !endTable())
        reportWriteFailure("TABLES");
    layerFile_.remove();

    if (!beginTable(1, "STYLE")) reportWriteFailure("TABLES");
    if (copyFontTable() != 0) {
        bool ok = line("  0") && line("STYLE") && line("  2") && line("STANDARD") && line(" 70") && line("     0") &&
                  line(" 40") && line("0.0") && line(" 41") && line("1.0") && line(" 50") && line("0.0") &&
                  line(" 71") && line("     0") && line(" 42") && line("5.0") && line("  3") && line("txt") &&
                  line("  4") && line("");
        if (!ok) reportWriteFailure("TABLES");
    }
    if (!endTable() || !beginTable(0, "VIEW") || !endTable() || !endSection() || !io_.output->flush())
        reportWriteFailure("TABLES");
}

void DxfConverter::writeBlocksSection() {
    std::string shapes = shapeFile_.contents();
    std::string blocks = blockFile_.contents();
    bool ok = beginSection("BLOCKS") && io_.output->writeBytes(shapes.data(), shapes.size()) &&
              io_.output->writeBytes(blocks.data(), blocks.size()) && endSection();
    blockFile_.remove();
    if (!ok) reportWriteFailure("BLOCKS");
}

} // namespace drw2dxf
