// tools/iges2drw/iges_structures.cpp - associativities as groups, subfigure members, instances,
// the drawing-size property and the drawing format at the end of the pass.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_converter.h"

#include <cstdio>
#include <variant>
#include <vector>

#include "core/format.h"
#include "core/transform.h"
#include "database/drawing_header.h"
#include "dimension/dimension.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "tools/igeslib/iges_config_text.h"

int C_iges_converter::convertAssociativity(iges_record* r, const C_iges_chain& chain) {
    if (!r || r->severity > 1) return 0;
    if (!viewAccepts(r)) return 0;
    if (assocDepth >= iges_assoc_stack_size) {
        std::printf("%s %d\n", iges_msg(162), r->dir_nr);
        return 0;
    }
    auto* group = new C_group();
    // A name property (406 form 15) among the group's properties or its members names it.
    std::vector<iges_record*> named = r->prop_lst;
    if (const auto* a = std::get_if<iges_assoc_inst_member>(&r->iges.value)) named.insert(named.end(), a->list2.begin(), a->list2.end());
    for (iges_record* p : named) {
        const auto* name = p && p->kind == iges_property && p->form_nr == 15 ? std::get_if<iges_property_member>(&p->iges.value) : nullptr;
        // A name of blanks names nothing.
        if (name && name->text.find_first_not_of(' ') != std::string::npos) {
            group->setName(name->text.c_str());
            break;
        }
    }
    assocStack[static_cast<std::size_t>(assocDepth)] = group;
    int outerMode = insertionMode;
    assocGroup = group;
    ++assocDepth;
    insertionMode = insert_associativity;
    int form = r->form_nr;
    if (form == 1 || form == 7 || form == 14 || form == 15 || form == 16) {
        C_iges_chain own = chain;
        own.insert(own.begin(), r);
        for (iges_record* member : r->iges.assoc_inst().list2) {
            if (!member || member == r || member->conv_state == 2) continue;
            convertEntity(member, own);
        }
    }
    --assocDepth;
    if (assocDepth == 0) {
        group->link(*database->rootGroup());
        assocGroup = nullptr;
        insertionMode = outerMode;
    } else {
        C_group* below = assocStack[static_cast<std::size_t>(assocDepth - 1)];
        group->link(*below);
        assocGroup = below;
        insertionMode = insert_associativity;
    }
    r->conv_state = 2;
    return 1;
}

int C_iges_converter::convertSubfigureMembers(iges_record* def, const C_iges_chain& chain) {
    if (!def || def->severity > 1) return 0;
    if (!viewAccepts(def)) return 0;
    if (def->blank_stat != blanked) {
        C_iges_chain own = chain;
        own.insert(own.begin(), def);
        for (iges_record* member : def->iges.subfig_def().members)
            if (member) convertEntity(member, own);
    }
    def->conv_state = 2;
    return 1;
}

int C_iges_converter::convertSubfigureInstance(iges_record* r, const C_iges_chain& chain) {
    if (!r || r->severity > 0) return 0;
    if (!convertFlags[iges_subfigure_inst]) {
        r->conv_state = 2;
        return 0;
    }
    if (!viewAccepts(r)) return 0;
    iges_record* def = r->iges.subfigure_inst().definition;
    if (!def || def->kind != iges_subfig_def) return 0;
    // A definition that places itself (through its members) would be placed forever.
    for (const C_iges_placement& level : placements)
        if (level.definition == def) {
            refuseNesting(r, 161);
            return 0;
        }
    if (placements.size() >= iges_instance_depth_limit) {
        refuseNesting(r, 160);
        return 0;
    }
    if (!applyAttributes(r)) return 0;
    const iges_subfigure_inst_member& m = r->iges.subfigure_inst();
    // The instance's members become one group, placed where the instance's own element goes.
    auto* group = new C_group();
    int savedMode = insertionMode;
    C_group* savedGroup = assocGroup;
    assocGroup = group;
    insertionMode = insert_associativity;
    C_iges_placement level;
    level.scale = m.scale != 0 ? m.scale : 1.0;
    level.offset = m.translation;
    level.instance = r;
    level.outer = chain;
    level.definition = def;
    placements.push_back(level);
    int done = convertSubfigureMembers(def, C_iges_chain());
    placements.pop_back();
    assocGroup = savedGroup;
    insertionMode = savedMode;
    if (done == 0 || group->isEmpty()) {
        delete group;
        return 0;
    }
    insertElement(group, true);
    r->conv_state = 2;
    return 1;
}

