// dimension/dimension_record.cpp - the dimension's records: the native drawing file (full record
// of modes 1 and 4, short record of the converter modes 2 and 3, the layouts of versions 400 to
// 900) and the '@' text export (the measure record and the group form).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/pointer_map.h"
#include "dimension/dimension_impl.h"
#include "elements/base/factory.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"

using namespace dimension_impl;

namespace {

constexpr double half_pi_exact = 1.5707963267948966;

// The largest text the length word can carry.
constexpr std::size_t text_limit = 255;

// The version whose full record output modes 1 and 4 write.
constexpr int native_record_version = 902;

bool full_mode(int mode) {
    return mode == 1 || mode == 4;
}

// The stored text: the first separator becomes '.', padded to the decimals unless the text is
// fixed. A text without the separator of the setting whose number has a point (an imported
// "111.8" under the decimal comma) keeps that point as its separator: a second one appended
// would make it "111.8.00", which reads back as another text.
std::string stored_text(const C_dim_params& d) {
    std::string t = d.text.text();
    if (t.empty()) return t;
    const char separator = settings.decimalComma() ? ',' : '.';
    const int decimals = d.decimals & 0x7f;
    const bool fixed = d.ps & 0x50;
    std::size_t at = t.find(separator);
    if (at == std::string::npos) at = t.find('.');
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

void line(C_output_file& out, const char* text) {
    out.writeLine(text, 0);
}

void number(C_output_file& out, double v) {
    out.writeLine(format_string("#%.6f", v), 0);
}

} // namespace

bool CDIMENSION::passesAsDimension() const {
    const int k = kind();
    return (k == dim_kind_linear || k == dim_kind_radius || k == dim_kind_diameter) &&
           settings.dimensionsAsGroups() == 0 && (d_.nc & 0x0f) == 0 && d_.hv != 0x10;
}

void CDIMENSION::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    auto* self = const_cast<CDIMENSION*>(this);
    const unsigned char hv = d_.hv, arrow = d_.arrow;
    if (!full_mode(mode)) {
        if (((d_.hv & 0x01) && d_.angle != 0.0) || ((d_.hv & 0x02) && std::fabs(d_.angle) != half_pi_exact))
            self->d_.hv = 0;
        self->d_.arrow = static_cast<unsigned char>(d_.arrow & ~0x90);
    }
    switch (mode) {
    case 1:
    case 4:
        storeHeader(out, dimension_type_code);
        storeData(out);
        break;
    case 2:
        if (passesAsDimension()) storeHeader(out, dimension_type_code);
        storeData(out);
        break;
    case 3:
        if ((d_.nc & 0x7f) || (d_.type & 0x40)) {
            self->storeAsGroup(out);
        } else {
            storeHeader(out, dimension_type_code);
            storeData(out);
        }
        break;
    case 9:
    case 10:
    case 11:
        if ((d_.type & 0x10) || (d_.type & 0x40) || (d_.nc & 0x04)) {
            out.writeLine("", 0);
            const int n = export_record_counter++;
            self->exportParts(out, 0);
            store_parts_group(out, n, layer());
            out.writeLine("", 0);
        } else {
            storeHeader(out, dimension_type_code);
            storeData(out);
        }
        break;
    default: break;
    }
    self->d_.hv = hv;
    self->d_.arrow = arrow;
}

void CDIMENSION::storeData(C_output_file& out) const {
    const int mode = settings.outputMode();
    auto* self = const_cast<CDIMENSION*>(this);
    const unsigned char hv = d_.hv;
    bool record = mode == 1 || mode == 3 || mode == 4;
    if (mode == 2) {
        if (passesAsDimension()) {
            if (d_.hv & 0x20) self->d_.hv = 0;
            record = true;
        } else {
            self->storeAsGroup(out);
        }
    }
    if (record)
        storeRecord(out, full_mode(mode));
    else if (mode >= 9 && mode <= 11)
        self->storeMeasureBody(out);
    self->d_.hv = hv;
}

