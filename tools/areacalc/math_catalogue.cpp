// tools/areacalc/math_catalogue.cpp - loading "$lib/messages_math"; the user directory.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/areacalc/math_catalogue.h"

#include <array>
#include <cstdio>

#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/string.h"

namespace {

struct C_math_catalogue {
    std::array<C_string, math_catalogue_size> texts;
    int state = 0;   // 0 not tried, 1 loaded, -1 failed
};

C_math_catalogue& catalogue() {
    static C_math_catalogue c;
    return c;
}

bool has_defaults(const std::string& dir) {
    return !dir.empty() && is_directory(join_path(dir, "defaults"));
}

} // namespace

int load_math_catalogue() {
    C_math_catalogue& c = catalogue();
    if (c.state == 0) {
        if (read_message_table(expand_path("$lib/messages_math"), c.texts.data(), math_catalogue_size)) {
            c.state = 1;
        } else {
            std::fputs("error in load C_message(file)\n", stdout);
            c.state = -1;
        }
    }
    return c.state == 1 ? 0 : -1;
}

const char* math_text(int number) {
    load_math_catalogue();
    if (number < 0 || number >= math_catalogue_size) number = 0;
    return catalogue().texts[static_cast<std::size_t>(number)].text();
}

std::string math_user_directory() {
    const std::string home = home_directory();
    if (!home.empty() && has_defaults(join_path(home, "Wendra"))) return join_path(home, "Wendra");
    if (has_defaults(home)) return home;
    if (const char* user = env_text("WDN_USERDIR"); user && *user) return user;
    // A user without one gets it made as the drawing program makes it, never the working
    // directory.
    const C_user_directory made = find_user_directory(install_directory().str(), true);
    if (!made.notice.empty()) std::fprintf(stderr, "areacalc: %s\n", made.notice.c_str());
    return made.path.empty() ? std::string(".") : made.path;
}

std::string math_user_path(const char* name) {
    if (!name || name[0] != '~') return name ? name : "";
    const char* rest = name + 1;
    while (*rest == '/' || *rest == '\\') ++rest;
    return join_path(math_user_directory(), rest);
}
