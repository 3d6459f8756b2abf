// database/database.h - C_database, the drawing database: root and hot group, selection,
// duplicate-link list, the rings of recent inserts and removals, change flags, storing and
// reading the drawing, picking and window selection; the one global instance.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The database draws and waits through a C_database_view that the screen side installs; without
// one (tools, tests, fuzzing) nothing is drawn. Services of element classes that the database
// calls without knowing them (fit table, variable dimension, hatch, region clipping) are
// function pointers in C_database_services, filled by those classes' own files.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <string>
#include <vector>

#include "core/box.h"
#include "display/drawmode.h"
#include "core/mglist.h"
#include "core/point.h"
#include "core/result.h"
#include "core/slist.h"
#include "core/string.h"
#include "core/typeset.h"
#include "elements/base/database_view.h"

class C_display;
class C_drawing_header;
class C_geometric;
class C_group;
class C_input_file;
class C_layer_table;
class C_load_relinker;
class C_output_file;
class C_pointer_map;
class C_spatial_index;

/// Services of element classes that the database calls without knowing the classes; each
/// class's own file fills its entries. A null entry skips the step that needs it.
struct C_database_services {
    /// The fit-table part of removing a dimension that carries a fit text (redraws and rebuilds
    /// the table, or drops it when its last row goes).
    void (*removeFromFitTable)(C_geometric& dimension) = nullptr;
    /// The fit text of a dimension is not empty.
    bool (*hasFitText)(const C_geometric& dimension) = nullptr;
    /// A removed variable dimension being restored: its stored value becomes current, it is
    /// recomputed, and the new plain dimension built from it is answered (free, owned by the
    /// caller).
    C_geometric* (*restoreVariableDimension)(C_geometric& vardim) = nullptr;
    /// The arc that takes a fillet's place (a new, free element); null when none can be built.
    C_geometric* (*filletToArc)(C_geometric& fillet) = nullptr;
    /// Re-links a restored hatch to its contour.
    void (*relinkHatch)(C_geometric& hatch) = nullptr;
    /// The parts-list number of an item number (type 22).
    int (*partsListNumber)(const C_geometric& itemNumber) = nullptr;
    /// Sorts the members of a group against the window within the region box.
    void (*collectInRegion)(C_group& group, const C_box& window, const C_box& region,
                            C_tslist<C_geometric>& inside, C_tslist<C_geometric>& crossing) = nullptr;
    /// Cuts the crossing elements at the outline into pieces inside and outside (new elements).
    void (*cutAtOutline)(C_tslist<C_geometric>& crossing, const C_tslist<C_point>& outline,
                         C_tslist<C_geometric>& inside, C_tslist<C_geometric>& outside) = nullptr;
    /// The HP-GL/2 one-pass plot flag (may stay null: off).
    const std::int16_t* hpgl2Active = nullptr;
};

/// The one set of database services (never null; entries may be).
C_database_services& database_services();

/// The program's current parts-list number (default 1), compared with item numbers.
extern int current_parts_list_number;

class C_database {
public:
    static constexpr int ring_size = 30;

    /// The current drawing (edited by the user); never one of the private instances.
    static C_database* instance;
    /// The version number of the drawing file being read; set before any element is read.
    static int readVersion;
    /// What the file being read was written as beyond its version: a drawing (output mode 1),
    /// a drawing for the converter programs (modes 2 to 4, the version line "5.A D": no fields
    /// of mode 1) or an element stream (modes 7, 8 and the others, the same version line: no
    /// duplicate-link section and no partner identifiers either).
    enum T_read_layout { drawing_layout, converter_layout, stream_layout };
    /// The layout of the file being read: set by retrieveRecords while it reads, the drawing
    /// layout otherwise.
    static T_read_layout readLayout;
    /// The loaded drawing group of the placing commands (not owned).
    static C_group* insertedDrawing;
    /// The database that holds the element (at any depth of its root, or of a partner in its
    /// duplicate list); for an element of none the database being read, else the edited one
    /// (null when there is none).
    static C_database* holding(const C_geometric* element);
    /// The screen side; null draws nothing.

