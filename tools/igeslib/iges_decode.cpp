// tools/igeslib/iges_decode.cpp - the Global section, directory entries, directory references,
// parameter data by kind and the completion of the directory table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/igeslib/iges_decode.h"

#include <cmath>
#include <cstring>
#include <new>

#include "tools/igeslib/iges_reader.h"

namespace {

iges_reader_state& S() { return iges_state(); }

int current_line_number() { return S().last_seq; }

/// The status word of a parameter's own kind.
int read_status(const iges_param& p) {
    switch (p.kind) {
    case value_integer: return p.int_status;
    case value_real: return p.real_status;
    case value_string: return p.string_status;
    default: return p.int_status;
    }
}

/// Reads and checks the next parameter; records its diagnostic (on the record, or for the
/// Global section on the Global list); severity 3 sets the error flag.
iges_param get_param(int wanted, bool& error, int& index, iges_record* record, int& severity) {
    iges_param p = iges_read_param();
    severity = iges_param_check(wanted, p);
    int status = read_status(p);
    if ((severity != 0 || status != 0) && p.kind == value_real && !(p.real_status & real_from_integer)) {
        if (record) {
            iges_add_param_error(record, current_line_number(), index, p.kind, p.real_status, 0);
        } else {
            iges_diag d;
            d.kind = iges_diag::global_parameter;
            d.where = current_line_number();
            d.index = index;
            d.status = 0;
            d.value_kind = p.kind;
            d.value = p.real_status;
            S().global_diags.push_back(d);
        }
    }
    if (severity == 3) error = true;
    ++index;
    return p;
}

bool unusable(const iges_param& p, int severity) { return severity == 3 || p.kind == value_empty; }

std::int32_t get_int_default(std::int32_t fallback, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_integer, error, index, record, sev);
    return unusable(p, sev) ? fallback : p.int_value;
}

std::string get_string_default(const char* fallback, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_string, error, index, record, sev);
    return unusable(p, sev) ? std::string(fallback) : p.string_value;
}

void global_message(int number) {
    iges_diag d;
    d.kind = iges_diag::message;
    d.where = number;
    S().global_diags.push_back(d);
}

/// The largest integer of a number of bits: 2^bits - 1 up to 32 bits; 0 when out of range.
std::int64_t bits_limit(std::int32_t bits) {
    if (bits < 1 || bits > 32) return 0;
    return bits == 32 ? 2147483647 : (std::int64_t{1} << bits) - 1;
}

/// The reader of one entity's parameters: the typed getters on the record with the entry's
/// parameter index and error flag.
class param_reader {
public:
    explicit param_reader(iges_record* r) : rec(r) {}

    double real() {
        double v = 0;
        iges_get_real(v, error, index, rec);
        return v;
    }
    double real_or(double fallback) {
        double v = 0;
        iges_get_real_default(v, fallback, error, index, rec);
        return v;
    }
    std::int32_t integer() {
        std::int32_t v = 0;
        iges_get_int(v, error, index, rec);
        return v;
    }
    std::string text() {
        std::string v;
        iges_get_string(v, error, index, rec);
        return v;
    }
    iges_record* pointer() {
        iges_record* v = nullptr;
        iges_get_pointer(v, error, index, rec);
        return v;
    }
    iges_ref ref() {
        iges_ref v;
        iges_get_ref(v, error, index, rec);
        return v;
    }
    iges_pt2 pt2() {
        iges_pt2 p;
        p.x = real();
        p.y = real();
        return p;
    }
    iges_pt3 pt3() {
        iges_pt3 p;
        p.x = real();
        p.y = real();
        p.z = real();
        return p;
    }
    bool over() const { return iges_entry_over(); }

    /// Up to n pointers into the list, while the entry lasts. A pointer that leads nowhere
    /// stays null with message nullMessage; a list cut short gives message shortMessage. Both
    /// at the given severity. True when all n were read.
    bool pointers(std::int64_t n, std::vector<iges_record*>& list, int nullMessage, int shortMessage, int level) {
        for (std::int64_t i = 0; i < n; ++i) {
            if (over() || error) {
                if (shortMessage >= 0) iges_add_message(rec, shortMessage, level);
                return false;
            }
            iges_ref r = ref_raw();
            if (r.typ == 4 && !r.rec && nullMessage >= 0) iges_add_message(rec, nullMessage, level);
            list.push_back(r.rec);
        }
        return true;
    }
    /// Up to n reals; false (and the rest missing) when the entry ends first.
    bool reals(std::int64_t n, std::vector<double>& list) {
        for (std::int64_t i = 0; i < n; ++i) {
            if (over() || error) return false;
            list.push_back(real());
        }
        return true;
    }

    iges_record* rec;
    bool error = false;
    int index = 2;   ///< parameter 1 is the type number

private:
    /// A pointer parameter as a reference: typ 4 and the record (null when none) for a number
    /// other than 0, typ 1 and 0 for an empty one.
    iges_ref ref_raw() {
        int sev = 0;
        iges_param p = get_param(value_pointer, error, index, rec, sev);
        if (unusable(p, sev) || p.int_value == 0) return iges_ref{};
        return iges_ref::record(iges_record_at(p.int_value < 0 ? -p.int_value : p.int_value));
    }
};

// --- per-kind readers: true when the trailing pointer groups follow --------------------------

bool read_circular_arc(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.circular_arc();
    m.zt = r.real();
    m.centre = r.pt2();
    m.start = r.pt2();
    m.end = r.pt2();
    return !r.error;
}

bool read_composite_curve(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.composite_curve();
    std::int32_t n = r.integer();
    if (r.error) return false;
    r.pointers(n, m.elem_lst, 44, 43, severity_warning);
    m.elem_cnt = static_cast<std::int32_t>(m.elem_lst.size());
    return !r.error;
}

