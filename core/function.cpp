// core/function.cpp - the empty operations of C_event_sink and the base answer of C_function.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/function.h"

C_event_sink::~C_event_sink() = default;
void C_event_sink::motion(C_point) {}
void C_event_sink::event(std::int16_t, C_point) {}
int C_event_sink::callNamed(const char*, const char*) { return 0; }
int C_event_sink::call(int, int, const char*) { return 0; }
void C_event_sink::reserved(int, int) {}
void C_event_sink::endCommand() { (void)call(20, 0, "arg"); }

C_function::~C_function() = default;

int C_function::execute(int, const char*) { return status_not_implemented; }
