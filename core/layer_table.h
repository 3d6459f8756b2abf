// core/layer_table.h - C_layer_table, the 255 layers of the drawing: state bits, names, the
// merge mode for names read from files, the four default layers and the layer section.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The binary layer section and the '@' layer blocks are written to a C_layer_sink and read
// from a C_layer_source: two one-call byte interfaces that the drawing file's streams (or a
// memory buffer in tests) implement. The table does the big-endian packing itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/string.h"

/// Bytes out: answers false when the bytes could not be written.
class C_layer_sink {
public:
    virtual ~C_layer_sink() = default;
    virtual bool write(const void* data, std::size_t count) = 0;
};

/// Bytes in: answers false when fewer than count bytes were left.
class C_layer_source {
public:
    virtual ~C_layer_source() = default;
    virtual bool read(void* data, std::size_t count) = 0;
};

/// The four kinds of element that have a default layer, labelled with catalogue messages
/// 939 to 942.
enum class T_layer_category { dimensions = 0, hatches = 1, texts = 2, pelmatronik = 3 };

/// Where the default layers are kept (the settings object). A table without a store treats
/// every old default as 0 (none) and keeps nothing.
class C_default_layer_store {
public:
    virtual ~C_default_layer_store() = default;
    virtual int defaultLayer(T_layer_category category) const = 0;
    virtual void storeDefaultLayer(T_layer_category category, int layer) = 0;
};

/// State bits of a layer.
enum : std::uint8_t {
    layer_drawable = 0x01,   ///< drawn, not editable
    layer_editable = 0x02,   ///< drawn and editable
    layer_used = 0x04,       ///< defined: only used layers go to the drawing file
    layer_show_all = 0x08,   ///< set on every layer while show-all is on
    layer_dialog_mark = 0x10,
    layer_export_mark = 0x20,
};

/// Merge modes of setLayerName.
enum : std::uint8_t {
    layer_merge_keep = 1,       ///< names from files change nothing
    layer_merge_fill = 2,       ///< only empty names are set
    layer_merge_append = 4,     ///< "old+=new"
    layer_merge_replace = 8,    ///< the default
};

/// Record codes and marker of the binary layer section.
constexpr std::uint32_t layer_record_marker = 0xCCCCCCCCu;
constexpr std::uint8_t layer_record_code = 5;
constexpr std::uint8_t layer_end_code = 6;

class C_layer_table {
public:
    static constexpr int layer_count = 255;   ///< layers 0 to 254 are used and stored

    /// Every state 0, every name empty, merge mode 8, show-all flag 1.
    C_layer_table();
    ~C_layer_table() = default;
    C_layer_table(const C_layer_table&) = delete;
    C_layer_table& operator=(const C_layer_table&) = delete;

    /// The store of the default layers; null (the default) for a table of its own.
    void setDefaultLayerStore(C_default_layer_store* store) { store_ = store; }

    // Single layers. Numbers outside 0..255 read as state 0 and empty name, and change nothing.
    int state(int n) const { return valid(n) ? static_cast<int>(layers_[n].state & 0xFF) : 0; }
    void setState(int n, int state);
    /// Clears 0x01, sets 0x02.
    void setEditable(int n);
    /// Clears 0x02, sets 0x01.
    void setDrawable(int n);
    /// Clears 0x01, 0x02 and 0x04.
    void setOff(int n);
    void markUsed(int n);
    int isUsed(int n) const { return state(n) & layer_used; }
    int isExportMarked(int n) const { return state(n) & layer_export_mark; }
    /// Sets the export mark (the elements do it for their layer before the '@' export).
    void setExportMark(int n);
    void clearExportMark(int n);
    /// state AND 0x1b: non-zero when the layer's elements are both visible and pickable.
    int visibilityState(int n) const { return state(n) & 0x1b; }
    /// state AND 0x0a: non-zero when the layer is editable or show-all is on.
    int shownState(int n) const { return state(n) & 0x0a; }

