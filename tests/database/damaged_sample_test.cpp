// tests/database/damaged_sample_test.cpp - the shipped sample drawing (most of it its preview
// picture) damaged at every 512th byte: whatever the damage hits, the drawing is read as far
// as it goes, and whatever is lost is said.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/path.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Element {
    unsigned char type = 0;
    C_box box;
    bool operator==(const Element& o) const {
        return type == o.type && box.min.x == o.box.min.x && box.min.y == o.box.min.y && box.max.x == o.box.max.x &&
               box.max.y == o.box.max.y;
    }
};

// Every element of the drawing in the order of the file, the members of a group after it.
void walk(const C_group& group, std::vector<Element>& out) {
    C_member_iter it(group);
    while (C_geometric* m = it.next()) {
        Element e;
        e.type = m->getType();
        m->getBox(e.box);
        out.push_back(e);
        if (const C_group* g = m->asGroup()) walk(*g, out);
    }
}

std::vector<Element> all_elements(const C_database& db) {
    std::vector<Element> out;
    walk(*db.rootGroup(), out);
    return out;
}

Bytes sample() {
    std::ifstream in(WENDRA_SOURCE_DIR "/data/samples/sample.wdn", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Damaged_sample : public ::testing::Test {
protected:
    void SetUp() override {
        mode_ = settings.outputMode();
        settings.setOutputMode(1);
        // The title block's texts load their fonts, which report through the shipped catalogue.
        if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
        reset_path_state_for_testing();
        bytes_ = sample();
        ASSERT_GT(bytes_.size(), 100000u);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(bytes_.data(), bytes_.size(), db);
        ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
        elements_ = all_elements(db);
        // Every record marker after the layer section, but a group's end, starts one of its
        // elements, in the order of the walk.
        const std::string all(bytes_.begin(), bytes_.end());
        const std::size_t layers = all.rfind(std::string("\xCC\xCC\xCC\xCC\x06\xCC\xCC\xCC\xCC\x1E", 10));
        ASSERT_NE(layers, std::string::npos);
        for (std::size_t i = layers + 5; i + 4 < bytes_.size(); ++i)
            if (bytes_[i] == 0xCC && bytes_[i + 1] == 0xCC && bytes_[i + 2] == 0xCC && bytes_[i + 3] == 0xCC &&
                bytes_[i + 4] != 0xCC && bytes_[i + 4] != 0x1E && bytes_[i + 4] != group_end_code &&
                (bytes_[i - 1] != 0xCC))
                starts_.push_back(i);
        ASSERT_EQ(starts_.size(), elements_.size());
    }
    void TearDown() override { settings.setOutputMode(mode_); }

    Bytes bytes_;
    std::vector<Element> elements_;
    std::vector<std::size_t> starts_;   // where each element's record begins

private:
    int mode_ = 1;
};

// 22 elements of the flange and its frame, the title block's group and its 83 members.
TEST_F(Damaged_sample, TheSampleHasItsElementsBehindItsPreview) {
    EXPECT_EQ(elements_.size(), 106u);
    EXPECT_GT(starts_.front(), bytes_.size() * 9 / 10);
}

// Nine bytes in the middle of the file fall into the preview: the drawing is read whole all the
// same, and the damaged header is said.
TEST_F(Damaged_sample, NineBytesInThePreviewCostNoElement) {
    Bytes f = bytes_;
    const std::size_t at = f.size() / 2;
    f.insert(f.begin() + static_cast<long>(at), 9, static_cast<unsigned char>(0x5A));
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), db);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, drawing_error_elements) << wendra::to_text(r.error());
    EXPECT_NE(r.error().message.find("header"), std::string::npos) << r.error().message;
    EXPECT_EQ(all_elements(db), elements_);
    // The header's lines came through: the title is the drawing's.
    EXPECT_EQ(db.header()->titleLine().str(), "Flansch");
}

