// tools/igeslib/iges_writer.cpp - the IGES file writer: value formats, parameter lines,
// numbering, the parameter data of every kind, directory entries and the file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/igeslib/iges_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// --- values --------------------------------------------------------------------------------------

std::string iges_format_real(double value) {
    if (!std::isfinite(value)) return "0.0";
    char text[64];
    if (std::fabs(value) >= 1e19) {
        std::snprintf(text, sizeof text, "%.15E", value);
        return text;
    }
    std::snprintf(text, sizeof text, "%.*f", 10, value);
    std::string s = text;
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == '0') --end;
    if (end < s.size()) s = s.substr(0, end) + "0";
    return s;
}

namespace {

std::string format_value(const iges_param& v) {
    switch (v.kind) {
    case value_integer: return std::to_string(v.int_value);
    case value_real: return iges_format_real(v.real_value);
    case value_string: return v.string_value.empty() ? std::string() : std::to_string(v.string_value.size()) + "H" + v.string_value;
    default: return {};
    }
}

void pad(std::string& line, std::size_t width) {
    if (line.size() < width) line.append(width - line.size(), ' ');
}

} // namespace

void iges_line_writer::flush(std::int32_t dirNr) {
    pad(line_, static_cast<std::size_t>(width()));
    char tail[32];
    ++count_;
    if (section_ == 'G') {
        std::snprintf(tail, sizeof tail, "G%7d\n", count_);
    } else {
        ++entryLines_;
        std::snprintf(tail, sizeof tail, " %7dP%7d\n", dirNr, count_);
    }
    out_ += line_;
    out_ += tail;
    line_.clear();
}

void iges_line_writer::put(const iges_param& value, std::int32_t dirNr) {
    const int w = width();
    std::string text = format_value(value);
    int room = w - static_cast<int>(line_.size()) - 1;
    if (static_cast<int>(text.size()) <= room) {
        line_ += text;
        line_ += paramDelimiter;
        return;
    }
    if (value.kind != value_string) {
        flush(dirNr);
        line_ += text;
        line_ += paramDelimiter;
        return;
    }
    // A string that does not fit: its count and "H" with its first characters, the rest from
    // column 1 of the following lines.
    if (room < 5) flush(dirNr);
    const std::string& chars = value.string_value;
    line_ += std::to_string(chars.size()) + "H";
    room = w - static_cast<int>(line_.size());
    std::size_t at = 0;
    while (at < chars.size()) {
        std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::max(room, 0)), chars.size() - at);
        line_.append(chars, at, take);
        at += take;
        if (static_cast<int>(line_.size()) >= w) flush(dirNr);
        room = w - static_cast<int>(line_.size());
    }
    line_ += paramDelimiter;
}

void iges_line_writer::end(std::int32_t dirNr) {
    if (!line_.empty()) line_.back() = recordDelimiter;
    flush(dirNr);
}

// --- numbering -------------------------------------------------------------------------------------

