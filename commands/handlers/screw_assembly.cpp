// commands/handlers/screw_assembly.cpp - the fastener assembly: the screw's size and length, the
// blind hole, the parts stacked along the axis, what the stacks hide, the confirmation and the
// placement of commands 87 and 250.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/screw_builder.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/handler_support.h"
#include "commands/handlers/screw_part.h"
#include "core/format.h"
#include "core/message.h"
#include "core/transform.h"
#include "database/database.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "geometry/angles.h"
#include "settings/settings.h"

namespace {

constexpr double tolerance = 0.00001;

double drawing_scale() {
    const double s = settings.scale();
    return s != 0.0 && std::isfinite(s) ? s : 1.0;
}

double height(const C_box& b) {
    return stack_unset(b) ? 0.0 : b.max.y - b.min.y;
}

bool plan_view(const C_string& view) {
    return view == "GRUNDRISS" || view == "MUTTERRISS";
}

std::vector<C_geometric*> take_all(C_tslist<C_geometric>& list) {
    std::vector<C_geometric*> out;
    while (C_geometric* e = list.get()) out.push_back(e);
    return out;
}

// The pieces too small to keep, and pieces that are neither lines nor arcs.
bool tiny(C_geometric* e) {
    const int type = e->getType();
    if (type == 11) return e->getLength() <= 0.009;
    if (type == 12 || type == 26) {
        auto* arc = dynamic_cast<CARC*>(e);
        return !arc || arc->radius() <= 0.009;
    }
    return true;
}

// Asks a real number with the default; the value as answered.
double ask_value(int message, double value) {
    C_message(message).askDouble(value);
    return value;
}

// The diameters of the placement: through-hole from the thread diameter (or the hole
// diameter asked when it is 0). False when both are 0.
bool ask_diameters() {
    C_screw_requests& r = screw_requests();
    C_screw_hole& hole = screw_part().holeData();
    r.threadDiameter = ask_value(427, r.threadDiameter);
    if (std::fabs(r.threadDiameter) >= tolerance) {
        hole.throughHole = 1.1 * r.threadDiameter;
        return true;
    }
    r.holeDiameter = ask_value(470, r.holeDiameter);
    if (std::fabs(r.holeDiameter) >= tolerance) {
        hole.throughHole = r.holeDiameter;
        return true;
    }
    return false;
}

// Clamp length from P1 to P2 and the turn from P3 towards P4, both snapped to the orthogonal
// axes while rotated orthogonal input is on.
void clamp_and_angle(const C_point& P1, C_point P2, const C_point& P3, C_point P4, C_screw_builder& b) {
    if (settings.orthoOn()) {
        P2 = ortho_point(P1, P2, settings.orthoAngle());
        P4 = ortho_point(P3, P4, settings.orthoAngle());
    }
    screw_part().holeData().clampLength = P1.distance(P2) * drawing_scale();
    b.angle = P3 == P4 ? 0.0 : P3.angleTo(P4) - 1.5 * std::numbers::pi;   // less 270 degrees
}

// The blind hole's depths asked and checked.
bool blind_hole_dialog(C_screw_builder& b) {
    C_screw_hole& hole = screw_part().holeData();
    const double h1 = height(screw_part().headStack()) * drawing_scale();
    const double t0 = b.length - hole.clampLength - h1 + 1.05 * b.size;
    const double c0 = t0 + 2 * b.pitch;
    const double t = ask_value(444, t0);
    const double c = ask_value(445, c0);
    if (t > c || c < c0) {
        C_message(446).showBox();
        return false;
    }
    if (t < 1.02 * b.size || t < t0) {
        C_message(447).showBox();
        return false;
    }
    hole.coreDepth = std::fabs(c);
    hole.threadDepth = std::fabs(t);
    hole.threadHole = 1.02 * b.size;
    return true;
}

// The members inside the box [x0, x1] x [y0, y1] removed.
void hide_clamp_zone(std::vector<C_geometric*>& members, const C_box& zone) {
    std::vector<C_geometric*> kept;
    for (C_geometric* e : members)
        if (e->getBox().isInside(zone))
            delete e;
        else
            kept.push_back(e);
    members.swap(kept);
}

void clip_members(std::vector<C_geometric*>& members, const C_box& box) {
    C_tslist<C_geometric> list;
    for (C_geometric* e : members) list.append(e);
    clip_elements_to_box(list, box);
    members = take_all(list);
}

void add_centre_lines(C_group& assembly, bool plan) {
    const C_box b = assembly.getBox();
    const double w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    const double mx = (b.min.x + b.max.x) / 2, my = (b.min.y + b.max.y) / 2;
    auto centre = [&](const C_point& a, const C_point& c) {
        auto* l = new CLINE(a, c);
        l->changeLineType(2);
        l->link(assembly);
    };
    centre(C_point(mx, b.min.y - 0.15 * h), C_point(mx, b.max.y + 0.15 * h));
    if (plan) centre(C_point(b.min.x - 0.15 * w, my), C_point(b.max.x + 0.15 * w, my));
}

double lengths_minimum = 0.0;

} // namespace

