// dialogs/digitizer.cpp - the digitizer connection record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/digitizer.h"

#include "core/platform.h"

C_digitizer_connection::C_digitizer_connection(const char* device, int, int* status)
    : input_(C_device_descriptor{open_device(device ? device : "", false)}, status),
      output_(C_device_descriptor{open_device(device ? device : "", true)}, status) {}

C_digitizer_connection::~C_digitizer_connection() = default;