namespace {

/// The references of a record in the order the numbering follows them: the five directory
/// pointers, the associativity and property lists, then its kind's members.
void gather_references(iges_record* r, std::vector<iges_record*>& out) {
    out.clear();
    auto ref = [&](const iges_ref& v) {
        if (v.typ == 4) out.push_back(v.rec);
    };
    auto one = [&](iges_record* v) { out.push_back(v); };
    auto all = [&](const std::vector<iges_record*>& list, std::size_t n) {
        for (std::size_t i = 0; i < n && i < list.size(); ++i) out.push_back(list[i]);
    };
    ref(r->line_font);
    ref(r->level);
    ref(r->view);
    ref(r->color);
    ref(r->transf_m);
    all(r->assoc_lst, static_cast<std::size_t>(std::max(r->assoc_cnt, 0)));
    all(r->prop_lst, static_cast<std::size_t>(std::max(r->prop_cnt, 0)));
    if (std::holds_alternative<std::monostate>(r->iges.value)) return;
    iges_members& m = r->iges;
    switch (r->kind) {
    case iges_composite_curve: all(m.composite_curve().elem_lst, m.composite_curve().elem_lst.size()); break;
    case iges_plane: one(m.plane().bound); break;
    case iges_point: one(m.point().symbol); break;
    case iges_offset_curve: one(m.offset_curve().ptr), one(m.offset_curve().descr); break;
    case iges_angular_dim: {
        auto& d = m.angular_dim();
        one(d.note), one(d.witness1), one(d.witness2), one(d.leader1), one(d.leader2);
        break;
    }
    case iges_diameter_dim: one(m.diameter_dim().note), one(m.diameter_dim().leader1), one(m.diameter_dim().leader2); break;
    case iges_flag_note: one(m.flag_note().note), all(m.flag_note().leaders, m.flag_note().leaders.size()); break;
    case iges_general_label:
        one(m.general_label().note), all(m.general_label().leaders, m.general_label().leaders.size());
        break;
    case iges_general_note:
        for (const iges_note_text& t : m.general_note().note_lst) ref(t.font);
        break;
    case iges_linear_dim: {
        auto& d = m.linear_dim();
        one(d.note), one(d.witness1), one(d.witness2), one(d.leader1), one(d.leader2);
        break;
    }
    case iges_ordinate_dim: one(m.ordinate_dim().note), one(m.ordinate_dim().line); break;
    case iges_point_dim: one(m.point_dim().note), one(m.point_dim().leader), one(m.point_dim().geometry); break;
    case iges_radius_dim: one(m.radius_dim().note), one(m.radius_dim().leader); break;
    case iges_general_symbol: {
        auto& g = m.general_symbol();
        one(g.note), all(g.geo_lst, g.geo_lst.size()), all(g.lead_lst, g.lead_lst.size());
        break;
    }
    case iges_section_area:
        one(m.section_area().exterior), all(m.section_area().islands, m.section_area().islands.size());
        break;
    case iges_subfig_def:
    case iges_nsubfig_def: all(m.subfig_def().members, m.subfig_def().members.size()); break;
    case iges_assoc_inst: all(m.assoc_inst().list1, m.assoc_inst().list1.size()), all(m.assoc_inst().list2, m.assoc_inst().list2.size()); break;
    case iges_drawing: all(m.drawing().views, m.drawing().views.size()), all(m.drawing().annotations, m.drawing().annotations.size()); break;
    case iges_subfigure_inst:
    case iges_nsubfig_inst: one(m.subfigure_inst().definition); break;
    case iges_view:
        for (iges_record* p : m.view().planes) one(p);
        break;
    default: break;
    }
}

/// The provisional numbering: a record takes the counter before everything first reached
/// through it (depth first, with a stack of its own instead of recursion).
struct provisional_numbers {
    std::int32_t counter = 0;

    void number(iges_record* first, bool self) {
        if (!first || first->dir_nr != 0) return;
        if (self) first->dir_nr = counter++;
        std::vector<std::vector<iges_record*>> stack(1);
        std::vector<std::size_t> at(1, 0);
        gather_references(first, stack[0]);
        while (!stack.empty()) {
            std::size_t k = stack.size() - 1;
            if (at[k] >= stack[k].size()) {
                stack.pop_back();
                at.pop_back();
                continue;
            }
            iges_record* r = stack[k][at[k]++];
            if (!r || r->dir_nr != 0) continue;
            r->dir_nr = counter++;
            stack.emplace_back();
            at.push_back(0);
            gather_references(r, stack.back());
        }
    }
};

} // namespace

void iges_number_records(std::vector<iges_record*>& table) {
    const int count = static_cast<int>(table.size()) - 1;
    if (count <= 0) return;
    for (int i = 1; i <= count; ++i) {
        iges_record* r = table[static_cast<std::size_t>(i)];
        r->param_nr = 0;
        r->param_lines = 0;
        r->dir_nr = 0;
    }
    provisional_numbers w{-count};
    auto finish = [&](int k) {
        int finished = 0;
        for (int i = 1; i <= count; ++i) {
            iges_record* r = table[static_cast<std::size_t>(i)];
            if (r->dir_nr < 0) {
                r->dir_nr = 2 * (k + w.counter - r->dir_nr) - 1;
                ++finished;
            }
        }
        return finished;
    };
    for (int i = 1; i <= count; ++i)
        if (table[static_cast<std::size_t>(i)]->kind == iges_view) w.number(table[static_cast<std::size_t>(i)], true);
    int k1 = finish(0);
    for (int i = 1; i <= count; ++i)
        if (table[static_cast<std::size_t>(i)]->kind == iges_drawing) w.number(table[static_cast<std::size_t>(i)], true);
    for (int i = 1; i <= count; ++i) {
        iges_record* r = table[static_cast<std::size_t>(i)];
        if (r->dir_nr == 0 && r->subord_stat == independent) w.number(r, true);
    }
    if (w.counter < 0) {
        std::vector<iges_record*> orphans;
        for (int i = 1; i <= count; ++i)
            if (table[static_cast<std::size_t>(i)]->dir_nr == 0) orphans.push_back(table[static_cast<std::size_t>(i)]);
        for (iges_record* r : orphans) w.number(r, false);
        orphans.clear();
        for (int i = 1; i <= count; ++i)
            if (table[static_cast<std::size_t>(i)]->dir_nr == 0) orphans.push_back(table[static_cast<std::size_t>(i)]);
        for (iges_record* r : orphans) r->subord_stat = independent;
        for (iges_record* r : orphans) w.number(r, true);
    }
    finish(k1);
    // Shell sort by the numbers.
    for (int gap = count / 2; gap > 0; gap /= 2)
        for (int i = gap + 1; i <= count; ++i)
            for (int j = i; j - gap >= 1 && table[static_cast<std::size_t>(j - gap)]->dir_nr > table[static_cast<std::size_t>(j)]->dir_nr;
                 j -= gap)
                std::swap(table[static_cast<std::size_t>(j - gap)], table[static_cast<std::size_t>(j)]);
}

