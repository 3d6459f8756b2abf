// shell/canvas.cpp - C_canvas_display: construction, the drawing primitives, the echo, the
// crosshair and the paint handler.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

#include "commands/framework/handlers.h"
#include "core/function.h"
#include "core/mglist.h"
#include "core/platform.h"
#include "display/vector_ops.h"
#include "geometry/attributes.h"
#include "geometry/ellipse_data.h"
#include "geometry/segment.h"
#include "shell/main_window.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "settings/settings.h"

namespace {

// Pixel positions of lineTo and moveTo stay ints; coordinates far outside any view are held
// here before they become ints, so that the clipping arithmetic cannot overflow.
constexpr double pixel_reach = 1.0e8;

// v + 0.5 truncated towards zero, limited to the reach; NaN gives 0. Within the reach the
// conversion truncates as std::trunc does, without its call.
int pixel_int(double v) {
    const double w = v + 0.5;
    if (w > -pixel_reach && w < pixel_reach) return static_cast<int>(w);
    if (!(w == w)) return 0;
    return w > 0.0 ? static_cast<int>(pixel_reach) : -static_cast<int>(pixel_reach);
}

int width_of(const C_attributes& a, T_drawmode mode) {
    if (!settings.ncDrawing() || mode == echo_mode) return 0;
    int w = a.colour;
    if (w == 1) w = 0;
    return std::min(w, 6);
}

// The pixels the raster engine sets for a thin solid line between integer ends, by the line's
// extent (dx, dy), as offsets from its first end. At the whole sheet most lines are a few pixels
// long, and the engine's cost for each line is most of a redraw: lines within the table's reach
// are set from it. The table is drawn by the engine itself, once, with the pen every thin line
// of the canvas has; lines of integer ends rasterise the same wherever they lie (the canvas
// tests hold the table to the engine at several places).
constexpr int short_reach = 12;
constexpr int short_side = 2 * short_reach + 1;
// How far the engine's pixels may lie outside the box of a line's ends; a line takes the table
// only this far inside the image.
constexpr int short_margin = 2;

} // namespace

struct C_canvas_display::Short_line_table {
    std::vector<QPoint> pixels;
    std::vector<int> start;   // the pixels of extent (dx, dy): [start[i], start[i + 1])
    bool usable = false;
    // A line to a neighbouring pixel sets the pixels of its two ends and no other.
    bool neighboursAreEnds = false;
};

namespace {

C_canvas_display::Short_line_table make_short_line_table() {
    C_canvas_display::Short_line_table t;
    const int origin = short_reach + short_margin + 1;
    const int side = 2 * origin + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(255, 255, 255), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    t.start.reserve(short_side * short_side + 1);
    bool inside = true;
    for (int dy = -short_reach; dy <= short_reach; ++dy)
        for (int dx = -short_reach; dx <= short_reach; ++dx) {
            t.start.push_back(static_cast<int>(t.pixels.size()));
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(image.rect(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            const QLine line(origin, origin, origin + dx, origin + dy);
            painter.drawLines(&line, 1);
            for (int y = 0; y < side; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < side; ++x) {
                    if (row[x] == 0) continue;
                    const int px = x - origin, py = y - origin;
                    if (px < std::min(0, dx) - short_margin || px > std::max(0, dx) + short_margin ||
                        py < std::min(0, dy) - short_margin || py > std::max(0, dy) + short_margin)
                        inside = false;
                    t.pixels.emplace_back(px, py);
                }
            }
        }
    t.start.push_back(static_cast<int>(t.pixels.size()));
    // An engine that strays further than the margin draws every line itself.
    t.usable = inside;
    t.neighboursAreEnds = true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int i = (dy + short_reach) * short_side + dx + short_reach;
            bool origin = false, end = false, other = false;
            for (int k = t.start[i]; k < t.start[i + 1]; ++k) {
                const QPoint q = t.pixels[k];
                if (q == QPoint(0, 0)) origin = true;
                else if (q == QPoint(dx, dy)) end = true;
                else other = true;
            }
            if (!origin || !end || other) t.neighboursAreEnds = false;
        }
    return t;
}

// The off-screen picture. A redraw of the whole sheet stores its pixels all over the picture, and
// on pages of 4 KiB most stores would first wait for the lookup of their page: a picture of a
// few MiB gets memory of its own, on huge pages where the system gives them on request.
QImage make_picture(int width, int height) {
    constexpr std::size_t huge = std::size_t{2} << 20;
    const std::size_t line = static_cast<std::size_t>(width) * sizeof(QRgb);
    const std::size_t size = line * static_cast<std::size_t>(height);
    if (size < huge) return QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    void* bytes = allocate_huge_page_block(size);
    if (!bytes) return QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    return QImage(static_cast<uchar*>(bytes), width, height, static_cast<qsizetype>(line),
                  QImage::Format_ARGB32_Premultiplied, [](void* p) { std::free(p); }, bytes);
}

const C_canvas_display::Short_line_table& short_lines() {
    static const C_canvas_display::Short_line_table table = make_short_line_table();
    return table;
}

} // namespace

int last_pointer_x = 0;
int last_pointer_y = 0;
std::int16_t autosave_armed = 0;
std::int16_t save_reminder_armed = 0;

C_canvas_display::C_canvas_display(C_event_sink* sink, int x, int y, int width, int height, QWidget* parent)
    : sink_(sink), wx_(x), wy_(y), ww_(width), wh_(height) {
    setParent(parent);
    initCanvas(width, height);
    setGeometry(x, y, width, height);
    resetView(C_box(0.0, 0.0, 420.0, 297.0));
    show();
}

C_canvas_display::C_canvas_display(C_event_sink* sink, C_screen_display* screen, double x, double y, int width,
                                   int height, short, short embedded)
    : sink_(sink), screen_(screen), ww_(width), wh_(height) {
    std::int16_t px = 0, py = 0;
    screen->toPixel(C_point(x, y), px, py);
    setParent(screen);
    initCanvas(width, height);
    if (embedded) {
        wx_ = px;
        wy_ = py;
        setWindowTitle("Vorschau");
        setWindowIconText("Vorschau");
    } else {
        setWindowFlags(windowFlags() | Qt::Tool);
        const int menuHeight = main_window ? main_window->menuAreaHeight() : 0;
        wx_ = px + 2;
        wy_ = py + menuHeight + 44;
        const int pid = static_cast<int>(::getpid());
        setWindowTitle(QString::asprintf("%s%s%d", "Wendra", " subscreen: ", pid));
        setWindowIconText(QString::asprintf("%s%d", "subscreen:", pid));
    }
    setGeometry(wx_, wy_, width, height);
    resetView(C_box(0.0, 0.0, 420.0, 297.0));
    show();
}

