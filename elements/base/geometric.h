// elements/base/geometric.h - C_geometric, the base of every drawing element: group ring, partner,
// links, tag, state bits, name, the element interface with its defaults, and the common
// record prefix of the drawing file.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Overloaded virtual operations (getBox, significantPoint, updateFromLink, explodeWith,
// copyTransformed, cloneTransformed): a class that replaces one form should add
// `using C_geometric::name;` so that the other form stays visible.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "links/assoc_list.h"
#include "core/box.h"
#include "core/memory_block.h"
#include "display/drawmode.h"
#include "core/point.h"
#include "core/pointer_map.h"
#include "core/string.h"
#include "core/transform.h"

class C_group;
class C_input_file;
class C_mglist;
class C_output_file;
class C_segment;
class C_dim_params;
template <class T> class C_tslist;

/// State bits of C_geometric::flags.
enum : std::uint8_t {
    state_visible = 0x01,
    state_default = 0x02,      ///< in the default template, not interpreted here
    state_linked = 0x04,       ///< in a group's member ring; never stored
    state_selectable = 0x08,
    state_auxiliary = 0x10,
    state_marked = 0x20,       ///< traversal mark of the walks over links
};

/// Roles of links (seen from this end; the other end holds the negated role).
enum : std::int16_t {
    role_dimension_first = -1,     ///< a dimension, to the first element it measures (1)
    role_dimension_second = -2,    ///< a dimension, to the second element (2)
    role_fillet = 25,              ///< a fillet, to each element it joins (-25)
    role_construction = 26,
    role_tangent = -24,
    role_vardim_first = -21,
    role_vardim_second = -22,
};

/// The record marker in front of every element record.
constexpr std::uint32_t element_record_marker = 0xCCCCCCCCu;
/// The type code of C_geometric and C_element.
constexpr unsigned char base_type_code = 10;
/// The version of the files this program writes (the version line "9.0 2").
constexpr int current_file_version = 902;

/// What the element base needs of the drawing its elements belong to. The edited drawing's
/// database installs its own; the default does nothing and reads files of the current version.
class C_element_host {
public:
    virtual ~C_element_host() = default;
    /// Enters an element into the duplicate-link list of the drawing.
    virtual void addDupLink(C_geometric* element) {}
    /// Takes an element out of the selection list.
    virtual void deselect(C_geometric* element) {}
    /// Puts replacement into old's place in the ring of recent inserts.
    virtual void replaceInsert(C_geometric* old, C_geometric* replacement) {}
    /// Enters a new element into the ring of recent inserts.
    virtual void rememberInsert(C_geometric* element) {}
    /// Takes an element out of the ring of recent inserts.
    virtual void forgetInsert(C_geometric* element) {}
    /// Removes an element from the edited drawing (into the ring of removals); false when no
    /// drawing is edited.
    virtual bool removeFromDrawing(C_geometric* element) { return false; }
    /// The version of the drawing file being read.
    virtual int readVersion() const { return current_file_version; }
    /// True when the records of the file being read carry the partner identifier: from
    /// version 460 on, unless the file is an element stream without the duplicate-link section.
    virtual bool readsPartnerIdentifier() const { return readVersion() >= 460; }
    /// True when the records carry the fields that only output mode 1 writes (the extra point
    /// of arcs): from version 688 on, unless the file was written in another output mode.
    virtual bool readsModeOneFields() const { return readVersion() >= 688; }
    /// Whether the file being read was written as a drawing (output mode 1) with the full
    /// element records, not as a drawing for the converter programs.
    virtual bool readsFullRecords() const { return true; }
    /// Whether the file being read was written for the converter programs (output modes 2 to
    /// 4): its version line names 690 whatever layout the records have.
    virtual bool readsConverterRecords() const { return false; }
    /// True while the hot-group flag is set and the element is not inside the hot group.
    virtual bool isOutsideHotGroup(const C_geometric* element) const { return false; }
    /// The pen of elements outside the hot group (colour set-up).
    virtual int outsideHotGroupPen() const { return 0; }
    /// The red, green and blue values of a colour number in the screen colour table.
    virtual void screenColour(int colour, int& red, int& green, int& blue) const { red = green = blue = 0; }
    /// The entry of the line-style/layer table (row = line type, column), 0 for none.
    virtual int lineTypeLayer(int row, int column) const { return 0; }
    /// The arc that takes a fillet's place when the fillet loses a partner (a new, free
    /// element), or null when none can be built.
    virtual C_geometric* convertFilletToArc(C_geometric* fillet) { return nullptr; }
    /// True when a drawing owns the group: it is the root of a database, lies in one, or is (or
    /// lies in) a partner in a database's duplicate list.
    virtual bool inDrawing(const C_group* group) const { return false; }
};

