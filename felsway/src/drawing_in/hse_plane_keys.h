// felsway/src/drawing_in/hse_plane_keys.h - PlaneKeyTable: the plane keys of the text export header and their member lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

/// Values collected for one plane number.
struct PlaneMemberList {
  int cursor = 0;
  int length = 0;
  int capacityInts = 10;
  std::vector<int> values;
  /// Appends a value (the room doubles when full); the new length.
  int push(int value);
};

/// Plane keys matched with a tolerance; the first key added gets plane number capacity, the
/// second capacity - 1, and so on down.
class PlaneKeyTable {
public:
  /// Key slots and member lists for capacity > 0; none otherwise.
  void create(int capacity, double tolerance);
  /// Appends a key while there is room; otherwise "Programmfehler \n" on standard output.
  void addKey(double value);
  /// Plane number of the first key within the tolerance, or -1.
  int find(double value) const;
  /// Appends value to the list of plane number; numbers outside 1..capacity are ignored.
  void addValueAt(int planeNumber, int value);
  /// Walk from the highest plane number down: the first value, 0 when all lists are empty.
  int first();
  /// The next value of the walk, 0 at its end.
  int next();
  int totalCount() const;
  void release();

  int capacity() const { return capacity_; }
  int count() const { return count_; }

private:
  int capacity_ = 0;
  int count_ = 0;
  std::vector<double> keys_;
  std::vector<PlaneMemberList> members_;
  double tolerance_ = 0;
  int cursor_ = -1;
};