void C_canvas_display::initCanvas(int width, int height) {
    dropPendingPixels();
    view_.setDeviceSize(width, height);
    echoColour_ = screen_palette.screenEcho;
    mainBackground_ = screen_palette.background;
    subBackground_ = screen_palette.subBackground;
    eraseColour_ = mainBackground_;
    QPalette pal = palette();
    pal.setColor(QPalette::Button, screen_palette.foreground);
    pal.setColor(QPalette::Window, screen_palette.background);
    setPalette(pal);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    if (main_window) QFrame::setCursor(main_window->crossCursor());
    else QFrame::setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    image_ = make_picture(std::max(width, 1), std::max(height, 1));
    image_.fill(eraseColour_);
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setBackground(QBrush(eraseColour_, Qt::SolidPattern));
    pen_ = QPen(penColour_, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    penWidth_ = 0;
    penRgba_ = pen_.color().rgba();
    penKnown_ = false;
    canvas_echo_kind = 0;
}

C_canvas_display::~C_canvas_display() {
    dropPendingPixels();
    solidLines_.clear();
    echoPainter_.reset();
    echoPicture_.reset();
    echoPath_.reset();
    crosshairPath_.reset();
    painter_.reset();
}

C_screen_display* C_canvas_display::screen() const {
    return screen_ ? screen_ : screen_display;
}

const QColor& C_canvas_display::backgroundOfView() const {
    return screen_ ? subBackground_ : mainBackground_;
}

const QColor& C_canvas_display::eraseColour() const {
    return eraseColour_;
}

void C_canvas_display::useToolWindowColours() {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, screen_palette.foreground);
    pal.setColor(QPalette::Window, screen_palette.subBackground);
    setPalette(pal);
    eraseColour_ = subBackground_;
    painter_->setBackground(QBrush(eraseColour_, Qt::SolidPattern));
}

const QImage& C_canvas_display::image() {
    drawSolidLines();
    return image_;
}

// --- requests to the view function ---------------------------------------------------------------

void C_canvas_display::redrawRect(short x, short y, short width, short height) {
    redrawRegion(x, y, width, height, 0);
}

void C_canvas_display::redrawRegion(short x, short y, short width, short height, int) {
    if (C_screen_display* s = screen()) s->setInputCanvas(this);
    C_box box(toDrawing(x, y), toDrawing(x + width, y + height));
    // Function 21 takes the box's address in place of its text argument.
    if (sink_) sink_->call(21, 1, reinterpret_cast<const char*>(&box));
}

void C_canvas_display::redraw() {
    if (sink_) sink_->call(21, 0, nullptr);
}

// --- attributes, lines and paths -------------------------------------------------------------------

void C_canvas_display::setAttributes(const C_attributes& a, T_drawmode mode) {
    // The colour is read from where it comes from, not from the copy just made of it (reading
    // back a colour as it is being stored stalls the processor).
    const QColor* source = &penColour_;
    if (mode == normal_mode) {
        const int index = override_ != no_forced_colour ? override_ : a.pen;
        source = &screen_palette.screenColour(index);
    } else if (mode == highlight_mode) {
        source = &backgroundOfView();
    } else if (mode == echo_mode) {
        if (canvas_echo_restart) restartEcho();
        source = &echoColour_;
    }
    // Every pen of the canvas is solid with square caps and miter joins: colour and width make
    // it, and an element in the colour of the one before keeps the pen.
    const int w = width_of(a, mode);
    // The pixel value of the colour as QColor::rgba gives it, kept with the bytes of the colour
    // it was taken from: the same bytes give the same value.
    static_assert(std::is_trivially_copyable_v<QColor>);
    if (std::memcmp(source, &rgbaSource_, sizeof(QColor)) != 0) {
        std::memcpy(&rgbaSource_, source, sizeof(QColor));
        sourceRgba_ = source->rgba();
    }
    const QRgb rgba = sourceRgba_;
    if (source != &penColour_) penColour_ = *source;
    if (!penKnown_ || penRgba_ != rgba || penWidth_ != w) takePen(rgba, w);
    count_ = 0;
    lastX_ = 0;
    lastY_ = 0;
}

[[gnu::noinline]] void C_canvas_display::restartEcho() {
    echoPainter_.reset();
    echoPicture_.reset();
    echoPath_.reset();
    if (canvas_echo_kind == 1) {
        echoPath_ = std::make_unique<QPainterPath>();
    } else {
        const int w = 3 * (main_window ? main_window->windowWidth() : ww_);
        const int h = 3 * (main_window ? main_window->windowHeight() : wh_);
        echoPicture_ = std::make_unique<QPixmap>(std::max(w, 1), std::max(h, 1));
        echoPicture_->fill(Qt::transparent);
        echoPainter_ = std::make_unique<QPainter>(echoPicture_.get());
    }
    canvas_echo_restart = 0;
}

// The pens of the last colours are kept: elements that alternate between a few colours make no
// new pen each time.
[[gnu::noinline]] void C_canvas_display::takePen(QRgb rgba, int w) {
    Kept_pen* kept = nullptr;
    for (Kept_pen& k : keptPens_)
        if (k.used && k.rgba == rgba && k.width == w) kept = &k;
    if (!kept) {
        kept = &keptPens_[nextKeptPen_];
        nextKeptPen_ = (nextKeptPen_ + 1) % static_cast<int>(keptPens_.size());
        *kept = Kept_pen{QPen(penColour_, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin), rgba, w, true};
    }
    pen_ = kept->pen;
    penWidth_ = w;
    penRgba_ = rgba;
    penKnown_ = true;
}

void C_canvas_display::moveTo(const C_point& p) {
    const C_point d = view_.toDevice(p);
    lastX_ = pixel_int(d.x);
    lastY_ = pixel_int(d.y);
}

void C_canvas_display::lineTo(const C_point& p) {
    const C_point d = view_.toDevice(p);
    lineToPixel(pixel_int(d.x), pixel_int(d.y));
}

[[gnu::always_inline]] inline void C_canvas_display::lineToPixel(int x, int y) {
    if (count_ >= line_buffer_size) {
        drawBuffered();
        count_ = 0;
    }
    appendSegment(lastX_, lastY_, x, y);
    lastX_ = x;
    lastY_ = y;
}

