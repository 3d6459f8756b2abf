// felsway/src/drawing_in/hse_plane_keys.cpp - PlaneKeyTable: plane numbers of plane values and the per-plane member walk.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_in/hse_plane_keys.h"

#include <cmath>
#include <cstdio>

int PlaneMemberList::push(int value) {
  if (length >= capacityInts) capacityInts *= 2;
  if (static_cast<int>(values.size()) < capacityInts) values.reserve(static_cast<size_t>(capacityInts));
  values.push_back(value);
  return ++length;
}

void PlaneKeyTable::create(int capacity, double tolerance) {
  release();
  tolerance_ = tolerance;
  if (capacity <= 0) return;
  capacity_ = capacity;
  keys_.assign(static_cast<size_t>(capacity), 0.0);
  members_.assign(static_cast<size_t>(capacity), PlaneMemberList());
}

void PlaneKeyTable::addKey(double value) {
  if (count_ >= capacity_) {
    fputs("Programmfehler \n", stdout);
    return;
  }
  keys_[static_cast<size_t>(count_++)] = value;
}

int PlaneKeyTable::find(double value) const {
  for (int i = 0; i < count_; ++i)
    if (std::fabs(keys_[static_cast<size_t>(i)] - value) <= tolerance_) return capacity_ - i;
  return -1;
}

void PlaneKeyTable::addValueAt(int planeNumber, int value) {
  if (planeNumber < 1 || planeNumber > capacity_) return;
  members_[static_cast<size_t>(planeNumber - 1)].push(value);
}

namespace {

int listValue(const PlaneMemberList& l) {
  return l.cursor >= 0 && l.cursor < l.length ? l.values[static_cast<size_t>(l.cursor)] : 0;
}

}  // namespace

int PlaneKeyTable::first() {
  for (cursor_ = capacity_ - 1; cursor_ >= 0; --cursor_) {
    PlaneMemberList& l = members_[static_cast<size_t>(cursor_)];
    l.cursor = 0;
    int v = listValue(l);
    if (v != 0) return v;
  }
  return 0;
}

int PlaneKeyTable::next() {
  if (cursor_ < 0 || cursor_ >= capacity_) return 0;
  PlaneMemberList* l = &members_[static_cast<size_t>(cursor_)];
  ++l->cursor;
  int v = listValue(*l);
  while (v == 0) {
    if (--cursor_ < 0) return 0;
    l = &members_[static_cast<size_t>(cursor_)];
    l->cursor = 0;
    v = listValue(*l);
  }
  return v;
}

int PlaneKeyTable::totalCount() const {
  int n = 0;
  for (const PlaneMemberList& l : members_) n += l.length;
  return n;
}

void PlaneKeyTable::release() {
  keys_.clear();
  members_.clear();
  capacity_ = count_ = 0;
  cursor_ = -1;
}