// --- parameter data --------------------------------------------------------------------------------

namespace {

struct pd {
    iges_line_writer& w;
    std::int32_t dir;

    void i(std::int64_t v) { w.put_int(static_cast<std::int32_t>(v), dir); }
    void r(double v) { w.put_real(v, dir); }
    void s(const std::string& v) { w.put_text(v, dir); }
    void p(const iges_record* v) { w.put_int(v ? v->dir_nr : 0, dir); }
    void xy(const iges_pt2& v) { r(v.x), r(v.y); }
    void xyz(const iges_pt3& v) { r(v.x), r(v.y), r(v.z); }
    void list(const std::vector<iges_record*>& v, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) p(k < v.size() ? v[k] : nullptr);
    }
    void coeff(const iges_poly_coeff& c) { r(c.a), r(c.b), r(c.c), r(c.d); }
    void segment(const iges_spline_segment& g) { coeff(g.xcoeff), coeff(g.ycoeff), coeff(g.zcoeff); }
};

std::size_t count_of(std::int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

/// The writers of the kinds; false for a kind without one.
bool write_kind(pd& o, iges_record* rec) {
    iges_members& m = rec->iges;
    switch (rec->kind) {
    case iges_circular_arc: {
        auto& a = m.circular_arc();
        o.r(a.zt), o.xy(a.centre), o.xy(a.start), o.xy(a.end);
        return true;
    }
    case iges_composite_curve: {
        auto& c = m.composite_curve();
        o.i(c.elem_cnt), o.list(c.elem_lst, count_of(c.elem_cnt));
        return true;
    }
    case iges_conic_arc: {
        auto& c = m.conic_arc();
        o.r(c.a), o.r(c.b), o.r(c.c), o.r(c.d), o.r(c.e), o.r(c.f), o.r(c.zt), o.xy(c.start), o.xy(c.end);
        return true;
    }
    case iges_copious_data: {
        auto& c = m.copious_data();
        o.i(c.interp_flag), o.i(c.elem_cnt);
        std::size_t n = count_of(c.elem_cnt);
        if (c.interp_flag == 1) {
            o.r(c.z_val);
            for (std::size_t k = 0; k < n; ++k) o.xy(k < c.elem_lst_2d.size() ? c.elem_lst_2d[k] : iges_pt2{});
        } else if (c.interp_flag == 2 || c.interp_flag == 3) {
            std::size_t per = c.interp_flag == 2 ? 3 : 6;
            for (std::size_t k = 0; k < n * per; ++k) o.r(k < c.elem_lst_3d.size() ? c.elem_lst_3d[k] : 0.0);
        }
        return true;
    }
    case iges_plane: {
        auto& p = m.plane();
        o.r(p.a), o.r(p.b), o.r(p.c), o.r(p.d), o.p(p.bound), o.r(p.x), o.r(p.y), o.r(p.z), o.r(p.size);
        return true;
    }
    case iges_line: o.xyz(m.line().start), o.xyz(m.line().end); return true;
    case iges_parametric_spline: {
        auto& sp = m.parametric_spline();
        o.i(sp.type), o.i(sp.deg_of_cont), o.i(sp.dimension), o.i(sp.elem_cnt);
        std::size_t n = count_of(sp.elem_cnt);
        for (std::size_t k = 0; k <= n; ++k) o.r(k < sp.brk_points.size() ? sp.brk_points[k] : 0.0);
        if (!sp.coeff_list.empty())
            for (std::size_t k = 0; k < n; ++k) o.segment(k < sp.coeff_list.size() ? sp.coeff_list[k] : iges_spline_segment{});
        o.segment(sp.derivatives);
        return true;
    }
    case iges_point: o.xyz(m.point().p), o.p(m.point().symbol); return true;
    case iges_transform: {
        auto& t = m.transform();
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) o.r(t.r[static_cast<std::size_t>(3 * row + col)]);
            o.r(t.t[static_cast<std::size_t>(row)]);
        }
        return true;
    }
    case iges_ratio_b_spline: {
        auto& b = m.ratio_b_spline();
        o.i(b.index), o.i(b.degree), o.i(b.prop1), o.i(b.prop2), o.i(b.prop3), o.i(b.prop4);
        std::size_t k = count_of(b.index), knots = k + count_of(b.degree) + 2;
        for (std::size_t j = 0; j < knots; ++j) o.r(j < b.knot_seq.size() ? b.knot_seq[j] : 0.0);
        for (std::size_t j = 0; j <= k; ++j) o.r(j < b.weights.size() ? b.weights[j] : 0.0);
        for (std::size_t j = 0; j <= k; ++j) o.xyz(j < b.contr_pts.size() ? b.contr_pts[j] : iges_pt3{});
        o.r(b.start_p), o.r(b.end_p), o.xyz(b.norm_vec);
        return true;
    }
    case iges_offset_curve: o.p(m.offset_curve().ptr); return true;
    case iges_angular_dim: {
        auto& d = m.angular_dim();
        o.p(d.note), o.p(d.witness1), o.p(d.witness2), o.xy(d.vertex), o.r(d.radius), o.p(d.leader1), o.p(d.leader2);
        return true;
    }
    case iges_diameter_dim: {
        auto& d = m.diameter_dim();
        o.p(d.note), o.p(d.leader1), o.p(d.leader2), o.xy(d.centre);
        return true;
    }
    case iges_flag_note: {
        auto& f = m.flag_note();
        o.r(f.x), o.r(f.y), o.r(f.z), o.r(f.angle), o.p(f.note), o.i(f.n), o.list(f.leaders, count_of(f.n));
        return true;
    }
    case iges_general_label: {
        auto& l = m.general_label();
        o.p(l.note), o.i(l.n), o.list(l.leaders, count_of(l.n));
        return true;
    }
    case iges_general_note: {
        auto& n = m.general_note();
        o.i(n.note_cnt);
        for (std::size_t k = 0; k < count_of(n.note_cnt) && k < n.note_lst.size(); ++k) {
            const iges_note_text& t = n.note_lst[k];
            o.i(static_cast<std::int64_t>(t.text.size()));
            o.r(t.width), o.r(t.height);
            if (t.font.typ == 1)
                o.i(t.font.num);
            else if (t.font.typ == 4)
                o.i(t.font.rec ? -t.font.rec->dir_nr : 0);
            else
                o.i(1);
            o.r(t.slant), o.r(t.rotation), o.i(t.mirror), o.i(t.rotate), o.xy(t.start), o.r(t.z), o.s(t.text);
        }
        return true;
    }
    case iges_arrow: {
        auto& a = m.arrow();
        o.i(a.n), o.r(a.height), o.r(a.width), o.r(a.zt), o.xy(a.head);
        for (std::size_t k = 0; k < count_of(a.n); ++k) o.xy(k < a.points.size() ? a.points[k] : iges_pt2{});
        return true;
    }
    case iges_linear_dim: {
        auto& d = m.linear_dim();
        o.p(d.note), o.p(d.leader1), o.p(d.leader2), o.p(d.witness1), o.p(d.witness2);
        return true;
    }
    case iges_ordinate_dim: o.p(m.ordinate_dim().note), o.p(m.ordinate_dim().line); return true;
    case iges_point_dim: o.p(m.point_dim().note), o.p(m.point_dim().leader), o.p(m.point_dim().geometry); return true;
    case iges_radius_dim: o.p(m.radius_dim().note), o.p(m.radius_dim().leader), o.xy(m.radius_dim().centre); return true;
    case iges_general_symbol: {
        auto& g = m.general_symbol();
        o.p(g.note), o.i(g.geo_cnt), o.list(g.geo_lst, count_of(g.geo_cnt)), o.i(g.lead_cnt), o.list(g.lead_lst, count_of(g.lead_cnt));
        return true;
    }
    case iges_section_area: {
        auto& a = m.section_area();
        o.p(a.exterior), o.i(a.pattern), o.xyz(a.point), o.r(a.distance), o.r(a.angle), o.i(a.n_islands);
        o.list(a.islands, count_of(a.n_islands));
        return true;
    }
    case iges_line_font_def: {
        auto& f = m.line_font_def();
        if (rec->form_nr == 1) {
            o.i(f.orientation), o.p(f.subfigure), o.r(f.length), o.r(f.scale);
        } else if (rec->form_nr == 2) {
            o.i(f.n);
            for (std::size_t k = 0; k < count_of(f.n); ++k) o.r(k < f.lengths.size() ? f.lengths[k] : 0.0);
            o.s(f.pattern);
        }
        return true;
    }
    case iges_subfig_def: {
        auto& d = m.subfig_def();
        o.i(d.depth), o.s(d.name), o.i(d.n), o.list(d.members, count_of(d.n));
        return true;
    }
    case iges_color_def: {
        auto& c = m.color_def();
        o.r(c.red), o.r(c.green), o.r(c.blue), o.s(c.name);
        return true;
    }
    case iges_assoc_inst: {
        auto& a = m.assoc_inst();
        switch (rec->form_nr) {
        case 1:
        case 7:
        case 14:
        case 15: o.i(a.n), o.list(a.list2, count_of(a.n)); break;
        case 16: o.i(1), o.i(a.n), o.p(a.ptr), o.list(a.list2, count_of(a.n)); break;
        case 3: o.i(a.n), o.i(a.m), o.list(a.list1, count_of(a.n)), o.list(a.list2, count_of(a.m)); break;
        case 4: o.i(a.n), o.i(a.m), o.list(a.list1, 5 * count_of(a.n)), o.list(a.list2, count_of(a.m)); break;
        default: break;
        }
        return true;
    }
    case iges_drawing: {
        auto& d = m.drawing();
        o.i(d.n);
        for (std::size_t k = 0; k < count_of(d.n); ++k) {
            o.p(k < d.views.size() ? d.views[k] : nullptr);
            o.xy(k < d.origins.size() ? d.origins[k] : iges_pt2{});
        }
        o.i(d.m), o.list(d.annotations, count_of(d.m));
        return true;
    }
    case iges_property: {
        auto& p = m.property();
        switch (rec->form_nr) {
        case 1:
        case 10:
            o.i(p.val_cnt);
            for (std::size_t k = 0; k < count_of(p.val_cnt); ++k) o.i(k < p.val_lst.size() ? p.val_lst[k] : 0);
            break;
        case 15: o.i(p.val_cnt), o.s(p.text); break;
        case 16: o.i(p.val_cnt), o.r(p.real1), o.r(p.real2); break;
        case 3:
        case 17: o.i(p.val_cnt), o.i(p.int1), o.s(p.text); break;
        case 5010: o.i(p.val_cnt), o.i(p.int1); break;
        case 5011: o.i(p.val_cnt), o.i(p.int1), o.s(p.text); break;
        default: break;
        }
        return true;
    }
    case iges_subfigure_inst: {
        auto& s = m.subfigure_inst();
        o.p(s.definition), o.xyz(s.translation), o.r(s.scale);
        return true;
    }
    case iges_view: {
        auto& v = m.view();
        o.i(v.number), o.r(v.scale);
        for (iges_record* p : v.planes) o.p(p);
        return true;
    }
    default: return false;
    }
}

