// commands/handlers/sheet_metal.h - sheet-metal unfolding: the contour holder C_blech_contour
// that collects the picked contour as sheet-metal elements, writes it as "~blech/blech.kontur",
// starts the outside unfolder "wdn_blech" and merges its result "~blech/blech.dxf"; the
// sheet-metal elements C_blech_line and C_blech_arc; the do-its of commands 221 to 227.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A sheet-metal element points to the drawing element it was made from (its source), which is
// marked while it belongs to a contour and gets its attributes back when the contour is
// restored; sources deleted meanwhile are skipped. Lists are kept newest first and written
// oldest first; list 2 holds separators (null) between the cuts of a tray.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "commands/framework/handlers.h"
#include "core/function.h"
#include "core/point.h"
#include "core/string.h"
#include "elements/base/element.h"
#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/segment.h"

class C_database;
class C_display;

/// The base of the sheet-metal elements: the source's saved attributes and the source.
class C_blech_geometric : public C_element {
public:
    C_blech_geometric(C_geometric* source);
    /// The base reports each as unsupported (code 32) and answers 0.
    void store(C_output_file& out) const override;
    void* getDataPoi() override;
    /// Orients the element away from p when it touches p: 1 (2 for an arc turned round), p the
    /// far end; 0 when it does not touch p.
    using C_geometric::swap;
    virtual int swap(C_point& p);
    /// Takes over the other's geometry when it is the same piece run the other way.
    virtual int operator==(const C_blech_geometric& other);
    virtual int set_points(C_point& start, C_point& end) const;
    /// The element's line of the contour file, coordinates multiplied by the scale.
    virtual std::string contourLine(double scale) const { return std::string(); }

    C_geometric* source() const { return source_; }
    const C_attributes& savedAttributes() const { return saved_; }

private:
    C_attributes saved_;
    C_geometric* source_;
};

class C_blech_line : public C_blech_geometric {
public:
    C_blech_line(C_geometric* source, const C_segment& segment) : C_blech_geometric(source), segment_(segment) {}
    void* getDataPoi() override { return &segment_; }
    int swap(C_point& p) override;
    int operator==(const C_blech_geometric& other) override;
    int set_points(C_point& start, C_point& end) const override;
    std::string contourLine(double scale) const override;
    const C_segment& segment() const { return segment_; }

private:
    C_segment segment_;
};

class C_blech_arc : public C_blech_geometric {
public:
    /// The span limited to a full turn; traversed clockwise when the span is not positive.
    C_blech_arc(C_geometric* source, const C_arc_data& arc);
    void* getDataPoi() override { return &arc_; }
    int swap(C_point& p) override;
    int operator==(const C_blech_geometric& other) override;
    int set_points(C_point& start, C_point& end) const override;
    std::string contourLine(double scale) const override;
    const C_arc_data& arc() const { return arc_; }
    bool clockwise() const { return clockwise_ != 0; }

private:
    unsigned char clockwise_ = 0;
    C_arc_data arc_;
};

/// The sheet-metal element of a drawing element (lines, arcs, circles, fillets); null for other
/// kinds.
C_blech_geometric* make_blech_element(C_geometric* source);

class C_blech_contour {
public:
    /// The contour path "~blech/blech.kontur" (the folder made when missing), empty lists.
    explicit C_blech_contour(C_event_sink* dispatcher);
    /// Deletes the sheet-metal elements of the three lists and the separate database.
    ~C_blech_contour();
    C_blech_contour(const C_blech_contour&) = delete;
    C_blech_contour& operator=(const C_blech_contour&) = delete;

