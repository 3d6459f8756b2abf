// tests/dxf/dxf2drw_reader_test.cpp - the DXF reader on small DXF texts: pairs and sections,
// HEADER, layers, block definitions, the entity converters, insertions and the protocol counts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/dxf/dxf_testing.h"
#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/importer.h"
#include "tools/dxf/dxf2drw/program.h"
#include "tools/dxf/dxf2drw/source.h"

using namespace dxf2drw;
using dxf_testing::C_captured;
using dxf_testing::message;
using dxf_testing::pairs;

namespace {

constexpr double tol = 1e-9;

std::string section(const char* name, const std::string& body) {
    return pairs({{0, "SECTION"}, {2, name}}) + body + pairs({{0, "ENDSEC"}});
}

std::string header_section(const std::string& body = "") {
    return section("HEADER", body);
}

// A LAYER table of (name, colour, line type) records.
std::string layer_table(std::initializer_list<std::tuple<const char*, const char*, const char*>> layers) {
    std::string t = pairs({{0, "TABLE"}, {2, "LAYER"}, {70, "1"}});
    for (const auto& [name, colour, ltype] : layers)
        t += pairs({{0, "LAYER"}, {2, name}, {70, "0"}, {62, colour}, {6, ltype}});
    return section("TABLES", t + pairs({{0, "ENDTAB"}}));
}

std::string block(const char* name, const char* x, const char* y, const std::string& body) {
    return pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, x}, {20, y}, {30, "0"}}) + body +
           pairs({{0, "ENDBLK"}, {8, "0"}});
}

std::string line(const char* layer, const char* x1, const char* y1, const char* x2, const char* y2) {
    return pairs({{0, "LINE"}, {8, layer}, {10, x1}, {20, y1}, {11, x2}, {21, y2}});
}

std::string dxf(const std::string& tables, const std::string& blocks, const std::string& entities) {
    return header_section() + tables + (blocks.empty() ? "" : section("BLOCKS", blocks)) +
           section("ENTITIES", entities) + pairs({{0, "EOF"}});
}

// One conversion of a DXF text with a configuration text.
class C_run {
public:
    explicit C_run(std::string text, const std::string& config = "", int mode = 0,
                   const C_expansion_limits* limits = nullptr)
        : text_(std::move(text)), source_(text_.data(), text_.size()) {
        config_.loadText(config, err_.file());
        if (mode == 2) config_.addTitleBlockLineTypes();
        importer_ = std::make_unique<C_dxf_importer>(mode, config_, source_, out_.file(), err_.file());
        int nationality = config_.switchValue("NATIONALITY");
        importer_->setByBlockWord(nationality == 2 ? 'e' : nationality == 3 ? 'f' : 'd');
        if (limits) importer_->setLimits(*limits);
        try {
            importer_->readHeader();
            importer_->readTables();
            importer_->readBlocks();
            importer_->readEntities();
        } catch (const C_fatal_exit& e) {
            exit = e.code;
        }
    }

    int exit = 0;
    std::string err() { return err_.text(); }
    C_dxf_importer& importer() { return *importer_; }
    C_import_config& config() { return config_; }

    /// The root's members in the order they were made.
    std::vector<C_geometric*> elements() { return oldest_first(importer_->drawing().root()); }
    static std::vector<C_geometric*> oldest_first(const C_group& g) {
        std::vector<C_geometric*> v;
        for_each_member(g, [&](C_geometric& e) { v.insert(v.begin(), &e); });
        return v;
    }
    int count(int slot) { return importer_->protocol().readCount(slot); }
    int converted(int slot) { return importer_->protocol().convertedCount(slot); }

private:
    std::string text_;
    C_dxf_source source_;
    C_import_config config_;
    C_captured out_, err_;
    std::unique_ptr<C_dxf_importer> importer_;
};

const CLINE& as_line(const C_geometric* e) {
    EXPECT_EQ(e->getType(), type_line);
    return static_cast<const CLINE&>(*e);
}

void expect_segment(const C_geometric* e, double x1, double y1, double x2, double y2, const char* what = "") {
    const C_segment& s = as_line(e).segment();
    EXPECT_NEAR(s.x1, x1, tol) << what;
    EXPECT_NEAR(s.y1, y1, tol) << what;
    EXPECT_NEAR(s.x2, x2, tol) << what;
    EXPECT_NEAR(s.y2, y2, tol) << what;
}

const C_attributes& attrs(const C_geometric* e) {
    return const_cast<C_geometric*>(e)->asElement()->attributes();
}

class Dxf2drwReader : public ::testing::Test {
protected:
    void SetUp() override { dxf_testing::use_shipped_data(); }
};

} // namespace

// --- pairs, sections, HEADER ---------------------------------------------------------------------

TEST_F(Dxf2drwReader, LineEndsAndTheLastLine) {
    std::string lf = dxf("", "", line("0", "1", "2", "3.5", "-4e1"));
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string cut = lf.substr(0, lf.size() - 1);   // no line end after "EOF"
    for (const std::string* text : {&lf, &crlf, &cut}) {
        C_run r(*text);
        EXPECT_EQ(r.exit, 0) << r.err();
        ASSERT_EQ(r.elements().size(), 1u);
        expect_segment(r.elements()[0], 1, 2, 3.5, -40);
    }
}

