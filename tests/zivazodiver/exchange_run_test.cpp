// tests/zivazodiver/exchange_run_test.cpp - the drawing program's exchange with the real
// title-block editor on a private X server: built-in function 132 hands the fields over, the
// user types into the editor (xdotool) and confirms, and the drawing's fields take the answer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/message.h"
#include "core/path.h"
#include "database/database.h"
#include "elements/text/text.h"
#include "filecmds/title_block_functions.h"
#include "settings/settings.h"
#include "tests/core/env_fixture.h"
#include "tests/tools/gui_testing.h"
#include "tests/tools/x_session.h"

namespace fs = std::filesystem;

using gui_testing::read_all;

namespace {

std::string record(const std::string& s) {
    return std::string(1, static_cast<char>(s.size() >> 8)) + static_cast<char>(s.size() & 0xff) + s;
}

CTITLEFIELD* field(C_database& db, int n, const char* value) {
    C_text_data t = settings.textStyle();
    t.position = C_point(10.0, 10.0 * n);
    const std::string name = "F" + std::to_string(n);
    t.text = name.c_str();
    t.countLines();
    CTEXT placeholder(t);
    auto* f = new CTITLEFIELD(placeholder);
    f->setText(value);
    db.insert(f);
    return f;
}

TEST(ExchangeRun, TheEditorAnswersTheDrawing) {
    if (!x_testing::tools_available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    if (!fs::exists(x_testing::program("zivazodiver"))) GTEST_SKIP() << "zivazodiver is not built";
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    wendra_testing::Temp_dir dir("exchange-run");
    const fs::path root = dir.path();
    fs::create_directories(root / "defaults");
    fs::create_directories(root / "exchange");
    const std::string bin = fs::path(x_testing::program("zivazodiver")).parent_path().string();
    wendra_testing::Scoped_env display("DISPLAY", x.display().c_str()), platform("QT_QPA_PLATFORM", "xcb"),
        exchange("WENDRA_TEMP", (root / "exchange").c_str()), user("WDN_USERDIR", root.c_str()),
        install("WENDRA", WENDRA_SOURCE_DIR "/data"), path("PATH", (bin + ":" + std::getenv("PATH")).c_str());
    reset_path_state_for_testing();

    C_database db;
    C_database* saved = C_database::instance;
    C_database::instance = &db;
    CTITLEFIELD* name = field(db, 1, "Flansch");
    CTITLEFIELD* empty = field(db, 2, "");
    CTITLEFIELD* kept = field(db, 3, "bleibt");

    C_title_block_exchange_command command;
    std::thread run([&] { (void)command.execute(0, ""); });
    const unsigned long window = x.window("Schriftfeld Information");
    if (window != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        fs::create_directories(WENDRA_ARTEFACT_DIR "/zivazodiver");
        x.grab().save(WENDRA_ARTEFACT_DIR "/zivazodiver/exchange_run_before.png");
        // A click into the first field ("Benennung", at the upper left), its text replaced, then
        // the editor confirmed.
        int wx = 0, wy = 0, ww = 0, wh = 0;
        EXPECT_TRUE(x.geometry(window, wx, wy, ww, wh));
        x.click(wx + 290, wy + 39);
        x.xdotool({"key", "--window", std::to_string(window), "ctrl+a"});
        x.xdotool({"type", "--window", std::to_string(window), "Welle 2"});
        x.xdotool({"key", "--window", std::to_string(window), "Return"});
    }
    run.join();
    C_database::instance = saved;
    reset_path_state_for_testing();
    ASSERT_NE(window, 0u);

    // What went over: a blank for each missing field, the values without their final line feed.
    // Field 3, the date beside "Gezeichnet", is the editor's record 6.
    std::string request = record("Flansch") + record("") + record(" ") + record(" ") + record(" ") + record("bleibt");
    for (int i = 7; i <= 49; ++i) request += record(" ");
    EXPECT_EQ(read_all(root / "exchange" / "wdn_zivazodiver.dat"), request);
    EXPECT_EQ(name->textString()->str(), "Welle 2\n");
    EXPECT_EQ(empty->textString()->str(), "");   // came back as "ßßßßß"
    EXPECT_EQ(kept->textString()->str(), "bleibt\n");
    EXPECT_FALSE(fs::exists(root / "exchange" / "wdn_zivazodiver_neu.dat"));
}

} // namespace
