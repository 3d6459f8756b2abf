// display/stroke_font.cpp - reading font files, laying out texts as strokes, the font chain.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <typeinfo>

#include <cerrno>
#include <unistd.h>

#include "display/display.h"
#include "core/format.h"
#include "core/message_sink.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/transform.h"
#include "display/vector_ops.h"
#include "geometry/attributes.h"
#include "geometry/arc_data.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"
#include "geometry/token_buffer.h"

namespace {

constexpr auto whole_line = std::numeric_limits<std::streamsize>::max();
// The largest font file that is read; the shipped fonts have some 25 kB.
constexpr std::size_t largest_font_file = std::size_t{8} << 20;

// The whole file when it is a regular file of at most largest_font_file bytes.
bool read_font_file(const std::string& path, std::string& data) {
    data.clear();
    const int fd = open_regular_file(path.c_str());
    if (fd < 0) return false;
    char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || data.size() + static_cast<std::size_t>(got) > largest_font_file) {
            ::close(fd);
            data.clear();
            return false;
        }
        if (got == 0) break;
        data.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

// A line that cannot be read: the stream failed or nothing is left.
bool skip_line(std::istream& in) {
    if (!in || in.peek() == std::char_traits<char>::eof()) return false;
    in.ignore(whole_line, '\n');
    return true;
}

} // namespace

// --- stroke pieces ----------------------------------------------------------------------

C_glyph_part::~C_glyph_part() = default;

void C_glyph_part::draw(const C_transform&, C_display*, const C_attributes&, T_drawmode) const {}

bool C_glyph_part::segment(const C_transform&, C_segment&) const { return false; }

void C_glyph_line::draw(const C_transform& cell, C_display* device, const C_attributes& attributes,
                        T_drawmode mode) const {
    device->drawStyledLine(C_segment(cell.apply(C_point(x1, y1)), cell.apply(C_point(x2, y2))),
                           attributes, mode);
}

bool C_glyph_line::segment(const C_transform& cell, C_segment& out) const {
    out = C_segment(cell.apply(C_point(x1, y1)), cell.apply(C_point(x2, y2)));
    return true;
}

void C_glyph_arc::draw(const C_transform& cell, C_display* device, const C_attributes& attributes,
                       T_drawmode mode) const {
    const C_arc_data arc(C_point(cx, cy), radius, start, span);
    device->drawArcTransformed(&cell, arc, attributes, mode);
}

// --- the font ---------------------------------------------------------------------------

C_font::C_font(const char* name, C_font* next) : name_(name ? name : ""), next_(next) {
    load();
}

C_font::C_font(const char* name, std::string_view data) : name_(name ? name : "") {
    load(data);
}

C_font::~C_font() { freeTable(); }

void C_font::freeTable() {
    if (!table_) return;
    for (unsigned i = 0; i < count_; ++i) {
        // Iteratively: a character may hold very many pieces.
        C_glyph_part* part = table_[i];
        while (part) {
            C_glyph_part* next = part->next;
            delete part;
            part = next;
        }
    }
    delete[] table_;
    table_ = nullptr;
    extents_.clear();
    strokes_.clear();
    strokeStart_.clear();
    grids_.clear();
    gridXs_.clear();
    gridYs_.clear();
    gridEnds_.clear();
    gridGroups_.clear();
}

