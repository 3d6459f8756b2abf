// tests/shell/golden_image_test.cpp - the pixels of the screen display: the sample drawing and a
// drawing of every element kind, drawn as a drawing opens and redrawn at three views, compared
// pixel for pixel with the images kept in tests/shell/data/golden.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// WENDRA_WRITE_GOLDEN=1 writes the images anew from the code as it is (into the source tree);
// a mismatch keeps the image drawn and a picture of the differing pixels in the test artefacts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "commands/framework/handlers.h"
#include "core/function.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "dimension/dimension.h"
#include "display/recording_display.h"
#include "elements/arc/arc.h"
#include "elements/arc/arcwc.h"
#include "elements/base/database_view.h"
#include "elements/ellipse/ellipse.h"
#include "elements/ellipse/ellipsewc.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/hatch/shatch.h"
#include "elements/line/line.h"
#include "elements/line/linehelp.h"
#include "elements/line/tangent.h"
#include "elements/partslist/partslist.h"
#include "elements/point/marker.h"
#include "elements/spline/spline.h"
#include "elements/text/posnumber.h"
#include "elements/text/text.h"
#include "geometry/hatch_params.h"
#include "geometry/spline_curve.h"
#include "settings/settings.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "tests/shell/shell_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Null_sink : C_event_sink {
    void motion(C_point) override {}
    void event(std::int16_t, C_point) override {}
    int call(int, int, const char*) override { return 0; }
};

struct View : C_database_view {
    C_display* display = nullptr;
    C_display* mainDisplay() override { return display; }
};

constexpr int view_width = 640;
constexpr int view_height = 448;

fs::path golden_dir() {
    return fs::path(WENDRA_SOURCE_DIR) / "tests" / "shell" / "data" / "golden";
}

