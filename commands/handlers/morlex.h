// commands/handlers/morlex.h - the MORLEX text import: MX_Meta, a MORLEX file in memory (its
// records grouped by their group numbers), the record classes, and the operations that preview
// the drawing at the cursor and build it into the drawing.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A MORLEX file is a text of records: a header line whose first word is an "@" tag, its fields
// in fixed columns, then a fixed number of body lines per tag. morlex.cpp reads it (the
// untrusted input: every count is bounded by the lines the file still holds), morlex_build.cpp
// turns the records into drawing elements. Coordinates are MORLEX units; the build multiplies
// them by the scale factor 1 / drawing scale and places them at a base point or through a
// placement matrix.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/point.h"
#include "core/string.h"
#include "core/transform.h"

class C_display;
class C_geometric;
class C_group;
class MX_Meta;
class MX_Reader;

/// The nine fields of a record header, with the values in force before the first record.
struct MX_Header {
    std::int16_t A = 0;
    std::int16_t B = 3;   ///< line-kind code 1..11
    std::int16_t C = 0;
    std::int16_t D = 1;   ///< pen
    std::int16_t E = 1;
    std::int16_t F = 0;
    std::int32_t G = 0;   ///< the MORLEX group of the record
    std::int32_t H = 0;   ///< the record's own element number
    std::int16_t I = 0;
};

/// Where a record is built: the scaled MORLEX point is moved by base, or mapped by the matrix
/// when there is one.
struct MX_Placement {
    C_point base;
    const C_transform* matrix = nullptr;
    /// The drawing point of a MORLEX point.
    C_point place(const C_point& p) const;
};

/// The scale factor of every coordinate, radius, half axis and hatch distance: 1 / drawing
/// scale, set by MX_Meta::drawPreview and MX_Meta::insert.
extern double morlex_scale_factor;

/// One record. The base builds nothing.
class MX_Entitie {
public:
    explicit MX_Entitie(const MX_Header& header) : header_(header) {}
    virtual ~MX_Entitie() = default;
    MX_Entitie(const MX_Entitie&) = delete;
    MX_Entitie& operator=(const MX_Entitie&) = delete;

    /// The rubber band on the display (lines, arcs and circles only).
    virtual void drawPreview(C_display* display, const MX_Placement& at);
    /// A new unlinked element, or null for classes that build none (they say so on the console).
    virtual C_geometric* makeGeom(const MX_Placement& at);
    /// The record's elements linked into target and drawn on the screen.
    virtual void out(C_group& target, const MX_Placement& at, MX_Meta& meta);
    /// Reads the body lines of the tag.
    virtual void read(MX_Reader& in) {}

    const MX_Header& header() const { return header_; }
    /// Line type and colour of the line-kind code (field B); an unknown code reports message 1013
    /// and gives line type 0 in the thick-line colour.
    void lineAttributes(int& lineType, int& colour) const;
    /// The settings' current attributes get pen D and the line type and colour of the code.
    void setAttributes() const;

protected:
    /// Prints the "not built" line of the class on the console; null.
    C_geometric* notBuilt(const char* what) const;

private:
    MX_Header header_;
};

class MX_Line : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    void drawPreview(C_display* display, const MX_Placement& at) override;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void read(MX_Reader& in) override;
    C_point start, end;
};

class MX_Arc : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    void drawPreview(C_display* display, const MX_Placement& at) override;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void read(MX_Reader& in) override;
    /// A negative radius: start and end exchanged, the radius made positive.
    void normalizeRadius();
    C_point start, end, centre;
    double radius = 0.0;
};

class MX_Circle : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    void drawPreview(C_display* display, const MX_Placement& at) override;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void read(MX_Reader& in) override;
    C_point centre;
    double radius = 0.0;
};

class MX_Ellipse : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void out(C_group& target, const MX_Placement& at, MX_Meta& meta) override;
    void read(MX_Reader& in) override;
    C_point centre;
    double a = 0.0, b = 0.0;
    double angle = 0.0;   ///< taken as radians
};

