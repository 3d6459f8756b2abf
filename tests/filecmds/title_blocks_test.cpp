// tests/filecmds/title_blocks_test.cpp - title blocks: the replacement table and the DXF
// template converted by the real dxf2drw into one "XX_HEAD" group; the title fields edited in
// the two dialogs, through zivazodiver's exchange files (byte for byte, with a fake editor) and
// from the PDM system's information file; a field that gains lines keeps its upper-left corner;
// the shipped sample's title block with every text inside its cell.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <map>
#include <sstream>

#include "database/drawing_file.h"
#include "geometry/segment.h"
#include "display/recording_display.h"
#include "dialogs/title_block_dialogs.h"
#include "elements/group/group_utils.h"
#include "elements/text/text.h"
#include "filecmds/title_block_functions.h"
#include "filecmds/title_block_import.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

QApplication& app() {
    static int argc = 1;
    static char name[] = "title_blocks_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = qApp ? nullptr : new QApplication(argc, argv);
    return a ? *a : *static_cast<QApplication*>(QApplication::instance());
}

std::string record(const std::string& s) {
    return std::string(1, static_cast<char>(s.size() >> 8)) + static_cast<char>(s.size() & 0xff) + s;
}

constexpr const char* empty_record = "\xdf\xdf\xdf\xdf\xdf";

// A stand-in for zivazodiver: keeps the request as $FAKE_REQUEST, answers with $FAKE_REPLY
// (when set) and ends with $FAKE_ZIVA_EXIT.
constexpr const char* fake_editor = R"sh(#!/bin/sh
[ -n "$FAKE_REQUEST" ] && cp "$WENDRA_TEMP/wdn_zivazodiver.dat" "$FAKE_REQUEST"
[ -n "$FAKE_REPLY" ] && cp "$FAKE_REPLY" "$WENDRA_TEMP/wdn_zivazodiver_neu.dat"
exit "${FAKE_ZIVA_EXIT:-0}"
)sh";

constexpr const char* title_dxf =
    "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 11\n100.0\n 21\n0.0\n"
    "  0\nTEXT\n  8\n0\n 10\n5.0\n 20\n5.0\n 40\n3.5\n  1\nZEICHNUNGSNR\n"
    "  0\nTEXT\n  8\n0\n 10\n5.0\n 20\n15.0\n 40\n3.5\n  1\nBENENNUNG\n  0\nENDSEC\n  0\nEOF\n";

class Title_blocks : public File_test {
protected:
    Title_blocks() {
        app();
        bin = folder / "bin";
        write_text(bin / "zivazodiver", fake_editor);
        fs::permissions(bin / "zivazodiver", fs::perms::owner_all);
    }
    ~Title_blocks() override {
        for (const char* v : {"FAKE_REQUEST", "FAKE_REPLY", "FAKE_ZIVA_EXIT"}) unsetenv(v);
    }
    /// Title field n (F1 to F60, nam1 to nam9 above) with the value, at (x, y). A text keeps its
    /// lines each ended by a line feed.
    CTITLEFIELD* field(int n, const char* value, double x = 10.0, double y = 50.0) {
        C_text_data t = settings.textStyle();
        t.position = C_point(x, y);
        const std::string name = n <= 60 ? "F" + std::to_string(n) : "nam" + std::to_string(n - 60);
        t.text = name.c_str();
        t.countLines();
        CTEXT placeholder(t);
        auto* f = new CTITLEFIELD(placeholder);
        EXPECT_EQ(f->fieldNumber(), n);
        f->setText(value);
        h.database().insert(f);
        return f;
    }
    static C_point upperLeft(CTEXT& t) {
        C_point c[4];
        t.boxCorners(c);
        return c[1];
    }
    static C_point lowerLeft(CTEXT& t) {
        C_point c[4];
        t.boxCorners(c);
        return c[0];
    }
    static std::string value(CTEXT* t) { return t->textString()->str(); }
    std::unique_ptr<wendra_testing::Scoped_env> pathFirst(const fs::path& dir) {
        return std::make_unique<wendra_testing::Scoped_env>("PATH", (dir.string() + ":" + std::getenv("PATH")).c_str());
    }
    int redraws() const {
        int n = 0;
        for (const auto& c : dispatcher.calls) n += c.function == 21 && c.subcode == 0;
        return n;
    }
    fs::path bin;
};

