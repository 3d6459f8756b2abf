// tests/filecmds/exchange_roads_test.cpp - every road of the exchange formats with fake
// converters and a fake translator: the argument vectors, the working directories, the statuses
// (93, 1093, 1094, 2249, 6057, 8060), the temporary files, the configuration read back, the
// release argument, the DXF copy for the translator and the lock rule; the extension rule.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

#include "cadscript/cad_functions.h"
#include "cadscript/import_run.h"
#include "elements/group/group.h"
#include "elements/hatch/plane.h"
#include "elements/text/text.h"
#include "filecmds/exchange.h"
#include "filecmds/plot_road.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

constexpr const char* good_script =
    "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,30,5,0,{0},{})\n"
    "B=ZVCreatePointRelative(O,40,25,0,{0},{})\nL=ZVCreateLine(0,{\"1\" 0.1},A,B,0,{1},{})\n";

class Exchange_roads : public File_test {
protected:
    Exchange_roads() {
        source = drawingFile(folder / "quelle.wdn", 3, 50.0);
        fake("FAKE_DRAWING", source.string());
        script = folder / "import.aql";
        write_text(script, good_script);
        fake("FAKE_SCRIPT", script.string());
    }
    ~Exchange_roads() override {
        fs::remove_all(File_environment::root / "user" / "felsway");
        export_contour_groups = 0;
        export_group_records = 0;
        plot_device_name = saved_device_name;
        plot_window_to_file = saved_plot;
    }
    std::string install() const { return File_environment::installation.string(); }
    std::string config(const char* name) const { return (File_environment::installation / "felsway" / name).string(); }
    /// The files the roads leave in the user directory (temporary names begin with "~" there).
    static std::vector<std::string> userTemporaries() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(File_environment::root / "user")) {
            const std::string n = e.path().filename().string();
            if (n.rfind("dxf-", 0) == 0 || n.rfind("igs-", 0) == 0 || n.rfind("dwg-", 0) == 0) out.push_back(n);
        }
        return out;
    }
    static std::vector<std::string> exchangeTemporaries() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(File_environment::root / "exchange"))
            if (e.path().filename() != "dirname.txt") out.push_back(e.path().filename().string());
        return out;
    }
    fs::path source;
    fs::path script;
    decltype(plot_device_name) saved_device_name = plot_device_name;
    decltype(plot_window_to_file) saved_plot = plot_window_to_file;
};

// --- import ----------------------------------------------------------------------------------

TEST_F(Exchange_roads, ConvertersOfTheImport) {
    struct Row {
        int format;
        const char* program;
        const char* extra;   // last argument, "" none
        bool inInstallation;
        const char* file;
    };
    const Row rows[] = {
        {2, "dxf2drw", "", true, "teil.dxf"},
        {3, "iges2drw", "", true, "teil.igs"},
        {7, "dxf2tbl", "-Z", false, "kopf.dxf"},
        {8, "dxf2tbl", "-Z", false, "kopf.dxf"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        fs::remove(File_environment::root / "starts.log");
        dispatcher.calls.clear();
        write_text(folder / r.file, "foreign\n");
        settings.setOutputMode(r.format);
        files->setCurrentPath("");
        files->setCurrentName(r.file);
        EXPECT_EQ(files->execute(52, ""), 0);
        const auto s = starts();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].program, r.program);
        EXPECT_EQ(s[0].directory, r.inInstallation ? install() : folder.string());
        ASSERT_GE(s[0].args.size(), 2u);
        EXPECT_EQ(s[0].args[0], (folder / r.file).string());
        EXPECT_EQ(s[0].args[1].rfind((File_environment::root / "user").string() + "/", 0), 0u) << s[0].args[1];
        if (*r.extra) EXPECT_EQ(s[0].args.back(), r.extra);
        else EXPECT_EQ(s[0].args.size(), 2u);
        EXPECT_EQ(elementCount(), 3);
        EXPECT_TRUE(userTemporaries().empty());
        // The DXF or IGES file does not become the drawing's own file.
        EXPECT_STREQ(files->currentPath().text(), "");
        // A failed conversion: 1093, nothing left behind.
        setExit(r.program, 4);
        EXPECT_EQ(files->execute(52, ""), 1093);
        EXPECT_TRUE(userTemporaries().empty());
        setExit(r.program, 0);
        h.database().clearSelection();
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
    }
    // The DXF program switch adds "-sw"; a missing or empty name starts nothing.
    settings.setOutputMode(2);
    settings.setDxfProgramSwitch(1);
    fs::remove(File_environment::root / "starts.log");
    files->setCurrentName("teil.dxf");
    EXPECT_EQ(files->execute(52, ""), 0);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].args.back(), "-sw");
    files->setCurrentName("");
    EXPECT_EQ(files->execute(52, ""), 1093);
    files->setCurrentName("fehlt.dxf");
    EXPECT_EQ(files->execute(52, ""), 1093);
    EXPECT_EQ(starts().size(), 1u);
}

