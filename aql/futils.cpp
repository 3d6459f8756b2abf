// aql/futils.cpp - the interpreter's file utilities.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "aql/futils.h"

#include "core/platform.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aql/mem.h"
#include "aql/version.h"

extern const aql_version_info aql_version_futils = {__FILE__, __DATE__, __TIME__};

namespace {

struct fut_state {
    std::string wd;
    bool wd_read = false;
    std::string home;
    bool home_made = false;
    std::string progdir;
    bool progdir_made = false;
    std::string lib;
    std::string lib_expanded;
    bool lib_set = false;
};

fut_state& state() {
    static fut_state s;
    return s;
}

std::string with_slashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

} // namespace

void fut_getcwd() {
    char buffer[1025];
    if (!getcwd(buffer, sizeof buffer)) {
        std::fputs("ERROR: fut_getcwd() : Can't get to working dir (?]\n", stdout);
        return;
    }
    const char* p = buffer;
    if (std::strncmp(p, "/tmp_mnt", 8) == 0) p += 8;
    state().wd = p;
    state().wd_read = true;
}

aql_string fut_get_wd() {
    if (!state().wd_read) fut_getcwd();
    return aql_string(state().wd.c_str());
}

aql_string fut_get_home() {
    fut_state& s = state();
    if (!s.home_made) {
        const char* home = std::getenv("HOME");
        const char* drive = std::getenv("HOMEDRIVE");
        const char* path = std::getenv("HOMEPATH");
        if (home)
            s.home = home;
        else if (drive && path)
            s.home = std::string(drive) + path;
        else
            s.home = ".";
        s.home = with_slashes(s.home);
        s.home_made = true;
    }
    return aql_string(s.home.c_str());
}

aql_string fut_get_progdir() {
    fut_state& s = state();
    if (!s.progdir_made) {
        char exe[PATH_MAX + 1];
        ssize_t n = readlink("/proc/self/exe", exe, PATH_MAX);
        std::string dir = ".";
        if (n > 0) {
            exe[n] = 0;
            aql_string d, b;
            if (fut_get_dirname_basename(exe, &d, &b)) dir = d.text();
        }
        aql_string normal;
        if (fut_normalize_dirname(dir.c_str(), &normal, true)) dir = normal.text();
        s.progdir = with_slashes(dir);
        s.progdir_made = true;
    }
    return aql_string(s.progdir.c_str());
}

void fut_set_lib(const char* text) {
    if (!text || !*text || text[0] == '+') {
        std::printf("Can't set empty or recursive standard library path \"%s\"\n", text ? text : "");
        return;
    }
    fut_state& s = state();
    s.lib = text;
    if (!is_sep(s.lib.back())) s.lib += '/';
    s.lib_set = true;
    s.lib_expanded = fut_extend(s.lib.c_str()).text();
}

aql_string fut_get_lib() {
    if (!state().lib_set) {
        std::fputs("ERROR (internal): fut_get_lib() called before std_lib was set.\n", stdout);
        std::fputs("                  Using default: '#'\n", stdout);
        fut_set_lib("#");
    }
    return aql_string(state().lib_expanded.c_str());
}

aql_string fut_extend(const char* name) {
    if (!name || !*name) return aql_string("");
    aql_string prefix;
    switch (name[0]) {
    case '#': prefix = fut_get_progdir(); break;
    case '+': prefix = fut_get_lib(); break;
    case '~': prefix = fut_get_home(); break;
    default: return aql_string(name);
    }
    const char* rest = name + 1;
    while (is_sep(*rest)) ++rest;
    aql_string out(prefix.text());
    out.append_text(rest);
    return out;
}

void fut_extend_filename(const char* name, char buffer[256]) {
    aql_string e = fut_extend(name);
    if (e.length() > 255) std::printf("Extending the filename %s exceeds the maximum filename length ! \n", name);
    std::snprintf(buffer, 256, "%.255s", e.text());
}

bool fut_get_dirname_basename(const char* name, aql_string* directory, aql_string* base) {
    if (!directory || !base) {
        std::fputs("ERROR: fut_get_dirname_basename(): memory for parameters must be allocated from outside\n", stdout);
        return false;
    }
    if (!name || !*name) {
        std::fputs("ERROR: fut_get_dirname_basename(): input name has length null\n", stdout);
        return false;
    }
    char buffer[256];
    fut_extend_filename(name, buffer);
    std::string s = buffer;
    if (!s.empty() && is_sep(s.back())) s.pop_back();
    std::size_t cut = s.find_last_of("/\\");
    if (cut == std::string::npos) {
        directory->copy_text(".");
        base->copy_text(s.c_str());
    } else {
        directory->copy_text(s.substr(0, cut).c_str());
        base->copy_text(s.substr(cut + 1).c_str());
    }
    return true;
}