TEST_F(Dxf2drwReader, HeaderPaperAndItsFaults) {
    struct Case {
        const char* what;
        std::string head;
        int format;
        C_box box;
        bool message115;
    } cases[] = {
        {"comments before the first section", pairs({{999, "made by hand"}, {999, "twice"}}) + header_section(), 0,
         {0, 0, 1189, 841}, false},
        {"extents only", header_section(pairs({{9, "$EXTMAX"}, {10, "2000"}, {20, "1000"}, {30, "0"}})), -1,
         {0, 0, 2000, 1000}, false},
        {"limits of A3 and smaller extents",
         header_section(pairs({{9, "$LIMMAX"}, {10, "420"}, {20, "297"}, {9, "$EXTMAX"}, {10, "300"}, {20, "200"},
                               {9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$LIMMIN"}, {10, "0"}, {20, "0"}})),
         3, {0, 0, 420, 297}, false},
        {"another pair before the first section", pairs({{9, "$ACADVER"}}) + header_section(), 3, {0, 0, 420, 297},
         true},
    };
    for (Case& k : cases) {
        C_run r(k.head + section("ENTITIES", "") + pairs({{0, "EOF"}}));
        EXPECT_EQ(r.exit, 0) << k.what << r.err();
        EXPECT_EQ(r.importer().paper().format(), k.format) << k.what;
        const C_box& b = r.importer().paper().box();
        EXPECT_EQ(b.xmax, k.box.xmax) << k.what;
        EXPECT_EQ(b.ymax, k.box.ymax) << k.what;
        EXPECT_EQ(r.err().find("HEADER" + message(115)) != std::string::npos, k.message115) << k.what << r.err();
    }
}

TEST_F(Dxf2drwReader, FatalReadingErrors) {
    std::string good = dxf("", "", line("0", "0", "0", "1", "1"));
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"an x code followed by the wrong y code",
         header_section() + section("ENTITIES", pairs({{0, "LINE"}, {10, "1"}, {21, "2"}})) + pairs({{0, "EOF"}}),
         message(107) + " 21\n"},
        {"a file cut inside an entity", good.substr(0, good.find(" 11")), message(108) + "\n"},
        {"a file cut after its EOF pair without an ENTITIES section", header_section() + pairs({{0, "EOF"}}),
         message(108) + "\n"},
        {"no ENTITIES section before the next section",
         header_section() + section("BLOCKS", "") + section("TABLES", "") + pairs({{0, "EOF"}}),
         "ENTITIES" + message(120) + "\n" + message(110) + "\n"},
    };
    for (Case& k : cases) {
        C_run r(k.text);
        EXPECT_EQ(r.exit, 1) << k.what;
        EXPECT_NE(r.err().find(k.message), std::string::npos) << k.what << ": " << r.err();
    }
}

// A reference to a block the file does not define, or without a name, is left out and named
// (each name once), at top level, inside a block and as a dimension's block; the rest of the
// file arrives and the run is not whole (the program's exit 4). Attributes that follow a
// reference left out go with it.
TEST_F(Dxf2drwReader, ReferencesWithoutABlockAreLeftOutAndNamed) {
    const std::string kept = line("0", "0", "0", "1", "1");
    const std::string attributes = pairs({{0, "ATTRIB"}, {1, "Wert"}, {2, "W"}, {10, "0"}, {20, "0"}, {40, "2"}}) +
                                   pairs({{0, "SEQEND"}});
    const struct {
        const char* what;
        std::string blocks, entities;
        const char* said;
        const char* left;
        std::size_t elements;   // at top level, the kept line among them
    } cases[] = {
        {"an INSERT of a block nobody defined, twice", "",
         pairs({{0, "INSERT"}, {2, "NOPE"}, {10, "0"}, {20, "0"}}) + kept + pairs({{0, "INSERT"}, {2, "NOPE"}}), "NOPE",
         "2 INSERT NOPE", 1},
        {"an INSERT with an empty name", "", pairs({{0, "INSERT"}, {2, ""}, {10, "0"}, {20, "0"}}) + kept, "",
         "1 INSERT ", 1},
        {"an INSERT without a name", "", pairs({{0, "INSERT"}, {10, "0"}, {20, "0"}}) + kept, "", "1 INSERT ", 1},
        {"a DIMENSION whose block is missing", "", pairs({{0, "DIMENSION"}, {2, "*D9"}, {10, "0"}, {20, "0"}}) + kept,
         "*D9", "1 DIMENSION *D9", 1},
        {"an INSERT with attributes", "",
         pairs({{0, "INSERT"}, {66, "1"}, {2, "NOPE"}, {10, "0"}, {20, "0"}}) + attributes + kept, "NOPE",
         "1 INSERT NOPE", 1},
        {"a block that inserts a missing one", block("B", "0", "0", kept + pairs({{0, "INSERT"}, {2, "GONE"}})),
         pairs({{0, "INSERT"}, {2, "B"}, {10, "5"}, {20, "5"}}), "GONE", "1 INSERT GONE", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        C_run r(dxf("", k.blocks, k.entities));
        EXPECT_EQ(r.exit, 0);
        const std::string said = message(109) + " " + k.said + "\n";
        const std::string err = r.err();
        EXPECT_NE(err.find(said), std::string::npos) << err;
        EXPECT_EQ(err.find(said), err.rfind(said)) << err;
        EXPECT_EQ(r.importer().leftOut(), k.left);
        ASSERT_EQ(r.elements().size(), k.elements);
        const C_geometric* e = r.elements()[0];
        if (const C_group* g = const_cast<C_geometric*>(e)->asGroup()) e = C_run::oldest_first(*g).at(0);
        EXPECT_EQ(e->getType(), type_line);
    }
}

TEST_F(Dxf2drwReader, SectionsFoundInOrder) {
    std::string blocks = section("BLOCKS", block("B", "0", "0", line("0", "0", "0", "1", "0")));
    std::string insert = pairs({{0, "INSERT"}, {2, "B"}, {10, "5"}, {20, "5"}});
    // Sections the phases do not read are passed over.
    std::string classes = section("CLASSES", pairs({{0, "CLASS"}, {1, "X"}, {2, "TABLES"}}));
    C_run withClasses(header_section() + classes + layer_table({{"L1", "1", "CONTINUOUS"}}) + blocks +
                      section("ENTITIES", insert) + section("OBJECTS", pairs({{0, "DICTIONARY"}})) +
                      pairs({{0, "EOF"}}));
    EXPECT_EQ(withClasses.exit, 0) << withClasses.err();
    EXPECT_EQ(withClasses.importer().layers().size(), 2u);
    EXPECT_EQ(withClasses.elements().size(), 1u);
    // ENTITIES before BLOCKS: the entities are read, the blocks are not found.
    C_run late(header_section() + section("ENTITIES", line("0", "0", "0", "1", "1")) + blocks + pairs({{0, "EOF"}}));
    EXPECT_EQ(late.exit, 0);
    EXPECT_NE(late.err().find("BLOCKS" + message(120)), std::string::npos);
    EXPECT_EQ(late.elements().size(), 1u);
}

TEST_F(Dxf2drwReader, ValueLinesAreReadWhole) {
    std::string text(5000, 'W');
    C_run r(dxf("", "", pairs({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, text.c_str()}})));
    ASSERT_EQ(r.elements().size(), 1u);
    EXPECT_EQ(static_cast<const CTEXT*>(r.elements()[0])->data().text, text + "\n");
}

// --- layers --------------------------------------------------------------------------------------

TEST_F(Dxf2drwReader, LayerList) {
    std::string tables = layer_table({{"0", "7", "CONTINUOUS"}, {"Zwei", "1", "DASHED"}, {"drei", "5", "CENTER"}});
    std::string ents = line("drei", "0", "0", "1", "0") + pairs({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}}) +
                       line("unbekannt", "0", "0", "3", "0") + line("ZWEI", "0", "0", "4", "0");
    C_run r(dxf(tables, "", ents), "ltype:DASHED=1\nltype:CENTER=7\ncolor:1=3\nnc_color:1=3\nlayer:DIMENSION=MASSE\n");
    ASSERT_EQ(r.exit, 0) << r.err();
    const auto& layers = r.importer().layers();
    ASSERT_EQ(layers.size(), 5u);   // entry 0, three of the file, the configured target
    EXPECT_EQ(layers[4].name, "MASSE");
    EXPECT_EQ(layers[4].lineType, 1);
    EXPECT_EQ(layers[4].layerNumber, 4);
    EXPECT_EQ(r.importer().layerTable().layerName(3).str(), "drei");
    EXPECT_TRUE(r.importer().layerTable().isUsed(4));
    auto e = r.elements();
    ASSERT_EQ(e.size(), 4u);
    struct Expect {
        int layer, lineType, colour, pen;
    } expected[] = {
        {3, 7, 5, 5},   // on "drei": its line type, colour and pen
        {3, 7, 5, 5},   // no layer pair: the layer of the entity before
        {1, 0, 7, 7},   // a layer the table does not list: layer 1 and its values
        {2, 1, 3, 2},   // names in another letter case; colour 1 mapped to 3 and pen 2
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(attrs(e[i]).layer, expected[i].layer) << i;
        EXPECT_EQ(attrs(e[i]).lineType, expected[i].lineType) << i;
        EXPECT_EQ(attrs(e[i]).colour, expected[i].colour) << i;
        EXPECT_EQ(attrs(e[i]).pen, expected[i].pen) << i;
    }
}

TEST_F(Dxf2drwReader, ColourAndLineTypeValues) {
    std::string tables = layer_table({{"A", "-4", "DASHED"}});
    std::string ents = pairs({{0, "LINE"}, {8, "A"}, {62, "256"}, {6, "BYLAYER"}}) +
                       pairs({{0, "LINE"}, {8, "A"}, {62, "2"}, {6, "ZICKZACK"}}) +
                       pairs({{0, "LINE"}, {8, "A"}, {6, "ByBlock"}}) +
                       pairs({{0, "LINE"}, {8, "A"}, {62, "0"}}) + pairs({{0, "LINE"}, {8, "A"}, {62, "0"}});
    C_run r(dxf(tables, "", ents), "ltype:DASHED=1\n");
    auto e = r.elements();
    ASSERT_EQ(e.size(), 5u);
    // Colour 0 (by block) outside every block: the foreground colour 7, as other programs draw it;
    // a configured colour 0 is taken.
    EXPECT_EQ(attrs(e[3]).colour, 7);
    EXPECT_EQ(attrs(e[3]).pen, 7);
    C_run mapped(dxf(tables, "", pairs({{0, "LINE"}, {8, "A"}, {62, "0"}})), "color:0=12\ncolor:7=9\n");
    ASSERT_EQ(mapped.elements().size(), 1u);
    EXPECT_EQ(attrs(mapped.elements()[0]).colour, 12);
    C_run seven(dxf(tables, "", pairs({{0, "LINE"}, {8, "A"}, {62, "0"}})), "color:7=9\n");
    ASSERT_EQ(seven.elements().size(), 1u);
    EXPECT_EQ(attrs(seven.elements()[0]).colour, 9);
    // Colour 256 and BYLAYER are the layer's values; a layer that is off (-4) keeps colour 4.
    EXPECT_EQ(attrs(e[0]).colour, 4);
    EXPECT_EQ(attrs(e[0]).lineType, 1);
    EXPECT_EQ(attrs(e[1]).colour, 2);
    EXPECT_EQ(attrs(e[1]).lineType, 0);
    EXPECT_EQ(attrs(e[2]).lineType, 0);   // by block at top level
    EXPECT_EQ(r.config().unknown().reportText(), message(116) + "\n4\n2\n\n" + message(118) + "\nZICKZACK\n\n");
}

TEST_F(Dxf2drwReader, LayersAboveTheLastFold) {
    std::string t = pairs({{0, "TABLE"}, {2, "LAYER"}});
    for (int i = 0; i < 300; ++i) t += pairs({{0, "LAYER"}, {2, ("L" + std::to_string(i)).c_str()}, {62, "1"}});
    t = section("TABLES", t + pairs({{0, "ENDTAB"}}));
    C_run r(dxf(t, "", line("L299", "0", "0", "1", "1") + line("L253", "0", "0", "1", "1")));
    ASSERT_EQ(r.exit, 0);
    auto e = r.elements();
    EXPECT_EQ(attrs(e[0]).layer, 254);
    EXPECT_EQ(attrs(e[1]).layer, 254);
    EXPECT_EQ(r.importer().layerTable().layerName(254).str(), "L253");
    std::tm now{};
    std::string protocol = r.importer().protocol().text(r.config().unknown(), now);
    EXPECT_NE(protocol.find(message(124) + " 300\n"), std::string::npos);
    // One line says how many layers have no level of their own and where their elements lie,
    // however many there are; a file whose layers fit says nothing.
    const std::string said = r.err();
    EXPECT_NE(said.find(message(158) + " 46\n"), std::string::npos) << said;
    EXPECT_EQ(said.find(message(158)), said.rfind(message(158))) << said;
    EXPECT_EQ(said.find("L299"), std::string::npos) << said;
    EXPECT_NE(message(158).find("254"), std::string::npos);
    std::string fits = pairs({{0, "TABLE"}, {2, "LAYER"}});
    for (int i = 0; i < 254; ++i) fits += pairs({{0, "LAYER"}, {2, ("L" + std::to_string(i)).c_str()}, {62, "1"}});
    C_run all(dxf(section("TABLES", fits + pairs({{0, "ENDTAB"}})), "", line("L253", "0", "0", "1", "1")));
    EXPECT_EQ(all.err().find(message(158)), std::string::npos) << all.err();
}

// --- entities ------------------------------------------------------------------------------------

TEST_F(Dxf2drwReader, CirclesArcsAndPoints) {
    std::string ents = pairs({{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {40, "3"}}) +
                       pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "350"}, {51, "10"}}) +
                       pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "45"}, {51, "45"}}) +
                       pairs({{0, "POINT"}, {10, "7"}, {20, "8"}, {62, "0"}});
    C_run r(dxf("", "", ents));
    auto e = r.elements();
    ASSERT_EQ(e.size(), 4u);
    const C_arc_data& circle = static_cast<const CARC*>(e[0])->data();
    EXPECT_EQ(circle.span, 7.0);
    EXPECT_EQ(circle.radius, 3.0);
    const C_arc_data& arc = static_cast<const CARC*>(e[1])->data();
    EXPECT_NEAR(arc.start, 350 * pi / 180, tol);
    EXPECT_NEAR(arc.span, 20 * pi / 180, tol);
    EXPECT_EQ(static_cast<const CARC*>(e[2])->data().span, 0.0);
    EXPECT_EQ(e[3]->getType(), type_marker);
    EXPECT_EQ(static_cast<const CMARKER*>(e[3])->point().x, 7.0);
}