// --- length and screw -------------------------------------------------------------------------------

bool C_screw_builder::chooseLength() {
    C_screw_part& part = screw_part();
    C_screw_hole& hole = part.holeData();
    hole.minProtrusion = pitch != 0.0 ? 3 * pitch : 5.0;
    hole.maxProtrusion = 1000.0;
    const double s = drawing_scale();
    const double h1 = height(part.headStack()) * s, h2 = height(part.nutStack()) * s, k = hole.clampLength;
    double minimum, maximum;
    if (part.blindHole()) {
        minimum = h1 + k + 1.2 * size;
        maximum = 100000.0;
    } else {
        minimum = h1 + k + h2 + hole.minProtrusion;
        maximum = h1 + k + h2 + hole.maxProtrusion;
    }
    lengths_minimum = minimum;
    bool found = false;
    for (int i = 0; i < savedLengthCount; ++i) {
        const double l = savedLengths[i];
        if (l < minimum || l > maximum) continue;
        if (!found) length = l;
        found = true;
        if (std::fabs(l - requestedLength) < tolerance) {
            length = l;
            break;
        }
    }
    if (!found) listLengths(minimum);
    return found;
}

bool C_screw_builder::buildScrew(C_asm_data* data, int mode) {
    if (mode == 3) {
        return readSizeList(3) == 1 && chooseSize() && readSizeRow() == 1 && saveRow();
    }
    if (!chooseLength()) return false;
    if (screw_part().blindHole() && !blind_hole_dialog(*this)) {
        listLengths(lengths_minimum);
        return false;
    }
    restoreRow();
    threadLength = 0.0;
    if (runScript() != 0) {
        elements.deleteAll();
        listLengths(lengths_minimum);
        return false;
    }
    if (length - threadLength > screw_part().holeData().clampLength) {
        elements.deleteAll();
        C_message(473).showBox();
        listLengths(lengths_minimum);
        return false;
    }
    makePartGroup(data, 4, true);
    return true;
}

bool C_screw_builder::buildPart(C_asm_data* data, int kind) {
    if (readSizeList(0) != 1) return false;
    // Washers and nuts of a fastener without a screw take the size the hole gives.
    if (size == 0.0 ? !chooseSize() : !checkSize()) return false;
    if (readSizeRow() != 1) return false;
    if (runScript() != 0) {
        elements.deleteAll();
        return false;
    }
    makePartGroup(data, kind, false);
    return true;
}

// --- finishing ------------------------------------------------------------------------------------------

