// tools/iges2drw/iges_dimensions.cpp - the dimension entities: dimension elements built from
// their arrowheads, witness lines and notes (the dimension road), or groups of their converted
// parts; the builders of the dimension elements; general symbols and sectioned areas.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_converter.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "dimension/dimension.h"
#include "elements/group/group.h"
#include "geometry/dim_params.h"
#include "tools/iges2drw/iges_vectors.h"

namespace {

/// The arrow code of a leader's form.
int arrow_code(int form) {
    switch (form) {
    case 2:
    case 11: return 1;
    case 3: return 2;
    case 4: return 3;
    case 9:
    case 10: return 4;
    case 5:
    case 12: return 8;
    default: return 0;
    }
}

/// The values a dimension takes from its IGES entity.
struct dimension_texts {
    C_string main, upper, lower;
    C_point textPoint;
    double height = 4.0, spacing = 0.5;
};

} // namespace

/// A text led by the plus-minus sign as the file gives it (Latin-1's sign or "%%p") is led by the
/// dimension font's "~" instead, which draws that sign.
void font_plus_minus(C_string& text, const C_string& font) {
    if (font != "mass" || text.isEmpty()) return;
    std::string t = text.text();
    if (static_cast<unsigned char>(t[0]) == 0xB1) t = "~" + t.substr(1);
    else if (t.rfind("%%p", 0) == 0 || t.rfind("%%P", 0) == 0) t = "~" + t.substr(3);
    else return;
    text = C_string(t.c_str());
}

/// The tolerance code of the texts; a lower text alone beginning with "~" moves into the upper.
int dimension_tolerance_code(C_string& upper, C_string& lower, const C_string& font) {
    bool u = !upper.isEmpty(), l = !lower.isEmpty();
    if (u && l) return 6;
    if (u) font_plus_minus(upper, font);
    if (u) return font == "mass" && upper.text()[0] == '~' ? 1 : 2;
    if (l) {
        font_plus_minus(lower, font);
        if (font == "mass" && lower.text()[0] == '~') {
            upper = lower;
            lower = C_string();
            return 1;
        }
        return 4;
    }
    return 0;
}

namespace {

/// The settings every builder makes, in the order of the builders.
C_dim_params common_params(const C_point& p1, const C_point& p2, const dimension_texts& t, int style, double offset,
                           int type) {
    C_dim_params d;
    d.p1 = p1;
    d.p2 = p2;
    d.e1 = d.e2 = nullptr;
    d.of1 = d.of2 = 0;
    d.dtd = offset;
    d.angle = 0;
    d.unitFactor = 1.0;
    d.decimals = 2;
    d.arrow = static_cast<unsigned char>(style);
    d.font = "mass";
    d.text = t.main;
    d.upper = t.upper;
    d.lower = t.lower;
    d.toleranced = static_cast<unsigned char>(dimension_tolerance_code(d.upper, d.lower, d.font));
    d.nc = 0;
    d.type = static_cast<unsigned char>(type);
    d.ps = 0;
    d.height = static_cast<float>(t.height);
    d.charSpacing = static_cast<float>(t.spacing);
    d.prefix = 0;
    d.suffix = C_string();
    return d;
}

/// A radius or diameter whose main text is the number alone, or the number after its own sign
/// (R; the diameter sign as Latin-1's, the mass font's or "%%c"), shows the drawing's sign before
/// the number, as the drawing program's own dimensions do: the text keeps the number, the sign
/// comes from `ps` (8 radius, 1 diameter). A linear dimension whose text is a number after the
/// diameter sign (a shaft's width) takes the sign the same way. Any other text stays as the note
/// writes it.
void take_circle_sign(int kind, C_dim_params& p) {
    std::string t = p.text.text();
    std::size_t at = 0;
    const bool diameter = kind == dim_kind_diameter || kind == dim_kind_linear;
    if (kind == dim_kind_radius && t.compare(0, 1, "R") == 0)
        at = 1;
    else if (diameter && (t.compare(0, 3, "%%c") == 0 || t.compare(0, 3, "%%C") == 0))
        at = 3;
    else if (diameter && !t.empty() && (t[0] == '}' || static_cast<unsigned char>(t[0]) == 0xD8))
        at = 1;
    else if (kind == dim_kind_linear)
        return;
    std::string number = t.substr(at);
    std::size_t end = number.size();
    while (end > 0 && number[end - 1] == '\n') --end;
    if (end == 0 || !std::isdigit(static_cast<unsigned char>(number[0]))) return;
    for (std::size_t k = 0; k < end; ++k)
        if (!std::isdigit(static_cast<unsigned char>(number[k])) && number[k] != '.' && number[k] != ',') return;
    p.text = number.c_str();
    p.ps = static_cast<unsigned char>(kind == dim_kind_radius ? 8 : 1);
}

} // namespace