void CDIMENSION::storeRecord(C_output_file& out, bool full) const {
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
    if (full) {
        out.writeValue(d.axoAngleI);
        out.writeValue(d.axoAngleJ);
        out.writeValue(d.axoType);
        out.writeValue(d.axoPlane);
        out.writeValue(d.textOffsetAngle);
        out.writeValue(d.textOffsetDistance);
        out.writeValue(d.arcStart);
        out.writeValue(d.arcSpan);
        out.writeValue(d.frame);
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
    if (full) out.writeString(d.secondText);
}

int CDIMENSION::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    return retrieveData(in);
}

namespace {

// The distance of the text of the running form from the dimension line's direction.
double running_text_distance(const C_dim_params& d) {
    const C_point v = (d.hv & 0x01) ? C_point(std::tan(d.textOffsetAngle + half_pi) * d.dtd, -d.dtd)
                                    : C_point(d.dtd, std::tan(d.textOffsetAngle) * d.dtd);
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

int CDIMENSION::retrieveData(C_input_file& in) {
    return retrieveData(in, nullptr);
}

// What the file holds is decided by the file (its version and whether it was written as a
// drawing with full records), never by the output mode that happens to be current: the
// stream must not lose its place.
int CDIMENSION::retrieveData(C_input_file& in, const T_record_trailer& trailer) {
    const int V = element_host().readVersion();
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
    if (settings.outputMode() == 3 && settings.retrieveFlag()) d.height = static_cast<float>(d.height * getScale());
    d.frame = 0;
    if (!element_host().readsConverterRecords()) {
        if (!retrieveTail(in, V, element_host().readsFullRecords())) return 0;
        return !trailer || trailer(in) ? 1 : 0;
    }
    // A file for the converter programs names version 690 whatever its records hold: mode 2
    // and 3 write the short record, mode 4 the full record of the native file. The layout is
    // the one that, read field by field, ends where a record can end (the next record's marker
    // or the end of the file); the values themselves may hold any bytes, marker bytes too.
    // The copy leaves the element ends out: they are put back by hand.
    const C_dim_params head = d_;
    const unsigned char of1 = d_.of1, of2 = d_.of2;
    auto restart = [&] {
        d_ = head;
        d_.of1 = of1;
        d_.of2 = of2;
    };
    struct Layout {
        int version;
        bool full;
    };
    const Layout layouts[] = {{V, false}, {native_record_version, true}};
    if (in.failed()) return 0;
    using element_factory::T_record_end;
    const long start = in.offset();
    bool fullCut = false;
    for (const Layout& layout : layouts) {
        restart();
        const bool read = retrieveTail(in, layout.version, layout.full) && (!trailer || trailer(in)) && !in.failed();
        const T_record_end end = read ? element_factory::recordEndAt(in) : T_record_end::none;
        // The zeros at the start of a full record's tail (axonometric angles of 0) read as a
        // short record without a font: ending so at the end of the file, it is a full record cut
        // short, which the full layout tells.
        if (end == T_record_end::marker || (end == T_record_end::stream_end && (layout.full || !d_.font.isEmpty())))
            return 1;
        if (layout.full) fullCut = in.failed();
        in.clearFailed();
        if (!in.seekBack(start)) return 0;
    }
    // Neither layout ends where a record can end. Cut by the end of the file: the stream is left
    // failed. Otherwise damaged: the record is refused, and the bytes after its short layout are
    // skipped up to the next marker (both said by the reader of the members).
    restart();
    retrieveTail(in, layouts[0].version, layouts[0].full);
    if (fullCut) in.setFailed();
    return 0;
}

// Fields 26 to 43 and the conversions of older versions.
int CDIMENSION::retrieveTail(C_input_file& in, int V, bool full) {
    C_dim_params& d = d_;
    if (V >= 610) {
        if (full) {
            in.readValue(d.axoAngleI);
            in.readValue(d.axoAngleJ);
            in.readValue(d.axoType);
            in.readValue(d.axoPlane);
        }
        if (V >= 680) {
            if (full) {
                in.readValue(d.textOffsetAngle);
                in.readValue(d.textOffsetDistance);
                if (V >= 700) {
                    in.readValue(d.arcStart);
                    in.readValue(d.arcSpan);
                } else {
                    d.arcStart = 0.0;
                    d.arcSpan = 0.0;
                }
                in.readValue(d.frame);
                if (V >= 900)
                    in.readValue(d.extraFlags);
                else
                    d.extraFlags = 0;
                if (V >= 800)
                    in.readValue(d.secondUnitFactor);
                else
                    d.secondUnitFactor = 0.0;
            }
        } else {
            d.textOffsetAngle = d.angle;
            if (d.nc & 0x06) d.angle = (d.hv & 0x01) ? 0.0 : half_pi;
            if (d.nc & 0x04) d.textOffsetDistance = running_text_distance(d);
        }
    } else {
        if (V < 480) {
            if (d.unitFactor == 0.001 || d.unitFactor == 1e-6 || d.unitFactor == 0.03937007874015748)
                d.ps = static_cast<unsigned char>(d.ps | 0x80);
            if (d.nc & 0x04) {
                d.angle = (d.hv & 0x01) ? half_pi : 0.0;
                if (d.lld > 0.0) d.dtd = -d.dtd;
            }
        }
        d.textOffsetAngle = d.angle;
        if (d.hv & 0x01) {
            d.angle = 0.0;
        } else if (d.hv & 0x02) {
            d.angle = half_pi;
        } else if ((d.type & 0x7f) == dim_kind_diameter && d.hv == 0) {
            d.hv = 0x20;
            d.angle = d.p1.angleTo(d.p2);
        }
        if (d.nc & 0x04) d.textOffsetDistance = running_text_distance(d);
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
    if (V >= 800 && full) in.readString(d.secondText);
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

// --- the '@measure' record ---------------------------------------------------------------------------

void CDIMENSION::storeMeasureBody(C_output_file& out) {
    C_dim_params& d = d_;
    if (!(d.nc & 0x04)) {
        line(out, "#0");
        if (!(d.type & 0x02)) line(out, "#0");
    }
    line(out, "#end");
    const unsigned char sh = d.sh;
    const double pct = d.pct;
    d.sh = static_cast<unsigned char>(d.sh & ~0x30);
    const bool exchanged = (d.nc & 0x50) == 0x50;
    if (d.nc & 0x40) {
        d.sh = static_cast<unsigned char>(d.sh & ~0x01);
        if (exchanged) {
            std::swap(d.p1, d.p2);
            d.pct = 0.0;
        }
    }
    const C_point A = referencePoint(1), B = referencePoint(2);
    auto points = [&](int n) {
        const double v[] = {d.p1.x, d.p1.y, d.p2.x, d.p2.y, d.p1.x, d.p1.y, d.p2.x, d.p2.y};
        for (int i = 0; i < n; ++i) number(out, v[i]);
    };
    switch (d.type) {
    case 0:
    case 8:
    case 32:
        line(out, (d.hv & 0x10)   ? "#arclength"
                  : (d.hv & 0x01) ? "#pointpointhor"
                  : (d.hv & 0x02) ? "#pointpointvert"
                                  : "#plc1plc2");
        points(8);
        // An arc length is read like an angle: the arc's centre between the measured points
        // and the ends of the dimension line, the radius of the dimension line last.
        if (d.hv & 0x10)
            for (double v : {d.intersection.x, d.intersection.y}) number(out, v);
        for (double v : {A.x, A.y, B.x, B.y}) number(out, v);
        if (d.hv & 0x10) number(out, d.intersection.distance(A));
        break;
    case 1: {
        const bool lines = (d.e1 && d.e1->getType() == 11) || (d.e2 && d.e2->getType() == 11);
        line(out, lines ? "#angle2lines" : "#angle3points");
        points(8);
        for (double v : {d.intersection.x, d.intersection.y, A.x, A.y, B.x, B.y, d.lld}) number(out, v);
        break;
    }
    case 2:
        line(out, "#radiusofsect");
        points(8);
        break;
    case 4:
        line(out, "#diamofcircle");
        points(8);
        for (double v : {A.x, A.y, B.x, B.y}) number(out, v);
        break;
    default: break;
    }
    line(out, d.prefix == 'M' ? "#pretext" : "#no_pretext");
    if (d.type == 1)
        line(out, "#no_symbol");
    else
        line(out, d.prefix == '{' ? "#square" : d.prefix == '}' ? "#diam" : d.prefix == 127 ? "#almost" : "#no_symbol");
    line(out, d.toleranced == 0 ? "#no_posttext" : d.toleranced == 1 ? "#minismax" : "#minandmax");
    line(out, !d.suffix.isEmpty() && !(d.suffix == "|") && !(d.suffix == "@") ? "#comment" : "#no_comment");
    line(out, d.pct >= 0.0 && d.pct <= 1.0 ? "#inside_text" : "#outside_text");
    line(out, "#not_translated");
    switch (d.frame) {
    case 1: line(out, "#box_control"); break;
    case 2: line(out, "#meas_theoretical"); break;
    case 3: line(out, "#meas_raw"); break;
    case 4: line(out, "#meas_aux"); break;
    default: line(out, "#meas_nul"); break;
    }
    line(out, "#no_line");
    line(out, "#0");
    const int a = d.arrow & 0x0f;
    const int k = kind();
    if (k == dim_kind_radius) {
        line(out, (d.extraFlags & 0x01) ? "#is_longmeasure" : "#is_shortmeasure");
        line(out, a == 3 ? "#no_arrow" : "#arrow");
    } else if (k == dim_kind_text_on_line) {
        if (d.sh & 0x01) {
            line(out, "#right");
            line(out, "#no_left");
            line(out, a == 3 ? "#no_right_arrow" : "#right_arrow");
            line(out, "#no_left_arrow");
        } else {
            line(out, "#no_right");
            line(out, "#left");
            line(out, "#no_right_arrow");
            line(out, a == 3 ? "#no_left_arrow" : "#left_arrow");
        }
    } else {
        line(out, "#right");
        line(out, "#left");
        bool none = a == 3;
        if (!none && (d.nc & 0x02)) {
            const double m = measure(0);
            none = textLength() > m || 2.0 * arrowDepth() >= m;
        }
        line(out, none ? "#no_right_arrow" : "#right_arrow");
        line(out, none ? "#no_left_arrow" : "#left_arrow");
    }
    exportParts(out, 1);
    storeFrameRecords(out);
    d.sh = sh;
    if (exchanged) {
        std::swap(d.p1, d.p2);
        d.pct = pct;
    }
}

void CDIMENSION::storeFrameRecords(C_output_file& out) const {
    if (d_.frame != 1 && d_.frame != 2) return;
    const C_point* F = workPoints_;
    C_attributes style = attributeRecord();
    style.lineType = 0;
    style.colour = 1;
    CLINE styleLine(F[0], F[1], style);
    const C_string layerName = settings.layerTable().layerName(layer());
    auto open = [&](const char* kindWord) {
        line(out, format_string("@%s %d", kindWord, export_record_counter++));
        line(out, layerName.isEmpty() ? format_string("#layer%d", layer()) : format_string("#%s", layerName.text()));
        line(out, format_string("#%d", layer()));
        line(out, "#visible");
        int red = 0, green = 0, blue = 0;
        element_host().screenColour(1, red, green, blue);
        line(out, format_string("#%d %d %d %d default", 1, red, green, blue));
    };
    auto close = [&] {
        line(out, "#0");
        styleLine.storeLineStyle(out);
    };
    auto segment = [&](const C_point& a, const C_point& b) {
        open("line");
        for (double v : {a.x, a.y, b.x, b.y}) number(out, v);
        close();
    };
    if (d_.frame == 1) {
        segment(F[0], F[3]);
        segment(F[1], F[2]);
        const double r = F[0].distance(F[1]) / 2.0;
        auto circle = [&](const C_point& c, const C_point& a, const C_point& b) {
            open("circle");
            number(out, c.x);
            number(out, c.y);
            number(out, r);
            line(out, "#+");
            line(out, "#arc");
            for (double v : {a.x, a.y, b.x, b.y}) number(out, v);
            close();
        };
        circle(F[5], F[1], F[0]);
        circle(F[6], F[3], F[2]);
    } else {
        for (int i = 1; i <= 4; ++i) segment(F[i - 1], F[i]);
    }
}
