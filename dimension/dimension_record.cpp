// dimension/dimension_record.cpp - the dimension's record in the native drawing file and the
// group of its drawn parts in the '@' text export. The conversion into primitives of the binary
// variants, the '@measure' record and the layouts of older versions belong to the record code
// that completes this file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/file_stream.h"
#include "core/pointer_map.h"
#include "elements/text/text.h"
#include "shell/settings/settings.h"

namespace {

constexpr double half_pi_exact = 1.5707963267948966;

// The largest text the length word can carry.
constexpr std::size_t text_limit = 255;

bool full_mode(int mode) {
    return mode == 1 || mode == 4;
}

// The stored text: the first separator becomes '.', padded to the decimals unless the text is
// fixed.
std::string stored_text(const C_dim_params& d) {
    std::string t = d.text.text();
    if (t.empty()) return t;
    const char separator = settings.decimalComma() ? ',' : '.';
    const int decimals = d.decimals & 0x7f;
    const bool fixed = d.ps & 0x50;
    const std::size_t at = t.find(separator);
    if (at != std::string::npos) {
        t[at] = '.';
        if (!fixed)
            while (static_cast<int>(t.size() - at - 1) < decimals) t += '0';
    } else if (!fixed) {
        t += '.';
        t.append(static_cast<std::size_t>(decimals), '0');
    }
    if (t.size() > text_limit) t.resize(text_limit);
    return t;
}

} // namespace

void CDIMENSION::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    auto* self = const_cast<CDIMENSION*>(this);
    const unsigned char hv = d_.hv, arrow = d_.arrow;
    if (!full_mode(mode)) {
        if (((d_.hv & 0x01) && d_.angle != 0.0) || ((d_.hv & 0x02) && std::fabs(d_.angle) != half_pi_exact))
            self->d_.hv = 0;
        self->d_.arrow = static_cast<unsigned char>(d_.arrow & ~0x90);
    }
    if (mode >= 1 && mode <= 4) {
        storeHeader(out, dimension_type_code);
        storeData(out);
    } else if (mode >= 9 && mode <= 11 &&
               (kind() == dim_kind_text_on_arc || kind() == dim_kind_point_mark || (d_.nc & 0x04))) {
        out.writeLine("", 0);
        const int n = export_record_counter++;
        self->exportParts(out, 0);
        store_parts_group(out, n, layer());
        out.writeLine("", 0);
    }
    self->d_.hv = hv;
    self->d_.arrow = arrow;
}

void CDIMENSION::storeData(C_output_file& out) const {
    const int mode = settings.outputMode();
    const C_dim_params& d = d_;
    for (double v : {d.p1.x, d.p1.y, d.p2.x, d.p2.y}) out.writeValue(v);
    out.writeValue(static_cast<std::int32_t>(d.e1 ? d.e1->fileId() : 0));
    out.writeValue(d.of1);
    out.writeValue(static_cast<std::int32_t>(d.e2 ? d.e2->fileId() : 0));
    out.writeValue(d.of2);
    for (double v : {d.intersection.x, d.intersection.y, d.lld, d.dtd, d.unitFactor, d.pct, d.angle, d.mhld})
        out.writeValue(v);
    for (unsigned char b : {d.arrow, d.toleranced, d.nc, d.sh, d.type, d.hv, d.ps}) out.writeValue(b);
    out.writeValue(d.height);
    out.writeValue(d.charSpacing);
    if (full_mode(mode)) {
        out.writeValue(d.axoAngleI);
        out.writeValue(d.axoAngleJ);
        out.writeValue(d.axoType);
        out.writeValue(d.axoPlane);
        out.writeValue(d.textOffsetAngle);
        out.writeValue(d.textOffsetDistance);
        out.writeValue(d.arcStart);
        out.writeValue(d.arcSpan);
        out.writeValue(static_cast<unsigned char>(0));   // the measure kind: ordinary
        out.writeValue(d.extraFlags);
        out.writeValue(d.secondUnitFactor);
    }
    out.writeString(d.font);
    const std::string text = stored_text(d);
    const auto word = static_cast<std::uint16_t>(text.size() | ((d.decimals & 0x80) ? 0x100 : 0));
    out.writeValue(word);
    if (!text.empty()) out.write(text.data(), static_cast<unsigned>(text.size()), 0);
    out.writeString(d.upper);
    out.writeString(d.lower);
    out.writeValue(static_cast<unsigned char>(d.prefix));
    out.writeString(d.suffix);
    if (full_mode(mode)) out.writeString(d.secondText);
}