// The segment clipped to the drawing area (echo pictures take it whole) into the buffer.
[[gnu::always_inline]] inline void C_canvas_display::appendSegment(std::int64_t lx, std::int64_t ly, std::int64_t nx,
                                                                     std::int64_t ny) {
    if (canvas_echo_kind != 2) {
        const std::int64_t W = view_.deviceWidth(), H = view_.deviceHeight();
        // Inside the area the clipping only orders the ends: by x on a row, else by y. (As unsigned
        // numbers the negative values lie above W and H, which are not negative.)
        const auto within = [](std::int64_t v, std::int64_t most) {
            return static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(most);
        };
        if (within(lx, W) && within(nx, W) && within(ly, H) && within(ny, H) && (W | H) >= 0) {
            if (ly == ny ? lx > nx : ly > ny) {
                std::swap(lx, nx);
                std::swap(ly, ny);
            }
            buffer_[count_++] =
                QLine(static_cast<int>(lx), static_cast<int>(ly), static_cast<int>(nx), static_cast<int>(ny));
            return;
        }
        appendClipped(lx, ly, nx, ny, W, H);
        return;
    }
    buffer_[count_++] = QLine(static_cast<int>(lx), static_cast<int>(ly), static_cast<int>(nx), static_cast<int>(ny));
}

// appendSegment for a segment not wholly inside the area W x H.
[[gnu::noinline]] void C_canvas_display::appendClipped(std::int64_t lx, std::int64_t ly, std::int64_t nx,
                                                       std::int64_t ny, std::int64_t W, std::int64_t H) {
    if ((lx < 0 && nx < 0) || (ly < 0 && ny < 0) || (lx > W && nx > W) || (ly > H && ny > H)) return;
    if (ly == ny) {
        if (lx > nx) std::swap(lx, nx);
        if (lx < 0) lx = 0;
        if (nx > W) nx = W;
    } else if (lx == nx) {
        if (ly > ny) std::swap(ly, ny);
        if (ly < 0) ly = 0;
        if (ny > H) ny = H;
    } else {
        // a: the end with the smaller x, b: the other.
        if (lx > nx) {
            std::swap(lx, nx);
            std::swap(ly, ny);
        }
        std::int64_t dx = nx - lx, dy = ny - ly;
        if (lx < 0) {
            ly = ly - lx * dy / dx;
            lx = 0;
        }
        if (nx > W) {
            ny = (W - lx) * dy / dx + ly;
            nx = W;
        }
        // Then in y: a the end with the smaller y.
        if (ly > ny) {
            std::swap(lx, nx);
            std::swap(ly, ny);
        }
        dx = nx - lx;
        dy = ny - ly;
        if (ly < 0 && dy != 0) {
            lx = nx - dx * ny / dy;
            ly = 0;
            dx = nx - lx;
            dy = ny - ly;
        }
        if (ny > H && dy != 0) {
            nx = (H - ly) * dx / dy + lx;
            ny = H;
        }
        // The line missed the area (it passed a corner outside).
        if (lx < 0 && nx < 0) return;
        if (lx > W && nx > W) return;
    }
    buffer_[count_++] = QLine(static_cast<int>(lx), static_cast<int>(ly), static_cast<int>(nx), static_cast<int>(ny));
}

void C_canvas_display::traceSegments(const C_segment* segments, int count) {
    if (count <= 0) return;
    // A segment on the same pixels as the one before it sets them again to the colour they have
    // when the pen is opaque: it is left out, and the buffer holds what it would hold.
    const bool repeatable = canvas_echo_kind == 0 && qAlpha(penRgba_) == 255;
    if (canvas_echo_kind != 0) {
        for (int i = 0; i < count; ++i) {
            const C_point a = view_.toDevice(segments[i].start), b = view_.toDevice(segments[i].end);
            // moveTo, lineTo and flushPath after the attributes.
            count_ = 0;
            appendSegment(pixel_int(a.x), pixel_int(a.y), pixel_int(b.x), pixel_int(b.y));
            drawBuffered();
            lastX_ = 0;
            lastY_ = 0;
        }
        return;
    }
    // The image takes the lines of one flush in order whether they come one by one or
    // together: they are buffered, and drawn when the buffer is full and at the end. After it the
    // buffer holds what the flush of the last segment left, as one flush for each would.
    Trace t;
    beginTrace(t, repeatable);
    for (int i = 0; i < count; ++i) {
        const C_segment& s = segments[i];
        int x1, y1;
        // The strokes of a character run end to start: a point met again has its pixel already.
        if (i > 0 && s.end.x == segments[i - 1].start.x && s.end.y == segments[i - 1].start.y) {
            x1 = t.ax;
            y1 = t.ay;
        } else {
            const C_point b = view_.toDevice(s.end);
            x1 = pixel_int(b.x);
            y1 = pixel_int(b.y);
        }
        const C_point a = view_.toDevice(s.start);
        traceLine(t, pixel_int(a.x), pixel_int(a.y), x1, y1);
    }
    endTrace(t);
}

void C_canvas_display::beginTrace(Trace& t, bool repeatable) {
    t.repeatable = repeatable;
    count_ = 0;
    if (++tracedCall_ == 0) {
        for (Traced_line& line : traced_) line.call = 0;
        tracedCall_ = 1;
    }
}

void C_canvas_display::traceLine(Trace& t, int x0, int y0, int x1, int y1) {
    if (!t.first && t.repeatable && x0 == t.ax && y0 == t.ay && x1 == t.bx && y1 == t.by) return;
    t.first = false;
    t.ax = x0;
    t.ay = y0;
    t.bx = x1;
    t.by = y1;
    if (count_ >= line_buffer_size) {
        drawBuffered();
        count_ = 0;
    }
    // The clipped line depends on the two ends, not on their order: a line on the pixels of
    // one this call drew before sets them again to their colour in an opaque pen. It is
    // left out, and the buffer holds what its own flush would leave.
    Traced_line* slot = nullptr;
    if (t.repeatable) {
        int kx0 = x0, ky0 = y0, kx1 = x1, ky1 = y1;
        if (ky0 > ky1 || (ky0 == ky1 && kx0 > kx1)) {
            std::swap(kx0, kx1);
            std::swap(ky0, ky1);
        }
        const std::uint32_t hash = static_cast<std::uint32_t>(kx0) * 0x9e3779b1u ^
                                   static_cast<std::uint32_t>(ky0) * 0x85ebca77u ^
                                   static_cast<std::uint32_t>(kx1) * 0xc2b2ae3du ^
                                   static_cast<std::uint32_t>(ky1) * 0x27d4eb2fu;
        for (unsigned probe = 0; probe < 8; ++probe) {
            Traced_line& line = traced_[((hash >> 20) + probe) % traced_slots];
            if (line.call != tracedCall_) {
                line.x0 = kx0;
                line.y0 = ky0;
                line.x1 = kx1;
                line.y1 = ky1;
                line.call = tracedCall_;
                slot = &line;
                break;
            }
            if (line.x0 == kx0 && line.y0 == ky0 && line.x1 == kx1 && line.y1 == ky1) {
                t.lastKept = line.kept;
                if (t.lastKept) t.last = line.clipped;
                return;
            }
        }
    }
    const int before = count_;
    appendSegment(x0, y0, x1, y1);
    t.lastKept = count_ > before;
    if (t.lastKept) t.last = buffer_[before];
    if (slot) {
        slot->kept = t.lastKept;
        slot->clipped = t.last;
    }
}