bool read_conic_arc(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.conic_arc();
    double* coeff[6] = {&m.a, &m.b, &m.c, &m.d, &m.e, &m.f};
    for (double* c : coeff) {
        *c = r.real();
        if (r.error) return false;
    }
    m.zt = r.real();
    m.start = r.pt2();
    m.end = r.pt2();
    return !r.error;
}

bool read_copious_data(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.copious_data();
    m.interp_flag = r.integer();
    std::int32_t n = r.integer();
    if (r.error || m.interp_flag < 1 || m.interp_flag > 3) {
        iges_add_message(rec, 51, severity_unusable);
        return false;
    }
    if (m.interp_flag == 1) {
        m.z_val = r.real();
        for (std::int32_t i = 0; i < n && !r.over() && !r.error; ++i) m.elem_lst_2d.push_back(r.pt2());
        m.elem_cnt = static_cast<std::int32_t>(m.elem_lst_2d.size());
    } else {
        int stride = m.interp_flag == 2 ? 3 : 6;
        for (std::int32_t i = 0; i < n && !r.over() && !r.error; ++i)
            for (int k = 0; k < stride; ++k) m.elem_lst_3d.push_back(r.real());
        m.elem_cnt = static_cast<std::int32_t>(m.elem_lst_3d.size() / static_cast<std::size_t>(stride));
        m.elem_lst_3d.resize(static_cast<std::size_t>(m.elem_cnt) * static_cast<std::size_t>(stride));
    }
    // Fewer points than the count claims: the list was cut short (the points there are kept).
    if (m.elem_cnt < n) iges_add_message(rec, 43, severity_none);
    return !r.error;
}

bool read_plane(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.plane();
    m.a = r.real();
    m.b = r.real();
    m.c = r.real();
    m.d = r.real();
    m.bound = r.pointer();
    m.x = r.real();
    m.y = r.real();
    m.z = r.real();
    m.size = r.real();
    return !r.error;
}

bool read_line(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.line();
    m.start = r.pt3();
    m.end = r.pt3();
    return !r.error;
}

void read_segment(param_reader& r, iges_spline_segment& s) {
    for (iges_poly_coeff* c : {&s.xcoeff, &s.ycoeff, &s.zcoeff}) {
        c->a = r.real();
        c->b = r.real();
        c->c = r.real();
        c->d = r.real();
    }
}

bool read_parametric_spline(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.parametric_spline();
    m.type = r.integer();
    m.deg_of_cont = r.integer();
    m.dimension = r.integer();
    m.elem_cnt = r.integer();
    if (r.error) return false;
    bool complete = m.elem_cnt >= 0 && r.reals(std::int64_t{m.elem_cnt} + 1, m.brk_points);
    for (std::int32_t i = 0; complete && i < m.elem_cnt; ++i) {
        if (r.over() || r.error) {
            complete = false;
            break;
        }
        iges_spline_segment s;
        read_segment(r, s);
        m.coeff_list.push_back(s);
    }
    if (complete && r.over()) complete = false;
    if (complete) read_segment(r, m.derivatives);
    if (!complete || r.error) {
        m.brk_points.clear();
        m.coeff_list.clear();
        m.derivatives = iges_spline_segment{};
        m.elem_cnt = 0;
        iges_add_message(rec, 59, severity_unusable);
        return false;
    }
    return true;
}

bool read_parametric_spl_surf(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.parametric_spl_surf();
    m.ctype = r.integer();
    m.ptype = r.integer();
    m.m = r.integer();
    m.n = r.integer();
    if (r.error) return false;
    std::int64_t patches = (std::int64_t{m.m} * m.n + std::int64_t{m.m} + m.n + 1) * 48;
    bool complete = m.m >= 0 && m.n >= 0 && r.reals(std::int64_t{m.m} + 1, m.u_brk) &&
                    r.reals(std::int64_t{m.n} + 1, m.v_brk) && r.reals(patches, m.patches);
    if (!complete || r.error) {
        m.u_brk.clear();
        m.v_brk.clear();
        m.patches.clear();
        iges_add_message(rec, 59, severity_unusable);
        return false;
    }
    return true;
}

bool read_point(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.point();
    m.p = r.pt3();
    m.symbol = r.pointer();
    return !r.error;
}

/// Kinds 10 to 12: on an error no severity is set, only the trailing pointer groups are skipped.
bool read_ruled_surface(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.ruled_surface();
    m.curve1 = r.pointer();
    m.curve2 = r.pointer();
    m.dirflg = r.integer();
    m.devflg = r.integer();
    return !r.error;
}

bool read_surface_of_rev(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.surface_of_rev();
    m.axis = r.pointer();
    m.generatrix = r.pointer();
    m.sa = r.real();
    m.ta = r.real();
    return !r.error;
}

bool read_tab_cylinder(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.tab_cylinder();
    m.directrix = r.pointer();
    m.l = r.pt3();
    return !r.error;
}

bool read_transform(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.transform();
    bool badR = false, badT = false;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            r.error = false;
            m.r[static_cast<std::size_t>(row * 3 + col)] = r.real();
            badR |= r.error;
        }
        r.error = false;
        m.t[static_cast<std::size_t>(row)] = r.real();
        badT |= r.error;
    }
    r.error = false;
    if (badR) m.r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (badT) m.t = {0, 0, 0};
    static constexpr double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool identity = true;
    for (int i = 0; i < 9; ++i) identity &= std::fabs(m.r[static_cast<std::size_t>(i)] - unit[i]) < 1e-6;
    for (int i = 0; i < 3; ++i) identity &= std::fabs(m.t[static_cast<std::size_t>(i)]) < 1e-6;
    m.identity = identity ? 1 : 0;
    const auto& R = m.r;
    double det = R[0] * (R[4] * R[8] - R[5] * R[7]) - R[1] * (R[3] * R[8] - R[5] * R[6]) +
                 R[2] * (R[3] * R[7] - R[4] * R[6]);
    if (det == 0.0) iges_raise_severity(severity_warning, rec);
    return true;
}