bool has_writer(int kind) {
    switch (kind) {
    case iges_circular_arc: case iges_composite_curve: case iges_conic_arc: case iges_copious_data:
    case iges_plane: case iges_line: case iges_parametric_spline: case iges_point: case iges_transform:
    case iges_ratio_b_spline: case iges_offset_curve: case iges_angular_dim: case iges_diameter_dim:
    case iges_flag_note: case iges_general_label: case iges_general_note: case iges_arrow:
    case iges_linear_dim: case iges_ordinate_dim: case iges_point_dim: case iges_radius_dim:
    case iges_general_symbol: case iges_section_area: case iges_line_font_def: case iges_subfig_def:
    case iges_color_def: case iges_assoc_inst: case iges_drawing: case iges_property:
    case iges_subfigure_inst: case iges_view: return true;
    default: return false;
    }
}

} // namespace

void iges_write_parameters(iges_line_writer& w, iges_record* r) {
    w.startEntry();
    if (!r) return;
    pd o{w, r->dir_nr};
    if (std::holds_alternative<std::monostate>(r->iges.value) || !has_writer(r->kind)) {
        r->param_read = 0;   // no writer: the entry gets no parameter lines
        return;
    }
    w.put_int(r->type_nr, r->dir_nr);
    write_kind(o, r);
    auto pointers = [&](std::int32_t n, const std::vector<iges_record*>& list) {
        if (n == 0) {
            o.i(0);
            return;
        }
        o.i(n);
        o.list(list, count_of(n));
    };
    pointers(r->assoc_cnt, r->assoc_lst);
    pointers(r->prop_cnt, r->prop_lst);
    w.end(r->dir_nr);
}

