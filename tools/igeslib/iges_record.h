// tools/igeslib/iges_record.h - iges_record, an IGES entity in the converters' record
// library: directory values, trailing pointer groups, diagnostics and severity, the kind
// and its parameter part; the kind table and lookups in the directory table.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A plain module: records are created and freed by kind and looked up by directory
// sequence number in the table filled by the reader (iges_reader.h). Each parameter-part
// list holds just the entries read, count and array agreeing, so no read can overrun it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct iges_record;

/// Record kinds 0..65, the slots of the type table.
enum iges_kind : int {
    iges_null_entity = 0, iges_circular_arc = 1, iges_composite_curve = 2, iges_conic_arc = 3,
    iges_copious_data = 4, iges_plane = 5, iges_line = 6, iges_parametric_spline = 7,
    iges_parametric_spl_surf = 8, iges_point = 9, iges_ruled_surface = 10, iges_surface_of_rev = 11,
    iges_tab_cylinder = 12, iges_transform = 13, iges_flash = 14, iges_ratio_b_spline = 15,
    iges_ratio_b_spl_surf = 16, iges_offset_curve = 17, iges_connect_point = 18, iges_node = 19,
    iges_finite_element = 20, iges_nodal_displacement = 21, iges_offset_surface = 22,
    iges_curve_on_surface = 23, iges_trimmed_surface = 24, iges_nodal_results = 25,
    iges_element_results = 26, iges_block = 27, iges_right_ang_wedge = 28, iges_circ_cylinder = 29,
    iges_circ_cone_frustum = 30, iges_shere = 31, iges_torus = 32, iges_solid_of_rev = 33,
    iges_lin_extrusion = 34, iges_ellipsoid = 35, iges_boolean_tree = 36, iges_solid_inst = 37,
    iges_solid_assembly = 38, iges_angular_dim = 39, iges_diameter_dim = 40, iges_flag_note = 41,
    iges_general_label = 42, iges_general_note = 43, iges_arrow = 44, iges_linear_dim = 45,
    iges_ordinate_dim = 46, iges_point_dim = 47, iges_radius_dim = 48, iges_general_symbol = 49,
    iges_section_area = 50, iges_assoc_def = 51, iges_line_font_def = 52, iges_makro = 53,
    iges_subfig_def = 54, iges_text_font_def = 55, iges_text_disp_temp = 56, iges_color_def = 57,
    iges_nsubfig_def = 58, iges_assoc_inst = 59, iges_drawing = 60, iges_property = 61,
    iges_subfigure_inst = 62, iges_view = 63, iges_nsubfig_inst = 64, iges_last_entity = 65,
};
constexpr int iges_kind_count = 65;   ///< kinds 0..64 carry statistics

/// The status values of a directory entry (the record's encoding).
enum iges_blank_stat : std::int32_t { error_blank_stat = 0, visible = 1, blanked = 2 };
enum iges_subord_stat : std::int32_t {
    error_subord_stat = 0, independent = 1, physical_dep = 2, logical_dep = 3, ph_log_dep = 4
};
enum iges_use_flag : std::int32_t {
    error_use_flag = 0, geometry = 1, annotation = 2, definition = 3, other_use = 4,
    logic_positional = 5, d2_parametric = 6
};
enum iges_hierarchy : std::int32_t {
    error_hierarchy = 0, global_top_down = 1, global_defer = 2, use_hierarchy_property = 3
};

/// Severities of a record.
enum iges_severity : std::int32_t {
    severity_none = 0, severity_warning = 1, severity_inconsistent = 2, severity_unusable = 3,
    severity_unsupported = 4, severity_memory = 5
};

/// A directory value that IGES allows as a number or a pointer: typ 1 the number as read (a
/// negative one is an unresolved directory pointer), typ 4 the referenced record (null when
/// the pointer led nowhere).
struct iges_ref {
    std::int32_t typ = 1;
    std::int32_t num = 0;
    iges_record* rec = nullptr;

    static iges_ref number(std::int32_t n) { return {1, n, nullptr}; }
    static iges_ref record(iges_record* r) { return {4, 0, r}; }
};

struct iges_pt2 {
    double x = 0.0, y = 0.0;
};
struct iges_pt3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