TEST_F(Exchange_roads, OutsideConvertersOfThe3DAndSolidRoads) {
    write_text(folder / "modell.3d", "3d\n");
    settings.setOutputMode(5);
    files->setCurrentName("modell.3d");
    EXPECT_EQ(files->execute(52, ""), 0);
    auto s = starts();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].program, "trimorph");
    ASSERT_EQ(s[0].args.size(), 4u);
    EXPECT_EQ(s[0].args[1].rfind((File_environment::root / "exchange" / "trimorph-").string(), 0), 0u);
    EXPECT_EQ(s[0].args[2], std::to_string(settings.paperFormat()));
    EXPECT_EQ(s[0].args[3], std::to_string(settings.importSwitch()));
    EXPECT_TRUE(exchangeTemporaries().empty());
    // The solid road extends the name even when the conversion fails.
    settings.setOutputMode(6);
    files->setCurrentName("koerper");
    EXPECT_EQ(files->execute(52, ""), 1093);
    EXPECT_STREQ(files->currentName().text(), "koerper.n2d");
    write_text(folder / "welle.n2d", "solid\n");
    files->setCurrentName("welle");
    setExit("solidmill", 1);
    EXPECT_EQ(files->execute(52, ""), 1093);
    s = starts();
    ASSERT_EQ(s.back().program, "solidmill");
    EXPECT_EQ(s.back().args[0], (folder / "welle.n2d").string());
    EXPECT_TRUE(exchangeTemporaries().empty());
}

TEST_F(Exchange_roads, TranslatorImportRoads) {
    struct Row {
        int format;
        int dwgSwitch;
        int oldConverter;
        int felswayExit;
        int dwgferryExit;
        std::vector<std::string> programs;   // started in order
        int status;
    };
    const Row rows[] = {
        {11, 0, 0, 0, 0, {"felsway"}, 0},
        {10, 0, 0, 0, 0, {"felsway"}, 0},
        {9, 0, 1, 0, 0, {"felsway"}, 0},
        {9, 1, 0, 0, 0, {"dwgferry"}, 0},                     // key 185 at 0: the converter alone
        {9, 1, 1, 0, 0, {"felsway"}, 0},
        {9, 1, 1, 5, 0, {"felsway", "dwgferry"}, 0},          // the converter after a failure
        {9, 1, 1, 5, 3, {"felsway", "dwgferry"}, 1093},       // both fail: no script, no success
        {11, 0, 0, 31, 0, {"felsway"}, 1093},
    };
    const char* names[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           "teil.dwg", "teil.dxf", "teil.igs"};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.format << " " << r.dwgSwitch << r.oldConverter << " " << r.felswayExit);
        fs::remove(File_environment::root / "starts.log");
        settings.setOutputMode(r.format);
        settings.setDwgConverterSwitch(r.dwgSwitch);
        settings.setOldConverter(r.oldConverter);
        setExit("felsway", r.felswayExit);
        setExit("dwgferry", r.dwgferryExit);
        write_text(folder / names[r.format], "foreign\n");
        files->setCurrentName(names[r.format]);
        EXPECT_EQ(files->execute(52, ""), r.status);
        const auto s = starts();
        ASSERT_EQ(s.size(), r.programs.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i].program, r.programs[i]);
            EXPECT_EQ(s[i].directory, install());
            ASSERT_EQ(s[i].args.size(), 5u);
            EXPECT_EQ(s[i].args[0], import_mode_option(r.format));
            EXPECT_EQ(s[i].args[1], "-plus");
            // A DXF file goes to the translator as a copy (T), whose script is T.aql.
            if (r.format == 10)
                EXPECT_EQ(s[i].args[2] + ".aql", s[i].args[3]);
            else
                EXPECT_EQ(s[i].args[2], (folder / names[r.format]).string());
            EXPECT_EQ(s[i].args[3].substr(s[i].args[3].size() - 4), ".aql");
            EXPECT_EQ(s[i].args[4], config(import_config_name(r.format)));
        }
        EXPECT_TRUE(userTemporaries().empty());
        setExit("felsway", 0);
        setExit("dwgferry", 0);
    }
    settings.setDwgConverterSwitch(0);
    settings.setOldConverter(0);
}

