// tests/settings/settings_file_test.cpp - the settings file: first-run bytes, reading rules,
// damaged files and failed saves.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "core/message.h"
#include "core/path.h"
#include "tests/settings/settings_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A user directory of its own and a catalogue with the layer labels.
class SettingsFile : public Settings_folders {
protected:
    SettingsFile()
        : Settings_folders("603 Massstab\n939 Bemassung\n940 Schraffur\n941 Text\n942 Pelmatronik\n") {}

    fs::path pdefaults() const { return user_ / "defaults" / "Pdefaults"; }

    // The first-run file as the tables give it, for this user and installation directory.
    std::string golden() const {
        const char* source = std::getenv("WENDRA_SOURCE_DIR");
        EXPECT_NE(source, nullptr);
        std::string g = read_bytes(fs::path(source ? source : ".") / "tests/shell/data/Pdefaults.golden");
        EXPECT_FALSE(g.empty());
        replace_all(g, "@USERDIR@", user_.string());
        replace_all(g, "@WENDRA@", (root_ / "install").string());
        return g;
    }

    // A settings object that has read the given lines.
    std::unique_ptr<C_settings> loaded(const std::string& text) {
        auto s = std::make_unique<C_settings>(user_.c_str());
        s->loadText(text);
        return s;
    }
};

TEST_F(SettingsFile, FirstRunWritesTheDefaultFileByteForByte) {
    { C_settings s(user_.c_str()); }   // neither read nor written: the exit writes the file
    ASSERT_TRUE(fs::exists(pdefaults()));
    const std::string written = read_bytes(pdefaults());
    const std::string expected = golden();
    if (written != expected) write_bytes(root_.parent_path() / "Pdefaults.out", written);
    EXPECT_EQ(written, expected);
}

TEST_F(SettingsFile, LoadingAndSavingTheDefaultFileGivesTheSameBytes) {
    const std::string expected = golden();
    write_bytes(pdefaults(), expected);
    C_settings s(user_.c_str());
    ASSERT_TRUE(s.load().ok());
    EXPECT_EQ(s.storedFlag(), 1);
    ASSERT_TRUE(s.save().ok());
    EXPECT_EQ(read_bytes(pdefaults()), expected);
}

TEST_F(SettingsFile, AChangedFileRoundTripsThroughSave) {
    auto a = loaded("20\t2.5\r\n5\t90\r\n9\t12.5\r\n75\t1.5\r\n22\t17\r\n70\t3\r\n71\t9\r\n70\t254\r\n71\t5\r\n"
                    "78\t12\r\n125\tvi\r\n57\tsrv:/data\r\n58\t4711\r\n95\t4\r\n");
    const std::string first = a->saveText();
    auto b = loaded(first);
    EXPECT_EQ(b->saveText(), first);
    EXPECT_NE(first.find("5\t90.000000\t# Schraffurwinkel\r\n"), std::string::npos);
    EXPECT_NE(first.find("75\t1.500000\t# Kreuzpunkte: Winkel\r\n"), std::string::npos);
    EXPECT_NE(first.find("70\t3\t\t# Ebenennummer\r\n71\t9\t\t# Ebenenfarbe\r\n70\t254\t\t# Ebenennummer\r\n"
                         "71\t5\t\t# Ebenenfarbe\r\n"),
              std::string::npos);
    EXPECT_NE(first.find("57\tsrv:/data\t\t# Hostname"), std::string::npos);
}

// --- reading rules -------------------------------------------------------------------------

struct Rule {
    const char* name;
    const char* lines;
    std::function<void(C_settings&)> check;
};

