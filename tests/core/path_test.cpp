// tests/core/path_test.cpp - the three directories, prefix expansion and search lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/path.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform.h"
#include "tests/core/env_fixture.h"

namespace {

using wendra_testing::Scoped_env;

// Folders: root/home/Wendra (the user directory, with defaults), root/inst (installation),
// root/devaro/Wendra (site, only when a test sets DEVARO_HOME) and root/cwd (current).
class Paths : public ::testing::Test {
protected:
    Paths() {
        root = dir.path();
        for (const char* d : {"home/Wendra/defaults", "inst", "devaro/Wendra", "cwd"})
            std::filesystem::create_directories(root + "/" + d);
        user = root + "/home/Wendra";
        inst = root + "/inst";
        site = root + "/devaro/Wendra";
        char here[PATH_MAX];
        old_cwd = getcwd(here, sizeof here) ? here : "/";
    }
    void SetUp() override {
        home.emplace("HOME", (root + "/home").c_str());
        wendra.emplace("WENDRA", inst.c_str());
        devaro.emplace("DEVARO_HOME", nullptr);
        userdir.emplace("WDN_USERDIR", nullptr);
        reset_path_state_for_testing();
        ASSERT_EQ(chdir((root + "/cwd").c_str()), 0);
    }
    void TearDown() override {
        reset_path_state_for_testing();
        (void)chdir(old_cwd.c_str());
    }
    void touch(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
    }