    /// The layer's name; a null text for a number outside the table.
    const C_string& layerName(int n) const;
    /// Combines text with the present name by the merge mode: 1 nothing; 2 only an empty name
    /// is set, then the layer is marked used; 4 appends ("+=" in front when a name exists,
    /// used bit untouched); any other mode replaces the name and marks the layer used unless
    /// text is null.
    void setLayerName(int n, const char* text);

    // All layers (0 to 254).
    void showAll();
    void endShowAll();
    int isShowAll() const { return showAll_; }
    /// setOff on every layer, then showAll.
    void resetAll();
    void markAll();
    void unmarkAll();
    void clearNames();
    /// Cuts every name at its first "+=".
    void stripAppendedNames();

    int mergeMode() const { return mergeMode_; }
    void setMergeMode(int mode) { mergeMode_ = static_cast<std::uint8_t>(mode); }
    /// Saves the mode and sets 8.
    void pushMergeMode();
    void restoreMergeMode() { mergeMode_ = savedMergeMode_; }

    /// Merge mode, saved mode, show-all flag and the states of layers 0 to 254; not the names.
    void copyStatesTo(C_layer_table& other) const;

    // Default layers: the old default of the kind loses its label (the catalogue text of the
    // kind) when it still carries it; a new default other than 0 gets the label when it has no
    // name and is made editable. The value goes to the default-layer store.
    void setDefaultDimensionLayer(int n) { setDefaultLayer(T_layer_category::dimensions, n); }
    void setDefaultHatchLayer(int n) { setDefaultLayer(T_layer_category::hatches, n); }
    void setDefaultTextLayer(int n) { setDefaultLayer(T_layer_category::texts, n); }
    void setDefaultPelmatronikLayer(int n) { setDefaultLayer(T_layer_category::pelmatronik, n); }
    void setDefaultLayer(T_layer_category category, int n);
    /// The catalogue number of a category's label (939 to 942).
    static int labelMessage(T_layer_category category) { return 939 + static_cast<int>(category); }

    /// Writes the layer section: the '@' layer blocks in the output modes 9 to 11, else the
    /// binary section. For the '@' blocks the export record counter becomes the last written
    /// layer plus 1 (left alone when none is written or the pointer is null). Returns 1, or 0
    /// when the sink failed.
    int store(C_layer_sink& out, int outputMode, int* recordCounter = nullptr, const std::uint8_t* colours = nullptr);
    /// Binary section: a record for every used layer, then the end record.
    int storeBinary(C_layer_sink& out) const;
    /// '@' blocks of the layers with the export mark; the marks are cleared. Each block says
    /// whether the layer is shown (isShown) and gives its colour: colours holds one for each
    /// layer 0 to 254 (the settings' layer colours, 0 for none), null gives none to every layer.
    int storeText(C_layer_sink& out, int* recordCounter = nullptr, const std::uint8_t* colours = nullptr);
    /// Non-zero when the layer's elements are drawn: drawable, editable, or show-all is on.
    int isShown(int n) const { return state(n) & (layer_drawable | layer_editable | layer_show_all); }

    /// Reads the binary section: 1 if it ended with the end record, 0 for any other end (layers
    /// already read keep their state). version is the drawing's version number; opening is true
    /// when at most one element is in the database, so states are replaced, false when merging a
    /// drawing, so states are combined. Drawings of version 901 and older give the names
    /// only.
    int retrieve(C_layer_source& in, int version, bool opening);

private:
    struct Entry {
        std::uint32_t state = 0;   ///< only the low 8 bits are used
        C_string name;
    };
    static bool valid(int n) { return n >= 0 && n <= 255; }

    std::uint8_t mergeMode_ = layer_merge_replace;
    std::uint8_t savedMergeMode_ = layer_merge_replace;
    Entry layers_[256];
    std::uint8_t showAll_ = 1;
    C_default_layer_store* store_ = nullptr;
};