int CDIMENSION::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    return retrieveData(in);
}

int CDIMENSION::retrieveData(C_input_file& in) {
    const int V = element_host().readVersion();
    const int M = settings.outputMode();
    C_dim_params& d = d_;
    for (double* v : {&d.p1.x, &d.p1.y, &d.p2.x, &d.p2.y}) in.readValue(*v);
    std::int32_t id1 = 0, id2 = 0;
    in.readValue(id1);
    in.readValue(d.of1);
    in.readValue(id2);
    in.readValue(d.of2);
    // The identifiers are elements only after remapLinks; until then no element is named.
    d.e1 = nullptr;
    d.e2 = nullptr;
    e1Id_ = d.of1 ? static_cast<std::uint32_t>(id1) : 0;
    e2Id_ = d.of2 ? static_cast<std::uint32_t>(id2) : 0;
    for (double* v : {&d.intersection.x, &d.intersection.y, &d.lld, &d.dtd, &d.unitFactor, &d.pct, &d.angle, &d.mhld})
        in.readValue(*v);
    for (unsigned char* b : {&d.arrow, &d.toleranced, &d.nc, &d.sh, &d.type, &d.hv, &d.ps}) in.readValue(*b);
    in.readValue(d.height);
    in.readValue(d.charSpacing);
    if (M == 3 && settings.retrieveFlag()) d.height = static_cast<float>(d.height * getScale());
    if (V >= 610) {
        if (full_mode(M) || M > 11) {
            in.readValue(d.axoAngleI);
            in.readValue(d.axoAngleJ);
            in.readValue(d.axoType);
            in.readValue(d.axoPlane);
        }
        if (V >= 680) {
            in.readValue(d.textOffsetAngle);
            in.readValue(d.textOffsetDistance);
            if (V >= 700) {
                in.readValue(d.arcStart);
                in.readValue(d.arcSpan);
            } else {
                d.arcStart = 0.0;
                d.arcSpan = 0.0;
            }
            unsigned char measureKind = 0;
            in.readValue(measureKind);
            if (V >= 900)
                in.readValue(d.extraFlags);
            else
                d.extraFlags = 0;
            if (V >= 800)
                in.readValue(d.secondUnitFactor);
            else
                d.secondUnitFactor = 0.0;
        }
    }
    in.readString(d.font);
    std::uint16_t word = 0;
    in.readValue(word);
    const unsigned n = word & 0xff;
    std::string text(n, '\0');
    if (n > 0) {
        in.read(text.data(), n, 0);
        d.decimals = (word & 0x100) ? 0x80 : 0;
    }
    in.readString(d.upper);
    in.readString(d.lower);
    unsigned char prefix = 0;
    in.readValue(prefix);
    d.prefix = static_cast<char>(prefix);
    in.readString(d.suffix);
    if (V >= 800) in.readString(d.secondText);
    if (in.failed()) return 0;

    // The decimals follow from the stored text: the characters after its last separator.
    const char separator = settings.decimalComma() ? ',' : '.';
    int separators = 0;
    for (char& c : text)
        if (c == '.') {
            c = separator;
            ++separators;
        }
    if ((V >= 600 || (d.ps & 0x10)) && (d.ps & 0x50)) {
        d.decimals = 0;
    } else if (separators == 0) {
        d.decimals = 0;
    } else {
        const bool keepZeros = d.decimals & 0x80;
        int w = 0;
        if (!keepZeros)
            while (!text.empty() && text.back() == '0') {
                text.pop_back();
                ++w;
            }
        const std::size_t at = text.rfind(separator);
        if (at != std::string::npos) {
            w += static_cast<int>(text.size() - at - 1);
            if (at + 1 == text.size()) text.pop_back();
        }
        d.decimals = static_cast<unsigned char>((w & 0x7f) | (keepZeros ? 0x80 : 0));
    }
    d.text = text.c_str();
    return 1;
}
