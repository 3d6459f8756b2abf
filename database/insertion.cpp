// database/insertion.cpp - drawing insertion: a whole drawing file read into a group and placed
// in the current drawing, and the two repairs after reading (fillets, linked dimensions).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/insertion.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "database/database.h"
#include "database/drawing_header.h"
#include "core/file_stream.h"
#include "core/layer_table.h"
#include "core/mglist.h"
#include "elements/base/factory.h"
#include "elements/arc/fillet.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

constexpr unsigned char dimension_code = 7;
constexpr unsigned char fillet_code = 26;
constexpr int first_current_layout = 400;    // below: the older binary layout
constexpr int linked_dimension_fix_from = 480;
constexpr int linked_dimension_fix_to = 500;  // exclusive
constexpr int all_text_flags = 0x15;

bool is_plain_group(const C_geometric* e) {
    return e && e->getType() == group_type_code;
}

// The layer section straight from the drawing file.
class Input_layer_source : public C_layer_source {
public:
    explicit Input_layer_source(C_input_file& in) : in_(in) {}
    bool read(void* data, std::size_t count) override {
        return in_.read(data, static_cast<unsigned>(count), 0) != 0;
    }

private:
    C_input_file& in_;
};

// A scale of 1:n as read from a header or the settings; a broken value (0, negative, not a
// number) counts as 1:1 so that a damaged header cannot collapse or blow up the drawing.
double usable_scale(double n) {
    return std::isfinite(n) && n > 0.0 ? n : 1.0;
}

C_transform placement(const C_point& position, double s, const C_point& origin) {
    C_transform to, scale, from;
    to.translation(position);
    scale.scaling(s, s);
    from.translation(-origin);
    return to * scale * from;
}

// Every element of the tree, group-like elements and their members included.
template <class Visit>
void walk_tree(C_geometric& e, Visit visit) {
    visit(e);
    auto* g = dynamic_cast<C_group*>(&e);
    if (!g) return;
    C_tree_iter it(*g, true);
    while (C_geometric* m = it.next()) visit(*m);
}

// A version text that gives the version number (the private database reads by its header).
// 690 is the version line that every output mode but 1 writes: its records lack the fields of
// mode 1.
C_string version_line_for(int version) {
    const C_string converter(converter_version_line);
    if (version == C_drawing_header::versionOf(converter)) return converter;
    char t[6] = {static_cast<char>('0' + version / 100), '.', static_cast<char>('0' + (version / 10) % 10), ' ',
                 static_cast<char>('0' + version % 10), '\0'};
    return C_string(t);
}

// Moves the members of a private database's root into the group. Partners of the moved
// elements go to the edited drawing's duplicate list; without one they are dropped, since the
// private database frees its list.
void take_members(C_database& from, C_group& group) {
    C_mglist* dups = from.dupLinks();
    for (int i = 0; i < dups->count(); ++i) {
        C_geometric* partner = *(*dups)[i];
        if (!partner) continue;
        from.removeDupLink(partner);
        if (C_database::instance) C_database::instance->addDupLink(partner);
    }
    if (!C_database::instance) {
        walk_tree(*from.rootGroup(), [](C_geometric& e) { e.setPartner(nullptr); });
        // The partners are no longer anybody's: free them.
        for (int i = 0; i < dups->count(); ++i) {
            C_geometric** slot = (*dups)[i];
            if (*slot) {
                delete *slot;
                *slot = nullptr;
            }
        }
    }
    while (C_geometric* m = from.rootGroup()->takeFirst()) m->link(group);
}

// Steps 5b to 5d: the duplicate-link list, the element records, re-linking by references
// (from version 460) or by links. The drawing reader does them on a private database, which
// also drops what a damaged file links wrongly; the repairs are the caller's.
void read_elements(C_group& group, C_input_file& in, const C_string& versionLine) {
    // A new database forgets the drawing that the placing commands hold; this private one must not.
    C_group* placing = C_database::insertedDrawing;
    C_database scratch;
    C_database::insertedDrawing = placing;
    scratch.header()->versionLine() = versionLine;
    // A reading failure keeps what was read; insertion does not report it.
    (void)scratch.retrieveRecords(in);
    take_members(scratch, group);
}

