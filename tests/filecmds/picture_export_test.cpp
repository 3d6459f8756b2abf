// tests/filecmds/picture_export_test.cpp - the pictures of a drawing: the raster configuration
// and hp2xx's argument vector, TIFF, JPG and PDF files made by the real hp2xx and ps2pdf and
// read back at sampled pixels (Qt's image readers, pdftoppm, Ghostscript), the region rules,
// the pen map in the plot file, the settings put back, the converter's failures, the export
// command's road and the automatic copies, and the PostScript export.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <functional>

#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/output_actions.h"
#include "core/format.h"
#include "core/process.h"
#include "devices/hpgl2_display.h"
#include "elements/hatch/hatch.h"
#include "filecmds/postscript_export.h"
#include "filecmds/raster_export.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

// A stand-in for hp2xx: keeps the plot file (its last argument) as $FAKE_PLOT and its
// arguments in $FAKE_ARGS, writes "picture" into the -f file unless $FAKE_EMPTY is set, and
// ends with $FAKE_HP2XX_EXIT.
constexpr const char* fake_hp2xx = R"sh(#!/bin/sh
out=""; prev=""; for a in "$@"; do [ "$prev" = "-f" ] && out="$a"; prev="$a"; last="$a"; done
[ -n "$FAKE_ARGS" ] && for a in "$@"; do printf '%s\n' "$a"; done > "$FAKE_ARGS"
[ -n "$FAKE_PLOT" ] && cp "$last" "$FAKE_PLOT"
[ -z "$FAKE_EMPTY" ] && printf 'picture\n' > "$out"
exit "${FAKE_HP2XX_EXIT:-0}"
)sh";

// A stand-in for ps2pdf: its last argument gets "pdf".
constexpr const char* fake_ps2pdf = R"sh(#!/bin/sh
for a in "$@"; do last="$a"; done
printf 'pdf\n' > "$last"
)sh";

// A view of 32 pens: the plot draws pen by pen.
struct Pens_view : C_database_view {
    int penCount() override { return 32; }
};

bool tools_here() {
    return fs::exists("/usr/bin/hp2xx") && fs::exists("/usr/bin/ps2pdf") && fs::exists("/usr/bin/pdftoppm") &&
           fs::exists("/usr/bin/gs");
}

class Picture_export : public File_test {
protected:
    Picture_export() {
        fakeBin = folder / "fakebin";
        write_text(fakeBin / "hp2xx", fake_hp2xx);
        write_text(fakeBin / "ps2pdf", fake_ps2pdf);
        fs::permissions(fakeBin / "hp2xx", fs::perms::owner_all);
        fs::permissions(fakeBin / "ps2pdf", fs::perms::owner_all);
        fs::remove_all(File_environment::root / "user" / "defaults");
        fs::create_directories(File_environment::root / "user" / "defaults");
        settings.setDrawingArea(C_box(0.0, 0.0, 200.0, 100.0));
        settings.setArchiveSwitch(0);
        files->setRasterFormat(C_box(0.0, 0.0, 0.0, 0.0), 0);
    }
    ~Picture_export() override {
        for (const char* v : {"FAKE_PLOT", "FAKE_ARGS", "FAKE_EMPTY", "FAKE_HP2XX_EXIT"}) unsetenv(v);
        settings.setArchiveSwitch(0);
        settings.setPdfBackup(0);
        settings.setTifBackup(0);
        settings.setJpgBackup(0);
        settings.setFillMode(1);
        settings.setHpgl2Option(0);
        settings.setDrawingArea(C_box(0.0, 0.0, 420.0, 297.0));
        settings.setFolder(142, "");
        settings.setFolder(167, "");
    }
    /// The fake hp2xx first on the search path.
    std::unique_ptr<wendra_testing::Scoped_env> useFake() {
        const char* path = std::getenv("PATH");
        return std::make_unique<wendra_testing::Scoped_env>("PATH", (fakeBin.string() + ":" + path).c_str());
    }
    void config(const char* name, const std::string& text) {
        write_text(File_environment::root / "user" / "defaults" / name, text);
    }
    /// A frame around the view window (0,0)-(200,100) and a cross of lines inside it.
    void crossDrawing() {
        line(0, 0, 200, 0);
        line(200, 0, 200, 100);
        line(200, 100, 0, 100);
        line(0, 100, 0, 0);
        line(20, 50, 180, 50);
        line(100, 10, 100, 90);
    }
    /// Whether a dark pixel lies within r pixels of the image's point at the fractions.
    static bool dark_near(const QImage& image, double fx, double fy, int r = 3) {
        const int cx = static_cast<int>(std::lround(fx * (image.width() - 1)));
        const int cy = static_cast<int>(std::lround(fy * (image.height() - 1)));
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
    /// The cross of crossDrawing at its places, and paper between its lines.
    static void expectCross(const QImage& image, const std::string& what) {
        ASSERT_FALSE(image.isNull()) << what;
        EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 2.0, 0.1) << what;
        EXPECT_TRUE(dark_near(image, 0.5, 0.5)) << what;     // where the lines cross
        EXPECT_TRUE(dark_near(image, 0.2, 0.5)) << what;     // the horizontal line
        EXPECT_TRUE(dark_near(image, 0.5, 0.25)) << what;    // the vertical line
        EXPECT_TRUE(dark_near(image, 0.0, 0.3)) << what;     // the frame's left side
        EXPECT_FALSE(dark_near(image, 0.25, 0.25, 2)) << what;   // paper
        EXPECT_FALSE(dark_near(image, 0.05, 0.5, 2)) << what;    // before the line starts
    }
    static QImage render_pdf_with_pdftoppm(const fs::path& pdf, const fs::path& png) {
        const std::string command = "pdftoppm -r 40 -singlefile -png '" + pdf.string() + "' '" +
                                    (png.parent_path() / png.stem()).string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return QImage();
        return QImage(QString::fromStdString(png.string()));
    }
    static QImage render_with_ghostscript(const fs::path& file, const fs::path& png, bool eps) {
        const std::string command = std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r40 ") +
                                    (eps ? "-dEPSCrop " : "") + "-o '" + png.string() + "' '" + file.string() +
                                    "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return QImage();
        return QImage(QString::fromStdString(png.string()));
    }
    /// The absolute pen positions of a plot file's strokes (plotter units from the plot's start):
    /// the start of every PD run.
    static std::vector<std::pair<double, double>> strokeStarts(const std::string& plot) {
        std::vector<std::pair<double, double>> starts;
        double x = 0.0, y = 0.0;
        bool down = false;
        for (const std::string& statement : split(plot, ';')) {
            std::string s = statement;
            s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }), s.end());
            if (s.size() < 2) continue;
            const std::string op = s.substr(0, 2);
            if (op != "PU" && op != "PD") continue;
            const std::vector<std::string> n = split(s.substr(2), ',');
            if (n.size() != 2) continue;
            if (op == "PD" && !down) starts.push_back({x, y});
            down = op == "PD";
            x += std::stod(n[0]);
            y += std::stod(n[1]);
        }
        return starts;
    }
    static std::vector<int> pensSelected(const std::string& plot) {
        std::vector<int> pens;
        for (const std::string& statement : split(plot, ';')) {
            const std::size_t at = statement.find("SP");
            if (at != std::string::npos && at + 2 < statement.size()) pens.push_back(std::atoi(statement.c_str() + at + 2));
        }
        return pens;
    }

    fs::path fakeBin;
};