/// One diagnostic entry.
struct iges_diag {
    enum Kind : std::int32_t { directory_field = 0, parameter = 1, message = 2, global_parameter = 3 };
    std::int32_t kind = message;
    std::int32_t where = 0;     ///< field number (0), line sequence number (1, 3), message number (2)
    std::int32_t index = 1;     ///< parameter index (1, 3); 1 for a directory field
    std::int32_t status = 0;    ///< parse status (0), read status (1), 0 (3)
    std::int32_t value_kind = 0;
    std::int32_t value = 0;     ///< integer value, or the real or string status
};

// --- parameter parts, one per kind with a layout -----------------------------------------------

struct iges_null_member { std::int16_t type = 0; };
struct iges_circular_arc_member { iges_pt2 centre, start, end; double zt = 0.0; };
struct iges_composite_curve_member { std::int32_t elem_cnt = 0; std::vector<iges_record*> elem_lst; };
struct iges_conic_arc_member {
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, zt = 0;
    iges_pt2 start, end;
};
/// Interpolation flag 1: elem_lst_2d; 2: elem_lst_3d with three doubles per element; 3: six.
struct iges_copious_data_member {
    std::int32_t interp_flag = 0, elem_cnt = 0;
    std::vector<iges_pt2> elem_lst_2d;
    std::vector<double> elem_lst_3d;
    double z_val = 0.0;
};
struct iges_plane_member {
    double a = 0, b = 0, c = 0, d = 0;
    iges_record* bound = nullptr;
    double x = 0, y = 0, z = 0, size = 0;
};
struct iges_line_member { iges_pt3 start, end; };
struct iges_poly_coeff { double a = 0, b = 0, c = 0, d = 0; };
struct iges_spline_segment { iges_poly_coeff xcoeff, ycoeff, zcoeff; };
struct iges_parametric_spline_member {
    std::int32_t type = 0, deg_of_cont = 0, dimension = 0, elem_cnt = 0;
    std::vector<double> brk_points;                 ///< elem_cnt + 1 values
    std::vector<iges_spline_segment> coeff_list;    ///< elem_cnt segments
    iges_spline_segment derivatives;
};
struct iges_parametric_spl_surf_member {
    std::int32_t ctype = 0, ptype = 0, m = 0, n = 0;
    std::vector<double> u_brk, v_brk, patches;
};
struct iges_point_member { iges_pt3 p; iges_record* symbol = nullptr; };
struct iges_ruled_surface_member {
    iges_record* curve1 = nullptr;
    iges_record* curve2 = nullptr;
    std::int32_t dirflg = 0, devflg = 0;
};
struct iges_surface_of_rev_member {
    iges_record* axis = nullptr;
    iges_record* generatrix = nullptr;
    double sa = 0, ta = 0;
};
struct iges_tab_cylinder_member { iges_record* directrix = nullptr; iges_pt3 l; };
struct iges_transform_member {
    std::int32_t identity = 1;
    std::array<double, 9> r{1, 0, 0, 0, 1, 0, 0, 0, 1};   ///< R11 .. R33 row by row
    std::array<double, 3> t{0, 0, 0};
};
struct iges_ratio_b_spline_member {
    std::int32_t index = 0, degree = 0, prop1 = 0, prop2 = 0, prop3 = 0, prop4 = 0;
    double start_p = 0, end_p = 0;
    iges_pt3 norm_vec;
    std::vector<double> knot_seq;     ///< K + M + 2 values
    std::vector<double> weights;      ///< K + 1
    std::vector<iges_pt3> contr_pts;  ///< K + 1
};
struct iges_ratio_b_spl_surf_member {
    std::int32_t k1 = 0, k2 = 0, m1 = 0, m2 = 0;
    std::array<std::int32_t, 5> prop{};
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    std::vector<double> knots_s, knots_t, weights;
    std::vector<iges_pt3> contr_pts;
};
struct iges_offset_curve_member {
    iges_record* ptr = nullptr;
    std::int32_t flag = 0;
    iges_record* descr = nullptr;
    std::int32_t dim = 0, type = 0;
    double dist_1 = 0, al_pv1 = 0, dist_2 = 0, al_pv2 = 0;
    iges_pt3 norm_vec;
    double start_pv = 0, end_pv = 0;
};
struct iges_curve_on_surface_member {
    std::int32_t crtn = 0;
    iges_record* sptr = nullptr;
    iges_record* bptr = nullptr;
    iges_record* cptr = nullptr;
    std::int32_t pref = 0;
};
struct iges_trimmed_surface_member {
    iges_record* surface = nullptr;
    std::int32_t n1 = 0, n2 = 0;
    iges_record* outer = nullptr;
    std::vector<iges_record*> inner;
};
struct iges_angular_dim_member {
    iges_record* note = nullptr;
    iges_record* witness1 = nullptr;
    iges_record* witness2 = nullptr;
    iges_pt2 vertex;
    double radius = 0;
    iges_record* leader1 = nullptr;
    iges_record* leader2 = nullptr;
};
struct iges_diameter_dim_member {
    iges_record* note = nullptr;
    iges_record* leader1 = nullptr;
    iges_record* leader2 = nullptr;
    iges_pt2 centre;
};
struct iges_flag_note_member {
    double x = 0, y = 0, z = 0, angle = 0;
    iges_record* note = nullptr;
    std::int32_t n = 0;
    std::vector<iges_record*> leaders;
};
struct iges_general_label_member {
    iges_record* note = nullptr;
    std::int32_t n = 0;
    std::vector<iges_record*> leaders;
};
/// One text block of a general note.
struct iges_note_text {
    std::int32_t nc = 0;
    double width = 0, height = 0;
    iges_ref font;                         ///< a number, or a text font definition; 0 reads 1
    double slant = 1.5707963267948966;
    double rotation = 0;
    std::int32_t mirror = 0, rotate = 0;
    iges_pt2 start;
    double z = 0;
    std::string text;
};
struct iges_general_note_member { std::int32_t note_cnt = 0; std::vector<iges_note_text> note_lst; };
struct iges_arrow_member {
    double height = 0, width = 0, zt = 0;
    iges_pt2 head;
    std::int32_t n = 0;
    std::vector<iges_pt2> points;
};
struct iges_linear_dim_member {
    iges_record* note = nullptr;
    iges_record* leader1 = nullptr;
    iges_record* leader2 = nullptr;
    iges_record* witness1 = nullptr;
    iges_record* witness2 = nullptr;
};
struct iges_ordinate_dim_member {
    iges_record* note = nullptr;
    iges_record* line = nullptr;   ///< the witness line or the leader
};
struct iges_point_dim_member {
    iges_record* note = nullptr;
    iges_record* leader = nullptr;
    iges_record* geometry = nullptr;
};
struct iges_radius_dim_member {
    iges_record* note = nullptr;
    iges_record* leader = nullptr;
    iges_pt2 centre;
};
struct iges_general_symbol_member {
    iges_record* note = nullptr;
    std::int32_t geo_cnt = 0, lead_cnt = 0;
    std::vector<iges_record*> geo_lst, lead_lst;
};
struct iges_section_area_member {
    iges_record* exterior = nullptr;
    std::int32_t pattern = 1;
    iges_pt3 point;
    double distance = 0, angle = 0;
    std::int32_t n_islands = 0;
    std::vector<iges_record*> islands;
};
struct iges_line_font_def_member {
    std::int32_t orientation = 0;
    iges_record* subfigure = nullptr;
    double length = 0, scale = 0;
    std::int32_t n = 0;
    std::vector<double> lengths;
    std::string pattern;
};
struct iges_subfig_def_member {
    std::int32_t depth = 0, n = 0;
    std::string name;   ///< empty when none
    std::vector<iges_record*> members;
};
struct iges_color_def_member {
    double red = 0, green = 0, blue = 0;
    std::string name;
};
/// Forms 1, 7, 14, 15, 16: list2 the entities; 3: list1 the views; 4: list1 five entries per
/// view (the view first); 16: ptr the dimension.
struct iges_assoc_inst_member {
    std::int32_t n = 0, m = 0;
    iges_record* ptr = nullptr;
    std::vector<iges_record*> list1, list2;
};
struct iges_drawing_member {
    std::int32_t n = 0, m = 0;
    std::vector<iges_pt2> origins;
    std::vector<iges_record*> views;
    std::vector<iges_record*> annotations;
};
/// Values by form: 1, 10 val_lst; 3 (level function) and 17 int1, text; 15 text; 16 real1, real2; 5010 int1;
/// 5011 int1, text; 6004 real1.
struct iges_property_member {
    std::int32_t val_cnt = 0;
    std::vector<std::int32_t> val_lst;
    std::string text;
    double real1 = 0, real2 = 0;
    std::int32_t int1 = 0;
};
struct iges_subfigure_inst_member {
    iges_record* definition = nullptr;
    iges_pt3 translation;
    double scale = 1.0;
};
/// Planes in parameter order: left, top, right, bottom, back, front.
struct iges_view_member {
    std::int32_t number = 0;
    double scale = 1.0;
    std::array<iges_record*, 6> planes{};
};

