// elements/point/refdrawing.h - CREFDRAWING and CREFDRAWINGALT, the point elements that show another
// drawing file placed and turned inside the current one, and the guard that keeps a drawing
// from being loaded inside itself.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/string.h"
#include "elements/base/single_point.h"

class C_group;

/// The type codes of the two reference-drawing classes.
constexpr unsigned char refdrawing_type_code = 32;
constexpr unsigned char refdrawing_alt_type_code = 34;
/// Reference drawings nested deeper than this are not loaded.
constexpr int refdrawing_max_depth = 16;

/// Marks a drawing file as being loaded for as long as it lives. A file that is being loaded
/// already (a drawing that names itself, directly or through others) or one nested too deep is
/// refused: entered() is false and nothing is marked. The open command may wrap the reading of
/// the edited drawing in one, so that a drawing that references itself is not loaded once more.
class C_drawing_load_scope {
public:
    explicit C_drawing_load_scope(const char* path);
    ~C_drawing_load_scope();
    C_drawing_load_scope(const C_drawing_load_scope&) = delete;
    C_drawing_load_scope& operator=(const C_drawing_load_scope&) = delete;

    bool entered() const { return entered_; }
    /// Number of drawings being loaded now.
    static int depth();

private:
    bool entered_ = false;
};

class CREFDRAWING : public C_single_point {
public:
    /// At (0, 0), angle 0, scale 1.0, texts empty and no drawing.
    CREFDRAWING();
    /// Keeps a private copy of the drawing (none for null), which belongs to no group.
    CREFDRAWING(C_point position, double angle, const C_string& fileName, const C_group* drawing,
                const C_string& nameText, double scale);
    /// Copies the fields and gives the copy a drawing of its own.
    CREFDRAWING(const CREFDRAWING& source);
    /// The drawing copied with the caller's map of the group copy.
    CREFDRAWING(const CREFDRAWING& source, C_pointer_map& map);
    /// Deletes the drawing.
    ~CREFDRAWING() override;

    double angle() const { return angle_; }
    const C_string& fileName() const { return fileName_; }
    const C_string& nameText() const { return nameText_; }
    /// The document a linked symbol stands for: kept in the name text, so that the file name
    /// keeps naming the picture drawing that is read again with the element.
    const C_string& linkedFile() const { return nameText_; }
    void setLinkedFile(const C_string& name) { nameText_ = name; }
    /// The scale handed to the drawing reader.
    double loadScale() const { return scale_; }
    /// The loaded drawing; null when the file could not be read.
    C_group* drawing() const { return drawing_; }

    /// Reads the named file into the element's drawing (the previous one is deleted) and places
    /// it at the position, turned by the angle. A file that cannot be read, or one that is
    /// being loaded already, leaves the element without a drawing. The version of the drawing
    /// being read and the reader's element count are kept.
    void loadDrawing();

    // --- the element interface -------------------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;

    unsigned char getType() const override { return refdrawing_type_code; }
    /// Nothing in output modes 2, 3, 5, 6 and 9 to 11; else the prefix and the record.
    void store(C_output_file& out) const override;
    /// The prefix and the record, then the drawing is loaded; 0 when the record is cut short
    /// or damaged (nothing is loaded then).
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    void draw(C_display* display, T_drawmode mode) override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void collectSnapPoints(C_display* display) override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    void objectToLayer(unsigned char type, unsigned char layer) override;
    /// Moves the loaded elements between layers; the element's own layer stays.
    void moveLayer(unsigned char from, unsigned char to) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    void moveBy(const C_point& offset);
    void reportBox();

    double angle_ = 0.0;
    C_string fileName_;
    C_group* drawing_ = nullptr;
    C_string nameText_;
    double scale_ = 1.0;
};

/// The second reference drawing the program can hold at the same time.
class CREFDRAWINGALT : public CREFDRAWING {
public:
    CREFDRAWINGALT() = default;
    CREFDRAWINGALT(C_point position, double angle, const C_string& fileName, const C_group* drawing,
                   const C_string& nameText, double scale)
        : CREFDRAWING(position, angle, fileName, drawing, nameText, scale) {}
    CREFDRAWINGALT(const CREFDRAWINGALT& source) : CREFDRAWING(source) {}
    CREFDRAWINGALT(const CREFDRAWINGALT& source, C_pointer_map& map) : CREFDRAWING(source, map) {}
    ~CREFDRAWINGALT() override = default;

    unsigned char getType() const override { return refdrawing_alt_type_code; }
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
};