void C_screw_builder::finishScrew() {
    C_screw_part& part = screw_part();
    std::vector<C_geometric*> list = take_all(groups);
    if (list.empty()) return;
    C_geometric* screw = list.back();
    list.pop_back();
    const C_string view = part.viewName();
    auto keep = [&](const std::vector<C_geometric*>& parts) {
        for (C_geometric* g : parts) groups.append(g);
    };
    if (list.empty() && view != "SEITENRISS") {
        groups.append(screw);
        return;
    }
    if (plan_view(view)) {
        const int n = view == "GRUNDRISS" ? part.parameterCount() : part.optionCount();
        std::vector<C_geometric*> walked(list.begin(), list.begin() + std::min<std::size_t>(n, list.size()));
        std::vector<C_geometric*> rest(list.begin() + walked.size(), list.end());
        C_box outline = view == "GRUNDRISS" ? screw->getBox() : C_box(0.0, 0.0, 0.0, 0.0);
        std::vector<C_geometric*> staying;
        if (view == "MUTTERRISS" && walked.size() == 1) {
            staying = walked;
        } else {
            if (view == "MUTTERRISS" && walked.size() > 1) {
                std::vector<C_geometric*> order(walked.rbegin() + 1, walked.rend());
                order.push_back(walked.back());
                walked = order;
            }
            for (C_geometric* g : walked) {
                const C_box b = g->getBox();
                if (b.compareArea(outline) > 0) {
                    outline = b;
                    staying.push_back(g);
                } else {
                    delete g;
                }
            }
        }
        keep(staying);
        keep(rest);
        groups.append(screw);
        return;
    }
    // Elevations: the screw behind the stacks is hidden.
    C_group* old = screw->asGroup();
    const C_string name = screw->name();
    std::vector<C_geometric*> members;
    while (C_geometric* m = old->takeFirst()) members.push_back(m);
    delete screw;
    const double k = part.holeData().clampLength / drawing_scale();
    if (view == "SEITENRISS")
        hide_clamp_zone(members, C_box(insertion.x - 0.56 * size, insertion.y - k - tolerance, insertion.x + 0.56 * size,
                                       insertion.y - tolerance));
    if (part.parameterCount() && !stack_unset(part.headStack())) clip_members(members, part.headStack());
    if (part.optionCount() && !stack_unset(part.nutStack())) clip_members(members, part.nutStack());
    C_tslist<C_geometric> kept;
    for (C_geometric* m : members) kept.append(m);
    auto* fresh = new C_group(kept);
    kept.clear();
    fresh->setName(name);
    fresh->setAttribute("ST", screw_parts_list_text(name).text());
    keep(list);
    groups.append(fresh);
}

void clip_elements_to_box(C_tslist<C_geometric>& elements, const C_box& box) {
    const C_box b(box.min.x, box.min.y + tolerance, box.max.x, box.max.y - tolerance);
    C_tslist<C_geometric> edges;
    edges.append(new CLINE(C_point(b.min.x, b.min.y), C_point(b.max.x, b.min.y)));
    edges.append(new CLINE(C_point(b.max.x, b.min.y), C_point(b.max.x, b.max.y)));
    edges.append(new CLINE(C_point(b.max.x, b.max.y), C_point(b.min.x, b.max.y)));
    edges.append(new CLINE(C_point(b.min.x, b.max.y), C_point(b.min.x, b.min.y)));
    C_tslist<C_point> polygon;
    b.appendCorners(polygon);
    C_tslist<C_geometric> kept;
    while (C_geometric* e = elements.get()) {
        C_tslist<C_geometric> pieces;
        e->explodeWith(edges, pieces);
        delete e;
        while (C_geometric* p = pieces.get()) {
            C_point at;
            p->significantPoint(at);
            if (!tiny(p) && !at.isInsidePolygon(polygon))
                kept.append(p);
            else
                delete p;
        }
    }
    elements.take(kept);
    edges.deleteAll();
    polygon.deleteAll();
}

bool confirm_screw_size(double size, double length, double requestedSize, double requestedLength) {
    const C_string view = screw_part().viewName();
    if (std::fabs(size - requestedSize) < tolerance && std::fabs(length - requestedLength) < tolerance) {
        if (!plan_view(view)) {
            C_string shown(format_string("%5.1f x %5.1f", size, length));
            C_message(442).askString(shown);
        }
        return true;
    }
    C_string text(C_message(450).shownText());
    text += format_string("%5.1f x %5.1f", requestedSize, requestedLength);
    text += C_message(451).shownText();
    text += format_string("%5.1f x %5.1f", size, length);
    text += C_message(469).shownText();
    // "Abbruch" never confirms: only an accepted answer that does not begin with "n" does.
    if (C_message(468).editString(text) == 2) return false;
    return !(text.text()[0] == 'n' || text.text()[0] == 'N');
}

