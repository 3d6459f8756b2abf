// elements/partslist/partslist.h - CPARTSLIST, a parts-list entry placed in the drawing: a
// group with the item number text (leader to the part) that carries the entry's data.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/string.h"
#include "elements/group/group.h"

/// The type code of CPARTSLIST.
constexpr unsigned char partslist_type_code = 21;
/// Drawings from this version on hold the full parts-list record.
constexpr int partslist_full_version = 480;
/// The record kinds of the older layout.
constexpr int partslist_old_kind = 50;
constexpr int partsdata_old_kind = 51;

class CPARTSLIST : public C_group {
public:
    /// An empty group, empty texts, id, quantity and value 0 (the readers).
    CPARTSLIST();
    /// The entry's texts and the item number text centred on the text position, with a line
    /// (colour 1) from the leader start to the middle of the nearest side of the text's box
    /// unless the start lies inside that box.
    CPARTSLIST(const C_string& text1, const C_string& text2, const C_string& text3, const C_string& text4,
               double value, const C_string& dbText, const C_string& numberText, C_point leaderStart,
               C_point textPosition);
    /// The group's map copy with dbText, numberText, id and quantity; value 0, text1..text4
    /// empty.
    CPARTSLIST(const CPARTSLIST& source, C_pointer_map& map);
    ~CPARTSLIST() override = default;

    const C_string& dbText() const { return dbText_; }
    const C_string& numberText() const { return numberText_; }
    const C_string& text(int i) const { return texts_[i & 3]; }
    std::int32_t id() const { return id_; }
    std::int32_t quantity() const { return quantity_; }
    double value() const { return value_; }

    /// A parts-list record of the older layout (kind 50 from the record prefix: seven doubles
    /// and a 72-byte block; kind 51: a 128-byte parts-data block). 0, or -1 for another kind
    /// or a record cut off (what was read stays).
    int readOldRecord(C_input_file& in, const unsigned char* record);
    /// dbText equals the text.
    virtual bool hasDbText(const C_string& text) const;

    /// Modes 9-11: the members only; every other mode: header, class data, group contents.
    void store(C_output_file& out) const override;
    /// Header, class data by the version being read (short layout below 480), members.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return partslist_type_code; }
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void print() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    C_string dbText_;
    std::int32_t id_ = 0;
    std::int32_t quantity_ = 0;
    double value_ = 0.0;
    C_string numberText_;
    C_string texts_[4];
};