void C_canvas_display::endTrace(Trace& t) {
    drawBuffered();
    buffer_[0] = t.last;
    count_ = t.lastKept ? 1 : 0;
    lastX_ = 0;
    lastY_ = 0;
}

// The pixel columns of the view follow x alone and its rows y alone: each distinct x and y of
// the grid has its pixel found once, to the value toDevice gives a point with that x or y.
bool C_canvas_display::traceGrid(const double* xs, int nx, const double* ys, int ny, const std::uint16_t* ends,
                                 int count, const C_attributes& a, T_drawmode mode) {
    // The colour setAttributes takes; only an opaque pen leaves repeats out as the lines do.
    if (canvas_echo_kind != 0 || (mode != normal_mode && mode != highlight_mode)) return false;
    const QColor& colour = mode == normal_mode
                               ? screen_palette.screenColour(override_ != no_forced_colour ? override_ : a.pen)
                               : backgroundOfView();
    if (colour.alpha() != 255) return false;
    if (count <= 0) return true;
    constexpr int most = 1024;
    if (nx > most || ny > most) return false;
    C_canvas_display::setAttributes(a, mode);
    if (qAlpha(penRgba_) != 255) return false;
    int px[most], py[most];
    for (int i = 0; i < nx; ++i) px[i] = pixel_int(view_.toDevice(C_point(xs[i], 0.0)).x);
    for (int i = 0; i < ny; ++i) py[i] = pixel_int(view_.toDevice(C_point(0.0, ys[i])).y);
    Trace t;
    beginTrace(t, true);
    // A line of one pixel or to a neighbouring one, inside the image, sets the pixels of its ends
    // in the thin pen (the painter's own, as the tables of dots and short lines hold them): they
    // are set here. The painter takes the pen first, as the first buffered line would have it.
    if (!painterPenSet_ || painterRgba_ != penRgba_ || painterWidth_ != penWidth_) {
        drawPenLines();
        setPainterPen(pen_);
    }
    const bool direct = penPixel_ && shortLines_ && shortTable_->neighboursAreEnds;
    const int left = short_margin, right = imageWidth_ - short_margin, top = short_margin,
              bottom = imageHeight_ - short_margin;
    bool lastDirect = false;
    int lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0;
    int k = 0;
    // A grid within a few pixels inside the image whose every line is one pixel or to a
    // neighbouring one (a text far smaller than its strokes): the pixels of the lines' ends are
    // gathered first and each set once. One opaque pen sets them whatever the order or repeats.
    if (direct && count > 1 && nx > 0 && ny > 0) {
        const auto [loX, hiX] = std::minmax_element(px, px + nx);
        const auto [loY, hiY] = std::minmax_element(py, py + ny);
        const int minX = *loX, minY = *loY;
        const int w = *hiX - minX + 1, h = *hiY - minY + 1;
        if (w <= 64 && h <= 64 && w * h <= 64 && minX >= left && *hiX < right && minY >= top && *hiY < bottom) {
            std::uint64_t gathered = 0;
            int j = 0;
            for (const std::uint16_t* e = ends; j < count; ++j, e += 4) {
                const int x0 = px[e[0]], y0 = py[e[1]], x1 = px[e[2]], y1 = py[e[3]];
                if (x0 - x1 < -1 || x0 - x1 > 1 || y0 - y1 < -1 || y0 - y1 > 1) break;
                gathered |= std::uint64_t{1} << ((y0 - minY) * w + (x0 - minX));
                gathered |= std::uint64_t{1} << ((y1 - minY) * w + (x1 - minX));
            }
            if (j == count) {
                for (; gathered; gathered &= gathered - 1) {
                    const int b = std::countr_zero(gathered);
                    storePixel(bits_ + (minY + b / w) * stride_ + (minX + b % w));
                }
                const std::uint16_t* last = ends + 4 * (count - 1);
                lastDirect = true;
                lx0 = px[last[0]];
                ly0 = py[last[1]];
                lx1 = px[last[2]];
                ly1 = py[last[3]];
                k = count;
            }
        }
    }
    for (ends += 4 * k; k < count; ++k, ends += 4) {
        const int x0 = px[ends[0]], y0 = py[ends[1]], x1 = px[ends[2]], y1 = py[ends[3]];
        if (direct && x0 - x1 >= -1 && x0 - x1 <= 1 && y0 - y1 >= -1 && y0 - y1 <= 1 && std::min(x0, x1) >= left &&
            std::max(x0, x1) < right && std::min(y0, y1) >= top && std::max(y0, y1) < bottom) {
            storePixel(bits_ + y0 * stride_ + x0);
            storePixel(bits_ + y1 * stride_ + x1);
            lastDirect = true;
            lx0 = x0;
            ly0 = y0;
            lx1 = x1;
            ly1 = y1;
            continue;
        }
        lastDirect = false;
        traceLine(t, x0, y0, x1, y1);
    }
    if (lastDirect) {
        // What the flush of the last line alone leaves in the buffer.
        drawBuffered();
        count_ = 0;
        appendSegment(lx0, ly0, lx1, ly1);
        t.lastKept = count_ > 0;
        if (t.lastKept) t.last = buffer_[0];
        count_ = 0;
    }
    endTrace(t);
    return true;
}

