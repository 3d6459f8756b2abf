// elements/group/group.h - C_group, the compound element that owns a ring of members, with its
// member, leaf and tree iterators and the group record of the drawing file.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Nesting is limited by memory, not by the stack: every walk over nested plain groups (type 15)
// in this family keeps its own stack of levels instead of calling itself, and a plain group's
// operations work on the whole tree below it. Members of other types, group-like ones
// included, get their own operation.
//
// The member ring is made of the members' own pre/next fields; `ring_` names the LAST member
// and the first member is its successor. C_geometric::link appends through appendToRing (the
// element becomes the last member) and unlink takes it out through removeFromRing; neither
// shrinks the cached box.
#pragma once
#include <cstdint>
#include <vector>

#include "core/box.h"
#include "core/result.h"
#include "core/slist.h"
#include "elements/base/geometric.h"

class C_database;
class C_display;
class C_layer_table;
class C_mglist;

/// The type code of a plain group.
constexpr unsigned char group_type_code = 15;
/// The byte that ends the member records of a group (after four 0xCC bytes).
constexpr unsigned char group_end_code = 170;
/// Box coordinates beyond this are damage (an empty box or a broken file) and are repaired.
constexpr double group_box_limit = 3.062541123e38;
/// Error codes of reading element records (wendra::Error::code, place "C_group::restoreMembers").
constexpr int group_error_unknown_type = 10;   ///< a type code without a class
constexpr int group_error_truncated = 11;      ///< the input ends inside a group or a record

class C_group : public C_geometric {
public:
    /// Empty, box (0,0)-(0,0).
    C_group();
    /// Moves the list's elements here in list order, unlinking each from its group first where
    /// linked; clearing the list is up to the caller.
    explicit C_group(const C_tslist<C_geometric>& elements);
    /// The base part copied, then the `copy` of each member (members without one are skipped).
    C_group(const C_group& other);
    /// The base part copied with the map, then the `copyFor` of each member.
    C_group(const C_group& other, C_pointer_map& map);
    /// A copy holding the `copyFor` of the members on the layer; nested groups are always
    /// copied (possibly empty).
    static C_group* copyOnLayer(const C_group& other, C_pointer_map& map, unsigned char layer);
    /// A linked group hands members with the display flag to its owner and destroys the others,
    /// then leaves its owner; a free group destroys all members.
    ~C_group() override;
    /// True while a free group destroys its members (every member goes).
    bool isDissolving() const { return dissolving_; }
    /// Marks the group as freeing all its members (a tree destroyed level by level).
    void markDissolving() { dissolving_ = true; }

    // --- the ring --------------------------------------------------------------------------

    /// The last member, null when empty.
    C_geometric* ring() const { return ring_; }
    /// The first member, null when empty.
    C_geometric* first() const { return ring_ ? ring_->next() : nullptr; }
    /// Number of direct members.
    int memberCount() const;
    /// A number that changes with every change of the ring (members in, out or replaced) and
    /// that no other group's ring has had: a list of the members made at one value holds while
    /// the group has it.
    std::uint64_t ringVersion() const { return ringVersion_; }
    /// A number that changes whenever the box of some group of a drawing may have changed
    /// (grown, recomputed, or its members changed by an operation on the group): an element
    /// moved in a group, or a group's members moved through it, is seen through it. The groups
    /// of a drawing are the root of a database (markDrawingRoot) and its members at any depth;
    /// the boxes of other groups (working groups, a group filled before it is inserted) change
    /// no drawing's, and count once they join one: the root counts every element linked into
    /// it, a deeper group the boxes that the element grew.
    static std::uint64_t boxVersion() { return boxVersion_; }
    /// Makes the group the root of a drawing (see boxVersion).
    void markDrawingRoot();
    /// The group is the root of a drawing or a member of one at any depth.
    bool isInDrawing() const;
    /// Makes the element the last member (for C_geometric::link; does not touch the box).
    void appendToRing(C_geometric* element);
    /// Takes the element out of the ring (for C_geometric::unlink).
    void removeFromRing(C_geometric* element);
    /// Puts an element in no group in the ring place of a member, which leaves the ring as
    /// unlink leaves it; the box grows by the element's. Nothing happens when old is no member
    /// or the element is linked.
    void replaceMember(C_geometric* old, C_geometric* element);
    /// Unlinks and answers the first member; null when empty. The box is kept.
    C_geometric* takeFirst();
    /// Box := b for an empty ring, else the union; a changed box goes on up to the owners.
    void extendBox(const C_box& b);
    /// The cached box as stored (no repair).
    const C_box& cachedBox() const { return box_; }