// An arc or circle of radius 0 draws nothing: it is left out and named, at top level and in a
// block; the others arrive.
TEST_F(Dxf2drwReader, ArcsAndCirclesOfRadiusZeroAreNamed) {
    const std::string zero = pairs({{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {40, "0"}}) +
                             pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "0"}, {50, "0"}, {51, "90"}}) +
                             pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {50, "0"}, {51, "90"}});
    const std::string good = pairs({{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {40, "3"}}) +
                             pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}});
    C_run top(dxf("", "", zero + good));
    EXPECT_EQ(top.importer().leftOut(), "1 CIRCLE, 2 ARC");
    ASSERT_EQ(top.elements().size(), 2u);
    EXPECT_EQ(static_cast<const CARC*>(top.elements()[0])->data().radius, 3.0);
    EXPECT_EQ(static_cast<const CARC*>(top.elements()[1])->data().radius, 1.0);
    C_run inBlock(dxf("", block("B", "0", "0", zero + good), pairs({{0, "INSERT"}, {2, "B"}})));
    EXPECT_EQ(inBlock.importer().leftOut(), "1 CIRCLE, 2 ARC");
    ASSERT_EQ(inBlock.elements().size(), 1u);
    EXPECT_EQ(C_run::oldest_first(*inBlock.elements()[0]->asGroup()).size(), 2u);
}