    C_database();
    /// Deletes the elements kept in the removed ring, the partner elements of the duplicate
    /// list, the root with every element, and the header.
    ~C_database();
    C_database(const C_database&) = delete;
    C_database& operator=(const C_database&) = delete;

    // --- access ------------------------------------------------------------------------------

    C_group* rootGroup() const { return root_.get(); }
    C_group* hotGroup() const { return hotGroup_; }
    C_drawing_header* header() const { return header_.get(); }
    const C_string& name() const { return name_; }
    void setName(const C_string& name) { name_ = name; }
    /// The root's element count; 0 or 1 means an empty drawing.
    int elementCount() const;
    int countOnLayer(short layer) const;
    C_tslist<C_geometric>* selection() { return &selection_; }
    /// The duplicate-link list; entries are added through addDupLink.
    C_mglist* dupLinks() { return &dupLinks_; }
    C_tslist<C_geometric>* markedElements() { return &marked_; }
    /// The texts the hatch command took as contours: hatches do not keep them free. Compared by
    /// identity only; the hatch command empties the list when it starts.
    std::vector<const C_geometric*>& boundaryTexts() { return boundaryTexts_; }
    std::uint8_t isModified() const { return modified_; }
    void setModified(std::uint8_t modified) { modified_ = modified; }
    std::uint8_t changedSinceAutosave() const { return changedSinceAutosave_; }
    /// Sets the flag back (a failed safety copy leaves it for the next try).
    void setChangedSinceAutosave(std::uint8_t changed) { changedSinceAutosave_ = changed; }
    void enableAutoRedraw() { openGroups_ = 1; }
    void disableAutoRedraw() { openGroups_ = 0; }
    std::uint8_t groupsOpen() const { return openGroups_; }
    void setGroupsOpen(std::uint8_t open) { openGroups_ = open; }
    std::uint8_t groupsOpened() const { return groupsOpened_; }

    // --- changing the drawing ------------------------------------------------------------------

    /// Links the element into the hot group, sets both change flags, remembers it in the
    /// insert ring; answers the ring slot.
    int insert(C_geometric* element);
    /// Takes the element out of the drawing without deleting it (the caller owns it).
    void unlink(C_geometric* element);
    /// Takes the element out of the drawing and keeps it in the removed ring.
    void remove(C_geometric* element);
    /// Deletes the element (the root is refused; the hot group passes to its owner first).
    void deleteElement(C_geometric* element);
    /// Sets the hot group; an unlinked group is reported instead (code 19).
    void group_hot(C_group* group);
    void leaveHotGroup();
    void resetHotGroup();
    void enterGroupAt(const C_point& point);
    void groupSelection();
    void groupSelection3D();
    void restoreLastRemoved();
    void undoLastInsert();
    /// Deletes every element of the removed ring.
    void purgeRemoved();
    /// The same for the out-of-memory handler.
    void freeRemovedForCrashSave() { purgeRemoved(); }
    void rememberInsert(C_geometric* element);
    void forgetInsert(C_geometric* element);
    void replaceInsert(C_geometric* old, C_geometric* replacement);
    void rememberRemoved(C_geometric* element);
    void forgetRemoved(C_geometric* element);
    /// 1 when the non-null element is in the removed ring.
    int isRemoved(const C_geometric* element) const;
    /// The newest entry of a ring, cleared there; null when the ring is empty.
    C_geometric* takeLastInserted();
    /// The newest element of the insert ring (the one takeLastInserted takes), null when empty.
    C_geometric* lastInserted() const;
    C_geometric* takeLastRemoved();
    /// The insert ring's slot i (0..29) and newest slot, for inspection.
    C_geometric* insertSlot(int i) const { return insertRing_[i % ring_size]; }
    int insertIndex() const { return insertIndex_; }
    C_geometric* removedSlot(int i) const { return removedRing_[i % ring_size]; }
    int removedIndex() const { return removedIndex_; }
    /// Appends a free element to the duplicate list; null, elements of a group and elements
    /// already in the list are refused.
    void addDupLink(C_geometric* element);
    /// Sets every entry equal to the element to null.
    void removeDupLink(const C_geometric* element);

