// shell/functions/choice_list.cpp - writing the chooser lists and reading their answers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/functions/choice_list.h"

#include <cstdio>
#include <fstream>

#include "core/path.h"
#include "core/platform.h"

bool write_choice_list(const char* listName, const char* kind) {
    auto path = exchange_path(listName);
    if (!path) return false;
    std::FILE* out = open_file(*path, "wb");
    if (!out) return false;
    const std::string k = kind;
    const std::string prefixes[] = {"~" + k, "!" + k, "$" + k};
    for (const std::string& prefix : prefixes) {
        if (prefix[0] == '!' && !env_text("DEVARO_HOME")) continue;
        for (const std::string& name : list_regular_files(expand_path(prefix.c_str())))
            std::fprintf(out, "%s\\%s\n", prefix.c_str(), name.c_str());
    }
    return std::fclose(out) == 0;
}

bool read_choice_answer(const char* answerName, std::string& chosen) {
    auto path = exchange_path(answerName);
    if (!path) return false;
    std::ifstream in(*path, std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first)) return false;
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (first != "ok") return false;
    if (!std::getline(in, chosen)) return false;
    if (!chosen.empty() && chosen.back() == '\r') chosen.pop_back();
    return true;
}