/// The host in use (never null).
C_element_host& element_host();
/// Installs a host; null restores the default. Answers the previous one (null for the default).
C_element_host* set_element_host(C_element_host* host);

/// Elements that left the drawing for good (a fillet whose arc took its place) while a walk
/// may still hold them. They are freed when the outermost scope ends, so that no loop over
/// collected elements meets one that is gone. Detaching opens a scope, and so does every
/// operation that removes elements from a list it collected first.
class C_release_scope {
public:
    C_release_scope() { ++depth_; }
    ~C_release_scope();
    C_release_scope(const C_release_scope&) = delete;
    C_release_scope& operator=(const C_release_scope&) = delete;

    /// Frees the element when the outermost scope ends, at once when none is open. An element
    /// handed over twice is freed once.
    static void release(C_geometric* element);
    /// Elements waiting to be freed.
    static int pending();

private:
    static int depth_;
};

class C_geometric {
public:
    /// Set while a whole drawing is discarded: destructors then do not detach.
    static bool bulkDelete;
    /// Set to keep detach from calling linkRemoved.
    static bool suppressLinkNotification;
    /// Called with every element that is being destroyed, before it detaches; the command
    /// framework installs it so that no running command keeps a deleted element. Null: none.
    static void (*deletionHook)(const C_geometric* element);
    /// Further observers of destruction, called after deletionHook (at most four; the script
    /// functions' element table is one). Adding answers false when all places are taken.
    static bool addDeletionObserver(void (*observer)(const C_geometric* element));
    static void removeDeletionObserver(void (*observer)(const C_geometric* element));

    /// Free element: no ring, no links, flags from the settings' template for new elements.
    C_geometric();
    /// Template copy (every class's copy): no ring, partner, links, tag or name; the source's
    /// group and flags less 0x04.
    C_geometric(const C_geometric& source);
    /// Copy for a group copy (every class's copyFor): links, tag and name copied,
    /// symbolicPointer = the source, the partner copied into the duplicate list; the map gets
    /// source -> this.
    C_geometric(const C_geometric& source, C_pointer_map& map);
    C_geometric& operator=(const C_geometric&) = delete;
    /// Detaches (unless bulkDelete) and releases the links.
    virtual ~C_geometric();

    // --- ring, partner, identifiers ------------------------------------------------------

    /// Appends the element to the group's ring as its new head and extends the group's box.
    /// An element already linked is reported ("C_geometric.link(), ", code 18).
    void link(C_group& group);
    /// Takes the element out of its group's ring; pre, next and group keep their values.
    void unlink();
    /// Swaps this element's ring position with that of another member.
    void replaceInRing(C_geometric* other);

    C_geometric* next() const { return next_; }
    C_geometric* previous() const { return pre_; }
    C_group* owner() const { return group_; }
    void setOwner(C_group* group) { group_ = group; }
    /// A member of a group's ring has the group take in its changed box. Only a ring member:
    /// a copy or a removed element still names its former group, which may be gone.
    void reportBoxToOwner();
    C_geometric* partner() const { return partner_; }
    void setPartner(C_geometric* partner) { partner_ = partner; }
    /// The identifier read from a file, or the source of a group copy; 0 once remapped.
    std::uint64_t symbolicPointer() const { return symbolicPointer_; }
    /// The element's identifier in the files it is written to: never 0, never a memory
    /// address; a counter at creation, renumbered by each store of a drawing (setFileId), so
    /// unique among the elements of one file.
    std::uint32_t fileId() const { return fileId_; }
    /// Gives the element a new identifier (the store numbers a drawing's elements 1..N so that
    /// the same drawing gives the same bytes); 0 is ignored. Elements made later get
    /// identifiers above it.
    void setFileId(std::uint32_t id);
    /// False from retrieveHeader until remapLinks / remapReferences: links and partner then hold
    /// file identifiers, not elements, and are neither followed nor detached.
    bool referencesResolved() const { return !unresolved_; }

