// tools/dxf/drw2dxf/dxf_config.h - DxfConfig, the configuration of drw2dxf: switches, layer names
// per element kind, colour and line-type mappings, layers by line type and colour, text styles,
// width factors and spline tolerances; and the font table "dxf_fonts.tbl".
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace drw2dxf {

/// A layer or block name as DXF R12 takes it, the rule of the translator's R12 road: line ends
/// and blanks at the end dropped, at most 31 characters, a to z upper-cased, every character
/// other than A to Z, 0 to 9, "_", "-" and "$" replaced by "_". Empty when nothing is left.
std::string dxf_table_name(const std::string& name);

class DxfConfig {
public:
    /// "drw2dxf.cfg", "sw_drw2dxf.cfg", "tbl2dxf.cfg" for the modes 0, 1, 2.
    static const char* fileName(int mode);
    /// The path a configuration or table name is found at: the folder dxf of the user, the
    /// installation and the site directory, the first that has it (else the last candidate).
    static std::string locate(const std::string& name);

    /// Reads the file of the mode. protocol gets "Konfigurationsdatei: <path>" and, when the file
    /// does not open, "Konfigurationsdatei nicht vorhanden". 0 read, 1 failed.
    int read(int mode, const std::function<void(const std::string&)>& protocol, std::FILE* err);
    /// Reads configuration text; 1 when a line is too long or the last one lacks its line end.
    int readText(const std::string& text, std::FILE* err);
    /// The four names title blocks give line types 0 to 3 (entered before the file in mode 2).
    void addTitleBlockLineTypes();

    /// map: the switch value; 1 when the key is absent.
    int isOn(const std::string& name) const;
    /// layer: the DXF layer of an element kind (made a DXF name, dxf_table_name); null when
    /// absent or empty.
    const std::string* layerFor(const std::string& kind) const;
    /// The layer entries with a value, in file order.
    std::vector<std::string> layerValues() const;
    /// color: the DXF colour of a drawing colour, -1 when absent.
    int colourFor(int colour) const;
    /// ltype: the line-type name of a drawing line type, null when absent.
    const std::string* lineTypeNameFor(int lineType) const;
    /// ltype_layer: the layer of line type x 10 + colour (a DXF name), null when absent.
    const std::string* ltypeToLayer(int lineType, int colour) const;
    /// The distinct ltype_layer layers with the key of their first entry.
    const std::vector<std::pair<std::string, int>>& ltypeLayers() const { return ltypeLayers_; }
    /// font: the DXF text style of a drawing font, null when absent.
    const std::string* styleFor(const std::string& font) const;
    /// fontfac: the width factor of a drawing font, 1.0 when absent.
    double fontFactor(const std::string& font) const;
    /// approx: the tolerance of an element kind, 1.0 when absent.
    double approxFor(const std::string& kind) const;

private:
    template <class V>
    struct C_entry {
        std::string key;
        V value;
    };
    template <class V>
    static const V* first(const std::vector<C_entry<V>>& list, const std::string& key);
    template <class V>
    static const V* firstNumber(const std::vector<C_entry<V>>& list, int key);
    void addLine(const std::string& raw, std::FILE* err);

    std::vector<C_entry<int>> map_;
    std::vector<C_entry<std::string>> layer_;
    std::vector<C_entry<int>> colour_;
    std::vector<C_entry<std::string>> ltype_;
    std::vector<C_entry<std::string>> ltypeLayer_;
    std::vector<std::pair<std::string, int>> ltypeLayers_;
    std::vector<C_entry<std::string>> font_;
    std::vector<C_entry<float>> fontfac_;
    std::vector<C_entry<float>> approx_;
};

} // namespace drw2dxf