// Equal images, or the count of differing pixels; the drawn image and the differences are kept.
::testing::AssertionResult same_as_golden(const QImage& drawn, const std::string& name) {
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    const fs::path golden = golden_dir() / (name + ".png");
    if (std::getenv("WENDRA_WRITE_GOLDEN")) {
        fs::create_directories(golden_dir());
        if (!image.save(QString::fromStdString(golden.string()), "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    QImage expected(QString::fromStdString(golden.string()));
    if (expected.isNull()) return ::testing::AssertionFailure() << "no golden image " << golden;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    if (expected.size() != image.size())
        return ::testing::AssertionFailure() << name << ": size " << image.width() << "x" << image.height();
    QImage differences(image.size(), QImage::Format_RGB32);
    differences.fill(Qt::white);
    long differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected.pixel(x, y)) {
                ++differing;
                differences.setPixel(x, y, qRgb(255, 0, 0));
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    const fs::path dir = fs::path(WENDRA_ARTEFACT_DIR) / "golden";
    fs::create_directories(dir);
    image.save(QString::fromStdString((dir / (name + ".png")).string()), "PNG");
    differences.save(QString::fromStdString((dir / (name + "-differences.png")).string()), "PNG");
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ (kept in " << dir << ")";
}

C_text_data text_record(const char* text, C_point position, float height) {
    C_text_data d;
    d.text = text;
    d.position = position;
    d.height = height;
    d.font = "std";
    d.countLines();
    return d;
}

void rectangle_list(C_tslist<C_geometric>& list, C_point at, double w, double h) {
    const C_point a = at, b(at.x + w, at.y), c(at.x + w, at.y + h), d(at.x, at.y + h);
    list.append(new CLINE(a, b));
    list.append(new CLINE(b, c));
    list.append(new CLINE(c, d));
    list.append(new CLINE(d, a));
}

template <class T>
T* with(T* element, unsigned char pen, unsigned char lineType = 0) {
    // The screen takes the pen from the colour byte in the colour mode the tests set.
    element->attributes().pen = pen;
    element->attributes().colour = static_cast<unsigned char>(pen + 1);
    element->attributes().lineType = lineType;
    return element;
}

// Every kind of element the screen draws, spread over a sheet of 420 x 297: lines of every pen
// and line type, arcs and circles of every size down to less than a pixel, ellipses, texts,
// hatches, a filled plane, dimensions, a spline, markers and a nested group.
void add_every_kind(C_database& db) {
    for (int t = 0; t < 8; ++t)
        for (int p = 0; p < 8; ++p)
            db.insert(with(new CLINE(C_point(10 + p * 12, 280 - t * 6), C_point(20 + p * 12, 284 - t * 6)),
                           static_cast<unsigned char>(p), static_cast<unsigned char>(t)));
    // Lines crossing the sheet's edges and far outside it.
    db.insert(new CLINE(C_point(-500, -300), C_point(900, 600)));
    db.insert(with(new CLINE(C_point(-100, 150), C_point(600, 150)), 3));
    db.insert(with(new CLINE(C_point(210, -1000), C_point(210, 1000)), 4, 2));
    for (int i = 0; i < 10; ++i) {
        const double r = 0.05 * (1 << i);
        db.insert(with(new CARC(C_point(130 + i * 4 + r, 200), r), static_cast<unsigned char>(i % 8)));
        db.insert(with(new CARC(C_arc_data(C_point(130, 150), 2.0 + i * 3, 0.1 * i, 1.0 + 0.4 * i)),
                       static_cast<unsigned char>(i % 8), static_cast<unsigned char>(i % 4)));
    }
    db.insert(with(new CARC(C_point(260, 150), 400.0), 2));
    db.insert(with(new CELLIPSE(C_point(300, 240), C_point(330, 250), 20.0, 8.0), 5));
    db.insert(with(new CELLIPSE(C_point(360, 240), C_point(360, 260), 3.0, 1.0), 6, 1));
    db.insert(new CARCWC(C_point(390, 250), 12.0));
    db.insert(new CELLIPSEWC(C_point(330, 200), C_point(330, 215), 15.0, 6.0));
    db.insert(new CLINEHELP(C_point(0, 20), C_point(420, 40)));
    db.insert(new CMARKER(C_point(20, 20), 3, 0.5, C_string("M"), 0));
    db.insert(new CTEXT(text_record("Welle\nDIN 6885 A 8x7x40\n", C_point(20, 120), 5.0f)));
    db.insert(new CTEXT(text_record("klein", C_point(20, 100), 0.2f)));
    db.insert(new CTEXT(text_record("Nabe", C_point(60, 100), 2.5f)));
    db.insert(new CPOSNUMBER(C_point(90, 60), C_point(110, 75), 7, 2));
    {
        C_tslist<C_geometric> list;
        rectangle_list(list, C_point(150, 40), 40, 25);
        C_hatch_params f;
        f.distance = 3.0;
        db.insert(new CHATCH(f, list, 0));
        list.clear();
    }
    {
        C_tslist<C_geometric> list;
        rectangle_list(list, C_point(200, 40), 30, 20);
        db.insert(new CSHATCH(list, new CLINE(C_point(0, 0), C_point(4, 2))));
        list.clear();
    }
    {
        C_tslist<C_geometric> list;
        rectangle_list(list, C_point(240, 40), 20, 20);
        db.insert(new CPLANE(list));
        list.clear();
    }
    {
        C_dim_params d = settings.dimensionStyle();
        d.type = 0;
        d.hv = 0;
        d.p1 = C_point(280, 60);
        d.p2 = C_point(340, 60);
        d.intersection = C_point(310, 75);
        d.dtd = 1.0;
        d.height = 3.5f;
        d.font = "std";
        db.insert(new CDIMENSION(d));
        auto* measured = new CLINE(C_point(280, 90), C_point(380, 110));
        db.insert(measured);
        db.insert(new CDIMENSION(measured, measured, measured->startPoint(), measured->endPoint(), C_point(330, 120)));
    }
    {
        C_spline_curve c;
        for (C_point p : {C_point(20, 40), C_point(40, 70), C_point(60, 30), C_point(80, 50)}) c.appendNode(p);
        if (c.interpolate()) db.insert(new C_spline(c));
    }
    db.insert(new CTANGENT(C_segment(C_point(120, 20), C_point(140, 30)), C_point(110, 25), C_point(140, 30)));
    db.insert(new CPARTSLIST(C_string("Welle"), C_string("b"), C_string("c"), C_string("d"), 2.5, C_string("DB"),
                             C_string("12"), C_point(300, 10), C_point(400, 30)));
    auto* outer = new C_group;
    db.insert(outer);
    db.group_hot(outer);
    db.insert(with(new CLINE(C_point(360, 150), C_point(400, 180)), 1));
    auto* inner = new C_group;
    db.insert(inner);
    db.group_hot(inner);
    db.insert(with(new CARC(C_point(380, 160), 8.0), 4));
    db.resetHotGroup();
}

class Golden_image_test : public Shell_test {
protected:
    void SetUp() override {
        Shell_test::SetUp();
        qt_ = std::make_unique<C_image_display>(1, 1);   // the headless application
        parent_ = std::make_unique<QWidget>();
        settings.loadText("161\t0\n179\t0\n174\t1\n175\t1\n176\t5\n181\t0\n182\t0\n");
        saved_view_ = C_database_view::current;
        C_database_view::current = &view_;
        screen_ = std::make_unique<C_screen_display>(&sink_, 0, 0, view_width, view_height, parent_.get());
        view_.display = screen_.get();
        screen_display = screen_.get();
    }
    void TearDown() override {
        screen_display = nullptr;
        view_.display = nullptr;
        screen_.reset();
        C_database_view::current = saved_view_;
        parent_.reset();
        Shell_test::TearDown();
    }

    // Draws the drawing as it opens (every element onto the whole sheet), then redraws it at the
    // whole sheet, at a quarter of it and at a small detail, comparing each picture.
    void compare_views(const std::string& name, C_database& db, const C_box& sheet, const C_box& detail) {
        C_screen_display& s = *screen_;
        s.resetView(sheet);
        s.clear();
        db.rootGroup()->draw(&s, normal_mode);
        s.flushPath();
        EXPECT_TRUE(same_as_golden(s.image(), name + "-open"));
        const double w = sheet.max.x - sheet.min.x, h = sheet.max.y - sheet.min.y;
        const C_box views[] = {
            sheet,
            C_box(sheet.min.x + w * 0.25, sheet.min.y + h * 0.25, sheet.min.x + w * 0.75, sheet.min.y + h * 0.75),
            detail,
        };
        const char* names[] = {"sheet", "quarter", "detail"};
        for (int i = 0; i < 3; ++i) {
            s.zoomToBox(views[i], 1);
            s.clear();
            db.redrawWindow(&s, s.viewBox());
            EXPECT_TRUE(same_as_golden(s.image(), name + "-" + names[i]));
        }
    }

    std::unique_ptr<C_image_display> qt_;
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<C_screen_display> screen_;
    Null_sink sink_;
    View view_;
    C_database_view* saved_view_ = nullptr;
};

TEST_F(Golden_image_test, SampleDrawing) {
    C_database& db = database_;
    const std::string path = std::string(WENDRA_SOURCE_DIR) + "/data/samples/sample.wdn";
    ASSERT_TRUE(read_drawing_file(path.c_str(), db, nullptr).ok());
    ASSERT_GT(db.elementCount(), 10);
    db.rootGroup()->recomputeBox();
    const C_box all = db.rootGroup()->getBox();
    const double w = all.max.x - all.min.x, h = all.max.y - all.min.y;
    compare_views("sample", db, all,
                  C_box(all.min.x + w * 0.40, all.min.y + h * 0.40, all.min.x + w * 0.48, all.min.y + h * 0.48));
}

TEST_F(Golden_image_test, EveryElementKind) {
    C_database& db = database_;
    add_every_kind(db);
    compare_views("kinds", db, C_box(0, 0, 420, 297), C_box(125, 190, 145, 205));
}

} // namespace
