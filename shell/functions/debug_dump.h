// shell/functions/debug_dump.h - C_debug_dump_function, built-in function 49: dumps of the
// selection or the drawing to standard output, the boxes of the selected elements on the
// screen, the selected groups with their boxes, area, centroid and moments of vertical hatch
// strips, and the bar-length attribute of selected groups.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>

#include "core/function.h"

class C_debug_dump_function : public C_function {
public:
    /// Every subcode answers 0.
    int execute(int subcode, const char* argument) override;
    /// Where subcode 3 reads the strip width (standard input; tests replace it).
    static std::istream* input;
    /// Where the texts go (standard output; element dumps always go there).
    static std::ostream* output;
};
