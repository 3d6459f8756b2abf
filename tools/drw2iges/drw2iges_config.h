// tools/drw2iges/drw2iges_config.h - C_converter_config, the configuration "drw2iges.cfg" of the
// drawing to IGES converter: switches, levels, the colour, line type and pen mappings, fonts and
// font factors, and the values of the Global and Start sections.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "tools/igeslib/iges_config_text.h"

class C_converter_config {
public:
    /// Looks for "drw2iges.cfg" in the `iges` folders of the user, installation and site
    /// directories and reads it: 0 if read completely, 1 if it will not open, a line exceeds 254
    /// characters (message 102) or a part exceeds 80 (103 to 105). A final line lacking a line
    /// end counts like any other.
    int load();
    /// Reads the named file (tests).
    int read(const std::string& path);
    /// The path of the file read (or looked for).
    const std::string& path() const { return path_; }

    /// The `map` switch; 1 when absent.
    int switchOf(const std::string& name) const;
    /// The `layer` value; -1 when absent.
    int layerOf(const std::string& name) const;
    /// The first `color` / `ltype` entry whose key read as a number equals the number; -1.
    int colorOf(int number) const;
    int ltypeOf(int number) const;
    /// The `lweight` width of a pen (keys read as numbers); -1.0 when absent.
    double weightOf(int pen) const;
    /// The `font` value of a font name; null when absent.
    const std::string* fontOf(const std::string& name) const;
    /// The `fontfac` factor of a font name; 1.0 when absent or without a name.
    double fontFactor(const std::string& name) const;
    const std::string* globalValue(const std::string& name) const;
    const std::string* startValue(const std::string& name) const;

private:
    iges_cfg_list map_, layer_, color_, ltype_, lweight_, font_, fontfac_, approx_, global_, start_;
    std::string path_;
};

/// Path of the named file in the first of the user, installation and site `iges` folders that
/// has it; the site path when none has it.
std::string find_export_file(const char* name);