// --- directory entries and the file ----------------------------------------------------------------

namespace {

std::int32_t reference_value(const iges_ref& ref, bool negate) {
    if (ref.typ == 1) return ref.num;
    if (ref.rec) return negate ? -ref.rec->dir_nr : ref.rec->dir_nr;
    return 0;
}

int status_digits(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high ? v - low : 0; }

} // namespace

std::string iges_directory_lines(iges_record* r) {
    char first[96], second[96];
    std::snprintf(first, sizeof first, "%8d%8d%8d%8d%8d%8d%8d%8d%02d%02d%02d%02d%c%7d\n", r->type_nr, r->param_nr, 0,
                  reference_value(r->line_font, true), reference_value(r->level, true), reference_value(r->view, false),
                  reference_value(r->transf_m, false), 0, r->blank_stat == blanked ? 1 : 0,
                  status_digits(r->subord_stat, 1, 4), status_digits(r->use_flag, 1, 6), status_digits(r->hierarchy, 1, 3),
                  'D', r->dir_nr);
    char label[9];
    std::memset(label, ' ', 8);
    label[8] = 0;
    std::size_t n = strnlen(r->label, 8);
    std::memcpy(label, r->label, n);
    std::snprintf(second, sizeof second, "%8d%8d%8d%8d%8d%16s%8s%8d%c%7d\n", r->type_nr, r->line_weight,
                  reference_value(r->color, true), r->param_lines, r->form_nr, "", label, r->subscript, 'D', r->dir_nr + 1);
    return std::string(first) + second;
}