TEST_F(Dxf2drwReader, Polylines) {
    auto poly = [](const char* flags, const char* firstBulge) {
        return pairs({{0, "POLYLINE"}, {66, "1"}, {10, "0"}, {20, "0"}, {70, flags}}) +
               pairs({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, firstBulge}}) +
               pairs({{0, "VERTEX"}, {10, "10"}, {20, "0"}}) + pairs({{0, "VERTEX"}, {10, "10"}, {20, "10"}}) +
               pairs({{0, "VERTEX"}, {10, "0"}, {20, "10"}}) + pairs({{0, "SEQEND"}});
    };
    struct Case {
        const char* what;
        const char* flags;
        const char* bulge;
        std::size_t segments;
    } cases[] = {
        {"closed", "1", "0", 4},
        {"closed 3D polyline: bit 1 closes", "9", "0", 4},
        {"open", "0", "0", 3},
        {"a bulge of 1 on the first vertex", "0", "1", 3},
    };
    for (const Case& k : cases) {
        C_run r(dxf("", "", poly(k.flags, k.bulge) + line("0", "5", "5", "6", "6")));
        ASSERT_EQ(r.exit, 0) << k.what << r.err();
        auto e = r.elements();
        ASSERT_EQ(e.size(), 2u) << k.what;
        auto segments = C_run::oldest_first(*e[0]->asGroup());
        ASSERT_EQ(segments.size(), k.segments) << k.what;
        if (std::string(k.bulge) == "1") {
            // The first segment is a counterclockwise half circle below the chord.
            ASSERT_EQ(segments[0]->getType(), type_arc);
            const C_arc_data& a = static_cast<const CARC*>(segments[0])->data();
            EXPECT_NEAR(a.cx, 5, tol);
            EXPECT_NEAR(a.cy, 0, tol);
            EXPECT_NEAR(a.radius, 5, tol);
            EXPECT_NEAR(a.start, pi, tol);
            EXPECT_NEAR(a.span, pi, tol);
        } else {
            expect_segment(segments[0], 0, 0, 10, 0, k.what);
        }
        if (k.segments == 4) expect_segment(segments[3], 0, 10, 0, 0, k.what);
        // The entity after SEQEND is read on its own.
        expect_segment(e[1], 5, 5, 6, 6, k.what);
    }
    // A VERTEX and SEQEND counts nothing; the POLYLINE counts once.
    C_run r(dxf("", "", poly("0", "0")));
    EXPECT_EQ(r.count(9), 1);
}

TEST_F(Dxf2drwReader, FacesAndTheirOutline) {
    auto face = [](const char* kind) {
        return pairs({{0, kind}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {12, "0"}, {22, "5"}, {13, "10"}, {23, "5"}});
    };
    C_run solid(dxf("", "", face("SOLID")), "layer:SOLID=FLAECHEN\n");
    auto lines = C_run::oldest_first(*solid.elements()[0]->asGroup());
    ASSERT_EQ(lines.size(), 4u);
    expect_segment(lines[0], 0, 0, 10, 0);
    expect_segment(lines[1], 10, 5, 0, 5);
    expect_segment(lines[2], 0, 5, 0, 0);
    expect_segment(lines[3], 10, 0, 10, 5);
    EXPECT_EQ(attrs(lines[0]).layer, 1);   // no LAYER table: the target layer is not made
    C_run face3(dxf("", "", face("3DFACE")));
    lines = C_run::oldest_first(*face3.elements()[0]->asGroup());
    ASSERT_EQ(lines.size(), 4u);
    expect_segment(lines[2], 10, 0, 0, 5);
    expect_segment(lines[3], 10, 5, 0, 0);
}

TEST_F(Dxf2drwReader, TextsAndTheirSpecialCharacters) {
    struct Case {
        const char* what;
        const char* text;
        const char* result;
        const char* font;
    } cases[] = {
        {"diameter and a code", "%%c20", "\xD8" "20", "std"},
        {"degree and plus-minus", "5%%D %%p1", "5\xB0 \xB1" "1", "std"},
        {"percent, underline, overline", "%%%a%%ub%%oc", "%abc", "std"},
        {"a character code of three digits", "%%0651", "A1", "std"},
        {"an unknown sequence stays", "%%x", "%%x", "std"},
        {"the bytes of the signs", "\x80\x81", "\xB1\xD8", "std"},
    };
    for (const Case& k : cases) {
        C_run r(dxf("", "", pairs({{0, "TEXT"}, {10, "1"}, {20, "2"}, {40, "2"}, {1, k.text}})), "font:STANDARD=std\n");
        ASSERT_EQ(r.elements().size(), 1u) << k.what;
        const C_text_data& t = static_cast<const CTEXT*>(r.elements()[0])->data();
        EXPECT_EQ(t.text, std::string(k.result) + "\n") << k.what;
        EXPECT_EQ(t.font, k.font) << k.what;
        EXPECT_EQ(t.lineCount, 1) << k.what;
    }
}