// Into an empty drawing the script's elements are moved to the origin and the sheet follows
// them; a script that does not parse is refused and its files go.
TEST_F(Exchange_roads, TranslatorImportFitsAnEmptyDrawing) {
    settings.setOutputMode(11);
    write_text(folder / "teil.igs", "foreign\n");
    files->setCurrentName("teil.igs");
    EXPECT_EQ(files->execute(52, ""), 0);
    ASSERT_EQ(elementCount(), 1);
    C_group* root = h.database().rootGroup();
    root->recomputeBox();
    C_box box;
    root->getBox(box);
    EXPECT_NEAR(box.min.x, settings.origin().x, 1e-9);
    EXPECT_NEAR(box.min.y, settings.origin().y, 1e-9);
    EXPECT_EQ(dispatcher.of(6).size(), 1u);
    EXPECT_EQ(dispatcher.of(6)[0].subcode, 10000);
    EXPECT_EQ(dispatcher.of(21).size(), 1u);
    // A new drawing named after the file: its title and the name its first save offers.
    EXPECT_NE(files->windowTitle().view().find("teil.wdn"), std::string_view::npos) << files->windowTitle().text();
    EXPECT_EQ(files->windowTitle().view().find("teil.igs"), std::string_view::npos);
    EXPECT_TRUE(files->importedDrawing());
    EXPECT_TRUE(files->currentPath().isEmpty());
    // A second import adds to the drawing without moving it or touching the sheet.
    dispatcher.calls.clear();
    EXPECT_EQ(files->execute(52, ""), 0);
    EXPECT_EQ(elementCount(), 2);
    EXPECT_TRUE(dispatcher.of(6).empty());
    write_text(script, "C0=ZVGetWorld ()\nwhile do\n");
    EXPECT_EQ(files->execute(52, ""), 1093);
    EXPECT_EQ(elementCount(), 2);
    // No script at all (the translator wrote none) is a failure too.
    unsetenv("FAKE_SCRIPT");
    EXPECT_EQ(files->execute(52, ""), 1093);
    EXPECT_TRUE(userTemporaries().empty());
}

TEST_F(Exchange_roads, TranslatorImportPlacesElementsOfLayersThatAreOff) {
    // Drawn in a world of scale 0.5 at (100, 100): a line on a shown layer and one on a layer
    // that is off. Both take the world, and both move with the drawing onto the origin.
    settings.setOutputMode(10);
    settings.layerTable().endShowAll();
    write_text(script,
               "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nP=ZVCreatePointRelative(O,100,100,0,{0},{})\n"
               "C0=ZVCreateWorldFirstRota(P,0.0,0.5)\nO=ZVCreatePointOrigin(C0,\"\")\n"
               "A=ZVCreatePointRelative(O,0,0,0,{0},{})\nB=ZVCreatePointRelative(O,10,0,0,{0},{})\n"
               "C=ZVCreatePointRelative(O,0,10,0,{0},{})\nD=ZVCreatePointRelative(O,10,10,0,{0},{})\n"
               "L=ZVCreateLayer(\"8\", \"active\", {0})\nX=ZVCreateLine(0,{\"1\" 0.1},A,B,0,{1},{})\n"
               "L=ZVCreateLayer(\"9\", \"inactive\", {0})\nY=ZVCreateLine(0,{\"1\" 0.1},C,D,0,{1},{})\n");
    write_text(folder / "teil.dxf", "foreign\n");
    files->setCurrentName("teil.dxf");
    ASSERT_EQ(files->execute(52, ""), 0);
    std::vector<CLINE*> lines;
    C_leaf_iter it(*h.database().rootGroup());
    while (C_geometric* e = it.next())
        if (auto* l = dynamic_cast<CLINE*>(e)) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    if (lines[0]->isLayerShown()) std::swap(lines[0], lines[1]);
    ASSERT_FALSE(lines[0]->isLayerShown());
    ASSERT_TRUE(lines[1]->isLayerShown());
    const C_point o = settings.origin();
    auto at = [&](const C_point& p, double x, double y) {
        return std::fabs(p.x - o.x - x) < 1e-9 && std::fabs(p.y - o.y - y) < 1e-9;
    };
    EXPECT_TRUE(at(lines[1]->startPoint(), 0, 0) && at(lines[1]->endPoint(), 5, 0));
    EXPECT_TRUE(at(lines[0]->startPoint(), 0, 5) && at(lines[0]->endPoint(), 5, 5))
        << lines[0]->startPoint().x << " " << lines[0]->startPoint().y << " " << lines[0]->endPoint().x << " "
        << lines[0]->endPoint().y;
}

