// felsway/src/entity/ldv_services.h - the entry points of the readers, converters and the script writer that the entity model calls.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entity model sits below the IGES parsers and converters, the drawing-data reader and
// the script writer; they register their functions here at start-up. An entry left null
// is a service that is absent: the model goes on without it (no parser, no member, ...).
#pragma once

struct ElementHeader;
struct IgsGeneralNote;
struct IgsDimension;

using ParameterParser = int (*)(int entry);

struct EntityModelServices {
  // IGES parameter parsers, one per type (ldv966).
  ParameterParser pov100 = nullptr, pov110 = nullptr, pov120 = nullptr, pov130 = nullptr, pov140 = nullptr,
                  pov145 = nullptr, pov150 = nullptr, pov160 = nullptr, pov170 = nullptr, pov180 = nullptr,
                  pov190 = nullptr, pov200 = nullptr, pov210 = nullptr, pov220 = nullptr, pov225 = nullptr,
                  pov230 = nullptr, pov240 = nullptr, pov250 = nullptr, pov260 = nullptr, pov270 = nullptr,
                  pov280 = nullptr, pov314 = nullptr;
  // Reads the file's level functions before the entities are parsed (ldv966).
  int (*levelFunctions)() = nullptr;
  // Group mode of the IGES converters; 2 restarts subfigure definitions too (ldv201).
  int converterGroupMode = 0;

  // Drawing-data reader (OUT direction).
  int (*hse100)() = nullptr;
  /// Next element: 0 while elements remain.
  int (*hse110)(int* elementId, int* entityType, ElementHeader* header) = nullptr;
  void (*hse120)() = nullptr;
  /// Next member of a compound element: 0 and its id, non-zero at the end.
  int (*hse131)(int entry, int elementId, int* memberId) = nullptr;
  int (*hse211)(const char* kind, int* elementId) = nullptr;
  /// Next value line whole (reads at most size - 1 characters); 0 when a line was there.
  int (*readValueLine)(char* buffer, int size) = nullptr;
  /// Next word of the drawing data; 0 when a word was there.
  int (*readWord)(char* buffer, int size) = nullptr;

  // Script writer.
  void (*writeStatusPercent)(int percent) = nullptr;
  /// A new copy of the dimension's note (start points in place), owned by the caller; or null.
  IgsGeneralNote* (*ses506)(const IgsDimension& dimension) = nullptr;
  /// Tolerance texts of the dimension's notes; 0 when a word string was found, else -1.
  int (*dimensionToleranceTexts)(const IgsDimension& dimension, char* ch, char* symmetric, char* upper,
                                 char* lower) = nullptr;
  /// The joined note texts (at most size - 1 characters); the number of strings joined.
  int (*ses509)(const IgsDimension& dimension, int* count, int size, char* buffer) = nullptr;
};
extern EntityModelServices entityModelServices;