TEST_F(SettingsFile, ReadingRules) {
    const double deg = std::numbers::pi / 180.0;
    const std::vector<Rule> rules = {
        {"scale only: the area falls back to DIN A3", "20\t2.5\t# Masstab (1:n)\r\n",
         [](C_settings& s) {
             EXPECT_DOUBLE_EQ(s.scale(), 2.5);
             EXPECT_EQ(s.paperFormat(), 3);
             EXPECT_EQ(*s.drawingArea(), C_box(0, 0, 420, 297));
             EXPECT_DOUBLE_EQ(s.filletRadius(), 20.0);
         }},
        {"A4 corners", "23\t0\n24\t0\n25\t297\n26\t210\n", [](C_settings& s) { EXPECT_EQ(s.paperFormat(), 4); }},
        {"free format", "23\t0\n24\t0\n25\t300\n26\t200\n", [](C_settings& s) { EXPECT_EQ(s.paperFormat(), -1); }},
        {"corners swapped", "23\t420\n24\t297\n25\t0\n26\t0\n",
         [](C_settings& s) {
             EXPECT_EQ(*s.drawingArea(), C_box(0, 0, 420, 297));
             EXPECT_EQ(s.paperFormat(), 3);
         }},
        {"layer 0", "22\t0\n", [](C_settings& s) { EXPECT_EQ(s.currentLayer(), 1); }},
        {"layer 300", "22\t300\n", [](C_settings& s) { EXPECT_EQ(s.currentLayer(), 1); }},
        {"layer 17", "22\t17\n", [](C_settings& s) { EXPECT_EQ(s.currentLayer(), 17); }},
        {"plotter 7", "63\t7\n", [](C_settings& s) { EXPECT_EQ(s.defaultPlotter(), 1); }},
        {"plotter 4", "63\t4\n", [](C_settings& s) { EXPECT_EQ(s.defaultPlotter(), 4); }},
        {"text accuracy out of range", "72\t0.9\n", [](C_settings& s) { EXPECT_DOUBLE_EQ(s.textPlotAccuracy(), 0.03); }},
        {"arc accuracy in range", "84\t0.5\n", [](C_settings& s) { EXPECT_DOUBLE_EQ(s.arcPlotAccuracy(), 0.5); }},
        {"table rows -3", "91\t-3\n", [](C_settings& s) { EXPECT_EQ(s.coordinateTableRows(), 12); }},
        {"autosave mode 5", "150\t5\n",
         [](C_settings& s) {
             EXPECT_EQ(s.autosaveMode(), 2);
             EXPECT_EQ(s.autosaveFolder(), "C:\\temp");
         }},
        {"autosave mode 5, folder later", "150\t5\n180\t/auto\n",
         [](C_settings& s) { EXPECT_EQ(s.autosaveFolder(), "/auto"); }},
        {"hatch angle in degrees", "5\t90\n", [&](C_settings& s) { EXPECT_DOUBLE_EQ(s.hatchParams().angle, 90 * deg); }},
        {"text slant is a float", "9\t30\n",
         [](C_settings& s) { EXPECT_FLOAT_EQ(s.textStyle().slant, 30.0f * 0.017453292f); }},
        {"cross-point angle unconverted", "75\t1.5\n", [](C_settings& s) { EXPECT_DOUBLE_EQ(s.crossPointAngle(), 1.5); }},
        {"dimension text height also in the dimension style", "15\t3.5\n17\t0.4\n",
         [](C_settings& s) {
             EXPECT_FLOAT_EQ(s.dimensionTextStyle().height, 3.5f);
             EXPECT_FLOAT_EQ(s.dimensionStyle().height, 3.5f);
             EXPECT_FLOAT_EQ(s.dimensionStyle().charSpacing, 0.4f);
         }},
        {"arrow and hatch colour: low 8 bits", "73\t258\n155\t513\n",
         [](C_settings& s) {
             EXPECT_EQ(s.dimensionStyle().arrow, 2);
             EXPECT_EQ(s.hatchPen(), 1);
         }},
        {"pixel distance sign-extended", "54\t65535\n55\t70000\n",
         [](C_settings& s) {
             EXPECT_EQ(s.minPixelDistanceX(), -1);
             EXPECT_EQ(s.minPixelDistanceY(), 4464);
         }},
        {"cursor type: low 16 bits", "47\t65540\n", [](C_settings& s) { EXPECT_EQ(s.digitizerCursorType(), 4); }},
        {"an int without value is 0", "92\n", [](C_settings& s) { EXPECT_EQ(s.autosaveMinutes(), 0); }},
        {"a real without value is kept", "7\n7\t\t# Rundungsradius\n",
         [](C_settings& s) { EXPECT_DOUBLE_EQ(s.filletRadius(), 20.0); }},
        {"the later line wins", "7\t5\n7\t6\n", [](C_settings& s) { EXPECT_DOUBLE_EQ(s.filletRadius(), 6.0); }},
        {"leading blanks before the key", "   7\t5\n", [](C_settings& s) { EXPECT_DOUBLE_EQ(s.filletRadius(), 5.0); }},
        {"runs of tabs are one separator", "7\t\t\t5\t\t# x\n",
         [](C_settings& s) { EXPECT_DOUBLE_EQ(s.filletRadius(), 5.0); }},
        {"text with blanks", "129\tim Umlauf\t# x\n", [](C_settings& s) { EXPECT_EQ(s.releaseState(), "im Umlauf"); }},
        {"an empty text reads back empty", "129\t\t# Zustand\n131\t\t\t# Ordner\n",
         [](C_settings& s) {
             EXPECT_TRUE(s.releaseState().isEmpty());
             EXPECT_TRUE(s.checkoutFolder().isEmpty());
         }},
        {"a text beginning with # before its comment is kept", "129\t#1\t# Zustand\n",
         [](C_settings& s) { EXPECT_EQ(s.releaseState(), "#1"); }},
        {"twenty-one pen widths", "106\t1\n106\t2\n106\t3\n106\t4\n106\t5\n106\t6\n106\t7\n106\t8\n106\t9\n106\t10\n"
                                  "106\t11\n106\t12\n106\t13\n106\t14\n106\t15\n106\t16\n106\t17\n106\t18\n106\t19\n"
                                  "106\t20\n106\t21\n",
         [](C_settings& s) {
             for (int pen = 1; pen <= 20; ++pen) EXPECT_DOUBLE_EQ(s.penWidth(pen), pen) << pen;
         }},
        {"layer colours in pairs", "70\t3\n71\t9\n71\t4\n70\t259\n71\t6\n",
         [](C_settings& s) {
             EXPECT_EQ(s.layerPen(3), 6);   // 259 selects layer 3 again (low 8 bits)
         }},
        {"a colour before any layer number and for 255 is dropped", "71\t9\n70\t255\n71\t7\n",
         [](C_settings& s) {
             for (int i = 0; i < 255; ++i) EXPECT_EQ(s.layerPen(i), 0) << i;
         }},
        {"retired, unknown and out-of-range keys", "93\t5\n115\t5\n1\t5\n200\t5\n0\t5\nabc\t5\n",
         [this](C_settings& s) { EXPECT_EQ(s.saveText(), C_settings(user_.c_str()).saveText()); }},
        {"key 148 is read but not written", "148\t/elsewhere\n",
         [](C_settings& s) {
             EXPECT_EQ(s.folder(148), "/elsewhere");
             EXPECT_EQ(s.saveText().find("/elsewhere"), std::string::npos);
         }},
        {"safe host", "57\tsrv:/data\n58\t99\n",
         [](C_settings& s) {
             EXPECT_EQ(s.safeHost(), "srv:/data");
             EXPECT_EQ(s.safeHostPort(), 99);
         }},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        auto s = loaded(rule.lines);
        rule.check(*s);
    }
}