// --- the DXF title block -----------------------------------------------------------------------------

TEST(ReplacementTable, PairsAndLines) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<std::string, std::string>> pairs;
    } const cases[] = {
        {"two pairs in order", "DRAWNO\t1\nNO\t2\n", {{"DRAWNO", "1"}, {"NO", "2"}}},
        {"a '#' anywhere skips the line", "# Kopf\tx\nA\tB#C\nC\tD\n", {{"C", "D"}}},
        {"a further tab ends the replacement", "S\tR\tnot this\r\n", {{"S", "R"}}},
        {"an empty search text", "\tjede Zeile\n", {{"", "jede Zeile"}}},
        {"a line without a tab holds no pair", "leer\n\nA\t\n", {{"A", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& p : parse_replacement_table(c.text, std::strlen(c.text))) got.push_back({p.search, p.replacement});
        EXPECT_EQ(got, c.pairs);
    }
    std::string many;
    for (int i = 0; i < 150; ++i) many += "s" + std::to_string(i) + "\tr\n";
    EXPECT_EQ(parse_replacement_table(many.data(), many.size()).size(), 100u);

    const std::string table = "DRAWNO\t1\nNO\t2\n";
    const auto pairs = parse_replacement_table(table.data(), table.size());
    EXPECT_EQ(replaced_line("xDRAWNOy", pairs), "1");
    EXPECT_EQ(replaced_line("  NO", pairs), "2");
    EXPECT_EQ(replaced_line("LINE", pairs), "LINE");
}

TEST_F(Title_blocks, ADxfTemplateBecomesOneTitleBlockGroup) {
    auto path = pathFirst(File_environment::drwdump.parent_path());   // the real dxf2drw
    write_text(folder / "kopf.dxf", title_dxf);
    write_text(folder / "werte.txt", "# Werte der Zeichnung\nZEICHNUNGSNR\t4711-B\nBENENNUNG\tFlansch f\xfcr Welle\n");
    line(0, 0, 1, 1);
    EXPECT_TRUE(files->importTitleBlock((folder / "kopf.dxf").c_str(), (folder / "werte.txt").c_str()).ok());
    int heads = 0;
    std::vector<std::string> texts;
    C_tree_iter it(*h.database().rootGroup());
    while (C_geometric* e = it.next()) {
        if (e->getType() == group_type_code && e->name() == "XX_HEAD") ++heads;
        if (auto* t = dynamic_cast<CTEXT*>(e)) texts.push_back(t->textString()->str());
    }
    EXPECT_EQ(heads, 1);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"4711-B\n", "Flansch f\xfcr Welle\n"}));
    EXPECT_TRUE(h.boxes().empty());
    for (const auto& e : fs::directory_iterator(File_environment::root / "user"))
        EXPECT_EQ(e.path().filename().string().rfind("kopf-", 0), std::string::npos) << e.path();
}

