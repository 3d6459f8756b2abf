// core/xbm.cpp - C_xbm_image and xbm_write.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/xbm.h"

#include "core/format.h"
#include "core/string.h"

C_xbm_image::C_xbm_image(std::int16_t width, std::int16_t height, std::int16_t hotX,
                         std::int16_t hotY, const std::uint16_t* words, const char* name)
    : width_(width), height_(height), hotX_(hotX), hotY_(hotY) {
    int n = wordCount();
    if (n > 0 && words) words_.assign(words, words + n);
    if (name) {
        name_ = name;
        hasName_ = true;
    }
}

void C_xbm_image::clear() {
    width_ = height_ = hotX_ = hotY_ = 0;
    std::vector<std::uint16_t>().swap(words_);
    std::string().swap(name_);
    hasName_ = false;
}

std::string C_xbm_image::xbmText() const {
    std::string out;
    int bytes = byteCount();
    if (words_.empty() || bytes < 1) return out;
    char line[64];
    c_snprintf(line, sizeof line, "#define _width %hd\n", width_);
    out += line;
    c_snprintf(line, sizeof line, "#define _height %hd\n", height_);
    out += line;
    if (hotX_ != 0 || hotY_ != 0) {
        c_snprintf(line, sizeof line, "#define _x_hot %hd\n", hotX_);
        out += line;
        c_snprintf(line, sizeof line, "#define _y_hot %hd\n", hotY_);
        out += line;
    }
    out += "static char _bits[] = {\n";

    const int wpr = wordsPerRow();
    const int bpr = bytesPerRow();
    int index = 0;   // byte number in the image
    for (int row = 0; row < height_; ++row) {
        for (int b = 0; b < bpr; ++b, ++index) {
            std::uint16_t word = words_[static_cast<std::size_t>(row) * wpr + b / 2];
            unsigned short byte = (b % 2 == 0) ? (word & 0xFF) : (word >> 8);
            bool first = index % 12 == 0;
            bool last = index == bytes - 1;
            if (first && index > 0) out += '\n';   // the previous line is complete
            c_snprintf(line, sizeof line, last ? (first ? "   0x%02hx};" : " 0x%02hx};")
                                               : (first ? "   0x%02hx," : " 0x%02hx,"),
                       byte);
            out += line;
        }
    }
    out += '\n';
    return out;
}

int xbm_write(const C_xbm_image& image) {
    std::string text = image.xbmText();
    if (text.empty()) return 0;
    const char* path = image.name() ? image.name() : "tmp";
    // A failed file is deleted, like a failed output file.
    return write_whole_file(path, text, true) ? 1 : 0;
}