// A character drawn smaller than a pixel is one pixel whatever its strokes: a device that shows
// its box as one pixel draws that. Arcs count with the square about their circle, which holds
// every chord point; an arc the tracer leaves out (no span, no radius) leaves no mark.
void C_font::measureGlyphs() {
    extents_.assign(count_, Glyph_extent{0, 0, 0, 0, false});
    // The pieces of every character side by side, segments by their ends: drawing walks no list.
    strokes_.clear();
    strokeStart_.assign(count_ + 1, 0);
    for (unsigned i = 0; i < count_; ++i) {
        strokeStart_[i] = static_cast<unsigned>(strokes_.size());
        for (const C_glyph_part* part = table_[i]; part; part = part->next) {
            const auto* line = typeid(*part) == typeid(C_glyph_line) ? static_cast<const C_glyph_line*>(part) : nullptr;
            if (line) strokes_.push_back(Stroke{line->x1, line->y1, line->x2, line->y2, nullptr});
            else strokes_.push_back(Stroke{0, 0, 0, 0, part});
        }
    }
    strokeStart_[count_] = static_cast<unsigned>(strokes_.size());
    makeGrids();
    for (unsigned i = 0; i < count_; ++i) {
        Glyph_extent& e = extents_[i];
        bool any = false, finite = true;
        auto take = [&](double x0, double y0, double x1, double y1) {
            if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) finite = false;
            if (!any) {
                e.x0 = x0;
                e.y0 = y0;
                e.x1 = x1;
                e.y1 = y1;
                any = true;
                return;
            }
            e.x0 = std::min(e.x0, x0);
            e.y0 = std::min(e.y0, y0);
            e.x1 = std::max(e.x1, x1);
            e.y1 = std::max(e.y1, y1);
        };
        bool marks = false;
        for (const C_glyph_part* part = table_[i]; part; part = part->next) {
            if (const auto* line = dynamic_cast<const C_glyph_line*>(part)) {
                take(std::min(line->x1, line->x2), std::min(line->y1, line->y2), std::max(line->x1, line->x2),
                     std::max(line->y1, line->y2));
                marks = true;
            } else if (const auto* arc = dynamic_cast<const C_glyph_arc*>(part)) {
                const double r = std::fabs(arc->radius);
                take(arc->cx - r, arc->cy - r, arc->cx + r, arc->cy + r);
                if (std::fabs(arc->span) >= 0.00001 && r >= 0.00001 && std::isfinite(arc->start) &&
                    std::isfinite(arc->span))
                    marks = true;
            } else {
                finite = false;   // a piece of unknown extent
            }
        }
        e.draws = any && finite && marks;
    }
}

namespace {

// The most a grid batch holds: distinct x, distinct y, segments.
constexpr unsigned grid_points = 512;
constexpr unsigned grid_segments = 1024;
// The most distinct x or y of a character with the groups of its ends by every split, and the
// most characters of a text handed over as cells.
constexpr unsigned grouped_points = 24;
constexpr unsigned most_cells = 128;

} // namespace