using iges_member = std::variant<
    std::monostate, iges_null_member, iges_circular_arc_member, iges_composite_curve_member,
    iges_conic_arc_member, iges_copious_data_member, iges_plane_member, iges_line_member,
    iges_parametric_spline_member, iges_parametric_spl_surf_member, iges_point_member,
    iges_ruled_surface_member, iges_surface_of_rev_member, iges_tab_cylinder_member,
    iges_transform_member, iges_ratio_b_spline_member, iges_ratio_b_spl_surf_member,
    iges_offset_curve_member, iges_curve_on_surface_member, iges_trimmed_surface_member,
    iges_angular_dim_member, iges_diameter_dim_member, iges_flag_note_member,
    iges_general_label_member, iges_general_note_member, iges_arrow_member, iges_linear_dim_member,
    iges_ordinate_dim_member, iges_point_dim_member, iges_radius_dim_member,
    iges_general_symbol_member, iges_section_area_member, iges_line_font_def_member,
    iges_subfig_def_member, iges_color_def_member, iges_assoc_inst_member, iges_drawing_member,
    iges_property_member, iges_subfigure_inst_member, iges_view_member>;

/// The kind-dependent part: the member of the record's kind. A member asked for another kind
/// is a program error (std::get throws).
struct iges_members {
    iges_member value;