// --- the configuration and the converter's words ---------------------------------------------------

TEST(RasterConfiguration, LinesOfTheThreeFormats) {
    struct Case {
        const char* name;
        const char* text;
        int format;
        bool whole;
        std::vector<std::string> size;
        std::vector<std::string> second;
        const char* penSizes;
    } const cases[] = {
        {"defaults", "", 12, false, {"-t"}, {}, "11111111"},
        {"size line", "-w 100 -h 50\n", 12, false, {"-w", "100", "-h", "50"}, {}, "11111111"},
        {"the last size line wins", "-t\r\n-d 300\r\n", 13, false, {"-d", "300"}, {}, "11111111"},
        {"the whole drawing keeps -t", "-w 100\n", 12, true, {"-t"}, {}, "11111111"},
        {"compression for TIFF", "-S 2\n", 12, false, {"-t"}, {"-S", "2"}, "11111111"},
        {"not for JPG", "-S 2\n", 13, false, {"-t"}, {}, "11111111"},
        {"not for PDF", "-S 2\n", 14, false, {"-t"}, {}, "11111111"},
        {"5 is out of range", "-S 5\n", 12, false, {"-t"}, {}, "11111111"},
        {"0 is out of range", "-S 0\n", 12, false, {"-t"}, {}, "11111111"},
        {"the last valid one wins", "-S 3\n-S 9\n-S x\n", 12, false, {"-t"}, {"-S", "3"}, "11111111"},
        {"pen size 3", "pensize Stift 3 -> 4\n", 12, false, {"-t"}, {}, "11411111"},
        {"pen size 9 is ignored", "pensize Stift 9 -> 4\npensize Stift 0 -> 4\n", 12, false, {"-t"}, {}, "11111111"},
        {"other words are ignored", "# -w 5\npen\n-x 7\n", 12, false, {"-t"}, {}, "11111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const C_raster_options o = parse_raster_config(c.text, std::strlen(c.text), c.format, c.whole, false);
        EXPECT_EQ(o.size, c.size);
        EXPECT_EQ(o.second, c.second);
        EXPECT_EQ(o.penSizes, c.penSizes);
    }
}

TEST(RasterConfiguration, PenMapAndItsEightFoldRule) {
    const char text[] = "pen Stift 12 -> 3\npen Stift 32 -> 5\npen Stift -1 -> 5\npen Stift 2 -> x\n";
    const C_raster_options o = parse_raster_config(text, sizeof text - 1, 12, false, false);
    C_plot_pen_map map;
    for (int p = 0; p < raster_pen_count; ++p) map.entries[p] = o.penMap[static_cast<std::size_t>(p)];
    EXPECT_EQ(map.lookup(12), 3);
    EXPECT_EQ(map.lookup(20), 3);   // 20 - 8 = 12
    EXPECT_EQ(map.lookup(28), 3);
    EXPECT_EQ(map.lookup(4), 0);
    EXPECT_EQ(map.lookup(2), 0);
    EXPECT_EQ(map.lookup(40), 0);   // beyond the table
    // The older variant reads pen lines as colours of pens 1 to 8.
    const char old[] = "pen Stift 2 -> 5\npen Stift 9 -> 3\n";
    EXPECT_EQ(parse_raster_config(old, sizeof old - 1, 12, false, true).penColours, "15111111");
}

TEST(RasterConfiguration, ConverterWords) {
    C_raster_options o;
    o.size = {"-w", "120"};
    o.second = {"-S", "4"};
    o.penSizes = "12345678";
    EXPECT_EQ(hp2xx_arguments(o, "tiff", "/x/tifflog.txt", "/p/mein Plan.tif", "/u/tiff-1", false),
              (std::vector<std::string>{"-m", "tiff", "-w", "120", "-S", "4", "-N", "-c12345671", "-p", "12345678", "-l",
                                        "/x/tifflog.txt", "-f", "/p/mein Plan.tif", "/u/tiff-1"}));
    o.penColours = "22222222";
    EXPECT_EQ(hp2xx_arguments(o, "eps", "l", "t", "p", true),
              (std::vector<std::string>{"-m", "eps", "-w", "120", "-S", "4", "-N", "-c", "22222222", "-p", "12345678",
                                        "-l", "l", "-f", "t", "p"}));
    EXPECT_STREQ(raster_format(14).mode, "eps");
    EXPECT_STREQ(raster_format(13).word, "jpg");
    EXPECT_STREQ(raster_format(7).extension, ".tif");
}

// --- the real converters -----------------------------------------------------------------------------

TEST_F(Picture_export, TheDrawingsLinesInTiffJpgAndPdf) {
    if (!tools_here()) GTEST_SKIP() << "hp2xx, ps2pdf, pdftoppm or gs missing";
    crossDrawing();
    for (const char* name : {"tiff.cfg", "jpg.cfg", "pdf.cfg"}) config(name, "-t -d 100\npen Stift 1 -> 1\n");
    // A long name with blanks and an umlaut (hp2xx itself takes no name beyond 100 characters).
    const fs::path dir = folder / ("Bilder mit Blanks und Umlaut \xc3\xa4 " + std::string(150, 'x'));
    fs::create_directories(dir);
    const struct {
        int format;
        const char* file;
    } outputs[] = {{12, "Plan.tif"}, {13, "Plan.jpg"}, {14, "Plan.pdf"}};
    for (const auto& o : outputs) {
        const fs::path target = dir / o.file;
        const wendra::Status written = files->writeRaster(C_string(target.c_str()), 0, o.format, false);
        EXPECT_TRUE(written.ok()) << o.file << " " << (written.ok() ? 0 : written.error().code)
                                  << read_text(File_environment::root / "exchange" / "tifflog.txt");
        ASSERT_TRUE(fs::is_regular_file(target)) << o.file;
    }
    // No temporary file is left beside the pictures or in the user directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
    for (const auto& e : fs::directory_iterator(File_environment::root / "user"))
        EXPECT_EQ(e.path().filename().string().rfind("conv-", 0), std::string::npos) << e.path();

    const QImage tiff(QString::fromStdString((dir / "Plan.tif").string()));
    expectCross(tiff, "TIFF");
    // True size at 100 dpi: 200 mm are about 787 pixels.
    EXPECT_NEAR(tiff.width(), 200.0 / 25.4 * 100.0, 8.0);
    expectCross(QImage(QString::fromStdString((dir / "Plan.jpg").string())), "JPG");
    expectCross(render_pdf_with_pdftoppm(dir / "Plan.pdf", folder / "poppler.png"), "PDF through pdftoppm");
    expectCross(render_with_ghostscript(dir / "Plan.pdf", folder / "gs.png", false), "PDF through Ghostscript");
    EXPECT_TRUE(fs::exists(File_environment::root / "exchange" / "tifflog.txt"));
}

// A solid fill is solid in the TIFF and the PDF (the converter fills no polygons: the area is
// covered with lines as close as the pens are wide), not hatched with lines 0.5 mm apart.
TEST_F(Picture_export, ASolidFillIsSolidInTiffAndPdf) {
    if (!tools_here()) GTEST_SKIP() << "hp2xx, ps2pdf, pdftoppm or gs missing";
    crossDrawing();
    C_tslist<C_geometric> edge;
    for (const auto& [a, b] : {std::pair{C_point(120, 20), C_point(180, 20)}, std::pair{C_point(180, 20), C_point(180, 80)},
                               std::pair{C_point(180, 80), C_point(120, 80)}, std::pair{C_point(120, 80), C_point(120, 20)}})
        edge.append(new CLINE(a, b, C_attributes()));
    C_hatch_params fill;
    fill.distance = 0.5;
    fill.angle = 0.25 * M_PI;
    fill.pen = 1;
    fill.colour = 1;   // drawn in the pass of pen 1, the only one without a screen
    auto* hatch = new CHATCH(fill, edge, 1);
    edge.clear();
    h.database().insert(hatch);
    hatch->recomputeBox();
    for (const char* name : {"tiff.cfg", "pdf.cfg"}) config(name, "-t -d 100\npen Stift 1 -> 1\n");
    const fs::path tiff = folder / "Fill.tif", pdf = folder / "Fill.pdf";
    ASSERT_TRUE(files->writeRaster(C_string(tiff.c_str()), 0, 12, false).ok());
    ASSERT_TRUE(files->writeRaster(C_string(pdf.c_str()), 0, 14, false).ok());
    // The share of dark pixels in the middle of the fill (120..180 x 20..80 of the 200 x 100
    // drawing): 0.75 .. 0.85 across, 0.3 .. 0.7 down, away from the cross's lines.
    auto darkShare = [](const QImage& image) {
        int dark = 0, all = 0;
        for (int y = static_cast<int>(0.3 * image.height()); y < static_cast<int>(0.45 * image.height()); ++y)
            for (int x = static_cast<int>(0.62 * image.width()); x < static_cast<int>(0.72 * image.width()); ++x) {
                ++all;
                dark += qGray(image.pixel(x, y)) < 128;
            }
        return all ? static_cast<double>(dark) / all : 0.0;
    };
    const QImage tiffImage(QString::fromStdString(tiff.string()));
    ASSERT_FALSE(tiffImage.isNull());
    EXPECT_GT(darkShare(tiffImage), 0.95) << "TIFF";
    const QImage pdfImage = render_pdf_with_pdftoppm(pdf, folder / "fill.png");
    ASSERT_FALSE(pdfImage.isNull());
    fs::create_directories(WENDRA_ARTEFACT_DIR "/picture-export");
    pdfImage.save(WENDRA_ARTEFACT_DIR "/picture-export/solid-fill-pdf.png");
    tiffImage.save(WENDRA_ARTEFACT_DIR "/picture-export/solid-fill-tiff.png");
    EXPECT_GT(darkShare(pdfImage), 0.95) << "PDF";
    // The paper beside the fill stays white.
    EXPECT_FALSE(dark_near(tiffImage, 0.25, 0.25, 2));
}

// The menu's folder runs on a tree with blanks, umlauts and a sub-folder, through the real
// hp2xx, ps2pdf and drw2dxf: every drawing's cross is in its TIFF, JPG and PDF, its lines are
// in its DXF file, and the DXF file reads back as a drawing with those lines.
TEST_F(Picture_export, AFolderTreeThroughTheMenusRealConverters) {
    const fs::path tools = File_environment::drwdump.parent_path();
    if (!tools_here() || !fs::exists(tools / "drw2dxf") || !fs::exists(tools / "dxf2drw"))
        GTEST_SKIP() << "hp2xx, ps2pdf, pdftoppm, gs, drw2dxf or dxf2drw missing";
    const fs::path tree = folder / "Zeichnungen mit Blank";
    const fs::path drawings[] = {tree / "Grundplatte Ma\xc3\x9f.wdn", tree / "Unter Ordner" / "Flansch \xc3\x96l.WDN"};
    crossDrawing();
    for (const fs::path& p : drawings) {
        fs::create_directories(p.parent_path());
        ASSERT_TRUE(save_drawing_file(p.c_str(), h.database(), 1).ok()) << p;
    }
    settings.setOutputMode(1);
    h.database().setModified(0);
    write_text(tree / "Unter Ordner" / "notes.txt", "keine Zeichnung\n");
    for (const char* name : {"tiff.cfg", "jpg.cfg", "pdf.cfg"}) config(name, "-t -d 100\npen Stift 1 -> 1\n");

    const struct {
        int command;
        const char* folder;
        const char* extension;
    } runs[] = {{88, "Bilder tif", ".tif"}, {97, "Bilder jpg", ".jpg"}, {95, "Bilder pdf", ".pdf"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.folder);
        fs::create_directories(folder / r.folder);
        h.messages().answerText(tree.c_str());
        h.messages().answerText((folder / r.folder).c_str());
        EXPECT_EQ(files->execute(r.command, ""), 0)
            << read_text(File_environment::root / "exchange" / "tifflog.txt");
        for (const char* stem : {"Grundplatte Ma\xc3\x9f", "Flansch \xc3\x96l"}) {
            const fs::path picture = folder / r.folder / (std::string(stem) + r.extension);
            ASSERT_TRUE(fs::is_regular_file(picture)) << picture;
            if (std::string(r.extension) == ".pdf") {
                expectCross(render_pdf_with_pdftoppm(picture, folder / "poppler.png"), stem);
                expectCross(render_with_ghostscript(picture, folder / "gs.png", false), stem);
            } else {
                expectCross(QImage(QString::fromStdString(picture.string())), stem);
            }
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / r.folder), fs::directory_iterator()), 2);
    }

    // To DXF with the real converters first on the search path, and back through dxf2drw.
    wendra_testing::Scoped_env path("PATH", (tools.string() + ":" + std::getenv("PATH")).c_str());
    h.messages().answerText(tree.c_str());
    h.messages().answerText((folder / "Dxf Ziel").c_str());
    EXPECT_EQ(files->execute(73, ""), 0);
    for (const fs::path& p : drawings) {
        const fs::path dxf = folder / "Dxf Ziel" / (p.filename().string() + ".dxf");
        // The lines of the DXF file as "x0 y0 x1 y1", read from its group code and value pairs.
        std::vector<std::string> lines;
        const std::vector<std::string> text = split(read_text(dxf), '\n');
        std::map<int, double> v;
        bool inLine = false;
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            const int code = std::atoi(text[i].c_str());
            if (code == 0) {
                if (inLine) lines.push_back(format_string("%g %g %g %g", v[10], v[20], v[11], v[21]));
                inLine = text[i + 1].rfind("LINE", 0) == 0;
                v.clear();
            } else if (inLine) {
                v[code] = std::atof(text[i + 1].c_str());
            }
        }
        for (const char* expected : {"20 50 180 50", "100 10 100 90", "0 0 200 0"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << dxf << ": " << expected;
        const fs::path back = folder / (p.filename().string() + ".zurueck.wdn");
        ASSERT_EQ(run_program((tools / "dxf2drw").c_str(), dxf.c_str(), back.c_str(), nullptr), 0);
        EXPECT_NE(dump(back).find("CLINE"), std::string::npos) << back;
    }
    // Two DXF files (each with drw2dxf's log beside it), none for the text file.
    int dxfFiles = 0;
    for (const auto& e : fs::directory_iterator(folder / "Dxf Ziel")) dxfFiles += e.path().extension() == ".dxf";
    EXPECT_EQ(dxfFiles, 2);
}

