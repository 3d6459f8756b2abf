// tests/core/layer_table_test.cpp - layer states, name merging, default layers and both forms
// of the layer section.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/layer_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/path.h"
#include "tests/tmpcheck/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class Byte_sink : public C_layer_sink {
public:
    std::string bytes;
    int failAt = -1;   // the write call that fails (0 based), -1 none
    int calls = 0;
    bool write(const void* data, std::size_t count) override {
        if (calls++ == failAt) return false;
        bytes.append(static_cast<const char*>(data), count);
        return true;
    }
};

class Byte_source : public C_layer_source {
public:
    explicit Byte_source(std::string b) : bytes(std::move(b)) {}
    std::string bytes;
    std::size_t at = 0;
    bool read(void* data, std::size_t count) override {
        if (bytes.size() - at < count) return false;
        std::memcpy(data, bytes.data() + at, count);
        at += count;
        return true;
    }
};

std::string record(int layer, int state, const std::string& name) {
    std::string r = "\xCC\xCC\xCC\xCC\x05";
    r += static_cast<char>(layer);
    r += static_cast<char>(state);
    r += static_cast<char>(name.size() >> 8);
    r += static_cast<char>(name.size() & 0xFF);
    return r + name;
}
const std::string end_record = "\xCC\xCC\xCC\xCC\x06";

TEST(LayerTable, NewTable) {
    C_layer_table t;
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(t.state(n), 0);
        EXPECT_TRUE(t.layerName(n).isEmpty());
    }
    EXPECT_EQ(t.mergeMode(), 8);
    EXPECT_EQ(t.isShowAll(), 1);
    Byte_sink out;
    EXPECT_EQ(t.store(out, 1), 1);
    EXPECT_EQ(out.bytes, end_record);
}

TEST(LayerTable, StateBits) {
    C_layer_table t;
    t.setState(5, 0xFF);
    t.setEditable(5);
    EXPECT_EQ(t.state(5), 0xFE);
    t.setDrawable(5);
    EXPECT_EQ(t.state(5), 0xFD);
    t.setOff(5);
    EXPECT_EQ(t.state(5), 0xF8);
    t.markUsed(5);
    EXPECT_NE(t.isUsed(5), 0);
    EXPECT_NE(t.isExportMarked(5), 0);
    t.clearExportMark(5);
    EXPECT_EQ(t.isExportMarked(5), 0);
    EXPECT_EQ(t.visibilityState(5), 0x18);
    EXPECT_EQ(t.shownState(5), 0x08);
    // Out of range numbers change nothing and read as nothing.
    t.setEditable(300);
    t.setLayerName(-1, "x");
    EXPECT_EQ(t.state(300), 0);
    EXPECT_TRUE(t.layerName(-1).isEmpty());
}

TEST(LayerTable, ShowAllResetAndMarks) {
    C_layer_table t;
    t.setDrawable(7);
    t.showAll();
    EXPECT_EQ(t.state(0), layer_show_all | layer_editable);
    EXPECT_EQ(t.state(7), layer_show_all | layer_drawable);
    EXPECT_EQ(t.state(255), 0);   // outside the loops
    t.endShowAll();
    EXPECT_EQ(t.isShowAll(), 0);
    EXPECT_EQ(t.state(0), 0);
    EXPECT_EQ(t.state(7), layer_drawable);
    t.markAll();
    EXPECT_EQ(t.state(100), layer_dialog_mark);
    t.unmarkAll();
    EXPECT_EQ(t.state(100), 0);
    t.markUsed(9);
    t.setEditable(9);
    t.resetAll();
    EXPECT_EQ(t.state(9), layer_show_all);
    EXPECT_EQ(t.state(0), layer_show_all | layer_editable);
    EXPECT_EQ(t.isShowAll(), 1);
}

TEST(LayerTable, NameMergeModes) {
    struct Row {
        int mode;
        const char* before;   // null: no name
        const char* text;
        const char* after;
        bool used;
    };
    const Row rows[] = {
        {1, "A", "B", "A", false},
        {1, nullptr, "B", "", false},
        {2, "A", "B", "A", false},
        {2, nullptr, "B", "B", true},
        {4, "A", "B", "A+=B", false},
        {4, nullptr, "B", "B", false},
        {8, "A", "B", "B", true},
        {8, "A", nullptr, "", false},
        {3, "A", "B", "B", true},
    };
    for (const Row& r : rows) {
        C_layer_table t;
        if (r.before) {
            t.setLayerName(3, r.before);
            t.setOff(3);
        }
        t.setMergeMode(r.mode);
        t.setLayerName(3, r.text);
        EXPECT_EQ(t.layerName(3).str(), r.after) << r.mode << " " << (r.before ? r.before : "-");
        EXPECT_EQ(t.isUsed(3) != 0, r.used) << r.mode << " " << (r.before ? r.before : "-");
    }
}

