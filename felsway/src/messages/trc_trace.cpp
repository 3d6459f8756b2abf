// felsway/src/messages/trc_trace.cpp - trc: trace hooks, fault-signal handlers and the run-time record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/trc_trace.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/config.h"
#include "messages/mfa_messages.h"
#include "driver/scl_utils.h"
#include "kit/kit_file_io.h"

RunTimeRecord runTimes[2];
int stageNumber = 0;

void RunTimeRecord::clear() { *this = RunTimeRecord(); }

void RunTimeRecord::release() {
  free(extraText1);
  free(extraText2);
  free(startText);
  free(endText);
  clear();
}

namespace {

void setText(char*& target, const char* text) {
  size_t n = strlen(text) + 1;
  char* fresh = static_cast<char*>(realloc(target, n));
  if (!fresh) return;
  memcpy(fresh, text, n);
  target = fresh;
}

}  // namespace

void trc_accumulate(RunTimeRecord& r, double s) {
  int m = static_cast<int>(s / 60);
  r.lastSeconds = s - 60.0 * m;
  r.lastHours = m / 60;
  r.lastMinutes = m - 60 * r.lastHours;
  if (settings.testLevel >= 10)
    printf("trc900 : Aktueller Wert                -> %2d h %2d m %f s \n", r.lastHours, r.lastMinutes,
           r.lastSeconds);
  r.totalHours += r.lastHours;
  r.totalMinutes += r.lastMinutes;
  r.totalSeconds += r.lastSeconds;
  if (r.totalSeconds >= 60) {
    int carry = static_cast<int>(r.totalSeconds / 60);
    r.totalMinutes += carry;
    r.totalSeconds -= 60.0 * carry;
  }
  if (r.totalMinutes > 59) {
    r.totalHours += r.totalMinutes / 60;
    r.totalMinutes %= 60;
  }
  if (settings.testLevel >= 10)
    printf("trc900 : Auflaufwert bei Summenbildung -> %2d h %2d m %f s \n", r.totalHours, r.totalMinutes,
           r.totalSeconds);
}

int trc900(RunTimeRecord& r, int stop, int accumulate) {
  trc_enter("trc900");
  time_t now;
  const char* text = scl_date_time(2, &now);
  if (!stop) {
    setText(r.startText, text);
    r.startTime = now;
    r.reserved1 = r.reserved2 = 0;
  } else {
    setText(r.endText, text);
    r.endTime = now;
    if (accumulate) trc_accumulate(r, difftime(r.endTime, r.startTime));
  }
  trc_exit();
  return 0;
}

// ---------------------------------------------------------------------------
// Signal handlers. The message frame is prepared outside the handler; the
// handler itself only reads prepared bytes, formats the time with its own
// arithmetic and calls write(), time() and _exit().