TEST_F(Picture_export, APercentSignInThePdfNameStaysInTheName) {
    if (!tools_here()) GTEST_SKIP() << "hp2xx or ps2pdf missing";
    crossDrawing();
    config("pdf.cfg", "-t\npen Stift 1 -> 1\n");
    const fs::path target = folder / "Plan 100%d.pdf";
    EXPECT_TRUE(files->writeRaster(C_string(target.c_str()), 0, 14, false).ok());
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);   // and fakebin
}

// The window's picture is written under the name chosen for it; the drawing keeps its own name,
// so that the next save and the next picture are offered beside the drawing again.
TEST_F(Picture_export, AWindowsPictureLeavesTheDrawingsName) {
    line(0, 0, 100, 50);
    auto path = useFake();
    config("tiff.cfg", "pen Stift 1 -> 1\n");
    const fs::path drawing = folder / "welle.wdn";
    files->setCurrentName(drawing.c_str());
    const fs::path target = folder / "fenster.tif";
    output_service().setRasterFormat(C_box(0.0, 0.0, 50.0, 25.0), 1);
    EXPECT_EQ(output_service().exportFile(C_string(target.c_str())), 0);
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(files->currentName().str(), drawing.string());
    EXPECT_EQ(files->pictureName(".tif"), (folder / "welle.tif").string());
    settings.setOutputMode(1);
}

