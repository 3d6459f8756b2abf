// elements/partslist/partslist.cpp - CPARTSLIST: creation with its item number text and leader,
// the record, the older layout's parts-list records, comparison and the dump.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/partslist/partslist.h"

#include <cmath>
#include <cstring>
#include <iostream>

#include "database/old_layout.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "elements/base/database_view.h"
#include "geometry/angles.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

constexpr unsigned char end_marker[] = {0xCC, 0xCC, 0xCC, 0xCC, group_end_code};
// The older layout: kind 50 has seven doubles and a 72-byte block, kind 51 a 128-byte block
// of a 32-bit number, a 16-bit kind, five 16-bit part counts and the part names (30
// characters each, as far as the block holds them).
constexpr int old_block_size = 72;
constexpr int old_data_size = 128;
constexpr int old_slots = 5;
constexpr int old_counts_offset = 6;
constexpr int old_names_offset = 16;
constexpr int old_name_size = 30;
constexpr int old_kind_offset = 12;

std::int16_t be16(const unsigned char* p) {
    return static_cast<std::int16_t>((p[0] << 8) | p[1]);
}

std::int32_t be32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]));
}

bool same_text(const C_string& a, const C_string& b) {
    return std::strcmp(a.text(), b.text()) == 0;
}

C_geometric* read_old_parts_list(C_input_file& in, const unsigned char* record) {
    auto* list = new CPARTSLIST;
    if (list->readOldRecord(in, record) == 0) return list;
    delete list;
    return nullptr;
}

const bool services_installed = [] {
    old_layout_readers().partsList = &read_old_parts_list;
    return true;
}();

} // namespace

CPARTSLIST::CPARTSLIST() {
    (void)services_installed;
}

CPARTSLIST::CPARTSLIST(const C_string& text1, const C_string& text2, const C_string& text3, const C_string& text4,
                       double value, const C_string& dbText, const C_string& numberText, C_point leaderStart,
                       C_point textPosition)
    : dbText_(dbText), value_(value), numberText_(numberText), texts_{text1, text2, text3, text4} {
    if (settings.orthoOn()) textPosition = ortho_point(leaderStart, textPosition, settings.orthoAngle());
    C_text_data& style = settings.textStyle();
    style.text = numberText;
    style.text += "\n";
    style.countLines();
    const C_box first = CTEXT(textPosition).getBox();
    const double w = first.max.x - first.min.x, h = first.max.y - first.min.y;
    const C_point c(textPosition.x - w / 2.0, textPosition.y - h / 2.0);
    auto* text = new CTEXT(c);
    const C_box box(c.x, c.y, c.x + w, c.y + h);
    if (!box.containsPointStrict(leaderStart)) {
        C_point end;
        if (leaderStart.y <= c.y)
            end = C_point(c.x + w / 2.0, c.y);
        else if (leaderStart.y >= c.y + h)
            end = C_point(c.x + w / 2.0, c.y + h);
        else if (leaderStart.x >= c.x + w)
            end = C_point(c.x + w, c.y + h / 2.0);
        else
            end = C_point(c.x, c.y + h / 2.0);
        auto* line = new CLINE(leaderStart, end);
        line->setColor(1);
        line->link(*this);
    }
    text->link(*this);
    recomputeBox();
}

CPARTSLIST::CPARTSLIST(const CPARTSLIST& source, C_pointer_map& map)
    : C_group(source, map), dbText_(source.dbText_), id_(source.id_), quantity_(source.quantity_),
      numberText_(source.numberText_) {}

C_geometric* CPARTSLIST::copyFor(C_pointer_map& map) const {
    return new CPARTSLIST(*this, map);
}

bool CPARTSLIST::hasDbText(const C_string& text) const {
    return same_text(dbText_, text);
}

// --- records ---------------------------------------------------------------------------------