TEST_F(Exchange_roads, TheTranslatorGetsACopyOfADxfFile) {
    settings.setOutputMode(10);
    std::string text = "0\nTEXT\n1\n10";
    text += '\xB1';
    text += "0,1\n";
    write_text(folder / "plan.dxf", text);
    fs::create_directories(folder / "alt.dxf");
    write_text(folder / "alt.dxf" / "plan.dxf", text);
    for (const fs::path& input : {folder / "plan.dxf", folder / "alt.dxf" / "plan.dxf"}) {
        fs::remove(File_environment::root / "starts.log");
        files->setCurrentName(input.c_str());
        setExit("felsway", 9);
        EXPECT_EQ(files->execute(52, ""), 1093);
        const auto s = starts();
        ASSERT_EQ(s.size(), 1u);
        if (input == folder / "plan.dxf") {
            EXPECT_NE(s[0].args[2], input.string()) << "a copy";
            EXPECT_EQ(s[0].args[2] + ".aql", s[0].args[3]);
        } else {
            EXPECT_EQ(s[0].args[2], input.string()) << "the first \".dxf\" is a folder's";
        }
    }
    // The copy itself.
    const fs::path copy = folder / "kopie";
    ASSERT_TRUE(copy_dxf_for_translator((folder / "plan.dxf").string(), copy.string()));
    std::string expected = text;
    expected[expected.find('\xB1')] = '\x7F';
    EXPECT_EQ(read_text(copy), expected);
    EXPECT_TRUE(is_plain_dxf_path("/a/b.dxf"));
    EXPECT_FALSE(is_plain_dxf_path("/a.dxf/b.dxf"));
    EXPECT_FALSE(is_plain_dxf_path("/a/b.DXF"));
}

TEST_F(Exchange_roads, ImportKeysOfTheConfiguration) {
    fs::create_directories(File_environment::root / "user" / "felsway");
    write_text(File_environment::root / "user" / "felsway" / "iges2drw_neu.cfg",
               "TRAN_Wendra_Font ARIAL normal\nTRANIN_Wendra_fontfac ARIAL 0.8\nDWGIN_SPLINE no\n");
    write_text(File_environment::root / "user" / "felsway" / "dwgin.cfg",
               "TRAN_Wendra_Font ARIAL normal\nTRANIN_Wendra_Font TXT iso\nDWGIN_SPLINE Nein\n");
    write_text(folder / "teil.igs", "foreign\n");
    settings.setOutputMode(11);
    files->setCurrentName("teil.igs");
    EXPECT_EQ(files->execute(52, ""), 0);
    // The user's configuration wins over the installation's.
    EXPECT_EQ(starts().back().args[4], (File_environment::root / "user" / "felsway" / "iges2drw_neu.cfg").string());
    C_import_settings& s = import_settings();
    ASSERT_EQ(s.fontMap.size(), 1u);
    EXPECT_STREQ(s.fontMap[0].foreign.text(), "ARIAL");
    EXPECT_TRUE(s.splineAsLines);
    // A merge reads "dwgin.cfg", ignores "TRAN_" lines and keeps the spline switch.
    import_settings().splineAsLines = false;
    files->setExchangeName("teil.igs");
    EXPECT_EQ(files->execute(55, ""), 0);
    EXPECT_EQ(starts().back().args[4], (File_environment::root / "user" / "felsway" / "dwgin.cfg").string());
    ASSERT_EQ(s.fontMap.size(), 1u);
    EXPECT_STREQ(s.fontMap[0].foreign.text(), "TXT");
    EXPECT_FALSE(s.splineAsLines);
    // The spline key with "Ja" leaves the switch off.
    parse_import_settings("DWGIN_SPLINE Ja\n", 16, true);
    EXPECT_FALSE(s.splineAsLines);
}

