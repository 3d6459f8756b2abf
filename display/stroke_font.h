// display/stroke_font.h - C_font, the stroke fonts texts are drawn with, its stroke pieces,
// and the chain of loaded fonts with the default font.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Font units: a character cell measures 700 by 1000 with the origin of its strokes at the
// lower left; the text height is what 1000 units are drawn as. Reading a font needs no
// widget, only drawing needs a device.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/string.h"

enum T_drawmode : int;
class C_attributes;
class C_display;
class C_segment;
class C_text_data;
class C_transform;

/// One stroke piece of a character; the pieces of a character form a list, newest first.
class C_glyph_part {
public:
    virtual ~C_glyph_part();
    /// Draws the piece mapped by the cell transformation; the base draws nothing.
    virtual void draw(const C_transform& cell, C_display* device, const C_attributes& attributes,
                      T_drawmode mode) const;
    /// A segment: the segment mapped by the cell, and true; other pieces answer false.
    virtual bool segment(const C_transform& cell, C_segment& out) const;

    C_glyph_part* next = nullptr;
};

/// A segment; drawn with the device's styled line.
class C_glyph_line : public C_glyph_part {
public:
    C_glyph_line(double px1, double py1, double px2, double py2) : x1(px1), y1(py1), x2(px2), y2(py2) {}
    void draw(const C_transform& cell, C_display* device, const C_attributes& attributes,
              T_drawmode mode) const override;
    bool segment(const C_transform& cell, C_segment& out) const override;

    double x1, y1, x2, y2;
};

/// An arc (span counted counter-clockwise); drawn with the device's transformed arc.
class C_glyph_arc : public C_glyph_part {
public:
    C_glyph_arc(double x, double y, double r, float startAngle, float spanAngle)
        : cx(x), cy(y), radius(r), start(startAngle), span(spanAngle) {}
    void draw(const C_transform& cell, C_display* device, const C_attributes& attributes,
              T_drawmode mode) const override;

    double cx, cy, radius;
    float start, span;
};

/// Results of C_font::load.
enum : int {
    font_loaded = 0,
    font_not_found = 61,        ///< not found along "~font,!font,$font", or not readable
    font_bad_header = 62,       ///< refused version, unreadable first-code lines, range beyond 256
    font_bad_characters = 63,   ///< the characters stopped before the end of the file
};

class C_font {
public:
    /// Stores the name (null: empty, which means "std") and the next font, then loads the
    /// file. A font that does not load has no characters.
    C_font(const char* name, C_font* next);
    /// A font read from the bytes of a font file; the name is only stored.
    C_font(const char* name, std::string_view data);
    ~C_font();
    C_font(const C_font&) = delete;
    C_font& operator=(const C_font&) = delete;

    /// Finds the file by the name (empty: "std") along "~font,!font,$font" and reads it.
    int load();
    /// Reads a font file held in memory. On any result but 0 the font has no characters and
    /// `loadError` says what and where.
    int load(std::string_view data);

    /// The name equals text exactly.
    bool hasName(const char* text) const { return name_ == (text ? text : ""); }
    const C_string& name() const { return name_; }
    /// 0 when the font could not be loaded: it draws nothing.
    unsigned characterCount() const { return count_; }
    unsigned firstCode() const { return first_; }
    /// The newest stroke piece of a character, null for a character without strokes or
    /// outside the font.
    const C_glyph_part* glyph(unsigned code) const;
    /// The result of the last load and, when it was not 0, a description with the line.
    int loadResult() const { return result_; }
    const C_string& loadError() const { return error_; }

    C_font* next() const { return next_; }
    void setNext(C_font* next) { next_ = next; }

    /// Draws the text as strokes, line by line from the top; lines beyond the text's line
    /// count are not drawn. A null device draws nothing.
    void drawText(const C_text_data& text, C_display* device, const C_attributes& attributes,
                  T_drawmode mode) const;
    /// Draws one character with the transformation of its cell; a code outside the font
    /// leaves the cell empty.
    void drawCharacter(unsigned char code, const C_transform& cell, C_display* device,
                       const C_attributes& attributes, T_drawmode mode) const;

private:
    // The box of a character's strokes in font units; draws: some stroke leaves a mark.
    struct Glyph_extent {
        double x0, y0, x1, y1;
        bool draws;
    };
    // A piece of a character in list order: a segment in font units (part null), or a piece
    // that draws itself.
    struct Stroke {
        double x1, y1, x2, y2;
        const C_glyph_part* part;
    };
    // Segments of a text waiting for the device, which takes them in one call.
    struct Segment_batch;
    // A character of segments only, by the distinct x and y of their ends (font units) and
    // the ends as indices into them.
    struct Glyph_grid {
        unsigned x, y, ends;      // first x, first y, first end in the tables
        unsigned nx, ny, count;   // the counts of x, y and segments
        bool usable;              // segments only, all finite, indices within 16 bits
        unsigned groups;          // first entry of C_glyph_cell::groups in gridGroups_
        bool grouped;             // small enough to have them
    };
    struct Grid_batch;
    void makeGrids();
    // Draws the text by its grids on a device that takes them; false when the text or the
    // device does not.
    bool drawTextOnGrid(const C_text_data& text, const C_transform& sheared, const C_transform& base,
                        const C_transform& slant, C_display* device, const C_attributes& attributes,
                        T_drawmode mode) const;
    // The characters of a text on the grid as cells (C_display::drawGlyphCells); false, with
    // nothing drawn, when the device or a character does not take them.
    bool drawCells(const C_text_data& text, double m00, double m11, double lineStep, double pitch, double top,
                   const C_transform& base, C_display* device, const C_attributes& attributes,
                   T_drawmode mode) const;
    void freeTable();
    void measureGlyphs();
    void traceCharacter(unsigned char code, const C_transform& cell, C_display* device,
                        const C_attributes& attributes, T_drawmode mode, Segment_batch& batch) const;
    int fail(int result, const char* what, std::string_view data, long position);

    C_string name_;
    unsigned first_ = 0;
    unsigned count_ = 0;
    C_glyph_part** table_ = nullptr;
    std::vector<Glyph_extent> extents_;
    std::vector<Stroke> strokes_;
    std::vector<unsigned> strokeStart_;   // the strokes of character i: [strokeStart_[i], strokeStart_[i + 1])
    std::vector<Glyph_grid> grids_;
    std::vector<double> gridXs_, gridYs_;
    std::vector<std::uint16_t> gridEnds_;
    std::vector<std::uint8_t> gridGroups_;
    C_font* next_ = nullptr;
    int result_ = font_not_found;
    C_string error_;
};

/// The head of the chain of loaded fonts (newest first); null when empty.
C_font* font_chain();
/// The font of that name: the first in the chain that has it, else a new font loaded and put
/// at the head. An empty or null name gives the default font. A font that fails to load
/// stays in the chain (it is not read again); when its file was damaged, the first lookup
/// shows a message in the prompt line.
C_font* lookup_font(const char* name);
/// The default font ("std"); made on first use when program start has not made it.
C_font& default_font();
/// Program start: empties the chain and makes the default font anew.
void create_default_font();
/// A new drawing: deletes every font of the chain; the default font stays.
void clear_font_chain();