    // --- links ---------------------------------------------------------------------------

    C_assoc_list& links() { return links_; }
    const C_assoc_list& links() const { return links_; }
    /// (role, other, data) into this element's links, (-role, this, copy of data) into the
    /// other's; the block is taken over. Null other or role 0 do nothing.
    void associate(std::int16_t role, C_geometric* other, void* data);
    /// Drops every link whose other element holds no link back with the opposite role (a
    /// damaged file); answers the number dropped. The drawing reader runs it after re-linking.
    virtual int removeOneSidedLinks();
    /// Whether every link's other element is this one, none, or re-linked: removeOneSidedLinks
    /// then answers as it will once the whole load is re-linked.
    bool linkTargetsResolved() const {
        for (const C_assoc_node* node = links_.first(); node; node = node->next)
            if (node->other && node->other != this && node->other->unresolved_) return false;
        return true;
    }
    /// Set by the drawing reader while the element waits for the other ends of its links.
    bool settlePending() const { return settlePending_; }
    void setSettlePending(bool pending) { settlePending_ = pending; }

    /// What remapLinksIfRead answers when it cannot do it (a link without an identifier):
    /// remapLinks must.
    static constexpr std::uint64_t links_not_remapped = ~std::uint64_t{0};
    /// remapLinks of this class (C_geometric's own), done only when the map holds every
    /// identifier the links name: then 0, and the element is relinkedEarly. Else nothing
    /// changes and the answer is the highest identifier missing (or links_not_remapped).
    std::uint64_t remapLinksIfRead(const C_pointer_map& map);
    /// Set by remapLinksIfRead: the re-linking walk after the records passes over the element.
    bool relinkedEarly() const { return relinkedEarly_; }
    /// removeOneSidedLinks of C_geometric followed by turning the links round, in one pass, for
    /// an element that is relinkedEarly (whose class keeps that removeOneSidedLinks) and whose
    /// linkTargetsResolved holds.
    void settleEarly();

    // --- tag, name, state ----------------------------------------------------------------

    /// The named attribute's value; an empty name gives a listing of every record.
    C_string getAttribute(const char* name) const;
    /// Sets, changes or (with an empty value) deletes an attribute; with an empty name the value
    /// is a listing that becomes the entire tag.
    void setAttribute(const char* name, const char* value);
    const C_string& tag() const { return tag_ ? *tag_ : no_tag; }
    /// The tag as the drawing file holds it: without the world records of the import scripts
    /// ("world_xp", "world_yp", "scale") that hold their defaults (0, 0, 1), which every reader
    /// takes for a missing one. A damaged tag is written as it is.
    const C_string& storedTag() const;
    /// Replaces the tag as a whole (records as setAttribute writes them): gives an element the
    /// attributes another one was given.
    void setTag(const C_string& tag) { tag_ = tag.isNull() ? nullptr : std::make_shared<const C_string>(tag); }
    /// The tag as it is held: elements given the same tag share one text (a tag never changes
    /// in place; setAttribute makes a new one).
    std::shared_ptr<const C_string> sharedTag() const { return tag_; }
    void setTag(std::shared_ptr<const C_string> tag) { tag_ = std::move(tag); }

    void setName(const char* text) { name_ = text; }
    void setName(const C_string& text) { name_ = text; }
    void getName(C_string& out) const { out = name_; }
    const C_string& name() const { return name_; }

    std::uint8_t flags() const { return flags_; }
    void setFlags(std::uint8_t flags) { flags_ = flags; }
    bool isMarked() const { return flags_ & state_marked; }
    bool isLinked() const { return flags_ & state_linked; }
    void setVisible() { flags_ |= state_visible; }
    void setInvisible() { flags_ &= static_cast<std::uint8_t>(~state_visible); }
    void setDisplayFlag(bool on) {
        flags_ = on ? (flags_ | state_selectable) : (flags_ & static_cast<std::uint8_t>(~state_selectable));
    }
    bool hasDisplayFlag() const { return flags_ & state_selectable; }

    // --- record prefix -------------------------------------------------------------------