TEST_F(Picture_export, RegionsStoredTheWholeDrawingAndTheViewWindow) {
    line(0, 0, 100, 50);
    auto path = useFake();
    const fs::path plot = folder / "plot.hpgl";
    fake("FAKE_PLOT", plot.string());
    config("tiff.cfg", "pen Stift 1 -> 1\n");
    const fs::path target = folder / "p.tif";
    auto first_stroke = [&](short whole) {
        fs::remove(plot);
        EXPECT_TRUE(files->writeRaster(C_string(target.c_str()), whole, 12, false).ok());
        const auto starts = strokeStarts(read_text(plot));
        return starts.empty() ? std::pair<double, double>{-1, -1} : starts.front();
    };
    // The plot starts 1 mm (40 units) right of its origin; the line begins at (0, 0).
    // View window (0, 0)-(200, 100): the origin is (0, 0).
    EXPECT_EQ(first_stroke(0), (std::pair<double, double>{40.0, 0.0}));
    // The whole drawing: the extents and a tenth more, so the origin is (-10, -5).
    EXPECT_EQ(first_stroke(1), (std::pair<double, double>{440.0, 200.0}));
    // A stored region serves one export, whole-drawing flag or not.
    files->setRasterFormat(C_box(-20.0, -30.0, 150.0, 80.0), 1);
    EXPECT_EQ(settings.outputMode(), 12);
    EXPECT_EQ(first_stroke(1), (std::pair<double, double>{840.0, 1200.0}));
    EXPECT_EQ(first_stroke(0), (std::pair<double, double>{40.0, 0.0}));
    // The kinds set the output mode; other kinds leave it.
    files->setRasterFormat(C_box(0, 0, 0, 0), 2);
    EXPECT_EQ(settings.outputMode(), 13);
    files->setRasterFormat(C_box(0, 0, 0, 0), 3);
    EXPECT_EQ(settings.outputMode(), 14);
    files->setRasterFormat(C_box(0, 0, 0, 0), 7);
    EXPECT_EQ(settings.outputMode(), 14);
    // The window commands' kinds (2 PDF, 3 JPG) arrive in the file commands' order.
    output_service().setRasterFormat(C_box(0, 0, 0, 0), 2);
    EXPECT_EQ(settings.outputMode(), 14);
    output_service().setRasterFormat(C_box(0, 0, 0, 0), 3);
    EXPECT_EQ(settings.outputMode(), 13);
}