    iges_null_member& null_entity() { return std::get<iges_null_member>(value); }
    iges_circular_arc_member& circular_arc() { return std::get<iges_circular_arc_member>(value); }
    iges_composite_curve_member& composite_curve() { return std::get<iges_composite_curve_member>(value); }
    iges_conic_arc_member& conic_arc() { return std::get<iges_conic_arc_member>(value); }
    iges_copious_data_member& copious_data() { return std::get<iges_copious_data_member>(value); }
    iges_plane_member& plane() { return std::get<iges_plane_member>(value); }
    iges_line_member& line() { return std::get<iges_line_member>(value); }
    iges_parametric_spline_member& parametric_spline() { return std::get<iges_parametric_spline_member>(value); }
    iges_parametric_spl_surf_member& parametric_spl_surf() { return std::get<iges_parametric_spl_surf_member>(value); }
    iges_point_member& point() { return std::get<iges_point_member>(value); }
    iges_ruled_surface_member& ruled_surface() { return std::get<iges_ruled_surface_member>(value); }
    iges_surface_of_rev_member& surface_of_rev() { return std::get<iges_surface_of_rev_member>(value); }
    iges_tab_cylinder_member& tab_cylinder() { return std::get<iges_tab_cylinder_member>(value); }
    iges_transform_member& transform() { return std::get<iges_transform_member>(value); }
    iges_ratio_b_spline_member& ratio_b_spline() { return std::get<iges_ratio_b_spline_member>(value); }
    iges_ratio_b_spl_surf_member& ratio_b_spl_surf() { return std::get<iges_ratio_b_spl_surf_member>(value); }
    iges_offset_curve_member& offset_curve() { return std::get<iges_offset_curve_member>(value); }
    iges_curve_on_surface_member& curve_on_surface() { return std::get<iges_curve_on_surface_member>(value); }
    iges_trimmed_surface_member& trimmed_surface() { return std::get<iges_trimmed_surface_member>(value); }
    iges_angular_dim_member& angular_dim() { return std::get<iges_angular_dim_member>(value); }
    iges_diameter_dim_member& diameter_dim() { return std::get<iges_diameter_dim_member>(value); }
    iges_flag_note_member& flag_note() { return std::get<iges_flag_note_member>(value); }
    iges_general_label_member& general_label() { return std::get<iges_general_label_member>(value); }
    iges_general_note_member& general_note() { return std::get<iges_general_note_member>(value); }
    iges_arrow_member& arrow() { return std::get<iges_arrow_member>(value); }
    iges_linear_dim_member& linear_dim() { return std::get<iges_linear_dim_member>(value); }
    iges_ordinate_dim_member& ordinate_dim() { return std::get<iges_ordinate_dim_member>(value); }
    iges_point_dim_member& point_dim() { return std::get<iges_point_dim_member>(value); }
    iges_radius_dim_member& radius_dim() { return std::get<iges_radius_dim_member>(value); }
    iges_general_symbol_member& general_symbol() { return std::get<iges_general_symbol_member>(value); }
    iges_section_area_member& section_area() { return std::get<iges_section_area_member>(value); }
    iges_line_font_def_member& line_font_def() { return std::get<iges_line_font_def_member>(value); }
    iges_subfig_def_member& subfig_def() { return std::get<iges_subfig_def_member>(value); }
    iges_color_def_member& color_def() { return std::get<iges_color_def_member>(value); }
    iges_assoc_inst_member& assoc_inst() { return std::get<iges_assoc_inst_member>(value); }
    iges_drawing_member& drawing() { return std::get<iges_drawing_member>(value); }
    iges_property_member& property() { return std::get<iges_property_member>(value); }
    iges_subfigure_inst_member& subfigure_inst() { return std::get<iges_subfigure_inst_member>(value); }
    iges_view_member& view() { return std::get<iges_view_member>(value); }
    /// 308 and 320 share one layout.
    iges_subfig_def_member& nsubfig_def() { return subfig_def(); }
    /// 408 and 420 share one layout.
    iges_subfigure_inst_member& nsubfig_inst() { return subfigure_inst(); }
};