bool read_ratio_b_spline(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.ratio_b_spline();
    m.index = r.integer();
    m.degree = r.integer();
    m.prop1 = r.integer();
    m.prop2 = r.integer();
    m.prop3 = r.integer();
    m.prop4 = r.integer();
    if (r.error) return false;
    if (m.index < 0 || m.degree < 0) {
        // No curve has such counts; its lists cannot be read.
        iges_add_message(rec, 66, severity_unusable);
        return false;
    }
    if (!r.reals(std::int64_t{m.index} + m.degree + 2, m.knot_seq)) {
        iges_add_message(rec, 66, severity_unusable);
        return false;
    }
    if (!r.reals(std::int64_t{m.index} + 1, m.weights)) {
        iges_add_message(rec, 67, severity_unusable);
        return false;
    }
    for (std::int64_t i = 0; i <= m.index; ++i) {
        if (r.over() || r.error) {
            iges_add_message(rec, 68, severity_unusable);
            return false;
        }
        m.contr_pts.push_back(r.pt3());
    }
    m.start_p = r.real();
    m.end_p = r.real();
    m.norm_vec = r.pt3();
    return !r.error;
}

bool read_ratio_b_spl_surf(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.ratio_b_spl_surf();
    m.k1 = r.integer();
    m.k2 = r.integer();
    m.m1 = r.integer();
    m.m2 = r.integer();
    for (auto& p : m.prop) p = r.integer();
    if (r.error) return false;
    if (m.k1 < 0 || m.k2 < 0 || m.m1 < 0 || m.m2 < 0) {
        iges_add_message(rec, 66, severity_unusable);
        return false;
    }
    if (!r.reals(std::int64_t{m.k1} + m.m1 + 2, m.knots_s) || !r.reals(std::int64_t{m.k2} + m.m2 + 2, m.knots_t)) {
        iges_add_message(rec, 66, severity_unusable);
        return false;
    }
    std::int64_t n = (std::int64_t{m.k1} + 1) * (std::int64_t{m.k2} + 1);
    if (!r.reals(n, m.weights)) {
        iges_add_message(rec, 67, severity_unusable);
        return false;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        if (r.over() || r.error) {
            iges_add_message(rec, 68, severity_unusable);
            return false;
        }
        m.contr_pts.push_back(r.pt3());
    }
    m.u0 = r.real();
    m.u1 = r.real();
    m.v0 = r.real();
    m.v1 = r.real();
    return !r.error;
}

bool read_offset_curve(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.offset_curve();
    m.ptr = r.pointer();
    m.flag = r.integer();
    m.descr = r.pointer();
    m.dim = r.integer();
    m.type = r.integer();
    m.dist_1 = r.real();
    m.al_pv1 = r.real();
    m.dist_2 = r.real();
    m.al_pv2 = r.real();
    m.norm_vec = r.pt3();
    m.start_pv = r.real();
    m.end_pv = r.real();
    return !r.error;
}

bool read_curve_on_surface(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.curve_on_surface();
    m.crtn = r.integer();
    m.sptr = r.pointer();
    m.bptr = r.pointer();
    m.cptr = r.pointer();
    m.pref = r.integer();
    return !r.error;
}

bool read_trimmed_surface(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.trimmed_surface();
    m.surface = r.pointer();
    m.n1 = r.integer();
    m.n2 = r.integer();
    m.outer = r.pointer();
    if (r.error) return false;
    r.pointers(m.n2, m.inner, 69, 70, severity_warning);
    return !r.error;
}

bool read_angular_dim(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.angular_dim();
    m.note = r.pointer();
    m.witness1 = r.pointer();
    m.witness2 = r.pointer();
    m.vertex = r.pt2();
    m.radius = r.real();
    m.leader1 = r.pointer();
    m.leader2 = r.pointer();
    return !r.error;
}

bool read_diameter_dim(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.diameter_dim();
    m.note = r.pointer();
    m.leader1 = r.pointer();
    m.leader2 = r.pointer();
    m.centre = r.pt2();
    return !r.error;
}

bool read_flag_note(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.flag_note();
    m.x = r.real();
    m.y = r.real();
    m.z = r.real();
    m.angle = r.real();
    if (r.error) return false;
    m.note = r.pointer();
    std::int32_t n = r.integer();
    if (r.error) return false;
    r.pointers(n, m.leaders, 79, 78, severity_warning);
    m.n = static_cast<std::int32_t>(m.leaders.size());
    return !r.error;
}

bool read_general_label(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.general_label();
    m.note = r.pointer();
    std::int32_t n = r.integer();
    if (r.error) return false;
    r.pointers(n, m.leaders, 83, 82, severity_warning);
    m.n = static_cast<std::int32_t>(m.leaders.size());
    return !r.error;
}

bool read_general_note(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.general_note();
    std::int32_t ns = r.integer();
    if (r.error) return false;
    if (ns == 0) {
        iges_add_message(rec, 93, severity_unusable);
        return false;
    }
    for (std::int32_t i = 0; i < ns; ++i) {
        if (r.over() || r.error) {
            iges_add_message(rec, 88, severity_warning);
            break;
        }
        iges_note_text t;
        t.nc = r.integer();
        t.width = r.real();
        t.height = r.real();
        t.font = r.ref();
        if (t.font.typ == 1 && t.font.num == 0) t.font.num = 1;
        t.slant = r.real_or(1.5707963267948966);
        t.rotation = r.real();
        t.mirror = r.integer();
        t.rotate = r.integer();
        t.start = r.pt2();
        t.z = r.real();
        t.text = r.text();
        m.note_lst.push_back(std::move(t));
    }
    m.note_cnt = static_cast<std::int32_t>(m.note_lst.size());
    return !r.error;
}

