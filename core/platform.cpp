// core/platform.cpp - environment, directories, the private exchange folder and file tests on Linux.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform.h"

#include <cctype>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#include <thread>
#include <vector>

#include "core/file_names.h"
#include "core/format.h"
#include "core/process.h"

using wendra::Error;
using wendra::Result;
using wendra::Status;

namespace {

std::string slashes_only(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Error exchange_error(const std::string& dir, const char* why) {
    return Error{platform_error_exchange_dir,
                 format_string("Austauschordner %s: %s", dir.c_str(), why), "exchange_dir"};
}

// Creates the folder with mode 0700, or takes an existing one when it is a real folder of
// this user; a wider mode is narrowed. The checks run on an open descriptor, so a link
// swapped in between cannot redirect them.
Result<std::string> private_folder(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return exchange_error(dir, std::strerror(errno));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return exchange_error(dir, "ist kein Ordner (oder ein Verweis)");
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return exchange_error(dir, std::strerror(errno));
    }
    if (st.st_uid != geteuid()) {
        close(fd);
        return exchange_error(dir, "gehoert einem anderen Benutzer");
    }
    if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        int e = errno;
        close(fd);
        return exchange_error(dir, std::strerror(e));
    }
    close(fd);
    return dir;
}

// mkdir -p with mode 0700 for the folders it creates.
bool make_folders(const std::string& dir) {
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool stat_native(std::string_view path, struct stat& st) {
    std::string p = native_path(path);
    return !p.empty() && stat(p.c_str(), &st) == 0;
}

} // namespace

const char* env_text(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::string home_directory() {
    if (const char* home = env_text("HOME")) return home;
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "";
}

std::string host_name(std::size_t bufferSize) {
    if (bufferSize == 0) return "";
    std::string buffer(bufferSize, '\0');
    if (::gethostname(buffer.data(), bufferSize) != 0) return "";
    const std::size_t end = buffer.find('\0');
    if (end == std::string::npos) return "";   // cut short: no terminator within the buffer
    buffer.resize(end);
    return buffer;
}

const C_user_template user_directory_templates[4] = {
    {"lib/wendra_colors.cfg", "wendra_colors.cfg"},
    {"tiff/tiff.cfg", "tiff.cfg"},
    {"tiff/jpg.cfg", "jpg.cfg"},
    {"tiff/pdf.cfg", "pdf.cfg"},
};

namespace {

bool writable_folder(const std::string& dir) {
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

// Copies a template into a new file (0600); an existing file is left alone.
void copy_user_template(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        close(in);
        return;
    }
    char buffer[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!write_fully(out, std::string_view(buffer, static_cast<std::size_t>(n)))) {
            ok = false;
            break;
        }
    }
    close(in);
    if (close(out) != 0) ok = false;
    // A half-written file would stand for the template next time.
    if (!ok) unlink(to.c_str());
}

// Makes "dir" (when missing) and "dir/defaults" with mode 0700 and fills "defaults" from the
// installation's templates; the error names what could not be made.
Status set_up_user_folder(const std::string& dir, const std::string& install) {
    const std::string defaults = dir + "/defaults";
    for (const std::string& d : {dir, defaults})
        if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST)
            return Error{platform_error_create, format_string("%s: %s", d.c_str(), std::strerror(errno)), "user_directory"};
    if (!writable_folder(defaults))
        return Error{platform_error_create, format_string("%s: nicht beschreibbar", defaults.c_str()), "user_directory"};
    const std::string shipped = native_path(install);
    for (const C_user_template& t : user_directory_templates)
        copy_user_template(join_path(shipped, t.shipped), join_path(defaults, t.name));
    return Status::success();
}

} // namespace

