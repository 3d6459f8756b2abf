// core/text_buffer.cpp - the program-wide copy text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_buffer.h"

C_string text_buffer;
