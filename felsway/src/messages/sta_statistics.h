// felsway/src/messages/sta_statistics.h - sta: counting of entities by state, level and type, the protocol report.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

#include "messages/mfa_messages.h"

struct FormCount {
  int form = 0;
  char* name = nullptr;  // owned
  int levelBits = 0;
  int count = 0;
  int converted = 0;
  int special = 0;
  int ignored = 0;
  FormCount* left = nullptr;
  FormCount* right = nullptr;
};

struct TypeCount {
  int type = 0;
  char* name = nullptr;  // owned
  int count = 0;
  int converted = 0;
  int special = 0;
  int ignored = 0;
  TypeCount* left = nullptr;
  TypeCount* right = nullptr;
  FormCount* forms = nullptr;
};

/// The counters of one translation.
struct StatisticsRecord {
  int flagWord = 0;
  int secondFlagWord = 0;
  long sCount = 0;
  long gCount = 0;
  long dCount = 0;
  long pCount = 0;
  int total = 0;
  int converted = 0;
  int failed = 0;
  int reserved = 0;
  int matrices = 0;
  int special = 0;
  int ignored = 0;
  int blanked = 0;
  int g1 = 0, g2 = 0, g3 = 0, b1 = 0, b2 = 0, plus = 0, none = 0;
  TypeCount* types = nullptr;  // any node of the sorted list
};
extern StatisticsRecord statistics;

int sta100(StatisticsRecord& record);
int sta101(StatisticsRecord& target, const StatisticsRecord& source);
/// Counts every entity of the entity table, then names them from entityTabName.
int sta151(StatisticsRecord& record, const char* entityTabName);
/// Counts one entity as sta151 does for one index.
void sta_count_entity(StatisticsRecord& record, int type, int form, int levelBits, char state, char blankDigit,
                      int entityIndex);
TypeCount* sta152(StatisticsRecord& record, TypeCount* node, int type, int form, int levelBits, char state,
                  int entityIndex);
FormCount* sta153(FormCount* node, int form, int levelBits, char state, int entityIndex);
int sta154(StatisticsRecord& record);
int sta600(StatisticsRecord& record, const char* entityTabName);
/// Writes the statistics part of the protocol; withGlobal adds the IGES global section.
int sta510(FILE* out, StatisticsRecord& record, int withGlobal);
int sta001(FILE* out, char c);
void sta511(FILE* out);
void sta512(FILE* out, const StatisticsRecord& record);
void sta513(FILE* out, const StatisticsRecord& record);
void sta515(FILE* out, const char* title, const StatisticsRecord& record);
void sta555(FILE* out);
void sta575(FILE* out);
/// Sets the location that numbered messages report.
void sta800(int entityType, int value, char sectionLetter);
/// Advances the location's parameter pointer (every field of a directory entry: inline).
inline void sta820() { ++messageContext.parameterPointer; }
/// sta820 for fields fields at once.
inline void sta820(int fields) { messageContext.parameterPointer += fields; }
/// The smallest node of the type list (the list pointer may point at any node).
TypeCount* sta_first_type(const StatisticsRecord& record);