// --- export ----------------------------------------------------------------------------------

TEST_F(Exchange_roads, ConvertersOfTheExport) {
    struct Row {
        int format;
        const char* program;
        std::vector<std::string> tail;   // after the temporary and the target
        bool inInstallation;
        const char* target;
    };
    line(0, 0, 10, 0);
    settings.setDxfLanguage("D");
    const Row rows[] = {
        {2, "drw2dxf", {"-D"}, true, "aus.dxf"},
        {3, "drw2iges", {}, true, "aus.igs"},
        {7, "tbl2dxf", {"-D"}, false, "kopf.wdn"},   // no extension of its own: a drawing's
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        fs::remove(File_environment::root / "starts.log");
        settings.setOutputMode(r.format);
        h.database().setModified(1);
        const fs::path kept = folder / ("given-" + std::to_string(r.format));
        fake("FAKE_KEEP", kept.string());
        files->setCurrentName(fs::path(r.target).stem().c_str());   // the extension comes from the format
        h.messages().answerOffered();
        EXPECT_EQ(files->execute(51, ""), 0);
        const auto s = starts();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].program, r.program);
        EXPECT_EQ(s[0].directory, r.inInstallation ? install() : folder.string());
        ASSERT_EQ(s[0].args.size(), 2 + r.tail.size());
        EXPECT_EQ(s[0].args[1], (folder / r.target).string());
        EXPECT_EQ(std::vector<std::string>(s[0].args.begin() + 2, s[0].args.end()), r.tail);
        // The converter got a drawing for the converter programs.
        EXPECT_EQ(read_text(kept).rfind("Wendra Drawing ", 0), 0u);
        EXPECT_NE(read_text(kept).find("5.A D"), std::string::npos);
        EXPECT_TRUE(userTemporaries().empty());
        EXPECT_EQ(h.database().isModified(), 1) << "an export is no save of the drawing";
        // A failed conversion: 1094 about the selected name.
        setExit(r.program, 2);
        h.messages().answerOffered();
        h.messages().answerYesNo(true);   // overwrite
        EXPECT_EQ(files->execute(51, ""), 1094);
        setExit(r.program, 0);
        EXPECT_TRUE(userTemporaries().empty());
    }
}

TEST_F(Exchange_roads, TranslatorExportRoads) {
    fs::create_directories(File_environment::root / "user" / "felsway");
    write_text(File_environment::root / "user" / "felsway" / "dwgout.cfg",
               "DWGOUT_CONTOUR ja\nTRAN_ACAD 2004\nTRAN_ACAD 12\n");
    write_text(File_environment::root / "user" / "felsway" / "drw2dxf_neu.cfg", "TRAN_ACAD 2007\n");
    line(0, 0, 10, 0);
    struct Row {
        int format;
        bool plane;
        int dwgSwitch;
        const char* program;
        const char* acad;   // "" none
        const char* configName;
    };
    const Row rows[] = {
        {9, false, 0, "felsway", "-acad2004", "dwgout.cfg"},
        {9, false, 1, "dwgferry", "-acad2004", "dwgout.cfg"},
        {9, true, 1, "felsway", "-acad2000", "dwgout.cfg"},   // planes: release at most 2000
        {10, false, 0, "dwgferry", "-acad2007", "drw2dxf_neu.cfg"},
        {10, true, 0, "felsway", "-acad2000", "drw2dxf_neu.cfg"},
        {11, false, 0, "dwgferry", "", "drw2iges_neu.cfg"},
    };
    CPLANE* plane = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.format << " " << r.plane << r.dwgSwitch);
        if (r.plane && !plane) {
            C_tslist<C_geometric> contour;
            contour.append(new CLINE(C_point(0, 0), C_point(20, 0)));
            contour.append(new CLINE(C_point(20, 0), C_point(20, 20)));
            contour.append(new CLINE(C_point(20, 20), C_point(0, 20)));
            contour.append(new CLINE(C_point(0, 20), C_point(0, 0)));
            plane = new CPLANE(contour);
            h.database().insert(plane);
        } else if (!r.plane && plane) {
            h.database().deleteElement(plane);
            plane = nullptr;
        }
        fs::remove(File_environment::root / "starts.log");
        settings.setOutputMode(r.format);
        settings.setDwgConverterSwitch(r.dwgSwitch);
        const fs::path kept = folder / "text-export.txt";
        fake("FAKE_KEEP", kept.string());
        files->setCurrentName("aus");
        h.messages().answerOffered();   // the fake translator writes no target: no overwrite question
        EXPECT_EQ(files->execute(51, ""), 0);
        const auto s = starts();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].program, r.program);
        EXPECT_EQ(s[0].directory, install());
        std::vector<std::string> args{export_mode_option(r.format)};
        if (*r.acad) args.push_back(r.acad);
        const std::string ext = extension_for(r.format, 0).primary;
        args.push_back((folder / ("aus" + ext)).string());
        ASSERT_EQ(s[0].args.size(), args.size() + 2);
        for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(s[0].args[i], args[i]) << i;
        const fs::path userConfig = File_environment::root / "user" / "felsway" / r.configName;
        EXPECT_EQ(s[0].args.back(), fs::exists(userConfig) ? userConfig.string() : config(r.configName));
        EXPECT_EQ(read_text(kept).rfind("TOP: Output from Wendra", 0), 0u);
        EXPECT_TRUE(userTemporaries().empty());
    }
    settings.setDwgConverterSwitch(0);
    // A failing translator: 1094.
    settings.setOutputMode(11);
    setExit("dwgferry", 21);
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(51, ""), 1094);
    EXPECT_TRUE(userTemporaries().empty());
}