bool read_arrow(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.arrow();
    std::int32_t n = r.integer();
    m.height = r.real();
    m.width = r.real();
    m.zt = r.real();
    m.head = r.pt2();
    if (r.error) return false;
    for (std::int32_t i = 0; i < n && !r.over() && !r.error; ++i) m.points.push_back(r.pt2());
    m.n = static_cast<std::int32_t>(m.points.size());
    if (n == 0 || m.n < n) iges_add_message(rec, 95, severity_warning);
    return !r.error;
}

/// Kinds 45 to 48: errors set no severity.
bool read_linear_dim(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.linear_dim();
    m.note = r.pointer();
    m.leader1 = r.pointer();
    m.leader2 = r.pointer();
    m.witness1 = r.pointer();
    m.witness2 = r.pointer();
    return !r.error;
}

bool read_ordinate_dim(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.ordinate_dim();
    m.note = r.pointer();
    m.line = r.pointer();
    return !r.error;
}

bool read_point_dim(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.point_dim();
    m.note = r.pointer();
    m.leader = r.pointer();
    m.geometry = r.pointer();
    return !r.error;
}

bool read_radius_dim(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.radius_dim();
    m.note = r.pointer();
    m.leader = r.pointer();
    m.centre = r.pt2();
    return !r.error;
}

bool read_general_symbol(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.general_symbol();
    m.note = r.pointer();
    std::int32_t n = r.integer();
    if (r.error) return false;
    r.pointers(n, m.geo_lst, 113, 112, severity_warning);
    m.geo_cnt = static_cast<std::int32_t>(m.geo_lst.size());
    if (m.geo_cnt < n) return !r.error;
    std::int32_t k = r.integer();
    if (r.error) return false;
    r.pointers(k, m.lead_lst, 113, 112, severity_warning);
    m.lead_cnt = static_cast<std::int32_t>(m.lead_lst.size());
    return !r.error;
}

bool read_section_area(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.section_area();
    m.exterior = r.pointer();
    if (r.error) return false;
    m.pattern = r.integer();
    if (m.pattern == 0) m.pattern = 1;
    m.point = r.pt3();
    m.distance = r.real();
    if (r.error) return false;
    m.angle = r.real_or(0.0);
    std::int32_t n = r.integer();
    if (r.error) return false;
    r.pointers(n, m.islands, 124, 123, severity_warning);
    m.n_islands = static_cast<std::int32_t>(m.islands.size());
    return !r.error;
}

bool read_line_font_def(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.line_font_def();
    if (rec->form_nr == 1) {
        m.orientation = r.integer();
        m.subfigure = r.pointer();
        if (!m.subfigure) {
            iges_add_message(rec, 130, severity_warning);
            return false;
        }
        m.length = r.real();
        m.scale = r.real();
        return false;   // form 1 has no trailing pointer groups
    }
    if (rec->form_nr != 2) return false;
    m.n = r.integer();
    if (r.error || m.n <= 0) return false;
    if (!r.reals(m.n, m.lengths)) iges_add_message(rec, 131, severity_warning);
    m.n = static_cast<std::int32_t>(m.lengths.size());
    m.pattern = r.text();
    return !r.error;
}

bool read_subfig_def(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.subfig_def();
    m.depth = r.integer();
    m.name = r.text();
    std::int32_t n = r.integer();
    if (r.error) return false;
    r.pointers(n, m.members, 126, 125, severity_warning);
    m.n = static_cast<std::int32_t>(m.members.size());
    if (rec->kind == iges_nsubfig_def) {
        r.integer();   // type flag
        r.text();      // designator
        r.pointer();   // designator text
        std::int32_t ports = r.integer();
        for (std::int32_t i = 0; i < ports && !r.over() && !r.error; ++i) r.pointer();
    }
    return !r.error;
}

bool read_color_def(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.color_def();
    m.red = r.real();
    m.green = r.real();
    m.blue = r.real();
    m.name = r.text();
    return !r.error;
}

bool read_assoc_inst(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.assoc_inst();
    int form = rec->form_nr;
    auto entities = [&](std::int64_t n) { r.pointers(n, m.list2, -1, 132, severity_warning); };
    switch (form) {
    case 1:
    case 7:
    case 14:
    case 15:
        m.n = r.integer();
        if (r.error) return false;
        if (m.n == 0) iges_add_message(rec, 135, severity_warning);
        entities(m.n);
        m.n = static_cast<std::int32_t>(m.list2.size());
        break;
    case 16: {
        std::int32_t k = r.integer();
        m.n = r.integer();
        m.ptr = r.pointer();
        if (k > 0) m.ptr = r.pointer();
        if (r.error) return false;
        if (m.n == 0) iges_add_message(rec, 135, severity_warning);
        entities(m.n);
        m.n = static_cast<std::int32_t>(m.list2.size());
        break;
    }
    case 3:
        m.n = r.integer();
        m.m = r.integer();
        if (r.error) return false;
        if (m.n == 0) iges_add_message(rec, 135, severity_warning);
        if (r.pointers(m.n, m.list1, -1, 132, severity_warning)) entities(m.m);
        m.n = static_cast<std::int32_t>(m.list1.size());
        m.m = static_cast<std::int32_t>(m.list2.size());
        break;
    case 4: {
        m.n = r.integer();
        m.m = r.integer();
        if (r.error) return false;
        if (m.n == 0) iges_add_message(rec, 135, severity_warning);
        bool complete = true;
        for (std::int32_t i = 0; i < m.n && complete; ++i) {
            std::vector<iges_record*> entry;
            complete = r.pointers(5, entry, -1, 132, severity_warning);
            if (complete) m.list1.insert(m.list1.end(), entry.begin(), entry.end());
        }
        if (complete) entities(m.m);
        m.n = static_cast<std::int32_t>(m.list1.size() / 5);
        m.m = static_cast<std::int32_t>(m.list2.size());
        break;
    }
    default:
        iges_raise_severity(severity_unsupported, rec);
        return false;
    }
    return !r.error && rec->severity < severity_unusable;
}

