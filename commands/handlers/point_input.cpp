// commands/handlers/point_input.cpp - the standard point input, its keyboard coordinate entry
// and the a/b and x/y variants.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/point_input.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "commands/framework/asm_data.h"
#include "commands/handlers/handler_support.h"
#include "commands/handlers/typed_entry.h"
#include "database/database.h"
#include "core/format.h"
#include "core/message.h"
#include "elements/arc/arc.h"
#include "elements/base/geometric.h"
#include "geometry/angles.h"
#include "elements/group/axo.h"
#include "elements/interaction/grid.h"
#include "elements/line/line.h"
#include "settings/settings.h"
#include "settings/typesets.h"

namespace {

constexpr int group_depth_all = 32768;
constexpr double guide_length = 100.0;

// --- small helpers -----------------------------------------------------------------------

double unit_factor() {
    return settings.lengthUnitFactor() * settings.scale();
}

double angle_units() {
    const int n = settings.angleUnit();
    return n > 0 ? n : 360;
}

bool is_coordinate_letter(int c) {
    switch (c) {
    case 'x': case 'y': case 'X': case 'Y':
    case 'l': case 'w': case 'L': case 'W':
        return true;
    default:
        return false;
    }
}

bool is_polar(int c) {
    return c == 'l' || c == 'w' || c == 'L' || c == 'W';
}

bool is_angle(int c) {
    return c == 'w' || c == 'W';
}

bool is_relative(int c) {
    return c == 'x' || c == 'y' || c == 'l' || c == 'w';
}

int partner(int c) {
    switch (c) {
    case 'x': return 'y';
    case 'y': return 'x';
    case 'X': return 'Y';
    case 'Y': return 'X';
    case 'l': return 'w';
    case 'w': return 'l';
    case 'L': return 'W';
    case 'W': return 'L';
    default: return 0;
    }
}

const char* label_of(int c) {
    return is_angle(c) ? typed_angle_label() : typed_length_label();
}

// The prompt asking for the letter alone.
C_string alone_prompt(int c) {
    if (is_polar(c)) return C_string(format_string("%s:", label_of(c)));
    return C_string(format_string("%c:", c));
}

// The prompt showing the fixed value of `fixed` and asking for `asked`.
C_string fixed_prompt(int fixed, int asked) {
    if (is_polar(asked))
        return C_string(format_string("%s=%6.2lf   %s:", label_of(fixed), typed_entry.firstShown, label_of(asked)));
    return C_string(format_string("%c=%6.2lf   %c:", fixed, typed_entry.firstShown, asked));
}

void set_prompt(const C_string& text, const char* suffix) {
    typed_entry.promptText = text;
    typed_entry.promptText += suffix;
    typed_entry.renewPrompt();
}

// Rotated orthogonal input goes off while an angle is typed; the entry's end switches it on.
void suspend_ortho() {
    if (!settings.orthoOn() || typed_entry.orthoRestore) return;
    typed_entry.savedOrthoAngle = settings.orthoAngle();
    typed_entry.orthoRestore = 1;
    settings.clearOrtho();
}

void restore_ortho() {
    if (!typed_entry.orthoRestore) return;
    settings.setOrthoAngle(typed_entry.savedOrthoAngle);
    settings.setOrthoOn(1);
    typed_entry.orthoRestore = 0;
    typed_entry.savedOrthoAngle = 0.0;
}

C_point reference_base() {
    return settings.origin() + typed_entry.refPoint;
}

C_point base_of(int c) {
    return is_relative(c) ? reference_base() : settings.origin();
}

C_point along(const C_point& from, double length, double angle) {
    return C_point(from.x + length * std::cos(angle), from.y + length * std::sin(angle));
}

// Asks a number with the key already typed; a cancelled question leaves the value.
double ask_with_key(const C_string& prompt, int key, double start) {
    double v = start;
    C_message_copy(prompt.text()).askDoubleFromKey(v, key);
    return v;
}

// Asks a non-negative length: message 211 and the question again while the answer is
// negative. A question left without a new answer while the value is still negative gives
// up: false.
bool ask_non_negative(const C_message& question, double& value, bool fromKey = false, int key = 0) {
    int answered = fromKey ? question.askDoubleFromKey(value, key) : question.askDouble(value);
    while (value < 0.0) {
        if (!answered) return false;
        C_message(211).showBox();
        answered = question.askDouble(value);
    }
    return true;
}

// The end of every accepted event: the pointer follows a typed point, the point is pushed,
// the letter entry ends (a fixed value stays pending for the framework).
std::int16_t finish(C_asm_data* data, const C_point& p) {
    if (typed_entry.pendingAxis) move_pointer(p);
    data->pushPoint(p);
    typed_entry.axis = 0;
    typed_entry.firstValue = 0.0;
    typed_entry.firstShown = 0.0;
    restore_ortho();
    return 0;
}

// The distance and axis angle of the single-distance keys in axonometric drawing: the first
// plane factor times the length and the axis of the current plane (diameter: its own choice).
void axo_direction(double& length, double& angle, bool diameter) {
    if (!axo_active()) {
        angle = 0.0;
        return;
    }
    const int plane = axo_plane();
    length *= axo_plane_factors().x;
    if (diameter) {
        if (plane == axo_plane_ij) angle = settings.axoAngleJ();
        else if (plane == axo_plane_ik) angle = settings.axoAngleI();
        else if (plane == axo_plane_jk) angle = settings.axoAngleK();
        else angle = 0.0;
    } else {
        if (plane == axo_plane_ik) angle = settings.axoAngleI();
        else if (plane == axo_plane_jk) angle = settings.axoAngleK();
        else angle = settings.axoAngleJ();
    }
}

// The nearest intersection of the picked element with the guide replaces the point.
void guide_intersection(C_geometric* picked, C_geometric* guide, C_point& p) {
    if (!picked || !guide) return;
    C_tslist<C_point> real, apparent;
    int nReal = 0, nApparent = 0;
    picked->intersect(guide, real, apparent, nReal, nApparent);
    const C_point* best = nullptr;
    double d = 0.0;
    for (C_tslist<C_point>* list : {&real, &apparent}) {
        C_tslist_iter<C_point> it(*list);
        while (const C_point* q = it.next()) {
            const double dq = q->distance2(p);
            if (!best || dq < d) {
                best = q;
                d = dq;
            }
        }
    }
    if (best) p = *best;
    real.deleteAll();
    apparent.deleteAll();
}

// --- the letter entry ----------------------------------------------------------------------

// A coordinate letter: asks for it alone, or for it after its fixed partner.
std::int16_t start_letter(int c) {
    typed_entry.axis = static_cast<std::int16_t>(c);
    if (typed_entry.pendingAxis && typed_entry.pendingAxis == partner(c)) {
        set_prompt(fixed_prompt(typed_entry.pendingAxis, c), typed_entry_suffix);
    } else {
        typed_entry.pendingAxis = 0;
        if (is_angle(c)) suspend_ortho();
        set_prompt(alone_prompt(c), typed_entry_suffix);
    }
    if (is_angle(c)) typed_entry.angleFree = 0;
    return 1;
}

// The first value typed for the letter asked: fixes it and asks for the partner.
void fix_first_typed(int c, double t) {
    const double us = unit_factor();
    const C_point& o = settings.origin();
    const C_point& r = typed_entry.refPoint;
    double v = 0.0;
    switch (c) {
    case 'x': v = t / us + o.x + r.x; break;
    case 'X': v = t / us + o.x; break;
    case 'y': v = t / us + o.y + r.y; break;
    case 'Y': v = t / us + o.y; break;
    case 'l': case 'L': v = t / us; break;
    default:
        v = t * two_pi / angle_units();
        suspend_ortho();
        break;
    }
    typed_entry.firstValue = v;
    typed_entry.firstShown = t;
}

// The first value taken from a point (mouse) or from Return.
void fix_first_from_point(int c, const C_point& p, bool keyboard) {
    const double us = unit_factor();
    const C_point& o = settings.origin();
    const C_point& r = typed_entry.refPoint;
    double v = 0.0, shown = 0.0;
    switch (c) {
    case 'X':
        v = p.x;
        shown = (p.x - o.x) * us;
        break;
    case 'x':
        v = keyboard ? o.x + r.x : p.x;
        shown = keyboard ? 0.0 : (p.x - o.x - r.x) * us;
        break;
    case 'Y':
        v = p.y;
        shown = (p.y - o.y) * us;
        break;
    case 'y':
        v = keyboard ? o.y + r.y : p.y;
        shown = keyboard ? 0.0 : (p.y - o.y - r.y) * us;
        break;
    case 'L': case 'l':
        v = keyboard ? 0.0 : base_of(c).distance(p);
        shown = v * us;
        break;
    default:
        v = keyboard ? 0.0 : direction_angle(base_of(c), p);
        shown = v * angle_units() / two_pi;
        suspend_ortho();
        typed_entry.angleFree = 0;
        break;
    }
    typed_entry.firstValue = v;
    typed_entry.firstShown = shown;
}

void ask_partner() {
    const int fixed = typed_entry.axis;
    typed_entry.pendingAxis = static_cast<std::int16_t>(fixed);
    typed_entry.axis = static_cast<std::int16_t>(partner(fixed));
    set_prompt(fixed_prompt(fixed, typed_entry.axis), typed_entry_suffix);
}

// The point of a typed second value t for the letter asked.
C_point second_typed_point(int c, double t) {
    const double us = unit_factor();
    const C_point& o = settings.origin();
    const C_point& r = typed_entry.refPoint;
    const double fv = typed_entry.firstValue;
    switch (c) {
    case 'X': return C_point(t / us + o.x, fv);
    case 'x': return C_point(t / us + o.x + r.x, fv);
    case 'Y': return C_point(fv, t / us + o.y);
    case 'y': return C_point(fv, t / us + o.y + r.y);
    case 'L': case 'l': return along(base_of(c), t / us, fv);
    default: return along(base_of(c), fv, t * two_pi / angle_units());
    }
}

// The point completed by a click (or Return) for the letter asked; the guide of the fixed
// value for a right-button intersection, null when none.
C_point second_point_from(int c, C_point p, bool keyboard, std::unique_ptr<C_geometric>* guide) {
    const C_point& o = settings.origin();
    const C_point& r = typed_entry.refPoint;
    const double fv = typed_entry.firstValue;
    switch (c) {
    case 'x': case 'X':
        p.y = fv;
        if (keyboard) p.x = c == 'x' ? o.x + r.x : o.x;
        if (guide) guide->reset(new CLINE(C_point(0.0, fv), C_point(guide_length, fv)));
        return p;
    case 'y': case 'Y':
        p.x = fv;
        if (keyboard) p.y = c == 'y' ? o.y + r.y : o.y;
        if (guide) guide->reset(new CLINE(C_point(fv, 0.0), C_point(fv, guide_length)));
        return p;
    case 'l': case 'L': {
        const C_point base = base_of(c);
        if (keyboard) {
            p = base;
        } else {
            const double length = base.distance(p);
            const C_point plus = along(base, length, fv), minus = along(base, -length, fv);
            p = plus.distance2(p) <= minus.distance2(p) ? plus : minus;
        }
        if (guide) guide->reset(new CLINE(p, along(p, guide_length, fv)));
        return p;
    }
    default: {
        const C_point base = base_of(c);
        double a = keyboard ? 0.0 : direction_angle(base, p);
        typed_entry.angleFree = 0;
        if (!keyboard && settings.orthoOn()) a = nearest_ortho_direction(settings.orthoAngle(), a);
        const C_point f = axo_plane_factors();
        p = C_point(base.x + f.x * fv * std::cos(a), base.y + f.y * fv * std::sin(a));
        if (guide) guide->reset(new CARC(base, fv));
        return p;
    }
    }
}

// Keys i, j, k (relative) and I, J, K (absolute): the offsets along the axonometric axes.
std::int16_t axonometric_entry(C_asm_data* data, int key) {
    const bool lower = std::islower(key);
    const int k = std::tolower(key) - 'i';   // 0 i, 1 j, 2 k
    int order[3] = {k, -1, -1};
    const bool active = axo_active();
    const int plane = axo_plane();
    auto set = [&](int a, int b) {
        order[1] = a;
        order[2] = b;
    };
    if (k == 0) {
        if (!active || plane == axo_plane_jk || (plane != axo_plane_ij && plane != axo_plane_ik)) set(1, 2);
        else if (plane == axo_plane_ij) set(1, -1);
        else set(2, -1);
    } else if (k == 1) {
        if (active && plane == axo_plane_ij) set(0, -1);
        else if (active && plane == axo_plane_jk) set(2, -1);
        else set(0, 2);
    } else {
        if (active && plane == axo_plane_ik) set(0, -1);
        else if (active && plane == axo_plane_jk) set(1, -1);
        else set(0, 1);
    }
    static const int lower_messages[3] = {549, 550, 551};
    static const int upper_messages[3] = {546, 547, 548};
    double values[3] = {0.0, 0.0, 0.0};
    bool asked[3] = {false, false, false};
    for (int n = 0; n < 3; ++n) {
        const int axis = order[n];
        if (axis < 0) continue;
        const C_message question(lower ? lower_messages[axis] : upper_messages[axis]);
        if (n == 0) {
            question.askDouble(values[axis]);
        } else {
            C_string label;
            for (int a = 0; a < 3; ++a)
                if (asked[a]) label += format_string("%c=%6.2lf ", (lower ? 'i' : 'I') + a, values[a]);
            question.askDoubleLabeled(label.text(), values[axis]);
        }
        asked[axis] = true;
    }
    const double us = unit_factor();
    const double factors[3] = {program_axo().c1(), program_axo().c2(), program_axo().c3()};
    const double angles[3] = {settings.axoAngleI(), settings.axoAngleJ(), settings.axoAngleK()};
    C_point p = lower ? reference_base() : settings.origin();
    for (int a = 0; a < 3; ++a) p = along(p, factors[a] * values[a] / us, angles[a]);
    move_pointer(p);
    return finish(data, p);
}

// Keys r (radius), d (diameter) and s (corner of an even regular polygon).
std::int16_t distance_key(C_asm_data* data, int key) {
    const double us = unit_factor();
    double length = 0.0, angle = 0.0;
    if (key == 'r') {
        if (!ask_non_negative(C_message(170), typed_entry.lastRadius)) return 1;
        length = typed_entry.lastRadius / us;
        axo_direction(length, angle, false);
    } else if (key == 'd') {
        if (!ask_non_negative(C_message(501), typed_entry.lastDiameter)) return 1;
        length = typed_entry.lastDiameter / us / 2.0;
        axo_direction(length, angle, true);
    } else {
        const int n = polygon_corner_count;
        if (n <= 0 || n % 2 != 0) {
            C_message(824).showBox();
            return 1;
        }
        if (!ask_non_negative(C_message(823), typed_entry.polygonSide)) return 1;
        length = typed_entry.polygonSide / us / 2.0 / std::sin(pi_value / n);
        if (axo_active()) {
            axo_direction(length, angle, false);
        } else {
            C_message(865).askDouble(typed_entry.polygonAngle);
            angle = typed_entry.polygonAngle * two_pi / angle_units();
        }
    }
    const C_point p = along(reference_base(), length, angle);
    move_pointer(p);
    return finish(data, p);
}

// A digit right after a circle's centre: the radius or the diameter.
std::int16_t direct_digits(C_asm_data* data, int key) {
    typed_entry.digitArmed = 0;
    const bool radius = settings.fullCircleMode() != 0;
    double& value = radius ? typed_entry.lastRadius : typed_entry.lastDiameter;
    if (!ask_non_negative(C_message(radius ? 1107 : 1106), value, true, key)) return 1;
    double length = value / unit_factor();
    if (!radius) length /= 2.0;
    double angle = 0.0;
    axo_direction(length, angle, !radius);
    const C_point p = along(reference_base(), length, angle);
    move_pointer(p);
    return finish(data, p);
}

// Letters, digits and other keys of the standard input (and of the x/y input).
std::int16_t keyboard_entry(C_asm_data* data, int code, bool plain) {
    if (is_coordinate_letter(code)) return start_letter(code);
    if (typed_entry.axis != 0) {
        if (typed_entry.pendingAxis == 0) {
            const int c = typed_entry.axis;
            C_string prompt = alone_prompt(c);
            prompt += typed_entry_suffix;
            fix_first_typed(c, ask_with_key(prompt, code, 0.0));
            ask_partner();
            return 1;
        }
        C_string prompt = fixed_prompt(typed_entry.pendingAxis, typed_entry.axis);
        prompt += typed_entry_suffix;
        const double t = ask_with_key(prompt, code, 0.0);
        return finish(data, second_typed_point(typed_entry.axis, t));
    }
    if (plain) return 1;
    switch (code) {
    case 'i': case 'j': case 'k': case 'I': case 'J': case 'K':
        return axonometric_entry(data, code);
    case 'r': case 'd': case 's':
        return distance_key(data, code);
    default:
        return 1;
    }
}

// A mouse event or Return while a letter is asked.
std::int16_t complete_entry(C_asm_data* data, C_point* cursor, std::int16_t code, C_point p,
                            C_geometric* picked, bool keyboard) {
    if (typed_entry.pendingAxis == 0) {
        fix_first_from_point(typed_entry.axis, p, keyboard);
        ask_partner();
        return 1;
    }
    std::unique_ptr<C_geometric> guide;
    const bool intersect = code == event_right_button && picked;
    p = second_point_from(typed_entry.axis, p, keyboard, intersect ? &guide : nullptr);
    if (intersect) {
        guide_intersection(picked, guide.get(), p);
        *cursor = p;
    }
    return finish(data, p);
}

// Entry of every call: a prompt of the previous event goes back into the prompt text.
void take_back_prompt() {
    if (typed_entry.entryPrompt) {
        typed_entry.promptText = typed_entry.entryPrompt->text();
        typed_entry.dropPrompt();
    }
}

// Said in the prompt line, not in a box: the drafter goes on clicking.
std::int16_t nothing_caught() {
    C_message(56).showAsNote();
    typed_entry.renewPrompt();
    return 1;
}

bool is_mouse(std::int16_t code) {
    return code == event_right_button || code == event_other_button || code == event_catch_button;
}

} // namespace