TEST_F(Exchange_roads, ExportKeysAndTheRelease) {
    struct Row {
        const char* text;
        int contours, groups, help, fonts;
    };
    export_contour_groups = 1;
    const Row rows[] = {
        {"", 1, 0, 0, 0},   // the contour and group switches keep their values until a line sets them
        {"DWGOUT_CONTOUR nein\nDWGOUT_GRUPPEN ja\nDWGOUT_HILFSELEMENTE Yes\n", 0, 1, 1, 0},
        {"TRANOUT_GRUPPEN x\nTRAN_Wendra_Font a b\nTRANOUT_Wendra_Font c d\nTRANIN_Wendra_Font e f\n", 0, 0, 0, 2},
        {"DWGOUT_CONTOUR\nTRANOUT_CONTOUR ja\n", 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        parse_export_settings(r.text, std::strlen(r.text));
        EXPECT_EQ(export_contour_groups, r.contours) << r.text;
        EXPECT_EQ(export_group_records, r.groups) << r.text;
        EXPECT_EQ(export_auxiliary_elements, r.help) << r.text;
        EXPECT_EQ(static_cast<int>(import_settings().fontMap.size()), r.fonts) << r.text;
        EXPECT_EQ(export_font_table().count, r.fonts) << r.text;
    }
    // The texts of the export name their fonts by the pairs: the drawing font d leaves as c.
    parse_export_settings(rows[2].text, std::strlen(rows[2].text));
    ASSERT_NE(export_font_table().foreignName(C_string("d")), nullptr);
    EXPECT_STREQ(export_font_table().foreignName(C_string("d"))->text(), "c");
    EXPECT_EQ(export_font_table().foreignName(C_string("c")), nullptr);
    // The shipped export configurations name the dimension font, whose signs the translator
    // writes as the format's own.
    for (const char* name : {"drw2dxf_neu.cfg", "drw2iges_neu.cfg", "dwgout.cfg"}) {
        ASSERT_TRUE(load_export_settings(config(name).c_str())) << name;
        const C_string* foreign = export_font_table().foreignName(C_string("mass"));
        ASSERT_NE(foreign, nullptr) << name;
        EXPECT_STREQ(foreign->text(), "mass") << name;
    }
    parse_export_settings("", 0);
    EXPECT_EQ(parse_release("", 0), "14");
    const std::string two = "X 1\nTRAN_ACAD 2004\nTRAN_ACAD 12\n";
    EXPECT_EQ(parse_release(two.data(), two.size()), "2004");
    EXPECT_EQ(export_release("2004", 1), "2000");
    EXPECT_EQ(export_release("2004", 0), "2004");
    EXPECT_EQ(export_release("14", 3), "14");
    EXPECT_FALSE(load_export_settings((folder / "fehlt.cfg").c_str()));
}

// The automatic DXF copy through drw2dxf and the plot copy through the plot road, with their
// failure statuses; the first failing copy is answered.
TEST_F(Exchange_roads, AutomaticCopiesAndTheirStatuses) {
    line(0, 0, 10, 0);
    files->setCurrentName("teil");
    settings.setDxfBackup(2);
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(51, ""), 0);
    auto s = starts();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].program, "drw2dxf");
    EXPECT_EQ(s[0].args[1], (folder / "teil.dxf").string()) << "beside the drawing, .wdn cut";
    setExit("drw2dxf", 1);
    h.messages().answerOffered();
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(51, ""), 6057);
    EXPECT_STREQ(files->statusFileName(6).text(), (folder / "teil.dxf").c_str());
    EXPECT_TRUE(fs::exists(folder / "teil.wdn")) << "the drawing itself is saved";
    setExit("drw2dxf", 0);

    // Mode 1 with "./dxf": a sub-folder of the drawing's folder, made when missing.
    settings.setDxfBackup(1);
    settings.setFolder(112, "./dxf");
    fs::remove(File_environment::root / "starts.log");
    h.messages().answerOffered();
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(51, ""), 0);
    EXPECT_TRUE(fs::is_directory(folder / "dxf"));
    EXPECT_EQ(starts()[0].args[1], (folder / "dxf" / "teil.dxf").string());
    settings.setDxfBackup(0);
    settings.setFolder(112, "");

    // The plot copy: no plotter device gives message 174; a failing plot 8060.
    settings.setPlotFileBackup(2);
    plot_device_name = [](int) { return std::string(); };
    h.messages().clear();
    h.messages().answerOffered();
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(51, ""), 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{174});
    plot_device_name = [](int) { return std::string("H2"); };
    std::string plotted;
    static std::string* where = nullptr;
    where = &plotted;
    plot_window_to_file = [](const std::string& device, const C_box&, double, const char* path, int, int& word) {
        *where = std::string(path) + " " + device + " " + std::to_string(word);
        word = 1;
        return true;
    };
    h.messages().answerOffered();
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(51, ""), 8060);
    EXPECT_EQ(plotted, (folder / "teil.H2").string() + " H2 0");
    EXPECT_STREQ(files->statusFileName(8).text(), (folder / "teil.H2").c_str());
    EXPECT_EQ(plot_start_status("HR"), 3);
    EXPECT_EQ(plot_start_status("Hf"), 1);
    EXPECT_EQ(plot_start_status("Hr"), 2);
    EXPECT_EQ(plot_start_status("B1"), 0);
    settings.setPlotFileBackup(0);
}