bool read_drawing(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.drawing();
    std::int32_t n = r.integer();
    if (r.error) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        if (r.over() || r.error) {
            iges_add_message(rec, 137, severity_inconsistent);
            break;
        }
        iges_record* v = r.pointer();
        if (!v) iges_add_message(rec, 138, severity_warning);
        m.views.push_back(v);
        m.origins.push_back(r.pt2());
    }
    m.n = static_cast<std::int32_t>(m.views.size());
    if (m.n < n) return !r.error;
    std::int32_t k = r.integer();
    if (r.error) return false;
    for (std::int32_t i = 0; i < k; ++i) {
        if (r.over() || r.error) {
            iges_add_message(rec, 141, severity_inconsistent);
            break;
        }
        iges_record* a = r.pointer();
        if (!a) iges_add_message(rec, 143, severity_warning);
        m.annotations.push_back(a);
    }
    m.m = static_cast<std::int32_t>(m.annotations.size());
    return !r.error;
}

bool read_property(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.property();
    m.val_cnt = r.integer();
    if (r.error) return false;
    auto needs = [&](int np) {
        if (m.val_cnt == np) return true;
        iges_add_message(rec, 145, severity_unusable);
        return false;
    };
    switch (rec->form_nr) {
    case 1:
    case 10:
        for (std::int32_t i = 0; i < m.val_cnt; ++i) {
            if (r.over() || r.error) {
                iges_add_message(rec, 144, severity_unusable);
                return false;
            }
            m.val_lst.push_back(r.integer());
        }
        break;
    case 15:
        if (!needs(1)) return false;
        m.text = r.text();
        break;
    case 16:
        if (!needs(2)) return false;
        m.real1 = r.real();
        m.real2 = r.real();
        break;
    case 3:
    case 17:
        if (!needs(2)) return false;
        m.int1 = r.integer();
        m.text = r.text();
        break;
    case 5010:
        if (!needs(1)) return false;
        m.int1 = r.integer();
        break;
    case 5011:
        if (!needs(2)) return false;
        m.int1 = r.integer();
        m.text = r.text();
        break;
    case 6004:
        if (!needs(1)) return false;
        m.real1 = r.real();
        break;
    default:
        iges_raise_severity(severity_unsupported, rec);
        return false;
    }
    return !r.error;
}

bool read_subfigure_inst(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.subfigure_inst();
    m.definition = r.pointer();
    m.translation = r.pt3();
    m.scale = r.real_or(1.0);
    if (rec->kind == iges_nsubfig_inst) {
        r.real_or(1.0);   // y scale
        r.real_or(1.0);   // z scale
        r.integer();      // type flag
        r.text();         // designator
        r.pointer();      // designator text
        std::int32_t n = r.integer();
        for (std::int32_t i = 0; i < n && !r.over() && !r.error; ++i) r.integer();
    }
    return !r.error;
}

bool read_view(param_reader& r, iges_record* rec) {
    auto& m = rec->iges.view();
    m.number = r.integer();
    m.scale = r.real_or(1.0);
    for (auto& p : m.planes) p = r.pointer();
    return !r.error;
}

/// The kind's reader; answers whether the trailing pointer groups follow. Kinds whose errors
/// set no severity say so through `quiet`.
bool read_member(param_reader& r, iges_record* rec, bool& quiet) {
    quiet = false;
    switch (rec->kind) {
    case iges_circular_arc: return read_circular_arc(r, rec);
    case iges_composite_curve: return read_composite_curve(r, rec);
    case iges_conic_arc: return read_conic_arc(r, rec);
    case iges_copious_data: return read_copious_data(r, rec);
    case iges_plane: return read_plane(r, rec);
    case iges_line: return read_line(r, rec);
    case iges_parametric_spline: return read_parametric_spline(r, rec);
    case iges_parametric_spl_surf: return read_parametric_spl_surf(r, rec);
    case iges_point: return read_point(r, rec);
    case iges_ruled_surface: quiet = true; return read_ruled_surface(r, rec);
    case iges_surface_of_rev: quiet = true; return read_surface_of_rev(r, rec);
    case iges_tab_cylinder: quiet = true; return read_tab_cylinder(r, rec);
    case iges_transform: return read_transform(r, rec);
    case iges_ratio_b_spline: return read_ratio_b_spline(r, rec);
    case iges_ratio_b_spl_surf: return read_ratio_b_spl_surf(r, rec);
    case iges_offset_curve: return read_offset_curve(r, rec);
    case iges_curve_on_surface: return read_curve_on_surface(r, rec);
    case iges_trimmed_surface: return read_trimmed_surface(r, rec);
    case iges_angular_dim: return read_angular_dim(r, rec);
    case iges_diameter_dim: return read_diameter_dim(r, rec);
    case iges_flag_note: return read_flag_note(r, rec);
    case iges_general_label: return read_general_label(r, rec);
    case iges_general_note: return read_general_note(r, rec);
    case iges_arrow: return read_arrow(r, rec);
    case iges_linear_dim: quiet = true; return read_linear_dim(r, rec);
    case iges_ordinate_dim: quiet = true; return read_ordinate_dim(r, rec);
    case iges_point_dim: quiet = true; return read_point_dim(r, rec);
    case iges_radius_dim: quiet = true; return read_radius_dim(r, rec);
    case iges_general_symbol: return read_general_symbol(r, rec);
    case iges_section_area: return read_section_area(r, rec);
    case iges_line_font_def: return read_line_font_def(r, rec);
    case iges_subfig_def:
    case iges_nsubfig_def: return read_subfig_def(r, rec);
    case iges_color_def: return read_color_def(r, rec);
    case iges_assoc_inst: return read_assoc_inst(r, rec);
    case iges_drawing: return read_drawing(r, rec);
    case iges_property: return read_property(r, rec);
    case iges_subfigure_inst:
    case iges_nsubfig_inst: return read_subfigure_inst(r, rec);
    case iges_view: return read_view(r, rec);
    default: return false;
    }
}

