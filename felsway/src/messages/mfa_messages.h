// felsway/src/messages/mfa_messages.h - mfa: numbered messages from the language catalogue, framed and routed.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Destination codes: 0, 8 console; 1, 22 protocol when open, else console;
// 2, 50 protocol when open and console; anything else nowhere.
// The issuer sets messageArgs before the call and clears it afterwards.
#pragma once

#include <string>

/// Pending arguments of the next numbered message.
struct MessageArgs {
  int integer = 0;
  char* text = nullptr;  // owned
  /// Frees the text, sets it null and zeroes the integer.
  void clear();
  /// Replaces the text with an owned copy (null clears it).
  void setText(const char* value);
};
extern MessageArgs messageArgs;

/// The current entity and section that location lines name.
struct MessageContext {
  int state = 0;  // whether an entity is named for the next messages, or their output held back
  int value = 0;
  int entityType = 0;
  int parameterPointer = 0;
  const char* sectionName = nullptr;  // a text of static storage, not copied
  void setSection(const char* name) { sectionName = name; }
};
extern MessageContext messageContext;

/// Explicit location of mfa126: a field of -1 takes the context's value.
struct MessageLocation {
  int entityType = -1;
  int parameterPointer = -1;
  int value = -1;
  int sectionCode = -1;  // 1 GLOBAL, 2 DIRECTORY, 3 PARAMETER, 4 TERMINATE, -1 context's name
};

/// Counters of issued messages (reset by the driver); the message level is settings.messageLevel.
extern int messageErrors;
extern int messageWarnings;
extern int messageInfos;

constexpr int kMaxCatalogueEntries = 1000;
constexpr int kMessageTextCapacity = 128;

/// Loads the catalogue named in translatorSession.catalogueName; a missing file leaves it empty.
void mfa000();
/// Loads a catalogue from a file name (what mfa000 does with the session's name).
void mfa_load(const char* fileName);
int mfa_entry_count();
/// Copies the text of number (at most capacity - 1 characters); 0, or -1 and an empty buffer.
int mfa051(int number, int capacity, int* length, char* buffer);
/// The text of number as mfa051 copies it (empty when missing or too long).
std::string mfa_text(int number);
/// Fills the '&i' and '&t' placeholders of number's text; status -1 when the number is missing.
void mfa050(int number, int intCount, const int* ints, const char* text, int textLength, int capacity,
            char* out, int* status);
/// The template expansion of mfa050 on a given text.
void mfa_expand(const char* templ, int intCount, const int* ints, const char* text, int textLength,
                int capacity, char* out);
/// The formatted text of number with the arguments its number takes; a module-wide buffer.
const char* mfa800(int number);
/// Issue an error / warning / information; the new counter value.
int mfa100(const char* module, int number, int destination);
int mfa110(const char* module, int number, int destination);
/// Message number sent by send (mfa100, mfa110, mfa120) with the catalogue text of consequence as
/// its text: what became of the entity the message is about.
int mfa_with_consequence(int (*send)(const char*, int, int), const char* module, int number, int consequence,
                         int destination);
int mfa120(const char* module, int number, int destination);
/// Message with its arguments given; kind 1 error, 2 warning, 3 information; location may be null.
void mfa126(const char* module, int number, int destination, int kind, int intCount, const int* ints,
            int pairCount, const int* pairs, const char* text, const MessageLocation* location);
/// Entity index non-zero: the context names that entry; 0: output suppressed until then.
void mfa130(int entityIndex, int value);
/// Writes text to the console (standard output, flushed).
void mfa010(const char* text);
/// Sends a framed text to its destination.
void mfa700(const char* module, int number, int destination, const char* text);
/// Frees the catalogue.
void mfa900();
/// Resets the three counters.
void mfa_reset_counters();