// The points of a character map to columns that never fall as x grows (or never rise: a mirrored
// character), every step exact to the values traceGrid finds: the first and last x give its at
// most two columns, and the first x on the second column is found by halving.
bool C_canvas_display::traceGlyphCells(const C_glyph_cell* cells, int count, double sx, double sy,
                                       const C_attributes& a, T_drawmode mode) {
    if (count <= 0 || count > 128 || canvas_echo_kind != 0 || (mode != normal_mode && mode != highlight_mode))
        return false;
    const QColor& colour = mode == normal_mode
                               ? screen_palette.screenColour(override_ != no_forced_colour ? override_ : a.pen)
                               : backgroundOfView();
    if (colour.alpha() != 255 || width_of(a, mode) != 0) return false;
    struct Placed {
        int x0, x1, y0, y1;   // the columns of the first and the last x, the rows of the first and last y
        unsigned i, j;        // the first x index on x1 and y index on y1 (nx, ny when on one column, row)
    };
    Placed placed[128];
    const int left = short_margin, right = image_.width() - short_margin, top = short_margin,
              bottom = image_.height() - short_margin;
    for (int k = 0; k < count; ++k) {
        const C_glyph_cell& c = cells[k];
        if (c.nx == 0 || c.ny == 0) return false;
        auto column = [&](unsigned i) { return pixel_int(view_.toDevice(C_point(sx * c.xs[i] + c.tx, 0.0)).x); };
        auto row = [&](unsigned j) { return pixel_int(view_.toDevice(C_point(0.0, sy * c.ys[j] + c.ty)).y); };
        Placed& p = placed[k];
        p.x0 = column(0);
        p.x1 = column(c.nx - 1);
        p.y0 = row(0);
        p.y1 = row(c.ny - 1);
        if (p.x1 - p.x0 > 1 || p.x0 - p.x1 > 1 || p.y1 - p.y0 > 1 || p.y0 - p.y1 > 1) return false;
        if (std::min(p.x0, p.x1) < left || std::max(p.x0, p.x1) >= right || std::min(p.y0, p.y1) < top ||
            std::max(p.y0, p.y1) >= bottom)
            return false;
        // The first of n sorted positions that is no longer the first one's pixel (n when all are).
        const auto first_change = [](unsigned n, const auto& at, int first, int last) {
            if (last == first) return n;
            unsigned lo = 1, hi = n - 1;
            while (lo < hi) {
                const unsigned mid = (lo + hi) / 2;
                if (at(mid) == first) lo = mid + 1;
                else hi = mid;
            }
            return lo;
        };
        p.i = first_change(c.nx, column, p.x0, p.x1);
        p.j = first_change(c.ny, row, p.y0, p.y1);
    }
    C_canvas_display::setAttributes(a, mode);
    if (qAlpha(penRgba_) != 255) return false;
    // The pen as traceGrid gives it to the painter, and the pixels of segments between
    // neighbouring pixels: those of their ends (traceGrid's direct lines).
    if (!painterPenSet_ || painterRgba_ != penRgba_ || painterWidth_ != penWidth_) {
        drawPenLines();
        setPainterPen(pen_);
    }
    if (!penPixel_ || !shortLines_ || !shortTable_->neighboursAreEnds) return false;
    Trace t;
    beginTrace(t, true);
    for (int k = 0; k < count; ++k) {
        const Placed& p = placed[k];
        const C_glyph_cell& c = cells[k];
        unsigned groups = c.groups[p.i * (c.ny + 1) + p.j];
        for (; groups; groups &= groups - 1) {
            const int b = std::countr_zero(groups);
            storePixel(bits_ + ((b & 2) ? p.y1 : p.y0) * stride_ + ((b & 1) ? p.x1 : p.x0));
        }
    }
    // What the flush of the last segment alone leaves in the buffer.
    const Placed& p = placed[count - 1];
    const std::uint16_t* e = cells[count - 1].lastEnds;
    count_ = 0;
    appendSegment(e[0] < p.i ? p.x0 : p.x1, e[1] < p.j ? p.y0 : p.y1, e[2] < p.i ? p.x0 : p.x1,
                  e[3] < p.j ? p.y0 : p.y1);
    t.lastKept = count_ > 0;
    if (t.lastKept) t.last = buffer_[0];
    count_ = 0;
    endTrace(t);
    return true;
}

// The pixels of a dot or of a short line in the thin opaque pen, set straight into the image:
// false for a line the painter draws. Most lines of a redraw at the whole sheet come here.
[[gnu::always_inline]] inline bool C_canvas_display::setLinePixels(const QLine& line) {
    const int x1 = line.x1(), y1 = line.y1(), x2 = line.x2(), y2 = line.y2();
    if (penPixel_ && x1 == x2 && y1 == y2) {
        // The painter draws a line of no length in a thin opaque pen as the one pixel it stands
        // on (tests/shell/canvas_test.cpp checks it): the pixel is set here. The lines waiting
        // have the same colour, so the order does not matter. The painter paints into the same
        // bytes (it took them when it began).
        if (x1 >= 0 && y1 >= 0 && x1 < imageWidth_ && y1 < imageHeight_) storePixel(bits_ + y1 * stride_ + x1);
        return true;
    }
    if (!shortLines_) return false;
    const int dx = x2 - x1, dy = y2 - y1;
    if (dx < -short_reach || dx > short_reach || dy < -short_reach || dy > short_reach) return false;
    if (std::min(x1, x2) < short_margin || std::min(y1, y2) < short_margin ||
        std::max(x1, x2) >= imageWidth_ - short_margin || std::max(y1, y2) >= imageHeight_ - short_margin)
        return false;
    const int i = (dy + short_reach) * short_side + dx + short_reach;
    const int* const start = shortTable_->start.data();
    const int* offset = shortOffsets_.data();
    storePixels(bits_ + y1 * stride_ + x1, offset + start[i], offset + start[i + 1]);
    return true;
}

// An opaque line drawn again over itself changes no pixel: of the strokes of a text or an arc
// smaller than a pixel only one reaches the painter.
[[gnu::always_inline]] inline void C_canvas_display::addSolidLine(const QLine& line) {
    if (!setLinePixels(line)) addPainterLine(line);
}

void C_canvas_display::drawBuffered() {
    if (count_ == 0) return;
    if (canvas_echo_kind == 0) {
        if (!painterPenSet_ || painterRgba_ != penRgba_ || painterWidth_ != penWidth_) {
            drawPenLines();
            setPainterPen(pen_);
        }
        for (int i = 0; i < count_; ++i) addSolidLine(buffer_[i]);
    } else if (canvas_echo_kind == 1) {
        if (!echoPath_) echoPath_ = std::make_unique<QPainterPath>();
        for (int i = 0; i < count_; ++i) {
            echoPath_->moveTo(buffer_[i].p1());
            echoPath_->lineTo(buffer_[i].p2());
        }
    } else {
        if (!echoPainter_) {
            const int w = 3 * (main_window ? main_window->windowWidth() : ww_);
            const int h = 3 * (main_window ? main_window->windowHeight() : wh_);
            echoPicture_ = std::make_unique<QPixmap>(std::max(w, 1), std::max(h, 1));
            echoPicture_->fill(Qt::transparent);
            echoPainter_ = std::make_unique<QPainter>(echoPicture_.get());
        }
        echoPainter_->setPen(pen_);
        echoPainter_->drawLines(buffer_, count_);
    }
}

void C_canvas_display::flushPath() {
    drawBuffered();
    lastX_ = 0;
    lastY_ = 0;
}