/// A directory field of `width` columns from column `col` (1-based): its value, with a
/// directory-field diagnostic when it does not parse cleanly.
int de_field(iges_record* rec, int col, int width, int field) {
    std::int32_t st = 0;
    int v = iges_parse_int(std::string_view(S().line + col - 1, static_cast<std::size_t>(width)), st);
    int sev = iges_field_severity(st);
    if (sev != 0) {
        iges_add_field_error(rec, field, st);
        if (sev == 3) v = width == 8 ? 0 : -1;
    }
    return v;
}

bool line_is_entry(int status) {
    return (status & (0x01 | 0x02 | 0x04 | 0x10 | 0x20)) == 0;
}

} // namespace

// --- getters -------------------------------------------------------------------------------------

void iges_get_real(double& out, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_real, error, index, record, sev);
    out = unusable(p, sev) ? 0.0 : p.real_value;
}

void iges_get_real_default(double& out, double fallback, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_real, error, index, record, sev);
    out = unusable(p, sev) ? fallback : p.real_value;
}

void iges_get_int(std::int32_t& out, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_integer, error, index, record, sev);
    out = unusable(p, sev) ? 0 : p.int_value;
}

void iges_get_string(std::string& out, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_string, error, index, record, sev);
    out = unusable(p, sev) ? std::string() : p.string_value;
}

void iges_get_pointer(iges_record*& out, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_pointer, error, index, record, sev);
    out = unusable(p, sev) ? nullptr : iges_record_at(p.int_value);
}

void iges_get_ref(iges_ref& out, bool& error, int& index, iges_record* record) {
    int sev = 0;
    iges_param p = get_param(value_integer, error, index, record, sev);
    if (unusable(p, sev))
        out = iges_ref::number(0);
    else if (p.int_value < 0)
        out = iges_ref::record(iges_record_at(-p.int_value));
    else
        out = iges_ref::number(p.int_value);
}

void iges_read_extra_pointers(iges_record* record, int& index) {
    bool error = false;
    std::int32_t nv = 0;
    iges_get_int(nv, error, index, record);
    if (error) return;
    param_reader r(record);
    r.index = index;
    if (nv > 0) {
        r.pointers(nv, record->assoc_lst, -1, -1, 0);
        record->assoc_cnt = static_cast<std::int32_t>(record->assoc_lst.size());
    }
    index = r.index;
    if (r.error) return;
    std::int32_t nw = 0;
    iges_get_int(nw, error, index, record);
    if (error) return;
    r.index = index;
    if (nw > 0) {
        r.pointers(nw, record->prop_lst, -1, -1, 0);
        record->prop_cnt = static_cast<std::int32_t>(record->prop_lst.size());
    }
    index = r.index;
}

// --- Global section ------------------------------------------------------------------------------

void iges_global_init() {
    iges_reader_state& s = S();
    delete s.global;
    s.global = new (std::nothrow) iges_global;
    if (!s.global) s.out_of_memory = true;
    s.param_delim = ',';
    s.record_delim = ';';
    s.max_int = 2147483647;
}

