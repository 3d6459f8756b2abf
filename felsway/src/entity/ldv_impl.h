// felsway/src/entity/ldv_impl.h - helpers shared by the ldv and egr modules: the trace scope, messages, traversal marks.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "messages/trc_trace.h"

/// Calls trc_enter on construction and trc_exit when the function returns.
class TraceScope {
public:
  explicit TraceScope(const char* name) { trc_enter(name); }
  ~TraceScope() { trc_exit(); }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
};

/// Numbered message 370 (no memory), severity 2, in the module's name.
void ldv_no_memory(const char* module);
/// A fresh traversal mark: entries whose visitMark equals it were visited by this traversal.
unsigned ldv_new_visit_mark();
/// True in the OUT direction (flag word bit 0x2).
bool ldv_out_direction();
