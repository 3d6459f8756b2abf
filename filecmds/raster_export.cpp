// filecmds/raster_export.cpp - TIFF, JPG and PDF files of the drawing: the drawing is plotted
// into a temporary HP-GL/2 file, which hp2xx (and for PDF ps2pdf) turns into the picture.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/raster_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "core/file_stream.h"
#include "core/layer_table.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "database/database.h"
#include "devices/hpgl2_display.h"
#include "display/drawmode.h"
#include "elements/base/database_view.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "filecmds/exchange.h"
#include "filecmds/file_commands.h"
#include "settings/settings.h"

namespace {

constexpr int message_plot_failed = 60;
constexpr int message_converter_failed = 1152;
constexpr int message_converter_log = 1164;

const C_raster_format formats[] = {
    {12, "tiff", "tiff", "~/defaults/tiff.cfg", "tiff/tiff.cfg", ".tif"},
    {13, "jpg", "jpg", "~/defaults/jpg.cfg", "tiff/jpg.cfg", ".jpg"},
    {14, "pdf", "eps", "~/defaults/pdf.cfg", "tiff/pdf.cfg", ".pdf"},
};

std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// A whole word that is a decimal integer.
bool integer_word(const std::string& word, int& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -1000000 || v > 1000000) return false;
    value = static_cast<int>(v);
    return true;
}

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Copies the shipped template to the configuration file (which is replaced only as a whole).
bool copy_template(const std::string& from, const std::string& to) {
    std::string text;
    if (!is_regular_file(from) || !read_file(from, text)) return false;
    const std::size_t slash = to.rfind('/');
    if (slash != std::string::npos && slash > 0) (void)make_directory(to.substr(0, slash));
    const std::int16_t before = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool ok = false;
    {
        int status = 0;
        C_output_file out(to.c_str(), &status);
        if (status == 0) {
            if (!text.empty()) out.write(text.data(), static_cast<unsigned>(text.size()), 0);
            ok = out.close() && !C_file_stream::writeFailed;
        }
    }
    C_file_stream::writeFailed = before;
    return ok;
}

// The switches of a raster plot, set for its time and put back on every way out.
class Raster_plot_scope {
public:
    explicit Raster_plot_scope(bool penMap) : fillMode_(settings.fillMode()), penMap_(penMap) {
        settings.setFillMode(0);
        if (penMap_) plot_pen_map.active = 1;
        raster_export_switch = 1;
        hpgl2_mode = 1;
    }
    ~Raster_plot_scope() {
        settings.setFillMode(fillMode_);
        if (penMap_) plot_pen_map.active = 0;
        raster_export_switch = 0;
        hpgl2_mode = 0;
    }

private:
    int fillMode_;
    bool penMap_;
};

C_box grown_by_a_tenth(const C_box& b) {
    const double dx = (b.max.x - b.min.x) / 10.0, dy = (b.max.y - b.min.y) / 10.0;
    return C_box(b.min.x - dx, b.min.y - dy, b.max.x + dx, b.max.y + dy);
}

// A region without width or height (one straight line) gets a tenth of its other side on both
// sides (1 mm when it is a point): the converter cannot scale a page of no size.
C_box with_area(const C_box& b) {
    const double w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    constexpr double least = 1e-6;
    if (w >= least && h >= least) return b;
    const double dx = w >= least ? 0.0 : (h >= least ? h / 10.0 : 1.0);
    const double dy = h >= least ? 0.0 : (w >= least ? w / 10.0 : 1.0);
    return C_box(b.min.x - dx, b.min.y - dy, b.max.x + dx, b.max.y + dy);
}

// The protocol of the last converter run ("" when none could be written).
std::string last_protocol;

// A converter's failure names its protocol.
void show_export_failure(const wendra::Error& e) {
    if (e.code == message_converter_failed && !last_protocol.empty())
        C_message::compose(1, message_converter_failed, 2, " ", 1, message_converter_log, 2, " ", 2, last_protocol.c_str()).showBox();
    else
        C_message(e.code).showBox();
}