namespace {

constexpr int kChunkSize = 512;
struct SignalText {
  char head[kChunkSize];  // "\n<header 90> (935) <text 93> SYST_TRAP, "
  char body[kChunkSize];  // "\n<text of 935>\n"
};
SignalText segvText;
SignalText fpeText;
long utcOffset = 0;
volatile sig_atomic_t protocolFd = -1;

struct sigaction oldSegv;
struct sigaction oldFpe;
bool installed = false;

void writeAll(int fd, const char* text, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

void put2(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 10 % 10);
  p[1] = static_cast<char>('0' + v % 10);
}

// "dd.mm.yyyy hh:mm:ss" from calendar seconds (days-to-civil conversion).
void formatTime(time_t when, char* out) {
  long long local = static_cast<long long>(when) + utcOffset;
  long long days = local / 86400;
  long long secs = local % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  long long z = days + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  if (m <= 2) ++y;
  put2(out, d);
  out[2] = '.';
  put2(out + 3, m);
  out[5] = '.';
  int year = static_cast<int>(y);
  out[6] = static_cast<char>('0' + year / 1000 % 10);
  out[7] = static_cast<char>('0' + year / 100 % 10);
  put2(out + 8, year % 100);
  out[10] = ' ';
  put2(out + 11, static_cast<int>(secs / 3600));
  out[13] = ':';
  put2(out + 14, static_cast<int>(secs / 60 % 60));
  out[16] = ':';
  put2(out + 17, static_cast<int>(secs % 60));
  out[19] = 0;
}

void report(const SignalText& text) {
  if (settings.messageLevel < 1) return;
  char when[24];
  formatTime(time(nullptr), when);
  int fds[2] = {protocolFd, 1};
  for (int fd : fds) {
    if (fd < 0) continue;
    writeAll(fd, text.head, strlen(text.head));
    writeAll(fd, when, strlen(when));
    writeAll(fd, text.body, strlen(text.body));
  }
}

// The temporaries a fault removes, copied at registration.
constexpr int kFaultFiles = 8;
constexpr size_t kFaultNameSize = 1024;
char faultFiles[kFaultFiles][kFaultNameSize];
volatile sig_atomic_t faultFileCount = 0;

// Sent signals (kill, raise) are reported and the run goes on; a real fault
// cannot be returned into, so it ends the process after the report and
// removes the run's temporaries.
void onSignal(int sig, siginfo_t* info, void*) {
  report(sig == SIGSEGV ? segvText : fpeText);
  ++messageErrors;
  if (info && info->si_code > 0) {
    for (int i = 0; i < faultFileCount; ++i)
      if (faultFiles[i][0]) unlink(faultFiles[i]);
    _exit(kFaultExitCode);
  }
}

void prepare(SignalText& out, const char* what) {
  char header[kMessageTextCapacity], label[kMessageTextCapacity];
  int n = 0;
  mfa051(90, kMessageTextCapacity, &n, header);
  mfa051(93, kMessageTextCapacity, &n, label);
  snprintf(out.head, sizeof out.head, "\n%s (%d) %s %s, ", header, 935, label, "SYST_TRAP");
  char arg[64];
  snprintf(arg, sizeof arg, "%s %d", what, stageNumber);
  char templ[kMessageTextCapacity];
  mfa051(935, kMessageTextCapacity, &n, templ);
  char body[kChunkSize - 4];
  mfa_expand(templ, 0, nullptr, arg, static_cast<int>(strlen(arg)), sizeof body, body);
  snprintf(out.body, sizeof out.body, "\n%s\n", body);
}

}  // namespace

void trc_remove_on_fault(const char* const* names, int count) {
  faultFileCount = 0;
  int n = 0;
  for (int i = 0; i < count && n < kFaultFiles; ++i) {
    if (!names[i] || !names[i][0] || strlen(names[i]) >= kFaultNameSize) continue;
    memcpy(faultFiles[n], names[i], strlen(names[i]) + 1);
    ++n;
  }
  faultFileCount = n;
}

namespace {

char createdOutput[4096];
volatile sig_atomic_t createdOutputSet = 0;

void onStopSignal(int sig) {
  // The output is in place: the run ends with its own code.
  if (kit::output_in_place()) return;
  for (int i = 0; i < faultFileCount; ++i)
    if (faultFiles[i][0]) unlink(faultFiles[i]);
  if (createdOutputSet) unlink(createdOutput);
  kit::abandon_replacing();
  _exit(128 + sig);
}

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

void trc_remove_on_stop(const char* path) {
  createdOutputSet = 0;
  if (!path || !*path || strlen(path) >= sizeof createdOutput) return;
  memcpy(createdOutput, path, strlen(path) + 1);
  createdOutputSet = 1;
}

void trc_stop_signals() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = onStopSignal;
  sigfillset(&sa.sa_mask);
  for (int s : kStopSignals) sigaction(s, &sa, nullptr);
  signal(SIGXFSZ, SIG_IGN);
}

void trc_hold_stop_signals(bool hold) {
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : kStopSignals) sigaddset(&stops, s);
  pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

TrcStopSignalsHeldBack::TrcStopSignalsHeldBack() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : kStopSignals) sigaddset(&stops, s);
  pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

TrcStopSignalsHeldBack::~TrcStopSignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void trc_prepare_signal_texts() {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  utcOffset = t.tm_gmtoff;
  prepare(segvText, "SEGMENTATION VIOLATION");
  prepare(fpeText, "ARITHMETIC TRAP EXEPTION");
}

void trc_set_protocol_fd(int fd) { protocolFd = fd; }

void trc_signals(int restore) {
  if (restore) {
    if (installed) {
      sigaction(SIGSEGV, &oldSegv, nullptr);
      sigaction(SIGFPE, &oldFpe, nullptr);
      installed = false;
    }
    return;
  }
  trc_prepare_signal_texts();
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_sigaction = onSignal;
  // SIGSEGV does not install itself again; SIGFPE stays installed.
  sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
  struct sigaction prevSegv, prevFpe;
  sigaction(SIGSEGV, &sa, &prevSegv);
  sa.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &sa, &prevFpe);
  if (!installed) {
    oldSegv = prevSegv;
    oldFpe = prevFpe;
    installed = true;
  }
}