// The site's DIN title block from the menu: its placeholders become title fields of one
// "XX_HEAD" group, its table's fixed texts stand on the sheet, and the fill dialog, the
// variant and zivazodiver each put values into the fields that the stored drawing keeps.
TEST_F(Title_blocks, TheSiteTitleBlockComesFromTheMenuAndBothRoadsFillIt) {
    auto tools = pathFirst(File_environment::drwdump.parent_path());   // the real dxf2drw
    auto editor = pathFirst(bin);                                       // before the real editor
    EXPECT_EQ(files->execute(110, ""), 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{});
    int heads = 0;
    std::map<int, CTITLEFIELD*> fields;
    std::vector<std::string> texts;
    C_tree_iter it(*h.database().rootGroup());
    while (C_geometric* e = it.next()) {
        if (e->getType() == group_type_code && e->name() == "XX_HEAD") ++heads;
        if (auto* f = dynamic_cast<CTITLEFIELD*>(e)) {
            EXPECT_EQ(f->getType(), 36);
            EXPECT_EQ(f->owner()->name(), "XX_HEAD");
            fields[f->fieldNumber()] = f;
        } else if (auto* t = dynamic_cast<CTEXT*>(e))
            texts.push_back(t->textString()->str());
    }
    EXPECT_EQ(heads, 1);
    std::vector<int> numbers;
    for (const auto& [n, f] : fields) {
        numbers.push_back(n);
        EXPECT_EQ(value(f), "") << n;   // a placeholder leaves an empty field
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 47, 50}));
    // The table filled the fixed texts; no placeholder of either kind is left as a text.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Wendra Konstruktion\n"), texts.end());
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find('<'), std::string::npos) << t;
        EXPECT_FALSE(is_title_placeholder(C_string(t.c_str()))) << t;
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Ma\xdfstab\n"), texts.end());
    ASSERT_EQ(fields.size(), 16u);
    std::map<int, C_point> placed;   // where each placeholder stood: its value stands there
    for (const auto& [n, f] : fields) placed[n] = lowerLeft(*f);

    // "Schriftfeld ausfüllen" and its variant.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<ZivazodiverDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->setText(1, "Antriebswelle");
        d->setText(9, "C45E");
        d->accept();
    });
    EXPECT_EQ(C_title_block_dialog_command(&dispatcher).execute(0, ""), 0);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<ZivazodiverDialog_KZD*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->setText(2, "4711-B");
        d->accept();
    });
    EXPECT_EQ(C_title_block_variant_command(&dispatcher).execute(0, ""), 0);
    EXPECT_EQ(value(fields[1]), "Antriebswelle\n");
    EXPECT_EQ(value(fields[9]), "C45E\n");
    EXPECT_EQ(value(fields[2]), "4711-B\n");

    // zivazodiver gets the values the dialogs wrote, each under the editor's own label, and
    // answers the drafter's name in "Zeichnung erstellt" (record 5, the drawing's field 4).
    const fs::path reply = folder / "reply.dat";
    std::string answer = record("Antriebswelle") + record("4711-B") + record(empty_record) + record("01.01.27") + record("M\xfcller");
    for (int k = 6; k <= 49; ++k) answer += record(k == 9 ? "C45E" : k == 38 ? "1:2" : empty_record);
    write_text(reply, answer);
    fake("FAKE_REPLY", reply.string());
    fake("FAKE_REQUEST", (folder / "request.dat").string());
    EXPECT_EQ(C_title_block_exchange_command(&dispatcher).execute(0, ""), 0);
    EXPECT_EQ(read_text(folder / "request.dat").substr(0, 2 + 13 + 2 + 6), record("Antriebswelle") + record("4711-B"));
    EXPECT_EQ(value(fields[4]), "M\xfcller\n");
    EXPECT_EQ(value(fields[50]), "1:2\n");
    EXPECT_EQ(value(fields[3]), "");   // record 4 is the editor's revision date, no field's
    for (int n : {1, 2, 4, 9, 50}) {
        EXPECT_NEAR(lowerLeft(*fields[n]).x, placed[n].x, 1e-6) << n;
        EXPECT_NEAR(lowerLeft(*fields[n]).y, placed[n].y, 1e-6) << n;
    }

    // The stored drawing holds the filled fields.
    settings.setOutputMode(1);
    ASSERT_EQ(files->storeDrawingAs(C_string((folder / "welle.wdn").c_str())), 0);
    const std::string dumped = dump(folder / "welle.wdn");
    for (const char* v : {"Antriebswelle", "4711-B", "C45E", "M\xfcller", "1:2", "Wendra Konstruktion"})
        EXPECT_NE(dumped.find(v), std::string::npos) << v << "\n" << dumped;
}

