// core/system_reason.h - the system's reason for a failed file operation in German words.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

/// The German text for an errno value ("Auf dem Gerät ist kein Speicherplatz mehr verfügbar"
/// for ENOSPC), UTF-8; a value without a German text gives the system's own text with its number.
std::string german_system_reason(int errnum);