void C_font::makeGrids() {
    grids_.assign(count_, Glyph_grid{0, 0, 0, 0, 0, 0, false, 0, false});
    std::vector<double> xs, ys;
    for (unsigned i = 0; i < count_; ++i) {
        Glyph_grid& g = grids_[i];
        const Stroke* first = strokes_.data() + strokeStart_[i];
        const Stroke* const end = strokes_.data() + strokeStart_[i + 1];
        xs.clear();
        ys.clear();
        bool usable = true;
        for (const Stroke* s = first; s != end && usable; ++s) {
            usable = !s->part && std::isfinite(s->x1) && std::isfinite(s->y1) && std::isfinite(s->x2) &&
                     std::isfinite(s->y2);
            xs.insert(xs.end(), {s->x1, s->x2});
            ys.insert(ys.end(), {s->y1, s->y2});
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        const auto count = static_cast<unsigned>(end - first);
        if (!usable || xs.size() > grid_points || ys.size() > grid_points || count > grid_segments) continue;
        g = Glyph_grid{static_cast<unsigned>(gridXs_.size()), static_cast<unsigned>(gridYs_.size()),
                       static_cast<unsigned>(gridEnds_.size()), static_cast<unsigned>(xs.size()),
                       static_cast<unsigned>(ys.size()), count, true, 0, false};
        gridXs_.insert(gridXs_.end(), xs.begin(), xs.end());
        gridYs_.insert(gridYs_.end(), ys.begin(), ys.end());
        auto at = [](const std::vector<double>& v, double value) {
            return static_cast<std::uint16_t>(std::lower_bound(v.begin(), v.end(), value) - v.begin());
        };
        for (const Stroke* s = first; s != end; ++s)
            gridEnds_.insert(gridEnds_.end(), {at(xs, s->x1), at(ys, s->y1), at(xs, s->x2), at(ys, s->y2)});
        if (count == 0 || g.nx > grouped_points || g.ny > grouped_points) continue;
        // Which sides of each split of the x and of the y hold segment ends.
        g.groups = static_cast<unsigned>(gridGroups_.size());
        g.grouped = true;
        gridGroups_.resize(gridGroups_.size() + (g.nx + 1) * (g.ny + 1), 0);
        std::uint8_t* groups = gridGroups_.data() + g.groups;
        const std::uint16_t* e = gridEnds_.data() + g.ends;
        for (unsigned k = 0; k < 2 * count; ++k)
            for (unsigned i = 0; i <= g.nx; ++i)
                for (unsigned j = 0; j <= g.ny; ++j)
                    groups[i * (g.ny + 1) + j] |=
                        static_cast<std::uint8_t>(1u << ((e[2 * k] >= i ? 1 : 0) + (e[2 * k + 1] >= j ? 2 : 0)));
    }
}

const C_glyph_part* C_font::glyph(unsigned code) const {
    const unsigned index = code - first_;
    return index < count_ ? table_[index] : nullptr;
}

int C_font::load() {
    if (name_.isEmpty()) name_ = "std";
    C_string path;
    if (!find_in_search_path(name_.text(), "~font,!font,$font", path)) {
        freeTable();
        count_ = 0;
        result_ = font_not_found;
        error_ = "nicht gefunden (~font, !font, $font)";
        return result_;
    }
    // A font named in a drawing may name anything: only a regular file of a font's size is read
    // (a folder or a device would end the reading with an exception or never).
    std::string data;
    if (!read_font_file(native_path(path.text()), data)) {
        freeTable();
        count_ = 0;
        result_ = font_not_found;
        error_ = format_string("%s: kann nicht gelesen werden", path.text());
        return result_;
    }
    const int result = load(data);
    if (result != font_loaded) error_ = C_string(format_string("%s: %s", path.text(), error_.text()));
    return result;
}

int C_font::fail(int result, const char* what, std::string_view data, long position) {
    freeTable();
    count_ = 0;
    result_ = result;
    if (position < 0 || static_cast<std::size_t>(position) > data.size()) position = static_cast<long>(data.size());
    const long line = 1 + std::count(data.begin(), data.begin() + position, '\n');
    error_ = C_string(format_string("Zeile %ld: %s", line, what));
    return result;
}

int C_font::load(std::string_view data) {
    freeTable();
    count_ = 0;
    first_ = 0;
    error_ = "";
    std::istringstream in{std::string(data)};
    in.imbue(std::locale::classic());
    auto where = [&in]() -> long {
        in.clear(in.rdstate() & ~std::ios::failbit);
        const auto pos = in.tellg();
        return pos < 0 ? -1 : static_cast<long>(pos);
    };

    C_token_buffer head(20, '\n');
    read_token(in, head);
    if (in) {
        std::string title = head.text();
        if (!title.empty() && title.back() == '\r') title.pop_back();
        if (title == "Wendra Font") {
            float version = 0.0f;
            char letter = 0;
            if (in >> version >> letter) {
                if (version < 5.0f && letter == 'A')
                    return fail(font_bad_header, format_string("Version %g%c wird nicht gelesen", version, letter),
                                data, where());
            }
            in.ignore(whole_line, '\n');
        }
    }
    unsigned first = 0, count = 0;
    in >> first >> count;
    if (!in) return fail(font_bad_header, "erster Code und Zeichenzahl fehlen", data, where());
    in.ignore(whole_line, '\n');
    if (!skip_line(in) || !skip_line(in))
        return fail(font_bad_header, "die Kopfzeilen sind unvollst\xe4ndig", data, where());
    // 64 bits: a negative word reads as a huge unsigned value and must not wrap the sum.
    if (std::uint64_t(first) + count > 256)
        return fail(font_bad_header, format_string("Codes %u bis %llu gehen \xfc" "ber 255 hinaus", first,
                                                   static_cast<unsigned long long>(first) + count - 1),
                    data, where());

    first_ = first;
    count_ = count;
    table_ = new C_glyph_part*[count]();
    auto add = [this](unsigned index, C_glyph_part* part) {
        part->next = table_[index];
        table_[index] = part;
    };
    while (in.good()) {
        const long before = where();
        unsigned code = 0;
        if (!(in >> code)) break;
        if (code < first || code - first >= count)
            return fail(font_bad_characters,
                        format_string("Zeichencode %u liegt nicht in %u bis %u", code, first, first + count - 1),
                        data, before);
        const unsigned index = code - first;
        for (;;) {
            char letter = 0;
            if (!(in >> letter)) break;
            if (letter == ';') {
                in.ignore(whole_line, '\n');
                break;
            }
            if (letter == 'c') {
                double x = 0, y = 0, radius = 0;
                float start = 0, span = 0;
                if (!(in >> x >> y >> start >> span >> radius)) break;
                add(index, new C_glyph_arc(x, y, radius, start, span));
            } else if (letter == 'l') {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (!(in >> x1 >> y1 >> x2 >> y2)) break;
                add(index, new C_glyph_line(x1, y1, x2, y2));
            }
        }
    }
    if (in.eof()) {
        measureGlyphs();
        result_ = font_loaded;
        return result_;
    }
    return fail(font_bad_characters, "unlesbare Strichdaten", data, where());
}

// The segments of a text go to the device together, up to the next piece that draws itself.
struct C_font::Segment_batch {
    static constexpr int size = 128;
    // Filled before read: the storage is not cleared.
    union {
        C_segment lines[size];
    };
    int n = 0;

    Segment_batch() {}
    ~Segment_batch() {}

    void flush(C_display* device, const C_attributes& attributes, T_drawmode mode) {
        if (n) device->drawLines(lines, n, attributes, mode);
        n = 0;
    }
};

// The segments of characters by the points of their grids, for a device that takes them.
struct C_font::Grid_batch {
    double xs[grid_points];
    double ys[grid_points];
    std::uint16_t ends[4 * grid_segments];
    unsigned nx = 0, ny = 0, n = 0;

    Grid_batch() {}

    void flush(C_display* device, const C_attributes& attributes, T_drawmode mode) {
        if (n && !device->drawGridLines(xs, static_cast<int>(nx), ys, static_cast<int>(ny), ends,
                                        static_cast<int>(n), attributes, mode)) {
            // A device that took the grid before and does not now: the same segments as lines.
            Segment_batch lines;
            for (unsigned k = 0; k < n; ++k) {
                const std::uint16_t* e = ends + 4 * k;
                if (lines.n == Segment_batch::size) lines.flush(device, attributes, mode);
                lines.lines[lines.n++] = C_segment(C_point(xs[e[0]], ys[e[1]]), C_point(xs[e[2]], ys[e[3]]));
            }
            lines.flush(device, attributes, mode);
        }
        nx = ny = n = 0;
    }
};

void C_font::drawCharacter(unsigned char code, const C_transform& cell, C_display* device,
                           const C_attributes& attributes, T_drawmode mode) const {
    Segment_batch batch;
    traceCharacter(code, cell, device, attributes, mode, batch);
    batch.flush(device, attributes, mode);
}

// Segments of earlier characters may still wait in the batch when a character is drawn as its
// pixel: the device draws the pixel only for an opaque pen, in the colour of those segments, so
// the order of the two changes no pixel.
void C_font::traceCharacter(unsigned char code, const C_transform& cell, C_display* device,
                            const C_attributes& attributes, T_drawmode mode, Segment_batch& batch) const {
    const unsigned index = static_cast<unsigned>(code) - first_;
    if (index >= count_ || !table_[index]) return;
    // The freehand break line strays from its segment: only the other line types stay in the box.
    if (index < extents_.size() && extents_[index].draws && attributes.lineType != line_type_freehand) {
        const Glyph_extent& e = extents_[index];
        const C_point corners[4] = {cell.apply(C_point(e.x0, e.y0)), cell.apply(C_point(e.x1, e.y0)),
                                    cell.apply(C_point(e.x1, e.y1)), cell.apply(C_point(e.x0, e.y1))};
        C_box box(corners[0], corners[1]);
        for (const C_point& c : corners) {
            box.min.x = std::min(box.min.x, c.x);
            box.min.y = std::min(box.min.y, c.y);
            box.max.x = std::max(box.max.x, c.x);
            box.max.y = std::max(box.max.y, c.y);
        }
        if (device->drawDot(box, attributes, mode)) return;
    }
    const Stroke* stroke = strokes_.data() + strokeStart_[index];
    const Stroke* const end = strokes_.data() + strokeStart_[index + 1];
    for (; stroke != end; ++stroke) {
        if (!stroke->part) {
            if (batch.n == Segment_batch::size) batch.flush(device, attributes, mode);
            batch.lines[batch.n++] =
                C_segment(cell.apply(C_point(stroke->x1, stroke->y1)), cell.apply(C_point(stroke->x2, stroke->y2)));
            continue;
        }
        batch.flush(device, attributes, mode);
        stroke->part->draw(cell, device, attributes, mode);
    }
}

namespace {

// Each character of the text with its place in the font's units: the column by the line's
// alignment, x = column * pitch, y below the top by the line steps.
template <class Visit>
void for_each_character(const C_text_data& text, double lineStep, double pitch, double top, Visit visit) {
    const char* p = text.text.text();
    for (int i = 0; i < text.lines; ++i) {
        const char* end = std::strchr(p, '\n');
        if (!end) end = p + std::strlen(p);
        const int n = static_cast<int>(end - p);
        int column = 0;
        if (text.alignment == 1) column = (text.longestLine - n) / 2;
        else if (text.alignment == 2) column = text.longestLine - n;
        const double y = top - i * lineStep - 1000.0;
        for (const char* c = p; c < end; ++c, ++column) visit(static_cast<unsigned char>(*c), column * pitch, y);
        p = *end ? end + 1 : end;
    }
}

} // namespace

void C_font::drawText(const C_text_data& text, C_display* device, const C_attributes& attributes,
                      T_drawmode mode) const {
    if (!device || text.text.isEmpty() || count_ == 0) return;
    C_transform slant;
    slant.scaling(1.0, 1.0);
    if (text.slant != 0.0f) slant.m[0][1] = std::tan(text.slant);
    C_transform turn, size;
    turn.rotationAbout(text.angle, text.position);
    size.scaling(double(text.height) * text.widthFactor / 1000.0, double(text.height) / 1000.0);
    const C_transform base = turn * size;

    const double lineStep = 1000.0 * (1.0 + double(text.lineSpacing));
    const double pitch = 700.0 * (1.0 + double(text.charSpacing));
    const double top = std::trunc(text.lines * lineStep);
    if (!std::isfinite(top) || !std::isfinite(pitch)) return;

    // The cell of a character is base x translation(x, y) x slant. With finite factors its
    // linear part is that of base x slant, and its move the one the product sums, term by term:
    // the cells are made without the products, to the same values.
    const C_transform sheared = base * slant;
    bool finiteBase = true;
    for (const auto& row : base.m)
        for (const double v : row) finiteBase = finiteBase && std::isfinite(v);
    const double b00 = base.m[0][0], b01 = base.m[0][1], b02 = base.m[0][2];
    const double b10 = base.m[1][0], b11 = base.m[1][1], b12 = base.m[1][2];
    if (finiteBase && drawTextOnGrid(text, sheared, base, slant, device, attributes, mode)) return;

    Segment_batch batch;
    for_each_character(text, lineStep, pitch, top, [&](unsigned char code, double x, double y) {
        C_transform cell = sheared;
        const double tx = ((0.0 + b00 * x) + b01 * y) + b02;
        const double ty = ((0.0 + b10 * x) + b11 * y) + b12;
        if (finiteBase && std::isfinite(tx) && std::isfinite(ty)) {
            cell.m[0][2] = tx;
            cell.m[1][2] = ty;
        } else {
            C_transform move;
            move.translation(C_point(x, y));
            cell = base * move * slant;
        }
        traceCharacter(code, cell, device, attributes, mode, batch);
    });
    batch.flush(device, attributes, mode);
}

// Neither turned nor slanted, a cell maps x to x and y to y apart: a point's x in the drawing
// is m00 x + m02 (the term m01 y of the cell is a zero), its y m11 y + m12, the values the
// cell gives up to the sign of a zero. A device whose pixel columns follow x alone and rows y
// alone finds the pixel of each distinct x and y of a character once.
bool C_font::drawTextOnGrid(const C_text_data& text, const C_transform& sheared, const C_transform& base,
                            const C_transform& slant, C_display* device, const C_attributes& attributes,
                            T_drawmode mode) const {
    if (!(sheared.m[0][1] == 0.0 && sheared.m[1][0] == 0.0)) return false;
    const double m00 = sheared.m[0][0], m11 = sheared.m[1][1];
    if (!std::isfinite(m00) || !std::isfinite(m11)) return false;
    for (const char* c = text.text.text(); *c; ++c) {
        const unsigned index = static_cast<unsigned char>(*c) - first_;
        if (*c != '\n' && index < count_ && table_[index] && !grids_[index].usable) return false;
    }
    if (!device->drawGridLines(nullptr, 0, nullptr, 0, nullptr, 0, attributes, mode)) return false;

    const double lineStep = 1000.0 * (1.0 + double(text.lineSpacing));
    const double pitch = 700.0 * (1.0 + double(text.charSpacing));
    const double top = std::trunc(text.lines * lineStep);
    const double b00 = base.m[0][0], b01 = base.m[0][1], b02 = base.m[0][2];
    const double b10 = base.m[1][0], b11 = base.m[1][1], b12 = base.m[1][2];
    if (drawCells(text, m00, m11, lineStep, pitch, top, base, device, attributes, mode)) return true;
    Grid_batch batch;
    for_each_character(text, lineStep, pitch, top, [&](unsigned char code, double x, double y) {
        const unsigned index = static_cast<unsigned>(code) - first_;
        if (index >= count_ || !table_[index]) return;
        const double tx = ((0.0 + b00 * x) + b01 * y) + b02;
        const double ty = ((0.0 + b10 * x) + b11 * y) + b12;
        if (!std::isfinite(tx) || !std::isfinite(ty)) {
            batch.flush(device, attributes, mode);
            C_transform move;
            move.translation(C_point(x, y));
            drawCharacter(code, base * move * slant, device, attributes, mode);
            return;
        }
        const Glyph_grid& g = grids_[index];
        if (batch.nx + g.nx > grid_points || batch.ny + g.ny > grid_points || batch.n + g.count > grid_segments)
            batch.flush(device, attributes, mode);
        const double* gx = gridXs_.data() + g.x;
        const double* gy = gridYs_.data() + g.y;
        for (unsigned k = 0; k < g.nx; ++k) batch.xs[batch.nx + k] = m00 * gx[k] + tx;
        for (unsigned k = 0; k < g.ny; ++k) batch.ys[batch.ny + k] = m11 * gy[k] + ty;
        const std::uint16_t* e = gridEnds_.data() + g.ends;
        std::uint16_t* out = batch.ends + 4 * batch.n;
        const auto ox = static_cast<std::uint16_t>(batch.nx), oy = static_cast<std::uint16_t>(batch.ny);
        for (unsigned k = 0; k < 4 * g.count; k += 4) {
            out[k] = static_cast<std::uint16_t>(e[k] + ox);
            out[k + 1] = static_cast<std::uint16_t>(e[k + 1] + oy);
            out[k + 2] = static_cast<std::uint16_t>(e[k + 2] + ox);
            out[k + 3] = static_cast<std::uint16_t>(e[k + 3] + oy);
        }
        batch.nx += g.nx;
        batch.ny += g.ny;
        batch.n += g.count;
    });
    batch.flush(device, attributes, mode);
    return true;
}

// The characters as cells for a device that places each one in a few pixels: the same places
// as the grid batch gives their points (x = m00 gx + tx, y = m11 gy + ty).
bool C_font::drawCells(const C_text_data& text, double m00, double m11, double lineStep, double pitch, double top,
                       const C_transform& base, C_display* device, const C_attributes& attributes,
                       T_drawmode mode) const {
    C_glyph_cell cells[most_cells];
    int n = 0;
    bool usable = true;
    const double b00 = base.m[0][0], b01 = base.m[0][1], b02 = base.m[0][2];
    const double b10 = base.m[1][0], b11 = base.m[1][1], b12 = base.m[1][2];
    for_each_character(text, lineStep, pitch, top, [&](unsigned char code, double x, double y) {
        const unsigned index = static_cast<unsigned>(code) - first_;
        if (!usable || index >= count_ || !table_[index]) return;
        const Glyph_grid& g = grids_[index];
        const double tx = ((0.0 + b00 * x) + b01 * y) + b02;
        const double ty = ((0.0 + b10 * x) + b11 * y) + b12;
        if (!g.grouped || n == static_cast<int>(most_cells) || !std::isfinite(tx) || !std::isfinite(ty)) {
            usable = false;
            return;
        }
        cells[n++] = C_glyph_cell{gridXs_.data() + g.x, gridYs_.data() + g.y, g.nx, g.ny, tx, ty,
                                  gridGroups_.data() + g.groups, gridEnds_.data() + g.ends + 4 * (g.count - 1)};
    });
    return usable && n > 0 && device->drawGlyphCells(cells, n, m00, m11, attributes, mode);
}

// --- the chain of loaded fonts ----------------------------------------------------------

namespace {

C_font* chain_head = nullptr;
C_font* the_default_font = nullptr;

void report_damage(const C_font& font) {
    if (font.loadResult() != font_bad_header && font.loadResult() != font_bad_characters) return;
    current_message_sink().showPrompt(
        -1, format_string("Zeichensatz \"%s\" besch\xe4" "digt (%s); Texte werden mit \"std\" gezeichnet",
                          font.name().text(), font.loadError().text()));
}

} // namespace

C_font* font_chain() { return chain_head; }

C_font* lookup_font(const char* name) {
    if (!name || !*name) return &default_font();
    for (C_font* f = chain_head; f; f = f->next())
        if (f->hasName(name)) return f;
    chain_head = new C_font(name, chain_head);
    report_damage(*chain_head);
    return chain_head;
}

C_font& default_font() {
    if (!the_default_font) {
        the_default_font = new C_font(nullptr, nullptr);
        report_damage(*the_default_font);
    }
    return *the_default_font;
}

void create_default_font() {
    clear_font_chain();
    delete the_default_font;
    the_default_font = nullptr;
    default_font();
}

void clear_font_chain() {
    while (chain_head) {
        C_font* next = chain_head->next();
        delete chain_head;
        chain_head = next;
    }
}
