// core/process.cpp - program start through posix_spawn, and the tool starter.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/process.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <pthread.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/string.h"

extern char** environ;

volatile std::sig_atomic_t pending_fatal_signal = 0;

namespace {

std::vector<std::pair<std::string, std::string>>& child_variables() {
    static std::vector<std::pair<std::string, std::string>> variables;
    return variables;
}

// Our environment with "HOME" set to the user directory, "WENDRA" to the installation
// directory when it is unset, and the variables of set_child_variable; our own environment
// stays as it is. "WDN_USERDIR" names the user directory too: a program of ours started with
// that "HOME" would otherwise look for "<user directory>/Wendra" and make a second user
// directory there.
std::vector<std::string> child_environment() {
    std::string home = home_for_children();
    const std::string user = user_directory_ready() ? user_directory().str() : std::string();
    bool set_wendra = env_text("WENDRA") == nullptr;
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view v(*e);
        if (!home.empty() && v.starts_with("HOME=")) continue;
        if (!user.empty() && v.starts_with("WDN_USERDIR=")) continue;
        if (set_wendra && v.starts_with("WENDRA=")) continue;
        bool replaced = false;
        for (const auto& [name, value] : child_variables()) replaced = replaced || v.starts_with(name + "=");
        if (replaced) continue;
        env.emplace_back(v);
    }
    if (!home.empty()) env.push_back("HOME=" + home);
    if (!user.empty()) env.push_back("WDN_USERDIR=" + user);
    if (set_wendra) env.push_back("WENDRA=" + install_directory().str());
    for (const auto& [name, value] : child_variables())
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

int spawn_now(const char* const* argv, char* const* envp, pid_t* pid, const char* output = nullptr,
              const char* errors = nullptr) {
    posix_spawn_file_actions_t actions;
    if (output) {
        if (posix_spawn_file_actions_init(&actions) != 0) return -1;
        if (posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0600) != 0 ||
            (errors && posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors, O_WRONLY | O_CREAT | O_TRUNC,
                                                        0600) != 0)) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
    }
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        if (output) posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // A started program begins with no blocked signals, and with SIGPIPE and SIGCHLD at
    // their defaults even when we ignore them.
    sigset_t none, reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    sigaddset(&reset, SIGPIPE);
    sigaddset(&reset, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &reset);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The program keeps its name as argv[0]; the file started is the one find_program finds.
    const std::string file = find_program(argv[0]);
    int rc = file.empty() ? ENOENT
                          : posix_spawn(pid, file.c_str(), output ? &actions : nullptr, &attr,
                                        const_cast<char* const*>(argv), envp);
    posix_spawnattr_destroy(&attr);
    if (output) posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// Sleeps up to the given microseconds; a signal ends it early.
void nap(long microseconds) {
    struct timespec t {0, microseconds * 1000};
    nanosleep(&t, nullptr);
}

