// tests/felsway/text_mirror_test.cpp - mirrored texts of the drawing's text export leave with their
// mirror flags: the characters' width is the height times the width factor.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "felsway_testing.h"
#include "text_export_testing.h"

using namespace felsway_testing;
using text_export::Writer;

namespace {

/// The value of a group of the TEXT entity whose string is text ("" when absent).
std::string group(const std::string& dxf, const std::string& text, const std::string& code) {
  const std::size_t at = dxf.find("  1\n" + text + "\n");
  if (at == std::string::npos) return "?";
  const std::size_t begin = dxf.rfind("  0\nTEXT\n", at);
  const std::size_t end = dxf.find("  0\n", at);
  const std::string entity = dxf.substr(begin, end - begin);
  const std::size_t g = entity.find(code + "\n");
  if (g == std::string::npos) return "";
  const std::size_t v = g + code.size() + 1;
  return entity.substr(v, entity.find('\n', v) - v);
}

TEST(TextMirror, FlagsFollowTheSignsOfHeightAndWidth) {
  const double pi = 3.14159265358979;
  const struct Row {
    const char* text;
    double height, width, angle;
    const char* flags;     // group 71
    double degrees;        // group 50
  } rows[] = {
      {"Plain", 3.5, 0.848, 0, "", 0},
      {"Back", 3.5, -0.848, 0, "2", 0},
      {"Down", -3.5, -0.848, 0, "4", 0},
      {"Turned", -3.5, 0.848, 0, "", 180},     // both mirrors: a half turn
      {"DownTurned", -3.5, -0.848, pi, "2", 0},  // the upright form of the same picture
      {"BackTurned", 3.5, -0.848, pi, "4", 0},
  };
  Writer w;
  w.layer(1, "Texte");
  w.onLayer("Texte", 1);
  int id = 1;
  double y = 0;
  for (const Row& r : rows) {
    w.record("text", std::to_string(id++));
    w.head();
    w.value(10.0);
    w.value(y);
    w.value(r.height);
    w.value(r.angle);
    for (double v : {10.0, 30.0, y + 2, y - 2}) w.value(v);
    w.value("mnone");
    w.value("0 ");
    w.value(r.width);
    w.value(20.0);
    w.value("str");
    w.value(std::to_string(std::string(r.text).size()));
    w.value(r.text);
    y += 10;
  }
  TempDir dir;
  writeFile(dir / "in.txt", w.text());
  const std::string config = writeConfig(dir);
  RunResult run = runFelsway({"-dxf12out", dir / "out.dxf", dir / "in.txt", config});
  ASSERT_EQ(run.code, 0) << run.out;
  const std::string dxf = readFile(dir / "out.dxf");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(group(dxf, r.text, " 71"), r.flags) << dxf;
    const std::string rotation = group(dxf, r.text, " 50");
    EXPECT_NEAR(rotation.empty() ? 0.0 : std::stod(rotation), r.degrees, 1e-4);  // the export's six decimals
    EXPECT_GT(std::stod(group(dxf, r.text, " 40")), 0);
  }
}

}  // namespace