C_user_directory find_user_directory(const std::string& install, bool set_up) {
    C_user_directory found;
    const std::string home = home_directory();
    const std::string wendra = home.empty() ? std::string() : join_path(home, "Wendra");
    if (const char* user = env_text("WDN_USERDIR")) {
        found.path = user;
    } else if (!wendra.empty() && is_directory(join_path(wendra, "defaults"))) {
        found.path = wendra;
    } else if (!set_up) {
        return found;
    } else {
        const std::string first = wendra.empty() ? std::string("~/Wendra") : wendra;
        Status made = wendra.empty() ? Status(Error{platform_error_create, "HOME: kein Heimatordner bekannt", "user_directory"})
                                     : set_up_user_folder(wendra, install);
        if (made.ok()) {
            found.path = wendra;
            found.notice = format_string("Benutzerverzeichnis %s angelegt (Vorlagen aus %s)", wendra.c_str(),
                                         native_path(install).c_str());
            return found;
        }
        // The working directory is never the stand-in: a private folder of this user is.
        auto exchange = exchange_dir();
        const std::string fallback = exchange.ok() ? join_path(exchange.value(), "Wendra") : std::string();
        if (!fallback.empty() && set_up_user_folder(fallback, install).ok()) {
            found.path = fallback;
            found.notice = format_string("Benutzerverzeichnis %s kann nicht angelegt werden (%s); diese Sitzung verwendet %s",
                                         first.c_str(), made.error().message.c_str(), fallback.c_str());
        } else {
            found.notice = format_string("Benutzerverzeichnis %s kann nicht angelegt werden (%s)", first.c_str(),
                                         made.error().message.c_str());
        }
        return found;
    }
    if (!writable_folder(native_path(found.path)))
        found.notice = format_string("Benutzerverzeichnis %s ist kein beschreibbarer Ordner; Einstellungen werden nicht gespeichert",
                                     found.path.c_str());
    return found;
}

std::string determine_install_directory() {
    if (const char* w = env_text("WENDRA")) return w;
    std::string beside = installed_directory_beside(executable_directory());
    return beside.empty() ? default_install_directory : beside;
}

std::string executable_directory() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string exe(buffer.data(), static_cast<std::size_t>(n));
            std::size_t slash = exe.rfind('/');
            return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string installed_directory_beside(std::string_view program_dir) {
    std::string dir = slashes_only(program_dir);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Only the "bin" folder of an installation prefix: test and build folders never count.
    std::size_t slash = dir.rfind('/');
    if (slash == std::string::npos || dir.compare(slash + 1, std::string::npos, "bin") != 0) return "";
    std::string share = dir.substr(0, slash) + "/share/wendra";
    return is_directory(share) ? share : "";
}

std::string determine_site_directory(const std::string& install) {
    const char* d = env_text("DEVARO_HOME");
    return d ? std::string(d) + "/Wendra" : install;
}