// Without a stored region every road plots the drawing's page: its sheet, whatever the view
// window shows, grown to the whole drawing where elements lie outside the sheet; hp2xx gets
// the page (in the plot file's coordinates), so the picture is the page and not only the part
// that holds lines.
TEST_F(Picture_export, ThePageIsTheSheetOrTheWholeDrawing) {
    struct Zoomed_view : C_database_view {
        C_box viewWindow() override { return C_box(50.0, 20.0, 80.0, 40.0); }
    } zoomed;
    C_database_view* saved = C_database_view::current;
    C_database_view::current = &zoomed;
    auto path = useFake();
    const fs::path plot = folder / "plot.hpgl";
    fake("FAKE_PLOT", plot.string());
    fake("FAKE_ARGS", (folder / "args").string());
    config("tiff.cfg", "pen Stift 1 -> 1\n");
    auto page_words = [&](int format) {
        EXPECT_TRUE(files->writeRaster(C_string((folder / "p").c_str()), 0, format, false).ok());
        const std::vector<std::string> a = split(read_text(folder / "args"), '\n');
        const auto x = std::find(a.begin(), a.end(), "-x");
        return x == a.end() || a.end() - x < 8 ? std::vector<std::string>() : std::vector<std::string>(x, x + 8);
    };
    struct Case {
        const char* name;
        C_box element;
        std::vector<std::string> page;
        std::pair<double, double> firstStroke;
    } const cases[] = {
        // The sheet (0, 0)-(200, 100), 1 mm right of the plot's start.
        {"inside the sheet", C_box(20, 50, 180, 50), {"-x", "40", "-X", "8040", "-y", "0", "-Y", "4000"}, {840, 2000}},
        // Beyond the sheet's right and upper edge: the page ends there.
        {"beyond two edges", C_box(150, 50, 260, 130), {"-x", "40", "-X", "10440", "-y", "0", "-Y", "5200"}, {6040, 2000}},
        // Left of and below the sheet: the page starts there.
        {"before the sheet", C_box(-30, -10, 50, 50), {"-x", "40", "-X", "9240", "-y", "0", "-Y", "4400"}, {40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.database().clearSelection();
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
        line(c.element.min.x, c.element.min.y, c.element.max.x, c.element.max.y);
        for (int format : {12, 14}) {
            SCOPED_TRACE(format);
            EXPECT_EQ(page_words(format), c.page);
            const auto starts = strokeStarts(read_text(plot));
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(starts.front(), c.firstStroke);
        }
    }
    C_database_view::current = saved;
}

// The PDF of a drawing through the real hp2xx, ps2pdf and pdftoppm, by the menu's road (the
// folder run of "PDF ausgeben"), the start option's road ("-pdf_convert") and the export in
// the PDF format ("Speichern unter"): each page is the drawing's A3 sheet, or the whole
// drawing where an element lies beyond it, with every element at its place. The drawings:
// the bundled sample, one straight line (its picture has no height of its own), and a line
// that runs out of the sheet.
TEST_F(Picture_export, EveryRoadWritesTheSamePageWithEveryElement) {
    if (!tools_here()) GTEST_SKIP() << "hp2xx, ps2pdf, pdftoppm or gs missing";
    const fs::path sample = File_environment::installation / "samples" / "sample.wdn";
    ASSERT_TRUE(fs::exists(sample)) << sample;
    // A point in drawing millimetres that must be dark (an element) or paper.
    struct Spot {
        double x, y;
        bool dark;
    };
    struct Drawing {
        const char* name;
        std::function<void(const fs::path&)> make;
        double width, height;   // the page in millimetres
        std::vector<Spot> spots;
    };
    auto lines_drawing = [](std::vector<C_box> lines) {
        return [lines](const fs::path& p) {
            settings.setPaperFormat(3);
            C_database db;
            for (const C_box& b : lines) db.insert(new CLINE(b.min, b.max));
            ASSERT_TRUE(save_drawing_file(p.c_str(), db, 1).ok());
        };
    };
    const Drawing drawings[] = {
        {"sample", [&](const fs::path& p) { fs::copy_file(sample, p); }, 420, 297,
         {{10, 10, true}, {410, 287, true}, {10, 150, true}, {410, 150, true}, {130, 115, true}, {175, 160, true},
          {295, 90, true}, {5, 5, false}, {415, 292, false}, {350, 150, false}, {100, 250, false}}},
        {"one line", lines_drawing({C_box(50, 100, 300, 100)}), 420, 297,
         {{50.5, 100, true}, {175, 100, true}, {299.5, 100, true}, {175, 150, false}, {350, 100, false}, {30, 100, false}}},
        {"beyond the sheet", lines_drawing({C_box(10, 10, 410, 10), C_box(300, 200, 600, 200)}), 600, 297,
         {{15, 10, true}, {405, 10, true}, {350, 200, true}, {590, 200, true}, {500, 100, false}, {200, 200, false}}},
    };
    // The program's view: every pen is plotted.
    Pens_view view;
    C_database_view* saved = C_database_view::current;
    C_database_view::current = &view;
    constexpr int dpi = 40;
    auto check = [&](const fs::path& pdf, const Drawing& d, const std::string& road) {
        SCOPED_TRACE(road);
        ASSERT_TRUE(fs::is_regular_file(pdf)) << pdf;
        const QImage image = render_pdf_with_pdftoppm(pdf, folder / "poppler.png");
        ASSERT_FALSE(image.isNull());
        // True size: the page's millimetres at the resolution.
        EXPECT_NEAR(image.width(), d.width / 25.4 * dpi, 2.0);
        EXPECT_NEAR(image.height(), d.height / 25.4 * dpi, 2.0);
        for (const Spot& s : d.spots)
            EXPECT_EQ(dark_near(image, s.x / d.width, 1.0 - s.y / d.height, 2), s.dark) << s.x << " " << s.y;
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        const fs::path tree = folder / (std::string("Ordner ") + d.name);
        fs::create_directories(tree);
        d.make(tree / "plan.wdn");
        h.database().setModified(0);
        h.messages().clear();

        // The start option: the PDF beside the drawing, every file converted.
        files->setConversionInput(tree.c_str());
        auto converted = files->convertAtStart(14);
        ASSERT_TRUE(converted.ok()) << converted.error().message;
        check(tree / "plan.pdf", d, "-pdf_convert");

        // The menu: the source folder, then the target folder.
        const fs::path target = folder / (std::string("Ziel ") + d.name);
        fs::create_directories(target);
        h.messages().answerText(tree.c_str());
        h.messages().answerText(target.c_str());
        EXPECT_EQ(files->execute(95, ""), 0);
        check(target / "plan.pdf", d, "PDF ausgeben");

        // The open drawing exported in the PDF format under the name the user chose.
        files->setCurrentName((tree / "plan.wdn").c_str());
        ASSERT_EQ(files->importFile(0), 0);
        settings.setOutputMode(14);
        h.messages().answerText((target / "Mein Plan").c_str());
        EXPECT_EQ(files->saveAsAsk(), 0);
        settings.setOutputMode(1);
        check(target / "Mein Plan.pdf", d, "Speichern unter");

        // "PDF ausgeben": the drawing on screen in one question, NAME.pdf beside it offered;
        // the drawing keeps its name and the output mode.
        fs::remove(tree / "plan.pdf");
        files->setCurrentName((tree / "plan.wdn").c_str());
        ASSERT_EQ(files->importFile(0), 0);
        h.messages().clear();
        h.messages().answerOffered();
        EXPECT_EQ(files->execute(74, ""), 0);
        std::vector<std::string> offered;
        for (const auto& e : h.messages().log())
            if (e.event == C_scripted_message_sink::T_event::ask_text) offered.push_back(e.offered.str());
        EXPECT_EQ(offered, std::vector<std::string>{(tree / "plan.pdf").string()}) << "one question";
        check(tree / "plan.pdf", d, "PDF ausgeben in einem Schritt");
        EXPECT_EQ(files->currentPath().str(), (tree / "plan.wdn").string());
        EXPECT_EQ(settings.outputMode(), 1);
        dispatcher.call(43, 0, "");
    }
    C_database_view::current = saved;
}

// A cancelled question of "PDF ausgeben" and of the folder conversions says that nothing was
// written or converted, and writes nothing.
TEST_F(Picture_export, ACancelledPdfOrFolderConversionSaysSo) {
    line(0, 0, 10, 10);
    files->setCurrentName((folder / "welle.wdn").c_str());
    struct Case {
        int operation;
        int note;
    } const cases[] = {{74, 1440}, {95, 1438}, {96, 1438}, {88, 1438}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        h.messages().clear();
        h.messages().answerCancel();
        EXPECT_EQ(files->execute(c.operation, ""), 0);
        EXPECT_NE(std::string(h.messages().promptText().text()).find(C_message(c.note).text()), std::string::npos)
            << h.messages().promptText().text();
    }
    EXPECT_FALSE(fs::exists(folder / "welle.pdf"));
    // The name offered: the drawing's with ".pdf" in place of its extension, whatever it was.
    for (const char* name : {"welle.wdn", "Tag.pdf", "schraube.dxf", "ohne Punkt"}) {
        SCOPED_TRACE(name);
        files->setCurrentName((folder / name).c_str());
        h.messages().clear();
        h.messages().answerCancel();
        EXPECT_EQ(files->execute(74, ""), 0);
        std::vector<std::string> offered;
        for (const auto& e : h.messages().log())
            if (e.event == C_scripted_message_sink::T_event::ask_text) offered.push_back(e.offered.str());
        EXPECT_EQ(offered, std::vector<std::string>{(folder / name).replace_extension(".pdf").string()});
    }
}

TEST_F(Picture_export, ThePenMapChoosesThePlotPens) {
    for (int colour : {12, 20, 4}) line(0, colour, 50, colour)->setColor(static_cast<unsigned char>(colour));
    Pens_view view;
    C_database_view* saved = C_database_view::current;
    C_database_view::current = &view;
    auto path = useFake();
    const fs::path plot = folder / "plot.hpgl";
    fake("FAKE_PLOT", plot.string());
    config("tiff.cfg", "pen Stift 12 -> 3\n");
    settings.setFillMode(2);
    EXPECT_TRUE(files->writeRaster(C_string((folder / "p.tif").c_str()), 0, 12, false).ok());
    C_database_view::current = saved;
    std::vector<int> pens = pensSelected(read_text(plot));
    ASSERT_FALSE(pens.empty()) << read_text(plot);
    pens.pop_back();   // the closing "SP0"
    std::sort(pens.begin(), pens.end());
    pens.erase(std::unique(pens.begin(), pens.end()), pens.end());
    EXPECT_EQ(pens, (std::vector<int>{0, 3})) << read_text(plot);
    // The switches of the plot are back.
    EXPECT_EQ(settings.fillMode(), 2);
    EXPECT_EQ(plot_pen_map.active, 0);
    EXPECT_EQ(raster_export_switch, 0);
    EXPECT_EQ(hpgl2_mode, 0);
}

TEST_F(Picture_export, MissingConfigurationsComeFromTheInstallation) {
    line(0, 0, 10, 10);
    auto path = useFake();
    const fs::path defaults = File_environment::root / "user" / "defaults";
    ASSERT_FALSE(fs::exists(defaults / "pdf.cfg"));
    EXPECT_TRUE(files->writeRaster(C_string((folder / "p.pdf").c_str()), 0, 14, false).ok());
    EXPECT_EQ(read_text(defaults / "pdf.cfg"), read_text(File_environment::installation / "tiff" / "pdf.cfg"));
    // A configuration that cannot be read: message 60, nothing converted, the region kept and
    // the fill mode back.
    fs::create_directories(defaults / "jpg.cfg");
    settings.setFillMode(2);
    files->setRasterFormat(C_box(1, 1, 5, 5), 2);
    fake("FAKE_ARGS", (folder / "args").string());
    const wendra::Status failed = files->writeRaster(C_string((folder / "p.jpg").c_str()), 0, 13, false);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 60);
    EXPECT_FALSE(fs::exists(folder / "args"));
    EXPECT_FALSE(fs::exists(folder / "p.jpg"));
    EXPECT_EQ(files->rasterRegion(), C_box(1, 1, 5, 5));
    EXPECT_EQ(settings.fillMode(), 2);
    files->exportRaster(C_string((folder / "p.jpg").c_str()), 0, 13);
    EXPECT_EQ(h.boxes().back(), 60);
}

TEST_F(Picture_export, AConverterThatFailsOrWritesNothingLeavesTheOldFile) {
    line(0, 0, 10, 10);
    auto path = useFake();
    config("tiff.cfg", "-t\n");
    const fs::path target = folder / "alt.tif";
    write_text(target, "the old picture");
    const fs::path args = folder / "args";
    fake("FAKE_ARGS", args.string());
    struct Case {
        const char* exit;
        bool empty;
    } const cases[] = {{"1", false}, {"0", true}};
    for (const Case& c : cases) {
        fake("FAKE_HP2XX_EXIT", c.exit);
        if (c.empty) fake("FAKE_EMPTY", "1");
        const wendra::Status s = files->writeRaster(C_string(target.c_str()), 0, 12, false);
        ASSERT_FALSE(s.ok()) << c.exit;
        EXPECT_EQ(s.error().code, 1152);
        EXPECT_EQ(read_text(target), "the old picture");
        // Every option a word of its own, the files short names in the converter's folder.
        const std::vector<std::string> a = split(read_text(args), '\n');
        // The page is the sheet (0, 0)-(200, 100), 1 mm (40 units) right of the plot's start.
        EXPECT_EQ(a, (std::vector<std::string>{"-m", "tiff", "-t", "-x", "40", "-X", "8040", "-y", "0", "-Y", "4000",
                                               "-N", "-c12345671", "-p", "11111111", "-l", "log", "-f", "picture",
                                               "plot"}));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    // The region is used up also by a failed conversion.
    files->setRasterFormat(C_box(1, 1, 5, 5), 1);
    (void)files->writeRaster(C_string(target.c_str()), 0, 12, false);
    EXPECT_EQ(files->rasterRegion(), C_box(0, 0, 0, 0));
}

// The menu's PDF run of a folder leaves the drawing the user works on open: its elements, its
// name, its unsaved changes and its hidden layer, and no copy of it is left behind.
TEST_F(Picture_export, TheMenusPictureRunKeepsTheOpenDrawing) {
    auto path = useFake();
    config("pdf.cfg", "-t\n");
    const fs::path tree = folder / "tree", out = folder / "pdf";
    fs::create_directories(tree);
    fs::create_directories(out);
    line(0, 0, 10, 10);
    ASSERT_TRUE(save_drawing_file((tree / "a.wdn").c_str(), h.database(), 1).ok());
    CLINE* hidden = line(0, 0, 20, 0);
    hidden->setLayer(7);
    line(0, 0, 0, 20);
    C_layer_table& layers = settings.layerTable();
    layers.setEditable(1);
    layers.setOff(7);
    layers.endShowAll();
    const int states[] = {layers.state(1), layers.state(7)};
    const std::size_t elements = C_database::instance->elementCount();
    const fs::path open = folder / "offen.wdn";
    files->setDrawingName(C_string(open.c_str()));
    C_database::instance->setModified(1);
    settings.setOutputMode(1);
    h.messages().answerText(tree.c_str());
    h.messages().answerYesNo(true);   // the changes may go: they stay all the same
    h.messages().answerText(out.c_str());
    EXPECT_EQ(files->execute(95, ""), 0) << read_text(File_environment::root / "exchange" / "tifflog.txt");
    std::string shown;
    for (const auto& e : h.messages().log()) shown += std::to_string(e.number) + " " + e.text.str() + "\n";
    EXPECT_TRUE(fs::is_regular_file(out / "a.pdf")) << shown;
    ASSERT_NE(C_database::instance, nullptr);
    EXPECT_EQ(C_database::instance->elementCount(), elements);
    EXPECT_EQ(files->drawingName().str(), open.string());
    EXPECT_TRUE(C_database::instance->isModified());
    EXPECT_EQ(settings.layerTable().state(1), states[0]);
    EXPECT_EQ(settings.layerTable().state(7), states[1]);
    EXPECT_FALSE(settings.layerTable().isShowAll());
    settings.layerTable().showAll();
    for (const auto& e : fs::directory_iterator(File_environment::root / "exchange"))
        EXPECT_EQ(e.path().filename().string().rfind("kept-", 0), std::string::npos) << e.path();
}

// A converter that fails, or cannot be started, is told with the real path of a protocol that
// says what happened; the exchange folder's old name "c:\temp" is never shown.
TEST_F(Picture_export, AFailureNamesTheRealProtocol) {
    line(0, 0, 10, 10);
    config("tiff.cfg", "-t\n");
    const fs::path target = folder / "neu.tif";
    const fs::path log = File_environment::root / "exchange" / "tifflog.txt";
    const fs::path noTools = folder / "no-tools";
    fs::create_directories(noTools);
    struct Case {
        const char* what;
        const char* exit;
        bool onPath;
        const char* logLine;
    } const cases[] = {
        {"hp2xx fails", "3", true, "hp2xx: Exit-Status 3"},
        {"hp2xx not there", "0", false, "hp2xx: nicht gestartet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.messages().clear();
        write_text(log, "an old protocol\n");
        fake("FAKE_HP2XX_EXIT", c.exit);
        wendra_testing::Scoped_env path("PATH", c.onPath ? (fakeBin.string() + ":/usr/bin:/bin").c_str() : noTools.c_str());
        EXPECT_EQ(files->exportRaster(C_string(target.c_str()), 0, 12), 0);
        EXPECT_FALSE(fs::exists(target));
        ASSERT_EQ(h.boxes(), std::vector<int>{1152});
        const std::string shown = h.messages().log().back().text.str();
        EXPECT_NE(shown.find(C_message(1152).text()), std::string::npos) << shown;
        EXPECT_NE(shown.find(log.string()), std::string::npos) << shown;
        EXPECT_EQ(shown.find("c:\\"), std::string::npos) << shown;
        const std::string protocol = read_text(log);
        EXPECT_NE(protocol.find(c.logLine), std::string::npos) << protocol;
        EXPECT_EQ(protocol.find("an old protocol"), std::string::npos) << protocol;
    }
}

TEST_F(Picture_export, TheExportCommandAndTheAutomaticCopies) {
    crossDrawing();
    auto path = useFake();
    for (const char* name : {"tiff.cfg", "jpg.cfg", "pdf.cfg"}) config(name, "-t\n");
    // The raster formats: the selected name with the format's extension.
    settings.setOutputMode(14);
    files->setCurrentName((folder / "Ansicht").c_str());
    EXPECT_EQ(files->execute(51, ""), 0);
    EXPECT_TRUE(fs::exists(folder / "Ansicht.pdf"));
    settings.setOutputMode(1);
    // A native save with copies beside the drawing and in the PDF folder.
    fs::create_directories(folder / "pdfs");
    settings.setFolder(167, (folder / "pdfs").c_str());
    settings.setTifBackup(2);
    settings.setPdfBackup(3);
    files->setCurrentName((folder / "plan.wdn").c_str());
    h.messages().answerOffered();
    EXPECT_EQ(files->exportFile(), 0);
    for (const fs::path& p : {folder / "plan.wdn", folder / "plan.tif", folder / "plan.pdf", folder / "pdfs" / "plan.pdf"})
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_FALSE(fs::exists(folder / "plan.jpg"));
    settings.setTifBackup(0);
    settings.setPdfBackup(0);
    // The save with one JPG copy; a save that fails takes the copy with it.
    files->setCurrentName((folder / "plan.wdn").c_str());
    h.messages().answerOffered();
    h.messages().answerOffered();
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(109, ""), 0);
    EXPECT_TRUE(fs::exists(folder / "plan.jpg"));
    fs::remove(folder / "plan.jpg");
    files->setCurrentName((folder / "missing" / "x.wdn").c_str());
    h.messages().answerOffered();
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(109, ""), 1094);
    files->setCurrentName((folder / "plan.wdn").c_str());
    h.messages().answerOffered();
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->exportFile(), 0);
    EXPECT_FALSE(fs::exists(folder / "plan.jpg"));
}

