// commands/handlers/bar_builder.h - the profile bars: C_bar_builder, the one builder of straight
// pieces and bends (built-in function 95 in its derived form C_bar_strand_builder), its two
// libraries of profiles, and the geometry of the pieces and of the bends at the corners of a
// strand.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// bar_library.cpp reads the libraries (text from outside: key lines and '|' rows) and answers
// the built-in function; bar_placement.cpp builds the pieces. A piece is a new unlinked C_group of
// lines and arcs in the current attributes, owned by the caller. Widths and radii are kept in
// drawing units (the library's real sizes divided by the drawing scale); lengths written into
// attributes are multiplied by the scale again.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/function.h"
#include "core/point.h"
#include "core/string.h"

class C_geometric;
class C_group;
class CPLANE;
template <class T> class C_tslist;

/// One profile: width, name, label text (straight) or label format with one %d (bend), and the
/// bend radius (bends only).
struct C_bar_profile {
    double width = 10.0;
    C_string name;
    C_string text;
    double radius = 0.0;
};

/// The library search list.
constexpr const char* bar_library_path = "~lib/alp,!lib/alp,$lib/alp";

class C_bar_builder : public C_function {
public:
    C_bar_builder();
    ~C_bar_builder() override;

    /// The subcodes of built-in function 95 below 600 (centre line, keys, libraries, angle
    /// steps); other subcodes answer 0 and change nothing.
    int execute(int subcode, const char* argument) override;

    // --- libraries -------------------------------------------------------------------------

    /// Loads the straight (or bend) library along the search list and applies its key lines:
    /// 0, or 1 after message 923 (not found) or 924 (cannot be read).
    int loadStraight(const char* name);
    int loadBend(const char* name);
    /// Reads the current straight (bend) row unless it is valid for the current drawing scale:
    /// 0 when the profile is valid, -1 when not (message 419 or 922; a preview never retries an
    /// invalid library and never shows a message).
    int lookupStraight(int preview);
    int lookupBend(int preview);
    /// The buffer forms (tests and fuzzing): the key lines of a library text, and the row
    /// lookup in it (state and profile as lookupStraight and lookupBend set them).
    void readKeysText(std::string_view text, bool bend);
    int lookupText(std::string_view text, bool bend);

    /// A new empty strand group named STRANG with "ST" = STRANG_ST; none when the strand-group
    /// flag is off.
    virtual C_group* makeStrandGroup();
    /// A new filled plane of copies of the piece's lines and arcs that are not its centre line;
    /// none when the fill flag is off or nothing was copied.
    virtual CPLANE* makeFillPlane(C_group* piece);

    // --- pieces (bar_placement.cpp) -------------------------------------------------------------

    /// The bend about C from the angle a0 over the signed span t; end receives the end of its
    /// centre arc. The caller has looked up the bend profile.
    C_group* makeBend(const C_point& C, double a0, double t, C_point& end, int preview);
    /// h rounded to a whole count of pi/n steps (halves away from zero), limited to -n..n.
    int snapSteps(double h) const;
    /// h snapped to whole steps while rotated orthogonal input is on and the code (as a 16-bit
    /// value) is 0, 1001 or 1002; else h.
    double snapAngle(int code, double h) const;
    /// A code other than 0 with orthogonal input on makes the angle the new orthogonal base
    /// angle (and sets the button of built-in 20, subcode 53).
    void adoptOrthoAngle(int code, double angle) const;
    /// The point one bend radius before P1 on P0-P1, or P0 when the segment is not longer.
    C_point endPoint(const C_point& P0, const C_point& P1) const;
    /// The bend at the corner P2 from the leg P1-P2 towards P0 in whole steps: P1 becomes the
    /// end of the first leg, P0 the start of the second.
    C_group* placeAngled(C_point& P1, const C_point& P2, C_point& P0, int preview, double& angle);
    /// The bend from the end P1 of the leg P0-P1 towards P2 in whole steps; P2 becomes its end.
    C_group* placeByPoints(const C_point& P0, const C_point& P1, C_point& P2, int preview, double& angle);
    /// The bend of placeByPoints once P2 lies on the bend circle.
    C_group* bendAtCorner(const C_point& P0, const C_point& P1, C_point& P2, int preview, double& angle);
    /// The bend at the corner P1 of P0-P1-P2 snapped by the event code (code 0 previews): P0
    /// becomes the end of the first leg, P2 the start of the second; none when the turn snaps
    /// to 0 (P0 and P2 are then put onto the corner).
    C_group* placeParallel(C_point& P0, const C_point& P1, C_point& P2, int code);
    /// The bend from the end P1 of P0-P1 towards P2 snapped by the event code; none for a zero
    /// turn.
    C_group* placeFromLine(const C_point& P0, const C_point& P1, C_point& P2, int code);
    C_group* bendFromLine(const C_point& P0, const C_point& P1, C_point& P2, int code);