TEST(LayerTable, AppendedNamesAndMergeModeStack) {
    C_layer_table t;
    t.setLayerName(4, "A");
    t.setMergeMode(4);
    t.setLayerName(4, "B");
    t.setLayerName(4, "C");
    t.setLayerName(6, "Z");
    EXPECT_EQ(t.layerName(4), "A+=B+=C");
    t.stripAppendedNames();
    EXPECT_EQ(t.layerName(4), "A");
    EXPECT_EQ(t.layerName(6), "Z");
    t.pushMergeMode();
    EXPECT_EQ(t.mergeMode(), 8);
    t.restoreMergeMode();
    EXPECT_EQ(t.mergeMode(), 4);
    t.clearNames();
    EXPECT_TRUE(t.layerName(4).isEmpty());
}

TEST(LayerTable, CopyStatesLeavesNames) {
    C_layer_table a, b;
    a.setLayerName(2, "Achse");
    a.setEditable(2);
    a.setMergeMode(2);
    a.endShowAll();
    b.setLayerName(2, "Kontur");
    a.copyStatesTo(b);
    EXPECT_EQ(b.state(2), a.state(2));
    EXPECT_EQ(b.mergeMode(), 2);
    EXPECT_EQ(b.isShowAll(), 0);
    EXPECT_EQ(b.layerName(2), "Kontur");
}

// --- binary section ----------------------------------------------------------------------

TEST(LayerTable, BinarySectionBytesAndRoundTrip) {
    C_layer_table t;
    t.setLayerName(1, "Kontur");
    t.setEditable(1);
    t.setState(7, layer_used | layer_drawable);   // used without a name
    t.setLayerName(254, "Bema\xdfung");
    t.setDrawable(3);                               // not used: not written
    Byte_sink out;
    ASSERT_EQ(t.storeBinary(out), 1);
    EXPECT_EQ(out.bytes, record(1, 0x06, "Kontur") + record(7, 0x05, "") + record(254, 0x04, "Bema\xdfung") + end_record);

    C_layer_table u;
    Byte_source in(out.bytes);
    EXPECT_EQ(u.retrieve(in, 902, true), 1);
    for (int n = 0; n < 255; ++n) {
        EXPECT_EQ(u.state(n), n == 3 ? 0 : t.state(n)) << n;
        EXPECT_EQ(u.layerName(n), t.layerName(n)) << n;
    }
}

TEST(LayerTable, MergingStates) {
    struct Row {
        int present;
        int file;
        int merged;
    };
    const Row rows[] = {
        {0x00, 0x06, 0x06},   // off layer takes editable and used
        {0x02, 0x01, 0x02},   // drawable from the file keeps an editable layer
        {0x00, 0x01, 0x01},
        {0x01, 0x02, 0x02},   // editable replaces drawable
        {0x04, 0x04, 0x04},
        {0x11, 0x06, 0x16},   // other bits stay
    };
    for (const Row& r : rows) {
        C_layer_table t;
        t.setState(7, r.present);
        Byte_source in(record(7, r.file, "") + end_record);
        EXPECT_EQ(t.retrieve(in, 902, false), 1);
        EXPECT_EQ(t.state(7), r.merged) << r.present << " + " << r.file;
    }
}

// A file of an older version (a converter's drawing) gives the states its converter recorded: a
// hidden layer beside a shown one arrives hidden. A file whose layers all lack a drawing state
// recorded none: its layers keep theirs and it contributes names.
TEST(LayerTable, OldFilesGiveTheStatesTheirConverterRecorded) {
    struct Row {
        const char* what;
        int version;
        int seven, eight;            // the file's bytes
        int sevenState, eightState;  // the states after opening
    };
    const Row rows[] = {
        {"shown and hidden", 690, 0x06, 0x04, 0x06, 0x04},
        {"drawable and hidden", 417, 0x05, 0x04, 0x05, 0x04},
        {"none recorded", 690, 0x04, 0x04, layer_drawable | layer_used, layer_drawable | layer_used},
        {"version 901", 901, 0x06, 0x04, 0x06, 0x04},
    };
    for (const Row& r : rows) {
        C_layer_table t;
        t.setState(7, layer_drawable);
        t.setState(8, layer_drawable);
        Byte_source in(record(7, r.seven, "Alt") + record(8, r.eight, "Aus") + end_record);
        EXPECT_EQ(t.retrieve(in, r.version, true), 1) << r.what;
        EXPECT_EQ(t.state(7), r.sevenState) << r.what;
        EXPECT_EQ(t.state(8), r.eightState) << r.what;
        EXPECT_EQ(t.layerName(7), "Alt");
        EXPECT_EQ(t.layerName(8), "Aus");
    }
    // Merged into a drawing, an older file's shown layer shows, its hidden one hides nothing.
    C_layer_table t;
    Byte_source in(record(7, 0x06, "Alt") + record(8, 0x04, "Aus") + end_record);
    EXPECT_EQ(t.retrieve(in, 690, false), 1);
    EXPECT_EQ(t.state(7), 0x06);
    EXPECT_EQ(t.state(8), 0x04);
}