TEST_F(Picture_export, TheOlderVariantDrawsThePendingGroup) {
    line(500, 500, 600, 600);   // the drawing's own element lies far away
    auto group = std::make_unique<C_group>();
    (new CLINE(C_point(0, 0), C_point(100, 0)))->link(*group);
    replace_placement_symbol(group.release());
    auto path = useFake();
    const fs::path plot = folder / "plot.hpgl";
    fake("FAKE_PLOT", plot.string());
    fake("FAKE_ARGS", (folder / "args").string());
    config("tiff.cfg", "pen Stift 2 -> 5\n");
    settings.setOutputMode(12);
    files->setExchangeName((folder / "teil").c_str());
    EXPECT_EQ(files->exportSymbolFile(), 0);
    EXPECT_TRUE(fs::exists(folder / "teil.tif"));
    // The group's box and a tenth more: it starts 10 units (400 plot units) right of the origin;
    // the box of the straight line has no height, so the page gets a tenth of its width (12)
    // above and below.
    const auto starts = strokeStarts(read_text(plot));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts.front(), (std::pair<double, double>{440.0, 480.0}));
    // Pen colours instead of the pen map; the group stays for its placing command.
    const std::vector<std::string> a = split(read_text(folder / "args"), '\n');
    EXPECT_EQ(std::vector<std::string>(a.begin() + 3, a.begin() + 14),
              (std::vector<std::string>{"-x", "40", "-X", "4840", "-y", "0", "-Y", "960", "-N", "-c", "15111111"}));
    EXPECT_NE(placement_symbol, nullptr);
    replace_placement_symbol(nullptr);
}

