// core/user_locale.h - the locale a program runs in: the user's for the system's own texts, the
// C locale for numbers.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The user's locale for the system's own texts (strerror, the C library's messages) and the C
/// locale for numbers, so that every number a C function reads or writes (strtod, atof,
/// scanf's and printf's "%f") keeps its decimal point whatever LANG says. For a program's main;
/// a Qt program calls it after building its application, which takes the whole user locale.
void use_user_locale();