int C_iges_converter::convertProperty(iges_record* r, const C_iges_chain& chain) {
    (void)chain;
    if (!r || r->severity > 0) return 0;
    if (!viewAccepts(r)) return 0;
    if (r->form_nr == 16) {
        const iges_property_member& m = r->iges.property();
        database->header()->line(C_drawing_header::paper_line) =
            format_string("FREE %f %f %f %f", 0.0, 0.0, m.real1, m.real2);
    }
    return 0;
}

void drawing_extent(C_box& box, C_geometric* e) {
    if (!e) return;
    switch (e->getType()) {
    case 15: {
        C_member_iter it(*static_cast<C_group*>(e));
        while (C_geometric* m = it.next()) {
            C_box inner('i');
            drawing_extent(inner, m);
            if (!inner.isEmpty()) box.unite(inner);
        }
        break;
    }
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
    case 23:
    case 24: {
        C_box own = e->getBox();
        if (!own.isEmpty()) box.unite(own);
        break;
    }
    default: break;
    }
}

namespace {

void collect_dimension_texts(C_group& g, std::vector<std::pair<CDIMENSION*, C_string>>& out, int depth) {
    if (depth > 2000) return;
    C_member_iter it(g);
    while (C_geometric* e = it.next()) {
        if (auto* d = dynamic_cast<CDIMENSION*>(e))
            out.emplace_back(d, d->params().text);
        else if (C_group* inner = e->asGroup())
            collect_dimension_texts(*inner, out, depth + 1);
    }
}

} // namespace

int C_iges_converter::setDrawingFormat() {
    C_group* root = database->rootGroup();
    if (!root) return 0;
    C_drawing_header& h = *database->header();
    if (config.mapValue("accept_406_16") && h.paperFormat() == -1) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(h.line(C_drawing_header::paper_line).text(), "%*s %lg %lg %lg %lg", &x1, &y1, &x2, &y2) == 4) {
            protocol.values_425[0] = x1;
            protocol.values_425[1] = x2;
            protocol.values_425[2] = y1;
            protocol.values_425[3] = y2;
        }
        protocol.flag_426 = 1;
        return 0;
    }
    C_box box('i');
    drawing_extent(box, root);
    if (box.isEmpty()) return 0;
    protocol.values_425[0] = box.min.x;
    protocol.values_425[1] = box.max.x;
    protocol.values_425[2] = box.min.y;
    protocol.values_425[3] = box.max.y;
    protocol.flag_425 = 1;
    double x1 = box.min.x, y1 = box.min.y;
    if (config.mapValue("drawing_to_0") && (x1 < 0 || x1 > 100 || y1 < 0 || y1 > 100)) {
        C_transform move;
        move.translation(C_point(-x1, -y1));
        // A dimension moved by the drawing measures itself again and would write its measured
        // value over the text the file gave it: the texts stay as converted.
        std::vector<std::pair<CDIMENSION*, C_string>> texts;
        collect_dimension_texts(*root, texts, 0);
        root->transform(move);
        for (auto& [dim, text] : texts) {
            if (dim->params().text == text) continue;
            dim->setText(text);
            const int kind = dim->kind();
            const bool alongLine = kind == dim_kind_linear && !(dim->params().hv & 0x10) && !(dim->params().nc & 0x04);
            if (kind == dim_kind_diameter || alongLine)
                dim->placeText(dim->referencePoint(1), dim->textAnchor(), dim->textLength() / 2.0);
            dim->fitRefresh();
        }
        box.transform(move);
        protocol.values_427[0] = box.min.x;
        protocol.values_427[1] = box.max.x;
        protocol.values_427[2] = box.min.y;
        protocol.values_427[3] = box.max.y;
        protocol.flag_427 = 1;
        // Not the file's places any more: the user is told, not only the protocol.
        std::printf("%s\n", iges_moved_text(protocol.values_427).c_str());
    }
    h.setFreeArea(box);
    return 1;
}
