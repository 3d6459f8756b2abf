// felsway/src/drawing_in/hse_reader.h - the drawing data reader's entries that the driver calls.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The reader of the text export and of element files is not part of this build
// yet; its element entries are absent from entityModelServices, and the element
// file reader answers that the file cannot be read.
#pragma once

#include <string>
#include <vector>

#include "entity/geo_values.h"

void hse_module_start();
void hse_module_release();
/// The drawing name found in the file; "cad_2d" when it names none.
std::string hse800(const char* firstFile);
/// 0: no picture output is asked for.
int hse805();
/// The minimum resolution of global.cfg; 0.
int hse820(float* resolution);
/// Registers the reader's element entries with the entity model (none while it is absent).
void hse_register_services();

/// One element of an element file.
struct ElementFileElement {
  int kind = 0;  // 2 point, 3 line, 4 circle, 5 arc, 50 group, 1024 segment group
  Vector3d points[3];
  double directions[3] = {0, 0, 0};
  double radius = 0;
  std::string name;
  std::vector<int> members;  // positions of the member elements (groups)
};

/// Reader of an element file: extents and the elements in file order.
class ElementFileReader {
public:
  void setName(const char* name) { name_ = name ? name : ""; }
  /// 0 when the file was read.
  int read();
  int count() const { return static_cast<int>(elements_.size()); }
  const ElementFileElement& element(int i) const { return elements_[static_cast<size_t>(i)]; }
  /// Adds an element as read (the reader's own use; tests build files with it).
  void append(ElementFileElement e) { elements_.push_back(std::move(e)); }
  Vector3d minimum, maximum;

private:
  std::string name_;
  std::vector<ElementFileElement> elements_;
};