// The page of a drawing: its sheet, grown to the whole drawing where elements lie outside it,
// so that nothing is cut.
C_box drawing_page(C_group& root) {
    C_box page = *settings.drawingArea();
    if (!root.first()) return page;
    root.recomputeBox();
    C_box extents;
    root.getBox(extents);
    if (extents.min.x > extents.max.x || extents.min.y > extents.max.y) return page;
    return C_box(std::fmin(page.min.x, extents.min.x), std::fmin(page.min.y, extents.min.y),
                 std::fmax(page.max.x, extents.max.x), std::fmax(page.max.y, extents.max.y));
}

} // namespace

const C_raster_format& raster_format(int code) {
    if (code == 13) return formats[1];
    if (code == 14) return formats[2];
    return formats[0];
}

C_raster_options parse_raster_config(const char* data, std::size_t size, int format, bool wholeDrawing,
                                     bool olderVariant) {
    C_raster_options o;
    std::size_t at = 0;
    while (data && at < size) {
        std::size_t end = at;
        while (end < size && data[end] != '\n') ++end;
        std::string_view line(data + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        int n = 0;
        if (key == "-t" || key == "-w" || key == "-d") {
            if (!wholeDrawing) o.size = w;
        } else if (key == "-S") {
            if (format == 12 && w.size() > 1 && integer_word(w[1], n) && n >= 1 && n <= 4) o.second = w;
        } else if (key == "pen") {
            if (w.size() < 5 || !integer_word(w[2], n)) continue;
            if (olderVariant) {
                if (n >= 1 && n <= 8) o.penColours[static_cast<std::size_t>(n - 1)] = w[4][0];
            } else {
                int v = 0;
                if (n >= 0 && n < raster_pen_count && integer_word(w[4], v)) o.penMap[static_cast<std::size_t>(n)] = v;
            }
        } else if (key == "pensize") {
            if (w.size() >= 5 && integer_word(w[2], n) && n >= 1 && n <= 8)
                o.penSizes[static_cast<std::size_t>(n - 1)] = w[4][0];
        }
    }
    return o;
}

std::vector<std::string> hp2xx_arguments(const C_raster_options& o, const char* mode, const std::string& log,
                                         const std::string& target, const std::string& plotFile, bool olderVariant) {
    std::vector<std::string> a{"-m", mode};
    a.insert(a.end(), o.size.begin(), o.size.end());
    a.insert(a.end(), o.second.begin(), o.second.end());
    a.insert(a.end(), o.page.begin(), o.page.end());
    a.push_back("-N");
    if (olderVariant) {
        a.push_back("-c");
        a.push_back(o.penColours);
    } else {
        a.push_back("-c12345671");
    }
    a.insert(a.end(), {"-p", o.penSizes, "-l", log, "-f", target, plotFile});
    return a;
}

std::vector<std::string> hp2xx_page_words(double x0, double y0, double x1, double y1) {
    auto word = [](double v) { return std::to_string(static_cast<long long>(std::llround(v))); };
    return {"-x", word(x0), "-X", word(x1), "-y", word(y0), "-Y", word(y1)};
}

std::vector<std::string> ps2pdf_arguments(const std::string& eps, const std::string& pdf) {
    return {"-dEPSCrop", eps, pdf};
}

// --- the converter's folder ------------------------------------------------------------------------

C_converter_folder::C_converter_folder() {
    // In the user directory, else in the exchange folder; always by an absolute name, since the
    // converters run with the folder as their current directory.
    std::vector<std::string> places;
    if (!user_directory().isEmpty()) places.push_back(native_path(expand_path("~conv-XXXXXX")));
    if (auto exchange = exchange_path("conv-XXXXXX"); exchange.ok()) places.push_back(exchange.value());
    for (std::string pattern : places) {
        if (pattern.empty()) continue;
        if (pattern[0] != '/') pattern = join_path(current_directory(), pattern);
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) {
            path_ = name.data();
            slot_ = track_work_folder(path_);
            return;
        }
    }
}