// --- shared operations -----------------------------------------------------------------------

double nearest_ortho_direction(double b, double a) {
    if (b < 0.0) b += two_pi;
    if (a < 0.0) a += two_pi;
    double d = b - a;
    while (d < 0.0) d += two_pi;
    while (d > two_pi) d -= two_pi;
    const double q = pi_value / 4.0;
    if (d < q || d > 7.0 * q) return b;
    if (d > 5.0 * q && d < 7.0 * q) return b + pi_value / 2.0;
    if (d > 3.0 * q && d < 5.0 * q) return b + pi_value;
    return b + 3.0 * pi_value / 2.0;
}

C_point ortho_snap(const C_point& base, const C_point& target) {
    if (!settings.orthoOn()) return target;
    return ortho_point(base, target, settings.orthoAngle());
}

bool axo_active() {
    return program_axo().crosshairMode() != 0;
}

int axo_plane() {
    return program_axo().plane();
}

C_point axo_plane_factors() {
    if (!axo_active()) return C_point(1.0, 1.0);
    const C_axo& axo = program_axo();
    const int plane = axo.plane();
    if (plane == axo_plane_ik) return C_point(axo.c1(), axo.c3());
    if (plane == axo_plane_jk) return C_point(axo.c3(), axo.c2());
    return C_point(axo.c2(), axo.c1());
}

