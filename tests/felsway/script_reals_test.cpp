// tests/felsway/script_reals_test.cpp - the script's reals: exactly what "%.10g" writes, on the short road and the long one.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "script/ses_writer.h"

namespace {

std::string printed(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", v == 0 ? 0.0 : v);
  return b;
}

TEST(ScriptReals, CasesAtTheEdges) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},           {-0.0, "0"},  // no "-0" in a script
      {8443.8, "8443.8"},   {-4, "-4"},          {5, "5"},
      {0.5, "0.5"},         {1e-4, "0.0001"},    {9.99e-5, "9.99e-05"},
      {1234567890, "1234567890"},               {9999999999.0, "9999999999"},
      {9999999999.5, "1e+10"},                  {1e10, "1e+10"},
      {-9999999999.0, "-9999999999"},           {4294967296.0, "4294967296"},
      {12345678901.0, "1.23456789e+10"},        {-1.17157288, "-1.17157288"},
      {2.8284271247461903, "2.828427125"},      {0.1 + 0.2, "0.3"},
      {1.00000000005, "1"},                     {0.000123456789012, "0.000123456789"},
      {3.14159265358979, "3.141592654"},        {1e300, "1e+300"},
      {std::numeric_limits<double>::denorm_min(), "4.940656458e-324"},
      {1234567890.5, "1234567890"},             {1234567891.5, "1234567892"},  // ties to even
      // the double of 2.8284271245 lies just above the tie
      {2.8284271245, "2.828427125"},            {0.00012345678905, "0.0001234567891"},
      // one to ten digits, with and without a point, and the zeros after "0."
      {0.0002, "0.0002"},                       {0.00102, "0.00102"},
      {7, "7"},       {42, "42"},       {0.25, "0.25"},       {1.5, "1.5"},     {987, "987"},
      {12.5, "12.5"}, {1234.5, "1234.5"},       {-0.012345, "-0.012345"},    {99999.9, "99999.9"},
      {1234567.25, "1234567.25"},               {123456789, "123456789"},   {0.1234567891, "0.1234567891"},
      {1000000000, "1000000000"},               {100, "100"},               {0.001, "0.001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ses_format_real(c.value), c.text) << c.value;
    EXPECT_EQ(ses_format_real(c.value), printed(c.value)) << c.value;
  }
  EXPECT_EQ(ses_format_real(std::nan("")), printed(std::nan("")));
  EXPECT_EQ(ses_format_real(-INFINITY), printed(-INFINITY));
}

// Short decimals (the coordinates of drawings), their neighbours one bit away, computed values,
// values around every power of ten and random bit patterns: each as printf writes it.
TEST(ScriptReals, AgreeWithPrintfEverywhere) {
  std::mt19937_64 random(2024);
  int differences = 0;
  auto check = [&](double v) {
    if (ses_format_real(v) != printed(v) && ++differences < 10)
      ADD_FAILURE() << std::hexfloat << v << ": " << ses_format_real(v) << " instead of " << printed(v);
  };
  for (int i = 0; i < 200000; ++i) {
    double decimal = static_cast<double>(random() % 20000000000ull) / std::pow(10.0, static_cast<int>(random() % 16));
    check(decimal);
    check(-decimal);
    check(std::nextafter(decimal, 1e300));
    check(std::nextafter(decimal, -1e300));
    check(std::sqrt(static_cast<double>(random() % 1000000)) / std::pow(10.0, static_cast<int>(random() % 14) - 4));
    std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    check(any);
  }
  for (int e = -12; e <= 12; ++e) {
    double p = std::pow(10.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 9.9999999995 * p, 9.999999999 * p,
                     9.99999999949999 * p, 9.99999999950001 * p, 1.00000000005 * p})
      check(v);
  }
  // Around the powers of two: the decimal exponent is taken from the binary one.
  for (int e = -16; e <= 36; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 1.5 * p, 1.9999999999 * p}) check(v);
  }
  // Halfway between two ten-digit decimals and a few bits to either side: exact ties (ties to
  // even, only for whole numbers of eleven digits) and the nearest values the rounding must tell apart.
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t n = 1000000000ull + random() % 9000000000ull;
    const int k = static_cast<int>(random() % 14);
    double v = (static_cast<double>(n) + 0.5) / std::pow(10.0, k);
    for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 7; ++step, v = std::nextafter(v, 1e300)) {
      check(v);
      check(-v);
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