    // --- tree operations ---------------------------------------------------------------------

    /// Takes every member out; sub-groups are flattened into out recursively and stay behind
    /// empty, other members are appended to out. With deleteEmptied the emptied sub-groups,
    /// which no group holds any more, are deleted instead of being left to the caller.
    void flatten(C_tslist<C_geometric>& out, bool deleteEmptied = false);
    /// e is a member of this group or of a plain group nested in it.
    bool containsRecursive(const C_geometric* e) const;
    /// Appends each element of the tree to lists[k] by its type code (22 lists).
    void collectByType(int pass, C_tslist<C_geometric>* lists);
    /// The list index of a type code in collectByType, -1 for codes not collected.
    static int typeListIndex(int type);
    /// Removes every non-group element of the tree on the layer from the drawing (erased on
    /// the drawing display first).
    void deleteOnLayer(unsigned char layer);
    /// blink on every direct member that is a plain group.
    void blinkSubgroups(C_display* display);
    /// For every plain group of the tree other than part with part's name (two empty names
    /// are the same): count + 1 and its "ST.LAENGE" value added to length. Groups of another
    /// name are searched further, groups of the same name are not.
    void countNamedGroups(const C_geometric& part, int& count, double& length) const;
    /// Draws the selectable members whose box meets the window (plain groups recursively) and
    /// counts them in drawnCount.
    void drawInWindow(C_display* display, T_drawmode mode, const C_box& window);
    /// As transform, texts through their own scaled transform, the rest by transformPosition.
    void transformWithTexts(const C_transform& m, double textScale, short textFlag);
    /// 1 when the element lies inside the group taken as a closed contour, else 0.
    short classifyElement(C_geometric* element);
    /// 1 when a ray from p to a point above the box crosses the contour an odd number of times.
    short rayParity(const C_point& p);
    /// qsort comparator over two C_geometric** slots: the inner of two nested boxes first.
    static int compare_nesting(const void* a, const void* b);
    /// The transformed copy of copyTransformed / cloneTransformed: a new group of the
    /// members' copies; this group is left empty and its members are destroyed.
    C_group* transformedCopy(const C_transform& t, C_tslist<C_geometric>& first,
                             C_tslist<C_geometric>& second, bool clone);

    // --- group record --------------------------------------------------------------------

    /// True when the group holds nothing but (recursively) empty plain groups.
    bool isEmptyTree() const;
    /// The box (binary modes) or the 3D frame start (modes 5 and 6), then storeMembers.
    void storeContents(C_output_file& out) const;
    /// Writes every member that passes the member filter, in ring order.
    void storeMembers(C_output_file& out) const;
    /// Box, repair, then restoreElement. The error comes back (code 10 at
    /// "C_group::restoreMembers"); the elements read before it stay.
    wendra::Status restoreMembers(C_input_file& in, C_pointer_map& map);
    /// Reads element records into the group until its end marker (success) or the end of the
    /// input: success at the top level, an error (code 11) inside a group or a record. A type
    /// code without a class is an error with code 10. Every level stops at an error and keeps
    /// what it read. Nested plain groups are read here level by level, at any depth.
    wendra::Status restoreElement(C_input_file& in, C_pointer_map& map);
    /// Old layout: skips the 128-byte name field and takes the given name.
    int readOldName(C_input_file& in, const C_string& name);

    // --- drawing insertion -----------------------------------------------------------------