bool C_canvas_display::dotOfBox(const C_box& box, const C_attributes& a, T_drawmode mode) {
    if (canvas_echo_kind != 0 || mode == echo_mode) return false;
    // A box more than a pixel wide or high spans two pixels whatever its place.
    const double s = view_.scale();
    if (!((box.max.x - box.min.x) * s <= 1.001) || !((box.max.y - box.min.y) * s <= 1.001)) return false;
    const C_point lo = view_.toDevice(box.min), hi = view_.toDevice(box.max);
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return false;
    // A margin for the rounding of traced points (a chord end is a sum of the centre and a turned
    // radius): far smaller than a pixel, larger than any such error at the coordinates.
    const double margin =
        1.0e-4 + 1.0e-12 * (std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(hi.x) + std::fabs(hi.y)) +
        1.0e-12 * view_.scale() *
            (std::fabs(box.min.x) + std::fabs(box.min.y) + std::fabs(box.max.x) + std::fabs(box.max.y));
    // Device y runs down: hi.y lies above lo.y.
    if (pixel_int(lo.x - margin) != pixel_int(hi.x + margin) || pixel_int(hi.y - margin) != pixel_int(lo.y + margin))
        return false;
    C_canvas_display::setAttributes(a, mode);
    if (penColour_.alpha() != 255) return false;
    C_canvas_display::moveTo(box.min);
    C_canvas_display::lineTo(box.min);
    C_canvas_display::flushPath();
    return true;
}

C_point C_canvas_display::unitOf(double angle) {
    std::uint64_t key;
    std::memcpy(&key, &angle, sizeof key);
    // Circles start at 0: cos and sin give 1 and 0 there.
    if (key == 0) return C_point(1.0, 0.0);
    Unit_entry& entry = unitCache_[(key * 0x9E3779B97F4A7C15ull) >> (64 - unit_cache_bits)];
    if (!entry.used || entry.key != key) entry = Unit_entry{key, C_point(std::cos(angle), std::sin(angle)), true};
    return entry.unit;
}

namespace {

// cos and sin of x (|x| below 8) within 1e-13 of the exact values: x less the nearest multiple
// of pi/2 (in two parts), the Taylor series to the 13th and 14th powers on what is left (at most
// 0.8, where the rest of either series is below 3e-14).
C_point near_unit(double x) {
    constexpr double two_over_pi = 0.6366197723675814;
    constexpr double half_pi_hi = 1.5707963267948966, half_pi_lo = 6.123233995736766e-17;
    const int k = static_cast<int>(x * two_over_pi + (x >= 0.0 ? 0.5 : -0.5));
    const double r = (x - k * half_pi_hi) - k * half_pi_lo;
    const double q = r * r;
    const double sine =
        r * (1.0 + q * (-1.0 / 6 + q * (1.0 / 120 + q * (-1.0 / 5040 +
                                                        q * (1.0 / 362880 + q * (-1.0 / 39916800 + q / 6227020800.0))))));
    const double cosine =
        1.0 + q * (-0.5 + q * (1.0 / 24 + q * (-1.0 / 720 +
                                              q * (1.0 / 40320 + q * (-1.0 / 3628800 +
                                                                      q * (1.0 / 479001600 - q / 87178291200.0))))));
    switch (k & 3) {
    case 0: return C_point(cosine, sine);
    case 1: return C_point(-sine, cosine);
    case 2: return C_point(-cosine, -sine);
    default: return C_point(sine, -cosine);
    }
}

// trunc(delta / step) + 1 for step = ellipse_chord_step(r, tol, delta), limited to 1 and
// max_chords_per_trace, as the tracers count the chords. The step 2 acos(1 - t) is 4 asin(sqrt(t
// / 2)) with t = tol / r: in single precision it is within a millionth of the step, which gives
// the count unless the quotient lies that close to a whole number (then the step is taken).
double chord_count(double r, double tol, double delta) {
    if (tol <= 2.0 * r) {
        const double t = 1.0 - (1.0 - tol / r);
        if (t >= 1.0e-6 && t <= 1.5 && std::isfinite(delta)) {
            const double near = 4.0 * static_cast<double>(std::asin(std::sqrt(static_cast<float>(t * 0.5))));
            // The quotient is positive and below 10^5 (the step is at least 2e-3): truncation
            // is the floor.
            const double q = std::fabs(delta) / near;
            const long lo = static_cast<long>(q * (1.0 - 4.0e-6)), hi = static_cast<long>(q * (1.0 + 4.0e-6));
            if (lo == hi) return static_cast<double>(lo) + 1.0;
        }
    }
    const double step = ellipse_chord_step(r, tol, delta);
    double n = std::trunc(delta / step) + 1.0;
    if (!(n >= 1.0)) n = 1.0;
    if (n > max_chords_per_trace) n = max_chords_per_trace;
    return n;
}

// Whether v + 0.5 lies further than margin from every whole number (and within the pixel reach):
// every value within the margin then has the same pixel_int.
bool clear_of_edges(double v, double margin) {
    const double w = v + 0.5;
    if (!(w > -pixel_reach && w < pixel_reach)) return false;
    double whole = static_cast<double>(static_cast<int>(w));
    if (whole > w) whole -= 1.0;
    const double f = w - whole;
    return f > margin && f < 1.0 - margin;
}

} // namespace