TEST_F(SettingsFile, TheDecimalsKeepTheirSwitchBit) {
    C_settings s(user_.c_str());
    s.dimensionStyle().decimals = 0x82;
    s.loadText("95\t4\n");
    EXPECT_EQ(s.dimensionStyle().decimals, 0x84);
    s.loadText("95\t200\n");   // too large: it must not reach the switch bit
    EXPECT_EQ(s.dimensionStyle().decimals, 0x80 | (200 & 0x7F));
    s.loadText("95\t3\n");
    EXPECT_NE(s.saveText().find("95\t3\t\t# Anzahl der Nachkommastellen im Masstext\r\n"), std::string::npos);
}

TEST_F(SettingsFile, LineEndsLfCrLfAndCrReadAlike) {
    const std::string lines[] = {"7\t5\n86\t12\n22\t9\n", "7\t5\r\n86\t12\r\n22\t9\r\n", "7\t5\r86\t12\r22\t9\r",
                                 "7\t5\n86\t12\r\n22\t9"};
    for (const std::string& text : lines) {
        auto s = loaded(text);
        EXPECT_DOUBLE_EQ(s->filletRadius(), 5.0);
        EXPECT_DOUBLE_EQ(s->chamferLength(), 12.0);
        EXPECT_EQ(s->currentLayer(), 9);
    }
}