void CPARTSLIST::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    if (mode >= 9 && mode <= 11) {
        storeMembers(out);
        return;
    }
    storeHeader(out, partslist_type_code);
    out.writeString(dbText_);
    out.writeValue(id_);
    out.writeValue(quantity_);
    out.writeValue(value_);
    out.writeString(numberText_);
    for (const C_string& t : texts_) out.writeString(t);
    storeContents(out);
    out.write(end_marker, sizeof end_marker, 0);
}

int CPARTSLIST::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    if (in.readString(dbText_) != 2 || !in.readValue(id_)) return 0;
    if (element_host().readVersion() >= partslist_full_version) {
        if (!in.readValue(quantity_) || !in.readValue(value_) || in.readString(numberText_) != 2) return 0;
        for (C_string& t : texts_)
            if (in.readString(t) != 2) return 0;
    } else {
        std::int16_t quantity = 0;
        if (!in.readValue(quantity) || in.readString(numberText_) != 2) return 0;
        quantity_ = quantity;
    }
    return restoreMembers(in, map).ok() ? 1 : 0;
}

int CPARTSLIST::readOldRecord(C_input_file& in, const unsigned char* record) {
    const int kind = be16(record + old_kind_offset);
    if (kind == partslist_old_kind) {
        double v[7];
        for (double& d : v)
            if (!in.readValue(d)) return -1;
        unsigned char block[old_block_size];
        if (!in.read(block, sizeof block, 0)) return -1;
        auto* line = new CLINE(C_point(v[0], v[1]), C_point(v[2], v[3]));
        line->setAttributesFromRecord(record);
        if (C_database_view::current)
            if (C_display* display = C_database_view::current->mainDisplay()) line->draw(display, normal_mode);
        line->link(*this);
        id_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8 |
                                        static_cast<std::uint32_t>(block[2]) << 16 |
                                        static_cast<std::uint32_t>(block[3]) << 24);
        // The count's low 16 bits; a value beyond a long (as the processor converts it, the
        // lowest long) keeps none.
        const bool inLong = std::isfinite(v[5]) && std::fabs(v[5]) < 9.2e18;
        quantity_ = inLong ? static_cast<std::int16_t>(static_cast<long>(v[5])) : 0;
        numberText_ = format_string("%f", v[6]);
        setName("STUECKLISTE");
        return 0;
    }
    if (kind == partsdata_old_kind) {
        unsigned char data[old_data_size];
        if (!in.read(data, sizeof data, 0)) return -1;
        numberText_ = format_string("%d", be32(data));
        setName("STUECKDATA");
        C_string lines;
        for (int i = 0; i < old_slots; ++i) {
            const int count = be16(data + old_counts_offset + 2 * i);
            const int start = old_names_offset + old_name_size * i;
            int n = 0;
            while (n < old_name_size && start + n < old_data_size && data[start + n]) ++n;
            if (count == 0 || n == 0) continue;
            C_string name;
            name.assign(n, reinterpret_cast<const char*>(data + start));
            lines += format_string("%d %s\n", count, name.text());
        }
        dbText_ = lines;
        return 0;
    }
    return -1;
}

// --- comparison and the dump -----------------------------------------------------------------

std::int16_t CPARTSLIST::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CPARTSLIST*>(other);
    if (!o) return 0;
    if (!same_text(dbText_, o->dbText_) || !same_text(numberText_, o->numberText_)) return 0;
    for (int i = 0; i < 4; ++i)
        if (!same_text(texts_[i], o->texts_[i])) return 0;
    return C_group::isaCopyOf(other);
}

void CPARTSLIST::print() const {
    std::cout << "\nStuecklistenelement: " << name().text() << "\n"
              << "ID: " << id_ << "\n"
              << "quantity: " << quantity_ << "\n"
              << "DB: " << dbText_.text() << "\n"
              << "Nr: " << numberText_.text() << "\n"
              << "Code: " << int(getType()) << "\n";
}
