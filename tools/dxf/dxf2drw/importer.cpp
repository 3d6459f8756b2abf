// tools/dxf/dxf2drw/importer.cpp - the pair reader, the HEADER, TABLES and BLOCKS phases and the
// layer and block lists of C_dxf_importer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/dxf2drw/importer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/format.h"
#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/source.h"

namespace dxf2drw {

using dxf_common::message_text;

namespace {

// The drawing has the layers 1 to 254 for elements.
constexpr int last_layer = 254;

bool starts_with(const std::string& value, const char* keyword) {
    return value.compare(0, std::strlen(keyword), keyword) == 0;
}

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Decimal digits after optional blanks and a sign; 0 without digits; saturated.
int integer_of(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < 1000000000LL) v = v * 10 + (*p - '0');
        ++p;
    }
    if (v > 2147483647LL) v = 2147483647LL;
    return static_cast<int>(negative ? -v : v);
}

double real_of(const std::string& s) {
    const char* p = s.c_str();
    const char* end = p + s.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+') ++p;
    double v = 0.0;
    auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc()) v = c_strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

C_dxf_importer::C_dxf_importer(int mode, C_import_config& config, C_dxf_source& source, std::FILE* out,
                               std::FILE* err)
    : mode_(mode), config_(config), source_(source), out_(out), err_(err) {
    layers_.emplace_back();
    blocks_.emplace_back();
    // Without a LAYER table every entity lies on layer 1 with the values of DXF's layer "0".
    standIn_.name = "0";
    standIn_.colour = config.colourLookup(7) >= 0 ? config.colourLookup(7) : 7;
    standIn_.pen = config.penFor(7) >= 0 ? config.penFor(7) : 7;
    standIn_.layerNumber = 1;
}

C_dxf_importer::~C_dxf_importer() = default;

void C_dxf_importer::setByBlockWord(char letter) {
    switch (letter) {
    case 'd': case 'D': byBlockWord_ = "VONBLOCK"; break;
    case 'e': case 'E': byBlockWord_ = "BYBLOCK"; break;
    case 'f': case 'F': byBlockWord_ = "DUBLOC"; break;
    default: break;
    }
}

void C_dxf_importer::fatal(int code) {
    throw C_fatal_exit{code};
}

// --- pairs ---------------------------------------------------------------------------------------

void append_latin1(std::string& out, unsigned long u);  // entities_2000.cpp

namespace {

// UTF-8 as Latin-1: a character beyond Latin-1 is replaced (append_latin1), a byte that begins no valid
// sequence stays as it is (a file that says UTF-8 and holds Latin-1 all the same).
void utf8_to_latin1(std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        bool valid = n >= 0 && i + static_cast<std::size_t>(n) < s.size() + (n == 0 ? 1 : 0);
        unsigned long u = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; valid && k <= n; ++k) {
            const unsigned char f = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            valid = (f & 0xC0) == 0x80;
            u = (u << 6) | (f & 0x3F);
        }
        if (!valid || n <= 0) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        append_latin1(out, u);
        i += static_cast<std::size_t>(n) + 1;
    }
    s.swap(out);
}

} // namespace

void C_dxf_importer::readValueLine() {
    if (!source_.readLine(value_)) {
        std::fprintf(err_, "%s\n", message_text(108));
        fatal(1);
    }
    if (utf8_) utf8_to_latin1(value_);
}

void C_dxf_importer::Kind_counts::add(const std::string& kind) {
    for (auto& k : counts_)
        if (k.first == kind) {
            ++k.second;
            return;
        }
    counts_.emplace_back(kind, 1);
}

std::string C_dxf_importer::Kind_counts::text() const {
    std::string list;
    for (const auto& k : counts_) list += (list.empty() ? "" : ", ") + std::to_string(k.second) + " " + k.first;
    return list;
}

std::string C_dxf_importer::cutTexts() const { return cutTexts_.text(); }

bool C_dxf_importer::claimsMore(const char* kind, int code, long claimed, long listed) {
    if (claimed <= listed) return false;
    std::fprintf(err_, "%s %s (%d: %ld, %ld)\n", message_text(157), kind, code, claimed, listed);
    leftOut_.add(kind);
    return true;
}

std::string C_dxf_importer::leftOut() const { return leftOut_.text(); }

void C_dxf_importer::readCodeLine() {
    if (!source_.readLine(line_)) {
        std::fprintf(err_, "%s\n", message_text(108));
        fatal(1);
    }
}