Result<std::string> exchange_dir() {
    if (const char* over = env_text("WENDRA_TEMP")) {
        std::string dir = slashes_only(over);
        if (dir[0] != '/') return exchange_error(dir, "WENDRA_TEMP muss ein absoluter Pfad sein");
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (!make_folders(dir)) return exchange_error(dir, std::strerror(errno ? errno : ENOTDIR));
        // A folder that others can write (a shared /tmp, mode 1777) would let them plant links
        // under the fixed exchange names: a private folder inside it takes its place, said once.
        struct stat st {};
        if (stat(dir.c_str(), &st) == 0 && ((st.st_mode & S_IWOTH) != 0 || st.st_uid != geteuid())) {
            const std::string own = format_string("%s/wendra-%u", dir.c_str(), unsigned(geteuid()));
            static std::string told;
            if (told != dir) {
                told = dir;
                std::fprintf(stderr, "%s: Der Austauschordner %s (WENDRA_TEMP) ist auch anderen Benutzern zug\u00e4nglich; "
                             "verwendet wird der private Ordner %s\n", program_invocation_short_name, dir.c_str(), own.c_str());
            }
            return private_folder(own);
        }
        return dir;
    }
    if (const char* run = env_text("XDG_RUNTIME_DIR")) {
        struct stat st {};
        if (run[0] == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            return private_folder(std::string(run) + "/wendra");
    }
    const char* tmp = env_text("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return private_folder(format_string("%s/wendra-%u", base.c_str(), unsigned(geteuid())));
}

bool is_exchange_path(std::string_view path) {
    if (path.size() < 7 || (path[0] != 'c' && path[0] != 'C') || path[1] != ':' ||
        !is_path_separator(path[2]) || !equals_ignore_case(path.substr(3, 4), "temp"))
        return false;
    return path.size() == 7 || is_path_separator(path[7]);
}

Result<std::string> exchange_path(std::string_view name) {
    auto dir = exchange_dir();
    if (!dir) return dir.error();
    std::string_view rest = is_exchange_path(name) ? name.substr(7) : name;
    while (!rest.empty() && is_path_separator(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return dir.value();
    return join_path(dir.value(), slashes_only(rest));
}

Result<std::string> converter_protocol_path(std::string_view path) {
    std::size_t slash = path.size();
    while (slash > 0 && !is_path_separator(path[slash - 1])) --slash;
    return exchange_path(std::string(path.substr(slash)) + ".log");
}

Result<std::string> protocol_beside_output(std::string_view path) {
    const std::string native = native_path(path);
    struct stat st {};
    if (!native.empty() && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return converter_protocol_path(path);
    return std::string(path) + ".log";
}

bool is_absolute_path(std::string_view path) {
    if (path.empty()) return false;
    if (is_path_separator(path[0])) return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && is_path_separator(path[2]);
}

std::string native_path(std::string_view path) {
    if (is_exchange_path(path)) {
        auto p = exchange_path(path);
        return p ? p.value() : std::string();
    }
    std::string s = slashes_only(path);
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' &&
        (s.size() == 2 || s[2] == '/')) {
        s.erase(0, 2);
        if (s.empty()) s = "/";
    }
    return s;
}

std::string join_path(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string r(dir);
    if (!is_path_separator(r.back()) && (name.empty() || !is_path_separator(name.front())))
        r += '/';
    r += name;
    return r;
}

bool file_exists(std::string_view path) {
    std::string p = native_path(path);
    return !p.empty() && access(p.c_str(), F_OK) == 0;
}

bool is_regular_file(std::string_view path) {
    struct stat st {};
    return stat_native(path, st) && S_ISREG(st.st_mode);
}

bool is_directory(std::string_view path) {
    struct stat st {};
    return stat_native(path, st) && S_ISDIR(st.st_mode);
}

std::vector<std::string> list_regular_files(std::string_view dir) {
    std::vector<std::string> names;
    const std::string d = native_path(dir);
    if (d.empty()) return names;
    DIR* h = ::opendir(d.c_str());
    if (!h) return names;
    while (const dirent* e = ::readdir(h)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (is_regular_file(join_path(d, name))) names.push_back(name);
    }
    ::closedir(h);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y;
        }
        return a.size() < b.size() || (a.size() == b.size() && a < b);
    });
    return names;
}

bool remove_file(std::string_view path) {
    std::string p = native_path(path);
    return !p.empty() && unlink(p.c_str()) == 0;
}

bool rename_file_no_replace(std::string_view from, std::string_view to) {
    const std::string a = native_path(from), b = native_path(to);
    if (a.empty() || b.empty()) return false;
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace a file either.
    if (::link(a.c_str(), b.c_str()) != 0) return false;
    ::unlink(a.c_str());
    return true;
}

Status make_directory(std::string_view path, unsigned mode) {
    std::string p = native_path(path);
    if (p.empty()) return exchange_dir().error();
    if (mkdir(p.c_str(), mode) == 0 || (errno == EEXIST && is_directory(p))) return Status();
    return Error{platform_error_create,
                 format_string("Ordner %s kann nicht angelegt werden: %s", p.c_str(),
                               std::strerror(errno)),
                 "make_directory"};
}

std::FILE* open_file(std::string_view path, const char* mode) {
    std::string p = native_path(path);
    if (p.empty()) {
        errno = EACCES;
        return nullptr;
    }
    const std::string given = mode ? mode : "r";
    if (given.find_first_of("wa+") == std::string::npos) {
        // Reading: only a regular file, so that a FIFO cannot block the open and a device
        // cannot be read without end.
        std::string reason;
        const int fd = open_regular_file(p.c_str(), &reason);
        if (fd < 0) return nullptr;   // errno set
        std::FILE* f = ::fdopen(fd, given.c_str());
        if (!f) ::close(fd);
        return f;
    }
    // 'e': close-on-exec, so started programs do not inherit our open files.
    const std::string m = given + "e";
    return std::fopen(p.c_str(), m.c_str());
}

int open_regular_file(const char* path, std::string* reason) {
    if (reason) reason->clear();
    if (!path || !*path) {
        if (reason) *reason = std::strerror(ENOENT);
        return -1;
    }
    // Without waiting: a FIFO would block the open until a writer comes.
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        errno = folder ? EISDIR : EINVAL;
        if (reason) *reason = folder ? "it is a folder" : "it is not a regular file";
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int open_device(std::string_view path, bool write) {
    const std::string p = native_path(path);
    if (p.empty()) return -1;
    // Without a carrier a serial port would block the open: open without waiting, then wait
    // in reads and writes again.
    const int fd = ::open(p.c_str(), (write ? O_WRONLY : O_RDONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

Result<std::string> read_regular_file(const char* path) {
    const std::string native = path && *path ? native_path(path) : std::string();
    std::string reason;
    const int fd = open_regular_file(native.c_str(), &reason);
    if (fd < 0) return Error{1, reason, path ? path : ""};
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    int error = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (error) return Error{1, std::strerror(error), path};
    bytes.resize(got);   // a file cut meanwhile gives what it still holds
    return bytes;
}

std::string temporary_template_beside(std::string_view path, std::string_view lead) {
    constexpr std::string_view suffix = ".XXXXXX";
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view name = path.substr(start);
    std::size_t longest = NAME_MAX;
    if (const long limit = ::pathconf(start ? std::string(path.substr(0, start)).c_str() : ".", _PC_NAME_MAX);
        limit > 0 && static_cast<unsigned long>(limit) < longest)
        longest = static_cast<std::size_t>(limit);
    const std::size_t room = longest > lead.size() + suffix.size() ? longest - lead.size() - suffix.size() : 1;
    if (name.size() > room) {
        // Cut on a character's first byte, so that a UTF-8 name stays one.
        std::size_t cut = room;
        while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name = name.substr(0, cut);
    }
    std::string t(path.substr(0, start));
    t += lead;
    t += name;
    t += suffix;
    return t;
}

int create_replacing(std::string_view path) {
    const std::string p = native_path(path);
    if (p.empty()) {
        errno = EACCES;
        return -1;
    }
    struct stat old {};
    const bool exists = ::lstat(p.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        // A device or a FIFO is written as it is (without waiting for a reader).
        return ::open(p.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    }
    std::string name = temporary_template_beside(p);
    // Made and put in place with the signals held back: a signal in between would leave it.
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        mode_t mode = old.st_mode & 07777;
        if (!exists || !S_ISREG(old.st_mode)) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        if (::rename(name.c_str(), p.c_str()) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            errno = error;
            fd = -1;
        }
    }
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return fd;
}

bool write_fully(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t w = write(fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

Result<std::string> make_temp_file(std::string_view name_template) {
    constexpr std::string_view xs = "XXXXXX";
    if (name_template.size() < xs.size() ||
        name_template.substr(name_template.size() - xs.size()) != xs)
        return Error{platform_error_temp_template,
                     format_string("Vorlage fuer temporaere Datei ohne XXXXXX am Ende: %.*s",
                                   int(name_template.size()), name_template.data()),
                     "make_temp_file"};
    std::string p = native_path(name_template);
    if (p.empty()) return exchange_dir().error();
    int fd = mkostemp(p.data(), O_CLOEXEC);
    if (fd < 0)
        return Error{platform_error_create,
                     format_string("Temporaere Datei %s kann nicht angelegt werden: %s", p.c_str(),
                                   std::strerror(errno)),
                     "make_temp_file"};
    close(fd);
    std::string r(name_template);
    r.replace(r.size() - xs.size(), xs.size(), p.substr(p.size() - xs.size()));
    return r;
}

std::string current_directory() {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return std::string();
    std::string d(cwd);
    std::free(cwd);
    return d;
}

bool change_directory(std::string_view path) {
    const std::string p = native_path(path);
    return !p.empty() && ::chdir(p.c_str()) == 0;
}

Status remove_directory(std::string_view path) {
    std::string p = native_path(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty() || p == "/")
        return Error{platform_error_create, "Dieser Ordner wird nicht entfernt", std::string(path)};
    if (::rmdir(p.c_str()) == 0) return Status();
    return Error{platform_error_create,
                 format_string("Ordner %s kann nicht entfernt werden: %s", p.c_str(), std::strerror(errno)),
                 "remove_directory"};
}

namespace {

bool name_before(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size() || (a.size() == b.size() && a < b);
}

void collect_below(const std::string& dir, std::vector<std::string>& out, std::vector<std::string>* others, int depth) {
    // A tree deeper than this is a loop of bind mounts or damage, not drawings.
    if (depth > 64) return;
    DIR* h = ::opendir(dir.c_str());
    if (!h) return;
    enum Kind { file, folder, other };
    std::vector<std::pair<std::string, Kind>> entries;
    while (const dirent* e = ::readdir(h)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = join_path(dir, name);
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0) continue;
        struct stat target {};
        if (S_ISDIR(st.st_mode))
            entries.push_back({name, folder});
        else if (S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && is_regular_file(full)))
            entries.push_back({name, file});
        else if (!(S_ISLNK(st.st_mode) && ::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
            entries.push_back({name, other});   // a link to a folder is not followed and not counted
    }
    ::closedir(h);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return name_before(a.first, b.first); });
    for (const auto& [name, kind] : entries) {
        const std::string full = join_path(dir, name);
        if (kind == folder)
            collect_below(full, out, others, depth + 1);
        else if (kind == file)
            out.push_back(full);
        else if (others)
            others->push_back(full);
    }
}

} // namespace

std::vector<C_directory_entry> list_directory(std::string_view dir) {
    std::vector<C_directory_entry> entries;
    const std::string d = native_path(dir);
    if (d.empty()) return entries;
    DIR* h = ::opendir(d.c_str());
    if (!h) return entries;
    while (const dirent* e = ::readdir(h)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back({name, is_directory(join_path(d, name))});
    }
    ::closedir(h);
    std::sort(entries.begin(), entries.end(),
              [](const C_directory_entry& a, const C_directory_entry& b) { return name_before(a.name, b.name); });
    return entries;
}

std::vector<std::string> list_regular_files_below(std::string_view dir) {
    return list_regular_files_below(dir, nullptr);
}

std::vector<std::string> list_regular_files_below(std::string_view dir, std::vector<std::string>* others) {
    std::vector<std::string> out;
    const std::string d = native_path(dir);
    if (!d.empty()) collect_below(d, out, others, 0);
    return out;
}

bool create_exclusive_file(std::string_view path, std::string_view text) {
    const std::string p = native_path(path);
    if (p.empty()) return false;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = write_fully(fd, text);
    if (::close(fd) != 0 || !ok) {
        ::unlink(p.c_str());
        return false;
    }
    return true;
}

bool is_writable_file(std::string_view path) {
    const std::string p = native_path(path);
    return !p.empty() && ::access(p.c_str(), W_OK) == 0;
}

namespace {

bool remove_below(const std::string& dir, std::string& failed, int depth) {
    if (depth > 64) {
        failed = dir;
        return false;
    }
    DIR* h = ::opendir(dir.c_str());
    if (!h) {
        failed = dir;
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(h)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(h);
    bool ok = true;
    for (const std::string& name : names) {
        const std::string full = join_path(dir, name);
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!remove_below(full, failed, depth + 1)) ok = false;
            if (::rmdir(full.c_str()) != 0 && ok) {
                failed = full;
                ok = false;
            }
        } else if (::unlink(full.c_str()) != 0 && ok) {
            failed = full;
            ok = false;
        }
    }
    return ok;
}

} // namespace

Status remove_tree(std::string_view path) {
    std::string p = native_path(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty() || p == "/")
        return Error{platform_error_create, "Dieser Ordner wird nicht entfernt", std::string(path)};
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Error{platform_error_create, format_string("%s ist kein Ordner", p.c_str()), "remove_tree"};
    std::string failed;
    if (!remove_below(p, failed, 0) || ::rmdir(p.c_str()) != 0)
        return Error{platform_error_create,
                     format_string("%s kann nicht entfernt werden", failed.empty() ? p.c_str() : failed.c_str()),
                     "remove_tree"};
    return Status();
}

bool is_same_file(std::string_view a, std::string_view b) {
    struct stat x {}, y {};
    return stat_native(a, x) && stat_native(b, y) && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// --- memory ----------------------------------------------------------------------------------

namespace {
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Heap size from which fresh heap is advised; below it a run keeps its small pages.
constexpr std::uintptr_t kHeapAdviceFrom = std::uintptr_t{16} << 20;
// The heap's growth step once it is advised: several huge pages at a time.
constexpr int kHeapTopPad = 8 << 20;

// Faults memory in on a thread of its own, so that the kernel clears its pages on another core
// while the program fills the memory before them. Ranges wait in a ring of one writer (the
// program's thread) and one reader; a request the full ring has no room for is dropped, and so
// is every request of a child of fork, which has no such thread. A range freed before its turn
// costs nothing: the system answers that nothing is mapped there.
class prefault_ring {
public:
    void request(std::uintptr_t from, std::uintptr_t to) {
        if (failed_.load(std::memory_order_relaxed) || to <= from) return;
        if (!owner_) {
            owner_ = getpid();
            if (sem_init(&wake_, 0, 0) != 0) {
                failed_ = true;
                return;
            }
            try {
                const C_stop_signals_held_back helper;
                std::thread([this] { run(); }).detach();
            } catch (const std::system_error&) {
                failed_ = true;
                return;
            }
        }
        if (owner_ != getpid()) return;
        const unsigned head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == ring_size) return;
        ring_[head % ring_size] = {from, to};
        head_.store(head + 1, std::memory_order_release);
        sem_post(&wake_);
    }

private:
    static constexpr unsigned ring_size = 64;
    struct range {
        std::uintptr_t from, to;
    };

    void run() {
        while (!failed_.load(std::memory_order_relaxed)) {
            while (sem_wait(&wake_) != 0 && errno == EINTR) {
            }
            const unsigned tail = tail_.load(std::memory_order_relaxed);
            if (tail == head_.load(std::memory_order_acquire)) continue;
            const range r = ring_[tail % ring_size];
            tail_.store(tail + 1, std::memory_order_release);
            const std::uintptr_t page = r.from & ~std::uintptr_t{4095};
            if (madvise(reinterpret_cast<void*>(page), r.to - page, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
                failed_ = true;  // a system without it
        }
    }

    sem_t wake_{};
    pid_t owner_ = 0;
    std::atomic<bool> failed_{false};
    std::atomic<unsigned> head_{0};
    std::atomic<unsigned> tail_{0};
    range ring_[ring_size]{};
};

prefault_ring& prefault() {
    static auto* p = new prefault_ring;  // never destroyed: its thread may run until the exit
    return *p;
}

// Whether the calling thread may run on one CPU only: a thread of its own would then only take
// turns with it there. Asked each time: the program may be moved.
bool single_cpu() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1;
}
}  // namespace

void prefault_memory(void* from, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    if (bytes == 0 || bytes > UINTPTR_MAX - start) return;
    if (single_cpu()) {
        // Faulted in here, at once: fewer and cheaper faults than at each first touch.
        const std::uintptr_t page = start & ~std::uintptr_t{4095};
        madvise(reinterpret_cast<void*>(page), start + bytes - page, MADV_POPULATE_WRITE);
        return;
    }
    prefault().request(start, start + bytes);
}

void advise_heap_growth() {
    static std::uintptr_t start = 0;     // the heap's end at the first call
    static std::uintptr_t advised = 0;   // end of the advised part; 0: not advising yet
    // The heap's end is kept by the C library: no system call.
    auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end == static_cast<std::uintptr_t>(-1)) return;
    if (!start) start = end;
    if (!advised) {
        if (end < start || end - start < kHeapAdviceFrom) return;
        mallopt(M_TOP_PAD, kHeapTopPad);
        advised = end;
        return;
    }
    if (end < advised) {  // trimmed: the advice went with the pages
        advised = end;
        return;
    }
    const std::uintptr_t from = (advised + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = end & ~(kHugePage - 1);
    if (to <= from) return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    prefault_memory(reinterpret_cast<void*>(advised), end - advised);
    advised = to;
}

void* allocate_huge_page_block(std::size_t bytes) {
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, whole ? whole : kHugePage);
    if (block) madvise(block, whole ? whole : kHugePage, MADV_HUGEPAGE);
    return block;
}

void* map_block(std::size_t bytes) {
    void* block = mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void unmap_block(void* block, std::size_t bytes) {
    if (block) munmap(block, bytes ? bytes : 1);
}

// --- the system's encoding ------------------------------------------------------------------

namespace {

// The length of the well-formed UTF-8 sequence of two bytes or more at i (overlong forms,
// surrogates and values past U+10FFFF excluded), and its code point; 0 when there is none.
std::size_t utf8_sequence(std::string_view t, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > t.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void append_latin1_as_utf8(std::string& out, unsigned char c) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

std::string system_name(std::string_view text) {
    bool utf8 = true;
    for (std::size_t i = 0; i < text.size() && utf8;) {
        char32_t cp;
        if (static_cast<unsigned char>(text[i]) < 0x80) ++i;
        else if (const std::size_t n = utf8_sequence(text, i, cp)) i += n;
        else utf8 = false;
    }
    if (utf8) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) out += ch;
        else append_latin1_as_utf8(out, c);
    }
    return out;
}

std::string drawing_text(std::string_view systemText) {
    std::string out;
    out.reserve(systemText.size());
    for (std::size_t i = 0; i < systemText.size();) {
        const auto c = static_cast<unsigned char>(systemText[i]);
        char32_t cp;
        if (c < 0x80) {
            out += systemText[i++];
        } else if (const std::size_t n = utf8_sequence(systemText, i, cp); n && cp <= 0xFF) {
            out += static_cast<char>(cp);
            i += n;
        } else {
            return std::string(systemText);
        }
    }
    return out;
}

std::string shown_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        if (c < 0x80) {
            out += text[i++];
        } else if (const std::size_t n = utf8_sequence(text, i, cp)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            append_latin1_as_utf8(out, c);
            ++i;
        }
    }
    return out;
}

namespace {

// The length of an unfinished UTF-8 sequence at the end of t; 0 when t ends whole.
std::size_t open_sequence_at_end(std::string_view t) {
    for (std::size_t back = 1; back <= 3 && back <= t.size(); ++back) {
        const auto c = static_cast<unsigned char>(t[t.size() - back]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        return n > back ? back : 0;
    }
    return 0;
}

// A console stream: its bytes go to fd as UTF-8; an unfinished sequence waits for the next write.
struct console_sink {
    int fd;
    std::string held;

    void pass(std::string_view text) const { write_fully(fd, shown_utf8(text)); }
};

console_sink console_out{1, {}}, console_err{2, {}};

ssize_t console_write(void* cookie, const char* data, std::size_t size) {
    auto& sink = *static_cast<console_sink*>(cookie);
    std::string text;
    text.swap(sink.held);
    text.append(data, size);
    const std::size_t open = open_sequence_at_end(text);
    sink.held.assign(text, text.size() - open, open);
    text.resize(text.size() - open);
    sink.pass(text);
    return static_cast<ssize_t>(size);
}

// At the exit, before the streams are flushed by the library: what still waits goes out.
void flush_console() {
    for (FILE* f : {stdout, stderr}) std::fflush(f);
    for (console_sink* sink : {&console_out, &console_err}) {
        std::string rest;
        rest.swap(sink->held);
        sink->pass(rest);
    }
}

} // namespace

void show_console_in_utf8() {
    static bool done = false;
    if (done) return;
    done = true;
    std::fflush(stdout);
    std::fflush(stderr);
    const cookie_io_functions_t io{nullptr, console_write, nullptr, nullptr};
    if (FILE* f = fopencookie(&console_out, "w", io)) {
        setvbuf(f, nullptr, isatty(1) ? _IOLBF : _IOFBF, BUFSIZ);
        stdout = f;
    }
    if (FILE* f = fopencookie(&console_err, "w", io)) {
        setvbuf(f, nullptr, _IONBF, 0);
        stderr = f;
    }
    std::atexit(flush_console);
}
