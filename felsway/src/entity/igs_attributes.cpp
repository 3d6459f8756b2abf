// felsway/src/entity/igs_attributes.cpp - the attribute block, the subfigure name table entries and the IGES global record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_attributes.h"

#include <cstdlib>

GlobalParameters globalParameters;

void IgsAttributes::release() {
  lineFont = auxValue1 = level = levelCount = lineWeight = auxValue2 = colour = workValue = 0;
  auxText.reset();
  layerName.reset();
  status = IgsStatus();
  scale = 0.0;
}

void IgsAttributes::reset() {
  // Unlike the historical reset this frees texts still held, so a reused block cannot leak.
  release();
  scale = 1.0;
}

void IgsAttributes::copyFrom(const IgsAttributes* src) {
  if (!src || src == this) return;
  release();
  lineFont = src->lineFont;
  auxValue1 = src->auxValue1;
  level = src->level;
  levelCount = src->levelCount;
  lineWeight = src->lineWeight;
  auxValue2 = src->auxValue2;
  colour = src->colour;
  scale = src->scale;
  if (src->layerName.isSet()) layerName.copyFrom(src->layerName);
  if (src->auxText.isSet()) auxText.copyFrom(src->auxText);
  status = src->status;
}

SubfigureName& SubfigureName::operator=(SubfigureName&& other) noexcept {
  if (this == &other) return *this;
  release();
  entityIndex = other.entityIndex;
  useCount = other.useCount;
  referencePoint = other.referencePoint;
  value1 = other.value1;
  value2 = other.value2;
  number1 = other.number1;
  number2 = other.number2;
  igesName = other.igesName;
  extractedName = other.extractedName;
  value3 = other.value3;
  flag = other.flag;
  other.reset();
  return *this;
}

void SubfigureName::reset() {
  entityIndex = useCount = value1 = value2 = value3 = flag = 0;
  referencePoint.clear();
  number1 = number2 = 0;
  igesName = nullptr;
  extractedName = nullptr;
}

void SubfigureName::release() {
  if (igesName && igesName != extractedName) std::free(igesName);
  std::free(extractedName);
  reset();
}

SubfigureName* SubfigureName::growArray(SubfigureName* old, int oldCount, int newCount) {
  return move_into_new_array(old, oldCount, newCount);
}

void GlobalParameters::reset() {
  attributes.release();
  buffer1.reset();
  buffer2.reset();
  *this = GlobalParameters();
}