class MX_EllipseArc : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void read(MX_Reader& in) override;
    C_point start, end, centre;
    double a = 0.0, b = 0.0;
    double angle = 0.0;   ///< degrees
};

class MX_Point : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void out(C_group&, const MX_Placement&, MX_Meta&) override {}
    void read(MX_Reader& in) override;
    C_point point;
};

class MX_RefPoint : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void out(C_group&, const MX_Placement&, MX_Meta&) override {}
    void read(MX_Reader& in) override;
    C_point point;
    double value = 0.0;
};

/// In the class family; no tag creates one.
class MX_Spline : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void out(C_group&, const MX_Placement&, MX_Meta&) override {}
    std::vector<C_point> points;
};

class MX_Text : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void read(MX_Reader& in) override;
    C_point position;
    double angle = 0.0, height = 0.0;
    C_string text;
};

class MX_Hatch : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement& at) override;
    void out(C_group& target, const MX_Placement& at, MX_Meta& meta) override;
    void read(MX_Reader& in) override;
    /// The element numbers of the contour, in order.
    virtual const std::vector<std::int32_t>& contourNumbers() const { return numbers; }
    double angle = 0.0;      ///< radians
    double distance = 0.0;
    std::int32_t count = 0;  ///< as read
    std::vector<std::int32_t> numbers;

protected:
    virtual const char* className() const { return "MX_Hatch"; }
};

class MX_HatchWithIslands : public MX_Hatch {
public:
    using MX_Hatch::MX_Hatch;
    void read(MX_Reader& in) override;
    std::int32_t loops = 0;            ///< as read
    std::vector<std::int32_t> loopCounts;
    std::int32_t total = 0;            ///< as read

protected:
    const char* className() const override { return "MX_HatchWithIslands"; }
};

class MX_Attribute : public MX_Entitie {
public:
    using MX_Entitie::MX_Entitie;
    C_geometric* makeGeom(const MX_Placement&) override { return nullptr; }
    void out(C_group&, const MX_Placement&, MX_Meta&) override {}
    void read(MX_Reader& in) override;
    C_string text;
};

/// "@ATTR": the name of the group.
class MX_NameAttribute : public MX_Attribute {
public:
    using MX_Attribute::MX_Attribute;
    void out(C_group& target, const MX_Placement& at, MX_Meta& meta) override;
};
/// "@ATTS": the tag of the group ("ST" and "MORLEX_TAG").
class MX_TagAttribute : public MX_Attribute {
public:
    using MX_Attribute::MX_Attribute;
    void out(C_group& target, const MX_Placement& at, MX_Meta& meta) override;
};
/// "@ATTU": read and kept; builds nothing.
class MX_SpareAttribute : public MX_Attribute {
public:
    using MX_Attribute::MX_Attribute;
};

/// The records of one MORLEX group, in file order.
class MX_Group {
public:
    explicit MX_Group(std::int32_t number) : number_(number) {}
    virtual ~MX_Group() = default;
    virtual void drawPreview(C_display* display, const MX_Placement& at);
    /// A new group (inserted into the drawing when target is the hot group, else linked into
    /// target) holding the elements of the records; an empty one is deleted again.
    virtual void out(C_group& target, const MX_Placement& at, MX_Meta& meta);

    std::int32_t number() const { return number_; }
    const std::vector<std::unique_ptr<MX_Entitie>>& records() const { return records_; }
    void append(std::unique_ptr<MX_Entitie> record) { records_.push_back(std::move(record)); }

private:
    std::int32_t number_;
    std::vector<std::unique_ptr<MX_Entitie>> records_;
};

/// The body lines of a record, read from the text with the line count of the file.
class MX_Reader {
public:
    explicit MX_Reader(std::string_view text) : text_(text) {}
    /// The next line without its line end; false at the end of the text (line empty).
    bool nextLine(std::string_view& line);
    bool atEnd() const { return pos_ >= text_.size(); }
    /// Lines read so far (headers, body and skipped lines).
    long lineCount() const { return lines_; }