TEST_F(SettingsFile, DefaultLayersReadFromTheFileLabelTheirLayers) {
    auto s = loaded("78\t12\n80\t0\n79\t300\n83\t5\n");
    EXPECT_EQ(s->dimensionLayer(), 12);
    EXPECT_EQ(s->defaultTextLayer(), 0);
    EXPECT_EQ(s->hatchLayer(), 0);
    EXPECT_EQ(s->pelmatronikLayer(), 5);
    EXPECT_EQ(s->layerTable().layerName(12), "Bemassung");
    EXPECT_EQ(s->layerTable().layerName(5), "Pelmatronik");
    EXPECT_TRUE(s->layerTable().state(12) & layer_editable);
    // A second file moves the dimension layer: the old one loses its label.
    s->loadText("78\t14\n");
    EXPECT_TRUE(s->layerTable().layerName(12).isEmpty());
    EXPECT_EQ(s->layerTable().layerName(14), "Bemassung");
}

// --- values that are not numbers, damaged files ------------------------------------------

TEST_F(SettingsFile, ValuesThatAreNoNumbersKeepTheSetting) {
    auto s = loaded("7\tabc\n20\tnan\n20\tinf\n20\t0\n20\t-2\n92\tzwei\n133\t?\n");
    EXPECT_DOUBLE_EQ(s->filletRadius(), 20.0);
    EXPECT_DOUBLE_EQ(s->scale(), 1.0);   // a scale must stay positive: lengths are divided by it
    EXPECT_EQ(s->autosaveMinutes(), 0);
    EXPECT_EQ(s->snapRadius(), 3);
}

TEST_F(SettingsFile, ATruncatedFileLoadsWhatItHasAndKeepsTheRest) {
    auto changed = loaded("3\t7\n4\t8\n62\t99\n");
    const std::string full = changed->saveText();
    const std::string defaults = C_settings(user_.c_str()).saveText();
    // Cut after the origin lines: the origin is read, the NCD delay at the end is not.
    const std::size_t cut = full.find("20\t");
    auto s = loaded(full.substr(0, cut));
    EXPECT_EQ(s->origin(), C_point(7, 8));
    EXPECT_EQ(s->ncdDelay(), 2500);
    // Every prefix of the file, cut anywhere, loads without harm.
    for (std::size_t n = 0; n < full.size(); n += 7) {
        auto t = loaded(full.substr(0, n));
        EXPECT_EQ(t->scale(), 1.0);
    }
}

TEST_F(SettingsFile, ANulByteEndsOnlyItsLine) {
    const std::string text = std::string("7\t5\n86\t1") + '\0' + "9\n22\t9\n";
    write_bytes(pdefaults(), text);
    C_settings s(user_.c_str());
    ASSERT_TRUE(s.load().ok());
    EXPECT_DOUBLE_EQ(s.filletRadius(), 5.0);
    EXPECT_DOUBLE_EQ(s.chamferLength(), 1.0);
    EXPECT_EQ(s.currentLayer(), 9);
}