TEST_F(Dxf2drwReader, TextPlacement) {
    struct Case {
        const char* what;
        std::string pairs;
        double x, y;
        int alignment;
    } cases[] = {
        {"left on the baseline: the point moves down by height times line spacing", "", 1, 0, 0},
        {"top aligned, not turned: down twice by the height", pairs({{73, "3"}, {11, "1"}, {21, "2"}}), 1, -2, 0},
        {"top aligned, turned by 90 degrees", pairs({{73, "3"}, {50, "90"}, {11, "1"}, {21, "2"}}), 5, 2, 0},
        {"centred at the alignment point", pairs({{72, "1"}, {11, "7"}, {21, "8"}}), 7, 6, 1},
        {"right and middle", pairs({{72, "2"}, {73, "2"}, {11, "7"}, {21, "8"}}), 7, 5, 2},
    };
    for (const Case& k : cases) {
        C_run r(dxf("", "", pairs({{0, "TEXT"}, {10, "1"}, {20, "2"}, {40, "2"}, {1, "x"}}) + k.pairs));
        ASSERT_EQ(r.elements().size(), 1u) << k.what;
        const C_text_data& t = static_cast<const CTEXT*>(r.elements()[0])->data();
        EXPECT_NEAR(t.x, k.x, tol) << k.what;
        EXPECT_NEAR(t.y, k.y, tol) << k.what;
        EXPECT_EQ(t.alignment, k.alignment) << k.what;
    }
}

TEST_F(Dxf2drwReader, TextStyleFactorsAndConversion) {
    std::string t = pairs({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {41, "2"}, {7, "ISO"}, {1, "a\x93q"}});
    C_run r(dxf("", "", t), "font:ISO=std\nfontfac:ISO=2\nfontefac:ISO=0.8\nkonv:ZEICHEN_UMSETZUNG=1\n");
    // The table ISO_to_std is not shipped: the text stays as it is, with a message.
    const C_text_data& d = static_cast<const CTEXT*>(r.elements()[0])->data();
    EXPECT_EQ(d.text, "a\x93q\n");
    EXPECT_FLOAT_EQ(d.charSpacing, 4.0f);   // (1.5 w - 1) times the font factor
    EXPECT_FLOAT_EQ(d.widthFactor, 0.8f);
    EXPECT_NE(r.err().find("Kann ISO_to_std nicht zum Lesen oeffnen"), std::string::npos);
    C_run s(dxf("", "", pairs({{0, "TEXT"}, {10, "0"}, {20, "0"}, {1, "a\x93q"}})),
            "font:STANDARD=std\nkonv:ZEICHEN_UMSETZUNG=1\n");
    EXPECT_EQ(static_cast<const CTEXT*>(s.elements()[0])->data().text, "a\"q\n");
}

TEST_F(Dxf2drwReader, ShapesAndKindsByTheirFirstLetters) {
    std::string ents = pairs({{0, "SHAPE"}, {2, "FUNV14"}, {10, "10"}, {20, "0"}, {40, "0"}}) +
                       pairs({{0, "SHAPE"}, {2, "FUNV02"}, {10, "0"}, {20, "0"}}) +
                       pairs({{0, "SHAPE"}, {2, "%%dX"}, {10, "0"}, {20, "0"}, {40, "1"}}) +
                       pairs({{0, "LINEXYZ"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}});
    C_run r(dxf("", "", ents));
    auto e = r.elements();
    ASSERT_EQ(e.size(), 4u);
    expect_segment(e[0], 10, 0, 13.5, 0.5);
    expect_segment(e[1], 10, 0, 13.5, -0.5);
    const C_text_data& t = static_cast<const CTEXT*>(e[2])->data();
    EXPECT_EQ(t.text, "\xB0X\n");
    EXPECT_FLOAT_EQ(t.widthFactor, 0.75f);
    expect_segment(e[3], 1, 1, 2, 2);
}

TEST_F(Dxf2drwReader, ProtocolCounts) {
    std::string unknownKind = pairs({{0, "WHATEVER"}, {5, "A1"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "2"}, {41, "3"}});
    std::string blocks = block("B", "0", "0", pairs({{0, "ATTDEF"}, {2, "TAG"}, {10, "0"}, {20, "0"}}));
    std::string two = line("0", "0", "0", "1", "1") + line("0", "0", "0", "2", "2");
    struct Case {
        const char* what;
        std::string config;
        int lineConverted, other;
    } cases[] = {
        {"converted", "", 2, 6},
        {"switched off: their pairs count as other data", "map:LINE=0\n", 0, 6 + 2 * 3},
    };
    for (const Case& k : cases) {
        C_run r(dxf("", blocks, two + unknownKind), k.config);
        EXPECT_EQ(r.count(0), 2) << k.what;
        EXPECT_EQ(r.converted(0), k.lineConverted) << k.what;
        EXPECT_EQ(r.count(16), k.other) << k.what;
        EXPECT_EQ(r.count(14), 1) << k.what;
        EXPECT_EQ(r.converted(14), 0) << k.what;
        EXPECT_EQ(r.count(12), 1) << k.what;
        EXPECT_EQ(r.elements().size(), k.lineConverted ? 2u : 0u) << k.what;
    }
}

// --- blocks and insertions -----------------------------------------------------------------------

TEST_F(Dxf2drwReader, InsertTransforms) {
    std::string blocks = block("B", "10", "0",
                               line("0", "10", "0", "20", "0") +
                                   pairs({{0, "ARC"}, {8, "0"}, {10, "10"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}));
    auto insert = [](const char* sx, const char* sy, const char* rot) {
        return pairs({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "100"}, {20, "50"}, {41, sx}, {42, sy}, {50, rot}});
    };
    C_run turned(dxf("", blocks, insert("2", "2", "90")));
    ASSERT_EQ(turned.exit, 0) << turned.err();
    auto g = C_run::oldest_first(*turned.elements()[0]->asGroup());
    ASSERT_EQ(g.size(), 2u);
    expect_segment(g[0], 100, 50, 100, 70);
    ASSERT_EQ(g[1]->getType(), type_arc);
    EXPECT_NEAR(static_cast<const CARC*>(g[1])->data().radius, 2, tol);

    C_run stretched(dxf("", blocks, insert("2", "1", "0")));
    g = C_run::oldest_first(*stretched.elements()[0]->asGroup());
    expect_segment(g[0], 100, 50, 120, 50);
    ASSERT_EQ(g[1]->getType(), type_ellipse);
    const C_ellipse_data& e = static_cast<const CELLIPSE*>(g[1])->data();
    EXPECT_NEAR(e.a, 2, tol);
    EXPECT_NEAR(e.b, 1, tol);

    C_run mirrored(dxf("", blocks, insert("-1", "1", "0")));
    g = C_run::oldest_first(*mirrored.elements()[0]->asGroup());
    expect_segment(g[0], 100, 50, 90, 50);
    ASSERT_EQ(g[1]->getType(), type_arc);
    EXPECT_NEAR(static_cast<const CARC*>(g[1])->data().start, pi / 2, tol);
}

