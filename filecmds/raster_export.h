// filecmds/raster_export.h - the pictures of a drawing made by outside converters: the three
// raster formats (TIFF, JPG, PDF) with their configuration files, the argument vectors of
// hp2xx and ps2pdf, and the file an outside converter writes for the user.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Debian's hp2xx has no PDF mode: a PDF is written as EPS by hp2xx and turned into PDF by
// ps2pdf. hp2xx answers 0 also when it wrote nothing, so a converter's file counts only when it
// is a non-empty regular file; the converters work in a private folder of their own and their
// file is copied to the user's target.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Export formats (the output mode of the settings) and what belongs to each.
struct C_raster_format {
    int code;                 ///< 12 TIFF, 13 JPG, 14 PDF
    const char* word;         ///< the format word of the configuration ("tiff", "jpg", "pdf")
    const char* mode;         ///< the mode hp2xx is started in ("tiff", "jpg", "eps")
    const char* config;       ///< the configuration file in the user's defaults
    const char* shipped;      ///< the template in the installation, copied when the file is missing
    const char* extension;    ///< what the callers append to the drawing's name
};
/// The format of an export code: 13 JPG, 14 PDF, any other TIFF.
const C_raster_format& raster_format(int code);

/// Pens of the raster pen map (element pens 0 to 31).
constexpr int raster_pen_count = 32;

/// What a raster configuration sets for one export.
struct C_raster_options {
    /// The words of the size line ("-t", "-w ...", "-d ...").
    std::vector<std::string> size{"-t"};
    /// The words of the "-S" line (TIFF compression), none by default.
    std::vector<std::string> second;
    /// Pen size of pens 1 to 8, one digit each.
    std::string penSizes = "11111111";
    /// Pen colours of pens 1 to 8 (the older variant).
    std::string penColours = "11111111";
    /// The converter pen of element pens 0 to 31 (0: none).
    std::array<int, raster_pen_count> penMap{};
    /// The page in the plot file's coordinates ("-x", "-X", "-y", "-Y" and their values): the
    /// picture is the whole region plotted, not only the part that holds lines (a drawing of
    /// one straight line has no height of its own). None when empty.
    std::vector<std::string> page;
};

/// The page words of a box of plotter coordinates.
std::vector<std::string> hp2xx_page_words(double x0, double y0, double x1, double y1);

/// Reads a raster configuration's text: size lines ("-t", "-w", "-d"; not with wholeDrawing),
/// "-S n" (TIFF only, n 1 to 4), "pen" and "pensize" lines (words 3 and 5 the pen and the
/// value); lines out of range and every other line are ignored; the last valid line of a kind
/// wins. olderVariant reads "pen" lines as pen colours of pens 1 to 8.
C_raster_options parse_raster_config(const char* data, std::size_t size, int format, bool wholeDrawing,
                                     bool olderVariant);

/// hp2xx's arguments after the program name: "-m" and the mode, the size, second and page
/// words, "-N", the pen colours ("-c12345671" or, in the older variant, "-c" and the colours), "-p"
/// and the pen sizes, "-l" and the log, "-f" and the target, the plot file. Each is one word.
std::vector<std::string> hp2xx_arguments(const C_raster_options& options, const char* mode, const std::string& log,
                                         const std::string& target, const std::string& plotFile, bool olderVariant);

/// ps2pdf's arguments after the program name: the EPS picture cropped to its bounding box.
std::vector<std::string> ps2pdf_arguments(const std::string& eps, const std::string& pdf);

/// A private folder in the user directory (in the exchange folder when the user directory takes
/// none), named by its absolute path, in which an outside converter works with short
/// relative file names (hp2xx overflows a fixed buffer with a name of more than about 100
/// characters, and Ghostscript reads a '%' in a name as a page number). Removed with everything
/// in it when the object goes.
class C_converter_folder {
public:
    C_converter_folder();
    ~C_converter_folder();
    C_converter_folder(const C_converter_folder&) = delete;
    C_converter_folder& operator=(const C_converter_folder&) = delete;

    /// False when the folder could not be made.
    bool ok() const { return !path_.empty(); }
    /// The full path of a file in the folder.
    std::string file(const char* name) const;
    /// Starts the program (argv[0], found along the search path) with the folder as the current
    /// directory and waits; true for exit code 0. The current directory is the same afterwards.
    /// A failure is noted for the protocol.
    bool run(const std::vector<std::string>& argv);
    /// Writes the protocol to the exchange folder's raster_log_name: the converter's "log" of
    /// the folder, then the notes of the runs that failed. Its path, "" when it could not be
    /// written.
    std::string deliverLog() const;

private:
    std::string path_;
    std::string notes_;
    int slot_ = -1;   ///< the folder among those a stop or a crash removes
};

/// Copies what a converter made over the target (through a temporary beside it, so the old
/// target stays on any failure) when it is a non-empty regular file; false otherwise.
bool deliver_converter_output(const std::string& made, const std::string& target);

/// The log file hp2xx writes, in the exchange folder.
constexpr const char* raster_log_name = "tifflog.txt";

/// Message 1152 (the picture could not be made) followed by message 1164 and the protocol's
/// path when there is one.
std::string converter_failure_text(const std::string& log);
/// The protocol the last picture's converters left (C_converter_folder::deliverLog); "" when
/// none was written.
const std::string& last_converter_protocol();