CDIMENSION* make_linear_dimension(const C_point& p1, const C_point& p2, const C_point& a, const C_point& b,
                                  const C_point& c, const C_point& d, const C_point& e, const dimension_texts& t,
                                  int style, double offset) {
    C_dim_params p = common_params(p1, p2, t, style, offset, dim_kind_linear);
    take_circle_sign(dim_kind_linear, p);
    // hv 1 horizontal, 2 vertical, 0 aligned; the drawing program's dimension takes the
    // direction of its dimension line from `angle`.
    if (!same_value(a.x, b.x))
        p.hv = same_value(a.y, b.y) ? 1 : 0;
    else
        p.hv = 2;
    p.angle = p.hv == 1 ? 0.0 : p.hv == 2 ? iges_half_pi : direction_angle(p1.x, p1.y, p2.x, p2.y);
    double gap = std::hypot(d.x - p1.x, d.y - p1.y);
    p.sh = gap > 0 ? 48 : 0;
    p.mhld = gap > 0 ? gap : 0.0;
    p.intersection = C_point(0, 0);
    auto* dim = new CDIMENSION(p);
    dim->compute(c);
    dim->placeText(dim->referencePoint(1), e, dim->textLength() / 2);
    return dim;
}

CDIMENSION* make_angular_dimension(const C_point& vertex, const C_point& p1, const C_point& p2, const C_point& radius,
                                   const C_point& e, const dimension_texts& t, int style, double offset) {
    C_dim_params p = common_params(p1, p2, t, style, offset, dim_kind_angle);
    p.intersection = vertex;
    p.lld = std::fabs(std::hypot(radius.x - vertex.x, radius.y - vertex.y));
    p.sh = 0;
    p.mhld = 0;
    p.hv = 0;
    auto* dim = new CDIMENSION(p);
    dim->placeTextAngular(e, dim->textLength() / 2);
    return dim;
}

CDIMENSION* make_circle_dimension(int kind, const C_point& p1, const C_point& p2, const C_point& e,
                                  const dimension_texts& t, int style, double offset) {
    C_dim_params p = common_params(p1, p2, t, style, offset, kind);
    take_circle_sign(kind, p);
    // A diameter keeps its direction in `angle` (from p1 to p2): moving the drawing to its origin
    // places it again along it.
    if (kind == dim_kind_diameter) p.angle = direction_angle(p1.x, p1.y, p2.x, p2.y);
    p.intersection = C_point(0, 0);
    p.lld = 0;
    p.sh = 0;
    p.mhld = 0;
    p.hv = 0;
    auto* dim = new CDIMENSION(p);
    if (kind == dim_kind_diameter) dim->compute(e);
    dim->placeText(dim->referencePoint(1), e, dim->textLength() / 2);
    return dim;
}

// --- the dispatch of dimensions ------------------------------------------------------------------

int C_iges_converter::convertDimension(iges_record* r, const C_iges_chain& chain) {
    bool road = config.mapValue("2xxtodimension") != 0;
    switch (r->kind) {
    case iges_angular_dim: {
        const auto& m = r->iges.angular_dim();
        // Without a leader the road has no arrowhead to build from: the parts arrive instead.
        if (road && !m.witness1 && !m.witness2 && (m.leader1 || m.leader2)) return convertAngularDimension(r, chain);
        break;
    }
    case iges_diameter_dim: {
        const auto& m = r->iges.diameter_dim();
        if (road && m.leader1 && m.leader2) return convertDiameterDimension(r, chain);
        break;
    }
    case iges_linear_dim: {
        const auto& m = r->iges.linear_dim();
        if (road && m.leader1 && m.leader2 && m.witness1 && m.witness2) return convertLinearDimension(r, chain);
        break;
    }
    case iges_radius_dim:
        if (road && r->iges.radius_dim().leader) return convertRadiusDimension(r, chain);
        break;
    default: break;
    }
    return decomposeDimension(r, chain);
}