    /// Reads a drawing file into this (fresh) group and places it; the inserted element or
    /// null (nothing of the file stays). *mode 2 asks for the axonometric placement.
    C_geometric* insertDrawing(const C_string& fileName, C_display* display, C_layer_table* layers,
                               double factor, const C_point& position, std::int16_t* mode);
    /// As insertDrawing for a file whose header was read by the caller; answers this group.
    C_group* insertOpenedDrawing(C_input_file& in, int version, const C_point& position);
    /// Replaces invalid fillets (every fillet when the settings ask) by their arcs; answers how
    /// many of them were invalid.
    int repairFillets(C_database* database);
    /// Files of versions 480..499: dimensions linked by role -2 follow their base dimension.
    void fixLinkedDimensions();

    // --- title blocks and frames -------------------------------------------------------------

    /// Removes the title block group "XX_HEAD" (the first one at each level).
    void removeTitleHead();
    /// Removes the drawing frame group "CDB_Rahmen" (the first one at each level).
    void removeFrame();
    /// Removes every "XX_PROFILE_STL" group.
    void removeProfileGroups();
    /// Replaces the title placeholder texts ("F1".."F60") by title fields.
    void convertTitleTexts();
    /// Replaces the field placeholder texts ("text1", "ind1", "feldA" ...) by title fields.
    void convertFieldTexts();
    /// Counts the groups named name (except skip) and sums their "ST.LAENGE" attributes.
    void sumBarLengths(const C_geometric* skip, const C_string& name, int* count, double* sum) const;

    // --- the element interface -------------------------------------------------------------

    using C_geometric::copyTransformed;
    using C_geometric::cloneTransformed;
    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::updateFromLink;

    void collectDependents(C_update_list& list) override;
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    void detach(C_geometric* from) override;
    void mark() override;
    void unmark() override;
    void checkAssociations() override;
    void blinkIfDb(const char* text) override;
    void changeColor(unsigned char colour) override;
    void changePen(unsigned char pen) override;
    void changeLineType(unsigned char lineType) override;
    void setLineType(unsigned char lineType) override {}
    void setColor(unsigned char colour) override {}
    double getScale() const override { return 1.0; }
    void setScale(double scale) override;
    void applyDimensionValue(int value) override;
    void applyTextFont() override;
    void applyDimensionFont() override;
    void applyTextHeight() override;
    void applyTextAngle() override;
    void applyTextWidthFactor() override;
    void applyTextLineSpacing() override;
    void applyTextCharSpacing() override;
    void applyTextSlant() override;
    void applyTextMode() override;
    void applyTextGeometry() override;
    void applyHatchSetting() override;
    void applyDimensionTextHeight() override;
    void applyDimensionTextWidth() override;
    void applyDimensionFlags() override;
    void setDimensionDistance(double distance) override;
    void collectTitleFields(C_geometric** fields) override;
    C_string toMathRecord(C_point offset) const override;
    void remapLinks(C_pointer_map& map) override;
    void remapReferences(C_pointer_map& map) override;
    void store(C_output_file& out) const override;
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    void collectGroups(C_tslist<C_geometric>& groups) override;
    C_group* asGroup() override { return this; }
    const C_group* asGroup() const override { return this; }
    unsigned char getType() const override { return group_type_code; }
    void getBox(C_box& box) const override;
    /// The cached box; coordinates beyond group_box_limit are repaired in place first.
    C_box getBox() const override;
    double distance(const C_point& p) const override;
    double squaredDistance(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    void significantPoint(C_point& out) const override;
    C_point significantPoint() const override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    std::int16_t hasInvalidNumber() const override { return 0; }
    std::int16_t getFileNamePosition(C_point& position, double& angle) const override;
    C_geometric* findTextAt(C_point p) override;
    bool hasDbReference() const override;
    void splitInsideOutside(C_group& contour, C_tslist<C_geometric>& inside,
                            C_tslist<C_geometric>& outside) override;
    void putInList() override;
    void putOutList() override;
    bool isInList() const override { return true; }
    void draw(C_display* display, T_drawmode mode) override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    int countOnLayer(int layer) const override;
    int countElements() const override;
    void addMemberBox(C_geometric* element) override;
    void recomputeBox() override;
    /// What recomputeBoxVisiting calls for each element of the tree.
    using T_tree_visit = void (*)(C_geometric* element, void* context);
    /// recomputeBox, calling visit in the same walk for every element of the tree in the order
    /// of C_tree_iter(*this, true): depth first, each element before its members, the members
    /// of the other group-like classes included. One pass where a store needs both.
    void recomputeBoxVisiting(T_tree_visit visit, void* context);
    /// remapReferences (references) or remapLinks, calling visit for every element of the tree
    /// as soon as it is re-pointed, in the order of C_tree_iter(*this, true); the members of a
    /// group-like class come right after it. Elements that are relinkedEarly are passed over.
    void remapVisiting(C_pointer_map& map, bool references, T_tree_visit visit, void* context);
    void print() const override;
    void intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                               int& realCount, int& apparentCount) override;
    void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                   int& realCount, int& apparentCount) override;
    void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                          C_tslist<C_point>& apparent, int& realCount, int& apparentCount) override;
    void collectSnapPoints(C_display* display) override;
    bool isLayerShown() const override;
    void objectToLayer(unsigned char type, unsigned char layer) override;
    void moveLayer(unsigned char from, unsigned char to) override;
    void setLayer(unsigned char layer) override;
    void toCurrentLayer() override;
    void showLayer() override;
    void applyLayerByAttributes() override;
    void setFillColor(int colour) override;
    void transform(const C_transform& t) override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    void multiplyScale(double factor) override;
    void changeWorld(C_point origin, double scale) override;
    void setWorld(C_point origin, double scale) override;
    void rescaleWorld(C_point origin, double factor) override;
    void refreshScale() override;
    C_geometric* copyTransformed(const C_transform& t, int a, int b) const override;
    C_geometric* cloneTransformed(const C_transform& t, int a, int b) const override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    void readKissAttribute() override;

    /// True when the group has no members.
    virtual bool isEmpty() const { return ring_ == nullptr; }
    /// The members whose boxes meet the query element's box widened by 3.9 get their
    /// intersectVisibleParts; their counters are summed into the caller's.
    virtual void intersectMembers(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                                  int& realCount, int& apparentCount);

    /// Elements drawn by drawInWindow since the database's window redraw reset it.
    static long drawnCount;