// The shipped sample drawing holds the site's title block: one "XX_HEAD" group of title
// fields with a designation and a drawing number filled, which zivazodiver is handed.
TEST_F(Title_blocks, TheSampleDrawingHoldsAFilledTitleBlock) {
    const fs::path sample = File_environment::installation / "samples" / "sample.wdn";
    ASSERT_TRUE(read_drawing_file(sample.c_str(), h.database(), nullptr).ok());
    int heads = 0;
    std::map<int, CTITLEFIELD*> fields;
    C_tree_iter it(*h.database().rootGroup());
    while (C_geometric* e = it.next()) {
        if (e->getType() == group_type_code && e->name() == "XX_HEAD") ++heads;
        if (auto* f = dynamic_cast<CTITLEFIELD*>(e)) {
            EXPECT_EQ(f->getType(), 36);
            EXPECT_EQ(f->owner()->name(), "XX_HEAD");
            fields[f->fieldNumber()] = f;
        }
    }
    EXPECT_EQ(heads, 1);
    ASSERT_EQ(fields.size(), 16u);
    ASSERT_TRUE(fields[1] && fields[2]);
    EXPECT_EQ(value(fields[1]), "Flansch\n");
    EXPECT_EQ(value(fields[2]), "WD-1001\n");
    fake("FAKE_REQUEST", (folder / "request.dat").string());
    auto editor = pathFirst(bin);
    EXPECT_EQ(C_title_block_exchange_command(&dispatcher).execute(0, ""), 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{});
    EXPECT_EQ(read_text(folder / "request.dat").substr(0, 2 + 7 + 2 + 7), record("Flansch") + record("WD-1001"));
}

// Every text of the sample's title block lies inside its cell, measured by the strokes the
// program draws it with (its stroke font): sideways it keeps clear of the borders by half a
// millimetre, the width of a wide line, upwards and downwards by half that. The cell is the one
// the lines of the block frame round the middle of the text.
TEST_F(Title_blocks, EveryTextOfTheSampleTitleBlockFitsItsCell) {
    const fs::path sample = File_environment::installation / "samples" / "sample.wdn";
    ASSERT_TRUE(read_drawing_file(sample.c_str(), h.database(), nullptr).ok());
    std::vector<C_segment> lines;
    std::vector<CTEXT*> texts;
    C_tree_iter it(*h.database().rootGroup());
    while (C_geometric* e = it.next()) {
        if (!e->owner() || e->owner()->name() != "XX_HEAD") continue;
        if (e->getType() == 11) lines.push_back(*static_cast<C_segment*>(e->getDataPoi()));
        if (auto* t = dynamic_cast<CTEXT*>(e)) texts.push_back(t);
    }
    ASSERT_GT(lines.size(), 10u);
    ASSERT_GT(texts.size(), 20u);
    constexpr double eps = 1e-6, sideways = 0.5, upright = 0.25;
    int measured = 0;
    for (CTEXT* t : texts) {
        const std::string what = t->textData().text.text();
        // The ink: every point the strokes of the text pass through.
        C_recording_display strokes;
        t->draw(&strokes, normal_mode);
        C_box ink('i');
        for (const std::string& line : strokes.lines()) {
            std::istringstream in(line);
            std::string word;
            double x = 0, y = 0;
            if (in >> word && (word == "moveTo" || word == "lineTo") && in >> x >> y) ink.unite(C_box(x, y, x, y));
        }
        if (ink.isEmpty()) continue;   // an empty field
        const C_point at((ink.min.x + ink.max.x) / 2.0, (ink.min.y + ink.max.y) / 2.0);
        // The frame lines nearest the middle on each side.
        double left = -1e9, right = 1e9, bottom = -1e9, top = 1e9;
        for (const C_segment& s : lines) {
            const double x0 = std::min(s.start.x, s.end.x), x1 = std::max(s.start.x, s.end.x);
            const double y0 = std::min(s.start.y, s.end.y), y1 = std::max(s.start.y, s.end.y);
            if (x1 - x0 < eps && y0 - eps <= at.y && at.y <= y1 + eps) {
                if (x0 <= at.x) left = std::max(left, x0);
                else right = std::min(right, x0);
            } else if (y1 - y0 < eps && x0 - eps <= at.x && at.x <= x1 + eps) {
                if (y0 <= at.y) bottom = std::max(bottom, y0);
                else top = std::min(top, y0);
            }
        }
        ASSERT_TRUE(left > -1e9 && right < 1e9 && bottom > -1e9 && top < 1e9) << what;
        EXPECT_GE(ink.min.x, left + sideways) << what;
        EXPECT_LE(ink.max.x, right - sideways) << what << ": " << ink.max.x << ", the border at " << right;
        EXPECT_GE(ink.min.y, bottom + upright) << what;
        EXPECT_LE(ink.max.y, top - upright) << what << ": " << ink.max.y << ", the border at " << top;
        ++measured;
    }
    EXPECT_GT(measured, 20);
}