int C_iges_converter::leaderHead(iges_record* l, C_point& head, int& arrow, const C_iges_chain& chain) {
    if (!convertFlags[iges_arrow]) {
        if (l) l->conv_state = 2;
        return 0;
    }
    if (!l || l->kind != iges_arrow || l->severity > 0 || !viewAccepts(l) || !applyAttributes(l)) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), l);
    const auto& m = l->iges.arrow();
    iges_pt3 p = carryPoint({m.head.x, m.head.y, m.zt}, 44, own);
    head = C_point(p.x, p.y);
    arrow = arrow_code(l->form_nr);
    // The dimension draws the leader's arrowhead: the leader is not drawn a second time.
    l->conv_state = 2;
    return 0;
}

namespace {

/// A leader's head (and first segment point) in its own coordinates.
iges_pt3 raw_head(iges_record* l) {
    if (!l || l->kind != iges_arrow) return {};
    const auto& m = l->iges.arrow();
    return {m.head.x, m.head.y, m.zt};
}

bool raw_first_point(iges_record* l, iges_pt3& out) {
    if (!l || l->kind != iges_arrow || l->iges.arrow().points.empty()) return false;
    const auto& m = l->iges.arrow();
    out = {m.points[0].x, m.points[0].y, m.zt};
    return true;
}

} // namespace

/// The element of the dimension road into its place.
static void place_dimension(C_iges_converter& c, CDIMENSION* dim, iges_record* r) {
    dim->setAttributes(c.attributes.pen, c.attributes.lineType, c.attributes.colour, c.attributes.layer, c.attributes.scale);
    if (c.insertionMode == insert_associativity && c.assocGroup)
        dim->link(*c.assocGroup);
    else
        dim->link(*c.database->rootGroup());
    r->conv_state = 2;
}

int C_iges_converter::convertAngularDimension(iges_record* r, const C_iges_chain& chain) {
    if (!annotationEntry(r)) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    const auto& m = r->iges.angular_dim();
    iges_pt3 v = carryPoint({m.vertex.x, m.vertex.y, 0}, 39, own);
    if (!m.leader1 && !m.leader2) return 1;
    // A missing leader is absent: its head stays at the vertex.
    C_point h1(v.x, v.y), h2(v.x, v.y);
    int arrow = 0;
    leaderHead(m.leader1, h1, arrow, own);
    leaderHead(m.leader2, h2, arrow, own);
    protocol.leader_fix += 2;
    dimension_texts t;
    if (m.note)
        analyseDimensionNote(m.note, t.textPoint, t.main, t.upper, t.lower, t.height, t.spacing, own, raw_head(m.leader1),
                             raw_head(m.leader2));
    C_point vertex(v.x, v.y);
    double offset = std::hypot(t.textPoint.x - vertex.x, t.textPoint.y - vertex.y) - std::hypot(h1.x - vertex.x, h1.y - vertex.y);
    CDIMENSION* dim = make_angular_dimension(vertex, h1, h2, h1, t.textPoint, t, arrow, offset);
    place_dimension(*this, dim, r);
    return 1;
}

int C_iges_converter::convertDiameterDimension(iges_record* r, const C_iges_chain& chain) {
    if (!annotationEntry(r)) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    const auto& m = r->iges.diameter_dim();
    C_point h1, h2;
    int arrow = 0;
    leaderHead(m.leader1, h1, arrow, own);
    leaderHead(m.leader2, h2, arrow, own);
    protocol.leader_fix += 2;
    dimension_texts t;
    if (m.note)
        analyseDimensionNote(m.note, t.textPoint, t.main, t.upper, t.lower, t.height, t.spacing, own, raw_head(m.leader1),
                             raw_head(m.leader2));
    double offset = signed_line_distance({h1.x, h1.y}, {h2.x, h2.y}, {t.textPoint.x, t.textPoint.y});
    CDIMENSION* dim = make_circle_dimension(dim_kind_diameter, h1, h2, t.textPoint, t, arrow, offset);
    place_dimension(*this, dim, r);
    return 1;
}