    wendra_testing::Temp_dir dir{"wendra-path-test"};   // removed after TearDown
    std::string root, user, inst, site, old_cwd;
    std::optional<Scoped_env> home, wendra, devaro, userdir;
};

TEST_F(Paths, PrefixesExpand) {
    init_user_dir();
    struct Case {
        const char* name;
        std::string expanded;
    } cases[] = {
        {"readme.txt", "readme.txt"},
        {"", ""},
        {"~", user},
        {"$", inst},
        {"!", inst},  // no DEVARO_HOME: the site is the installation
        {"~font", user + "\\font"},
        {"~/font", user + "/font"},
        {"~\\defaults\\wendra_colors.cfg", user + "\\defaults\\wendra_colors.cfg"},
        {"~/defaults/Pdefaults", user + "/defaults/Pdefaults"},
        {"$lib/messages_qt", inst + "\\lib/messages_qt"},
        {"!x", inst + "\\x"},
        {"a~b", "a~b"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand_path(c.name), c.expanded) << c.name;
    EXPECT_STREQ(expand_path(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(std::string(expand_path(C_string("~x"))), user + "\\x");
}

TEST_F(Paths, SiteDirectoryFromDevaroHome) {
    setenv("DEVARO_HOME", (root + "/devaro").c_str(), 1);
    EXPECT_EQ(expand_path("!x"), site + "\\x");
    EXPECT_EQ(expand_path("$x"), inst + "\\x");
    EXPECT_EQ(site_directory().str(), site);
}

TEST_F(Paths, DirectoriesAreFixedOnFirstUse) {
    init_user_dir();
    EXPECT_EQ(expand_path("$"), inst);
    setenv("WENDRA", "/elsewhere", 1);
    setenv("DEVARO_HOME", "/elsewhere", 1);
    setenv("HOME", "/elsewhere", 1);
    init_user_dir();
    EXPECT_EQ(expand_path("$"), inst);
    EXPECT_EQ(expand_path("!"), inst);
    EXPECT_EQ(expand_path("~"), user);
}

TEST_F(Paths, DefaultInstallationDirectory) {
    unsetenv("WENDRA");
    EXPECT_EQ(install_directory().str(), "c:\\vqz\\Wendra");
    EXPECT_EQ(expand_path("$lib/x"), std::string("c:\\vqz\\Wendra\\lib/x"));
    EXPECT_EQ(native_path(expand_path("$lib/x")), "/vqz/Wendra/lib/x");
}

TEST_F(Paths, UserDirectoryRules) {
    EXPECT_FALSE(user_directory_ready());
    EXPECT_TRUE(user_directory().isEmpty());
    init_user_dir();
    EXPECT_TRUE(user_directory_ready());
    EXPECT_EQ(user_directory().str(), user);

    // The variable decides when it is set.
    reset_path_state_for_testing();
    std::filesystem::remove_all(user + "/defaults");
    std::filesystem::create_directories(root + "/wdn/defaults");
    setenv("WDN_USERDIR", (root + "/wdn").c_str(), 1);
    init_user_dir();
    EXPECT_EQ(user_directory().str(), root + "/wdn");
}

// A new user: the user directory is made in the home folder, never in the working directory,
// and no set-up program is looked for along PATH.
TEST_F(Paths, ANewUserGetsAUserDirectoryInTheHomeFolder) {
    std::filesystem::remove_all(root + "/home/Wendra");
    std::filesystem::create_directories(inst + "/tiff");
    std::ofstream(inst + "/tiff/pdf.cfg") << "-t\n";
    const std::string bin = root + "/bin", marker = root + "/setup-ran";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/cfg_wdn_user.bat") << "#!/bin/sh\ntouch \"$SETUP_MARKER\"\n";
    chmod((bin + "/cfg_wdn_user.bat").c_str(), 0755);
    Scoped_env path("PATH", (bin + ":/usr/bin:/bin").c_str());
    Scoped_env mark("SETUP_MARKER", marker.c_str());

    init_user_dir();
    EXPECT_EQ(user_directory().str(), user);
    EXPECT_TRUE(std::filesystem::is_regular_file(user + "/defaults/pdf.cfg"));
    EXPECT_EQ(expand_path("~/defaults/Pdefaults"), user + "/defaults/Pdefaults");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/cwd"));
    EXPECT_EQ(home_for_children(), user);
}

// Only when not even a private stand-in can be made does "~" stay relative, and then never
// the root folder.
TEST_F(Paths, NoUserDirectoryAtAllStaysRelative) {
    Scoped_env nohome("HOME", (root + "/no-such-home").c_str());
    Scoped_env exchange("WENDRA_TEMP", "relative-is-refused");
    init_user_dir();
    EXPECT_TRUE(user_directory_ready());
    EXPECT_TRUE(user_directory().isEmpty());
    EXPECT_EQ(expand_path("~/defaults/Pdefaults"), std::string("./defaults/Pdefaults"));
    EXPECT_EQ(expand_path("~"), std::string("."));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/cwd"));
}

// The dialog programs' "~": looked up on every call, made like init_user_dir's.
TEST_F(Paths, HomePathIsWorkedOutOnEveryCall) {
    EXPECT_EQ(std::string(home_path("~\\defaults\\wendra_colors.cfg")), user + "\\defaults\\wendra_colors.cfg");
    EXPECT_EQ(std::string(home_path("~/defaults/trov_werkstoff.txt")), user + "/defaults/trov_werkstoff.txt");
    EXPECT_EQ(std::string(home_path("~")), user);
    EXPECT_EQ(std::string(home_path("~x")), user + "\\x");
    EXPECT_EQ(std::string(home_path("/abs/name")), "/abs/name");
    std::filesystem::remove_all(user + "/defaults");
    setenv("WDN_USERDIR", (root + "/wdn").c_str(), 1);
    EXPECT_EQ(std::string(home_path("~/a")), root + "/wdn/a");
    unsetenv("WDN_USERDIR");
    EXPECT_EQ(std::string(home_path("~/a")), user + "/a");
    EXPECT_TRUE(std::filesystem::is_directory(user + "/defaults"));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/cwd"));
    EXPECT_FALSE(user_directory_ready());
}

TEST_F(Paths, AbsoluteNamesAreTakenWithoutSearch) {
    init_user_dir();
    C_string r;
    for (const char* name : {"C:\\a\\b.txt", "/tmp/x-not-there", "\\\\server\\x", "d:/y"}) {
        EXPECT_EQ(find_in_search_path(name, ".,~,!,$", r), 1) << name;
        EXPECT_EQ(r, name);
    }
    // A prefix that expands to an absolute path counts too.
    EXPECT_EQ(find_in_search_path("~/not-there", ".,~", r), 1);
    EXPECT_EQ(r.str(), user + "/not-there");
}

TEST_F(Paths, SearchListOrderIsCurrentUserSiteInstallation) {
    setenv("DEVARO_HOME", (root + "/devaro").c_str(), 1);
    init_user_dir();
    C_string r;
    touch(inst + "/f.txt");
    EXPECT_EQ(find_in_search_path("f.txt", ".,~,!,$", r), 1);
    EXPECT_EQ(r.str(), inst + "/f.txt");  // built with "%s/%s"
    touch(site + "/f.txt");
    EXPECT_EQ(find_in_search_path("f.txt", ".,~,!,$", r), 1);
    EXPECT_EQ(r.str(), site + "/f.txt");
    touch(user + "/f.txt");
    EXPECT_EQ(find_in_search_path("f.txt", ".,~,!,$", r), 1);
    EXPECT_EQ(r.str(), user + "/f.txt");
    touch(root + "/cwd/f.txt");
    EXPECT_EQ(find_in_search_path("f.txt", ".,~,!,$", r), 1);
    EXPECT_EQ(r, "./f.txt");
}

TEST_F(Paths, SubfolderEntriesAndMisses) {
    init_user_dir();
    C_string r;
    touch(inst + "/menu/HAUPT");
    EXPECT_EQ(find_in_search_path("HAUPT", "~menu,!menu,$menu", r), 1);
    EXPECT_EQ(r.str(), inst + "\\menu/HAUPT");
    EXPECT_TRUE(is_regular_file(r.view()));

    EXPECT_EQ(find_in_search_path("NONE", "~menu,!menu,$menu", r), 0);
    EXPECT_EQ(r.str(), inst + "\\menu/NONE");  // the last candidate
    EXPECT_EQ(find_in_search_path("sub\\NONE", "", r), 0);
    EXPECT_EQ(r, "sub\\NONE");  // the expanded name
    EXPECT_EQ(find_in_search_path("HAUPT", nullptr, r), 0);

    // Empty entries are skipped, never searched as the root folder.
    EXPECT_EQ(find_in_search_path("HAUPT", ",,$menu,", r), 1);
    EXPECT_EQ(r.str(), inst + "\\menu/HAUPT");
}

TEST_F(Paths, PrefixDirsTryUserThenInstallationThenSite) {
    setenv("DEVARO_HOME", (root + "/devaro").c_str(), 1);
    init_user_dir();
    C_string r;
    touch(site + "/dxf/dxf2drw.cfg");
    EXPECT_EQ(find_in_prefix_dirs(" dxf", "dxf2drw.cfg", r), 1);
    EXPECT_EQ(r.str(), site + "\\dxf/dxf2drw.cfg");
    touch(inst + "/dxf/dxf2drw.cfg");
    EXPECT_EQ(find_in_prefix_dirs(" dxf", "dxf2drw.cfg", r), 1);
    EXPECT_EQ(r.str(), inst + "\\dxf/dxf2drw.cfg");
    touch(user + "/dxf/dxf2drw.cfg");
    EXPECT_EQ(find_in_prefix_dirs(" dxf", "dxf2drw.cfg", r), 1);
    EXPECT_EQ(r.str(), user + "\\dxf/dxf2drw.cfg");

    EXPECT_EQ(find_in_prefix_dirs(" dxf", "missing.cfg", r), 0);
    EXPECT_EQ(r.str(), site + "\\dxf/missing.cfg");

    // The name may live in the result string itself.
    std::filesystem::remove(user + "/dxf/dxf2drw.cfg");
    std::filesystem::remove(inst + "/dxf/dxf2drw.cfg");
    C_string same("dxf2drw.cfg");
    EXPECT_EQ(find_in_prefix_dirs(" dxf", same.text(), same), 1);
    EXPECT_EQ(same.str(), site + "\\dxf/dxf2drw.cfg");
    C_string list("$dxf");
    C_string name("dxf2drw.cfg");
    EXPECT_EQ(find_in_search_path(name.text(), list.text(), list), 0);
    EXPECT_EQ(list.str(), inst + "\\dxf/dxf2drw.cfg");
}

} // namespace