C_converter_folder::~C_converter_folder() {
    untrack_work_folder(slot_);
    if (!path_.empty()) (void)remove_tree(path_);
}

std::string C_converter_folder::file(const char* name) const {
    return join_path(path_, name);
}

bool C_converter_folder::run(const std::vector<std::string>& argv) {
    if (path_.empty() || argv.empty()) return false;
    const std::string saved = current_directory();
    if (!change_directory(path_)) return false;
    // The converters' chatter (hp2xx's banner, Ghostscript's "VM Used") stays in the folder;
    // what a failed converter said goes into the protocol.
    const std::string errors = join_path(path_, "errors");
    const int code = run_program_output_to(argv, join_path(path_, "output"), errors);
    (void)change_directory(saved);
    if (code == -1)
        notes_ += argv[0] + ": nicht gestartet (nicht auf dem Suchpfad PATH?)\n";
    else if (code != 0) {
        std::string said;
        if (is_regular_file(errors)) (void)read_file(errors, said);
        notes_ += said;
        if (!said.empty() && said.back() != '\n') notes_ += '\n';
        notes_ += argv[0] + ": Exit-Status " + std::to_string(code) + "\n";
    }
    return code == 0;
}

std::string C_converter_folder::deliverLog() const {
    auto log = exchange_path(raster_log_name);
    if (!log.ok()) return "";
    std::string text;
    if (!path_.empty() && is_regular_file(file("log"))) (void)read_file(file("log"), text);
    text += notes_;
    const std::int16_t before = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool ok = false;
    {
        int status = 0;
        C_output_file out(log.value().c_str(), &status);
        if (status == 0) {
            if (!text.empty()) out.write(text.data(), static_cast<unsigned>(text.size()), 0);
            ok = out.close() && !C_file_stream::writeFailed;
        }
    }
    C_file_stream::writeFailed = before;
    return ok ? log.value() : std::string();
}

const std::string& last_converter_protocol() {
    return last_protocol;
}

std::string converter_failure_text(const std::string& log) {
    if (log.empty()) return C_message(message_converter_failed).text();
    return C_message::compose(1, message_converter_failed, 2, " ", 1, message_converter_log, 2, " ", 2, log.c_str()).text();
}