// Whether a record of the layer section starts at the stream's offset.
bool layer_record_follows(C_input_file& in) {
    const long at = in.offset();
    unsigned char p[5];
    const bool follows = in.read(p, sizeof p, 0) && p[0] == 0xCC && p[1] == 0xCC && p[2] == 0xCC && p[3] == 0xCC &&
                         (p[4] == layer_record_code || p[4] == layer_end_code);
    in.clearFailed();
    in.seekBack(at);
    return follows;
}

// Switches the layer table's show-all mode on for a placement and back off afterwards.
class Show_all_scope {
public:
    explicit Show_all_scope(C_layer_table& table) : table_(table), switched_(!table.isShowAll()) {
        if (switched_) table_.showAll();
    }
    ~Show_all_scope() {
        if (switched_) table_.endShowAll();
    }

private:
    C_layer_table& table_;
    bool switched_;
};

C_string name_from_file(const C_string& fileName) {
    const char* t = fileName.text();
    const char* last = t;
    // The program's own names may use '\' as well as '/'.
    for (const char* p = t; *p; ++p)
        if (*p == '/' || *p == '\\') last = p + 1;
    return C_string(last);
}

} // namespace

std::int16_t dimensionUpdateMode = 0;

C_drawing_header& insertion_header() {
    static C_drawing_header header;
    return header;
}

int drawing_version(const C_string& versionLine) {
    if (versionLine.length() < 5) return 0;
    return C_drawing_header::versionOf(versionLine);
}

C_geometric* C_group::insertDrawing(const C_string& fileName, C_display* display, C_layer_table* layers,
                                    double factor, const C_point& position, std::int16_t* mode) {
    element_factory::elementsRead = 0;
    element_factory::elementCounting = true;

    int status = 0;
    C_input_file in(fileName.text(), &status);
    if (status != 0) return nullptr;

    C_drawing_header& header = insertion_header();
    int version = header.read(in, 1);
    C_database* current = C_database::instance;
    if (version >= first_current_layout && drawing_version(header.versionLine()) == 0) version = 0;
    if (version == 0) return nullptr;
    if (current && current->elementCount() <= 1) current->header()->versionLine() = header.versionLine();
    C_database::readVersion = version;

    if (version >= first_current_layout) {
        if (layers) {
            Input_layer_source source(in);
            bool opening = !current || current->elementCount() <= 1;
            if (!layers->retrieve(source, version, opening)) return nullptr;
        }
        // Without a layer table nothing reads the layer records, so the elements are read only
        // when none follows.
        if (layers || !layer_record_follows(in)) read_elements(*this, in, header.versionLine());
        repairFillets(C_database::instance);
    } else {
        C_database old;
        old.retrieveOldFormat(fileName.text(), display, layers, 0);
        take_members(old, *this);
    }

    if (isEmpty()) return nullptr;

    C_group* result = this;
    if (memberCount() == 1 && is_plain_group(first())) result = static_cast<C_group*>(takeFirst());
    if (result->name().isEmpty()) result->setName(name_from_file(fileName));

    double r = usable_scale(header.scale()) / usable_scale(settings.scale());
    double s = factor * r;
    {
        Show_all_scope showAll(settings.layerTable());
        result->transformWithTexts(placement(position, s, header.origin()), s, 1);
        result->multiplyScale(1.0 / r);
    }

    if (mode && *mode == 2 && group_services().axoPlaneMatrix) {
        *mode = 0;
        C_transform plane = group_services().axoPlaneMatrix();
        dimensionUpdateMode = 1;
        C_tslist<C_geometric> first, second;
        C_group* copy = result->transformedCopy(plane, first, second, false);
        copy->checkAssociations();
        first.clear();
        second.clear();
        // The receiving group belongs to the caller; only a group taken out of it goes here.
        if (result != this) {
            bool suppressed = C_geometric::bulkDelete;
            C_geometric::bulkDelete = true;
            delete result;
            C_geometric::bulkDelete = suppressed;
        }
        result = copy;
        dimensionUpdateMode = 0;
    }
    return result;
}