// The started program is ended: asked first, then killed, and reaped either way.
void end_started_program(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        nap(10000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

int wait_status(pid_t pid) {
    int status = 0;
    // Polled, in naps growing from a millisecond to 50: a blocking wait would let a fatal
    // signal that comes just before it, or whose handler returns to it, wait for the program.
    for (long microseconds = 1000;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (const int signal = pending_fatal_signal) {
            end_started_program(pid);
            if (fatal_crash_save) fatal_crash_save(signal);   // ends the process
            return -1;
        }
        nap(microseconds);
        if (microseconds < 50000) microseconds *= 2;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Without waiting the program is started from a short-lived intermediate process, which we
// reap at once: the program itself then belongs to init and never becomes our zombie. The
// intermediate reports the program's pid (or -1) through a pipe.
int spawn_detached(const char* const* argv, char* const* envp) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t middle = fork();
    if (middle < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (middle == 0) {
        close(fds[0]);
        pid_t pid = -1;
        if (spawn_now(argv, envp, &pid) != 0) pid = -1;
        ssize_t n;
        do n = write(fds[1], &pid, sizeof pid);
        while (n < 0 && errno == EINTR);
        _exit(0);
    }
    close(fds[1]);
    pid_t pid = -1;
    ssize_t n;
    do n = read(fds[0], &pid, sizeof pid);
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof pid)) pid = -1;
    close(fds[0]);
    (void)wait_status(middle);
    return pid;
}

std::vector<const char*> collect_arguments(const char* program, va_list args) {
    std::vector<const char*> argv{program};
    for (int i = 0; i < max_program_arguments; ++i) {
        const char* a = va_arg(args, const char*);
        if (!a) break;
        argv.push_back(a);
    }
    argv.push_back(nullptr);
    return argv;
}

// The environment vector of a program start, pointing into the strings it holds.
class C_child_environment {
public:
    C_child_environment() {
        pointers_.reserve(strings_.size() + 1);
        for (std::string& e : strings_) pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }
    C_child_environment(const C_child_environment&) = delete;
    C_child_environment& operator=(const C_child_environment&) = delete;
    char* const* data() const { return pointers_.data(); }

private:
    std::vector<std::string> strings_ = child_environment();
    std::vector<char*> pointers_;
};

// The argument vector of a program start, pointing into argv's strings.
std::vector<const char*> argument_list(const std::vector<std::string>& argv) {
    std::vector<const char*> list;
    list.reserve(argv.size() + 1);
    for (const std::string& a : argv) list.push_back(a.c_str());
    list.push_back(nullptr);
    return list;
}

} // namespace

void set_child_variable(const std::string& name, const std::string& value) {
    for (auto& entry : child_variables())
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    child_variables().emplace_back(name, value);
}

int spawn_argv(const char* const* argv, int mode) {
    if (!argv || !argv[0] || !*argv[0]) return -1;
    const C_child_environment envp;
    if (mode == spawn_no_wait) return spawn_detached(argv, envp.data());
    pid_t pid = -1;
    if (spawn_now(argv, envp.data(), &pid) != 0) return -1;
    return wait_status(pid);
}

int spawn_argv(const std::vector<std::string>& argv, int mode) {
    return spawn_argv(argument_list(argv).data(), mode);
}

namespace {

// The program whose stop signals we pass on, 0 when none.
volatile std::sig_atomic_t passed_child = 0;
volatile std::sig_atomic_t passed_number = 0;

void pass_stop_signal(int number) {
    const int saved = errno;
    if (const pid_t pid = passed_child; pid > 0) {
        kill(pid, number);
        passed_number = number;
    }
    errno = saved;
}

constexpr int passed_signals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

C_stop_signals_held_back::C_stop_signals_held_back() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : passed_signals) sigaddset(&stops, s);
    pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

C_stop_signals_held_back::~C_stop_signals_held_back() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int spawn_passing_stop_signals(const std::vector<std::string>& argv, int* passed) {
    if (passed) *passed = 0;
    if (argv.empty() || argv[0].empty()) return -1;
    const std::vector<const char*> list = argument_list(argv);
    const C_child_environment envp;
    // Held back until the program's id is known: a signal that comes during the start is
    // passed on as soon as it can be (the program itself starts with none held back).
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int s : passed_signals) sigaddset(&stops, s);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    struct sigaction pass {}, old[std::size(passed_signals)];
    pass.sa_handler = pass_stop_signal;
    sigemptyset(&pass.sa_mask);
    pass.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(passed_signals); ++i) sigaction(passed_signals[i], &pass, &old[i]);
    pid_t pid = -1;
    const bool started = spawn_now(list.data(), envp.data(), &pid) == 0;
    passed_number = 0;
    if (started) passed_child = pid;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    const int status = started ? wait_status(pid) : -1;
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    passed_child = 0;
    if (passed) *passed = passed_number;
    for (std::size_t i = 0; i < std::size(passed_signals); ++i) sigaction(passed_signals[i], &old[i], nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return status;
}

int run_program_output_to(const std::vector<std::string>& argv, const std::string& output, const std::string& errors) {
    if (argv.empty() || argv[0].empty() || output.empty()) return -1;
    const std::vector<const char*> list = argument_list(argv);
    const C_child_environment envp;
    pid_t pid = -1;
    if (spawn_now(list.data(), envp.data(), &pid, output.c_str(), errors.empty() ? nullptr : errors.c_str()) != 0)
        return -1;
    return wait_status(pid);
}

int run_program(const char* program, ...) {
    va_list args;
    va_start(args, program);
    std::vector<const char*> argv = collect_arguments(program, args);
    va_end(args);
    return spawn_argv(argv.data(), spawn_wait);
}

int start_program(const char* program, ...) {
    va_list args;
    va_start(args, program);
    std::vector<const char*> argv = collect_arguments(program, args);
    va_end(args);
    return spawn_argv(argv.data(), spawn_no_wait);
}

std::vector<std::string> terminal_command(const char* const* argv) {
    std::vector<std::string> cmd{"xterm", "-fn", "9x15", "-g", "=80x24-50-100", "-e"};
    for (int i = 0; argv && argv[i] && i < max_terminal_entries; ++i) cmd.emplace_back(argv[i]);
    return cmd;
}

int run_in_terminal(const char* const* argv, int mode) {
    return spawn_argv(terminal_command(argv), mode);
}

int run_user_command_line(const char* command_line) {
    if (!command_line) return -1;
    const char* argv[] = {"/bin/sh", "-c", command_line, nullptr};
    return spawn_argv(argv, spawn_wait);
}

// --- C_tool_starter ----------------------------------------------------------------------