bool C_screw_builder::insertAssembly() {
    C_screw_part& part = screw_part();
    std::vector<C_geometric*> list = take_all(groups);
    if (list.empty()) return false;
    C_geometric* assembly = list.front();
    if (list.size() > 1) {
        C_tslist<C_geometric> all;
        for (C_geometric* g : list) all.append(g);
        assembly = new C_group(all);
        all.clear();
    }
    if (confirm_screw_size(size, length, requestedDiameter, requestedLength)) {
        if (part.centreLines()) add_centre_lines(*assembly->asGroup(), plan_view(part.viewName()));
        C_transform turn;
        turn.rotationAboutPoint(insertion, angle);
        assembly->transform(turn);
        insert_and_draw(assembly);
        part.clearPoints();
        return true;
    }
    delete assembly;
    part.clearPoints();
    return false;
}

// --- the do-its ---------------------------------------------------------------------------------------------

int place_fastener(C_asm_data* data, C_screw_builder& b) {
    C_screw_part& part = screw_part();
    b.deleteElements();
    b.size = 0.0;
    b.requestedDiameter = screw_requests().threadDiameter;
    b.requestedLength = screw_requests().length;
    auto fail = [&](int answer) {
        b.deleteElements();
        return answer;
    };
    const bool screw = !part.screwName().isEmpty();
    if (screw) {
        b.partName = part.screwName();
        if (!b.buildScrew(data, 3)) return fail(-3);
    }
    for (int i = part.parameterCount() - 1; i >= 0; --i) {
        b.partName = part.parameter(i);
        if (!b.buildPart(data, 1)) return fail(-1);
    }
    if (!part.blindHole())
        for (int i = 0; i < part.optionCount(); ++i) {
            b.partName = part.option(i);
            if (!b.buildPart(data, 2)) return fail(-2);
        }
    if (screw) {
        b.partName = part.screwName();
        if (!b.buildScrew(data, 4)) return fail(-2);
        b.finishScrew();
    }
    const bool inserted = b.insertAssembly();
    b.deleteElements();
    // Declined or cancelled: the command starts over, nothing is placed.
    return inserted ? 0 : -1;
}

std::int16_t A_screw_sizes::DoIt(C_asm_data*, C_point, std::int16_t) {
    if (!ask_diameters()) return -1;
    screw_requests().length = ask_value(428, screw_requests().length);
    C_message(441).show();
    return 0;
}

std::int16_t A_screw_place::DoIt(C_asm_data* data, C_point, std::int16_t) {
    screw_part().clearPoints();
    clamp_and_angle(*data->point(3), *data->point(2), *data->point(1), *data->point(0), builder_);
    return static_cast<std::int16_t>(place_fastener(data, builder_));
}

std::int16_t A_screw_place_plan::DoIt(C_asm_data* data, C_point, std::int16_t) {
    const C_point P = *data->point(0);
    data->clear();
    data->pushPoint(C_point(0, 50));
    data->pushPoint(C_point(0, 0));
    data->pushPoint(P);
    data->pushPoint(C_point(P.x, 0));
    clamp_and_angle(C_point(0, 50), C_point(0, 0), P, C_point(P.x, 0), builder_);
    if (!ask_diameters()) return -1;
    struct Row {
        double below, length, clamp;
    };
    static const Row table[] = {{1.6, 12, 10}, {3, 16, 12}, {8, 30, 20}, {20, 60, 40}, {36, 100, 70}, {1e300, 200, 150}};
    const double d = screw_requests().threadDiameter;
    for (const Row& r : table)
        if (d < r.below) {
            screw_requests().length = r.length;
            screw_part().holeData().clampLength = r.clamp;
            break;
        }
    screw_part().clearPoints();
    return static_cast<std::int16_t>(place_fastener(data, builder_));
}