TEST_F(Picture_export, TheInfoDrawingStandsInEveryPicture) {
    line(0, 0, 100, 0);
    const fs::path info = drawingFile(folder / "info.wdn", 1, 0.0);
    settings.setArchiveSwitch(1);
    settings.setInfoFilePath(info.c_str());
    auto path = useFake();
    const fs::path plot = folder / "plot.hpgl";
    fake("FAKE_PLOT", plot.string());
    config("tiff.cfg", "pen Stift 1 -> 1\n");
    EXPECT_TRUE(files->writeRaster(C_string((folder / "p.tif").c_str()), 0, 12, false).ok());
    // Its line and the drawing's, both with a pen of the map (pen 0 would draw nothing).
    EXPECT_EQ(strokeStarts(read_text(plot)).size(), 2u);
    std::vector<int> pens = pensSelected(read_text(plot));
    pens.pop_back();   // the closing "SP0"
    EXPECT_EQ(std::count(pens.begin(), pens.end(), 0), 0) << read_text(plot);
    ASSERT_NE(placement_symbol, nullptr);
    replace_placement_symbol(nullptr);
    settings.setInfoFilePath("");
}

// --- PostScript ------------------------------------------------------------------------------------------

TEST(PostScriptPlacement, LandscapeAndPortrait) {
    struct Case {
        double width, height;
        bool landscape;
        double scale;
        const char* w;
        const char* h;
        const char* rotation;
    } const cases[] = {
        {400, 100, true, 0.705375, "71.00", "284.00", "90"},
        {100, 400, false, 0.96525, "97.00", "388.00", "0"},
        {297, 210, true, 0.95, "199.50", "282.15", "90"},
    };
    for (const Case& c : cases) {
        const C_postscript_placement p = postscript_placement(c.width, c.height);
        EXPECT_EQ(p.landscape, c.landscape) << c.width;
        EXPECT_NEAR(p.scale, c.scale, 1e-9) << c.width;
        const auto a = postscript_arguments(p, c.width, c.height, "log", "t.ps", "plot");
        EXPECT_EQ(a, (std::vector<std::string>{"-m", "eps", "-w", c.w, "-h", c.h, "-r", c.rotation, "-p", "12345678",
                                               "-l", "log", "-f", "t.ps", "plot"}));
    }
    const std::string user = native_path(expand_path("~"));
    EXPECT_EQ(postscript_target(C_string(""), C_string("C:\\p\\teil.wdn")), join_path(user, "teil.wdn.ps"));
    EXPECT_EQ(postscript_target(C_string("/ps"), C_string("/a/b/teil.wdn")), "/ps/teil.wdn.ps");
    EXPECT_EQ(postscript_target(C_string("/ps"), C_string("teil")), "/ps/teil.ps");
}