// Over the sample's elements: every record's type byte made unknown, and 2, 17 and 200 bytes of
// 0x00 or 0xFF laid over every 97th byte. Every element whose record the damage did not touch is
// read, nothing that is not in the drawing comes in, and the damage is said.
TEST_F(Damaged_sample, DamageOverTheElementsCostsOnlyTheRecordsItTouches) {
    struct Damage {
        std::size_t at, count;
        unsigned char value;
    };
    std::vector<Damage> damages;
    for (std::size_t start : starts_) damages.push_back({start + 4, 1, 0x00});
    for (std::size_t at = starts_.front(); at < bytes_.size(); at += 97)
        for (std::size_t n : {2u, 17u, 200u})
            for (unsigned char v : {0x00, 0xFF}) damages.push_back({at, n, v});
    int failures = 0;
    std::string examples;
    for (const Damage& d : damages) {
        Bytes f = bytes_;
        const std::size_t end = std::min(d.at + d.count, f.size());
        for (std::size_t i = d.at; i < end; ++i) f[i] = d.value;
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), db);
        const std::vector<Element> read = all_elements(db);
        std::string fault;
        // A value changed in place reads as another value, unseen: an element fewer is said,
        // unless the damage covers whole records (their place in the file is then not seen).
        bool wholeRecord = false;
        for (std::size_t i = 0; i < starts_.size(); ++i)
            if (starts_[i] >= d.at && (i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size()) <= end) wholeRecord = true;
        if (r.ok() && read.size() != elements_.size() && !wholeRecord) fault = "other elements without a word";
        // The records the damage touched: from the last record start at or before it to its end.
        std::size_t touchedRecords = 0;
        for (std::size_t i = 0; fault.empty() && i < elements_.size(); ++i) {
            const std::size_t recordEnd = i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size();
            const bool touched = starts_[i] < end && recordEnd > d.at;
            if (touched) ++touchedRecords;
            // A group's record holds its members: only its own bytes count, and its box goes
            // with any of them.
            if (touched || elements_[i].type == group_type_code) continue;
            if (std::find(read.begin(), read.end(), elements_[i]) == read.end())
                fault = "untouched element " + std::to_string(i) + " lost";
        }
        // A touched record may read with other values; nothing else comes in.
        std::size_t added = 0;
        for (const Element& e : read)
            if (e.type != group_type_code && std::find(elements_.begin(), elements_.end(), e) == elements_.end()) ++added;
        if (fault.empty() && added > touchedRecords)
            fault = std::to_string(added) + " elements that are not in the drawing";
        if (!fault.empty() && ++failures <= 10)
            examples += "\n  " + std::to_string(d.count) + " bytes of " + std::to_string(d.value) + " at byte " +
                        std::to_string(d.at) + ": " + fault + (r.ok() ? std::string() : " - " + r.error().message.substr(0, 200));
    }
    EXPECT_EQ(failures, 0) << failures << " of " << damages.size() << ":" << examples;
}