// --- merge -----------------------------------------------------------------------------------

TEST_F(Exchange_roads, MergeRoadsAndTheirStatuses) {
    struct Row {
        int format;
        int dwgSwitch;
        const char* failing;   // the program that fails, "" none
        std::vector<std::string> programs;
        int status;
    };
    const Row rows[] = {
        {1, 0, "", {}, 0},
        {7, 0, "", {}, 0},   // no dxf2tbl road for 7 in a merge: a native drawing
        {2, 0, "", {"dxf2drw"}, 0},
        {2, 0, "dxf2drw", {"dxf2drw"}, 2249},
        {3, 0, "iges2drw", {"iges2drw"}, 2249},
        {8, 0, "", {"dxf2tbl"}, 0},
        {11, 0, "", {"felsway"}, 0},
        {11, 0, "felsway", {"felsway"}, 1094},
        {9, 1, "", {"dwgferry"}, 0},   // the DWG converter switch: dwgferry only, whatever key 185 says
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.format << " " << r.failing);
        fs::remove(File_environment::root / "starts.log");
        dispatcher.calls.clear();
        settings.setOutputMode(r.format);
        settings.setDwgConverterSwitch(r.dwgSwitch);
        settings.setOldConverter(1);
        if (*r.failing) setExit(r.failing, 3);
        files->setExchangeName(r.format == 1 || r.format == 7 ? source.c_str() : "quelle.wdn");
        EXPECT_EQ(files->execute(55, ""), r.status);
        std::vector<std::string> programs;
        for (const Start& s : starts()) programs.push_back(s.program);
        EXPECT_EQ(programs, r.programs);
        if (r.status == 0 && r.format != 8) {
            ASSERT_EQ(dispatcher.of(20).size(), 1u);
            EXPECT_EQ(dispatcher.of(20)[0].subcode, 265);   // placed by one click
            EXPECT_NE(placement_symbol, nullptr);
        }
        if (r.status == 0 && r.format == 8) {
            EXPECT_TRUE(dispatcher.of(20).empty()) << "the sheet-metal merge starts nothing";
        }
        if (r.status != 0) {
            EXPECT_EQ(placement_symbol, nullptr);
            EXPECT_TRUE(dispatcher.of(20).empty());
        }
        EXPECT_TRUE(userTemporaries().empty());
        if (*r.failing) setExit(r.failing, 0);
        replace_placement_symbol(nullptr);
    }
    settings.setDwgConverterSwitch(0);
    settings.setOldConverter(0);
    // Not found: 2249 about the exchange file; a script that does not parse: 1093.
    settings.setOutputMode(1);
    files->setExchangeName("gibt_es_nicht");
    EXPECT_EQ(files->execute(55, ""), 2249);
    settings.setOutputMode(10);
    write_text(script, "while do\n");
    files->setExchangeName("quelle.wdn");
    EXPECT_EQ(files->execute(55, ""), 1093);
}