// vector_ellipse for an axis-parallel ellipse in a line type without a dash pattern, with the
// same arithmetic step for step (so the same chords and pixels) but without the calls through a
// path target and the tracer; the sines and cosines of the start and of the turn come from the
// cache (circles all start at 0 and turn by one of a few angles).
//
// An arc that starts elsewhere (the cache seldom knows its angles) is traced first with sines and
// cosines within 1e-13 of those of the library: its points then lie within a known distance of
// the exact ones, and when every coordinate is further than that from a pixel's edge they fall
// on the pixels of the exact ones, which are drawn. Otherwise the exact points are traced.
void C_canvas_display::traceEllipse(const C_ellipse_data& e, const C_attributes& attributes, T_drawmode mode) {
    constexpr double two_pi = 6.283185307179586;
    const double a = e.a, b = e.b;
    double s = e.start, span = e.span;
    if (!ellipse_traces(a, b, s, span)) return;
    C_canvas_display::setAttributes(attributes, mode);
    if (s < 0.0 || s > two_pi) {
        s = std::fmod(s, two_pi);
        if (s < 0.0) s += two_pi;
    }
    const double r = a > b ? a : b;
    const double tol = C_canvas_display::resolution();
    if (span > two_pi) span = two_pi;
    if (span < -two_pi) span = -two_pi;
    const double end = s + span;
    const C_point axes(a, b);
    const double delta = end - s;
    const double n = chord_count(r, tol, delta);
    constexpr int near_most = 64;
    if (s != 0.0 && n <= near_most) {
        const int count = static_cast<int>(n);
        const C_point first = near_unit(s), turn = near_unit(delta / n);
        const double c = turn.x, sn = turn.y;
        // The near unit vectors lie within 2.6e-11 of the exact ones after 64 turns (each turn
        // adds at most twice the error of the turn's sine and cosine and the rounding); the
        // margin takes 1e-9 of the radius in pixels and the rounding of the coordinates.
        const double scale = view_.scale();
        const double reach = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
        const double spread = 1.0e-6 + 1.0e-9 * scale * reach +
                              1.0e-13 * (scale * (reach + std::fabs(e.cp.x) + std::fabs(e.cp.y)) +
                                         std::fabs(view_.offsetX()) + std::fabs(view_.offsetY()));
        int px[near_most + 1], py[near_most + 1];
        px[0] = py[0] = 0;   // the loop sets both first; for the compiler's flow check
        C_point u = first;
        bool clear = true;
        for (int i = 0; i <= count && clear; ++i) {
            if (i > 0) u = C_point(c * u.x - sn * u.y, sn * u.x + c * u.y);
            const C_point d = view_.toDevice(axes.scaled(u) + e.cp);
            const double margin = spread + 1.0e-13 * (std::fabs(d.x) + std::fabs(d.y));
            clear = clear_of_edges(d.x, margin) && clear_of_edges(d.y, margin);
            px[i] = pixel_int(d.x);
            py[i] = pixel_int(d.y);
        }
        if (clear) {
            lastX_ = px[0];
            lastY_ = py[0];
            for (int i = 1; i <= count; ++i) lineToPixel(px[i], py[i]);
            C_canvas_display::flushPath();
            return;
        }
    }
    C_point u = unitOf(s);
    C_canvas_display::moveTo(axes.scaled(u) + e.cp);
    const C_point turn = unitOf(delta / n);
    const double c = turn.x, sn = turn.y;
    for (long i = 0, count = static_cast<long>(n); i < count; ++i) {
        u = C_point(c * u.x - sn * u.y, sn * u.x + c * u.y);
        C_canvas_display::lineTo(axes.scaled(u) + e.cp);
    }
    C_canvas_display::flushPath();
}

void C_canvas_display::traceSolidSegment(const C_segment& segment, const C_attributes& attributes, T_drawmode mode) {
    C_canvas_display::setAttributes(attributes, mode);
    // moveTo, lineTo and flushPath on the buffer the attributes emptied.
    const C_point a = view_.toDevice(segment.start), b = view_.toDevice(segment.end);
    appendSegment(pixel_int(a.x), pixel_int(a.y), pixel_int(b.x), pixel_int(b.y));
    drawBuffered();
    lastX_ = 0;
    lastY_ = 0;
}

double C_canvas_display::resolution() const {
    return 0.5 / view_.scale();
}