// Every member record of the title block's group taken out whole, one at a time and two
// together: the group reads on as a gap, and the file's numbering of its records tells what is
// missing before which record. The group's last records are the file's last: without them it is
// a whole drawing of fewer members, as a file cut after a record is, and nothing tells.
TEST_F(Damaged_sample, WholeRecordsTakenOutOfTheTitleBlockAreSaid) {
    std::size_t group = 0;
    while (group < elements_.size() && elements_[group].type != group_type_code) ++group;
    ASSERT_LT(group + 1, elements_.size());
    // The group's end record: after its last member's record.
    const std::size_t groupEnd =
        std::string(bytes_.begin(), bytes_.end()).rfind(std::string("\xCC\xCC\xCC\xCC\xAA", 5));
    ASSERT_NE(groupEnd, std::string::npos);
    auto recordEnd = [&](std::size_t i) { return i + 1 < starts_.size() ? starts_[i + 1] : groupEnd; };
    int silent = 0, files = 0;
    std::string examples;
    for (std::size_t i = group + 1; i < elements_.size(); ++i) {
        for (std::size_t n : {1u, 2u}) {
            if (i + n > elements_.size()) continue;
            Bytes f = bytes_;
            f.erase(f.begin() + static_cast<long>(starts_[i]), f.begin() + static_cast<long>(recordEnd(i + n - 1)));
            C_database db;
            wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), db);
            ++files;
            const std::size_t read = all_elements(db).size();
            const bool tail = i + n == elements_.size();
            const std::string said = std::to_string(n) + (n == 1 ? " record" : " records") +
                                     " missing before the record at byte " + std::to_string(starts_[i] + 4);
            std::string fault;
            if (read + n != elements_.size())
                fault = std::to_string(read) + " elements read";
            else if (tail)
                continue;
            else if (r.ok())
                fault = "read without a word";
            else if (r.error().message.find(said) == std::string::npos)
                fault = "said otherwise: " + r.error().message.substr(0, 200);
            if (!fault.empty() && ++silent <= 10)
                examples += "\n  " + std::to_string(n) + " records from member " + std::to_string(i - group) + ": " +
                            fault;
            // In the program's words too.
            const std::string german = std::string(n == 1 ? "1 Satz fehlt" : " fehlen") + " vor dem Satz bei Byte " +
                                       std::to_string(starts_[i] + 4);
            if (fault.empty() && db.loadDamage().find(german) == std::string::npos && ++silent <= 10)
                examples += "\n  not said in the program's words: " + db.loadDamage().substr(0, 200);
        }
    }
    EXPECT_EQ(silent, 0) << silent << " of " << files << ":" << examples;
}

TEST_F(Damaged_sample, DamageAtEvery512thByteIsReadAsFarAsItGoesAndSaid) {
    enum Kind { insert, erase, overwrite };
    // A changed value reads as the other value. Every loss is said: bytes of a whole record's
    // length taken out leave whole records of the same layout (the sample's records are lines),
    // but the record that became one with the next one took its identifier along.
    const char* names[] = {"insert", "delete", "overwrite"};
    int failures = 0;
    std::string examples;
    for (std::size_t at = 0; at < bytes_.size(); at += 512) {
        for (Kind kind : {insert, erase, overwrite}) {
            for (std::size_t n : {1u, 9u, 64u}) {
                Bytes f = bytes_;
                std::size_t end = at;   // where the bytes after the damage start in the sample
                if (kind == insert) {
                    Bytes more(n);
                    for (std::size_t i = 0; i < n; ++i) more[i] = static_cast<unsigned char>(0x11 + 37 * i);
                    f.insert(f.begin() + static_cast<long>(at), more.begin(), more.end());
                } else {
                    const std::size_t m = std::min(n, f.size() - at);
                    if (kind == erase)
                        f.erase(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at + m));
                    else
                        for (std::size_t i = 0; i < m; ++i) f[at + i] = static_cast<unsigned char>(0x11 + 37 * i);
                    end = at + m;
                }
                C_database db;
                wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), db);
                const std::vector<Element> read = all_elements(db);
                std::string fault;
                if (!r.ok() && (r.error().code == drawing_error_not_drawing || r.error().code == drawing_error_layers))
                    fault = "no drawing: " + wendra::to_text(r.error());
                else if (r.ok() && read.size() != elements_.size())
                    fault = std::to_string(read.size()) + " of " + std::to_string(elements_.size()) +
                            " elements without a word";
                // Every element whose record lies behind the damage is read.
                for (std::size_t i = 0; fault.empty() && i < elements_.size(); ++i) {
                    if (starts_[i] < end) continue;
                    if (std::find(read.begin(), read.end(), elements_[i]) == read.end())
                        fault = "element " + std::to_string(i) + " behind the damage lost" +
                                (r.ok() ? std::string() : ": " + wendra::to_text(r.error()));
                }
                if (!fault.empty() && ++failures <= 10)
                    examples += std::string("\n  ") + names[kind] + " " + std::to_string(n) + " at byte " +
                                std::to_string(at) + ": " + fault;
            }
        }
    }
    EXPECT_EQ(failures, 0) << examples;
}

} // namespace