    /// Marker, type code, identifier, partner identifier (output modes 1-4), links, tag,
    /// state byte, name, then the tail's bytes as they are (a class's fixed values after the
    /// prefix). A record of usual size goes to the stream in one write.
    void storeHeader(C_output_file& out, unsigned char type, const unsigned char* tail = nullptr,
                     std::size_t tailSize = 0) const;
    /// The reverse, from just after the type code: the identifier goes into symbolicPointer and
    /// into the map, links and partner keep file identifiers until remapReferences. Answers 1,
    /// or 0 when the stream ran out or the record is damaged (the stream is then failed).
    int retrieveHeader(C_input_file& in, C_pointer_map& map);

    // --- the element interface -------------------------------------------------------------

    virtual void collectDependents(C_update_list& list);
    virtual std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data);
    virtual std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data, int extra);
    virtual std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data);
    virtual void detach(C_geometric* from);
    virtual void linkRemoved(std::int16_t role, C_geometric* other, void* data);
    virtual void mark();
    virtual void unmark();
    virtual void getTangentTerms(double& a, C_point& n, double& c, double& b, int k) const;
    virtual void checkAssociations();
    virtual void collectAssociations(C_tslist<C_geometric>& first, C_tslist<C_geometric>& second,
                                     C_geometric* element);
    virtual void blinkIfDb(const char* text);
    virtual void setExtraValue(double value);
    virtual double getExtraValue() const;
    virtual void changeColor(unsigned char colour);
    virtual void changePen(unsigned char pen);
    virtual void changeLineType(unsigned char lineType);
    virtual void setLineType(unsigned char lineType);
    virtual void setColor(unsigned char colour);
    virtual double getScale() const;
    virtual void setScale(double scale);
    virtual void applyDimensionValue(int value);
    /// The NC dimension check and the report of dimensions without association: lines are
    /// appended to the report and counted; elements other than dimensions add nothing.
    virtual void checkNcDimension(C_string& report, std::int16_t& lines);
    virtual void reportDimension(C_string& report, std::int16_t& lines);
    virtual void applyTextFont();
    virtual void applyDimensionFont();
    virtual void applyTextHeight();
    virtual void applyTextAngle();
    virtual void applyTextWidthFactor();
    virtual void applyTextLineSpacing();
    virtual void applyTextCharSpacing();
    virtual void applyTextSlant();
    virtual void applyTextMode();
    virtual void applyTextGeometry();
    virtual void applyHatchSetting();
    virtual void applyDimensionTextHeight();
    virtual void applyDimensionTextWidth();
    virtual void applyDimensionFlags();
    virtual void setDimensionDistance(double distance);
    /// Fields by number (an array of 70 slots).
    virtual void collectTitleFields(C_geometric** fields);
    virtual void markDuplicate(C_geometric* element);
    virtual C_string toMathRecord(C_point offset) const;
    virtual void remapLinks(C_pointer_map& map);
    virtual void remapReferences(C_pointer_map& map);
    /// The record in the output mode of the settings; C_geometric: the prefix, type code 10.
    virtual void store(C_output_file& out) const;
    /// Reads the record after its type code; 1, or 0 when the stream failed or the record is
    /// damaged. C_geometric: the prefix alone.
    virtual int retrieve(C_input_file& in, C_pointer_map& map);
    virtual void collectGroups(C_tslist<C_geometric>& groups);
    /// This element as a group (C_group and every class built on it); null for the others.
    /// The walks over a drawing ask it of every element, where a dynamic_cast would cost more.
    virtual C_group* asGroup() { return nullptr; }
    virtual const C_group* asGroup() const { return nullptr; }
    virtual int split_angle(C_geometric* other, C_point pick1, C_point pick2, C_segment& out);
    virtual unsigned char getType() const;
    /// Whether the element's drawing reads memory of its own beyond the element (set by its
    /// drawing): the redraw's walk then calls prefetchDraw for it some elements ahead.
    bool fetchesToDraw() const { return fetchesToDraw_; }
    /// Asks for the memory the next drawing reads: stage 0 the element's own lines, stage 1 (two
    /// elements later, the element then in the cache) the blocks it points to. Reads no memory
    /// outside the element and changes nothing.
    virtual void prefetchDraw(int stage) const;
    /// Fills the box; by default with the second form.
    virtual void getBox(C_box& box) const;
    /// The element's box; by default the whole plane.
    virtual C_box getBox() const;
    virtual double distance(const C_point& p) const;
    virtual double squaredDistance(const C_point& p) const;
    virtual C_point nearestPoint(const C_point& p) const;
    virtual C_point nearestEndPoint(const C_point& p) const;
    /// The squared distance to the nearer end point.
    virtual double endPointDistance(const C_point& p) const;
    virtual double lot(C_point p) const;
    virtual C_point lotPoint(C_point p) const;
    virtual void significantPoint(C_point& out) const;
    virtual C_point significantPoint() const;
    virtual void* getDataPoi();
    virtual std::int16_t insideSection(C_point p) const;
    virtual unsigned char whichPoint(C_point p) const;
    virtual C_point getOppositePoint(const C_point& p) const;
    virtual C_point getDirPoint(const C_point& p) const;
    virtual bool testPoint(const C_point& p) const;
    virtual C_point getLeftPoint(const C_point& p) const;
    virtual double getLength() const;
    virtual void swap();
    virtual int insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const;
    virtual std::int16_t isaCopyOf(const C_geometric* other) const;
    virtual std::int16_t hasInvalidNumber() const;
    /// Position and angle (degrees) of a file name shown by the element.
    virtual std::int16_t getFileNamePosition(C_point& position, double& angle) const;
    virtual C_geometric* findTextAt(C_point p);
    virtual bool hasDbReference() const;
    virtual void relinkMembers();
    virtual void splitInsideOutside(C_group& contour, C_tslist<C_geometric>& inside,
                                    C_tslist<C_geometric>& outside);
    virtual void putInList();
    virtual void putOutList();
    virtual bool isInList() const;
    virtual void draw(C_display* display, T_drawmode mode);
    virtual void drawPen(C_display* display, T_drawmode mode, int pen);
    virtual int countOnLayer(int layer) const;
    virtual int countElements() const;
    virtual void addMemberBox(C_geometric* element);
    virtual void recomputeBox();
    virtual void print() const;
    virtual void intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real,
                                       C_tslist<C_point>& apparent, int& realCount, int& apparentCount);
    virtual void intersectExtended(C_geometric* other, C_tslist<C_point>& real,
                                   C_tslist<C_point>& apparent, int& realCount, int& apparentCount);
    virtual void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                           int& realCount, int& apparentCount);
    virtual void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                                  C_tslist<C_point>& apparent, int& realCount, int& apparentCount);
    virtual void printPrivate() const;
    virtual void blink(C_display* display);
    virtual std::int16_t tangente(C_geometric* other);
    virtual void explode(C_mglist& cutters, C_mglist& pieces);
    virtual void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces);
    virtual void explodeWith(C_geometric* cutter, C_tslist<C_geometric>& pieces);
    /// The tangent from p to the element as a segment (arcs); 0 when one was found.
    virtual std::int16_t adaptToPoint(C_segment& out, C_point p, C_point q);
    virtual void dimension(C_dim_params& d, C_point p);
    virtual void modifyDim(C_dim_params& d, C_point p);
    virtual C_geometric* compute_parallele(C_point pick);
    virtual C_geometric* parallelThroughPoint(const C_segment& reference, const C_point& offset,
                                              C_point& origin);
    virtual void cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces);
    virtual void divideNParts(int n, C_tslist<C_geometric>& pieces);
    virtual void collectSnapPoints(C_display* display);
    virtual void collectEndPoint(C_display* display, T_drawmode mode, unsigned char which);
    virtual bool isVisible() const;
    virtual bool isSelectable() const;
    virtual bool isLayerShown() const;
    virtual bool isAuxiliary() const;
    virtual void objectToLayer(unsigned char type, unsigned char layer);
    virtual void moveLayer(unsigned char from, unsigned char to);
    virtual void setLayer(unsigned char layer);
    virtual void toCurrentLayer();
    virtual void showLayer();
    virtual void applyLayerByAttributes();
    virtual unsigned char getLayer() const;
    virtual std::int16_t isOnLayer(unsigned char layer) const;
    virtual void setFillColor(int colour);
    /// Transforms the element; by default through transformValue with a copy of the matrix.
    virtual void transform(const C_transform& t);
    /// The second transform form (by value), which most classes replace.
    virtual void transformValue(C_transform t);
    virtual void transformPosition(C_transform t, double factor);
    virtual void multiplyScale(double factor);
    virtual void changeWorld(C_point origin, double scale);
    virtual void setWorld(C_point origin, double scale);
    virtual void rescaleWorld(C_point origin, double factor);
    virtual void refreshScale();
    virtual C_geometric* copyTransformed(const C_transform& t) const;
    virtual C_geometric* copyTransformed(const C_transform& t, int a, int b) const;
    virtual C_geometric* cloneTransformed(const C_transform& t) const;
    virtual C_geometric* cloneTransformed(const C_transform& t, int a, int b) const;
    /// A template copy owned by the caller; null for classes without one.
    virtual C_geometric* copy() const;
    /// A copy for a group copy owned by the caller; null for classes without one.
    virtual C_geometric* copyFor(C_pointer_map& map) const;
    virtual void stretch(const C_box& window, const C_point& offset);
    virtual void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset);
    virtual void moveEndTo(const C_point& pick, const C_point& target);
    virtual void trimWith(const C_point& pick, double length, int absolute, int bothEnds);
    virtual int splitAt(C_geometric* other, int endCode);
    virtual void readKissAttribute();

