// felsway/src/messages/trc_trace.h - trc: trace hooks, fault-signal handlers and the run-time record.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <ctime>

/// Called on entry of every module function with its trace name; empty hook (inline: the
/// millions of calls of a large file cost nothing).
inline void trc_enter(const char*) {}
/// Called before every return of a module function; empty hook.
inline void trc_exit() {}

/// Duration of a translation.
struct RunTimeRecord {
  char* extraText1 = nullptr;
  char* extraText2 = nullptr;
  char* startText = nullptr;  // owned
  char* endText = nullptr;    // owned
  time_t startTime = 0;
  time_t endTime = 0;
  int reserved1 = 0;
  int reserved2 = 0;
  int totalHours = 0;
  int totalMinutes = 0;
  double totalSeconds = 0;
  int lastHours = 0;
  int lastMinutes = 0;
  double lastSeconds = 0;
  void clear();
  void release();
};
extern RunTimeRecord runTimes[2];

/// Start (stop 0) or stop a measurement; with accumulate the duration is added up.
int trc900(RunTimeRecord& record, int stop, int accumulate);
/// The accumulation of trc900 for a known elapsed number of seconds.
void trc_accumulate(RunTimeRecord& record, double seconds);

/// Stage number named in the signal texts.
extern int stageNumber;

/// 0 installs the SIGSEGV and SIGFPE handlers and keeps the previous ones; 1 restores them.
/// A signal sent by a process is reported (error 935) and the run goes on; a real
/// fault is reported and ends the process with kFaultExitCode, since returning
/// would repeat the faulting instruction.
void trc_signals(int restore);
/// Rebuilds the texts the handlers write (after the catalogue or the stage changed).
void trc_prepare_signal_texts();
/// File descriptor of the open protocol for the handlers, -1 when closed.
void trc_set_protocol_fd(int fd);
/// The run's temporary files, removed by the fault handler before it ends the process (copied
/// here, so that the handler needs no allocation); nullptr or empty names are skipped, a
/// later call replaces the list, count 0 clears it.
void trc_remove_on_fault(const char* const* names, int count);
/// Catches SIGTERM, SIGHUP and SIGINT: the run's temporaries (those of trc_remove_on_fault and
/// the files being replaced) are removed and the process ends with 128 + the signal's number,
/// the old files in place; once the run's output has taken its place the signal is passed
/// over and the run ends with its own code. A write beyond the file-size limit fails as a
/// full disk does.
void trc_stop_signals();
/// An output the run made empty before writing it (no old file was there), removed by the stop
/// handler as well; nullptr forgets it.
void trc_remove_on_stop(const char* path);
/// Holds SIGTERM, SIGHUP and SIGINT back (true) or lets them in again (false).
void trc_hold_stop_signals(bool hold);
/// Holds SIGTERM, SIGHUP and SIGINT back in the calling thread while it lives: a helper thread
/// started meanwhile never takes them, so that they reach the main thread, which holds them
/// back where a file is being made or put in place.
class TrcStopSignalsHeldBack {
 public:
  TrcStopSignalsHeldBack();
  ~TrcStopSignalsHeldBack();
  TrcStopSignalsHeldBack(const TrcStopSignalsHeldBack&) = delete;
  TrcStopSignalsHeldBack& operator=(const TrcStopSignalsHeldBack&) = delete;

 private:
  sigset_t before_;
};
/// Exit code with which a fault signal ends the process.
constexpr int kFaultExitCode = 50;