    // --- selection -------------------------------------------------------------------------------

    void select(C_geometric* element);
    void deselect(C_geometric* element);
    void clearSelection();
    void blinkElements(C_display* display, C_tslist<C_geometric>& elements);
    void blinkSelection(C_display* display);
    void deleteSelection(C_display* display);
    void deleteSelectedTexts(C_display* display);
    void deleteSelectedDimensions(C_display* display);
    void deleteSelectedPlanes(C_display* display);
    void setSelectionLayer(std::uint8_t layer);

    // --- layers of the whole drawing -----------------------------------------------------------

    void copyLayer(std::uint8_t from, std::uint8_t to);
    void moveLayer(std::uint8_t from, std::uint8_t to);
    void deleteLayer(std::uint8_t layer);
    void objectsToLayer(std::uint8_t type, std::uint8_t layer);
    void applyLayersByAttributes();

    // --- drawing ---------------------------------------------------------------------------------

    void redrawAll(C_display* display);
    void redrawWindow(C_display* display, const C_box& window);
    void redrawHotGroup(C_display* display);
    void clipToWindow(C_display* display, const C_box& window);
    void clipInsertedToWindow(C_display* display, const C_box& window);

    /// The index of the root's members kept between redraws, while it holds (see
    /// database/spatial_index.h): null when it was not made since the last change or an edit
    /// scope is open.
    const C_spatial_index* keptIndex() const;
    /// Counts a change of an element made past the database (drops the kept index).
    void noteChange();
    /// The root's members in ring order from the list kept for redraws, while it holds for the
    /// root as it is (a load makes it as it links the members); else null.
    const std::vector<C_geometric*>* rootMembersInOrder() const;

    // --- storing and reading (database/drawing_file.cpp, database/database_export.cpp) ---------------------

    /// Writes the drawing in the settings' output mode, following the header and layer section
    /// the caller has written; 0 if the binary 3D start value failed to flush, else 1.
    /// Element identifiers are renumbered beforehand, so writing the same drawing twice
    /// yields identical bytes.
    int store(C_output_file& out);
    /// Reads the duplicate-link section and the element stream (the stream stands after the
    /// layer section), repairs the fillets and, for versions 480 to 499, the linked dimensions.
    /// What could be read stays in the drawing; the error says where reading stopped at damage
    /// or at the end of the file. Draws on the display when it is not null.
    wendra::Status retrieve(C_input_file& in, C_display* display);
    /// What the last load could not take from outside its file (symbol files that cannot be
    /// read), one line each; empty when there was nothing.
    const std::string& loadRemarks() const { return loadRemarks_; }
    /// What the last load passed over, in the program's words (read from the catalogue now);
    /// empty when it said nothing.
    std::string loadDamage() const;
    /// Where the layer section of the file the next retrieve reads was found behind a header
    /// that could not be read (-1: the header was whole); the load says it.
    void setHeaderPassedOver(long layersAt) { headerPassedAt_ = layersAt; }
    /// The reading part of retrieve without the repairs: the duplicate-link section and the
    /// element stream into the root, re-linked (drawing insertion reads through it).
    wendra::Status retrieveRecords(C_input_file& in, bool* sawFillet = nullptr, bool* partnersRead = nullptr);
    /// The duplicate-link section: every entry's element record.
    void storeDupList(C_output_file& out);
    /// 1 when the section was read to its end record (or the file ended), 0 when it is damaged.
    /// The elements read are members of no group; they are kept where an element of the load
    /// names them as its partner.
    int retrieveDupList(C_input_file& in, C_pointer_map& map);

    // --- the older layout (database/old_layout.cpp) -------------------------------------------------

    /// Opens the file and reads it into this database; 0 when it cannot be opened, else 1.
    /// adopt non-zero takes the file's settings when the drawing is empty and draws each
    /// element on the display as it is read. The layer table argument is not consulted.
    int retrieveOldFormat(const char* fileName, C_display* display, C_layer_table* layers, int adopt);
    /// The same from a stream that stands at the start of the file.
    int retrieveOldFormat(C_input_file& in, C_display* display, int adopt);
    /// The settings' paper format from byte 60 of a header block of the older layout.
    static void applyOldPaperFormat(const unsigned char* headerBlock);

