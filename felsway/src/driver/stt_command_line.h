// felsway/src/driver/stt_command_line.h - the translator's command line, dialogue, usage and version texts, and its run.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// What the command line asked for.
struct CommandLine {
  std::string modeCode;  // "IPST", "IPRE", "DXFI", "DXFO", "DWGI", "DWGO"; the last mode option wins
  int modeCount = 0;
  std::string protocolPrefix;
  std::string levelWord;
  std::string language;
  std::string obdVersion;
  std::string fileNames[3];
  int nameCount = 0;
  int versionRequest = 0;
  int helpRequest = 0;
  int dialogueRequest = 0;
  int kitRoad = 0;
  int elementFileInput = 0;
  int elementFileOutput = 0;
  int kitOutputKind = -1;
  int kitReleaseCode = -1;
  std::string unknownRelease;  // an -acad release the program does not write
  double scale = 1.0;
};

/// Longest dialogue answer.
constexpr int kAnswerLength = 255;

/// 1 when there was no argument at all, else 0; the dialogue (with "-dia") reads
/// its answers from input and writes its prompts to output.
int parse_command_line(int start, int argc, const char* const* argv, CommandLine& line, FILE* input = stdin,
                       FILE* output = stdout);
/// The dialogue: 0 with the answers (mode word first), -1 when the user quits or the input ends.
int ask_command_line(const std::string& language, std::vector<std::string>& answers, FILE* input = stdin,
                     FILE* output = stdout);
void print_usage(const char* programPath, const std::string& language, FILE* out = stdout);
void print_version(const std::string& language, FILE* out = stdout);

/// The whole process from locale to exit code (main ends the process with it).
int felsway_main(int argc, const char* const* argv);
