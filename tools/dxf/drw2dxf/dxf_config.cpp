// tools/dxf/drw2dxf/dxf_config.cpp - reading and looking up the configuration of drw2dxf.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/drw2dxf/dxf_config.h"

#include "core/format.h"
#include "core/path.h"
#include "core/string.h"
#include "tools/dxf/common/config_lines.h"

namespace drw2dxf {

std::string dxf_table_name(const std::string& name) {
    std::string n = name;
    while (!n.empty() && (n.back() == '\r' || n.back() == '\n' || n.back() == ' ' || n.back() == '\t')) n.pop_back();
    if (n.size() > 31) n.resize(31);
    for (char& c : n) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_' || c == '-')) c = '_';
    }
    return n;
}

const char* DxfConfig::fileName(int mode) {
    switch (mode) {
    case 1: return "sw_drw2dxf.cfg";
    case 2: return "tbl2dxf.cfg";
    default: return "drw2dxf.cfg";
    }
}

std::string DxfConfig::locate(const std::string& name) {
    C_string path;
    find_in_prefix_dirs(" dxf", name.c_str(), path);
    return path.str();
}

void DxfConfig::addTitleBlockLineTypes() {
    static const char* const names[] = {"AUSGEZOGEN", "GESTRICHELT", "GETRENNT", "PHANTOM"};
    for (int i = 0; i < 4; ++i) ltype_.push_back({std::to_string(i), names[i]});
}

int DxfConfig::read(int mode, const std::function<void(const std::string&)>& protocol, std::FILE* err) {
    if (mode == 2) addTitleBlockLineTypes();
    std::string path = locate(fileName(mode));
    protocol("Konfigurationsdatei: " + path);
    std::string text;
    if (!dxf_common::read_text_file(path, text)) {
        protocol("Konfigurationsdatei nicht vorhanden");
        return 1;
    }
    return readText(text, err);
}

int DxfConfig::readText(const std::string& text, std::FILE* err) {
    return dxf_common::for_each_config_line(text, err, [&](const std::string& line) { addLine(line, err); });
}

void DxfConfig::addLine(const std::string& raw, std::FILE* err) {
    dxf_common::C_config_line l = dxf_common::split_config_line(raw);
    if (l.kind.empty() || !dxf_common::config_fields_fit(l, err)) return;
    // A line without a key and a value gives nothing.
    if (!l.hasColon || !l.hasEquals) return;
    const std::string& kind = l.kind;
    if (kind == "map") {
        map_.push_back({l.key, c_atoi(l.value.c_str())});
    } else if (kind == "layer") {
        // The layers the configuration names are written as DXF names, as the drawing's are.
        layer_.push_back({l.key, dxf_table_name(l.value)});
    } else if (kind == "color") {
        colour_.push_back({l.key, c_atoi(l.value.c_str())});
    } else if (kind == "ltype") {
        ltype_.push_back({l.key, l.value});
    } else if (kind == "ltype_layer") {
        std::string layer = dxf_table_name(l.value);
        ltypeLayer_.push_back({l.key, layer});
        bool known = false;
        for (const auto& p : ltypeLayers_) known = known || p.first == layer;
        if (!known) ltypeLayers_.emplace_back(layer, c_atoi(l.key.c_str()));
    } else if (kind == "font") {
        font_.push_back({l.key, l.value});
    } else if (kind == "fontfac") {
        fontfac_.push_back({l.key, static_cast<float>(c_atof(l.value.c_str()))});
    } else if (kind == "approx") {
        approx_.push_back({l.key, static_cast<float>(c_atof(l.value.c_str()))});
    }
}

template <class V>
const V* DxfConfig::first(const std::vector<C_entry<V>>& list, const std::string& key) {
    for (const auto& e : list)
        if (e.key == key) return &e.value;
    return nullptr;
}

template <class V>
const V* DxfConfig::firstNumber(const std::vector<C_entry<V>>& list, int key) {
    for (const auto& e : list)
        if (c_atoi(e.key.c_str()) == key) return &e.value;
    return nullptr;
}

int DxfConfig::isOn(const std::string& name) const {
    const int* v = first(map_, name);
    return v ? *v : 1;
}

const std::string* DxfConfig::layerFor(const std::string& kind) const {
    const std::string* v = first(layer_, kind);
    return v && !v->empty() ? v : nullptr;
}

std::vector<std::string> DxfConfig::layerValues() const {
    std::vector<std::string> out;
    for (const auto& e : layer_)
        if (!e.value.empty()) out.push_back(e.value);
    return out;
}

int DxfConfig::colourFor(int colour) const {
    const int* v = firstNumber(colour_, colour);
    return v ? *v : -1;
}

const std::string* DxfConfig::lineTypeNameFor(int lineType) const {
    return firstNumber(ltype_, lineType);
}

const std::string* DxfConfig::ltypeToLayer(int lineType, int colour) const {
    return firstNumber(ltypeLayer_, lineType * 10 + colour);
}

const std::string* DxfConfig::styleFor(const std::string& font) const {
    return first(font_, font);
}

double DxfConfig::fontFactor(const std::string& font) const {
    const float* v = first(fontfac_, font);
    return v ? *v : 1.0;
}

double DxfConfig::approxFor(const std::string& kind) const {
    const float* v = first(approx_, kind);
    return v ? *v : 1.0;
}

} // namespace drw2dxf