    // --- picking and window selection (database/picking.cpp) ------------------------------------------

    /// The elements in the window (box inside, or crossing with the crossing setting),
    /// appended to out; answers how many.
    int selectInWindow(const C_box& window, C_tslist<C_geometric>& out, int depth, C_group* group,
                       const C_typeset& types);
    int selectItemNumbersInWindow(const C_box& window, C_tslist<C_geometric>& out, int depth,
                                  C_group* group, const C_typeset& types);
    int selectInWindowArray(const C_box& window, C_mglist& out, int depth, C_group* group,
                            const C_typeset& types);
    int selectInPolygon(const C_tslist<C_point>& polygon, C_tslist<C_geometric>& out, int depth,
                        C_group* group, const C_typeset& types);
    int selectTouchingWindow(const C_box& window, C_tslist<C_geometric>& out, int depth, C_group* group,
                             const C_typeset& types);
    int selectTouchingWindowArray(const C_box& window, C_mglist& out, int depth, C_group* group,
                                  const C_typeset& types);
    int selectTouchingPolygon(const C_tslist<C_point>& polygon, C_tslist<C_geometric>& out, int depth,
                              C_group* group, const C_typeset& types);
    int selectTouchingPolygonArray(const C_tslist<C_point>& polygon, C_mglist& out, int depth,
                                   C_group* group, const C_typeset& types);
    int collectInBox(const C_box& box, C_tslist<C_geometric>& out, int depth, C_group* group,
                     const C_typeset& types);
    int collectDimensionsInBox(const C_box& box, C_tslist<C_geometric>& out, int depth, C_group* group);
    /// The element nearest to the point within the pick box; null when none.
    C_geometric* findElementsAt(const C_point& point, int depth, C_group* group, const C_typeset& types);
    C_geometric* findDimensionAt(const C_point& point, int depth, C_group* group);
    /// Two elements near the point; 2, 1 or 0 found.
    int pickTwo(const C_point& point, int depth, C_group* group, const C_typeset& first,
                const C_typeset& second, C_geometric*& out1, C_geometric*& out2);
    /// Catches an end point (1), an intersection of elements of different scales (2) or the
    /// drawing origin (3) near the point, which becomes the point caught; 0 when nothing.
    int pickNearest(C_point& point, C_geometric*& element, int depth, C_group* group,
                    const C_typeset& types);
    /// Half-size of the pick box: the main display's view height over the settings' divisor.
    static double pickBoxHalfSize();

private:
    class Host;
    friend class Host;
    /// The database whose file is being read (partners of the load go there); null otherwise.
    static C_database* reading_;

