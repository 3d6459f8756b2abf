// cadscript/cad_library.cpp - the import library: the functions that translator scripts call
// besides the 33 CAD script functions and that need the drawing (the default font, layers made
// active, deleted, hidden and mirrored elements, attributes, centre arcs, models and their
// instances, the groups of mirrored instances), the script objects top, origin, program.unit and
// program.mode, and the attributes of element handles. The functions
// that only combine others are script functions of felsway_createfunc.inc.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "cadscript/cad_functions.h"
#include "cadscript/cad_impl.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/platform.h"
#include "core/transform.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_peek.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "settings/settings.h"

namespace {

// --- values ------------------------------------------------------------------------------------

bool is_text(const aql_value* v, const char*& text) {
    return v && v->kind == aql_kind_string && aql_value_get_text(v, &text) && text;
}

// The element of an element handle, without a report when the value is none.
C_geometric* handle_element(const aql_value* v, const char* where) {
    if (!v || v->kind != aql_kind_group) return nullptr;
    int type, serial;
    if (!__get_type_nr(v, type, serial) || type != element_handle_type) return nullptr;
    return current_script_element(where);
}

// The elements of one handle or of a group of handles (a group whose first member is a group).
std::vector<C_geometric*> handle_elements(const aql_value* v, const char* where) {
    std::vector<C_geometric*> out;
    if (!v || v->kind != aql_kind_group) return out;
    aql_group_node* first = aql_group_first(v->g);
    if (first && first->value->kind == aql_kind_group) {
        for (aql_group_node* n = first; n; n = n->next)
            if (C_geometric* e = handle_element(n->value, where)) out.push_back(e);
    } else if (C_geometric* e = handle_element(v, where)) {
        out.push_back(e);
    }
    return out;
}

// A layer handle {"layer", layer text} of the library's layer functions.
bool layer_handle(const aql_value* v, const char*& text) {
    if (!v || v->kind != aql_kind_group) return false;
    aql_group_node* first = aql_group_first(v->g);
    const char* word;
    if (!first || !is_text(first->value, word) || std::strcmp(word, "layer") != 0 || !first->next) return false;
    return is_text(first->next->value, text);
}

// Makes the layer active: shown, defined (it holds elements: it goes to the drawing file with
// its name) and current. Layer 255 never becomes current.
void activate_layer(int n) {
    C_layer_table& table = settings.layerTable();
    table.setEditable(n);
    table.markUsed(n);
    if (n != highest_layer_number) cad_state().current_layer = n;
}

// --- the functions -------------------------------------------------------------------------------

// ZVGetDefaultFont (): the font of the settings' text style.
void ZVGetDefaultFont(aql_value*, aql_value*, int, aql_value* result) {
    const C_string& font = settings.textStyle().font;
    aql_value_set_text(result, font.isEmpty() ? "std" : font.text());
}

// edit (layer or top, -, "active", -): a layer handle makes its layer active; top (or anything
// else) leaves the layers and ends the layer choice: later elements take the settings' layer.
void edit(aql_value*, aql_value* args, int count, aql_value*) {
    if (count < 1) return;
    const char* status = "active";
    if (count >= 3 && args[2].kind == aql_kind_string) is_text(&args[2], status);
    const char* text;
    if (!layer_handle(&args[0], text)) {
        cad_state().current_layer = 0;
        return;
    }
    int n = find_script_layer(text);
    if (n == 0) return;
    if (std::strcmp(status, "active") == 0) activate_layer(n);
    else settings.layerTable().setOff(n);
}

// ZVSetLayerStatus ({{layer, 1 on or 0 off}, ...}): an "off" layer keeps its elements and name
// but is neither shown nor editable.
void ZVSetLayerStatus(aql_value*, aql_value* args, int count, aql_value*) {
    if (count < 1 || args[0].kind != aql_kind_group) return;
    C_layer_table& table = settings.layerTable();
    const int current = cad_state().current_layer;
    for (aql_group_node* n = aql_group_first(args[0].g); n; n = n->next) {
        if (n->value->kind != aql_kind_group) continue;
        aql_group_node* name = aql_group_first(n->value->g);
        const char* text;
        double on;
        if (!name || !is_text(name->value, text) || !name->next || !script_number(name->next->value, on)) continue;
        int layer = find_script_layer(text);
        if (layer == 0) continue;
        if (on != 0) activate_layer(layer);
        else table.setState(layer, layer_used);
    }
    cad_state().current_layer = current;
}

// delete (handle or {handles}): the elements leave the drawing.
void delete_elements(aql_value*, aql_value* args, int count, aql_value*) {
    if (count < 1) return;
    for (C_geometric* e : handle_elements(&args[0], "delete")) {
        if (e == import_target_group()) continue;
        if (e->isLinked()) e->unlink();
        delete e;
    }
}

// ZVSetInVisible ({handles}): the elements are not shown.
void ZVSetInVisible(aql_value*, aql_value* args, int count, aql_value*) {
    if (count < 1) return;
    for (C_geometric* e : handle_elements(&args[0], "ZVSetInVisible")) e->setDisplayFlag(false);
}

// The mirror functions: a copy of the element mirrored about the line, the last two arguments
// (for a point handle the handle of the mirrored point).
void mirror_about_line(aql_value* args, int count, aql_value* result, const char* where) {
    if (count < 2) {
        script_report(report_too_few_arguments, where);
        return;
    }
    C_geometric* line = handle_element(&args[count - 1], where);
    if (!line || line->getType() != 11) {
        script_report(report_wrong_kind, where);
        return;
    }
    const auto* l = static_cast<const CLINE*>(line);
    if (l->startPoint() == l->endPoint()) return;
    C_transform m;
    m.reflection(l->startPoint(), l->endPoint());
    // A point handle gives the mirrored point's handle.
    int type, serial;
    const aql_value* what = &args[count - 2];
    if (what->kind == aql_kind_group && __get_type_nr(what, type, serial) && type == point_handle_type) {
        C_point p = m.apply(cad_state().current_point);
        make_point_handle(result, add_script_point(p.x, p.y), p.x, p.y);
        return;
    }
    C_geometric* element = handle_element(what, where);
    if (!element) {
        script_report(report_wrong_kind, where);
        return;
    }
    // A copy of the element's own kind (copyTransformed would make an arc an ellipse).
    C_geometric* copy = element->copy();
    if (!copy) return;
    copy->transform(m);
    if (copy->isLinked()) copy->unlink();
    make_element_handle(result, copy);
    link_into_target(copy);
}

#define MIRROR_ROW(name) \
    void name(aql_value*, aql_value* args, int count, aql_value* result) { mirror_about_line(args, count, result, #name); }
MIRROR_ROW(text_mirror)
MIRROR_ROW(line_mirrorline)
MIRROR_ROW(circle_mirrorcircle)
MIRROR_ROW(ellipse_mirrorellipse)
MIRROR_ROW(point_mirrorline)
MIRROR_ROW(spline_mirrorspline)
MIRROR_ROW(contour_mirrorline)
MIRROR_ROW(plane_mirror)
#undef MIRROR_ROW

// group_abs (name, members) and group_create (members, name): the group of an instance's mirrored
// elements (ZVCreateGroup). The script gathers the members with "group = group + elem", which
// joins each handle's integers to the group's, so a member is a handle or a run of integers
// {12, serial, reference}; anything else is skipped.
void make_mirror_group(aql_value* descriptor, const aql_value* name, const aql_value* members, aql_value* result) {
    aql_value a[5] = {aql_value_invalid(), aql_value_invalid(), aql_value_invalid(), aql_value_invalid(),
                      aql_value_invalid()};
    aql_value_assign(&a[0], name);
    aql_value_set_new_group(&a[1]);
    if (members->kind == aql_kind_group) {
        aql_group_node* n = aql_group_first(members->g);
        while (n) {
            aql_group_node* serial = n->next;
            aql_group_node* reference = serial ? serial->next : nullptr;
            if (n->value->kind == aql_kind_group) {
                aql_group_append(a[1].g, n->value);
            } else if (n->value->kind == aql_kind_integer && n->value->i == element_handle_type && reference &&
                       serial->value->kind == aql_kind_integer && reference->value->kind == aql_kind_integer) {
                aql_value handle = aql_value_invalid();
                aql_value_set_new_group(&handle);
                for (aql_group_node* k : {n, serial, reference}) aql_group_append(handle.g, k->value);
                aql_group_append_move(a[1].g, &handle);
                n = reference;
            }
            n = n->next;
        }
    }
    aql_value_set_int(&a[2], 0);
    aql_value_set_new_group(&a[3]);
    aql_value zero = aql_value_invalid();
    aql_value_set_int(&zero, 0);
    aql_group_append(a[3].g, &zero);
    aql_value_set_new_group(&a[4]);
    ZVCreateGroup(descriptor, a, 5, result);
    for (aql_value& v : a) aql_value_release(&v);
}

void group_abs(aql_value* descriptor, aql_value* args, int count, aql_value* result) {
    if (script_count_ok(count, 2, "group_abs")) make_mirror_group(descriptor, &args[0], &args[1], result);
}
void group_create(aql_value* descriptor, aql_value* args, int count, aql_value* result) {
    if (script_count_ok(count, 2, "group_create")) make_mirror_group(descriptor, &args[1], &args[0], result);
}

// ZVCreatePointElement (point handle, hide, colour, -): a point of the drawing at the handle's
// point (the point functions make handles only).
void ZVCreatePointElement(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreatePointElement";
    if (!script_count_ok(count, 3, name)) return;
    C_point p;
    int hide, colour;
    if (!read_point_handle(&args[0], p, name) || !__get_int(&args[1], hide) || !__get_color(&args[2], colour)) return;
    finish_script_element(result, colour, hide, new CMARKER(p, 0, 0.0, C_string(), 0));
}

// ZVCreateArcCenter (level, line type, "no_axes", start, centre, end, radius, hide, colour, -):
// the arc from start to end counter-clockwise about the centre; equal start and end give the
// full circle.
void ZVCreateArcCenter(aql_value* descriptor, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreateArcCenter";
    if (!script_count_ok(count, 10, name)) return;
    C_point s, c, e;
    if (!read_point_handle(&args[3], s, name) || !read_point_handle(&args[4], c, name) ||
        !read_point_handle(&args[5], e, name))
        return;
    const double r = std::hypot(s.x - c.x, s.y - c.y);
    if (!(r > 0.0)) return;
    double a0 = std::atan2(s.y - c.y, s.x - c.x), a1 = std::atan2(e.y - c.y, e.x - c.x);
    double sweep = a1 - a0;
    while (sweep <= 0.0) sweep += 2 * M_PI;
    if (std::hypot(e.x - s.x, e.y - s.y) <= 1e-9 * r) sweep = 2 * M_PI;
    if (sweep >= 2 * M_PI) {
        // Equal start and end: the circle about the centre.
        // ZVCreateCircle (level, line type, axes word, centre, radius, hide, colour, -).
        std::vector<aql_value> b(8, aql_value_invalid());
        for (int i = 0; i < 3; ++i) aql_value_assign(&b[static_cast<std::size_t>(i)], &args[i]);
        aql_value_assign(&b[3], &args[4]);
        aql_value_set_real(&b[4], r);
        for (int i = 5; i < 8; ++i) aql_value_assign(&b[static_cast<std::size_t>(i)], &args[i + 2]);
        ZVCreateCircle(descriptor, b.data(), 8, result);
        for (aql_value& v : b) aql_value_release(&v);
    } else {
        // The arc itself about the centre: through three points a short arc whose end lies a
        // little off the circle of its start (a point it shares with another element) would
        // move its centre by far more, or be refused as a straight one.
        double level, width;
        int hide, colour;
        if (!__get_real(&args[0], level) || !__get_ltype_breite(&args[1], cad_state().lineTypeName, width) ||
            !__get_int(&args[7], hide) || !__get_color(&args[8], colour))
            return;
        finish_script_element(result, colour, hide, new CARC(c, s, e));
    }
}

// create_attrib (element, name[, value]) and set_attrib (element, name, value): a named
// attribute of the element, the value as text (none: the empty text).
void set_named_attribute(aql_value* args, int count, const char* where) {
    if (count < 2) {
        script_report(report_too_few_arguments, where);
        return;
    }
    C_geometric* e = handle_element(&args[0], where);
    const char* name;
    if (!e || !__get_string(&args[1], name)) return;
    std::string value;
    if (count >= 3) {
        const aql_value* v = &args[2];
        const char* text;
        if (is_text(v, text)) value = text;
        else if (v->kind == aql_kind_integer) value = std::to_string(v->i);
        else if (v->kind == aql_kind_real) value = format_string("%.10g", v->d);
    }
    // An attribute without a value would end the element's attribute records (a record of
    // length 0 ends their scan): it is made when a value comes.
    if (value.empty() && e->getAttribute(name).isEmpty()) return;
    e->setAttribute(name, value.c_str());
}

void create_attrib(aql_value*, aql_value* args, int count, aql_value*) { set_named_attribute(args, count, "create_attrib"); }
void set_attrib(aql_value*, aql_value* args, int count, aql_value*) { set_named_attribute(args, count, "set_attrib"); }

// name (element, text): the element's name.
void name(aql_value*, aql_value* args, int count, aql_value*) {
    if (count < 2) return;
    C_geometric* e = handle_element(&args[0], "name");
    const char* text;
    if (e && __get_string(&args[1], text)) e->setName(C_string(text));
}

// color (element or {elements}, colour group): the colour (and its pen) of the elements.
void color(aql_value*, aql_value* args, int count, aql_value*) {
    if (count < 2) return;
    int c;
    if (!__get_color(&args[1], c)) return;
    if (c < 1) c = 1;
    if (c > 20) c = (c - 1) % 20 + 1;
    for (C_geometric* e : handle_elements(&args[0], "color")) {
        e->setColor(static_cast<unsigned char>(c));
        e->changePen(static_cast<unsigned char>(c - 1));
    }
}

// inrect_color (corner, corner, colour group): the imported elements whose box lies in the
// rectangle take the colour; answers their number.
void inrect_color(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* where = "inrect_color";
    if (!script_count_ok(count, 3, where)) return;
    C_point a, b;
    int c;
    if (!read_point_handle(&args[0], a, where) || !read_point_handle(&args[1], b, where) || !__get_color(&args[2], c))
        return;
    if (c < 1) c = 1;
    if (c > 20) c = (c - 1) % 20 + 1;
    C_group* target = import_target_group();
    int n = 0;
    if (target) {
        const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        C_member_iter it(*target);
        while (C_geometric* e = it.next()) {
            C_box box = e->getBox();
            if (box.min.x >= x0 && box.max.x <= x1 && box.min.y >= y0 && box.max.y <= y1) {
                e->setColor(static_cast<unsigned char>(c));
                e->changePen(static_cast<unsigned char>(c - 1));
                ++n;
            }
        }
    }
    aql_value_set_int(result, n);
}

// --- units and the view ------------------------------------------------------------------------

std::string& drawing_unit() {
    static std::string unit = "mm";
    return unit;
}
std::string& run_mode() {
    static std::string mode = "interactive";
    return mode;
}

// drawing_inch_mm (true: to millimetres, false: to inches): the unit the script asks for.
// The scripts write every length in millimetres, so the geometry does not change.
void drawing_inch_mm(aql_value*, aql_value* args, int count, aql_value*) {
    bool mm;
    if (count >= 1 && __get_boolean(&args[0], mm)) drawing_unit() = mm ? "mm" : "inch";
}

// view_full (): the drawing program shows the whole drawing after every import.
void view_full(aql_value*, aql_value*, int, aql_value*) {}

// --- models: subfigures kept as drawing files -----------------------------------------------

struct C_model_state {
    C_group* main = nullptr;   // the import target of the main drawing while a model is built
    C_group* model = nullptr;
};
C_model_state& models() {
    static C_model_state s;
    return s;
}

// The file of a subfigure model: the name with the subfigure extension ".udo" (kept when it has
// it); empty for a name that is no subfigure's: an empty or hidden one ("." first, "." and ".."
// too) and a device name.
std::string subfigure_file(const char* name) {
    std::string file = name ? name : "";
    const std::size_t slash = file.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    if (base.empty() || base[0] == '.') return {};
    std::string stem = base.substr(0, base.find('.'));
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* device : {"con", "prn", "aux", "nul"})
        if (stem == device) return {};
    if (stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) && stem[3] >= '1' &&
        stem[3] <= '9')
        return {};
    std::string lower = base;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!lower.ends_with(".udo")) file += ".udo";
    return file;
}