TEST_F(SettingsFile, GarbageNeverBreaksTheReader) {
    std::string noise;
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char alphabet[] = "0123456789\t\r\n -.#e+x\xfc";
        noise += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    auto s = loaded(noise);
    EXPECT_GT(s->scale(), 0.0);
    EXPECT_EQ(loaded(s->saveText())->saveText(), s->saveText());
}

TEST_F(SettingsFile, TextValuesCannotBreakTheirLine) {
    C_settings s(user_.c_str());
    s.loadText("129\tok\n");
    s.setFolder(114, "/a\r\n20\t0\tb");
    auto t = loaded(s.saveText());
    EXPECT_DOUBLE_EQ(t->scale(), 1.0);
    EXPECT_EQ(t->folder(114), "/a");
}

// --- files -------------------------------------------------------------------------------

TEST_F(SettingsFile, AMissingFileChangesNothing) {
    C_settings s(user_.c_str());
    const std::string before = s.saveText();
    const wendra::Status st = s.load();
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, settings_error_open);
    EXPECT_EQ(s.storedFlag(), 0);
    EXPECT_EQ(s.saveText(), before);
}

TEST_F(SettingsFile, TheExitSaveNeverReplacesAFileItDidNotRead) {
    write_bytes(pdefaults(), "7\t5\n");
    { C_settings s(user_.c_str()); }
    EXPECT_EQ(read_bytes(pdefaults()), "7\t5\n");
    // A run that read it does not write it either.
    {
        C_settings s(user_.c_str());
        ASSERT_TRUE(s.load().ok());
        s.setFilletRadius(9);
    }
    EXPECT_EQ(read_bytes(pdefaults()), "7\t5\n");
}

TEST_F(SettingsFile, AFileThatCannotBeCreatedLeavesTheStoredFlag) {
    write_bytes(user_ / "defaults", "not a folder");
    {
        C_settings s(user_.c_str());
        const wendra::Status st = s.save();
        EXPECT_FALSE(st.ok());
        EXPECT_EQ(st.error().code, settings_error_create);
        EXPECT_EQ(s.storedFlag(), 0);
    }
    EXPECT_EQ(read_bytes(user_ / "defaults"), "not a folder");
}

// A full disk: every write beyond a limit fails. The old file stays, no part file is left
// and the failure is reported.
TEST_F(SettingsFile, AFailedWriteKeepsTheOldFile) {
    write_bytes(pdefaults(), "7\t5\n");
    C_settings s(user_.c_str());
    ASSERT_TRUE(s.load().ok());
    s.setFilletRadius(9);

    for (rlim_t limit : {rlim_t{0}, rlim_t{100}, rlim_t{4000}}) {
        SCOPED_TRACE(limit);
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const wendra::Status st = s.save();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        EXPECT_FALSE(st.ok());
        EXPECT_EQ(st.error().code, settings_error_write);
        EXPECT_EQ(read_bytes(pdefaults()), "7\t5\n");
        int files = 0;
        for (const auto& entry : fs::directory_iterator(user_ / "defaults")) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 1);
    }
    ASSERT_TRUE(s.save().ok());
    EXPECT_DOUBLE_EQ(loaded(read_bytes(pdefaults()))->filletRadius(), 9.0);
}

TEST_F(SettingsFile, KeyOneFiftyOneSetsTheWorkingDirectory) {
    fs::create_directories(root_ / "work");
    auto s = loaded("151\t" + (root_ / "work").string() + "\n");
    EXPECT_EQ(fs::current_path(), root_ / "work");
    EXPECT_EQ(s->defaultDirectory(), (root_ / "work").c_str());
    // A missing folder keeps the working directory, which becomes the default.
    s->loadText("151\t" + (root_ / "missing").string() + "\n");
    EXPECT_EQ(fs::current_path(), root_ / "work");
    EXPECT_EQ(s->defaultDirectory(), (root_ / "work").c_str());
}

}  // namespace