int C_dxf_importer::readPair() {
    readCodeLine();
    code_ = integer_of(line_);
    int c = code_;
    if (c >= 10 && c <= 19) {
        readValueLine();
        x_ = real_of(value_);
        readCodeLine();
        secondCode_ = integer_of(line_);
        if (secondCode_ != c + 10) {
            std::fprintf(err_, "%s %d\n", message_text(107), secondCode_);
            fatal(1);
        }
        readValueLine();
        y_ = real_of(value_);
    } else if (c >= 30 && c <= 49) {
        readValueLine();
        real_ = real_of(value_);
    } else if (c >= 50 && c <= 59) {
        readValueLine();
        angle_ = real_of(value_);
    } else if (c >= 60 && c <= 69) {
        readValueLine();
        int_ = integer_of(value_);
    } else if (c >= 70 && c <= 79) {
        readValueLine();
        flag_ = integer_of(value_);
    } else {
        readValueLine();
        if (c >= 1000 && c <= 1071) protocol_.count(0, "XDATA");
    }
    return c;
}

bool C_dxf_importer::startsWith(const char* keyword) const {
    return starts_with(value_, keyword);
}

int C_dxf_importer::readEntityPair() {
    long pos = source_.position();
    int c = readPair();
    if (c == 0) source_.seek(pos);
    return c;
}

void C_dxf_importer::skipEntity() {
    while (readEntityPair() != 0) {
    }
}

int C_dxf_importer::findSection(int code, const char* name) {
    long start = source_.position();
    for (;;) {
        while (!(readPair() == 0 && startsWith("SECTION"))) {
        }
        // Sections no later phase reads (HEADER, CLASSES, OBJECTS, ...) are passed over; the
        // next of TABLES, BLOCKS and ENTITIES is the only one examined, so they are found only
        // in this order.
        long pos = source_.position();
        int c = readPair();
        bool known = c == 2 && (value_ == "TABLES" || value_ == "BLOCKS" || value_ == "ENTITIES");
        if (!known && !(c == 2 && value_ == name)) {
            while (!(c == 0 && startsWith("ENDSEC"))) c = readPair();
            continue;
        }
        source_.seek(pos);
        for (;;) {
            c = readPair();
            if (c == code && value_ == name) return 1;
            if (c == 0 && startsWith("ENDSEC")) break;
        }
        std::fprintf(err_, "%s%s\n", name, message_text(120));
        source_.seek(start);
        return 0;
    }
}

void C_dxf_importer::takeColour(C_entity_values& v) const {
    // 256 is DXF's colour by layer, as if the entity gave none; a negative number marks a
    // layer that is off and names the same colour.
    int n = int_;
    if (n == 256) {
        v.hasColour = false;
        return;
    }
    v.hasColour = true;
    v.dxfColour = n < 0 ? -n : n;
}

// --- HEADER --------------------------------------------------------------------------------------

int C_dxf_importer::readHeader() {
    long start = source_.position();
    int c = readPair();
    while (c == 999) c = readPair();
    bool ok = c == 0 && startsWith("SECTION");
    if (ok) {
        c = readPair();
        ok = c == 2 && startsWith("HEADER");
    }
    if (!ok) {
        std::fprintf(err_, "HEADER%s\n", message_text(115));
        source_.seek(start);
        return -1;
    }
    C_point limMin(0, 0), limMax(1189, 841), extMin(0, 0), extMax(1189, 841);
    for (;;) {
        c = readPair();
        if (c == 0 && startsWith("ENDSEC")) break;
        if (c != 9) continue;
        if (startsWith("$ACADVER")) {
            c = readPair();
            // AC1021 and later write their texts in UTF-8.
            if (c == 1 && value_.size() >= 6 && value_.compare(0, 2, "AC") == 0 && value_.compare(2, 4, "1021") >= 0)
                utf8_ = true;
            continue;
        }
        C_point* target = startsWith("$LIMMIN")   ? &limMin
                          : startsWith("$LIMMAX") ? &limMax
                          : startsWith("$EXTMIN") ? &extMin
                          : startsWith("$EXTMAX") ? &extMax
                                                  : nullptr;
        if (!target) continue;
        long pos = source_.position();
        c = readPair();
        if (c >= 10 && c <= 19) {
            *target = C_point(x_, y_);
        } else {
            source_.seek(pos);   // a variable without a point: its pair is read as usual
        }
    }
    C_box box{std::fmin(limMin.x, extMin.x), std::fmin(limMin.y, extMin.y), std::fmax(limMax.x, extMax.x),
              std::fmax(limMax.y, extMax.y)};
    paper_.setPaperBox(C_box::spanning({box.xmin, box.ymin}, {box.xmax, box.ymax}));
    return 0;
}

// --- layers --------------------------------------------------------------------------------------