// input_new (flag, name): the elements that follow build a model of their own.
void input_new(aql_value*, aql_value*, int, aql_value*) {
    C_model_state& m = models();
    if (m.model) return;
    m.main = import_target_group();
    m.model = new C_group;
    set_import_target_group(m.model);
}

// output_save (name): the model is written as the drawing file of that name in the working
// folder and leaves the import; the main drawing is the target again.
void output_save(aql_value*, aql_value* args, int count, aql_value* result) {
    C_model_state& m = models();
    if (!m.model) return;
    C_group* model = m.model;
    m.model = nullptr;
    set_import_target_group(m.main);
    const char* name;
    if (count < 1 || !__get_string(&args[0], name) || !*name) {
        delete model;
        return;
    }
    // Only a subfigure file is written, and never over a file that is no drawing file.
    const std::string file = subfigure_file(name);
    C_drawing_peek peek;
    if (file.empty() || (file_exists(file) && (!is_regular_file(file) ||
                                                      !peek_drawing_file(file.c_str(), peek) ||
                                                      peek.kind == C_drawing_peek::unknown_format))) {
        delete model;
        script_report(report_no_subfigure_file, "output_save");
        return;
    }
    C_database* keep = C_database::instance;
    bool saved;
    {
        C_database db;
        C_database::instance = &db;
        std::vector<C_geometric*> members;
        C_member_iter it(*model);
        while (C_geometric* e = it.next()) members.push_back(e);
        for (C_geometric* e : members) {
            e->unlink();
            e->link(*db.rootGroup());
        }
        saved = save_drawing_file(file.c_str(), db).ok();
        C_database::instance = keep;
    }
    delete model;
    aql_value_set_int(result, saved ? 1 : 0);
}