bool fut_normalize_dirname(const char* name, aql_string* result, bool is_directory) {
    if (!result) {
        std::fputs("ERROR: fut_normalize_dirname() : memory for parameter must be allocated from outside\n", stdout);
        return false;
    }
    aql_string dir, base;
    if (is_directory) {
        dir = fut_extend(name);
    } else {
        if (!fut_get_dirname_basename(name, &dir, &base)) return false;
        dir = fut_extend(dir.text());
    }
    std::string d = dir.text();
    for (char& c : d)
        if (c == '\\') c = '/';
    // realpath resolves the directory without changing the process's working directory.
    char resolved[PATH_MAX + 1];
    if (!realpath(d.c_str(), resolved)) return false;
    const char* p = resolved;
    if (std::strncmp(p, "/tmp_mnt", 8) == 0) p += 8;
    result->copy_text(p);
    if (!is_directory) {
        result->append_char('/');
        result->append(base);
    }
    return true;
}

bool fut_match(const char* name, const char* pattern, aql_string* capture) {
    // A star followed by more pattern takes one or more bytes; when the name is used up,
    // stars left at the end of the pattern take nothing. Back-tracking goes to the last star
    // only (giving it one more byte), which keeps the match linear in practice. Every star
    // is kept, however many the pattern has.
    struct star {
        const char* pattern;
        const char* start;
        std::size_t length;
    };
    std::vector<star> stars;
    const char* n = name;
    const char* p = pattern;
    while (*n) {
        if (*p == '*') {
            stars.push_back({p, n, 1});
            ++n;
            ++p;
            continue;
        }
        if (*p && *p == *n) {
            ++p;
            ++n;
            continue;
        }
        if (stars.empty()) return false;
        star& s = stars.back();
        ++s.length;
        n = s.start + s.length;
        p = s.pattern + 1;
    }
    while (*p == '*') ++p;
    if (*p) return false;
    if (capture) {
        std::string captured;
        for (const star& s : stars) captured.append(s.start, s.length);
        capture->copy_text(captured.c_str());
    }
    return true;
}

namespace {

// Files from this size on are mapped when asked to; smaller ones are read.
constexpr std::size_t map_from = std::size_t{1} << 20;

std::size_t page_size() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// Maps the file privately between two pages of zeros: the page before gives the four zero
// bytes before the text, the page after (or the rest of the file's last page, which reads as
// zeros) the two after it. Null when it cannot be mapped.
char* map_file(int fd, std::size_t size, std::size_t* mapped) {
    const std::size_t page = page_size();
    const std::size_t bytes = page + (size + page - 1) / page * page + page;
    void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    char* text = static_cast<char*>(base) + page;
    if (mmap(text, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        munmap(base, bytes);
        return nullptr;
    }
    *mapped = bytes;
    return static_cast<char*>(base);
}

} // namespace

fut_file::fut_file(const char* name, bool map) : name_(fut_extend(name)) {
    // Only regular files, opened without waiting: a directory or a device has no size to
    // read, and a FIFO would block the open.
    std::string reason;
    const int fd = open_regular_file(name_.text(), &reason);
    std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        failure_ = reason.empty() ? "it cannot be read" : reason;
        return;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        failure_ = "it is not a regular file";
        return;
    }
    long size = static_cast<long>(st.st_size);
    if (map && static_cast<std::size_t>(size) >= map_from) {
        buffer_ = map_file(fileno(f), static_cast<std::size_t>(size), &mapped_);
        if (buffer_) {
            std::fclose(f);
            text_ = buffer_ + page_size();
            size_ = static_cast<std::size_t>(size);
            return;
        }
    }
    buffer_ = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 6));
    if (!buffer_) {
        std::fclose(f);
        failure_ = "there is no memory for it";
        return;
    }
    std::memset(buffer_, 0, 4);
    text_ = buffer_ + 4;
    std::size_t got = size > 0 ? std::fread(text_, 1, static_cast<std::size_t>(size), f) : 0;
    if (got != static_cast<std::size_t>(size)) {
        got = 0;
        failure_ = "it could not be read whole";
    }
    size_ = got;
    text_[got] = 0;
    text_[got + 1] = 0;
    std::fclose(f);
}

fut_file::~fut_file() {
    if (mapped_)
        munmap(buffer_, mapped_);
    else
        std::free(buffer_);
}

void fut_file::release(const char* from, const char* to) {
    if (!text_ || from < text_ || to > text_ + size_ || from >= to) return;
    const std::size_t page = page_size();
    const auto first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const auto last = reinterpret_cast<std::uintptr_t>(to) / page * page;
    if (first >= last) return;
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) return;
    const std::size_t a = first - reinterpret_cast<std::uintptr_t>(text_), b = last - reinterpret_cast<std::uintptr_t>(text_);
    if (!released_.empty() && released_.back().second == a)
        released_.back().second = b;
    else
        released_.emplace_back(a, b);
}

bool fut_file::restore() {
    if (released_.empty()) return true;
    const int fd = open_regular_file(name_.text());
    if (fd < 0) return false;
    bool whole = true;
    for (const auto& [a, b] : released_) {
        std::size_t done = a;
        while (done < b) {
            const ssize_t got = pread(fd, text_ + done, b - done, static_cast<off_t>(done));
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        if (done < b) whole = false;
    }
    ::close(fd);
    released_.clear();
    return whole;
}
