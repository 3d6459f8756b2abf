// felsway/kit/kit_file_io.cpp - regular-file reading and whole-file replacing for the translator.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/kit_file_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kit {

namespace {

// The temporaries being written, for abandon_replacing: fixed buffers, no allocation there.
constexpr int kSlotCount = 16;
constexpr size_t kSlotSize = 4096;
char slotPaths[kSlotCount][kSlotSize];
volatile sig_atomic_t slotUsed[kSlotCount];

int takeSlot(const std::string& path) {
  if (path.size() >= kSlotSize) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (slotUsed[i]) continue;
    memcpy(slotPaths[i], path.c_str(), path.size() + 1);
    slotUsed[i] = 1;
    return i;
  }
  return -1;
}

void releaseSlot(int slot) {
  if (slot >= 0) slotUsed[slot] = 0;
}

struct Replacing {
  FILE* file;
  std::string target, temporary;
  int slot;
};

std::vector<Replacing>& replacing() {
  static std::vector<Replacing> open;
  return open;
}

void finishAtExit() {
  while (!replacing().empty()) close_replacing(replacing().back().file, true);
}

mode_t newFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The file a write to path goes to: the target (a link of our own or root's resolved) and a new
// temporary beside it with the mode the file is to have, or, for a device or a FIFO, the target
// itself (temporary empty). The descriptor or -1 (errno set).
// The template of a temporary beside target: its name and ".XXXXXX", the name cut so that the
// whole stays within what the file system takes for one name.
std::string temporaryBeside(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  std::string name = target;
  if (target.size() - start + kSuffix > NAME_MAX) name.resize(start + NAME_MAX - kSuffix);
  return name + ".XXXXXX";
}

// The file a path names through the links of our own (or root's) on it, also when that file
// does not exist yet: a link of ours is always written through, dangling or not; one someone
// else planted is the file to replace. False (errno ELOOP) for links that lead in a loop.
bool followOwnLinks(std::string& target) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link;
    if (lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    if (link.st_uid != geteuid() && link.st_uid != 0) return true;
    std::string text(static_cast<size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return true;
    text.resize(static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    target = text[0] == '/' || slash == std::string::npos ? text : target.substr(0, slash + 1) + text;
  }
  errno = ELOOP;
  return false;
}

int openTarget(const char* path, std::string& target, std::string& temporary, int& slot) {
  temporary.clear();
  slot = -1;
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  target = path;
  if (!followOwnLinks(target)) return -1;
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // Renaming over a device or a FIFO would replace it; written as it is, without waiting.
    int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  std::string name = temporaryBeside(target);
  // Made and tracked with the signals held back, so that no signal comes in between.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  int fd = mkostemp(name.data(), O_CLOEXEC);
  const int error = errno;
  if (fd >= 0) slot = takeSlot(name);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) {
    errno = error;
    return -1;
  }
  temporary = name;
  struct stat old;
  fchmod(fd, lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : newFileMode());
  return fd;
}

volatile sig_atomic_t outputInPlace = 0;

bool finishTarget(const Replacing& r, bool keep) {
  bool ok = keep;
  if (ok) {
    // Noted before the rename: a signal handler that sees it leaves the file in place.
    const sig_atomic_t before = outputInPlace;
    outputInPlace = 1;
    if (rename(r.temporary.c_str(), r.target.c_str()) != 0) {
      ok = false;
      outputInPlace = before;
    }
  }
  if (!ok) {
    int error = errno;
    unlink(r.temporary.c_str());
    errno = error;
  }
  releaseSlot(r.slot);
  return ok;
}

}  // namespace

FILE* open_regular(const char* path, const char* mode) {
  if (!path || !*path) {
    errno = ENOENT;
    return nullptr;
  }
  int fd;
  do fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, mode ? mode : "r");
  if (!f) close(fd);
  return f;
}

Result<std::string> read_regular(const std::string& path) {
  FILE* f = open_regular(path.c_str(), "rb");
  if (!f) {
    const char* why = errno == EISDIR ? "it is a folder" : errno == EINVAL ? "it is not a regular file" : strerror(errno);
    return Error{ErrorCode::FileOpen, path + ": " + why};
  }
  struct stat st;
  std::string content;
  if (fstat(fileno(f), &st) == 0 && st.st_size > 0) content.resize(static_cast<size_t>(st.st_size));
  size_t got = content.empty() ? 0 : fread(content.data(), 1, content.size(), f);
  bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) return Error{ErrorCode::FileRead, path + ": read error"};
  content.resize(got);
  return content;
}

FILE* open_replacing(const char* target, const char* mode) {
  static const bool finishing = atexit(finishAtExit) == 0;
  (void)finishing;
  Replacing r{nullptr, {}, {}, -1};
  int fd = openTarget(target, r.target, r.temporary, r.slot);
  if (fd < 0) return nullptr;
  r.file = fdopen(fd, mode ? mode : "w");
  if (!r.file) {
    int error = errno;
    close(fd);
    if (!r.temporary.empty()) finishTarget(r, false);
    errno = error;
    return nullptr;
  }
  if (!r.temporary.empty()) replacing().push_back(r);
  return r.file;
}

bool close_replacing(FILE* f, bool keep) {
  if (!f) return false;
  auto& open = replacing();
  auto it = std::find_if(open.begin(), open.end(), [f](const Replacing& r) { return r.file == f; });
  // A device or a FIFO written as it is: every write counts as well.
  bool ok = fflush(f) == 0 && !ferror(f);
  if (ok && it != open.end() && fsync(fileno(f)) != 0 && errno != EINVAL) ok = false;
  int error = errno;
  if (fclose(f) != 0) {
    ok = false;
    error = errno;
  }
  if (it == open.end()) {
    errno = error;
    return ok && keep;
  }
  Replacing r = *it;
  open.erase(it);
  if (!ok) errno = error;
  return finishTarget(r, ok && keep) && ok;
}

Status write_replacing(const std::string& path, std::string_view bytes) {
  // A failure leaves errno at the system's reason that its message gives.
  auto failed = [&](ErrorCode code, int error) {
    Status s = status(code, path + ": " + strerror(error));
    errno = error;
    return s;
  };
  FILE* f = open_replacing(path.c_str(), "wb");
  if (!f) return failed(ErrorCode::FileOpen, errno ? errno : EIO);
  bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int error = written ? 0 : errno;
  if (!close_replacing(f, written) || !written) return failed(ErrorCode::FileWrite, error ? error : errno ? errno : EIO);
  return status_ok();
}

FILE* create_in_place(const char* path, const char* mode) {
  std::string target, temporary;
  int slot = -1;
  int fd = -1;
  struct stat st;
  if (path && *path && lstat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode)) {
    fd = openTarget(path, target, temporary, slot);   // a device or a FIFO: as it is
  } else if (path && *path && !(lstat(path, &st) == 0 && S_ISDIR(st.st_mode))) {
    // Made beside it and put in its place at once; a link there is replaced, not followed. No
    // signal comes in between.
    temporary = temporaryBeside(path);
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0) {
      fchmod(fd, lstat(path, &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : newFileMode());
      if (rename(temporary.c_str(), path) != 0) {
        int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        fd = -1;
      }
    }
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
  } else {
    errno = path && *path ? EISDIR : ENOENT;
  }
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, mode ? mode : "w");
  if (!f) close(fd);
  return f;
}

bool output_in_place() { return outputInPlace != 0; }

void abandon_replacing() {
  for (int i = 0; i < kSlotCount; ++i)
    if (slotUsed[i]) unlink(slotPaths[i]);
}

}  // namespace kit
