// core/xbm.h - C_xbm_image, a monochrome picture of 16-bit words, and its X bitmap text
// writer xbm_write. The menu buttons hand their pictures to the toolkit this way; the menu
// editors exchange pictures with the icon editors as named X bitmap files (xbm_write_named,
// xbm_read).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A monochrome bitmap of (width + 15) / 16 words per row. Word w of a row covers pixels
/// 16w to 16w + 15, bit k being pixel 16w + k: the low byte holds the leftmost 8.
/// The name is the path xbm_write writes to ("tmp" without one).
class C_xbm_image {
public:
    C_xbm_image() = default;
    /// Copies wordCount() words from words (no words when the count is 0 or words is null)
    /// and the name (none when null).
    C_xbm_image(std::int16_t width, std::int16_t height, std::int16_t hotX, std::int16_t hotY,
                const std::uint16_t* words, const char* name);

    /// Zeroes the size and the hot spot and releases words and name.
    void clear();

    std::int16_t width() const noexcept { return width_; }
    std::int16_t height() const noexcept { return height_; }
    std::int16_t hotX() const noexcept { return hotX_; }
    std::int16_t hotY() const noexcept { return hotY_; }
    /// The pixel words (null when there are none).
    const std::uint16_t* words() const noexcept { return words_.empty() ? nullptr : words_.data(); }
    /// The name (null when there is none).
    const char* name() const noexcept { return hasName_ ? name_.c_str() : nullptr; }

    /// Derived sizes (integer arithmetic; 0 for a width or height below 1).
    int wordsPerRow() const noexcept { return width_ > 0 ? (width_ + 15) / 16 : 0; }
    int wordCount() const noexcept { return height_ > 0 ? wordsPerRow() * height_ : 0; }
    int bytesPerRow() const noexcept { return width_ > 0 ? (width_ + 7) / 8 : 0; }
    int byteCount() const noexcept { return height_ > 0 ? bytesPerRow() * height_ : 0; }

    /// The X bitmap text xbm_write writes ("" when there are no words).
    std::string xbmText() const;

    /// A set bit is ink. Outside the image: nothing is set and the test answers false; an
    /// image without words has none to set.
    void setPixel(int x, int y, bool on);
    bool pixel(int x, int y) const;
    /// A copy scaled by fx across and fy down; a negative factor -n stands for 1 / n. Every
    /// set pixel sets its whole block (scaled down: the pixel it falls into). A factor of 0,
    /// or a size beyond 32767, gives an empty image.
    C_xbm_image scaled(int fx, int fy) const;
    /// Sets the pixels that are set in other, shifted by (dx, dy), clipped to this image.
    void paste(const C_xbm_image& other, int dx, int dy);

private:
    std::int16_t width_ = 0;
    std::int16_t height_ = 0;
    std::int16_t hotX_ = 0;
    std::int16_t hotY_ = 0;
    std::vector<std::uint16_t> words_;
    std::string name_;
    bool hasName_ = false;
};

/// Writes the image as X bitmap text with LF line ends to the file the image names ("tmp"
/// without a name), created or truncated with mode 0666 before umask.
/// 1 on success; 0 for an image without words or when creating or writing fails (a partly
/// written file is removed).
int xbm_write(const C_xbm_image& image);

/// X bitmap text as the menu editors exchange it: "#define <id>_width", "_height", the hot
/// spot lines (left out when both are 0), "static char <id>_bits[] = {", and twelve bytes per
/// line as " 0x%02hx," with " 0x%02hx};" for the last one; LF line ends. "" for an image
/// without words.
std::string xbm_named_text(const C_xbm_image& image, const char* identifier);
/// Writes xbm_named_text to path through a temporary file renamed over it, so that a reader
/// never sees half a file. 1, or 0 when there are no words or it cannot be written (the old
/// file then stays).
int xbm_write_named(const C_xbm_image& image, const char* identifier, const char* path);

/// Reads X bitmap text: "#define" lines whose names end in "width" and "height" (needed) and
/// "x_hot", "y_hot" (optional), then "static char" (or "unsigned char") data of bytes, two
/// to a word, a row of an odd byte count without its last high byte, or "static short" data
/// of words. Values are the hexadecimal numbers of the words between blanks and commas.
/// False, out untouched, for a missing size, a size outside 1 to 32767, no data or fewer
/// values than the picture needs.
bool xbm_read_text(std::string_view text, C_xbm_image& out);
/// The same from a file (either path form); false when it cannot be read.
bool xbm_read(const char* path, C_xbm_image& out);