TEST_F(Title_blocks, TitleBlockFailuresInsertNothing) {
    write_text(folder / "kopf.dxf", title_dxf);
    write_text(folder / "werte.txt", "A\tB\n");
    struct Case {
        const char* name;
        fs::path dxf, table;
        int dxf2drwExit;
        int message;
    } const cases[] = {
        {"no table", folder / "kopf.dxf", folder / "fehlt.txt", 0, 1090},
        {"no DXF", folder / "fehlt.dxf", folder / "werte.txt", 0, 1090},
        {"a folder as the table", folder / "kopf.dxf", folder, 0, 1090},
        {"the converter fails", folder / "kopf.dxf", folder / "werte.txt", 2, 1487},
        {"the converter writes no drawing", folder / "kopf.dxf", folder / "werte.txt", 0, 1487},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.clearLogs();
        setExit("dxf2drw", c.dxf2drwExit);   // the fake one, which copies no drawing
        EXPECT_TRUE(files->importTitleBlock(c.dxf.c_str(), c.table.c_str()).ok());
        EXPECT_EQ(h.boxes(), std::vector<int>{c.message});
        EXPECT_EQ(elementCount(), 0);
        for (const auto& e : fs::directory_iterator(File_environment::root / "user"))
            EXPECT_EQ(e.path().filename().string().rfind("kopf-", 0), std::string::npos) << e.path();
    }
}

// --- the exchange with zivazodiver --------------------------------------------------------------------

TEST_F(Title_blocks, TheEditorsFilesByteForByte) {
    auto path = pathFirst(bin);
    CTITLEFIELD* one = field(1, "Flansch\n");
    CTITLEFIELD* two = field(2, "zwei\nZeilen");
    CTITLEFIELD* index = field(14, "alt", 10.0, 100.0);
    CTITLEFIELD* drawn = field(4, "bleibt");
    field(55, "nicht dabei");
    // Records 1 to 3 answered, the answer ends there.
    const fs::path reply = folder / "reply.dat";
    write_text(reply, record("Welle") + record(empty_record) + record("drei\nneue\nZeilen"));
    fake("FAKE_REPLY", reply.string());
    fake("FAKE_REQUEST", (folder / "request.dat").string());
    const C_point corner = upperLeft(*index);
    const C_point bottom = lowerLeft(*index);
    C_title_block_exchange_command command(&dispatcher);
    EXPECT_EQ(command.execute(0, ""), 0);

    // The index goes as "Stand" (record 3), the drafter as "Zeichnung erstellt" (record 5).
    std::string expected = record("Flansch") + record("zwei\nZeilen") + record("alt") + record(" ") + record("bleibt");
    for (int i = 6; i <= 49; ++i) expected += record(" ");
    EXPECT_EQ(read_text(folder / "request.dat"), expected);
    EXPECT_EQ(value(one), "Welle\n");
    EXPECT_EQ(value(two), "");
    EXPECT_EQ(value(index), "drei\nneue\nZeilen\n");
    EXPECT_EQ(value(drawn), "bleibt\n");
    // Three lines grow downwards from the old upper-left corner.
    EXPECT_NEAR(upperLeft(*index).x, corner.x, 1e-9);
    EXPECT_NEAR(upperLeft(*index).y, corner.y, 1e-9);
    EXPECT_LT(lowerLeft(*index).y, bottom.y - 1.0);
    EXPECT_FALSE(fs::exists(File_environment::root / "exchange" / "wdn_zivazodiver_neu.dat"));
    EXPECT_TRUE(fs::exists(File_environment::root / "exchange" / "wdn_zivazodiver.dat"));
    EXPECT_EQ(redraws(), 1);
}

