// tests/shell/import_signs_screen_test.cpp - the drawing program under Xvfb shows an imported DXF
// file as the file has it: the text "45° ± Ø 20" with its three signs, each sign on its own too,
// and a continuous line drawn solid (the file through felsway -dxf12in and aqlrun --drawing, the
// drawing opened by the program); a solid fill of the kit road is inked in the program's PDF of
// the drawing; sampled pixels of the window picture and of the page, kept in
// build/test-artefacts (import_signs).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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


// A solid HATCH of colour 7 bounded by seven lines (the fill of a real file, ten times its size)
// through felsway -dxf2drw and aqlrun --drawing: the program's folder conversion to PDF inks the
// area inside the boundary, as the drawing's filled hatch says.
TEST_F(Import_signs_screen, ASolidFillOfTheKitRoadIsInkedInThePdf) {
    const fs::path bin = fs::absolute("../bin");
    if (!fs::exists(bin / "felsway") || !fs::exists(bin / "aqlrun")) GTEST_SKIP() << "felsway or aqlrun is not built";
    if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
    const fs::path shots = screen_artefacts("import_signs");
    const fs::path work = root_ / "fill";
    fs::create_directories(work / "pdf");
    aql_testing::write_file(work / "road.config", "TR_PROT " + work.string() + "\nTR_TEMP " + work.string() +
                                                     "\nTR_LANG english\nTR_UNIT mm\n");
    const double corners[7][2] = {{79.39426, 90.1084005}, {75.59426, 97.9544186}, {67.08226, 99.8374630},
                                  {60.32738, 94.3264199}, {60.4633288, 85.6096820}, {67.386785312, 80.311970284},
                                  {75.8359225869, 82.4595455004}};
    Dxf d;
    d(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1015")(0, "ENDSEC");
    d(0, "SECTION")(2, "ENTITIES");
    d(0, "HATCH")(5, "2E")(100, "AcDbEntity")(8, "0")(62, "7")(100, "AcDbHatch");
    d(10, "0")(20, "0")(30, "0")(210, "0")(220, "0")(230, "1")(2, "SOLID")(70, "1")(71, "0");
    d(91, "1")(92, "0")(93, "7");
    for (int i = 0; i < 7; ++i) {
        const double* a = corners[i];
        const double* b = corners[(i + 1) % 7];
        d(72, "1")(10, std::to_string(a[0]))(20, std::to_string(a[1]))(11, std::to_string(b[0]))(21, std::to_string(b[1]));
    }
    d(97, "0")(75, "0")(76, "1")(98, "0");
    d(0, "ENDSEC")(0, "EOF");
    aql_testing::write_file(work / "fill.dxf", d.str());
    const auto t = aql_testing::run_program_in(bin / "felsway", work, {"-dxf2drw", "fill.dxf", "fill.aql", "road.config"});
    ASSERT_EQ(t.code, 0) << t.out;
    const auto r = aql_testing::run_program_in(bin / "aqlrun", work,
                                               {"--drawing", (work / "pdf" / "fill.wdn").string(), "--config",
                                                "road.config", "fill.aql"});
    ASSERT_EQ(r.code, 0) << r.err;

    const program_testing::Run converted = program_testing::run({"-pdf_convert", (work / "pdf").string()}, env(), root_);
    ASSERT_EQ(converted.status, 0) << converted.err;
    const fs::path page = shots / "fill-page";
    const std::string render = "pdftoppm -png -r 100 -singlefile '" + (work / "pdf" / "fill.pdf").string() + "' '" +
                               page.string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0) << converted.err;
    const QImage picture(QString::fromStdString(page.string() + ".png"));
    ASSERT_FALSE(picture.isNull());
    // The page is the A3 sheet; the square of 10 mm around the heptagon's middle lies inside it.
    auto pixel = [&](double x, double y) {
        return std::pair<int, int>{static_cast<int>(x / 420.0 * picture.width()),
                                   static_cast<int>((1.0 - y / 297.0) * picture.height())};
    };
    const auto a = pixel(65, 85), b = pixel(75, 95);
    int all = 0, dark = 0;
    for (int y = b.second; y <= a.second; ++y)
        for (int x = a.first; x <= b.first; ++x) {
            ++all;
            dark += qGray(picture.pixel(x, y)) < 160;
        }
    ASSERT_GT(all, 100);
    EXPECT_GT(dark, all / 5) << dark << " of " << all << " pixels inside the fill are inked";
}

} // namespace