TEST(LayerTable, NamesFollowTheMergeModeOnReading) {
    C_layer_table t;
    t.setLayerName(7, "Hier");
    t.setMergeMode(layer_merge_append);
    Byte_source in(record(7, 0x06, "Dort") + end_record);
    EXPECT_EQ(t.retrieve(in, 902, false), 1);
    EXPECT_EQ(t.layerName(7), "Hier+=Dort");
}

TEST(LayerTable, EndRecordAloneChangesNothing) {
    C_layer_table t;
    t.setLayerName(3, "x");
    Byte_source in(end_record + "rest");
    EXPECT_EQ(t.retrieve(in, 902, true), 1);
    EXPECT_EQ(in.at, 5u);
    EXPECT_EQ(t.layerName(3), "x");
}

TEST(LayerTable, DamagedSectionsStopAndKeepWhatWasRead) {
    const std::string good = record(2, 0x06, "Eins");
    const std::string second = record(3, 0x06, "Zwei");
    struct Row {
        const char* name;
        std::string bytes;
    };
    std::vector<Row> rows = {
        {"wrong marker", good + "\xCC\xCC\xCC\xCB\x06"},
        {"unknown code", good + "\xCC\xCC\xCC\xCC\x07"},
        {"no end record", good},
        {"empty", ""},
    };
    // The second record cut at every byte.
    for (std::size_t n = 0; n < second.size(); ++n) rows.push_back({"cut second record", good + second.substr(0, n)});
    for (const Row& r : rows) {
        C_layer_table t;
        Byte_source in(r.bytes);
        EXPECT_EQ(t.retrieve(in, 902, true), 0) << r.name;
        if (!r.bytes.empty()) {
            EXPECT_EQ(t.layerName(2), "Eins") << r.name;
        }
        EXPECT_TRUE(t.layerName(3).isEmpty()) << r.name;
    }
}

TEST(LayerTable, AFailingSinkIsReported) {
    C_layer_table t;
    t.setLayerName(1, "a");
    t.setLayerName(2, "b");
    for (int n = 0;; ++n) {
        Byte_sink out;
        out.failAt = n;
        const int result = t.storeBinary(out);
        if (out.calls <= n) {   // every write done: nothing failed
            EXPECT_EQ(result, 1);
            break;
        }
        EXPECT_EQ(result, 0) << n;
    }
}

// --- '@' blocks --------------------------------------------------------------------------

TEST(LayerTable, TextBlocksOfExportMarkedLayers) {
    C_layer_table t;
    t.setLayerName(4, "Achse");
    t.setEditable(4);
    t.setExportMark(4);
    t.setExportMark(9);
    t.setLayerName(9, "");
    t.setDrawable(9);
    t.setMergeMode(4);
    t.setLayerName(12, "x\ny");   // not marked: not written
    Byte_sink out;
    int counter = 0;
    ASSERT_EQ(t.store(out, 10, &counter), 1);
    const char* block = "\n@layer %d\n#no_layer\n#0\n#visible\n#0 0 0 0 not_defined\n#%s\n#visible\n#intern\n#loaded\n#unlocked\n";
    char a[256], b[256];
    std::snprintf(a, sizeof a, block, 4, "Achse");
    std::snprintf(b, sizeof b, block, 9, "layer9");
    EXPECT_EQ(out.bytes, std::string("\n") + a + b);
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(t.isExportMarked(4), 0);
    EXPECT_EQ(t.isExportMarked(9), 0);
    // Nothing marked: only the empty line, the counter stays.
    Byte_sink again;
    counter = 77;
    ASSERT_EQ(t.store(again, 9, &counter), 1);
    EXPECT_EQ(again.bytes, "\n");
    EXPECT_EQ(counter, 77);
}

