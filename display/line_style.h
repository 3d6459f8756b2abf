// display/line_style.h - C_linestyle, a line type drawn from its line-style file: parallel
// lines and a pattern of line and arc pieces fitted to one line or arc.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A line type n has the file "n - 3" (n below 40) or "n" in "lib/linestyles" along
// "~lib/linestyles,!lib/linestyles,$lib/linestyles". Each file is read once per run and kept
// (clearCache forgets them, for an edited file). The pattern is held as plain geometry, so
// the reading and fitting need neither elements nor a widget; lineDashes and arcDashes wrap
// the pieces as elements for the drawing code (defined with the elements, in
// elements/line/line_style_pieces.cpp).
#pragma once
#include <vector>

#include "core/point.h"
#include "core/string.h"
#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/segment.h"

class C_geometric;
class C_input_file;

/// A whole line beside the element. offset > 0: left of a line (seen along it), towards the
/// centre of an arc.
struct C_parallel_line {
    double offset = 0.0;
    int colour = 0;
    int lineType = 0;
};

/// One piece of the pattern in pattern coordinates: x along the path from `position`, y across
/// it (left positive).
struct C_pattern_piece {
    bool isArc = false;
    C_segment line;            ///< a line piece
    C_arc_data arc;            ///< an arc piece
    double position = 0.0;     ///< where the piece begins along one repetition
    double length = 0.0;       ///< how much of the path it covers
    int colour = 0;
    int stretch = 0;           ///< non-zero: the length follows the fitting
    int counter = 0;           ///< repetitions handed out
};

/// A piece handed out for drawing: a segment or an arc with its attributes.
struct C_style_piece {
    bool isArc = false;
    C_segment segment;
    C_arc_data arc;
    C_attributes attributes;
};

class C_linestyle {
public:
    /// Reads (or takes from the cache) the file of the line type. Invalid when the file is
    /// missing, unreadable or damaged; a damaged file is reported once in the prompt line.
    explicit C_linestyle(int lineType);
    /// Reads the stream (not cached, nothing reported).
    explicit C_linestyle(C_input_file& file);
    ~C_linestyle();

    /// 1 when the file is missing, cannot be read or does not follow the format.
    short isInvalid() const { return invalid_; }
    /// isInvalid under the name the element drawing code knows.
    short loadFailed() const { return invalid_; }
    /// What made a read file invalid, with its line; empty otherwise.
    const C_string& error() const { return error_; }

    /// Attaches the style to a line, fitting the pattern to the line's length.
    void setLine(C_point start, C_point end);
    /// Binds the style to an arc (span limited to ±2π) and fits the pattern to its length.
    void setArc(C_point centre, double radius, double start, double span);

    /// Next piece of the attached line as a new CLINE or arc (the caller owns it), parallel
    /// lines coming first; null once all are given. The pieces take their attributes from the
    /// element's record.
    C_geometric* lineDashes(const C_attributes& attributes);
    /// The same for the bound arc.
    C_geometric* arcDashes(const C_attributes& attributes);
    /// The next piece of the bound line as geometry; false after the last.
    bool nextLinePiece(const C_attributes& attributes, C_style_piece& piece);
    /// The next piece of the bound arc as geometry; false after the last.
    bool nextArcPiece(const C_attributes& attributes, C_style_piece& piece);

    /// Reads a line-style file: 0, or -1 when it does not follow the format (`error` says
    /// where). Pattern lines of another kind than 'L' or 'A' are skipped.
    int parse(C_input_file& file);
    /// Fits the pattern to a path of that length: a whole number of repetitions, the
    /// stretchable pieces scaled; limit is the line's length or the arc's radius.
    void layout(double pathLength, double limit);

    const std::vector<C_parallel_line>& parallels() const { return parallels_; }
    const std::vector<C_pattern_piece>& pattern() const { return pattern_; }
    double patternLength() const { return patternLength_; }
    double fixedLength() const { return fixedLength_; }

    /// The file number of a line type (its low byte): n - 3 below 40, else n.
    static int fileNumber(int lineType);
    /// Forgets every file read, so that the next use reads them again.
    static void clearCache();

private:
    C_linestyle() = default;
    bool patternUsable() const;

    std::vector<C_parallel_line> parallels_;
    std::vector<C_pattern_piece> pattern_;
    std::size_t nextParallel_ = 0;
    double patternLength_ = 0.0;
    double fixedLength_ = 0.0;
    C_point start_;
    C_point end_;
    double radius_ = 0.0;
    double startAngle_ = 0.0;
    double span_ = 0.0;
    short invalid_ = 0;
    C_string error_;

    friend struct C_linestyle_cache;
};