// Every field of the shipped DIN title block goes to the editor under its own label, and an
// editor closed without a change (it puts today into its revision date, and "ßßßßß" for each
// empty value) leaves every field as it was, text and place.
TEST_F(Title_blocks, TheEditorClosedUnchangedLeavesEveryFieldAsItWas) {
    auto tools = pathFirst(File_environment::drwdump.parent_path());   // the real dxf2drw
    auto editor = pathFirst(bin);
    ASSERT_EQ(files->execute(110, ""), 0);
    std::map<int, CTITLEFIELD*> fields;
    C_tree_iter it(*h.database().rootGroup());
    while (C_geometric* e = it.next())
        if (auto* f = dynamic_cast<CTITLEFIELD*>(e)) fields[f->fieldNumber()] = f;
    ASSERT_EQ(fields.size(), 16u);
    // Each field of the template with a value of its own, one of them left empty.
    // A backslash before an "n" the editor turns into a line break even in a value left alone.
    for (auto& [n, f] : fields)
        if (n != 3) f->setText(("W" + std::to_string(n) + (n == 10 ? "\\nx" : "")).c_str());
    struct Label {
        int record;
        int field;
        const char* label;   // the editor's, for the trace
    } const labels[] = {
        {1, 1, "Benennung"},     {2, 2, "Zeichnungsnummer"}, {3, 14, "Stand"},  {5, 4, "Zeichnung erstellt"},
        {6, 3, "Datum"},         {7, 8, "gepr\xfc" "ft"},        {8, 7, "Datum"},  {9, 9, "Material"},
        {10, 10, "Halbzeug"},    {38, 50, "Ma\xdfstab"},      {40, 12, "Blatt-Nr."},
    };
    std::map<int, std::string> shown;   // record -> value, as the request holds them
    {
        fake("FAKE_REQUEST", (folder / "request.dat").string());
        unsetenv("FAKE_REPLY");
        EXPECT_EQ(C_title_block_exchange_command(&dispatcher).execute(0, ""), 0);
        const std::string request = read_text(folder / "request.dat");
        const C_title_block_answer r = parse_title_block_answer(request.data(), request.size());
        ASSERT_EQ(r.records, 49);
        for (int k = 1; k <= 49; ++k)
            if (r.values[static_cast<std::size_t>(k - 1)] != " ") shown[k] = r.values[static_cast<std::size_t>(k - 1)];
    }
    std::map<int, std::string> expected;
    for (const Label& l : labels)
        expected[l.record] = l.field == 3 ? "" : "W" + std::to_string(l.field) + (l.field == 10 ? "\\nx" : "");
    EXPECT_EQ(shown, expected);

    std::map<int, std::pair<std::string, C_point>> before;
    for (auto& [n, f] : fields) before[n] = {value(f), lowerLeft(*f)};
    // What the real editor writes back untouched: the request, today's date in record 4, the
    // five "ß" for an empty value, a blank and a line feed for a backslash and an "n".
    std::string answer;
    for (int k = 1; k <= 49; ++k) {
        std::string v = shown.count(k) ? shown[k] : " ";
        if (k == 4) v = "01.01.27";
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            if (v[i] == '\\' && v[i + 1] == 'n') v.replace(i, 2, " \n");
        answer += record(v.empty() ? empty_record : v);
    }
    write_text(folder / "reply.dat", answer);
    fake("FAKE_REPLY", (folder / "reply.dat").string());
    EXPECT_EQ(C_title_block_exchange_command(&dispatcher).execute(0, ""), 0);
    int changed = 0;
    for (auto& [n, f] : fields) {
        SCOPED_TRACE(n);
        EXPECT_EQ(value(f), before[n].first);
        EXPECT_NEAR(lowerLeft(*f).x, before[n].second.x, 1e-9);
        EXPECT_NEAR(lowerLeft(*f).y, before[n].second.y, 1e-9);
        changed += value(f) != before[n].first;
    }
    EXPECT_EQ(changed, 0);

    // One value changed in the editor: only its field changes.
    answer.clear();
    for (int k = 1; k <= 49; ++k) {
        std::string v = shown.count(k) ? shown[k] : " ";
        if (k == 5) v = "Mueller";
        answer += record(v);
    }
    write_text(folder / "reply.dat", answer);
    EXPECT_EQ(C_title_block_exchange_command(&dispatcher).execute(0, ""), 0);
    for (auto& [n, f] : fields) EXPECT_EQ(value(f), n == 4 ? "Mueller\n" : before[n].first) << n;
}