TEST(LayerTable, TextBlocksGiveStateAndColour) {
    // Each row: the layer's state and colour, its colour line and its visibility line.
    struct Case {
        const char* what;
        int state;
        std::uint8_t colour;
        const char* colourLine;
        const char* shown;
    } cases[] = {
        {"editable", layer_used | layer_editable, 3, "#3 0 0 0 default", "#visible"},
        {"drawable", layer_used | layer_drawable, 0, "#0 0 0 0 not_defined", "#visible"},
        {"off", layer_used, 12, "#12 0 0 0 default", "#invisible"},
        {"off but every layer shown", layer_used | layer_show_all, 1, "#1 0 0 0 default", "#visible"},
        {"off with the dialog's mark", layer_used | layer_dialog_mark, 0, "#0 0 0 0 not_defined", "#invisible"},
    };
    for (const Case& k : cases) {
        C_layer_table t;
        t.setLayerName(7, "Ebene");
        t.setState(7, k.state);
        t.setExportMark(7);
        std::uint8_t colours[C_layer_table::layer_count] = {};
        colours[7] = k.colour;
        Byte_sink out;
        ASSERT_EQ(t.storeText(out, nullptr, colours), 1);
        EXPECT_EQ(out.bytes, std::string("\n\n@layer 7\n#no_layer\n#0\n#visible\n") + k.colourLine + "\n#Ebene\n" +
                                 k.shown + "\n#intern\n#loaded\n#unlocked\n")
            << k.what;
    }
    // Without colours every layer has none.
    C_layer_table t;
    t.setState(2, layer_used | layer_editable);
    t.setExportMark(2);
    Byte_sink out;
    ASSERT_EQ(t.store(out, 9), 1);
    EXPECT_NE(out.bytes.find("#0\n#visible\n#0 0 0 0 not_defined\n#layer2\n#visible\n"), std::string::npos);
}

TEST(LayerTable, ANameCannotAddExportLines) {
    C_layer_table t;
    t.setLayerName(5, "oben\n@layer 6\r\nunten");
    t.setEditable(5);
    t.setExportMark(5);
    Byte_sink out;
    ASSERT_EQ(t.storeText(out), 1);
    EXPECT_NE(out.bytes.find("#oben\n#visible\n"), std::string::npos);
    EXPECT_EQ(out.bytes.find("@layer 6"), std::string::npos);
}

// --- default layers ----------------------------------------------------------------------

class Store : public C_default_layer_store {
public:
    int layers[4] = {0, 0, 0, 0};
    int defaultLayer(T_layer_category c) const override { return layers[static_cast<int>(c)]; }
    void storeDefaultLayer(T_layer_category c, int n) override { layers[static_cast<int>(c)] = n; }
};

class DefaultLayers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern_buf = test_temp_template("wendra-layers-XXXXXX");
        char* pattern = pattern_buf.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "lib");
        std::ofstream(root_ / "lib" / "messages_qt") << "939 Bemassung\n940 Schraffur\n941 Text\n942 Pelmatronik\n";
        setenv("WENDRA", root_.c_str(), 1);
        reset_path_state_for_testing();
        reset_message_tables_for_testing();
        table_.setDefaultLayerStore(&store_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
    Store store_;
    C_layer_table table_;
};

TEST_F(DefaultLayers, LabelMovesWithTheDefault) {
    table_.setDefaultHatchLayer(12);
    EXPECT_EQ(store_.layers[1], 12);
    EXPECT_EQ(table_.layerName(12), "Schraffur");
    EXPECT_TRUE(table_.state(12) & layer_editable);
    EXPECT_NE(table_.isUsed(12), 0);
    table_.setDefaultHatchLayer(0);
    EXPECT_EQ(store_.layers[1], 0);
    EXPECT_TRUE(table_.layerName(12).isEmpty());
    // Layer 0 means "none": its name is never touched.
    table_.setLayerName(0, "Schraffur");
    table_.setDefaultHatchLayer(0);
    EXPECT_EQ(table_.layerName(0), "Schraffur");
}

TEST_F(DefaultLayers, ANamedLayerKeepsItsName) {
    table_.setLayerName(12, "Eigene");
    table_.setDefaultTextLayer(12);
    EXPECT_EQ(table_.layerName(12), "Eigene");
    EXPECT_TRUE(table_.state(12) & layer_editable);
    // Renamed by the user: moving the default away keeps the name.
    table_.setDefaultTextLayer(13);
    EXPECT_EQ(table_.layerName(12), "Eigene");
    EXPECT_EQ(table_.layerName(13), "Text");
}

TEST_F(DefaultLayers, RemovingALabelFollowsTheMergeMode) {
    table_.setDefaultDimensionLayer(5);
    table_.setMergeMode(layer_merge_keep);
    table_.setDefaultDimensionLayer(6);
    EXPECT_EQ(table_.layerName(5), "Bemassung");
    EXPECT_TRUE(table_.layerName(6).isEmpty());   // the fill is a name change too
    EXPECT_TRUE(table_.state(6) & layer_editable);
}

}  // namespace
