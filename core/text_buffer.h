// core/text_buffer.h - the program-wide text that commands and text windows copy and paste.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/string.h"

/// Text that commands and text windows copy through the main screen.
extern C_string text_buffer;