protected:
    void setFetchesToDraw() { fetchesToDraw_ = true; }
    /// prefetchDraw of an element that keeps the blocks its drawing reads: stage 0 the element's
    /// own size bytes, stage 1 the first 512 bytes of each block.
    void prefetchOwnOrBlocks(int stage, std::size_t size, const C_memory_block* blocks, int count) const {
        if (stage == 0)
            prefetch_bytes(this, size);
        else
            prefetch_blocks(blocks, count, 512);
    }
    /// Answers the neutral value after reporting an unsupported operation (code 32).
    static void unsupported(const char* place);

private:
    friend class C_group;

    /// Puts the arc of a fillet that lost a partner in the fillet's place.
    void replaceFillet(C_geometric* fillet);
    /// retrieveHeader of the usual prefix (links without data blocks, no tag, no name) from the
    /// stream's buffer in one step; false, with nothing taken or changed, for any other.
    bool retrieveUsualHeader(C_input_file& in, C_pointer_map& map, bool partnerField);
    /// retrieveHeader of any prefix, field by field.
    int retrieveAnyHeader(C_input_file& in, C_pointer_map& map, bool partnerField);

protected:
    /// The partner part of remapReferences.
    void remapPartner(C_pointer_map& map);

private:
    /// The other end of the link (another element) holds a link back to this one with the
    /// opposite role.
    bool namedBack(const C_assoc_node* node) const {
        if (!node->other || node->other == this) return false;
        for (const C_assoc_node* back = node->other->links_.first(); back; back = back->next)
            if (back->other == this && back->role == -node->role) return true;
        return false;
    }

    C_geometric* pre_ = nullptr;
    C_geometric* next_ = nullptr;
    C_geometric* partner_ = nullptr;
    C_group* group_ = nullptr;
    std::uint64_t symbolicPointer_ = 0;
    C_assoc_list links_;
    static const C_string no_tag;
    std::shared_ptr<const C_string> tag_;
    std::uint8_t flags_ = 0;
    bool fetchesToDraw_ = false;
    C_string name_;
    std::uint32_t fileId_ = 0;
    bool unresolved_ = false;
    bool settlePending_ = false;
    bool relinkedEarly_ = false;
};

// The load's re-linking runs these once per element: inline.
inline std::uint64_t C_geometric::remapLinksIfRead(const C_pointer_map& map) {
    std::uint64_t missing = 0;
    for (const C_assoc_node* node = links_.first(); node; node = node->next) {
        if (!node->other) return links_not_remapped;
        if (!map.find(static_cast<const void*>(node->other))) {
            const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node->other));
            if (id > missing) missing = id;
        }
    }
    if (missing) return missing;
    for (C_assoc_node* node = links_.first(); node; node = node->next)
        node->other = static_cast<C_geometric*>(map.find(static_cast<const void*>(node->other)));
    symbolicPointer_ = 0;
    unresolved_ = false;
    relinkedEarly_ = true;
    return 0;
}

inline void C_geometric::settleEarly() {
    links_.keepTurned([this](const C_assoc_node* node) { return namedBack(node); });
}