std::int16_t typed_xy_entry(C_asm_data* data, std::int16_t code) {
    take_back_prompt();
    switch (code) {
    case 'x': case 'y': case 'X': case 'Y': return start_letter(code);
    default: break;
    }
    if (typed_entry.axis == 0) return 1;
    return keyboard_entry(data, code, true);
}

std::int16_t clicked_xy_entry(C_asm_data* data, C_point* cursor, std::int16_t code, C_point p, C_geometric* picked) {
    return complete_entry(data, cursor, code, p, picked, false);
}

// --- C_point_input ---------------------------------------------------------------------------

std::int16_t C_point_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    C_point p = *cursor;
    const C_point c = *cursor;
    if (typed_entry.digitArmed && code >= '0' && code <= '9') {
        take_back_prompt();
        return direct_digits(data, code);
    }
    C_database* db = drawing();
    C_group* group = db ? (settings.pointInputSwitch() ? db->rootGroup() : db->hotGroup()) : nullptr;
    take_back_prompt();
    typed_entry.digitArmed = 0;

    C_geometric* picked = nullptr;
    bool keyboard = false;
    switch (code) {
    case event_right_button: {
        C_geometric* e = db ? db->findElementsAt(p, group_depth_all, group, snap_element_types) : nullptr;
        if (!e) return nothing_caught();
        if (typed_entry.axis == 0) data->insertElement(e);
        if (typed_entry.pendingAxis == 0) p = e->nearestPoint(c);
        adopt_element_scale(e);
        picked = e;
        break;
    }
    case event_catch_button: {
        C_geometric* e = nullptr;
        if (!db || db->pickNearest(p, e, group_depth_all, group, snap_element_types) == 0) return nothing_caught();
        const C_point& origin = settings.origin();
        if (!e || origin.distance2(c) <= p.distance2(c)) p = origin;
        else adopt_element_scale(e);
        break;
    }
    case event_other_button:
        p = program_grid().constrainPoint(p);
        break;
    case event_return:
    case event_enter:
        keyboard = true;
        break;
    default:
        return keyboard_entry(data, code, false);
    }
    if (typed_entry.axis != 0) return complete_entry(data, cursor, code, p, picked, keyboard);
    return finish(data, p);
}

