// core/result.cpp - text of an Error.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/result.h"

namespace wendra {

std::string to_text(const Error& e) {
    if (e.where.empty()) return e.message;
    return e.where + ": " + e.message;
}

} // namespace wendra