    // --- state -----------------------------------------------------------------------------

    int centreLine() const { return centreLine_; }
    void setCentreLine(int on) { centreLine_ = static_cast<std::int16_t>(on); }
    int angleSteps() const { return steps_; }
    void setAngleSteps(int n) { steps_ = n; }
    int sizeKey() const { return size_; }
    int kindKey() const { return kind_; }
    int straightState() const { return straightState_; }
    int bendState() const { return bendState_; }
    const C_bar_profile& straight() const { return straight_; }
    const C_bar_profile& bend() const { return bend_; }
    const C_string& straightPath() const { return straightPath_; }
    const C_string& bendPath() const { return bendPath_; }
    const C_string& strandName() const { return strang_; }
    const C_string& strandTag() const { return strangSt_; }
    /// Strand-group and fill flags; the base has neither.
    virtual bool strandGroups() const { return false; }
    virtual bool fill() const { return false; }

private:
    int loadLibrary(const char* name, C_string& path, int& state, C_bar_profile& profile);
    int lookup(int preview, bool bend);
    void applyKeys(const std::vector<std::string>& lines, C_bar_profile& profile);
    int lookupRows(const std::vector<std::string>& lines, bool bend, const C_string& path);

    std::int16_t centreLine_ = 0;
    C_string bendPath_;
    C_string straightPath_;
    int straightState_ = 1;
    int bendState_ = 1;
    double lookupScale_ = 0.0;
    double bendLookupScale_ = 0.0;
    int size_ = 100;
    int kind_ = 50;
    int steps_ = 12;
    C_bar_profile bend_{10.0, C_string(), C_string(), 15.0};
    C_bar_profile straight_{10.0, C_string(), C_string(), 0.0};
    C_string strang_;
    C_string strangSt_;
};

/// Flags of C_bar_strand_builder.
enum : std::uint32_t { bar_strand_group = 0x1, bar_fill = 0x2 };

class C_bar_strand_builder : public C_bar_builder {
public:
    /// 600 strand-group flag, 601 totals of the selection, 602 fill flag, 603 strand group of
    /// the selection; the other subcodes go to C_bar_builder.
    int execute(int subcode, const char* argument) override;
    bool strandGroups() const override { return flags_ & bar_strand_group; }
    bool fill() const override { return flags_ & bar_fill; }
    std::uint32_t flags() const { return flags_; }
    void setFlags(std::uint32_t flags) { flags_ = flags; }

private:
    std::uint32_t flags_ = bar_strand_group;
};

/// The one builder (built-in function 95).
C_bar_strand_builder& bar_builder();

/// The straight piece from S to E, or none when the profile is invalid.
C_group* build_straight_piece(const C_point& S, const C_point& E, int preview);
/// P1, or P1 turned about P0 onto the nearest step while rotated orthogonal input is on.
C_point bar_direction(const C_point& P0, const C_point& P1);

/// The totals of the strand pieces in the list (lengths of "ST.LAENGE" and "ST.B_LAENGE"):
/// message 918 with the total, the straight pieces and the bends; 1 when the list holds no
/// piece.
int strand_totals(C_tslist<C_geometric>& elements);

/// Whether a catalogue text used as a printf format holds exactly the conversions given, one
/// letter each: 's' a text, 'd' an int, 'f' a double (flags, width and precision allowed,
/// "%%" literal).
bool format_conversions_are(const char* format, std::string_view kinds);