void iges_read_global(int& status) {
    iges_reader_state& s = S();
    status = 0;
    if (!s.global) return;
    iges_global& g = *s.global;
    s.cursor = 0;
    s.param_delim = ',';
    // Parameter 1: empty, or a one-character Hollerith string.
    while (s.cursor <= s.last_col && s.line[s.cursor] == ' ') ++s.cursor;
    if (s.cursor <= s.last_col && s.line[s.cursor] == ',') {
        ++s.cursor;
    } else if (s.cursor + 2 <= s.last_col && s.line[s.cursor] == '1' && s.line[s.cursor + 1] == 'H') {
        s.param_delim = s.line[s.cursor + 2];
        int k = s.cursor + 3;
        while (k <= s.last_col && s.line[k] != s.param_delim) ++k;
        s.cursor = k + 1;
    } else {
        global_message(0);
        status = 1;
        while (s.cursor <= s.last_col && s.line[s.cursor] != ',') ++s.cursor;
        ++s.cursor;
    }
    bool error = false;
    int index = 2;
    // Parameter 2.
    {
        bool e2 = false;
        int sev = 0;
        iges_param p = get_param(value_string, e2, index, nullptr, sev);
        if (sev == 3 || (p.kind == value_string && p.string_value.size() != 1)) {
            global_message(1);
            status = 1;
        } else if (p.kind == value_string) {
            s.record_delim = p.string_value[0];
        }
    }
    g.sender_id = get_string_default("", error, index, nullptr);
    g.file_name = get_string_default("", error, index, nullptr);
    g.native_system_id = get_string_default("", error, index, nullptr);
    g.preprocessor_version = get_string_default("", error, index, nullptr);
    g.integer_bits = get_int_default(32, error, index, nullptr);
    if (std::int64_t limit = bits_limit(g.integer_bits); limit > 0) {
        s.max_int = limit;
    } else {
        global_message(2);
        s.max_int = 2147483647;
    }
    g.single_power = get_int_default(0, error, index, nullptr);
    g.single_digits = get_int_default(0, error, index, nullptr);
    g.double_power = get_int_default(g.single_power, error, index, nullptr);
    g.double_digits = get_int_default(g.single_digits, error, index, nullptr);
    g.receiver_id = get_string_default("", error, index, nullptr);
    double v = 0;
    iges_get_real_default(v, 1.0, error, index, nullptr);
    g.model_scale = v;
    g.unit_flag = get_int_default(0, error, index, nullptr);
    if (g.unit_flag < 1 || g.unit_flag > 11) {
        g.unit_flag = 2;
        global_message(3);
    }
    g.unit_name = get_string_default("", error, index, nullptr);
    {
        static const char* const names[12][2] = {
            {"", ""}, {"INCH", "IN"}, {"MM", ""}, {"*", ""}, {"FT", ""}, {"MI", ""},
            {"M", ""}, {"KM", ""}, {"MIL", ""}, {"UM", ""}, {"CM", ""}, {"UIN", ""}};
        const char* const* n = names[g.unit_flag];
        bool fits = n[0][0] == '*' || g.unit_name == n[0] || (n[1][0] && g.unit_name == n[1]);
        if (!fits) global_message(4);
    }
    g.weight_gradations = get_int_default(1, error, index, nullptr);
    if (g.weight_gradations < 1 || g.weight_gradations > 99999999) {
        global_message(5);
        g.weight_gradations = g.weight_gradations < 1 ? 1 : 99999999;
    }
    iges_get_real_default(v, 0.0, error, index, nullptr);
    g.max_line_width = v;
    g.creation_date = get_string_default("", error, index, nullptr);
    if (g.creation_date.size() > 13) global_message(6);
    iges_get_real_default(v, 0.0001, error, index, nullptr);
    g.resolution = v;
    if (g.resolution < 1e-10) {
        global_message(10);
        g.resolution = 1e-10;
    } else if (g.resolution > 0.0001) {
        global_message(9);
        g.resolution = 0.0001;
    }
    iges_get_real_default(v, 0.0, error, index, nullptr);
    g.max_coordinate = v;
    g.author = get_string_default("", error, index, nullptr);
    g.organisation = get_string_default("", error, index, nullptr);
    g.version_flag = get_int_default(3, error, index, nullptr);
    g.drafting_standard = get_int_default(0, error, index, nullptr);
    g.modification_date = get_string_default("", error, index, nullptr);
    if (g.modification_date.size() > 13) global_message(6);
    auto asBits = [](std::int32_t value) -> std::int64_t {
        std::int64_t limit = bits_limit(value);
        return limit > 0 ? limit : 2147483647;
    };
    std::int64_t power = g.version_flag > 3 ? g.single_power : asBits(g.single_power);
    std::int64_t digits = g.version_flag > 3 ? g.double_digits : asBits(g.double_digits);
    if (power > 308) global_message(7);
    if (digits > 15) global_message(8);
    iges_end_entry(0);
    // Further Global lines after the record delimiter are passed over, so that the Directory
    // section is found where it begins.
    int st = 0;
    while (!s.end_of_section && iges_next_line(st)) {
    }
}

// --- Directory section ---------------------------------------------------------------------------

iges_record* iges_read_de_entry() {
    iges_reader_state& s = S();
    std::int32_t st = 0;
    std::string_view typeText(s.line, 8);
    int type = iges_parse_int(typeText, st);
    int st2 = 0;
    if (typeText.find_first_not_of(' ') == std::string_view::npos || iges_field_severity(st) != 0) {
        iges_next_line(st2);
        return nullptr;
    }
    int kind = iges_kind_of_type(type);
    iges_record* rec = iges_record_new(kind);
    if (!rec) {
        iges_next_line(st2);
        return nullptr;
    }
    if (kind == iges_null_entity) {
        rec->iges.null_entity().type = static_cast<std::int16_t>(type);
        iges_raise_severity(severity_unsupported, rec);
    }
    rec->type_nr = static_cast<std::int16_t>(type);
    rec->kind = kind;
    std::int32_t seqStatus = 0;
    rec->dir_nr = iges_line_sequence(seqStatus);
    rec->param_nr = de_field(rec, 9, 8, 2);
    de_field(rec, 17, 8, 3);
    rec->line_font = iges_ref::number(de_field(rec, 25, 8, 4));
    rec->level = iges_ref::number(de_field(rec, 33, 8, 5));
    rec->view = iges_ref::number(de_field(rec, 41, 8, 6));
    rec->transf_m = iges_ref::number(de_field(rec, 49, 8, 7));
    de_field(rec, 57, 8, 8);
    int blank = de_field(rec, 65, 2, 9);
    int subord = de_field(rec, 67, 2, 10);
    int use = de_field(rec, 69, 2, 11);
    int hier = de_field(rec, 71, 2, 12);
    rec->blank_stat = blank == 0 ? visible : blank == 1 ? blanked : error_blank_stat;
    rec->subord_stat = subord >= 0 && subord <= 3 ? subord + 1 : error_subord_stat;
    rec->use_flag = use >= 0 && use <= 5 ? use + 1 : error_use_flag;
    rec->hierarchy = hier >= 0 && hier <= 2 ? hier + 1 : error_hierarchy;

    if (!iges_next_line(st2) || !line_is_entry(st2)) {
        iges_record_free(rec->kind, rec);
        return nullptr;
    }
    std::int32_t ts = 0;
    int type2 = iges_parse_int(std::string_view(s.line, 8), ts);
    if (type2 != type) {
        iges_record_free(rec->kind, rec);
        return nullptr;
    }
    rec->line_weight = de_field(rec, 9, 8, 15);
    rec->color = iges_ref::number(de_field(rec, 17, 8, 16));
    int lines = de_field(rec, 25, 8, 17);
    int form = de_field(rec, 33, 8, 18);
    // The record keeps 16-bit counts: a value beyond them is marked unusable, as a damaged field is.
    rec->param_lines = static_cast<std::int16_t>(lines < -32768 || lines > 32767 ? -1 : lines);
    rec->form_nr = static_cast<std::int16_t>(form < -32768 || form > 32767 ? -1000 : form);
    std::memcpy(rec->label, s.line + 56, 8);
    rec->label[8] = '\0';
    rec->subscript = de_field(rec, 65, 8, 20);
    return rec;
}