protected:
    /// The member update pattern: op on every qualifying member (all, or those on a shown
    /// layer), the box rebuilt from their boxes and reported to the owner once.
    template <class Op>
    void updateMembers(bool shownOnly, Op op);
    /// Erases the fit table group "pmt" and moves the table's position with the matrix.
    void moveFitTable(const C_transform& t);

private:
    friend class C_member_iter;
    struct Base_only {};
    /// The base part copied with the map, no members (copyOnLayer).
    C_group(const C_group& other, C_pointer_map& map, Base_only);
    /// The base part of the template copy, no members.
    C_group(const C_group& other, Base_only);
    /// The four box values of a group record, repaired (and the fit table's place for "pmt").
    void readBox(C_input_file& in);
    /// The writes of a group record before and after its members in the output mode.
    struct Store_frame;
    void storeOpen(C_output_file& out, int mode, Store_frame& frame) const;
    void storeClose(C_output_file& out, int mode, const Store_frame& frame) const;
    /// storeMembers; notes the record numbers of the members for this group's '@group' record.
    void storeTree(C_output_file& out, const Store_frame* self) const;
    /// The post-order walk of updateMembers over the tree: pre on each plain group before its
    /// members (the fit table), op on the other members.
    template <class Pre, class Op>
    void updateTree(bool shownOnly, Pre pre, Op op);

    C_geometric* ring_ = nullptr;
    std::uint64_t ringVersion_ = next_ring_version();
    static std::uint64_t next_ring_version();
    static std::uint64_t boxVersion_;
    mutable C_box box_;
    /// While updateMembers or updateTree rebuilds the box: updating_drawn for a group of a
    /// drawing, else updating_free.
    std::uint8_t updating_ = 0;
    static constexpr std::uint8_t updating_free = 1, updating_drawn = 2;
    bool dissolving_ = false;
    bool drawingRoot_ = false;
    mutable C_slist recordNumbers_;
};

/// The members of one group in ring order. Members must not be unlinked while it runs.
class C_member_iter {
public:
    explicit C_member_iter(const C_group& group) : group_(&group) {}
    /// The first member on the first call, then each following one; null once the walk is
    /// back at the first member (and for an empty group).
    C_geometric* next();

private:
    C_geometric* current_ = nullptr;
    const C_group* group_;
    int position_ = 0;
};

