// database/drawing_header.cpp - C_drawing_header: the header lines and their values, writing and
// reading the header part of a drawing file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/drawing_header.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "display/display.h"
#include "display/preview_picture.h"
#include "elements/base/database_view.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

constexpr const char* default_version_line = "9.0 2";
constexpr const char* default_number_line = "NONE_NR %$";
constexpr const char* no_printer = "kein Drucker";
constexpr const char* number_separator = "%$";
// The native layout begins at this version; lower numbers are the older binary layout.
constexpr int first_native_version = 400;
constexpr int first_block_version = 689;
constexpr int first_new_preview_version = 901;
constexpr int first_printer_version = 902;
constexpr std::uint32_t printer_setting_count = 4;

// Little-endian numbers of the older header block, whatever the processor.
std::int32_t le32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
std::int16_t le16(const unsigned char* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// Text of a fixed field up to its first NUL.
C_string field_text(const unsigned char* p, int size) {
    int n = 0;
    while (n < size && p[n] != 0) ++n;
    C_string s;
    s.assign(n, reinterpret_cast<const char*>(p));
    return s;
}

// Skips n bytes; false when the stream ran out.
bool skip_bytes(C_input_file& in, std::uint32_t n) {
    unsigned char scratch[1024];
    while (n > 0) {
        unsigned chunk = n < sizeof scratch ? n : static_cast<unsigned>(sizeof scratch);
        if (!in.read(scratch, chunk, 0)) return false;
        n -= chunk;
    }
    return true;
}

bool skip_values(C_input_file& in, int count32, int count16) {
    std::uint32_t v32;
    std::uint16_t v16;
    for (int i = 0; i < count32; ++i)
        if (!in.readValue(v32)) return false;
    for (int i = 0; i < count16; ++i)
        if (!in.readValue(v16)) return false;
    return true;
}

// The first word of a text and where the rest begins.
std::string first_word(const char* text, const char** rest) {
    while (*text == ' ' || *text == '\t') ++text;
    const char* start = text;
    while (*text && *text != ' ' && *text != '\t') ++text;
    if (rest) *rest = text;
    return std::string(start, text);
}

// Whether a version line reads as a version at all: three digits as in "9.0 2".
bool reads_as_version(const C_string& versionLine) {
    const std::string_view t(versionLine.text(), static_cast<std::size_t>(versionLine.length()));
    auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    return digit(0) && digit(2) && digit(4) && t[1] == '.' && t[3] == ' ';
}

} // namespace

C_drawing_header::T_clock C_drawing_header::clock = &C_drawing_header::systemLocalTime;

std::tm C_drawing_header::systemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

C_string format_header_date(const std::tm& t) {
    return C_string(format_string("%02d.%02d.%02d %2d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100,
                                  t.tm_hour, t.tm_min));
}

C_drawing_header::C_drawing_header() : printerName_(no_printer) {
    lines_[version_line] = default_version_line;
    lines_[number_line] = default_number_line;
}

int C_drawing_header::versionOf(const C_string& versionLine) {
    const char* t = versionLine.text();
    int n = versionLine.length();
    auto digit = [&](int i) { return (i < n ? static_cast<unsigned char>(t[i]) : '0') - '0'; };
    return digit(0) * 100 + digit(2) * 10 + digit(4);
}

bool C_drawing_header::isKnownVersionLine(const C_string& versionLine) {
    const std::string_view t(versionLine.text(), static_cast<std::size_t>(versionLine.length()));
    // Lines with letters for digits: the converter files, and the drawings of the DXF converter
    // (version 417).
    if (t.substr(0, 5) == converter_version_line || t.substr(0, 5) == dxf_converter_version_line) return true;
    auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    if (!digit(0) || !digit(2) || !digit(4) || t[1] != '.' || t[3] != ' ') return false;
    const int version = versionOf(versionLine);
    return version >= first_native_version && version <= first_printer_version;
}

// --- values of the lines --------------------------------------------------------------------------