TEST_F(Picture_export, PostScriptOfTheViewWindow) {
    if (!tools_here()) GTEST_SKIP() << "hp2xx or gs missing";
    crossDrawing();
    fs::create_directories(folder / "ps");
    settings.setFolder(142, (folder / "ps").c_str());
    settings.setHpgl2Option(1);
    files->setCurrentPath("/somewhere/Grundplatte.wdn");
    const fs::path target = folder / "ps" / "Grundplatte.wdn.ps";
    write_text(target, "an older file");
    EXPECT_EQ(files->execute(87, ""), 0);
    EXPECT_EQ(settings.hpgl2Option(), 1);
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(read_text(target).rfind("%!PS-Adobe", 0), 0u);
    const QImage image = render_with_ghostscript(target, folder / "ps.png", true);
    ASSERT_FALSE(image.isNull());
    // Landscape: the sheet is turned, the long side runs down the page.
    EXPECT_GT(image.height(), image.width());
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    // The picture is the extents times the scale (0.95 x min(297/200, 210/100) = 1.41).
    EXPECT_NEAR(image.height() / 40.0 * 25.4, 200.0 * 1.41, 8.0);
}

TEST_F(Picture_export, PostScriptFailuresAndTheFolderRules) {
    auto path = useFake();
    const fs::path args = folder / "args";
    fake("FAKE_ARGS", args.string());
    // An empty drawing: nothing at all.
    files->setCurrentPath((folder / "leer.wdn").c_str());
    EXPECT_EQ(files->exportPostScript(), 0);
    EXPECT_FALSE(fs::exists(args));
    // Extents of height 0: message 1161, no file, the text setting back.
    line(0, 10, 100, 10);
    settings.setHpgl2Option(1);
    settings.setFolder(142, (folder / "ps").c_str());
    EXPECT_EQ(files->exportPostScript(), 0);
    EXPECT_EQ(h.boxes().back(), 1161);
    EXPECT_FALSE(fs::exists(args));
    EXPECT_EQ(settings.hpgl2Option(), 1);
    EXPECT_TRUE(fs::is_directory(folder / "ps"));   // made when missing
    line(0, 0, 50, 80);
    // Without a folder setting the file goes to the user directory.
    settings.setFolder(142, "");
    EXPECT_EQ(files->exportPostScript(), 0);
    EXPECT_TRUE(fs::exists(File_environment::root / "user" / "leer.wdn.ps"));
    fs::remove(File_environment::root / "user" / "leer.wdn.ps");
    // A folder that cannot be made.
    write_text(folder / "datei", "x");
    settings.setFolder(142, (folder / "datei" / "ps").c_str());
    EXPECT_EQ(files->exportPostScript(), 261);
    // A folder where the file would go is never removed.
    settings.setFolder(142, (folder / "ps").c_str());
    fs::create_directories(folder / "ps" / "leer.wdn.ps" / "inhalt");
    h.clearLogs();
    EXPECT_EQ(files->exportPostScript(), 0);
    EXPECT_EQ(h.boxes(), (std::vector<int>{1161}));
    EXPECT_TRUE(fs::exists(folder / "ps" / "leer.wdn.ps" / "inhalt"));
    fs::remove_all(folder / "ps" / "leer.wdn.ps");
    // A converter that fails: message 1161 and no file.
    fake("FAKE_HP2XX_EXIT", "3");
    h.clearLogs();
    EXPECT_EQ(files->exportPostScript(), 0);
    EXPECT_EQ(h.boxes(), (std::vector<int>{1161}));
    EXPECT_FALSE(fs::exists(folder / "ps" / "leer.wdn.ps"));
    unsetenv("FAKE_HP2XX_EXIT");
    // A drawing without a name is asked for one.
    files->setCurrentPath("");
    h.messages().answerText("Neu");
    EXPECT_EQ(files->exportPostScript(), 0);
    EXPECT_EQ(h.prompts().empty(), true);
    EXPECT_TRUE(fs::exists(folder / "ps" / "Neu.ps"));
    h.messages().answerCancel();
    fs::remove(args);
    EXPECT_EQ(files->exportPostScript(), 0);
    EXPECT_FALSE(fs::exists(args));
}

} // namespace