    /// Puts the element (null: a separator) in front of list k; an element sets the chain to
    /// its ends and becomes the last source.
    void addToList(int k, C_blech_geometric* element);
    /// The element continues the chain at one of its ends: 1 and it is in front of list k; 0
    /// (nothing changes) when it does not or its source was added last.
    int appendToChain(int k, C_blech_geometric* element);
    /// The element takes over the geometry of a piece of the area run the other way.
    void orientLikeArea(C_blech_geometric* element);
    /// The newest entry of list k, taken out (null when empty).
    C_blech_geometric* takeFirst(int k);
    /// Forgets the entries of list k (not deleting them) and the last source.
    void clearList(int k);
    void resetChain(const C_point& p) { chainStart_ = chainEnd_ = p; }
    const C_point& chainEnd() const { return chainEnd_; }
    const C_point& chainStart() const { return chainStart_; }
    void setCorrectionStart(const C_point& p) { correctionStart_ = p; }
    /// The sources of list k still in the drawing or the separate database get their attributes
    /// back and are redrawn.
    void restoreAttributes(int k, C_display* display);
    /// The contour file's text for the settings' kind, thickness and scale (the strip width
    /// given).
    std::string contourText(double width) const;
    /// Asks the strip width (kinds 0 and 1) and writes the contour file (message 594 when it
    /// cannot be written); the chain ends go to (0, 0). False when the file was not written.
    bool writeContourFile();
    /// Merges "~blech/blech.dxf" for placing (a message box with the path and message 249 when
    /// it fails); 1.
    int mergeResult();
    /// The contour file written, the unfolder run (an old result removed first), the list
    /// restored and, when the unfolder succeeded, its result merged.
    void runAutomatic(int restoredList);

    int automatic() const { return automatic_; }
    void setAutomatic(int on) { automatic_ = on; }
    C_database* separateDatabase() const { return separate_.get(); }
    /// Makes a new separate database (the old one goes).
    C_database* newSeparateDatabase();
    const std::deque<C_blech_geometric*>& list(int k) const { return lists_[k]; }
    std::deque<C_blech_geometric*>& list(int k) { return lists_[k]; }
    const C_string& contourPath() const { return contourPath_; }
    C_event_sink* dispatcher() const { return dispatcher_; }
    C_geometric* lastSource() const { return lastSource_; }

private:
    C_point chainEnd_, chainStart_, correctionStart_;
    C_string contourPath_;
    std::deque<C_blech_geometric*> lists_[3];
    std::unique_ptr<C_database> separate_;
    C_event_sink* dispatcher_;
    C_geometric* lastSource_ = nullptr;
    int automatic_ = 0;
};

/// The contour of the unfolding under way; null when none.
extern C_blech_contour* blech_contour;

/// The folder of the contour file and the result.
C_string blech_folder();
/// Runs the unfolder "wdn_blech" (along the search path, no arguments) after removing an old
/// "blech.dxf": 0 when it ended with 0; else its status after a message (905 when it cannot be
/// started, 910 with the status).
int run_unfolder();

/// The merge of the file commands (installed by the sheet-metal function): reads the DXF file
/// as the pending insert group; 0 on success.
extern int (*blech_merge_hook)(const C_string& dxfPath);

/// Marks a drawing element as contour: it gets pen 0, line type 4, colour, layer and scale 1,
/// and is redrawn.
void mark_blech_source(C_geometric* source);

// --- do-its ---------------------------------------------------------------------------------------

/// The first element of a chain (list 0).
class A_blech_start : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The next element of a chain; the finish runs the unfolding of an automatic contour.
class A_blech_add : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The closed area of a tray through the picked element, into the separate database (list 1).
class A_blech_area : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The first element of the first cut of a tray (list 2).
class A_blech_cut_start : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The end of a cut line: its elements go to list 2; then the next cut or the finish.
class A_blech_cut_next : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The correction's area: the elements of the window (list 1), the start point.
class A_blech_window : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The element picks of the sheet-metal steps: lines, arcs, circles and fillets of the drawing
/// (or, in_area, of the separate database); the right button gives the finish marker.
class C_blech_pick_input : public C_input {
public:
    explicit C_blech_pick_input(bool inArea = false) : inArea_(inArea) {}
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;

private:
    bool inArea_;
};

/// Placing the merged result: a copy of the pending insert group with its origin at point 1
/// (point 0 when only one is stacked), turned towards point 0; 1 when nothing was merged.
class A_blech_place : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
