// core/user_locale.cpp - the locale a program runs in.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/user_locale.h"

#include <clocale>

void use_user_locale() {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
}
