// felsway/src/entity/igs_dim_parts.cpp - reading the leading members of dimension parts from the drawing data.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_dim_parts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "entity/ldv_services.h"
#include "driver/zti_tables.h"

namespace {

constexpr int kLineSize = 4097;  // a value line of at most 4096 characters

bool readLine(std::vector<char>& buffer) {
  buffer.assign(kLineSize, 0);
  const EntityModelServices& s = entityModelServices;
  return s.readValueLine && s.readValueLine(buffer.data(), kLineSize) == 0;
}

bool readWord(std::vector<char>& buffer) {
  buffer.assign(kLineSize, 0);
  const EntityModelServices& s = entityModelServices;
  return s.readWord && s.readWord(buffer.data(), kLineSize) == 0;
}

}  // namespace

char* trimmedCopy(char* buffer) {
  if (!buffer) return text_duplicate("");
  std::size_t n = std::strlen(buffer);
  while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) buffer[--n] = 0;
  return text_duplicate(buffer);
}

int PartName::read() {
  std::vector<char> b;
  if (readLine(b)) nameLine.adopt(trimmedCopy(b.data()));
  if (readWord(b)) nameWord.adopt(trimmedCopy(b.data()));
  return 0;
}

int PartStatus::read() {
  std::vector<char> b;
  if (!readWord(b)) return 0;
  statusWord.adopt(trimmedCopy(b.data()));
  if (statusWord == "deleted")
    deleted = 1;
  else if (statusWord == "visible")
    deleted = 0;
  return 0;
}

int PartColour::read() {
  std::vector<char> b;
  if (!readLine(b)) return 0;
  int number = 0, red = 0, green = 0, blue = 0;
  std::vector<char> name(b.size(), 0);
  int got = std::sscanf(b.data(), "%d %d %d %d %4096s", &number, &red, &green, &blue, name.data());
  if (got >= 4) {
    colour.number = static_cast<short>(number);
    colour.red = static_cast<short>(red);
    colour.green = static_cast<short>(green);
    colour.blue = static_cast<short>(blue);
    colour.name.set(got >= 5 ? name.data() : nullptr);
  }
  zti521(colour, &igesColour, &colourDefinition);
  return 0;
}

int PartNumberText::read() {
  std::vector<char> b;
  if (!readLine(b)) return -1;
  if (!text) {
    text.reset(new (std::nothrow) char[50]());
    if (!text) return -1;
  }
  std::size_t n = std::strlen(b.data());
  if (n > 1 && std::strchr(b.data(), ' ')) {
    char word[50] = {};
    // At most 49 characters of the word are kept.
    if (std::sscanf(b.data(), "%d %49s", &number, word) == 2) std::memcpy(text.get(), word, sizeof word);
  } else {
    std::sscanf(b.data(), "%d", &number);
  }
  return 0;
}

void DimPartBase::clearBase() {
  name.release();
  status.release();
  colour.release();
  reserved = PartReserved();
}

void DimLinePart::destroy(int flags) {
  if (flags & 1) {
    delete this;
    return;
  }
  clearBase();
  point1.clear();
  point2.clear();
  line.clear();
}

void DimArcPart::destroy(int flags) {
  if (flags & 1) {
    delete this;
    return;
  }
  clearBase();
  point1.clear();
  point2.clear();
  point3.clear();
  arc.clear();
}