// --- C_ab_point_input --------------------------------------------------------------------------

namespace {

bool is_offset_letter(int c) {
    return c == 'a' || c == 'A' || c == 'b' || c == 'B';
}

int offset_partner(int c) {
    switch (c) {
    case 'a': return 'b';
    case 'b': return 'a';
    case 'A': return 'B';
    default: return 'A';
    }
}

bool is_a(int c) {
    return c == 'a' || c == 'A';
}

double& remembered(int c) {
    return is_a(c) ? typed_entry.lastOffsetA : typed_entry.lastOffsetB;
}

C_string offset_suffix(int c) {
    return C_string(format_string(" [ %.2lf ]:", remembered(c)));
}

// The direction of the last segment (second-last to last point); the direction of an offset.
double segment_direction(C_asm_data* data) {
    return direction_angle(*data->point(1), *data->point(0));
}

double offset_direction(C_asm_data* data, int c) {
    const double d = segment_direction(data);
    return is_a(c) ? d : d + pi_value / 2.0;
}

void ask_offset_partner(C_asm_data* data, int fixed, double drawingValue, double shown) {
    typed_entry.firstValue = drawingValue;
    typed_entry.firstShown = shown;
    typed_entry.pendingAxis = static_cast<std::int16_t>(fixed);
    typed_entry.offsetPreview = along(*data->point(1), drawingValue, offset_direction(data, fixed));
    const int other = offset_partner(fixed);
    typed_entry.offsetDirection = offset_direction(data, other);
    typed_entry.axis = static_cast<std::int16_t>(other);
    typed_entry.offsetSuffix = offset_suffix(other);
    typed_entry.promptText = format_string("%c=%6.2lf   %c:", fixed, shown, other);
    typed_entry.promptText += typed_entry.offsetSuffix;
    typed_entry.renewPrompt();
}

std::int16_t complete_offsets(C_asm_data* data) {
    data->addToMarker(1);
    data->pushPoint(C_point(typed_entry.offsetA, typed_entry.offsetB));
    typed_entry.axis = 0;
    typed_entry.pendingAxis = 0;
    typed_entry.offsetDirection = 0.0;
    typed_entry.offsetPreview = C_point(0.0, 0.0);
    typed_entry.firstValue = 0.0;
    typed_entry.firstShown = 0.0;
    return 0;
}

void store_offset(int c, double v) {
    (is_a(c) ? typed_entry.offsetA : typed_entry.offsetB) = v;
}

// The offset of a point: its foot on the segment's carrier (a) or on the normal through the
// second-last point (b), measured from the second-last point along the offset direction.
double offset_of_point(C_asm_data* data, int c, const C_point& p) {
    const C_point from = *data->point(1);
    const double d = offset_direction(data, c);
    return (p.x - from.x) * std::cos(d) + (p.y - from.y) * std::sin(d);
}

} // namespace

