// tests/iges2drw/text_blocks_test.cpp - texts of more than one line through the IGES roads into
// iges2drw and into the translator's import (from the translator's export at both levels and from
// drw2iges): each comes back as one text of its lines, in its place, nothing more.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/road_sheet_testing.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/layer_table.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

struct Drawn_text {
    const char* text;
    double x, y, height, degrees;
};
const Drawn_text drawn_texts[] = {
    {"Zeile 1\nZeile 2\n", 10, 20, 3.5, 0},
    {"A\nBB\nC\n", 100, 60, 5, 0},
    {"Eins\nZwei\n", 200, 40, 3.5, 30},
};

class TextBlocks : public Iges2drwRoadTest {
protected:
    void SetUp() override {
#if !defined(FELSWAY_BINARY) || !defined(AQLRUN_BINARY) || !defined(DRW2IGES_BINARY) || !defined(IGES2DRW_BINARY)
        GTEST_SKIP() << "the translator or the converters are not built";
#endif
        setUpSheet("");
        C_layer_table& t = settings.layerTable();
        t.setLayerName(4, "Texte");
        t.setState(4, layer_used | layer_editable | layer_drawable);
        C_database db;
        for (const Drawn_text& x : drawn_texts) {
            C_text_data d = settings.textStyle();
            d.position = C_point(x.x, x.y);
            d.height = static_cast<float>(x.height);
            d.angle = x.degrees * std::numbers::pi / 180;
            d.widthFactor = 1.0f;
            d.text = C_string(x.text);
            d.countLines();
            auto* e = new CTEXT(d);
            e->setLayer(4);
            db.insert(e);
            kept.push_back(d);
        }
        storeTextExport(db);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(save_drawing_file(path("saved.wdn").c_str(), db, 3).ok());
    }

    bool ran(const std::vector<std::string>& args, bool four = false) {
        program_run r = run(args);
        EXPECT_TRUE(r.status == 0 || (four && r.status == 4)) << args[0] << ": " << r.out << r.err;
        return r.status == 0 || (four && r.status == 4);
    }
    std::vector<C_text_data> kept;
};

// Each drawn text of two or three lines comes back as one text with its lines, height, direction
// and place; no other text comes back.
TEST_F(TextBlocks, ATextOfSeveralLinesComesBackAsOneText) {
#if defined(FELSWAY_BINARY) && defined(AQLRUN_BINARY) && defined(DRW2IGES_BINARY) && defined(IGES2DRW_BINARY)
    const std::string igs = path("road.igs"), back = path("back.wdn");
    auto converterIn = [&] { return ran({IGES2DRW_BINARY, igs, back}, true); };
    auto translatorOut = [&](const char* level) {
        return ran({FELSWAY_BINARY, "-drw2iges", level, igs, path("drawing.txt"), path("out.cfg")});
    };
    auto drw2iges = [&] {
        std::ofstream(path("user/iges/drw2iges.cfg")) << installed("drw2iges.cfg");
        return ran({DRW2IGES_BINARY, path("saved.wdn"), igs});
    };
    auto translatorIn = [&] {
        const std::string script = path("back.aql");
        return ran({FELSWAY_BINARY, "-iges2drw", igs, script, path("in.cfg")}) &&
               ran({AQLRUN_BINARY, "--drawing", back, "--config", path("in.cfg"), script});
    };
    const struct {
        const char* name;
        std::function<bool()> carry;
    } roads[] = {
        {"felsway -drw2iges -plus, iges2drw", [&] { return translatorOut("-plus") && converterIn(); }},
        {"felsway -drw2iges -g1b1, iges2drw", [&] { return translatorOut("-g1b1") && converterIn(); }},
        {"drw2iges, iges2drw", [&] { return drw2iges() && converterIn(); }},
        {"felsway -drw2iges -plus, felsway -iges2drw", [&] { return translatorOut("-plus") && translatorIn(); }},
        {"felsway -drw2iges -g1b1, felsway -iges2drw", [&] { return translatorOut("-g1b1") && translatorIn(); }},
        {"drw2iges, felsway -iges2drw", [&] { return drw2iges() && translatorIn(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        std::filesystem::remove(back);
        settings.layerTable().resetAll();
        settings.layerTable().clearNames();
        ASSERT_TRUE(road.carry());
        std::unique_ptr<C_database> db = reload(back);
        ASSERT_TRUE(db);
        std::vector<CTEXT*> texts = of_type<CTEXT>(leaves_of(*db->rootGroup()), 14);
        std::string got;
        for (const CTEXT* t : texts) {
            const C_text_data& d = t->textData();
            got += "\n  \"" + std::string(d.text.text() ? d.text.text() : "") + "\"";
        }
        ASSERT_EQ(texts.size(), kept.size()) << got;
        for (const C_text_data& want : kept) {
            SCOPED_TRACE(want.text.text());
            const CTEXT* found = nullptr;
            for (const CTEXT* t : texts)
                if (t->textData().text == want.text) found = t;
            ASSERT_NE(found, nullptr) << got;
            const C_text_data& d = found->textData();
            EXPECT_EQ(d.lines, want.lines);
            EXPECT_NEAR(d.height, want.height, 1e-6);
            EXPECT_NEAR(std::remainder(d.angle - want.angle, 2 * std::numbers::pi), 0, 1e-6);
            EXPECT_TRUE(near_point(d.position, want.position.x, want.position.y, 1e-3))
                << d.position.x << " " << d.position.y;
        }
    }
#endif
}

}  // namespace
