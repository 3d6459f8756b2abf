// tests/shell/import_signs_screen_test.cpp - the drawing program under Xvfb shows an imported DXF
// file as the file has it: the text "45° ± Ø 20" with its three signs, each sign on its own too,
// and a continuous line drawn solid (the file through felsway -dxf12in and aqlrun --drawing, the
// drawing opened by the program); sampled pixels of the window picture, kept in
// build/test-artefacts (import_signs).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include <QImage>

#include "tests/aql/run_aqlrun.h"
#include "tests/shell/program_runner.h"
#include "tests/shell/screen_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using program_testing::Session;

std::string line_after(const std::string& out, const std::string& word) {
    const std::size_t at = out.rfind(word + " ");
    if (at == std::string::npos) return "";
    const std::size_t end = out.find('\n', at);
    return out.substr(at + word.size() + 1, end - at - word.size() - 1);
}

// A DXF R12 file of group pairs; texts in Latin-1 as DXF R12 files hold them.
class Dxf {
public:
    Dxf& operator()(int code, const std::string& value) {
        text_ += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    Dxf& text(const std::string& t, double x, double y, double h) {
        return (*this)(0, "TEXT")(8, "0")(10, num(x))(20, num(y))(30, "0")(40, num(h))(1, t);
    }
    const std::string& str() const { return text_; }

private:
    static std::string num(double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    }
    std::string text_;
};

class Import_signs_screen : public Screen_shell_test {
protected:
    std::pair<int, int> pixelOf(Session& s, double x, double y) {
        std::istringstream p(line_after(s.send("locate " + std::to_string(x) + " " + std::to_string(y) + "\n"), "pixel"));
        int px = 0, py = 0;
        p >> px >> py;
        return {px, py};
    }
    // Pixels of the window rectangle of two drawing corners that differ from the background.
    int inkIn(Session& s, const QImage& picture, double x0, double y0, double x1, double y1, QRgb background) {
        const auto p = pixelOf(s, x0, y0), q = pixelOf(s, x1, y1);
        int n = 0;
        for (int y = std::min(p.second, q.second); y <= std::max(p.second, q.second); ++y)
            for (int x = std::min(p.first, q.first); x <= std::max(p.first, q.first); ++x)
                if (picture.valid(x, y) && picture.pixel(x, y) != background) ++n;
        return n;
    }
};

TEST_F(Import_signs_screen, SignsAndAContinuousLineShowAsTheFileHasThem) {
    const fs::path bin = fs::absolute("../bin");
    if (!fs::exists(bin / "felsway") || !fs::exists(bin / "aqlrun")) GTEST_SKIP() << "felsway or aqlrun is not built";
    const fs::path shots = screen_artefacts("import_signs");
    const fs::path work = root_ / "import";
    fs::create_directories(work);
    aql_testing::write_file(work / "road.config", "TR_PROT " + work.string() + "\nTR_TEMP " + work.string() +
                                                     "\nTR_LANG english\nTR_UNIT mm\n");
    Dxf d;
    d(0, "SECTION")(2, "ENTITIES");
    d(0, "LINE")(8, "0")(6, "CONTINUOUS")(10, "0")(20, "100")(30, "0")(11, "200")(21, "100")(31, "0");
    d.text("45%%d %%p %%c 20", 0, 120, 10);
    d.text("45       20", 0, 140, 10);  // the same cells without the signs
    d.text("%%d", 0, 160, 10).text("%%p", 40, 160, 10).text("%%c", 80, 160, 10);
    d(0, "ENDSEC")(0, "EOF");
    aql_testing::write_file(work / "signs.dxf", d.str());
    const auto t = aql_testing::run_program_in(bin / "felsway", work, {"-dxf12in", "signs.dxf", "signs.aql", "road.config"});
    ASSERT_EQ(t.code, 0) << t.out;
    const auto r = aql_testing::run_program_in(bin / "aqlrun", work,
                                               {"--drawing", "signs.wdn", "--config", "road.config", "signs.aql"});
    ASSERT_EQ(r.code, 0) << r.err;

    Session s({(work / "signs.wdn").string()}, env(), root_);
    ASSERT_TRUE(s.started());
    s.send("wait 800\n");
    s.send("grab " + (shots / "signs.png").string() + "\nwait 200\n");
    const QImage shot(QString::fromStdString((shots / "signs.png").string()));
    ASSERT_FALSE(shot.isNull());
    const auto empty = pixelOf(s, 150, 150);
    ASSERT_TRUE(shot.valid(empty.first, empty.second));
    const QRgb background = shot.pixel(empty.first, empty.second);

    // Each sign on its own has ink in its cell (a sign the font does not draw leaves it blank).
    const char* names[] = {"degree", "plus-minus", "diameter"};
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(inkIn(s, shot, 40.0 * i - 1, 159, 40.0 * i + 9, 171, background), 3) << names[i];
    // The text with its signs has more ink than its copy with blanks in their places.
    const int with = inkIn(s, shot, -1, 119, 110, 131, background),
              without = inkIn(s, shot, -1, 139, 110, 151, background);
    EXPECT_GT(with, without + 6) << with << " " << without;

    // The continuous line is solid: every pixel column along it has ink (a dashed line has gaps).
    const auto a = pixelOf(s, 5, 100), b = pixelOf(s, 195, 100);
    int columns = 0, inked = 0;
    for (int x = std::min(a.first, b.first); x <= std::max(a.first, b.first); ++x) {
        ++columns;
        bool ink = false;
        for (int y = a.second - 1; y <= a.second + 1; ++y)
            ink = ink || (shot.valid(x, y) && shot.pixel(x, y) != background);
        if (ink) ++inked;
    }
    ASSERT_GT(columns, 20);
    EXPECT_EQ(inked, columns) << "the line has gaps";

    s.send("quit\n");
    EXPECT_EQ(s.wait(10000), 0) << s.err();
}

} // namespace
