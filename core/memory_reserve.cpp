// core/memory_reserve.cpp - the pointer to the emergency memory reserve.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/memory_reserve.h"

C_memory_reserve* memory_reserve = nullptr;