int C_tool_starter::execute(int subcode, const char* argument) {
    mode = subcode;
    words.clear();
    placeholderIndex = -1;

    const std::string home = home_for_children();
    const std::string install = install_directory().str();
    C_string line(argument);
    C_string_scanner scanner(line);
    C_string word;
    while (static_cast<int>(words.size()) < max_words && scanner.nextWord(word) > 0) {
        std::string_view w = word.view();
        if (w.starts_with("~/Wendra/") || w.starts_with("~\\Wendra\\"))
            words.push_back(home + std::string(w.substr(8)));
        else if (w[0] == '~')
            words.push_back(home + std::string(w.substr(1)));
        else if (w[0] == '$')
            words.push_back(install + std::string(w.substr(1)));
        else
            words.emplace_back(w);
    }
    if (words.empty()) return 0;

    if (mode > 10) {
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "%POS%") {
                placeholderIndex = static_cast<int>(i);
                break;
            }
        if (placeholderIndex >= 0) {
            int placement = hooks.windowPlacement ? hooks.windowPlacement() : 0;
            if (placement == 3) return hooks.startCommand ? hooks.startCommand(62, "arg") : 0;
            words[placeholderIndex] = "-geometry";
        }
    }
    runByMode();
    return 0;
}

int C_tool_starter::placeAndRun(const char* position) {
    std::size_t at = static_cast<std::size_t>(placeholderIndex);
    if (placeholderIndex < 0 || at + 1 >= words.size() || words[at] != "%POS%") return 0;
    std::string& geometry = words[at + 1];
    if (position) {
        if (geometry.empty() || (geometry[0] != '+' && geometry[0] != '-'))
            geometry = geometry.substr(0, geometry.find_first_of("+-")) + position;
        else
            geometry = position;
    }
    words[at] = "-geometry";
    runByMode();
    return 0;
}

void C_tool_starter::runByMode() {
    auto launch = [this](bool terminal, int spawn_mode) {
        if (hooks.launch) {
            hooks.launch(words, terminal, spawn_mode);
        } else if (terminal) {
            std::vector<const char*> list;
            for (const std::string& w : words) list.push_back(w.c_str());
            list.push_back(nullptr);
            run_in_terminal(list.data(), spawn_mode);
        } else {
            spawn_argv(words, spawn_mode);
        }
    };
    auto show = [this](int number) {
        if (hooks.showMessage)
            hooks.showMessage(number);
        else
            C_message(number).showBox();
    };
    switch (mode) {
    case 1: launch(true, spawn_wait); break;
    case 2: launch(true, spawn_no_wait); break;
    case 3:
    case 13: launch(false, spawn_wait); break;
    case 4:
    case 14: launch(false, spawn_no_wait); break;
    case 15:
        show(915);
        launch(false, spawn_no_wait);
        break;
    default: show(49); break;
    }
}

C_tool_starter& tool_starter() {
    static C_tool_starter starter;
    return starter;
}

namespace {

std::string& executable_directory_override() {
    static std::string dir;
    return dir;
}

bool is_executable_file(const std::string& path) {
    return is_regular_file(path) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string own_executable_directory() {
    if (!executable_directory_override().empty()) return executable_directory_override();
    static const std::string dir = [] {
        char buffer[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string();
        const std::string exe(buffer, static_cast<std::size_t>(n));
        const std::size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string() : exe.substr(0, slash ? slash : 1);
    }();
    return dir;
}

void set_executable_directory_for_testing(const std::string& directory) {
    executable_directory_override() = directory;
}

std::string find_program(const char* name) {
    if (!name || !*name) return std::string();
    const std::string n = name;
    if (n.find('/') != std::string::npos) return n;
    // The companions are installed beside us; a copy of the same name along PATH may belong
    // to another installation.
    if (const std::string own = own_executable_directory(); !own.empty()) {
        const std::string beside = (own == "/" ? own : own + "/") + n;
        if (is_executable_file(beside)) return beside;
    }
    const char* path = env_text("PATH");
    std::string_view list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = list.find(':');
        std::string dir(list.substr(0, colon));
        // An empty entry is the current directory, as for execvp.
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + n;
        if (is_executable_file(candidate)) return candidate;
        if (colon == std::string_view::npos) break;
        list = list.substr(colon + 1);
    }
    return std::string();
}

void show_start_failure(const char* program) {
    C_message(1, 1490, 2, " ", 2, program ? program : "").showBox();
}

int run_companion(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    if (find_program(argv[0].c_str()).empty()) {
        show_start_failure(argv[0].c_str());
        return -1;
    }
    const int code = spawn_argv(argv, spawn_wait);
    if (code < 0) show_start_failure(argv[0].c_str());
    return code;
}

int start_companion(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    const int pid = find_program(argv[0].c_str()).empty() ? -1 : spawn_argv(argv, spawn_no_wait);
    if (pid < 0) show_start_failure(argv[0].c_str());
    return pid;
}