const DxfLayer& C_dxf_importer::layerEntry(int index) const {
    if (index >= 1 && index < static_cast<int>(layers_.size())) return layers_[static_cast<std::size_t>(index)];
    return standIn_;
}

bool C_dxf_importer::isByBlock(const std::string& name) const {
    // The configured word, and DXF's own name in any case.
    return name == byBlockWord_ || upper(name) == "BYBLOCK";
}

int C_dxf_importer::colourOf(int dxfColour) {
    int c = config_.colourFor(dxfColour);
    return c >= 0 ? c : dxfColour;
}

void C_dxf_importer::topLevelByBlock(int& colour, int& pen) {
    // No block gives it a colour: a colour 0 the configuration names, else the foreground
    // colour (7), as other programs draw it.
    const int c = config_.colourLookup(0), p = config_.penFor(0);
    const int c7 = config_.colourLookup(7), p7 = config_.penFor(7);
    colour = c >= 0 ? c : c7 >= 0 ? c7 : 7;
    pen = p >= 0 ? p : p7 >= 0 ? p7 : 7;
}

int C_dxf_importer::penOf(int dxfColour) const {
    int p = config_.penFor(dxfColour);
    return p >= 0 ? p : dxfColour;
}

void C_dxf_importer::readTables() {
    if (!findSection(2, "TABLES")) return;
    for (;;) {
        int c = readPair();
        if (c != 0) continue;
        if (startsWith("ENDSEC")) break;
        if (startsWith("LAYER")) readLayerTable();
        else if (startsWith("LTYPE")) readLineTypeTable();
    }
    // The layers beyond the drawing's last: one line says how many, and where their elements go.
    if (static_cast<int>(layers_.size()) - 1 > last_layer)
        std::fprintf(err_, "%s %d\n", message_text(158), static_cast<int>(layers_.size()) - 1 - last_layer);
    for (std::size_t j = 1; j < layers_.size(); ++j) {
        int number = static_cast<int>(j);
        if (number > last_layer) {
            number = last_layer;
            if (!foldNoted_) {
                foldNoted_ = true;
                protocol_.addNote(format_string("%s %d", message_text(124), static_cast<int>(layers_.size()) - 1));
            }
        } else {
            layerTable_.setLayerName(number, layers_[j].name.c_str());
            // The layer's state as the file gives it: shown and editable, or hidden.
            layerTable_.setState(number, layer_used | (layers_[j].hidden ? 0 : layer_editable));
        }
        layers_[j].layerNumber = number;
    }
}

void C_dxf_importer::readLayerTable() {
    // The reader stands after the first "0 LAYER"; the later records come through the same loop.
    for (;;) {
        int c = readPair();
        if (c == 0 && startsWith("ENDTAB")) break;
        if (c == 2) {
            DxfLayer layer;
            layer.name = value_;
            layers_.push_back(layer);
            layerIndex_.emplace(upper(value_), static_cast<int>(layers_.size()) - 1);
        } else if (layers_.size() > 1 && c == 6) {
            // DXF's "BYLAYER" on a layer means nothing more than the default.
            layers_.back().lineType = upper(value_) == "BYLAYER" ? 0 : lineTypeNumber(value_);
        } else if (layers_.size() > 1 && c == 70) {
            if (flag_ & 1) layers_.back().hidden = true;
        } else if (layers_.size() > 1 && c == 62) {
            if (int_ < 0) layers_.back().hidden = true;
            int n = int_ < 0 ? -int_ : int_;
            layers_.back().colour = colourOf(n);
            layers_.back().pen = penOf(n);
        }
    }
    for (const std::string& target : config_.layerTargets()) {
        DxfLayer layer;
        layer.name = target;
        layer.lineType = 1;
        layer.colour = 1;
        layers_.push_back(layer);
        layerIndex_.emplace(upper(target), static_cast<int>(layers_.size()) - 1);
    }
}

int C_dxf_importer::selectLayer(const std::string& name) {
    auto it = layerIndex_.find(upper(name));
    if (it == layerIndex_.end()) {
        currentLayerEntry_ = 1;
        return 1;
    }
    currentLayerEntry_ = it->second;
    return layers_[static_cast<std::size_t>(it->second)].layerNumber;
}

std::uint8_t C_dxf_importer::layerByte() const {
    int n = currentLayer_;
    if (n < 1) n = 1;
    if (n > last_layer) n = last_layer;
    return static_cast<std::uint8_t>(n);
}

void C_dxf_importer::applyKindLayer(const char* kind) {
    if (const std::string* target = config_.layerFor(kind)) currentLayer_ = selectLayer(*target);
}

// --- blocks --------------------------------------------------------------------------------------