// model_create (name): back to the main drawing; model_save (top, flag, flag, name): the main
// drawing is saved by the import's caller; inpar (value): a parameter of the model.
void model_create(aql_value*, aql_value*, int, aql_value*) {
    C_model_state& m = models();
    if (!m.model) return;
    delete m.model;
    m.model = nullptr;
    set_import_target_group(m.main);
}
void model_save(aql_value*, aql_value*, int, aql_value*) {}
void inpar(aql_value*, aql_value*, int, aql_value*) {}

// user_symbol (model file, position, angle in degrees, scale, ...): the model's elements as a
// group placed at the position, turned and scaled (a negative scale through the position).
void user_symbol(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* where = "user_symbol";
    if (!script_count_ok(count, 4, where)) return;
    const char* file;
    C_point at;
    double angle, scale;
    if (!__get_string(&args[0], file) || !read_point_handle(&args[1], at, where) || !__get_real(&args[2], angle) ||
        !__get_real(&args[3], scale))
        return;
    // A negative scale turns the instance by half a turn as well; none (0) is 1.
    if (!(std::fabs(scale) > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const std::string model = subfigure_file(file);
    auto* group = new C_group;
    if (model.empty() || !group->insertDrawing(C_string(model.c_str()), nullptr, &settings.layerTable(), 1.0, C_point(0.0, 0.0), nullptr)) {
        delete group;
        script_report(report_wrong_kind, where);
        return;
    }
    C_transform move, turn, size;
    move.translation(at);
    turn.rotation(angle * M_PI / 180.0);
    size.scaling(scale, scale);
    group->transform(move * turn * size);
    make_element_handle(result, group);
    link_into_target(group);
}

// --- the script objects -------------------------------------------------------------------------

aql_object_type& drawing_type() {
    static aql_object_type* t = new aql_object_type("drawing");
    return *t;
}

void get_unit(const aql_value*, const char*, aql_value* result) { aql_value_set_text(result, drawing_unit().c_str()); }
void get_mode(const aql_value*, const char*, aql_value* result) { aql_value_set_text(result, run_mode().c_str()); }
void get_filename(const aql_value*, const char*, aql_value* result) { aql_value_set_text(result, ""); }
// The import keeps no world objects: the list is empty (its first entry is nothing, which a
// script may delete without an error).
void get_empty_list(const aql_value*, const char*, aql_value* result) {
    aql_value_release(result);
    aql_value_set_new_group(result);
}

// The element of an element handle {12, serial, reference}; null, without a report, for any
// other group.
C_geometric* handle_element_quietly(const aql_value* v) {
    aql_group_node* n = aql_group_first(v->g);
    if (!n || n->value->kind != aql_kind_integer || n->value->i != element_handle_type) return nullptr;
    if (!(n = n->next) || !(n = n->next) || n->value->kind != aql_kind_integer) return nullptr;
    return script_element(n->value->i);
}

// The kind word of an element that tells the script which mirror function takes it; every
// element without a word of its own (dimensions, contours, parts lists ...) is a "contour", whose
// mirror function, like the others, mirrors a copy of any element.
const char* mirror_kind(const C_geometric& e) {
    static const struct {
        int type;
        const char* kind;
    } kinds[] = {
        {8, "point"},    {33, "point"},                                              // marker, coordinate point
        {11, "line"},    {24, "line"},                                               // line, auxiliary line
        {12, "circle"},  {16, "circle"},  {26, "circle"},                            // arc, with axes, fillet
        {13, "ellipse"}, {17, "ellipse"},                                            // ellipse, with axes
        {23, "spline"},                                                              //
        {14, "text"},    {22, "text"},    {28, "text"}, {35, "text"}, {36, "text"},  // texts, numbers, fields
        {18, "plane"},   {19, "plane"},   {27, "plane"},                             // hatches, plane
        {15, "user"},                                                                // group: an instance
    };
    for (const auto& k : kinds)
        if (k.type == e.getType()) return k.kind;
    return "contour";
}

// The attributes of an element handle: prim_type (its kind word), deleted (false: a deleted
// element leaves the drawing at once, so a handle finds none), filename (its name) and, of a
// group, list_all (the handles of its members in order).
void get_handle_attribute(const aql_value* v, const char* name, aql_value* result) {
    C_geometric* e = handle_element_quietly(v);
    if (!e) return;
    if (std::strcmp(name, "prim_type") == 0) {
        aql_value_set_text(result, mirror_kind(*e));
    } else if (std::strcmp(name, "deleted") == 0) {
        aql_value_set_bool(result, false);
    } else if (std::strcmp(name, "filename") == 0) {
        C_string text;
        e->getName(text);
        aql_value_set_text(result, text.text());
    } else if (std::strcmp(name, "list_all") == 0 && e->getType() == group_type_code) {
        aql_value list = aql_value_invalid();
        aql_value_set_new_group(&list);
        C_member_iter it(*static_cast<C_group*>(e));
        while (C_geometric* member = it.next()) {
            aql_value handle = aql_value_invalid();
            make_element_handle(&handle, member);
            aql_group_append_move(list.g, &handle);
        }
        aql_value_release(result);
        *result = list;
    }
}

// top: the drawing; origin: a point handle of (0, 0).
void resolve_drawing_symbols(const char* name, aql_value* result) {
    if (std::strcmp(name, "top") == 0) {
        aql_value_set_object(result, &drawing_type(), nullptr);
    } else if (std::strcmp(name, "origin") == 0) {
        make_point_handle(result, add_script_point(0.0, 0.0), 0.0, 0.0);
    }
}

const aql_builtin_row library_rows[] = {
    {"ZVGetDefaultFont", ZVGetDefaultFont},
    {"edit", edit},
    {"ZVSetLayerStatus", ZVSetLayerStatus},
    {"delete", delete_elements},
    {"ZVSetInVisible", ZVSetInVisible},
    {"text_mirror", text_mirror},
    {"line_mirrorline", line_mirrorline},
    {"circle_mirrorcircle", circle_mirrorcircle},
    {"ellipse_mirrorellipse", ellipse_mirrorellipse},
    {"point_mirrorline", point_mirrorline},
    {"spline_mirrorspline", spline_mirrorspline},
    {"contour_mirrorline", contour_mirrorline},
    {"plane_mirror", plane_mirror},
    {"ZVCreateArcCenter", ZVCreateArcCenter},
    {"ZVCreatePointElement", ZVCreatePointElement},
    {"group_abs", group_abs},
    {"group_create", group_create},
    {"create_attrib", create_attrib},
    {"set_attrib", set_attrib},
    {"name", name},
    {"color", color},
    {"inrect_color", inrect_color},
    {"drawing_inch_mm", drawing_inch_mm},
    {"view_full", view_full},
    {"input_new", input_new},
    {"output_save", output_save},
    {"model_create", model_create},
    {"model_save", model_save},
    {"inpar", inpar},
    {"user_symbol", user_symbol},
    {nullptr, nullptr},
};

aql_function_library library;

} // namespace

const aql_builtin_row* import_library_functions() { return library_rows; }

void register_import_library() {
    static bool done = false;
    if (done) return;
    done = true;
    aql_register_library(&library, "import library", library_rows);
    static aql_symbol_source symbols("import objects", resolve_drawing_symbols);
    new aql_attribute("unit", &aql_type_program(), get_unit);
    new aql_attribute("mode", &aql_type_program(), get_mode);
    new aql_attribute("filename", &drawing_type(), get_filename);
    new aql_attribute("list_world", &drawing_type(), get_empty_list);
    aql_set_group_attributes(get_handle_attribute);
    aql_link_declarations();
}

void set_import_run_mode(const char* mode) { run_mode() = mode ? mode : "interactive"; }

void reset_import_units() { drawing_unit() = "mm"; }
