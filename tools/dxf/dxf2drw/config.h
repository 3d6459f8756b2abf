// tools/dxf/dxf2drw/config.h - C_import_config, the user's mapping of DXF names and numbers to
// drawing values, the character conversion tables and C_unknown_names, the values no entry maps.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace dxf2drw {

/// The DXF colour numbers, text style names and line-type names that no configuration entry
/// maps, each value once.
class C_unknown_names {
public:
    void addColour(int colour) { colours_.insert(colour); }
    void addFont(const std::string& name) { fonts_.insert(name); }
    void addLineType(const std::string& name) { lineTypes_.insert(name); }
    bool isEmpty() const { return colours_.empty() && fonts_.empty() && lineTypes_.empty(); }
    /// Colours, fonts, line types: each non-empty list as its catalogue title (116, 117, 118),
    /// its values from the greatest down, and an empty line.
    void report(std::FILE* out) const;
    std::string reportText() const;

private:
    std::set<int, std::greater<int>> colours_;
    // Byte order of unsigned characters, greatest first.
    struct C_byte_order {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::set<std::string, C_byte_order> fonts_;
    std::set<std::string, C_byte_order> lineTypes_;
};

/// A character conversion table: code c becomes map[c].
using C_char_table = std::array<std::uint8_t, 256>;

/// The drawing's line type of a standard line-type name of CAD files (CONTINUOUS 0, DASHED,
/// HIDDEN and DOT 1, CENTER, DASHDOT and BORDER 2, PHANTOM and DIVIDE 61, their German and
/// French names alike, in any case, with or without 2 and X2); -1 for any other name.
int standard_line_type(const std::string& name);

class C_import_config {
public:
    /// The configuration file name of a mode: "dxf2drw.cfg", "sw_dxf2drw.cfg", "dxf2tbl.cfg".
    static const char* fileName(int mode);

    /// Locates and reads the mode's file, reporting "dxf2drw.cfg : <path>" on out; 0 if read to
    /// the end, 1 if it would not open or had an over-long line (message 111 on err).
    int load(int mode, std::FILE* out, std::FILE* err);
    /// The four line-type names title blocks always know (entered by load in mode 2).
    void addTitleBlockLineTypes();
    /// Reads configuration text (the file's contents); the same results as load.
    int loadText(const std::string& text, std::FILE* err);
    /// Adds one line (without its line end) when its key is known; over-long fields are
    /// reported (112, 113, 114) and the line ignored.
    void addLine(const std::string& line, std::FILE* err);

    // Lookups; the first entry of a key wins.
    /// map: 1 unless an entry says otherwise.
    int isEnabled(const std::string& kind) const;
    /// konv: the switch value, 0 when absent.
    int switchValue(const std::string& name) const;
    /// layer: the target layer of an entity kind; null when none or empty.
    const std::string* layerFor(const std::string& kind) const;
    /// The non-empty target layers of the layer entries, in file order.
    const std::vector<std::string>& layerTargets() const { return layerTargets_; }
    /// color: the drawing colour, -1 (and the number reported) when not configured.
    int colourFor(int dxfColour);
    /// The same without reporting an unmapped number.
    int colourLookup(int dxfColour) const;
    /// nc_color: the pen, -1 when not configured.
    int penFor(int dxfColour) const;
    /// ltype: the line-type number, -1 (and the name reported) when not configured.
    int lineTypeFor(const std::string& name);
    /// The number of the first ltype entry of the name, -1 without one (nothing reported).
    int configuredLineType(const std::string& name) const;
    /// font: the drawing font of a style; null (and the style reported) when not configured.
    const std::string* fontFor(const std::string& style);
    /// fontfac and fontefac: 1.0 when not configured or for a null name.
    double fontFactor(const std::string* style) const;
    double widthFactor(const std::string* style) const;

    /// The conversion table of a key ("STANDARD_to_std"): loaded from the file of that name
    /// once; null (with a message on err) when the file is missing or holds an invalid pair.
    const C_char_table* conversionTable(const std::string& key, std::FILE* err);
    /// Fills a table from the text of a conversion file: the identity, then every "from to"
    /// line; false (with a message on err for each invalid pair) when a pair is out of range.
    static bool parseConversionTable(const std::string& key, const std::string& text, C_char_table& table,
                                     std::FILE* err);

    C_unknown_names& unknown() { return unknown_; }
    const C_unknown_names& unknown() const { return unknown_; }

private:
    // Keys compare exactly; DXF names differ only in letter case from one writer to the
    // next, so a key found in no exact entry is tried without regard to case.
    template <class V>
    struct C_table {
        std::unordered_map<std::string, V> first;
        std::unordered_map<std::string, V> folded;
        void add(const std::string& key, const V& value);
        const V* find(const std::string& key) const;
    };

    C_table<int> map_, konv_, ltype_;
    C_table<std::string> layer_, font_;
    C_table<double> fontfac_, fontefac_;
    std::unordered_map<int, int> colour_, pen_;
    std::vector<std::string> layerTargets_;
    std::map<std::string, C_char_table> conversions_;
    C_unknown_names unknown_;
};

} // namespace dxf2drw
