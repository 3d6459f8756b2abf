// felsway/src/classlib/oxu_msg.h - oxu_msg: the DWG side's message system (composed text, levels, message file).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

/// Messages are emitted with a level from 0 (a note) up to 4 (fatal); 5 continues the message
/// before, 6 is printed as it stands.
constexpr int kOxuMsgBufferSize = 512;

/// The message being composed (at most 511 characters; longer text is cut).
std::ostream& oxu_msg_stream();
/// The composed text so far.
const char* oxu_msg_buffer();
/// 0 when loaded; else the system error number, after reporting.
int oxu_msg_load(const char* fileName);
/// The text for key from the message file, else dflt; trailing '~' become blanks.
/// The result stays valid until the next call.
const char* oxu_msg_text(const char* key, const char* dflt);
/// Sends the composed message on if its level is at or above the threshold, then clears it.
void oxu_msg_emit(int level);
/// The messages emitted at the level (0 to 4, shown or not) since the last reset; the driver's
/// summary counts them with its own.
int oxu_msg_emitted(int level);
void oxu_msg_reset_counts();
/// Writes header (or indentation) and text to the error stream.
std::ostream& oxu_msg_output(int level, const char* text);
void oxu_msg_flush();
void oxu_msg_reset();
void oxu_msg_print_all();
int oxu_msg_command(int count, const char* const* arguments);
void oxu_msg_set_threshold(int threshold);
/// Where oxu_msg_output writes (the error stream by default; tests redirect it).
void oxu_msg_set_sink(std::ostream* sink);