void C_canvas_display::drawStyledLine(const C_segment& segment, const C_attributes& a, T_drawmode mode) {
    if (canvas_echo_kind != 0) {
        C_screen_display* s = screen_ ? nullptr : screen_display;
        if (s == this) s->alone([&] { C_vector_display::drawStyledLine(segment, a, mode); });
        else C_vector_display::drawStyledLine(segment, a, mode);
        return;
    }
    if (a.lineType != line_type_solid) {
        C_vector_display::drawStyledLine(segment, a, mode);
        return;
    }
    QColor colour;
    if (mode == normal_mode) {
        colour = screen_palette.screenColour(override_ != no_forced_colour ? override_ : a.pen);
    } else if (mode == highlight_mode) {
        colour = backgroundOfView();
    } else {
        // Drawn twice in echo mode, a line goes again.
        colour = penColour_ != echoColour_ ? echoColour_ : backgroundOfView();
    }
    penColour_ = colour;
    const int w = width_of(a, mode);
    std::int16_t x0, y0, x1, y1;
    toPixel(segment.start, x0, y0);
    toPixel(segment.end, x1, y1);
    if (!painterPenSet_ || painterRgba_ != colour.rgba() || painterWidth_ != w) {
        drawPenLines();
        setPainterPen(QPen(colour, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    }
    addSolidLine(QLine(x0, y0, x1, y1));
}

void C_canvas_display::addPainterLine(const QLine& line) {
    if (!solidLines_.empty() && solidLines_.back() == line && penOpaque_) return;
    if (!painterPenApplied_) {
        painter_->setPen(painterPen_);
        painterPenApplied_ = true;
    }
    solidLines_.push_back(line);
    if (solidLines_.size() >= solid_batch) drawSolidLines();
}

// The painter takes the pen only when a line goes to it: dots and short lines set their pixels
// themselves, and a run of them in alternating colours (texts between lines) changes no painter
// state.
void C_canvas_display::setPainterPen(const QPen& pen) {
    painterPen_ = pen;
    painterPenSet_ = true;
    painterPenApplied_ = false;
    const QColor c = pen.color();
    penOpaque_ = c.alpha() == 255;
    // The pixel of a dot: thin opaque pens on a plain painter (no clip, no transform, no
    // antialiasing, source over).
    const bool plain = !painter_->hasClipping() && painter_->worldTransform().type() == QTransform::TxNone &&
                       !painter_->testRenderHint(QPainter::Antialiasing) &&
                       painter_->compositionMode() == QPainter::CompositionMode_SourceOver &&
                       image_.format() == QImage::Format_ARGB32_Premultiplied;
    penPixel_ = penOpaque_ && pen.width() <= 1 && pen.style() == Qt::SolidLine && plain ? c.rgba() : 0;
    painterRgba_ = c.rgba();
    painterWidth_ = pen.width();
    // The table holds the lines of the thin pen with square caps.
    shortTable_ = &short_lines();
    shortLines_ = penPixel_ && pen.width() == 0 && pen.capStyle() == Qt::SquareCap && shortTable_->usable;
    bits_ = reinterpret_cast<QRgb*>(const_cast<uchar*>(image_.constBits()));
    stride_ = image_.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    // The table's pixels as offsets into the image's rows.
    if (shortLines_ && (shortOffsetsStride_ != stride_ || shortOffsets_.size() != shortTable_->pixels.size())) {
        shortOffsets_.resize(shortTable_->pixels.size());
        for (std::size_t k = 0; k < shortOffsets_.size(); ++k)
            shortOffsets_[k] = shortTable_->pixels[k].y() * stride_ + shortTable_->pixels[k].x();
        shortOffsetsStride_ = stride_;
    }
    imageWidth_ = image_.width();
    imageHeight_ = image_.height();
}

// The lines of one pen go to the painter together; every other use of the image painter or of
// the image draws them first, so that the order of what is drawn stays the order of the calls.
void C_canvas_display::drawSolidLines() {
    if (pending_) storePendingPixels();
    if (solidLines_.empty()) return;
    painter_->drawLines(solidLines_.data(), static_cast<int>(solidLines_.size()));
    solidLines_.clear();
}

void C_canvas_display::drawCross(const C_point& p, T_drawmode mode) {
    draw_screen_cross(*this, p, *settings.currentAttributes(), mode);
}

void C_canvas_display::drawSquare(const C_point& p, T_drawmode mode) {
    draw_screen_square(*this, p, *settings.currentAttributes(), mode);
}

void C_canvas_display::fillPolygon(const C_mplist& points, int index, T_drawmode mode) {
    if (mode == normal_mode) {
        int i = override_ != no_forced_colour ? override_ : index;
        if (i < 0 || i >= static_cast<int>(screen_palette.fill.size())) i = 0;
        fillColour_ = (!screen_ || i != 0) ? screen_palette.fillColour(i) : subBackground_;
    } else if (mode == highlight_mode) {
        fillColour_ = backgroundOfView();
    } else {
        fillColour_ = fillColour_ == backgroundOfView() ? echoColour_ : backgroundOfView();
    }
    if (points.count() < 3) return;
    QPolygon polygon(points.count());
    for (int i = 0; i < points.count(); ++i) {
        std::int16_t x, y;
        toPixel(points[i], x, y);
        polygon.setPoint(i, x, y);
    }
    drawSolidLines();
    QPen outline = pen_;
    outline.setColor(fillColour_);
    outline.setWidth(1);
    painter_->setPen(outline);
    painterPenSet_ = false;
    penPixel_ = 0;
    shortLines_ = false;
    painter_->setBrush(QBrush(fillColour_, Qt::SolidPattern));
    painter_->drawPolygon(polygon, Qt::OddEvenFill);
    painter_->setBrush(Qt::NoBrush);
}

// --- erasing and painting ----------------------------------------------------------------------------

void C_canvas_display::eraseBox(const C_box& b) {
    std::int16_t ax, ay, cx, cy;
    toPixel(b.min, ax, ay);
    toPixel(b.max, cx, cy);
    drawSolidLines();
    if (crosshairOn_ && !crossNotDrawn_) drawCrosshairAt(crossX_, crossY_);
    painter_->fillRect(ax, cy, cx - ax, ay - cy, painter_->background());
    if (crosshairOn_ && !crossNotDrawn_) drawCrosshairAt(crossX_, crossY_);
}

void C_canvas_display::clear() {
    dropPendingPixels();
    solidLines_.clear();
    painter_->fillRect(0, 0, image_.width(), image_.height(), painter_->background());
    crossNotDrawn_ = 1;
}

void C_canvas_display::refresh() {
    repaint();
}

void C_canvas_display::endPainting() {
    if (echoPainter_) echoPainter_->end();
    echoPainter_.reset();
}

void C_canvas_display::paintEvent(QPaintEvent* event) {
    event->accept();
    drawSolidLines();
    QPainter p(this);
    p.drawImage(0, 0, image_);
    if (crosshairPath_) {
        p.setPen(pen_);
        p.drawPath(*crosshairPath_);
        crosshairPath_.reset();
    }
    if (canvas_echo_kind == 1 && echoPath_) {
        p.setPen(pen_);
        p.drawPath(*echoPath_);
    } else if (canvas_echo_kind == 2 && echoPicture_) {
        endPainting();
        std::int16_t x0, y0, x1, y1;
        toPixel(canvas_echo_start, x0, y0);
        toPixel(canvas_echo_current, x1, y1);
        p.translate(x1 - x0, y1 - y0);
        if (canvas_echo_angle != 0.0) {
            p.translate(x0, y0);
            p.rotate(360.0 - canvas_echo_angle * 180.0 / 3.141592653589793);
            p.translate(-x0, -y0);
        }
        p.drawPixmap(0, 0, *echoPicture_);
    }
}

void C_canvas_display::storePendingPixels() {
    // Oldest first: from the head round the ring (the slots without a store write the sink).
    for (unsigned i = 0; i < pending_pixels; ++i) {
        const Pending_pixel& p = pendingPixels_[(pendingHead_ + i) & (pending_pixels - 1)];
        *p.at = p.value;
    }
    dropPendingPixels();
}

void C_canvas_display::dropPendingPixels() {
    for (Pending_pixel& p : pendingPixels_) p = Pending_pixel{&pendingSink_, 0};
    pendingHead_ = 0;
    pending_ = false;
}

// --- crosshair and pointer ---------------------------------------------------------------------------

void C_canvas_display::drawCrosshairAt(int x, int y) {
    penColour_ = penColour_ != echoColour_ ? echoColour_ : backgroundOfView();
    pen_ = QPen(penColour_, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    penWidth_ = 0;
    penRgba_ = penColour_.rgba();
    penKnown_ = true;
    crosshairPath_ = std::make_unique<QPainterPath>();
    crosshairPath_->moveTo(0, y);
    crosshairPath_->lineTo(width(), y);
    crosshairPath_->moveTo(x, 0);
    crosshairPath_->lineTo(x, height());
    crossX_ = x;
    crossY_ = y;
    crossNotDrawn_ = 0;
}

void C_canvas_display::crosshairOn() {
    if (main_window) QFrame::setCursor(main_window->nullCursor());
    else QFrame::setCursor(Qt::BlankCursor);
    crosshairOn_ = 1;
}

void C_canvas_display::crosshairOff() {
    if (main_window) QFrame::setCursor(main_window->crossCursor());
    else QFrame::setCursor(Qt::CrossCursor);
    if (!crossNotDrawn_) drawCrosshairAt(crossX_, crossY_);
    crossNotDrawn_ = 1;
    crosshairOn_ = 0;
}

void C_canvas_display::setCursors(const QCursor* a, const QCursor* b) {
    const int primary = main_window ? main_window->primaryScreen() : 0;
    const QCursor* c = primary == (main_window ? main_window->primaryScreen() : 0) ? a : b;
    if (c) QFrame::setCursor(*c);
}

void C_canvas_display::raiseView() {
    show();
    raise();
}

void C_canvas_display::setPointerPosition(const C_point& p) {
    std::int16_t x, y;
    toPixel(p, x, y);
    QCursor::setPos(mapToGlobal(QPoint(x, y)));
}

C_point C_canvas_display::pointerPosition() const {
    const QPoint local = mapFromGlobal(QCursor::pos());
    return toDrawing(local.x(), local.y());
}
