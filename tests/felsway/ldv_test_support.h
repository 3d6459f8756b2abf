// tests/felsway/ldv_test_support.h - a fixture that gives each entity-table test a fresh module state.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/config.h"
#include "entity/igs_attributes.h"
#include "entity/ldv_entity_table.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"
#include "driver/stt_sections.h"

/// Saves and restores the module-wide state the entity table depends on; the table itself
/// is released after each test, so LeakSanitizer sees every allocation come back.
class EntityTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedMode_ = modeFlags;
    savedSections_ = sectionRecord;
    savedServices_ = entityModelServices;
    savedTest_ = settings.testLevel;
    savedLevel_ = settings.messageLevel;
    entityModelServices = EntityModelServices();
    modeFlags.word = ModeFlags::IN;
    modeFlags.requiredLevels = 0;
    settings.testLevel = 0;
    settings.messageLevel = -1;  // messages are counted, not printed
    mfa_reset_counters();
    ALLG_SYST_EPSL = 0.0001;
    ldv060();
  }
  void TearDown() override {
    ldv135();
    modeFlags = savedMode_;
    sectionRecord = savedSections_;
    entityModelServices = savedServices_;
    settings.testLevel = savedTest_;
    settings.messageLevel = savedLevel_;
  }

  /// A table of n entries, each filled by ldv125 with the given types.
  void makeEntries(std::initializer_list<int> types) {
    ASSERT_EQ(ldv130(static_cast<int>(types.size())), 0);
    for (int t : types) {
      int i = ldv125();
      ASSERT_GT(i, 0);
      entityTable[i].type = t;
    }
  }

  static std::string line1(int type, int pointer, int level, int view, int matrix, const char* status, int seq,
                           int font = 0) {
    char b[128];
    std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d%8d%8d%-8.8sD%7d", type, pointer, 0, font, level, view, matrix, 0,
                  status, seq);
    return b;
  }

  ModeFlags savedMode_;
  SectionRecord savedSections_;
  EntityModelServices savedServices_;
  int savedTest_ = 0;
  int savedLevel_ = 0;
};