void C_drawing_header::setFromSettings(const C_settings& s) {
    if (s.paperFormat() == -1) {
        C_box window = C_database_view::current ? C_database_view::current->viewWindow() : *s.drawingArea();
        setFreeArea(window);
    } else {
        setDinFormat(s.paperFormat());
    }
    setScale(s.scale());
    setOrigin(s.origin());
}

void C_drawing_header::stampDate(short keepCreated) {
    std::tm now = clock ? clock() : systemLocalTime();
    lines_[modified_line] = format_header_date(now);
    if (!keepCreated || lines_[created_line].isEmpty()) lines_[created_line] = lines_[modified_line];
}

void C_drawing_header::setOrigin(const C_point& origin) {
    lines_[origin_line] = format_string("%.12f %.12f", origin.x, origin.y);
}

C_point C_drawing_header::origin() const {
    const C_string& line = lines_[origin_line];
    if (line.length() < 3) return C_point(0.0, 0.0);
    char* end = nullptr;
    double x = c_strtod(line.text(), &end);
    double y = c_strtod(end, nullptr);
    return C_point(x, y);
}

double C_drawing_header::scale() const {
    const C_string& line = lines_[scale_line];
    if (!line.startsWith("1:")) return 1.0;
    return c_atof(line.text() + 2);
}

int C_drawing_header::paperFormat() const {
    const char* rest = nullptr;
    if (first_word(lines_[paper_line].text(), &rest) != "DIN") return -1;
    return c_atoi(rest);
}

C_box C_drawing_header::freeArea() const {
    const char* rest = nullptr;
    if (first_word(lines_[paper_line].text(), &rest) != "FREE") return C_box(0.0, 0.0, 100.0, 100.0);
    double v[4] = {0, 0, 0, 0};
    for (double& x : v) {
        char* end = nullptr;
        x = c_strtod(rest, &end);
        rest = end;
    }
    return C_box(v[0], v[1], v[2], v[3]);
}

void C_drawing_header::setDinFormat(int format) {
    lines_[paper_line] = format_string("DIN %d", format);
}

void C_drawing_header::setFreeArea(const C_box& area) {
    lines_[paper_line] = format_string("FREE %g %g %g %g", area.min.x, area.min.y, area.max.x, area.max.y);
}

void C_drawing_header::setScale(double scale) {
    lines_[scale_line] = format_string("1:%g", scale);
}

C_string C_drawing_header::numberLinePrefix() const {
    const char* t = lines_[number_line].text();
    const char* p = std::strstr(t, number_separator);
    if (!p) return C_string();
    C_string s;
    s.assign(static_cast<int>(p - t), t);
    return s;
}

void C_drawing_header::appendToNumberLine(const C_string& text) {
    const char* p = std::strstr(lines_[number_line].text(), number_separator);
    C_string line = text;
    if (p) line += p;
    lines_[number_line] = line;
}

int C_drawing_header::printerSetting(int index) const {
    return index >= 0 && index < 4 ? printerSettings_[index] : 0;
}

void C_drawing_header::setPrinterSetting(int index, int value) {
    if (index >= 0 && index < 4) printerSettings_[index] = value;
}

// --- writing -----------------------------------------------------------------------------------