inline C_geometric* C_member_iter::next() {
    C_geometric* head = group_->first();
    if (!head) return nullptr;
    if (!current_) {
        if (position_ != 0) return nullptr;
        current_ = head;
        ++position_;
        return current_;
    }
    C_geometric* following = current_->next();
    if (following == head || !following) {
        current_ = nullptr;
        return nullptr;
    }
    current_ = following;
    ++position_;
    return current_;
}

/// The leaf elements of a group tree, depth first; only plain groups (type 15) are entered,
/// group-like elements of other types come back as leaves.
class C_leaf_iter {
public:
    explicit C_leaf_iter(const C_group& group);
    C_leaf_iter(const C_leaf_iter&) = delete;
    C_leaf_iter& operator=(const C_leaf_iter&) = delete;
    C_geometric* next();

private:
    std::vector<C_member_iter> levels_;
};

/// Every element of a group tree below the top, depth first in ring order, each group before its
/// members (the order of the drawing file). Plain groups are entered; with groupLikes also
/// every other element built on C_group. Members must not be unlinked while it runs.
class C_tree_iter {
public:
    explicit C_tree_iter(const C_group& top, bool groupLikes = false);
    /// The next element; null at the end.
    C_geometric* next();
    /// The members of the group answered last are not visited.
    void skipMembers() { enter_ = nullptr; }

private:
    std::vector<C_member_iter> levels_;
    const C_group* enter_ = nullptr;
    bool groupLikes_;
};

/// Services of element classes of other files that the groups call without knowing their
/// classes; each class's own file fills its entries. An entry left null means the class is not
/// part of the program, and the group skips the step that needs it.
struct C_group_services {
    /// The text's own transformation (type 14) with the text scale and text flag.
    void (*transformText)(C_geometric& text, const C_transform& m, float scale, short flag) = nullptr;
    /// The whole text of a text element (type 14).
    C_string (*textOf)(const C_geometric& text) = nullptr;
    /// A new title field (type 36) made from a text; its field name is the text.
    C_geometric* (*makeTitleField)(C_geometric& text) = nullptr;
    /// The fillet check: both partners present, each line partner with a partner of its own.
    bool (*filletIsValid)(const C_geometric& fillet) = nullptr;
    /// The new arc that takes a fillet's place in the drawing of the database.
    C_geometric* (*filletToArc)(C_geometric& fillet, C_database* database) = nullptr;
    /// The text flag byte of a dimension (type 7).
    int (*dimensionTextFlags)(const C_geometric& dimension) = nullptr;
    /// Adjusts a dimension linked by role -2 to the first and second end points of its base.
    void (*adjustLinkedDimension)(C_geometric& linked, const C_geometric& base) = nullptr;
    /// The matrix of the current axonometric projection plane (drawing insertion's axonometric
    /// placement).
    C_transform (*axoPlaneMatrix)() = nullptr;
    /// The fit table: its group (null when none shown), forget the group, its position.
    C_group* (*fitTableGroup)() = nullptr;
    void (*fitTableForget)() = nullptr;
    C_point (*fitTablePosition)() = nullptr;
    void (*setFitTablePosition)(const C_point& position) = nullptr;
};

/// The one set of services (never null; entries may be).
C_group_services& group_services();

/// The export switches that the export commands set from the translator configuration
/// (key suffixes CONTOUR, GRUPPEN and HILFSELEMENTE): groups written as '@user' contour blocks,
/// '@group' records after a group's members, auxiliary elements written at all. The record
/// counter and the enclosing number are those of the element headers (elements/element.h).
extern std::int16_t export_contour_groups;
extern std::int16_t export_group_records;
extern std::int16_t export_auxiliary_elements;
/// 1 while a group named "3D_GROUP" writes its members in the curve text (output mode 5) or
/// the binary 3D exchange (mode 6); the line, arc and ellipse writers test it there.
extern std::int16_t curve3DGroup;
/// The 3D groups written by the store running now; the database's store clears it.
extern int curve3DGroupCount;