void C_dxf_importer::readBlocks() {
    if (!findSection(2, "BLOCKS")) return;
    for (;;) {
        int c = readPair();
        if (c != 0) continue;
        if (startsWith("ENDSEC")) break;
        if (startsWith("BLOCK")) readBlockDefinition();
    }
    blockGroup_ = nullptr;
}

void C_dxf_importer::readBlockDefinition() {
    // The BLOCK record itself: name, layer and base point. Pairs of the entities that follow
    // never change them.
    std::string name;
    C_point base;
    while (int c = readEntityPair()) {
        if (c == 2) name = value_;
        else if (c == 8) currentLayer_ = selectLayer(value_);
        else if (c == 10) base = C_point(x_, y_);
    }
    DxfBlock block;
    block.name = name;
    block.group = std::make_unique<C_group>();
    block.base = base;
    blockGroup_ = block.group.get();
    blocks_.push_back(std::move(block));
    blockIndex_.emplace(upper(name), static_cast<int>(blocks_.size()) - 1);
    protocol_.count(0, "BLOCK");

    for (;;) {
        long pos = source_.position();
        int c = readPair();
        if (c != 0) continue;
        if (startsWith("ENDBLK")) {
            skipEntity();
            return;
        }
        if (startsWith("ENDSEC") || startsWith("BLOCK")) {
            source_.seek(pos);   // a definition without its end: the next one or the section end
            return;
        }
        if (!config_.isEnabled(value_)) {
            protocol_.count(0, value_.c_str());
            skipEntity();
            continue;
        }
        protocol_.count(1, value_.c_str());
        dispatchBlockEntity();
    }
}

void C_dxf_importer::dispatchBlockEntity() {
    if (startsWith("LINE") || startsWith("3DLINE")) convertLine(true);
    else if (startsWith("ATTDEF")) skipEntity();
    else if (startsWith("CIRCLE")) convertCircle(true);
    else if (startsWith("ARC")) convertArc(true);
    else if (startsWith("TEXT")) convertText(true);
    else if (startsWith("SHAPE")) convertShape(true);
    else if (startsWith("SOLID") || startsWith("TRACE") || startsWith("3DFACE")) convertFace(true, value_);
    else if (startsWith("INSERT")) readInsertReference(false);
    else if (startsWith("DIMENSION")) readInsertReference(true);
    else if (startsWith("POINT")) convertPoint(true);
    else if (startsWith("POLYLINE") || startsWith("VERTEX") || startsWith("SEQEND")) convertPolyline(true, value_);
    else if (convertNewKind(true, std::string(value_))) return;
    else {
        leftOut_.add(value_);
        skipEntity();
    }
}

int C_dxf_importer::blockIndexOf(const std::string& name) {
    auto it = blockIndex_.find(upper(name));
    if (it != blockIndex_.end()) return it->second;
    // Each name without a block is said once; its references are left out and counted.
    if (unknownBlocks_.insert(name).second) std::fprintf(err_, "%s %s\n", message_text(109), name.c_str());
    return -1;
}

// --- entities ------------------------------------------------------------------------------------

void C_dxf_importer::readEntities() {
    if (!findSection(2, "ENTITIES")) {
        std::fprintf(err_, "%s\n", message_text(110));
        fatal(1);
    }
    for (;;) {
        int c = readPair();
        if (c != 0) {
            protocol_.count(0, "SONSTIGE");
            continue;
        }
        if (startsWith("ENDSEC")) break;
        std::string kind = value_;
        if (!config_.isEnabled(kind)) {
            protocol_.count(0, kind.c_str());
            continue;
        }
        protocol_.count(1, kind.c_str());
        if (startsWith("LINE") || startsWith("3DLINE")) convertLine(false);
        else if (startsWith("CIRCLE")) convertCircle(false);
        else if (startsWith("ARC")) convertArc(false);
        else if (startsWith("TEXT")) convertText(false);
        else if (startsWith("SHAPE")) convertShape(false);
        else if (startsWith("ATTRIB")) continue;   // an ATTRIB outside an INSERT
        else if (startsWith("SOLID") || startsWith("TRACE") || startsWith("3DFACE")) convertFace(false, kind);
        else if (startsWith("DIMENSION")) convertInsert(true);
        else if (startsWith("INSERT")) convertInsert(false);
        else if (startsWith("POLYLINE") || startsWith("VERTEX") || startsWith("SEQEND")) convertPolyline(false, kind);
        else if (startsWith("POINT")) convertPoint(false);
        else if (convertNewKind(false, kind)) continue;
        else {
            protocol_.count(0, "SONSTIGE");
            leftOut_.add(kind);
        }
    }
}

} // namespace dxf2drw