int C_drawing_header::write(C_output_file& out, C_group* group, short withDate, C_database* drawing) {
    int mode = settings.outputMode();
    lines_[version_line] = mode == 1 ? default_version_line : converter_version_line;
    int ok = out.putLine(format_string("%s%d", drawing_magic, line_count + 1), 0);
    for (const C_string& line : lines_) ok &= out.putLine(line.text(), 0);
    if (withDate) {
        std::tm now = clock ? clock() : systemLocalTime();
        out.writeValue(date_block_marker);
        out.writeValue(static_cast<std::int32_t>(now.tm_mday));
        out.writeValue(static_cast<std::int32_t>(now.tm_mon));
        out.writeValue(static_cast<std::int32_t>(now.tm_year));
    }
    if (mode == 1) {
        // The printer block is only read behind a preview block, so the preview block is
        // written in every case, without a picture when none is asked for or can be made.
        std::vector<unsigned char> bmp;
        if (settings.previewSwitch()) {
            C_box window;
            if (group) {
                group->recomputeBox();
                window = group->getBox();
            } else {
                window = C_database_view::current ? C_database_view::current->viewWindow()
                                                  : C_database_view().viewWindow();
            }
            double dx = (window.max.x - window.min.x) / 10.0;
            double dy = (window.max.y - window.min.y) / 10.0;
            window.set(window.min.x - dx, window.min.y - dy, window.max.x + dx, window.max.y + dy);
            if (!C_database_view::current || !C_database_view::current->previewImage(window, group, bmp)) {
                // Without a screen (or a view that makes none) the picture is drawn here.
                C_database* shown = drawing ? drawing : C_database::instance;
                auto paint = [&](C_display& device) {
                    if (group)
                        group->drawInWindow(&device, normal_mode, window);
                    else if (shown)
                        shown->redrawWindow(&device, window);
                };
                if (!preview_picture(window, paint, bmp)) bmp.clear();
            }
        }
        out.writeValue(preview_block_marker);
        out.writeValue(static_cast<std::uint32_t>(bmp.size()));
        if (!bmp.empty()) out.write(bmp.data(), static_cast<unsigned>(bmp.size()), 0);
        out.writeString(printerName_);
        out.writeValue(printer_setting_count);
        for (std::int32_t v : printerSettings_) out.writeValue(v);
    }
    return ok && !C_file_stream::writeFailed ? 1 : 0;
}

// --- reading ---------------------------------------------------------------------------------------

int C_drawing_header::read(C_input_file& in, short full) {
    fault_ = T_fault::no_text_header;
    unsigned char start[drawing_magic_length];
    if (!in.read(start, drawing_magic_length, 0)) return 0;
    int version = 0;
    if (std::memcmp(start, drawing_magic, drawing_magic_length) == 0) {
        C_string rest;
        if (!in.readLine(rest, 1) || rest.length() > 4) return 0;
        fault_ = T_fault::text_lines;
        int n = rest.toInt();
        int keep = full ? line_count : line_count - 1;
        std::array<C_string, line_count> read;
        int got = 0;
        for (int i = 0; i < n - 1; ++i) {
            C_string line;
            if (!in.readLine(line, 1)) return 0;
            if (i < line_count) read[i] = line;
            ++got;
        }
        for (int i = 0; i < got && i < keep; ++i) lines_[i] = read[i];
        // Every file of this layout has a version of 400 to 902; any other version line is
        // damage or a layout the program does not know (the older layout is told by its own
        // first bytes). Read as another version the records would go astray without a word.
        if (!isKnownVersionLine(lines_[version_line])) {
            // Only a whole text header whose version line reads as a version ("9.1 2") tells a
            // layout the program does not know; a line that reads as none is damage.
            fault_ = got == n - 1 && n - 1 >= line_count && reads_as_version(lines_[version_line])
                         ? T_fault::unknown_version
                         : T_fault::text_lines;
            return 0;
        }
        version = this->version();
    } else if ((start[2] == '2' || start[2] == '3') && start[4] >= '0' && start[4] <= '9' &&
               start[5] >= '0' && start[5] <= '9') {
        unsigned char block[old_header_block_size];
        std::memcpy(block, start, drawing_magic_length);
        if (!in.read(block + drawing_magic_length, old_header_block_size - drawing_magic_length, 0)) return 0;
        C_string number = lines_[number_line];
        setFromOldBlock(block);
        if (!full) lines_[number_line] = number;
        fault_ = T_fault::none;
        return (start[2] - '0') * 100 + (start[4] - '0') * 10 + (start[5] - '0');
    } else {
        return 0;
    }
    fault_ = T_fault::none;
    if (version < first_block_version) return version;
    if (readBlocks(in, version, full)) return version;
    fault_ = T_fault::blocks;
    return 0;
}

