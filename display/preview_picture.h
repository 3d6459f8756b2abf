// display/preview_picture.h - the preview picture of a drawing file: a window drawn into an
// image, scaled to fit 420 x 170 pixels and encoded as a BMP file in memory.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <vector>

#include "core/box.h"

class C_display;
class QImage;

/// Width and height the picture is scaled to fit.
constexpr int preview_width = 420;
constexpr int preview_height = 170;
/// Resolution the picture carries, dots per metre on both axes.
constexpr int preview_dots_per_metre = 15000;

/// Draws the window with draw (on a device whose view is the window) and encodes the picture;
/// needs no screen (a program without one gets a headless Qt application). False, bmp empty,
/// for an empty window or when encoding fails.
bool preview_picture(const C_box& window, const std::function<void(C_display&)>& draw,
                     std::vector<unsigned char>& bmp);

/// The image as a BMP file of 24 bits a pixel, with the image's resolution (what Qt's BMP writer
/// makes of it, without looking for image format plugins first); false for a null image.
bool encode_bmp(const QImage& image, std::vector<unsigned char>& bmp);