TEST_F(Dxf2drwReader, InsertedValuesByLayerAndByBlock) {
    std::string tables = layer_table({{"0", "7", "CONTINUOUS"}, {"EIGEN", "2", "CENTER"}, {"ZIEL", "5", "DASHED"}});
    std::string blocks = block("B", "0", "0",
                               line("0", "0", "0", "1", "0") +                         // by layer on "0"
                                   line("EIGEN", "0", "0", "2", "0") +                 // by layer elsewhere
                                   pairs({{0, "LINE"}, {8, "EIGEN"}, {62, "0"}, {6, "BYBLOCK"}}) +
                                   pairs({{0, "LINE"}, {8, "EIGEN"}, {62, "6"}, {6, "VONBLOCK"}}));
    std::string config = "ltype:CENTER=7\nltype:DASHED=1\nltype:HIDDEN=22\n";
    struct Case {
        const char* what;
        std::string insert;
        int colours[4], lineTypes[4];
    } cases[] = {
        {"an insertion on a layer of colour 5", pairs({{0, "INSERT"}, {8, "ZIEL"}, {2, "b"}}), {5, 2, 5, 6}, {1, 7, 1, 1}},
        {"with its own colour and line type", pairs({{0, "INSERT"}, {8, "ZIEL"}, {2, "B"}, {62, "4"}, {6, "HIDDEN"}}),
         {5, 2, 4, 6}, {1, 7, 22, 22}},
        // By block at top level: the foreground colour, as other programs draw it.
        {"by block at top level", pairs({{0, "INSERT"}, {8, "ZIEL"}, {2, "B"}, {62, "0"}}), {5, 2, 7, 6}, {1, 7, 1, 1}},
    };
    for (const Case& k : cases) {
        C_run r(dxf(tables, blocks, k.insert), config);
        ASSERT_EQ(r.exit, 0) << k.what << r.err();
        auto g = C_run::oldest_first(*r.elements()[0]->asGroup());
        ASSERT_EQ(g.size(), 4u) << k.what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(attrs(g[i]).colour, k.colours[i]) << k.what << " " << i;
            EXPECT_EQ(attrs(g[i]).lineType, k.lineTypes[i]) << k.what << " " << i;
            EXPECT_EQ(attrs(g[i]).layer, 3) << k.what << " " << i;   // all on the insertion's layer
        }
        EXPECT_EQ(attrs(g[2]).pen, k.colours[2]) << k.what;
    }
}

TEST_F(Dxf2drwReader, NestedInsertsAndTheirAttributes) {
    std::string tables = layer_table({{"0", "7", "CONTINUOUS"}, {"ROT", "1", "CONTINUOUS"}});
    // INNER's line is by block; OUTER places INNER by block on layer "0" and turned by 90 degrees.
    std::string blocks = block("INNER", "0", "0", pairs({{0, "LINE"}, {8, "0"}, {62, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}})) +
                         block("OUTER", "0", "0",
                               line("0", "0", "0", "0", "1") +
                                   pairs({{0, "INSERT"}, {8, "0"}, {2, "INNER"}, {62, "0"}, {10, "5"}, {20, "0"}, {50, "90"}}));
    std::string ents = pairs({{0, "INSERT"}, {8, "ROT"}, {2, "OUTER"}, {62, "3"}, {10, "100"}, {20, "0"}, {41, "2"}, {42, "2"}, {66, "1"}}) +
                       pairs({{0, "ATTRIB"}, {8, "ROT"}, {10, "1"}, {20, "1"}, {40, "2"}, {1, "sichtbar"}, {2, "A"}, {70, "0"}}) +
                       pairs({{0, "ATTRIB"}, {8, "ROT"}, {10, "1"}, {20, "1"}, {1, "unsichtbar"}, {2, "B"}, {70, "1"}}) +
                       pairs({{0, "SEQEND"}, {8, "ROT"}}) + line("ROT", "7", "7", "8", "8");
    C_run r(dxf(tables, blocks, ents));
    ASSERT_EQ(r.exit, 0) << r.err();
    auto top = r.elements();
    ASSERT_EQ(top.size(), 2u);
    auto g = C_run::oldest_first(*top[0]->asGroup());
    ASSERT_EQ(g.size(), 3u);   // OUTER's line, INNER's group, one ATTRIB text
    expect_segment(g[0], 100, 0, 100, 2);
    ASSERT_EQ(g[1]->getType(), type_group);
    auto inner = C_run::oldest_first(*g[1]->asGroup());
    ASSERT_EQ(inner.size(), 1u);
    expect_segment(inner[0], 110, 0, 110, 2);   // turned by INNER's reference, scaled by OUTER's
    EXPECT_EQ(attrs(inner[0]).colour, 3);       // by block through both levels
    EXPECT_EQ(attrs(inner[0]).layer, 2);
    ASSERT_EQ(g[2]->getType(), type_text);
    EXPECT_EQ(static_cast<const CTEXT*>(g[2])->data().text, "sichtbar\n");
    expect_segment(top[1], 7, 7, 8, 8);
    EXPECT_EQ(r.count(8), 1);
    EXPECT_EQ(r.converted(8), 1);
}

