// display/preview_picture.cpp - the preview picture of a drawing file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/preview_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QImage>

#include "display/recording_display.h"

namespace {

// Drawn at twice the size and scaled down with smoothing, as the picture of the screen was.
constexpr int oversampling = 2;

void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

bool encode_bmp(const QImage& image, std::vector<unsigned char>& bmp) {
    bmp.clear();
    if (image.isNull()) return false;
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return false;
    const auto width = static_cast<std::uint32_t>(rgb.width());
    const auto height = static_cast<std::uint32_t>(rgb.height());
    // 24 bits a pixel, rows from the bottom up, each padded to four bytes.
    const std::uint32_t row = (width * 3 + 3) & ~3u;
    const std::uint32_t offset = 14 + 40;
    const std::uint32_t pixels = row * height;
    bmp.reserve(offset + pixels);
    bmp.push_back('B');
    bmp.push_back('M');
    put32(bmp, offset + pixels);
    put32(bmp, 0);
    put32(bmp, offset);
    put32(bmp, 40);
    put32(bmp, width);
    put32(bmp, height);
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);  // no compression
    put32(bmp, pixels);
    put32(bmp, static_cast<std::uint32_t>(rgb.dotsPerMeterX()));
    put32(bmp, static_cast<std::uint32_t>(rgb.dotsPerMeterY()));
    put32(bmp, 0);
    put32(bmp, 0);
    bmp.resize(offset + pixels);
    unsigned char* out = bmp.data() + offset;
    for (std::uint32_t y = height; y-- > 0; out += row) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(y)));
        unsigned char* p = out;
        for (std::uint32_t x = 0; x < width; ++x) {
            *p++ = static_cast<unsigned char>(qBlue(line[x]));
            *p++ = static_cast<unsigned char>(qGreen(line[x]));
            *p++ = static_cast<unsigned char>(qRed(line[x]));
        }
        std::fill(p, out + row, 0);
    }
    return true;
}

bool preview_picture(const C_box& window, const std::function<void(C_display&)>& draw,
                     std::vector<unsigned char>& bmp) {
    bmp.clear();
    const double w = window.max.x - window.min.x;
    const double h = window.max.y - window.min.y;
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) return false;
    // The device keeps the window's proportions: the picture is not distorted.
    const double fit = std::min(preview_width / w, preview_height / h);
    const int width = std::max(1, static_cast<int>(std::lround(w * fit)));
    const int height = std::max(1, static_cast<int>(std::lround(h * fit)));
    QImage picture;
    {
        C_image_display device(width * oversampling, height * oversampling);
        device.resetView(window);
        if (draw) draw(device);
        picture = device.image().scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    picture.setDotsPerMeterX(preview_dots_per_metre);
    picture.setDotsPerMeterY(preview_dots_per_metre);
    return encode_bmp(picture, bmp);
}