int C_iges_converter::convertLinearDimension(iges_record* r, const C_iges_chain& chain) {
    if (!annotationEntry(r)) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    const auto& m = r->iges.linear_dim();
    C_point f[2], s[2], e[2];
    witnessLinePoints(m.witness1, f[0], s[0], e[0], own);
    witnessLinePoints(m.witness2, f[1], s[1], e[1], own);
    C_point h[2];
    int arrow = 0;
    leaderHead(m.leader1, h[0], arrow, own);
    leaderHead(m.leader2, h[1], arrow, own);
    protocol.leader_fix += 2;
    dimension_texts t;
    if (m.note)
        analyseDimensionNote(m.note, t.textPoint, t.main, t.upper, t.lower, t.height, t.spacing, own, raw_head(m.leader1),
                             raw_head(m.leader2));
    bool secondFirst = h[1].x < h[0].x || (same_value_tol(h[0].x, h[1].x, 0.00001) && h[1].y < h[0].y);
    int a = secondFirst ? 1 : 0, b = 1 - a;
    double offset = signed_line_distance({h[a].x, h[a].y}, {h[b].x, h[b].y}, {t.textPoint.x, t.textPoint.y});
    // The dimension line passes through the arrowheads; the witness lines' ends reach beyond it
    // by their overshoot, which the drawing program's dimension adds itself.
    CDIMENSION* dim = make_linear_dimension(f[a], f[b], h[a], h[b], h[a], s[a], t.textPoint, t, arrow, offset);
    place_dimension(*this, dim, r);
    return 1;
}

int C_iges_converter::convertRadiusDimension(iges_record* r, const C_iges_chain& chain) {
    if (!annotationEntry(r)) return 0;
    const auto& m = r->iges.radius_dim();
    if (!m.leader) return 1;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    C_point h;
    int arrow = 0;
    leaderHead(m.leader, h, arrow, own);
    protocol.leader_fix += 1;
    iges_pt3 c = carryPoint({m.centre.x, m.centre.y, 0}, 48, own);
    dimension_texts t;
    iges_pt3 first;
    // A leader without segment points has no second point: its head stands for it.
    if (!raw_first_point(m.leader, first)) first = raw_head(m.leader);
    if (m.note) analyseDimensionNote(m.note, t.textPoint, t.main, t.upper, t.lower, t.height, t.spacing, own, raw_head(m.leader), first);
    CDIMENSION* dim = make_circle_dimension(dim_kind_radius, C_point(c.x, c.y), h, t.textPoint, t, arrow, 2.0);
    place_dimension(*this, dim, r);
    return 1;
}