void iges_read_directory() {
    iges_reader_state& s = S();
    int status = 0;   // the first line of the section came with no status
    for (;;) {
        if (s.end_of_section || s.end_of_file) break;
        std::int32_t seqStatus = 0;
        int seq = iges_line_sequence(seqStatus);
        if (seq % 2 == 1 && !(status & 0x20)) {
            iges_record* rec = iges_read_de_entry();
            if (rec) {
                int slot = (rec->dir_nr + 1) / 2;
                if (slot >= 1 && slot <= s.count) {
                    iges_record*& place = s.table[static_cast<std::size_t>(slot)];
                    if (place) {
                        iges_add_message(place, 16, severity_inconsistent);
                        iges_record_free(rec->kind, rec);
                    } else {
                        place = rec;
                    }
                } else {
                    iges_record_free(rec->kind, rec);
                }
            }
            if (s.end_of_section || s.end_of_file) break;
        }
        if (!iges_next_line(status) || s.end_of_section) break;
    }
}

void iges_resolve_de_refs() {
    iges_reader_state& s = S();
    auto attribute = [](iges_ref& ref, int expected) {
        if (ref.typ != 1 || ref.num >= 0) return;
        iges_record* target = iges_record_at(-ref.num);
        if (target && target->kind != expected) ref.num = 0;
    };
    auto pointer = [](iges_ref& ref, int kindA, int kindB) {
        if (ref.typ != 1 || ref.num == 0) return;
        iges_record* target = iges_record_at(ref.num);
        if (target && target->kind != kindA && target->kind != kindB) target = nullptr;
        ref = iges_ref::record(target);
    };
    for (int i = 1; i <= s.count; ++i) {
        iges_record* r = s.table[static_cast<std::size_t>(i)];
        if (!r) continue;
        attribute(r->line_font, iges_line_font_def);
        attribute(r->level, iges_property);
        attribute(r->color, iges_color_def);
        pointer(r->view, iges_view, iges_assoc_inst);
        pointer(r->transf_m, iges_transform, iges_transform);
    }
}

// --- Parameter Data section ----------------------------------------------------------------------

int iges_read_parameters() {
    iges_reader_state& s = S();
    const std::string sender = s.global ? s.global->sender_id : std::string();
    while (!s.end_of_file && !s.end_of_section) {
        iges_begin_pd_entry();
        iges_record* rec = iges_record_at(s.entry_ptr);
        if (!rec) {
            iges_end_entry(0);
            continue;
        }
        std::int32_t seqStatus = 0;
        int firstLine = iges_line_sequence(seqStatus);
        bool error = false;
        int index = 1;
        std::int32_t type = 0;
        iges_get_int(type, error, index, rec);
        bool counted = true;
        bool read = false;
        if (error) {
            iges_add_message(rec, 11, severity_unusable);
        } else if (rec->kind == iges_null_entity) {
            iges_raise_severity(severity_unsupported, rec);
        } else if (type != iges_type_table[rec->kind].type) {
            iges_add_message(rec, 12, severity_unusable);
        } else if (rec->param_read) {
            iges_add_message(rec, 13, severity_inconsistent);
            counted = false;
            if (firstLine == rec->param_nr) {
                // Read again from scratch.
                int kind = rec->kind;
                iges_record* fresh = iges_record_new(kind);
                if (fresh) {
                    rec->iges = std::move(fresh->iges);
                    iges_record_free(kind, fresh);
                }
                rec->assoc_lst.clear();
                rec->prop_lst.clear();
                rec->assoc_cnt = rec->prop_cnt = 0;
                read = true;
            }
        } else {
            if (firstLine != rec->param_nr) iges_add_message(rec, 14, severity_inconsistent);
            rec->param_read = 1;
            read = true;
        }
        if (read) {
            param_reader r(rec);
            bool quiet = false;
            bool more = false;
            try {
                more = read_member(r, rec, quiet);
            } catch (const std::bad_alloc&) {
                iges_raise_severity(severity_memory, rec);
            }
            if (r.error && !quiet) iges_raise_severity(severity_unusable, rec);
            if (more && !r.error) {
                int idx = r.index;
                try {
                    iges_read_extra_pointers(rec, idx);
                } catch (const std::bad_alloc&) {
                    iges_raise_severity(severity_memory, rec);
                }
            }
        }
        int end = iges_end_entry(rec->param_lines);
        if ((end & 0x80) && sender != "TIPREL DRAFT") iges_add_message(rec, 7, severity_inconsistent);
        if (counted) {
            int k = rec->kind;
            ++s.stats[0][k];
            if (!rec->diag_lst.empty()) {
                if (rec->severity == severity_inconsistent)
                    ++s.stats[2][k];
                else if (rec->severity == severity_unusable)
                    ++s.stats[3][k];
                else
                    ++s.stats[1][k];
            }
        }
    }
    return s.end_of_section ? 1 : 0;
}

void iges_fill_missing() {
    iges_reader_state& s = S();
    for (int i = 1; i <= s.count; ++i) {
        iges_record*& r = s.table[static_cast<std::size_t>(i)];
        if (!r) {
            r = iges_record_new(iges_null_entity);
            if (!r) {
                s.out_of_memory = true;
                return;
            }
            r->dir_nr = 2 * i - 1;
            r->severity = severity_unsupported;
        } else if (!r->param_read && r->kind != iges_null_entity) {
            iges_add_message(r, 20, severity_unusable);
        }
    }
}