    /// Body lines: the numbers that convert replace the fields; the line is used up whatever
    /// it holds (an unconvertible or missing number keeps the field's value).
    void pointLine(C_point& p);
    void pairLine(double& a, double& b);
    void realLine(double& v);
    void countLine(std::int32_t& n);
    void twoCountLine(std::int32_t& a, std::int32_t& b);
    /// A row of up to four integers; answers how many converted.
    int numberRow(std::int32_t (&row)[4]);
    /// A count line L and its text lines (the first character of each dropped, 40 per line
    /// but the last), cut to L characters.
    void countedText(C_string& text);
    /// The text lines of a text of the length.
    void textLines(std::int32_t length, C_string& text);
    /// Skips the lines of n numbers or characters in rows of width w (see lines_for).
    void skipRows(std::int32_t n, int w);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    long lines_ = 0;
};

/// Rows of width w needed for n numbers or characters: n / w truncated, one more if w does
/// not divide n (so negative counts -1 .. -(w-1) still need one row).
long lines_for(std::int32_t n, int w);

class MX_Meta {
public:
    /// An empty meta (loaded flag 0); fill it with readRecords.
    MX_Meta();
    /// Reads the file (morlex_open): loaded flag 1, or 0 after the file name and message 1014
    /// when it cannot be read.
    explicit MX_Meta(const C_string& fileName);
    virtual ~MX_Meta();
    MX_Meta(const MX_Meta&) = delete;
    MX_Meta& operator=(const MX_Meta&) = delete;

    /// The record loop over a whole file's text; ends at "@ENDE" or at the end of the text.
    /// Answers 0.
    int readRecords(std::string_view text);
    /// The header fields of a header line (columns that do not convert keep the value in h);
    /// answers the tag, the first blank-delimited word.
    static std::string_view parseHeader(std::string_view line, MX_Header& h);

    /// The group of the number, made and appended when new.
    MX_Group& findGroup(std::int32_t number);
    const std::vector<std::unique_ptr<MX_Group>>& getGroups() const { return groups_; }
    int groupCount() const { return static_cast<int>(groups_.size()); }
    /// Records read in all (every tag that makes a record).
    long recordCount() const { return records_; }
    /// Lines of the file read.
    long lineCount() const { return lines_; }
    /// Whether "@ENDE" ended the reading (else the text ended first).
    bool endSeen() const { return endSeen_; }

    std::int32_t topGroup() const { return topGroup_; }
    std::int32_t nameCount() const { return nameCount_; }
    std::int32_t tagCount() const { return tagCount_; }
    C_group* outerGroup() const { return outer_; }
    std::int32_t attributesToOuter() const { return toOuter_; }
    int loaded() const { return loaded_; }

    /// The records whose element number (field H) is one of the numbers, each once per time
    /// its number is listed, in file order (the order of the groups, then of their records)
    /// and for one record in the order of the numbers.
    std::vector<MX_Entitie*> numberedRecords(const std::vector<std::int32_t>& numbers);

    /// The rubber band of the whole drawing on the display.
    void drawPreview(C_display* display, const MX_Placement& at);
    /// Builds the drawing into the database (see the header); the settings' pen, colour and
    /// line type are the same afterwards.
    void insert(const MX_Placement& at);

private:
    std::vector<std::unique_ptr<MX_Group>> groups_;
    std::unordered_map<std::int32_t, std::size_t> index_;
    /// Element number to (position in file order, record), made by the first hatch of an insert.
    std::unordered_multimap<std::int32_t, std::pair<long, MX_Entitie*>> numbered_;
    bool numberedBuilt_ = false;
    std::int32_t topGroup_ = 0;
    std::int32_t nameCount_ = 0;
    std::int32_t tagCount_ = 0;
    C_group* outer_ = nullptr;
    std::int32_t toOuter_ = 0;
    int loaded_ = 0;
    long records_ = 0;
    long lines_ = 0;
    bool endSeen_ = false;
};

/// The file name of the MORLEX insert: the value of MORLEX_META (empty when not set) followed
/// by "t".
C_string morlex_file_name();