bool deliver_converter_output(const std::string& made, const std::string& target) {
    struct stat st {};
    if (::lstat(made.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    std::FILE* in = std::fopen(made.c_str(), "rb");
    if (!in) return false;
    const std::int16_t before = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool ok = false;
    {
        int status = 0;
        C_output_file out(target.c_str(), &status);
        if (status == 0) {
            char buffer[65536];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && !C_file_stream::writeFailed)
                out.write(buffer, static_cast<unsigned>(n), 0);
            if (std::ferror(in)) C_file_stream::writeFailed = 1;
            ok = out.close() && !C_file_stream::writeFailed;
        }
    }
    std::fclose(in);
    C_file_stream::writeFailed = before;
    return ok;
}

// --- the exports of the file command object ----------------------------------------------------

void C_file_commands::setRasterFormat(const C_box& region, short kind) {
    rasterRegion_ = region;
    if (kind == 1) settings.setOutputMode(12);
    else if (kind == 2) settings.setOutputMode(13);
    else if (kind == 3) settings.setOutputMode(14);
}

namespace {

// The configuration of the format, copied from the installation when the user has none; false
// when there is none to read.
bool raster_configuration(const C_raster_format& f, std::string& text) {
    const std::string config = native_path(expand_path(f.config));
    // Without a user directory the template is read where it lies: nothing is ever written to
    // the working directory.
    if (config.empty() || config[0] != '/') {
        const std::string shipped = native_path(join_path(install_directory().view(), f.shipped));
        return is_regular_file(shipped) && read_file(shipped, text);
    }
    if (!file_exists(config)) {
        const std::string shipped = join_path(install_directory().view(), f.shipped);
        (void)copy_template(native_path(shipped), config);
    }
    return is_regular_file(config) && read_file(config, text);
}

} // namespace

wendra::Status C_file_commands::writeRaster(const C_string& target, short wholeDrawing, int format, bool olderVariant) {
    C_database* db = C_database::instance;
    const C_raster_format& f = raster_format(format);
    if (!db) return wendra::Error{message_plot_failed, C_message(message_plot_failed).text(), target.text()};
    C_group* root = db->rootGroup();
    C_geometric*& pending = placement_symbol;

    C_box region;
    const bool stored = !(rasterRegion_.min == rasterRegion_.max);
    if (olderVariant) {
        if (!pending) return wendra::Error{message_plot_failed, C_message(message_plot_failed).text(), target.text()};
        region = grown_by_a_tenth(pending->getBox());
    } else if (stored) {
        region = rasterRegion_;
    } else if (wholeDrawing) {
        root->recomputeBox();
        C_box extents;
        root->getBox(extents);
        region = grown_by_a_tenth(extents);
    } else {
        region = drawing_page(*root);
    }
    region = with_area(region);

    // The converters work on short names in a folder of their own.
    C_converter_folder work;
    if (!work.ok()) return wendra::Error{message_plot_failed, C_message(message_plot_failed).text(), target.text()};
    const std::string plotFile = work.file("plot");

    std::string configText;
    bool configRead = true;
    C_raster_options options;
    int plotStatus = 0;
    {
        Raster_plot_scope scope(!olderVariant);
        plot_pen_map = C_plot_pen_map();
        plot_pen_map.active = olderVariant ? 0 : 1;
        auto device = std::make_unique<C_hpgl2_display>(region, region.min, 1.0, plotFile.c_str(), &plotStatus,
                                                        static_cast<std::int16_t>(settings.plotFlags()));
        if (olderVariant && plotStatus != 0) {
            device.reset();
            return wendra::Error{message_plot_failed, C_message(message_plot_failed).text(), target.text()};
        }
        // The configuration comes before the info drawing: its pens too need the pen map.
        configRead = raster_configuration(f, configText);
        options = parse_raster_config(configText.data(), configText.size(), f.code, wholeDrawing != 0, olderVariant);
        const C_box page = device->plotterBox(region);
        options.page = hp2xx_page_words(page.min.x, page.min.y, page.max.x, page.max.y);
        if (!olderVariant)
            for (int p = 0; p < raster_pen_count; ++p) plot_pen_map.entries[p] = options.penMap[static_cast<std::size_t>(p)];
        if (!olderVariant && settings.archiveSwitch() == 1 && !settings.infoFilePath().isEmpty()) {
            // The info drawing stands at the lower right corner of every picture.
            C_layer_table& layers = settings.layerTable();
            layers.pushMergeMode();
            layers.setMergeMode(layer_merge_keep);
            replace_placement_symbol(nullptr);
            auto* reading = new C_group;
            C_geometric* info = reading->insertDrawing(C_string(native_path(expand_path(settings.infoFilePath())).c_str()),
                                                       nullptr, &layers, settings.symbolFactor(),
                                                       C_point(region.max.x, region.min.y), nullptr);
            if (info != reading) {
                const bool bulk = C_geometric::bulkDelete;
                C_geometric::bulkDelete = true;
                delete reading;
                C_geometric::bulkDelete = bulk;
            }
            replace_placement_symbol(info);
            if (info && plotStatus == 0) info->draw(device.get(), normal_mode);
            layers.restoreMergeMode();
        }
        if (plotStatus == 0) {
            if (olderVariant)
                pending->draw(device.get(), normal_mode);
            else
                db->clipToWindow(device.get(), region);
        }
        // Deleting the device writes the end of the plot file.
        device.reset();
        plot_pen_map = C_plot_pen_map();
    }
    if ((!configRead && !olderVariant) || plotStatus != 0)
        return wendra::Error{message_plot_failed, C_message(message_plot_failed).text(), target.text()};

    // hp2xx writes the picture (for a PDF the EPS that ps2pdf turns into it) and its log.
    std::vector<std::string> argv{"hp2xx"};
    const char* picture = f.code == 14 ? "picture.eps" : "picture";
    const auto a = hp2xx_arguments(options, f.mode, "log", picture, "plot", olderVariant);
    argv.insert(argv.end(), a.begin(), a.end());
    bool converted = work.run(argv);
    if (converted && f.code == 14) {
        std::vector<std::string> pdf{"ps2pdf"};
        const auto p = ps2pdf_arguments(picture, "picture.pdf");
        pdf.insert(pdf.end(), p.begin(), p.end());
        struct stat st {};
        converted = ::stat(work.file(picture).c_str(), &st) == 0 && st.st_size > 0 && work.run(pdf);
        picture = "picture.pdf";
    }
    converted = converted && deliver_converter_output(work.file(picture), native_path(target.view()));
    const std::string log = work.deliverLog();
    last_protocol = log;
    if (!olderVariant) rasterRegion_ = C_box(0.0, 0.0, 0.0, 0.0);
    if (!converted) return wendra::Error{message_converter_failed, converter_failure_text(log), target.text()};
    return wendra::Status::success();
}

int C_file_commands::exportRaster(const C_string& target, short wholeDrawing, int format) {
    auto written = writeRaster(target, wholeDrawing, format, false);
    if (!written.ok()) show_export_failure(written.error());
    return 0;
}

int C_file_commands::exportRasterOld(const C_string& target, short wholeDrawing, int format) {
    auto written = writeRaster(target, wholeDrawing, format, true);
    if (!written.ok()) show_export_failure(written.error());
    return 0;
}

namespace {

constexpr int message_pdf_title = 1439;
constexpr int message_pdf_cancelled = 1440;
constexpr int message_pdf_written = 1441;
constexpr int message_pdf_default_name = 1442;

} // namespace

std::string C_file_commands::pictureName(const char* extension) const {
    const C_string& own = drawingName_.isEmpty() ? selectedName_ : drawingName_;
    std::string offered = own.isEmpty() ? std::string() : native_path(expand_path(own));
    if (offered.empty()) offered = join_path(current_directory(), C_message(message_pdf_default_name).text());
    // Whatever the drawing's file is called (an exchange file's extension too), its picture.
    const std::size_t slash = offered.rfind('/');
    const std::size_t dot = offered.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) offered.resize(dot);
    return offered + extension;
}