std::int16_t C_ab_point_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    take_back_prompt();
    C_database* db = drawing();
    C_group* group = hot_group();
    C_point p = *cursor;
    const C_point c = *cursor;
    if (is_offset_letter(code)) {
        typed_entry.axis = code;
        if (typed_entry.pendingAxis && typed_entry.pendingAxis == offset_partner(code)) {
            typed_entry.promptText =
                format_string("%c=%6.2lf   %c:", typed_entry.pendingAxis, typed_entry.firstShown, code);
        } else {
            typed_entry.pendingAxis = 0;
            typed_entry.promptText = format_string("%c:", code);
        }
        typed_entry.promptText += offset_suffix(code);
        typed_entry.renewPrompt();
        return 1;
    }
    if (!is_mouse(code) && code != event_return && code != event_enter) {
        if (typed_entry.axis == 0) return 1;
        const int asked = typed_entry.axis;
        C_string prompt = typed_entry.pendingAxis
                              ? C_string(format_string("%c=%6.2lf   %c:", typed_entry.pendingAxis,
                                                       typed_entry.firstShown, asked))
                              : C_string(format_string("%c:", asked));
        prompt += offset_suffix(asked);
        double& last = remembered(asked);
        last = ask_with_key(prompt, code, last);
        store_offset(asked, last);
        if (typed_entry.pendingAxis) return complete_offsets(data);
        ask_offset_partner(data, asked, last / unit_factor(), last);
        return 1;
    }
    switch (code) {
    case event_right_button: {
        C_geometric* e = db ? db->findElementsAt(p, group_depth_all, group, snap_element_types) : nullptr;
        if (!e) return nothing_caught();
        p = e->nearestPoint(c);
        break;
    }
    case event_catch_button: {
        C_geometric* e = nullptr;
        if (!db || db->pickNearest(p, e, group_depth_all, group, snap_element_types) == 0) return nothing_caught();
        if (!e || settings.origin().distance2(c) <= p.distance2(c)) p = settings.origin();
        break;
    }
    case event_other_button:
        p = program_grid().constrainPoint(p);
        break;
    default:
        break;
    }
    if (typed_entry.axis == 0) {
        data->pushPoint(p);
        return 0;
    }
    const int asked = typed_entry.axis;
    const double offset = offset_of_point(data, asked, p);
    store_offset(asked, offset);
    if (typed_entry.pendingAxis) return complete_offsets(data);
    ask_offset_partner(data, asked, offset, offset * unit_factor());
    return 1;
}

// --- C_xy_point_input ----------------------------------------------------------------------------

std::int16_t C_xy_point_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    take_back_prompt();
    const double us = unit_factor();
    if (is_mouse(code)) {
        const C_point p = *cursor;
        if (typed_entry.axis == 0) return finish(data, p);
        if (typed_entry.pendingAxis == 0) {
            fix_first_from_point(typed_entry.axis, p, false);
            ask_partner();
            return 1;
        }
        return finish(data, second_point_from(typed_entry.axis, p, false, nullptr));
    }
    if (typed_entry.axis == 0) {
        const C_point q = *cursor;   // the typed numbers
        switch (code) {
        case 'r': {
            C_message(170).askDouble(typed_entry.lastRadius);
            return finish(data, reference_base() + C_point(typed_entry.lastRadius, 0.0));
        }
        case 4: {
            const C_point p = reference_base() + q / us;
            move_pointer(p);
            return finish(data, p);
        }
        case 5:
        case 6: {
            const C_point base = code == 5 ? settings.origin() : reference_base();
            const C_point p = along(base, q.x / us, q.y * two_pi / angle_units());
            move_pointer(p);
            return finish(data, p);
        }
        default:
            break;
        }
    }
    return keyboard_entry(data, code, true);
}