TEST_F(Dxf2drwReader, BlockBasePointAndNames) {
    // The BLOCK record's own pair 10 is the base point; a pair 10 of an entity in the block
    // (here a hatch without a boundary, which draws nothing) does not move it, and its pair 2
    // starts no block.
    std::string blocks = block("Teil", "1", "1",
                               pairs({{0, "HATCH"}, {2, "SOLID"}, {10, "50"}, {20, "50"}}) + line("0", "1", "1", "2", "1")) +
                         block(std::string(40, 'N').c_str(), "0", "0", line("0", "0", "0", "1", "1"));
    std::string ents = pairs({{0, "INSERT"}, {2, "TEIL"}, {10, "0"}, {20, "0"}}) +
                       pairs({{0, "INSERT"}, {2, std::string(40, 'N').c_str()}, {10, "0"}, {20, "0"}});
    C_run r(dxf("", blocks, ents));
    ASSERT_EQ(r.exit, 0) << r.err();
    ASSERT_EQ(r.importer().blocks().size(), 3u);
    EXPECT_EQ(r.importer().blocks()[2].name.size(), 40u);
    auto g = C_run::oldest_first(*r.elements()[0]->asGroup());
    ASSERT_EQ(g.size(), 1u);
    expect_segment(g[0], 0, 0, 1, 0);
    EXPECT_EQ(C_run::oldest_first(*r.elements()[1]->asGroup()).size(), 1u);
}

// The group an insertion makes takes its block's name, nested ones too; anonymous blocks and
// the numbered and shape blocks drw2dxf names itself give no name.
TEST_F(Dxf2drwReader, BlockNamesBecomeGroupNames) {
    const std::string l = line("0", "0", "0", "1", "1");
    const struct {
        const char* block;
        const char* group;
    } names[] = {{"Welle links", "Welle links"}, {"Geh\xE4use", "Geh\xE4use"}, {"Tavolo_1", "Tavolo_1"},
                 {"H0001", ""}, {"U0003", ""}, {"N_AR0002", ""}, {"*U7", ""}, {"NELLIPSE", ""},
                 {"H1x", "H1x"}, {"Umlauf", "Umlauf"}};
    std::string blocks, ents;
    for (const auto& n : names) {
        blocks += block(n.block, "0", "0", l);
        ents += pairs({{0, "INSERT"}, {2, n.block}});
    }
    blocks += block("Aussen", "0", "0", l + pairs({{0, "INSERT"}, {2, "Welle links"}}));
    ents += pairs({{0, "INSERT"}, {2, "Aussen"}});
    C_run r(dxf("", blocks, ents));
    ASSERT_EQ(r.exit, 0) << r.err();
    std::vector<C_geometric*> groups = r.elements();
    ASSERT_EQ(groups.size(), std::size(names) + 1);
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(groups[i]->asGroup()->name(), names[i].group) << names[i].block;
    C_group* outer = groups.back()->asGroup();
    EXPECT_EQ(outer->name(), "Aussen");
    std::vector<C_geometric*> inner = C_run::oldest_first(*outer);
    ASSERT_EQ(inner.size(), 2u);
    ASSERT_NE(inner[1]->asGroup(), nullptr);
    EXPECT_EQ(inner[1]->asGroup()->name(), "Welle links");
}

TEST_F(Dxf2drwReader, InsertionsAreBounded) {
    std::string self = block("S", "0", "0", line("0", "0", "0", "1", "0") + pairs({{0, "INSERT"}, {2, "S"}, {10, "1"}, {20, "0"}}));
    std::string pingpong = block("P", "0", "0", pairs({{0, "INSERT"}, {2, "Q"}})) +
                           block("Q", "0", "0", line("0", "0", "0", "1", "0") + pairs({{0, "INSERT"}, {2, "P"}}));
    // Ten copies of the block below at each of six levels: a million lines.
    std::string wide;
    for (int level = 0; level < 6; ++level) {
        std::string name = "W" + std::to_string(level);
        std::string body;
        for (int i = 0; i < 10; ++i)
            body += level == 0 ? line("0", "0", "0", "1", "0")
                               : pairs({{0, "INSERT"}, {2, ("W" + std::to_string(level - 1)).c_str()}});
        wide += block(name.c_str(), "0", "0", body);
    }
    // Ten levels of ten: ten thousand million lines from a few kilobytes.
    std::string fan;
    for (int level = 0; level < 10; ++level) {
        std::string name = "F" + std::to_string(level);
        std::string body;
        for (int i = 0; i < 10; ++i)
            body += level == 0 ? line("0", "0", "0", "1", "0")
                               : pairs({{0, "INSERT"}, {2, ("F" + std::to_string(level - 1)).c_str()}});
        fan += block(name.c_str(), "0", "0", body);
    }
    struct Case {
        const char* what;
        std::string blocks, insert;
        int depth;
        long elements;
        int message;
        std::size_t kept;   // top-level groups in the drawing
        const char* left;
    } cases[] = {
        {"a block inserting itself", self, "S", 64, 5000, 121, 1, "1 INSERT S"},
        {"two blocks inserting each other", pingpong, "P", 64, 5000, 121, 1, "1 INSERT P"},
        {"nested too deep", wide, "W5", 3, 2000000, 122, 1, "10000 INSERT W1"},
        // Counted before anything is made: the insertion is left out whole.
        {"too many elements", wide, "W3", 64, 500, 123, 0, "1 INSERT W3"},
        {"a fan of ten levels", fan, "F9", 64, 2000000, 123, 0, "1 INSERT F9"},
    };
    for (const Case& k : cases) {
        C_expansion_limits limits;
        limits.depth = k.depth;
        limits.elements = k.elements;
        C_run r(dxf("", k.blocks, pairs({{0, "INSERT"}, {2, k.insert.c_str()}})), "", 0, &limits);
        EXPECT_EQ(r.exit, 0) << k.what;
        EXPECT_NE(r.err().find(message(k.message)), std::string::npos) << k.what << ": " << r.err();
        EXPECT_EQ(r.elements().size(), k.kept) << k.what;
        EXPECT_EQ(r.importer().leftOut(), k.left) << k.what;
    }
    // Up to the limit the whole expansion arrives and nothing is named: 1000 lines and 111
    // groups fit into 1111 exactly.
    C_expansion_limits limits;
    limits.elements = 1111;
    C_run whole(dxf("", wide, pairs({{0, "INSERT"}, {2, "W2"}})), "", 0, &limits);
    EXPECT_EQ(whole.importer().leftOut(), "");
    long lines = 0;
    std::function<void(const C_group&)> walk = [&](const C_group& g) {
        for_each_member(g, [&](const C_geometric& e) {
            if (e.getType() == type_group) walk(static_cast<const C_group&>(e));
            else ++lines;
        });
    };
    walk(whole.importer().drawing().root());
    EXPECT_EQ(lines, 1000);
    limits.elements = 1110;
    C_run over(dxf("", wide, pairs({{0, "INSERT"}, {2, "W2"}})), "", 0, &limits);
    EXPECT_EQ(over.importer().leftOut(), "1 INSERT W2");
}