void C_file_commands::offerPictureName(const std::string& picture) {
    const std::size_t slash = picture.rfind('/');
    if (slash != std::string::npos) workDirectory_ = picture.substr(0, slash ? slash : 1).c_str();
    selectorName_ = picture.substr(slash == std::string::npos ? 0 : slash + 1).c_str();
}

int C_file_commands::exportDrawingPdf() {
    C_database* db = C_database::instance;
    if (!db || !db->header()) return 94;
    // NAME.pdf beside the drawing's file (or beside the name it was given).
    const std::string offered = pictureName(".pdf");
    C_string target(offered.c_str());
    if (useSelector_) {
        // The selector answers into the drawing's name: that stays the drawing's.
        const C_string keptName = selectedName_;
        offerPictureName(offered);
        selectorTitle_ = C_message(message_pdf_title).text();
        const int chosen = selectFile(105, 12);
        target = selectedName_;
        selectedName_ = keptName;
        if (chosen == 0 || target.isEmpty()) {
            C_message(message_pdf_cancelled).showAsNote();
            return 0;
        }
    } else if (editName(message_pdf_title, target) == 2 || target.isEmpty()) {
        C_message(message_pdf_cancelled).showAsNote();
        return 0;
    }
    std::string written = native_path(expand_path(target));
    if (!written.ends_with(".pdf") && !written.ends_with(".PDF")) written += ".pdf";
    auto made = writeRaster(C_string(written.c_str()), 0, 14, false);
    if (!made.ok()) {
        show_export_failure(made.error());
        return 0;
    }
    C_message(1, message_pdf_written, 2, " ", 2, drawing_text(written).c_str()).showAsNote();
    return 0;
}