C_group* C_group::insertOpenedDrawing(C_input_file& in, int version, const C_point& position) {
    element_factory::elementsRead = 0;
    element_factory::elementCounting = true;
    C_database::readVersion = version;
    if (version == 0) return nullptr;
    if (version >= first_current_layout) read_elements(*this, in, version_line_for(version));
    {
        Show_all_scope showAll(settings.layerTable());
        transformWithTexts(placement(position, 1.0, C_point()), 1.0, 1);
        multiplyScale(1.0);
    }
    if (version >= linked_dimension_fix_from && version < linked_dimension_fix_to) fixLinkedDimensions();
    return this;
}

namespace {

// Frees the fillets that repairFillets took out of the group.
void free_replaced_fillets(C_group& group, const std::vector<C_geometric*>& replaced, C_database* database) {
    // A fillet built on a replaced one got its link moved to the arc but still points at it,
    // and a damaged file can leave such a pointer without any link: the fillet is told that
    // its partner is gone. A partner or link that still names a replaced fillet keeps it alive
    // rather than dangling.
    const std::unordered_set<const C_geometric*> gone(replaced.begin(), replaced.end());
    std::unordered_set<const C_geometric*> referenced;
    auto visit = [&](C_geometric& e) {
        if (auto* f = dynamic_cast<CFILLET*>(&e)) {
            for (C_geometric* p : {f->firstElement(), f->secondElement()})
                if (p && gone.count(p)) f->linkRemoved(role_fillet, p, nullptr);
        }
        if (e.partner()) referenced.insert(e.partner());
        for (const C_assoc_node* node = e.links().first(); node; node = node->next) referenced.insert(node->other);
    };
    walk_tree(group, visit);
    if (database) {
        if (C_group* root = database->rootGroup(); root && root != &group) walk_tree(*root, visit);
        C_mglist* dups = database->dupLinks();
        for (int i = 0; i < dups->count(); ++i)
            if (C_geometric* d = *(*dups)[i]) walk_tree(*d, visit);
    }
    for (C_geometric* fillet : replaced)
        if (!referenced.count(fillet)) delete fillet;
}

} // namespace

int C_group::repairFillets(C_database* database) {
    C_mglist fillets(100);
    C_leaf_iter it(*this);
    while (C_geometric* e = it.next())
        if (e->getType() == fillet_code) fillets.append(e);
    auto isValid = group_services().filletIsValid;
    auto toArc = group_services().filletToArc;
    bool all = settings.filletsAsArcs() != 0;
    std::vector<C_geometric*> replaced;
    int invalid = 0;
    for (int i = 0; i < fillets.count(); ++i) {
        C_geometric* fillet = *fillets[i];
        const bool valid = !isValid || isValid(*fillet);
        if (!all && valid) continue;
        C_group* owner = fillet->isLinked() ? fillet->owner() : nullptr;
        if (!owner) continue;
        C_geometric* arc = toArc ? toArc(*fillet, database) : element_host().convertFilletToArc(fillet);
        if (!arc) continue;
        // The arc takes the fillet's place: the order of the members is the order of the file.
        owner->replaceMember(fillet, arc);
        if (database) {
            database->deselect(fillet);
            database->replaceInsert(fillet, arc);
        }
        replaced.push_back(fillet);
        if (!valid) ++invalid;
    }
    if (!replaced.empty()) free_replaced_fillets(*this, replaced, database);
    return invalid;
}

void C_group::fixLinkedDimensions() {
    C_group_services& services = group_services();
    if (!services.dimensionTextFlags || !services.adjustLinkedDimension) return;
    C_leaf_iter it(*this);
    while (C_geometric* e = it.next()) {
        if (e->getType() != dimension_code) continue;
        if ((services.dimensionTextFlags(*e) & all_text_flags) != all_text_flags) continue;
        C_assoc_cursor links(e->links());
        std::int16_t role = 0;
        C_geometric* other = nullptr;
        void* data = nullptr;
        while (links.next(role, other, data))
            if (role == role_dimension_second && other) services.adjustLinkedDimension(*other, *e);
    }
}