int C_iges_converter::decomposeDimension(iges_record* r, const C_iges_chain& chain) {
    if (!annotationEntry(r)) return 0;
    if (insertionMode == insert_annotation && r->kind != iges_angular_dim) {
        const char* text = r->kind == iges_diameter_dim   ? "nested geo diameter dimension (ignored)\n"
                           : r->kind == iges_linear_dim   ? "nested geo linear dimension (ignored)\n"
                           : r->kind == iges_ordinate_dim ? "nested ordinate diameter dimension (ignored)\n"
                           : r->kind == iges_point_dim    ? "nested geo point dimension (ignored)\n"
                                                          : "nested geo radius diameter dimension (ignored)\n";
        std::fprintf(stderr, "%s", text);
        return 0;
    }
    auto* group = new C_group();
    annotationGroup = group;
    int saved = insertionMode;
    insertionMode = insert_annotation;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    auto part = [&](iges_record* p, auto&& convert) {
        if (!p) return;
        inheritAttributes(r, p);
        convert(p);
    };
    auto note = [&](iges_record* p) { convertGeneralNote(p, own); };
    auto leader = [&](iges_record* p) { convertLeader(p, nullptr, own); };
    auto witness = [&](iges_record* p) { convertCopiousData(p, own); };
    switch (r->kind) {
    case iges_angular_dim: {
        const auto& m = r->iges.angular_dim();
        part(m.note, note);
        part(m.witness1, witness);
        part(m.witness2, witness);
        part(m.leader1, [&](iges_record* p) { convertLeader(p, r, own); });
        part(m.leader2, [&](iges_record* p) { convertLeader(p, r, own); });
        break;
    }
    case iges_diameter_dim: {
        const auto& m = r->iges.diameter_dim();
        part(m.note, note);
        part(m.leader1, leader);
        part(m.leader2, leader);
        break;
    }
    case iges_linear_dim: {
        const auto& m = r->iges.linear_dim();
        part(m.note, note);
        part(m.leader1, leader);
        part(m.leader2, leader);
        part(m.witness1, witness);
        part(m.witness2, witness);
        break;
    }
    case iges_ordinate_dim: {
        const auto& m = r->iges.ordinate_dim();
        part(m.note, note);
        part(m.line, [&](iges_record* p) {
            if (p->kind == iges_arrow)
                convertLeader(p, nullptr, own);
            else
                convertCopiousData(p, own);
        });
        break;
    }
    case iges_point_dim: {
        const auto& m = r->iges.point_dim();
        part(m.note, note);
        part(m.leader, leader);
        part(m.geometry, [&](iges_record* p) {
            if (p->kind == iges_circular_arc)
                convertCircularArc(p, own);
            else if (p->kind == iges_composite_curve)
                convertCompositeCurve(p, own);
        });
        break;
    }
    case iges_radius_dim: {
        const auto& m = r->iges.radius_dim();
        part(m.note, note);
        part(m.leader, leader);
        break;
    }
    default: break;
    }
    insertionMode = saved;
    if (insertionMode == insert_associativity && assocGroup)
        group->link(*assocGroup);
    else
        group->link(*database->rootGroup());
    r->conv_state = 2;
    return 1;
}

// --- general symbols and sectioned areas -----------------------------------------------------------

static void report_symbol_member(iges_record* r) {
    std::printf("Element %d nicht in General Symbol (228) enthalten\n", iges_type_table[r->kind].type);
}

int C_iges_converter::convertGeneralSymbol(iges_record* r, const C_iges_chain& chain) {
    if (!r) return 0;
    if (!convertFlags[iges_general_symbol]) {
        r->conv_state = 2;
        return 0;
    }
    if (r->severity > 1 || !viewAccepts(r) || !applyAttributes(r)) return 0;
    if (insertionMode == insert_annotation) {
        std::fprintf(stderr, "nested general_symbol (ignored)\n");
        return 0;
    }
    auto* group = new C_group();
    annotationGroup = group;
    int saved = insertionMode;
    insertionMode = insert_annotation;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    const auto& m = r->iges.general_symbol();
    if (m.note) {
        if (m.note->kind == iges_general_note) {
            inheritAttributes(r, m.note);
            convertGeneralNote(m.note, own);
        } else {
            report_symbol_member(m.note);
        }
    }
    for (iges_record* g : m.geo_lst) {
        if (!g) continue;
        inheritAttributes(r, g);
        switch (g->kind) {
        case iges_circular_arc:
        case iges_conic_arc:
        case iges_copious_data:
        case iges_line:
        case iges_parametric_spline:
        case iges_point: convertEntity(g, own); break;
        default: report_symbol_member(g); break;
        }
    }
    for (iges_record* l : m.lead_lst) {
        if (!l) continue;
        inheritAttributes(r, l);
        if (l->kind == iges_arrow)
            convertLeader(l, nullptr, own);
        else
            report_symbol_member(l);
    }
    r->conv_state = 2;
    insertionMode = saved;
    if (insertionMode == insert_associativity && assocGroup)
        group->link(*assocGroup);
    else if (insertionMode == insert_composite && compositeGroup)
        group->link(*compositeGroup);
    else
        group->link(*database->rootGroup());
    return 1;
}

int C_iges_converter::convertSectionedArea(iges_record* r, const C_iges_chain& chain) {
    (void)chain;
    if (!r) return 0;
    // The pass switches sectioned areas off in every run: they are only marked handled.
    if (!convertFlags[iges_section_area]) r->conv_state = 2;
    return 0;
}
