// tests/felsway/ses_dimensions_test.cpp - the parts of a dimension's text, its format options, tolerance texts,
// placement and the deviations of DXF dimension notes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "driver/config.h"
#include "script/ses_dimensions.h"

namespace {

struct Str {
  std::string text;
  double x, y;
  double height = 3.5;
  double rotation = 0;
};

// A note of strings, each with a box width of its length times 0.7 of its height.
IgsGeneralNote note(const std::vector<Str>& strings) {
  IgsGeneralNote n;
  for (const Str& s : strings) {
    n.addText(s.text.c_str(), nullptr, Vector3d(s.x, s.y, 0), s.height, s.rotation, 1.57079633, 1.0, 0);
    NoteText& t = n.texts[n.textCount - 1];
    t.boxWidth = 0.7 * s.height * static_cast<double>(s.text.size());
    t.boxHeight = s.height;
  }
  return n;
}

std::string c(int code) { return std::string(1, static_cast<char>(code)); }

class DimensionTexts : public ::testing::Test {
protected:
  void SetUp() override { settings = SettingValues(); }
};

TEST_F(DimensionTexts, PatternRoadFindsValueSymbolFitAndRepeats) {
  struct Row {
    const char* what;
    std::string text;
    std::string value, symbol, pre, post, middle;
    int toleranceMode;
  } rows[] = {
      {"brackets: an auxiliary dimension", "(50)", "50", "()", "", "", "", 0},
      {"a fit behind the value", "25H7", "25", "", "", "", "H7", 2},
      {"a repeat in brackets", "(3x20=60)", "60", "3x20=", "(", ")", "", 0},
      {"a decimal comma", "12,5", "12.5", "", "", "", "", 0},
      {"a radius", "R10", "10", "", "R", "", "", 0},
      {"texts around the value", "ca. 40 mm", "40", "", "ca.", " mm", "", 0},  // the blank is the match's
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IgsGeneralNote n = note({{row.text, 0, 0}});
    DimensionTextParts t;
    ASSERT_EQ(ses501(n, 0, nullptr, t), 0);
    EXPECT_EQ(t.value, row.value);
    EXPECT_EQ(t.symbol, row.symbol);
    EXPECT_EQ(t.preText, row.pre);
    EXPECT_EQ(t.postText, row.post);
    EXPECT_EQ(t.middleText, row.middle);
    EXPECT_EQ(t.toleranceMode, row.toleranceMode);
  }
}

TEST_F(DimensionTexts, DeviationsStandBesideTheValue) {
  IgsGeneralNote n = note({{"50", 45, 21}, {"+0.1", 52, 23, 2}, {"-0.2", 52, 20, 2}});
  DimensionTextParts t;
  ASSERT_EQ(ses501(n, 0, nullptr, t), 0);
  EXPECT_EQ(t.value, "50");
  EXPECT_EQ(t.upperDeviation, "+0.1");
  EXPECT_EQ(t.lowerDeviation, "-0.2");
  EXPECT_DOUBLE_EQ(t.height, 3.5);
  EXPECT_NEAR(t.width, 52 + 0.7 * 2 * 4 - 45, 1e-9);  // to the right edge of the deviations
}

TEST_F(DimensionTexts, NotesThatAreNoDimensionText) {
  struct Row {
    const char* what;
    std::vector<Str> strings;
  } rows[] = {
      {"no string", {}},
      {"strings at different angles", {{"50", 0, 0}, {"H7", 5, 0, 3.5, 0.0002}}},
      {"the main piece is not the tallest", {{"50", 0, 0, 2}, {"TEXT", 0, 10, 5}}},
      {"no value at all", {{"ABC", 0, 0}}},
      {"three pieces on the value's line", {{"10", 0, 0}, {"A", 30, 0}, {"B", 60, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IgsGeneralNote n = note(row.strings);
    DimensionTextParts t;
    EXPECT_EQ(ses501(n, 0, nullptr, t), -1);
  }
  // The same angles closer than the tolerance are one angle.
  IgsGeneralNote n = note({{"50", 0, 0}, {"H7", 5.25, 0, 3.5, 0.00005}});
  DimensionTextParts t;
  EXPECT_EQ(ses501(n, 0, nullptr, t), 0);
}

TEST_F(DimensionTexts, PositionalRoadReadsTheStringsByPosition) {
  std::string attributes(26, ' ');
  IgsGeneralNote n = note({{"12,50 mm", 0, 0}, {"+0.1", 10, 2, 2}, {"-0.1", 10, -1, 2}, {"ca", -5, 0},
                           {"H7", 20, 0}, {"max", 25, 0}, {attributes, 0, 0}});
  DimensionTextParts t;
  ASSERT_EQ(ses501(n, 0, nullptr, t), 0);
  EXPECT_EQ(t.value, "12.50");
  EXPECT_EQ(t.digits, 2);
  EXPECT_EQ(t.showZeros, 1);
  EXPECT_EQ(t.upperDeviation, "+0.1");
  EXPECT_EQ(t.lowerDeviation, "-0.1");
  EXPECT_EQ(t.preText, "ca");
  EXPECT_EQ(t.middleText, "H7");
  EXPECT_EQ(t.postText, "max");
  EXPECT_EQ(t.toleranceMode, 1);
  EXPECT_EQ(t.symbol, attributes);
  // Six strings take the pattern road.
  IgsGeneralNote six = note({{"12", 0, 0}, {"A", 30, 0}, {"B", 60, 0}, {"C", 90, 0}, {"D", 120, 0}, {"E", 150, 0}});
  EXPECT_EQ(ses501(six, 0, nullptr, t), -1);
  // An empty value string gives 127 decimals.
  IgsGeneralNote empty = note({{" ", 0, 0}, {"+0.1", 10, 2, 2}, {"-0.1", 10, -1, 2}, {"", 0, 0}, {"", 0, 0},
                               {"", 0, 0}, {attributes, 0, 0}});
  ASSERT_EQ(ses501(empty, 0, nullptr, t), 0);
  EXPECT_EQ(t.digits, 127);
}

TEST(DimensionFormat, FormatOptionsGroups) {
  std::string attributes(26, ' ');
  attributes.replace(8, 2, "DU");
  attributes.replace(4, 2, "PR");
  IgsLeader plain;
  EXPECT_EQ(ses502(2, 1, "3x", nullptr, nullptr, 0, 0, 'a'),
            "{ { \"digits\", 2 } \"show_zeros\" \"repet\" { \"repeat\" 3 } }");
  EXPECT_EQ(ses502(0, 0, attributes, nullptr, nullptr, 0, 0, 'a'), "{ { \"digits\", 0 } \"diam\" \"control\" }");
  EXPECT_EQ(ses502(1, 0, c(24), nullptr, nullptr, 0, 0, 'a'), "{ { \"digits\", 1 } \"square\" }");
  EXPECT_EQ(ses502(0, 0, "()", nullptr, nullptr, 0, 0, 'a'), "{ { \"digits\", 0 } \"aux\" }");
  // A radius with two ordinary arrows still points its arrow to the left.
  EXPECT_EQ(ses502(0, 0, "", &plain, &plain, 0, 0, 'r'), "{ { \"digits\", 0 } \"arrow_left\" }");
  IgsLeader blanked;
  blanked.attributes.status.blank = 1;
  EXPECT_EQ(ses502(0, 0, "", &blanked, &plain, 0, 0, 'a'), "{ { \"digits\", 0 } \"right_half\" }");
  EXPECT_EQ(ses502(0, 0, "", &blanked, &plain, 0, 0, 'w'), "{ { \"digits\", 0 } \"left_half\" }");
  EXPECT_EQ(ses502(0, 0, "", &blanked, &plain, 0, 0, 'c'), "{ { \"digits\", 0 } }");
}

TEST(DimensionFormat, ToleranceTextsAreSorted) {
  struct Row {
    std::string fit, upper, lower, middle;
    ToleranceTexts expected;
  } rows[] = {
      {"", "+0.1", "-0.1", "", {"", "@0310.1", "", ""}},
      {"", "0.05", "0.05", "", {"", "0.05", "", ""}},
      {"", "+0.2", "-0.1", "", {"", "", "-0.1", "+0.2"}},
      {"H7", "+0.2", "-0.1", "", {"H7", "", "", ""}},
      {"", "", "", c(31) + "0.1", {"", "@0310.1", "", ""}},
      {"", "", "", "", {"", "", "", ""}},
  };
  for (const Row& row : rows) {
    ToleranceTexts t;
    ses504(row.fit, row.upper, row.lower, row.middle, t);
    EXPECT_EQ(t.fit, row.expected.fit);
    EXPECT_EQ(t.single, row.expected.single);
    EXPECT_EQ(t.lower, row.expected.lower);
    EXPECT_EQ(t.upper, row.expected.upper);
  }
}

IgsLeader leader(double hx, double hy, std::vector<std::pair<double, double>> segments) {
  IgsLeader l;
  l.arrowPoint = Vector3d(hx, hy, 0);
  l.segmentCount = static_cast<int>(segments.size());
  l.segmentPoints.reset(new Vector3d[segments.size()]);
  for (size_t i = 0; i < segments.size(); ++i)
    l.segmentPoints[i] = Vector3d(segments[i].first, segments[i].second, 0);
  return l;
}

TEST(DimensionPlacementTest, RadiusFormsAndOffsets) {
  Vector3d centre(0, 0, 0);
  DimensionPlacement out;
  // From outside the arc, not through the centre: short form, anchor 1.5 radii out.
  IgsLeader outside = leader(10, 0, {{20, 0}});
  ASSERT_EQ(ses503(&outside, nullptr, &centre, 10, Vector3d(20, 0, 0), 3.5, 0, 8, 'r', out), 0);
  EXPECT_EQ(out.radiusWord, "\"is_shortradiusmeasure\"");
  EXPECT_DOUBLE_EQ(out.anchorX, 15);
  EXPECT_DOUBLE_EQ(out.anchorY, 0);
  // From inside through the centre: long form, anchor halfway.
  IgsLeader inside = leader(10, 0, {{0, 0}});
  ASSERT_EQ(ses503(&inside, nullptr, &centre, 10, Vector3d(3, 1, 0), 3.5, 0, 4, 'r', out), 0);
  EXPECT_EQ(out.radiusWord, "\"is_longradiusmeasure\"");
  EXPECT_DOUBLE_EQ(out.anchorX, 5);
  EXPECT_DOUBLE_EQ(out.along, 0);
  // A text 1.3 heights beside the middle of a linear dimension line is offset; 1.1 heights not.
  IgsLeader a = leader(0, 0, {{40, 0}}), b = leader(100, 0, {{60, 0}});
  ASSERT_EQ(ses503(&a, &b, nullptr, 0, Vector3d(46, 1.3 * 3.5, 0), 3.5, 0, 8, 'a', out), 0);
  EXPECT_NEAR(out.across, 1.3 * 3.5, 1e-9);
  ASSERT_EQ(ses503(&a, &b, nullptr, 0, Vector3d(46, 1.1 * 3.5, 0), 3.5, 0, 8, 'a', out), 0);
  EXPECT_EQ(out.across, 0);
  // Coinciding arrowheads of a single leader's segment give no dimension line.
  IgsLeader dot = leader(5, 5, {{5, 5}});
  EXPECT_EQ(ses503(&dot, nullptr, nullptr, 0, Vector3d(), 3.5, 0, 8, 'a', out), -1);
  EXPECT_EQ(ses503(nullptr, nullptr, nullptr, 0, Vector3d(), 3.5, 0, 8, 'a', out), -1);
}

TEST(DimensionDeviations, NotesOfADxfDimension) {
  auto withNotes = [](std::vector<std::vector<Str>> notes) {
    auto d = std::make_unique<IgsDimension>();
    d->parts.reset(new IgsSubEntity[notes.size()]);
    d->partCount = static_cast<int>(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      d->parts[i].type = 212;
      *d->parts[i].parameters.create<IgsGeneralNote>() = note(notes[i]);
    }
    return d;
  };
  std::string symmetric, upper, lower;
  auto d = withNotes({{{"50", 0, 0}}, {{"0.2", 10, 2, 1.8}}, {{"-0.1", 10, 0, 1.8}}});
  EXPECT_EQ(ses_dimension_deviations(*d, nullptr, &symmetric, &upper, &lower), 0);
  EXPECT_EQ(upper, "+0.2");
  EXPECT_EQ(lower, "-0.1");
  auto pm = withNotes({{{"50", 0, 0}, {"%%p0.05", 10, 0, 1.8}}});
  EXPECT_EQ(ses_dimension_deviations(*pm, nullptr, &symmetric, &upper, &lower), 0);
  EXPECT_EQ(symmetric, "@+-0.05");
  auto none = withNotes({{{"50", 0, 0}}});
  upper.clear();
  EXPECT_EQ(ses_dimension_deviations(*none, nullptr, &symmetric, &upper, &lower), -1);
}

}  // namespace