// --- the lock of an opened drawing ---------------------------------------------------------------

TEST_F(Exchange_roads, LockFilesOfOpenedDrawings) {
    settings.setWriteProtection(1);
    const fs::path own = folder / "eigen.wdn";
    drawingFile(own, 2);
    files->setCurrentName(own.c_str());
    EXPECT_EQ(files->execute(52, ""), 0);
    const fs::path lockFile = own.string() + ".$$$";
    EXPECT_EQ(read_text(lockFile), "temporaere Wendra-Datei\n");
    EXPECT_EQ(files->ownLock().flag, 1);
    // The own lock does not keep the drawing from being saved again.
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(48, ""), 0);
    // A drawing locked by another session opens with message 1159 and cannot be saved over.
    const fs::path other = folder / "fremd.wdn";
    drawingFile(other, 1);
    write_text(other.string() + ".$$$", "temporaere Wendra-Datei\n");
    dispatcher.calls.clear();
    while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
    files->setCurrentPath("");
    files->setCurrentName(other.c_str());
    h.messages().clear();
    EXPECT_EQ(files->execute(52, ""), 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{1159});
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(files->foreignLock().flag, 1);
    const std::string before = read_text(other);
    h.messages().answerOffered();
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(51, ""), 1094);
    EXPECT_EQ(read_text(other), before);
    // Saving as a new drawing records and creates its own lock.
    files->releaseOwnLock();
    files->setCurrentName((folder / "neu.wdn").c_str());
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(51, ""), 0);
    EXPECT_EQ(read_text(folder / "neu.wdn.$$$"), "temporaere Wendra-Datei\n");
}

// --- extensions ------------------------------------------------------------------------------

TEST(Extensions, TheExchangeFormatDecidesFirst) {
    struct Row {
        const char* name;
        int format, kind, automatic;
        const char* result;
    };
    const Row rows[] = {
        {"plan", 1, 0, 1, "plan.wdn"},
        {"plan.wdn", 1, 0, 1, "plan.wdn"},
        {"plan.sym", 1, 0, 1, "plan.sym"},
        {"plan.WDN", 1, 0, 1, "plan.WDN.wdn"},
        {"valve", 1, 1, 1, "valve.sym"},
        {"valve.wdn", 1, 1, 1, "valve.wdn"},
        {"layers", 1, 2, 1, "layers.txt"},
        {"layers", 10, 2, 1, "layers.dxf"},
        {"layers", 9, 2, 1, "layers.dwg"},
        {"old.plans/plan", 1, 0, 1, "old.plans/plan.wdn"},
        {"plan.dxf.bak", 2, 0, 1, "plan.dxf.bak.dxf"},
        {"plan", 3, 0, 1, "plan.igs"},
        {"plan", 11, 1, 1, "plan.igs"},
        {"plan", 12, 0, 1, "plan.tif"},
        {"plan", 13, 0, 1, "plan.jpg"},
        {"plan", 14, 0, 1, "plan.pdf"},
        {"plan", 4, 0, 1, "plan.wdn"},
        {"plan", 2, 0, 0, "plan"},
        {"plan", 1, 1, 0, "plan"},
    };
    for (const Row& r : rows) {
        C_string name(r.name);
        add_extension(name, r.kind, r.format, r.automatic);
        EXPECT_STREQ(name.text(), r.result) << r.name << " " << r.format << " " << r.kind;
    }
}

} // namespace
