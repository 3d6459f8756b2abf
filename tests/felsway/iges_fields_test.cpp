// tests/felsway/iges_fields_test.cpp - the IGES parameter field readers: integers and reals, their flags and where they stop.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "iges_in/hvd_fields.h"

namespace {

TEST(IgesFields, Integers) {
  hvdParameterDelimiter = ',';
  hvdRecordDelimiter = ';';
  const struct {
    const char* text;
    int value;
    int flags;
    int next;  // characters up to where the reader stops, -1 for none
  } cases[] = {
      {"110,5;", 110, 0, 4},         {"  -42,", -42, 0, 6},       {"+7;", 7, kFieldEnd, 2},
      {"1 2 3,", 123, 0, 6},         {",5;", 0, kFieldDefaulted, 1}, {"2147483647,", 2147483647, 0, 11},
      {"-2147483648,", -2147483647 - 1, 0, 12}, {"2147483648,", 0, 0, 10}, {"-,", 0, 0, 1},
      {"12a,", 0, 0, 3},             {"99999999999,", 0, 0, 11},  {"123456789012,", 0, 0, 12},
  };
  for (const auto& c : cases) {
    int flags = -1, value = -1;
    const char* end = hvd200(c.text, &flags, &value);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(flags, c.flags) << c.text;
    EXPECT_EQ(end ? static_cast<int>(end - c.text) : -1, c.next) << c.text;
  }
}

TEST(IgesFields, Reals) {
  hvdParameterDelimiter = ',';
  hvdRecordDelimiter = ';';
  const struct {
    const char* text;
    double value;
    int flags;
    int next;
  } cases[] = {
      {"8443.8,", 8443.8, kFieldReal, 7},          {"-4.,", -4.0, kFieldReal, 4},
      {".5;", 0.5, kFieldReal | kFieldEnd, 2},     {"1 2.5,", 12.5, kFieldReal, 6},
      {"1.0D2,", 100.0, kFieldReal | kFieldExponentD, 6}, {"+1.5E-3,", 0.0015, kFieldReal, 8},
      {"0.1,", 0.1, kFieldReal, 4},                {"123456789.123456789,", 123456789.123456789, kFieldReal, 20},
      {",", 0.0, kFieldReal | kFieldDefaulted, 1}, {"1.2.3,", 0.0, kFieldReal, 5},
      // Around the plain decimal's short road: signs, blanks, digit counts, tiny values.
      {"-0,", 0.0, kFieldReal, 3},                 {"  7;", 7.0, kFieldReal | kFieldEnd, 3},
      {"5 ,", 5.0, kFieldReal, 3},                 {"-12.5;", -12.5, kFieldReal | kFieldEnd, 5},
      {"123456789012345,", 123456789012345.0, kFieldReal, 16},
      {"1234567890123456,", 1234567890123456.0, kFieldReal, 17},
      {"0.000000000000001,", 0.0, kFieldReal, 18}, {"-.25,", -0.25, kFieldReal, 5},
      {"-,", 0.0, kFieldReal, 1},                  {"7", 0.0, kFieldReal, -1},
  };
  for (const auto& c : cases) {
    int flags = -1;
    double value = -1;
    const char* end = hvd320_fine(c.text, &flags, &value);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(flags, c.flags) << c.text;
    EXPECT_EQ(end ? static_cast<int>(end - c.text) : -1, c.next) << c.text;
  }
}

// The short roads of the integer and real readers (a field of digits right before its delimiter)
// answer as the general road, which a blank inside the field takes: value, flags and stop.
TEST(IgesFields, ShortRoadsReadAsTheGeneralOne) {
  std::mt19937 random(5);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  for (const char* delimiters : {",;", ";,", "/*"}) {
    hvdParameterDelimiter = delimiters[0];
    hvdRecordDelimiter = delimiters[1];
    for (int i = 0; i < 40000; ++i) {
      std::string field = random() % 3 == 0 ? "-" : random() % 5 == 0 ? "+" : "";
      field += digits(static_cast<int>(random() % 13));
      const bool real = i % 2 == 0;
      if (real && random() % 3 != 0) field += "." + digits(static_cast<int>(random() % 17));
      if (field.size() < 2) continue;
      const std::string text = field + (random() % 2 ? delimiters[0] : delimiters[1]) + "1;";
      const std::string spaced = field.substr(0, 1) + " " + field.substr(1) + text.substr(field.size());
      int flags = -1, spacedFlags = -1;
      const char *end = nullptr, *spacedEnd = nullptr;
      if (real) {
        double value = -1, spacedValue = -1;
        end = hvd320_fine(text.c_str(), &flags, &value);
        spacedEnd = hvd320_fine(spaced.c_str(), &spacedFlags, &spacedValue);
        EXPECT_EQ(std::memcmp(&value, &spacedValue, sizeof value), 0) << text << ": " << value << " " << spacedValue;
      } else {
        int value = -1, spacedValue = -1;
        end = hvd200(text.c_str(), &flags, &value);
        spacedEnd = hvd200(spaced.c_str(), &spacedFlags, &spacedValue);
        EXPECT_EQ(value, spacedValue) << text;
      }
      EXPECT_EQ(flags, spacedFlags) << text;
      EXPECT_EQ(end ? end - text.c_str() + 1 : -1, spacedEnd ? spacedEnd - spaced.c_str() : -1) << text;
    }
  }
  // A digit as the delimiter ends the field there.
  hvdParameterDelimiter = '5';
  hvdRecordDelimiter = ';';
  int flags = -1, value = -1;
  const char* text = "1253,";
  EXPECT_EQ(hvd200(text, &flags, &value), text + 3);
  EXPECT_EQ(value, 12);
  hvdParameterDelimiter = ',';
}

}  // namespace