TEST_F(Title_blocks, AnAnswerCountsOnlyFromThisRunAndASuccessfulEditor) {
    auto path = pathFirst(bin);
    CTITLEFIELD* one = field(1, "Flansch");
    const fs::path answer = File_environment::root / "exchange" / "wdn_zivazodiver_neu.dat";
    const fs::path reply = folder / "reply.dat";
    write_text(reply, record("neu"));
    struct Case {
        const char* name;
        bool stale;          // an old answer lies there before the start
        bool replies;
        const char* exit;
    } const cases[] = {
        {"an old answer and a cancelled editor", true, false, "0"},
        {"an editor that fails", false, true, "1"},
        {"an editor that crashes", false, true, "139"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stale) write_text(answer, record("alt"));
        if (c.replies) fake("FAKE_REPLY", reply.string());
        else unsetenv("FAKE_REPLY");
        fake("FAKE_ZIVA_EXIT", c.exit);
        C_title_block_exchange_command command(&dispatcher);
        EXPECT_EQ(command.execute(0, ""), 0);
        EXPECT_EQ(value(one), "Flansch\n");
        EXPECT_FALSE(fs::exists(answer));
    }
    // No editor on the search path: nothing changes either.
    unsetenv("FAKE_ZIVA_EXIT");
    wendra_testing::Scoped_env none("PATH", "/nonexistent");
    C_title_block_exchange_command command(&dispatcher);
    EXPECT_EQ(command.execute(0, ""), 0);
    EXPECT_EQ(value(one), "Flansch\n");
}

// A drawing without a title block (no field the editor knows; a field beyond them does not
// count) is said to have none; the editor is not started and the drawing stays as it is.
TEST_F(Title_blocks, ADrawingWithoutATitleBlockIsSaidSoAndStaysAsItIs) {
    auto path = pathFirst(bin);
    const fs::path reply = folder / "reply.dat";
    std::string full;
    for (int i = 1; i <= 49; ++i) full += record(i == 4 ? "31.12.26" : empty_record);
    write_text(reply, full);
    fake("FAKE_REPLY", reply.string());
    fake("FAKE_REQUEST", (folder / "request.dat").string());
    line(0, 0, 100, 0);
    for (const bool beyond : {false, true}) {
        SCOPED_TRACE(beyond ? "a field beyond the editor's" : "no field");
        if (beyond) field(55, "nicht dabei");
        h.database().setModified(0);
        const int before = h.database().elementCount();
        h.messages().clear();
        C_title_block_exchange_command command(&dispatcher);
        EXPECT_EQ(command.execute(0, ""), 0);
        EXPECT_EQ(h.messages().shownNumbers(), (std::vector<int>{1478}));
        EXPECT_FALSE(fs::exists(folder / "request.dat")) << "the editor was started";
        EXPECT_EQ(h.database().elementCount(), before);
        EXPECT_FALSE(h.database().isModified());
        EXPECT_EQ(redraws(), 0);
    }
}

TEST(TitleBlockAnswer, RecordsAsFarAsTheyGo) {
    const std::string full = record("a") + record(empty_record) + record("c");
    C_title_block_answer a = parse_title_block_answer(full.data(), full.size());
    EXPECT_EQ(a.records, 3);
    EXPECT_EQ(a.values[0], "a");
    EXPECT_EQ(a.values[1], "");
    // A length beyond the end ends the reading; so does one the writer never writes.
    const std::string cut = record("a") + std::string("\x00\x09xyz", 5);
    EXPECT_EQ(parse_title_block_answer(cut.data(), cut.size()).records, 1);
    const std::string huge = record("a") + std::string("\xff\xff", 2) + std::string(70000, 'x');
    EXPECT_EQ(parse_title_block_answer(huge.data(), huge.size()).records, 1);
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += record("v" + std::to_string(i));
    a = parse_title_block_answer(fifty.data(), fifty.size());
    EXPECT_EQ(a.records, 49);
    EXPECT_EQ(a.values[48], "v48");
}

