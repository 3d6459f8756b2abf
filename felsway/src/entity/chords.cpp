// felsway/src/entity/chords.cpp - the chord count of a curve drawn as chords.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/chords.h"

#include <algorithm>
#include <cmath>

int chord_count(double span, double bend, int least, int most, double tolerance) {
  if (!(span > 0) || !(bend > 0) || !std::isfinite(span) || !std::isfinite(bend)) return least;
  const double n = std::ceil(span * std::sqrt(bend / (8 * tolerance)));
  if (!(n < most)) return most;
  return std::max(least, static_cast<int>(n));
}
