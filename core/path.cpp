// core/path.cpp - the three directories, prefix expansion and search lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/path.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "core/format.h"
#include "core/platform.h"

namespace {

struct Path_state {
    C_string user;
    bool user_ready = false;
    C_string install;
    C_string site;
    bool dirs_ready = false;
};

Path_state& state() {
    static Path_state s;
    return s;
}

void fix_install_and_site() {
    Path_state& s = state();
    if (s.dirs_ready) return;
    std::string install = determine_install_directory();
    s.install = install.c_str();
    s.site = determine_site_directory(install).c_str();
    s.dirs_ready = true;
}

// A notice goes to standard error once per text: the set-up runs before any window exists,
// in the companion programs too.
void tell(const std::string& notice) {
    static std::string last;
    if (notice.empty() || notice == last) return;
    last = notice;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, notice.c_str());
}

} // namespace

void init_user_dir() {
    Path_state& s = state();
    if (s.user_ready) return;
    fix_install_and_site();
    const C_user_directory found = find_user_directory(s.install.str(), true);
    tell(found.notice);
    s.user = found.path.c_str();
    s.user_ready = true;
}

bool user_directory_ready() {
    return state().user_ready;
}

const C_string& user_directory() {
    return state().user;
}

const C_string& install_directory() {
    fix_install_and_site();
    return state().install;
}

const C_string& site_directory() {
    fix_install_and_site();
    return state().site;
}

const char* expand_path(const char* name) {
    if (!name) return "";
    fix_install_and_site();
    const char* dir = nullptr;
    switch (name[0]) {
    case '!': dir = state().site.text(); break;
    case '$': dir = state().install.text(); break;
    case '~': dir = state().user.text(); break;
    default: return format_string("%s", name);
    }
    // An empty directory would turn "~/x" into the root path "/x".
    if (!*dir) dir = ".";
    if (name[1] == '\0') return format_string("%s", dir);
    if (is_path_separator(name[1])) return format_string("%s%s", dir, name + 1);
    return format_string("%s\\%s", dir, name + 1);
}

const char* home_path(const char* name) {
    if (!name) return "";
    if (name[0] != '~') return format_string("%s", name);
    fix_install_and_site();
    const C_user_directory found = find_user_directory(state().install.str(), true);
    tell(found.notice);
    std::string dir = found.path;
    if (dir.empty()) dir = ".";
    if (name[1] == '\0') return format_string("%s", dir.c_str());
    if (is_path_separator(name[1])) return format_string("%s%s", dir.c_str(), name + 1);
    return format_string("%s\\%s", dir.c_str(), name + 1);
}

int find_in_search_path(const char* name, const char* search_list, C_string& result) {
    if (!name) name = "";
    std::string expanded = expand_path(name);
    if (is_absolute_path(expanded)) {
        result = expanded.c_str();
        return 1;
    }
    std::string last = expanded;
    std::string_view list = search_list ? search_list : "";
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string entry(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        // An empty entry would make "/<name>" in the root folder a candidate.
        if (entry.empty()) continue;
        last = format_string("%s/%s", expand_path(entry.c_str()), name);
        if (file_exists(last)) {
            result = last.c_str();
            return 1;
        }
    }
    result = last.c_str();
    return 0;
}

int find_in_prefix_dirs(const char* directory, const char* name, C_string& result) {
    // Copies: a failed try writes result, which may be where name or directory point.
    std::string dir = directory ? directory : "";
    const std::string file = name ? name : "";
    if (dir.empty()) dir = " ";
    for (char prefix : {'~', '$', '!'}) {
        dir[0] = prefix;
        if (find_in_search_path(file.c_str(), dir.c_str(), result) == 1) return 1;
    }
    return 0;
}

std::string home_for_children() {
    const Path_state& s = state();
    if (s.user_ready && !s.user.isEmpty()) return s.user.str();
    return home_directory();
}

void reset_path_state_for_testing() {
    state() = Path_state();
}
