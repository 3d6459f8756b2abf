// tests/aql/fake_program.cpp - the program that library_test starts through exec: writes the
// number of its arguments and then each argument on a line of its own to the file named by
// AQL_FAKE_LOG, and exits with the number given as its first argument.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* log = std::getenv("AQL_FAKE_LOG");
    if (std::FILE* f = log ? std::fopen(log, "w") : nullptr) {
        std::fprintf(f, "%d\n", argc - 1);
        for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
    }
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