struct iges_record {
    std::int16_t type_nr = 0;
    std::int32_t param_nr = 0;
    iges_ref line_font;
    iges_ref level;
    iges_ref view;
    iges_ref transf_m;
    iges_ref color;
    std::int32_t blank_stat = error_blank_stat;
    std::int32_t subord_stat = error_subord_stat;
    std::int32_t use_flag = error_use_flag;
    std::int32_t hierarchy = error_hierarchy;
    std::int32_t dir_nr = 0;
    std::int32_t line_weight = 0;
    std::int16_t param_lines = 0;
    std::int16_t form_nr = 0;
    char label[9] = {};
    std::int32_t subscript = 0;
    std::int32_t assoc_cnt = 0, prop_cnt = 0;
    std::vector<iges_record*> assoc_lst, prop_lst;
    std::int32_t param_read = 0;
    std::vector<iges_diag> diag_lst;
    std::int32_t severity = severity_none;
    std::int32_t conv_state = 0;   ///< owned by the converter: 0 not handled, 2 handled
    std::uint8_t flags = 0;        ///< six bits, cleared at creation
    std::int32_t kind = iges_null_entity;
    iges_members iges;
};

/// The IGES type of each kind (0 for kinds that no type produces) and its name.
struct iges_kind_entry {
    int type;
    const char* name;
};
/// Slots 0..65.
extern const iges_kind_entry iges_type_table[66];

/// The name of a kind ("iges_line"); "?" outside 0..65.
const char* iges_kind_name(int kind);
/// True for the kinds with a parameter layout (those iges_record_new makes).
bool iges_kind_has_layout(int kind);

/// New record of the kind, parameter part included; null if the kind has no layout or memory
/// runs out.
iges_record* iges_record_new(int kind);
/// Frees the record and everything it owns; the kind argument must be the record's kind.
void iges_record_free(int kind, iges_record* record);
/// The first kind 1..64 whose type is `type`; 14 for type 0 (refused by iges_record_new);
/// 0 for an unknown type.
int iges_kind_of_type(int type);

/// Raises the record's severity to level (keeps the larger).
void iges_raise_severity(int level, iges_record* record);
/// Appends a message entry and raises the severity to level.
void iges_add_message(iges_record* record, int message, int level);
/// A directory-field error: field number and parse status, severity 1.
void iges_add_field_error(iges_record* record, int field, int status);
/// A parameter error: line sequence number, parameter index, value kind, status and value;
/// severity 1.
void iges_add_param_error(iges_record* record, int line, int index, int valueKind, int status, int value);