std::string iges_write_file(std::vector<iges_record*>& table, const std::vector<std::string>& start,
                            const iges_global* global) {
    iges_number_records(table);
    std::string out;
    int s = 0;
    for (const std::string& text : start) {
        char line[96];
        std::snprintf(line, sizeof line, "%-72.72sS%7d\n", text.c_str(), ++s);
        out += line;
    }
    int g = 0;
    if (global) {
        iges_line_writer w('G', out);
        w.put_text(",", 0);
        w.put_text(";", 0);
        w.put_text(global->sender_id, 0);
        w.put_text(global->file_name, 0);
        w.put_text(global->native_system_id, 0);
        w.put_text(global->preprocessor_version, 0);
        w.put_int(global->integer_bits, 0);
        w.put_int(global->single_power, 0);
        w.put_int(global->single_digits, 0);
        w.put_int(global->double_power, 0);
        w.put_int(global->double_digits, 0);
        w.put_text(global->receiver_id, 0);
        w.put_real(global->model_scale, 0);
        w.put_int(global->unit_flag, 0);
        w.put_text(global->unit_name, 0);
        w.put_int(global->weight_gradations, 0);
        w.put_real(global->max_line_width, 0);
        w.put_text(global->creation_date, 0);
        w.put_real(global->resolution, 0);
        w.put_real(global->max_coordinate, 0);
        w.put_text(global->author, 0);
        w.put_text(global->organisation, 0);
        w.put_int(global->version_flag, 0);
        w.put_int(global->drafting_standard, 0);
        w.end(0);
        g = w.lines();
    }
    std::string parameters;
    iges_line_writer p('P', parameters);
    int d = 0;
    for (std::size_t i = 1; i < table.size(); ++i) {
        iges_record* r = table[i];
        iges_write_parameters(p, r);
        d += 2;
        r->param_lines = static_cast<std::int16_t>(p.entryLines());
        r->param_nr = p.lines() - p.entryLines() + 1;
        out += iges_directory_lines(r);
    }
    out += parameters;
    char t[96];
    std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d%41s%7d\n", s, g, d, p.lines(), "T", 1);
    out += t;
    return out;
}