    void storeRing(C_geometric** ring, int& index, C_geometric* element);
    C_geometric* takeRing(C_geometric** ring, int& index);
    void clearRingSlot(C_geometric** ring, const C_geometric* element);
    void removeCore(C_geometric* element);
    /// The hot group passes to the element's owner when the element is it or holds it.
    void leaveIfHot(C_geometric* element);
    /// Takes the element out of the selection, the marked list, both rings and the duplicate list.
    void forgetEverywhere(C_geometric* element);
    /// The database that holds the element in its drawing or its duplicate list (the records of
    /// that section while they are read included); null for none.
    static C_database* owner(const C_geometric* element);
    /// Frees the partner of a removed element that is freed for good, unless the partner is
    /// back in the duplicate list or in a drawing.
    void freePartnerOf(C_geometric* element);
    C_display* mainDisplay() const;
    void refresh(C_display* display) const;
    void drawOriginMarker(C_display* display) const;
    /// Gives every element of the drawing (members at any depth, partners, link targets) a new
    /// identifier counted from 1 in the order of the walk; the same walk recomputes the group
    /// boxes (C_group::recomputeBox) of the drawing. With the identifiers of the last numbering
    /// that wrote a record (indexed by identifier), the others are numbered after them. Answers
    /// how many were numbered in the walk (link targets outside the drawing not counted).
    int renumberIdentifiers(const std::vector<bool>* wrote = nullptr);
    /// After the records of a load: re-linking, the partners of the load checked against the
    /// duplicate-link section, one-sided links dropped, discarded elements released.
    /// Answers whether the drawing holds a fillet afterwards (at any depth).
    bool relinkLoad(C_pointer_map& map, C_load_relinker& relinker, int version, int dupLinksBefore);
    /// The element stream at the root: the records up to the end of the file. truncated is
    /// set when the file ends inside a record or inside a group.
    /// firstCode, when not 0, is the type code of a first record whose marker was read already.
    /// An end record at the root ends nothing (only the end of the file ends the root): the
    /// first one is kept in earlyEnd for the report, reading goes on with the next record.
    struct T_early_end {
        long at = -1;        ///< offset of the first end record at the root, -1 for none
        int before = 0;      ///< elements read before it
        int count = 0;       ///< end records at the root
        std::string cut;     ///< the groups a cut of the file ended, in words
    };
    /// Every member linked into the root is told to relinker.
    wendra::Status readRootMembers(C_input_file& in, C_pointer_map& map, C_load_relinker& relinker, bool& truncated,
                                   T_early_end& earlyEnd, unsigned char firstCode = 0);
    /// The entries of the duplicate-link section after its opening record of the given code.
    int retrieveDupEntries(C_input_file& in, C_pointer_map& map, unsigned char code);
    /// The drawing just read, as the display's view shows it: the selectable members whose
    /// box meets the view (plain groups as drawInWindow draws them); on a display without a
    /// view (an empty box) every selectable member.
    void drawRead(C_display* display);
    /// Draws the selectable members of the list (the root's, in ring order) whose box meets the
    /// window, other than skipped; plain groups as drawInWindow draws them.
    void drawListInWindow(C_display* display, const std::vector<C_geometric*>& list, const C_box& window,
                          const C_geometric* skipped);
    int storeNative(C_output_file& out, int mode);
    int storeTextExport(C_output_file& out);
    int storeCurveText(C_output_file& out);
    int storeExchange(C_output_file& out);

    C_string name_;
    std::unique_ptr<C_drawing_header> header_;
    std::uint8_t modified_ = 0;
    std::uint8_t changedSinceAutosave_ = 0;
    std::uint8_t openGroups_ = 1;
    std::uint8_t groupsOpened_ = 0;
    std::unique_ptr<C_group> root_;
    // The members of the root in ring order as redrawWindow walks them, made at ring version
    // drawOrderVersion_ of drawOrderGroup_.
    std::vector<C_geometric*> drawOrder_;
    const C_group* drawOrderGroup_ = nullptr;
    std::uint64_t drawOrderVersion_ = 0;
    bool drawOrderInUse_ = false;
    // The index's candidates of the last redraw of a part of the sheet.
    std::vector<C_geometric*> candidates_;
    // The index of the root's members for redraws of a part of the sheet, made by the first
    // such redraw at ring version keptVersion_ of keptRoot_ and change count keptCount_.
    std::unique_ptr<C_spatial_index> kept_;
    const C_group* keptRoot_ = nullptr;
    std::uint64_t keptVersion_ = 0;
    std::uint64_t keptCount_ = 0;
    C_group* hotGroup_ = nullptr;
    C_tslist<C_geometric> selection_;
    C_mglist dupLinks_{100};
    std::unordered_set<const C_geometric*> dupSet_;   ///< the non-null entries of dupLinks_
    C_geometric* insertRing_[ring_size] = {};
    C_geometric* removedRing_[ring_size] = {};
    int insertIndex_ = 0;
    int removedIndex_ = 0;
    C_tslist<C_geometric> marked_;
    std::vector<const C_geometric*> boundaryTexts_;
    /// While an older-layout file is read: elements pushed out of the removed ring, freed at
    /// the end (the reader's record table may still name them).
    std::vector<C_geometric*>* pushedOut_ = nullptr;
    /// Elements read from the duplicate-link section of the load in progress.
    std::string loadRemarks_;
    std::string loadDamage_;
    long headerPassedAt_ = -1;
    std::vector<C_geometric*> dupRead_;
};