// --- the dialogs ----------------------------------------------------------------------------------------

TEST_F(Title_blocks, TheDialogsTakeTheirFieldsBack) {
    struct Case {
        int function;
        int dateLine;
        bool takes65;
    } const cases[] = {{130, 3, false}, {134, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
        CTITLEFIELD* five = field(5, "eins", 10.0, 80.0);
        CTITLEFIELD* date = field(c.dateLine, "");
        CTITLEFIELD* high = field(65, "hoch");
        const C_point corner = upperLeft(*five);
        QString title;
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            title = w->windowTitle();
            if (auto* d = qobject_cast<ZivazodiverDialog*>(w)) {
                EXPECT_EQ(d->text(5), "eins\n");
                d->setText(5, "oben\\nunten");
                d->setText(65, "neu");
                d->accept();
            } else if (auto* k = qobject_cast<ZivazodiverDialog_KZD*>(w)) {
                k->setText(5, "oben\\nunten");
                k->setText(65, "neu");
                k->accept();
            }
        });
        std::unique_ptr<C_function> f;
        if (c.function == 130) f = std::make_unique<C_title_block_dialog_command>(&dispatcher);
        else f = std::make_unique<C_title_block_variant_command>(&dispatcher);
        EXPECT_EQ(f->execute(0, ""), 0);
        EXPECT_EQ(title.toLatin1().toStdString(), C_message(1268).text());
        EXPECT_EQ(value(five), "oben \nunten\n");
        EXPECT_NEAR(upperLeft(*five).y, corner.y, 1e-9);
        std::time_t now = std::time(nullptr);
        EXPECT_EQ(value(date), title_block_date(*std::localtime(&now)).str() + "\n");
        EXPECT_EQ(value(high), c.takes65 ? "neu\n" : "hoch\n");
    }
    // Cancelled: nothing changes.
    CTITLEFIELD* five = field(7, "sieben");
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->reject();
    });
    C_title_block_dialog_command command(&dispatcher);
    EXPECT_EQ(command.execute(0, ""), 0);
    EXPECT_EQ(value(five), "sieben\n");
}

// --- the PDM information file ---------------------------------------------------------------------------

TEST_F(Title_blocks, ThePdmInformationFillsTheFields) {
    CTITLEFIELD* three = field(3, "");
    CTITLEFIELD* eleven = field(11, "", 10.0, 120.0);
    CTITLEFIELD* date = field(52, "");
    CTITLEFIELD* name = field(61, "x");
    CTITLEFIELD* feld = field(19, "");
    CTITLEFIELD* ten = field(10, "bleibt");
    const C_point corner = upperLeft(*eleven);
    files->setCurrentPath((folder / "4711_B.wdn").c_str());
    write_text(folder / ".wsm" / ".info" / "4711_B.wdn.pdminfo",
               "formatdata=3@p:q:alt:text3\n"
               "name=Flansch\n"
               "formatdata=3@p:q:Welle:text3@p:q:zwei\\{newline}Zeilen:textB@p:q:12\\{colon}30:date2@p:q::nam1"
               "@p:q:a\\{at}b\\\\c:feldA@p:q:nie:text10@p:q:nie:unbekannt\r\n");
    C_pdm_info_command command(&dispatcher);
    EXPECT_EQ(command.execute(0, ""), 0);
    EXPECT_EQ(value(three), "Welle\n");
    EXPECT_EQ(value(eleven), "zwei\nZeilen\n");
    EXPECT_NEAR(upperLeft(*eleven).y, corner.y, 1e-9);
    EXPECT_EQ(value(date), "12:30\n");
    EXPECT_EQ(value(name), " \n");
    EXPECT_EQ(value(feld), "a@b\\c\n");
    EXPECT_EQ(value(ten), "bleibt\n");
    EXPECT_EQ(redraws(), 1);
    // Without a file: message 1279.
    files->setCurrentPath((folder / "ohne.old").c_str());
    EXPECT_EQ(command.execute(0, ""), 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{1279});
}

} // namespace