int C_drawing_header::readBlocks(C_input_file& in, int version, short full) {
    std::uint32_t marker = 0;
    // A file that ends right after its text lines has nothing more here; the layer section
    // reading that follows reports it.
    if (!in.readValue(marker)) return 1;
    if (marker == date_block_marker) {
        if (!skip_values(in, 3, 0)) return 0;
        if (!in.readValue(marker)) return 1;
    }
    if (marker != preview_block_marker) {
        in.unread(4);
        return 1;
    }
    if (version >= first_new_preview_version) {
        std::uint32_t n = 0;
        if (!in.readValue(n) || !skip_bytes(in, n)) return 0;
        if (version == first_new_preview_version) return 1;
        C_string name;
        std::uint32_t k = 0;
        if (in.readString(name) != 2 || !in.readValue(k)) return 0;
        std::int32_t values[4] = {printerSettings_[0], printerSettings_[1], printerSettings_[2], printerSettings_[3]};
        for (std::uint32_t i = 0; i < k; ++i) {
            std::int32_t v = 0;
            if (!in.readValue(v)) return 0;
            if (i < 4) values[i] = v;
        }
        if (full) {
            printerName_ = name;
            for (int i = 0; i < 4; ++i) printerSettings_[i] = values[i];
        }
        return 1;
    }
    // The older preview layout of versions 689 to 900.
    std::uint32_t n = 0;
    if (!skip_values(in, 14, 0) || !in.readValue(n) || !skip_bytes(in, n)) return 0;
    if (!in.readValue(marker)) return 0;
    if (marker == colour_block_marker) {
        if (!skip_values(in, 1, 3) || !skip_values(in, 1, 3)) return 0;
        for (int list = 0; list < 2; ++list) {
            std::uint32_t count = 0;
            if (!in.readValue(count)) return 0;
            for (std::uint32_t i = 0; i < count; ++i)
                if (!skip_values(in, 1, 3)) return 0;
        }
    }
    return 1;
}

void C_drawing_header::readCreatedLine(C_input_file& in) {
    unsigned char start[drawing_magic_length];
    if (!in.read(start, drawing_magic_length, 0) || std::memcmp(start, drawing_magic, drawing_magic_length) != 0)
        return;
    C_string line;
    if (!in.readLine(line, 1)) return;
    for (int i = 0; i <= created_line; ++i) {
        if (!in.readLine(line, 1)) return;
    }
    lines_[created_line] = line;
}

void C_drawing_header::setFromOldBlock(const unsigned char* block) {
    lines_[version_line] = field_text(block + 2, 8);
    lines_[created_line] = field_text(block + 10, 10) + " 00:00";
    lines_[modified_line] = field_text(block + 20, 10);
    int n = 0;
    while (n < 30 && block[30 + n] >= 32 && block[30 + n] <= 127) ++n;
    C_string title;
    title.assign(n, reinterpret_cast<const char*>(block + 30));
    lines_[title_line] = title;
    lines_[paper_line] = format_string("DIN %d", block[60] - '0');

    const unsigned char* record = block + 1024;
    std::int32_t first = le32(record);
    std::int32_t second = le32(record + 4);
    std::int16_t count = le16(record + 8);
    C_string number;
    if (first > 0) {
        number = format_string("%d %s", first, "%$ ");
        if (second > 0) number += format_string("%d %s", second, "%$ ");
        if (count >= 1 && count <= 20) {
            number += format_string("%d %s", count, "%$ ");
            for (int i = 0; i < count; ++i) {
                std::int16_t value = le16(record + 10 + 2 * i);
                const unsigned char* name = record + 50 + 35 * i;
                const void* end = std::memchr(name, 0, 35);
                if (value == 0 || !end) continue;
                number += format_string("%d ", value);
                number += reinterpret_cast<const char*>(name);
                number += " %$ ";
            }
        }
    }
    lines_[number_line] = number;
}