TEST_F(Dxf2drwReader, ATextTooLongForTheRecordIsCutAndNamed) {
    // The record holds 32767 bytes: a longer text was cut without a word, then cut to 32,766
    // characters and named as not transferred. The line end falls away when a text of 32,767
    // characters is written.
    struct Case {
        std::size_t length;
        const char* cut;
    } cases[] = {{32766, ""}, {32767, ""}, {32768, "1 TEXT"}, {10 * 1000 * 1000, "1 TEXT"}};
    for (const Case& k : cases) {
        const std::string text(k.length, 'x');
        C_run r(dxf("", "", pairs({{0, "TEXT"}, {1, text.c_str()}, {10, "0"}, {20, "0"}, {40, "2.5"}})));
        ASSERT_EQ(r.exit, 0) << r.err();
        ASSERT_EQ(r.elements().size(), 1u);
        ASSERT_EQ(r.elements()[0]->getType(), type_text);
        const std::string& got = static_cast<const CTEXT*>(r.elements()[0])->data().text;
        EXPECT_EQ(got.size(), std::min<std::size_t>(k.length, 32767) + 1) << k.length;
        EXPECT_EQ(got.back(), '\n');
        EXPECT_EQ(r.importer().leftOut(), "") << k.length;
        EXPECT_EQ(r.importer().cutTexts(), k.cut) << k.length;
    }
}

TEST_F(Dxf2drwReader, DimensionsDrawTheirBlockWhereItStands) {
    std::string tables = layer_table({{"0", "7", "CONTINUOUS"}});
    std::string blocks = block("*D1", "0", "0", line("0", "0", "0", "30", "0"));
    std::string dim = pairs({{0, "DIMENSION"}, {8, "0"}, {2, "*d1"}, {10, "30"}, {20, "20"}, {12, "1"}, {22, "2"},
                             {41, "1"}, {42, "30"}, {50, "45"}});
    C_run r(dxf(tables, blocks, dim), "layer:DIMENSION=MASS\n");
    ASSERT_EQ(r.exit, 0) << r.err();
    auto g = C_run::oldest_first(*r.elements()[0]->asGroup());
    ASSERT_EQ(g.size(), 1u);
    expect_segment(g[0], 1, 2, 31, 2);
    EXPECT_EQ(attrs(g[0]).layer, 2);
    EXPECT_EQ(r.importer().layerTable().layerName(2).str(), "MASS");
}

TEST_F(Dxf2drwReader, ByBlockWordsInsideBlocks) {
    std::string blocks = block("B", "0", "0", pairs({{0, "LINE"}, {6, "DUBLOC"}}) + pairs({{0, "LINE"}, {6, "BYBLOCK"}}) +
                                                  pairs({{0, "LINE"}, {6, "VONBLOCK"}}));
    std::string insert = pairs({{0, "INSERT"}, {2, "B"}, {6, "DASHED"}});
    // The configured word gives the line type to the insertion; DXF's own BYBLOCK does so
    // with every word.
    struct Case {
        const char* config;
        int lineTypes[3];
    } cases[] = {
        {"ltype:DASHED=1\n", {0, 1, 1}},
        {"konv:NATIONALITY=3\nltype:DASHED=1\n", {1, 1, 0}},
    };
    for (const Case& k : cases) {
        C_run r(dxf("", blocks, insert), k.config);
        auto g = C_run::oldest_first(*r.elements()[0]->asGroup());
        ASSERT_EQ(g.size(), 3u) << k.config;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(attrs(g[i]).lineType, k.lineTypes[i]) << k.config << i;
    }
}

// --- the whole conversion ------------------------------------------------------------------------

TEST_F(Dxf2drwReader, AConversionWithoutElementsWritesHeaderAndLayers) {
    std::string text = header_section() + layer_table({{"0", "7", "CONTINUOUS"}}) + section("ENTITIES", "") +
                       pairs({{0, "EOF"}});
    std::vector<unsigned char> bytes;
    C_captured out, err;
    ASSERT_EQ(convert_dxf_buffer(text.data(), text.size(), "", 0, bytes, out.file(), err.file()), 0);
    std::string s(bytes.begin(), bytes.end());
    EXPECT_EQ(s.substr(0, 22), "Wendra Drawing 9\n4.0 A");
    std::string layers = s.substr(s.find("NONE_NR%$\n") + 10);
    // Layer 0 as the file gives it: used, shown and editable (0x06).
    EXPECT_EQ(layers, std::string("\xCC\xCC\xCC\xCC\x05\x01\x06\x00\x01" "0\xCC\xCC\xCC\xCC\x06", 15));
}

TEST(Dxf2drwProgram, CommandLine) {
    const std::string prefix = "/home/u/Wendra\\dxf-";
    struct Case {
        const char* what;
        std::vector<std::string> words;
        C_command::Action action;
        int mode;
        const char* input;
        const char* output;
    } cases[] = {
        {"the version", {"dxf2drw", "v"}, C_command::version, 0, "", ""},
        {"the input alone", {"dxf2drw", "a.dxf"}, C_command::usage, 0, "", ""},
        {"paths as words", {"dxf2drw", "a b.dxf", "c.wdn"}, C_command::convert, 0, "a b.dxf", "c.wdn"},
        {"a split path, a temporary name, -sw", {"dxf2drw", "a", "b", "c.dxf", "/HOME/u/Wendra/DXF-x1", "-sw"},
         C_command::convert, 1, "a b c.dxf", "/HOME/u/Wendra/DXF-x1"},
        {"-sw in capitals", {"dxf2drw", "a", "/home/u/Wendra/dxf-x1", "-SW"}, C_command::convert, 0, "a",
         "/home/u/Wendra/dxf-x1"},
        {"one more word after -sw", {"dxf2drw", "a", "b", "/home/u/Wendra/dxf-x1", "-sw", "x"}, C_command::convert, 0,
         "a b", "/home/u/Wendra/dxf-x1"},
        {"a folder in word 0", {"/opt/bin/dxf2drw", "a.dxf", "b.wdn", "-sw"}, C_command::convert, 1, "a.dxf", "b.wdn"},
        {"another name: title blocks", {"dxf2tbl", "a b", "c", "-Z"}, C_command::convert, 2, "a b", "c"},
    };
    for (const Case& k : cases) {
        C_command c = parse_command_line(k.words, prefix);
        EXPECT_EQ(c.action, k.action) << k.what;
        if (k.action != C_command::convert) continue;
        EXPECT_EQ(c.mode, k.mode) << k.what;
        EXPECT_EQ(c.input, k.input) << k.what;
        EXPECT_EQ(c.output, k.output) << k.what;
    }
}
