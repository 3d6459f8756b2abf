// tests/core/platform_test.cpp - path forms, files, temporary names, exchange folder, directories.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/core/env_fixture.h"

namespace {

using wendra_testing::Scoped_env;
using wendra_testing::Temp_dir;

unsigned mode_of(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return ~0u;
    return st.st_mode & 07777;
}

TEST(PathForm, AbsolutePaths) {
    struct Case {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/tmp/x", true},       {"\\x", true},      {"C:\\a\\b.txt", true}, {"d:/a", true},
        {"\\\\server\\x", true}, {"readme.txt", false}, {"a/b", false},     {"c:a", false},
        {"", false},            {"1:\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(PathForm, NativeFormConvertsSeparatorsAndDropsDrives) {
    struct Case {
        const char* path;
        const char* native;
    } cases[] = {
        {"a\\b/c", "a/b/c"},
        {"D:\\x\\y", "/x/y"},
        {"c:/vqz/Wendra", "/vqz/Wendra"},
        {"c:", "/"},
        {"\\\\srv\\share", "//srv/share"},
        {"a:b", "a:b"},  // no separator after the colon: an ordinary name
        {"/home/u/Wendra\\font/x", "/home/u/Wendra/font/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(native_path(c.path), c.native) << c.path;
}

TEST(PathForm, JoinPutsOneSeparator) {
    EXPECT_EQ(join_path("a", "b"), "a/b");
    EXPECT_EQ(join_path("a/", "b"), "a/b");
    EXPECT_EQ(join_path("a\\", "b"), "a\\b");
    EXPECT_EQ(join_path("a", "/b"), "a/b");
    EXPECT_EQ(join_path("", "b"), "b");
}

TEST(PathForm, ExchangePathsAreRecognised) {
    EXPECT_TRUE(is_exchange_path("c:\\temp\\dirname.txt"));
    EXPECT_TRUE(is_exchange_path("C:/TEMP/x"));
    EXPECT_TRUE(is_exchange_path("c:\\temp"));
    EXPECT_FALSE(is_exchange_path("c:\\temperature\\x"));
    EXPECT_FALSE(is_exchange_path("d:\\temp\\x"));
    EXPECT_FALSE(is_exchange_path("/tmp/x"));
}

class Files : public ::testing::Test {
protected:
    Temp_dir dir;
};

TEST_F(Files, ExistenceAndKindAcceptBothSeparators) {
    dir.touch("f");
    dir.mkdirs("d");
    std::string back = dir.path() + "\\f";
    EXPECT_TRUE(file_exists(back));
    EXPECT_TRUE(is_regular_file(back));
    EXPECT_FALSE(is_directory(back));
    EXPECT_TRUE(is_directory(dir.path() + "\\d"));
    EXPECT_FALSE(is_regular_file(dir.sub("d")));
    EXPECT_TRUE(file_exists(dir.sub("d")));
    EXPECT_FALSE(file_exists(dir.sub("missing")));
}

TEST_F(Files, RemoveFileUnlinks) {
    dir.touch("f");
    EXPECT_TRUE(remove_file(dir.path() + "\\f"));
    EXPECT_FALSE(file_exists(dir.sub("f")));
    EXPECT_FALSE(remove_file(dir.sub("f")));  // already gone
    // A name with shell characters is only a name.
    dir.touch("a;b");
    EXPECT_TRUE(remove_file(dir.sub("a;b")));
}

TEST_F(Files, OpenFileAndMakeDirectory) {
    ASSERT_TRUE(make_directory(dir.path() + "\\new").ok());
    EXPECT_TRUE(make_directory(dir.sub("new")).ok());  // already there
    std::FILE* f = open_file(dir.path() + "\\new\\x.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
    EXPECT_TRUE(is_regular_file(dir.sub("new/x.txt")));
    EXPECT_FALSE(make_directory(dir.sub("missing/deeper")).ok());
}

TEST_F(Files, TempFilesAreCreatedExclusivelyAndKeepTheirForm) {
    std::string tmpl = dir.path() + "\\dxf-XXXXXX";
    auto a = make_temp_file(tmpl);
    auto b = make_temp_file(tmpl);
    ASSERT_TRUE(a.ok()) << a.error().message;
    ASSERT_TRUE(b.ok());
    EXPECT_NE(a.value(), b.value());
    EXPECT_EQ(a.value().substr(0, tmpl.size() - 6), dir.path() + "\\dxf-");
    EXPECT_NE(a.value().substr(tmpl.size() - 6), "XXXXXX");
    EXPECT_TRUE(is_regular_file(a.value()));
    EXPECT_EQ(mode_of(native_path(a.value())), 0600u);
}

TEST_F(Files, TempTemplateWithoutXsIsAnError) {
    for (const char* bad : {"x", "dxf-XXXXX", "XXXXXX-x", ""}) {
        auto r = make_temp_file(dir.sub(bad));
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().code, platform_error_temp_template);
    }
    auto missing = make_temp_file(dir.sub("nofolder/x-XXXXXX"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, platform_error_create);
}

// The exchange folder, with every variable that chooses it under the test's control.
class Exchange : public ::testing::Test {
protected:
    Temp_dir base;
    Scoped_env over{"WENDRA_TEMP", nullptr};
    Scoped_env run{"XDG_RUNTIME_DIR", nullptr};
    Scoped_env tmp{"TMPDIR", base.path().c_str()};
    std::string expected = base.path() + "/wendra-" + std::to_string(geteuid());
};

TEST_F(Exchange, DefaultIsAPrivateFolder) {
    auto d = exchange_dir();
    ASSERT_TRUE(d.ok()) << d.error().message;
    EXPECT_EQ(d.value(), expected);
    EXPECT_EQ(mode_of(expected), 0700u);
}

TEST_F(Exchange, WiderModeIsRepaired) {
    ASSERT_EQ(mkdir(expected.c_str(), 0777), 0);
    chmod(expected.c_str(), 0777);
    ASSERT_TRUE(exchange_dir().ok());
    EXPECT_EQ(mode_of(expected), 0700u);
}

TEST_F(Exchange, LinkIsRefused) {
    std::string elsewhere = base.sub("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), expected.c_str()), 0);
    auto d = exchange_dir();
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().code, platform_error_exchange_dir);
    // Nothing derived from it may point into the refused place.
    EXPECT_EQ(native_path("c:\\temp\\x"), "");
    EXPECT_EQ(open_file("c:\\temp\\x", "w"), nullptr);
    EXPECT_FALSE(make_temp_file("c:\\temp\\x-XXXXXX").ok());
}

TEST_F(Exchange, PlainFileIsRefused) {
    base.touch("wendra-" + std::to_string(geteuid()));
    EXPECT_FALSE(exchange_dir().ok());
}

TEST_F(Exchange, FolderOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    ASSERT_EQ(mkdir(expected.c_str(), 0700), 0);
    ASSERT_EQ(chown(expected.c_str(), 65534, 65534), 0);
    auto d = exchange_dir();
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().code, platform_error_exchange_dir);
}

TEST_F(Exchange, RuntimeFolderIsPreferred) {
    base.mkdirs("run");
    Scoped_env xdg("XDG_RUNTIME_DIR", base.sub("run").c_str());
    auto d = exchange_dir();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.value(), base.sub("run/wendra"));
    EXPECT_EQ(mode_of(d.value()), 0700u);
}

TEST_F(Exchange, OverrideIsCreatedPrivateOrTakenAsItIs) {
    std::string mine = base.sub("my/exchange");
    {
        Scoped_env e("WENDRA_TEMP", (mine + "/").c_str());
        auto d = exchange_dir();
        ASSERT_TRUE(d.ok()) << d.error().message;
        EXPECT_EQ(d.value(), mine);
        EXPECT_EQ(mode_of(mine), 0700u);
    }
    base.mkdirs("shared");
    chmod(base.sub("shared").c_str(), 0755);
    {
        Scoped_env e("WENDRA_TEMP", base.sub("shared").c_str());
        ASSERT_TRUE(exchange_dir().ok());
        EXPECT_EQ(exchange_dir().value(), base.sub("shared"));
        EXPECT_EQ(mode_of(base.sub("shared")), 0755u);  // the user's own choice stays
    }
    Scoped_env rel("WENDRA_TEMP", "relative/dir");
    EXPECT_FALSE(exchange_dir().ok());
}

TEST_F(Exchange, AProtocolBesideADeviceGoesToTheExchangeFolder) {
    // A converter writing to /dev/null made /dev/null.log beside it.
    base.touch("drawing.wdn");
    base.mkdirs("folder");
    struct Case {
        std::string output;
        std::string protocol;
    } cases[] = {
        {base.sub("drawing.wdn"), base.sub("drawing.wdn") + ".log"},  // a file written over
        {base.sub("new.igs"), base.sub("new.igs") + ".log"},          // a file not there yet
        {base.sub("folder"), base.sub("folder") + ".log"},            // refused elsewhere, as before
        {"/dev/null", expected + "/null.log"},
        {"/dev/full", expected + "/full.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        auto p = protocol_beside_output(c.output);
        ASSERT_TRUE(p.ok()) << p.error().message;
        EXPECT_EQ(p.value(), c.protocol);
    }
}

TEST_F(Exchange, ASharedOverrideGetsAPrivateFolderInside) {
    // A WENDRA_TEMP that others could write was taken without a word: they could plant links
    // under the fixed exchange names.
    const std::string own = "wendra-" + std::to_string(geteuid());
    struct Case {
        const char* name;
        unsigned mode;
        bool shared;
    } cases[] = {{"tmp", 01777, true}, {"open", 0777, true}, {"group", 0770, false}, {"mine", 0755, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base.mkdirs(c.name);
        ASSERT_EQ(chmod(base.sub(c.name).c_str(), c.mode), 0);
        Scoped_env e("WENDRA_TEMP", base.sub(c.name).c_str());
        testing::internal::CaptureStderr();
        auto d = exchange_dir();
        auto again = exchange_dir();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(d.ok()) << d.error().message;
        const std::string expected = c.shared ? base.sub(c.name) + "/" + own : base.sub(c.name);
        EXPECT_EQ(d.value(), expected);
        EXPECT_EQ(again.value(), expected);
        if (c.shared) {
            EXPECT_EQ(mode_of(expected), 0700u);
            EXPECT_NE(said.find(base.sub(c.name) + " (WENDRA_TEMP) ist auch anderen Benutzern zug\xc3\xa4nglich"), std::string::npos)
                << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once";
        } else {
            EXPECT_EQ(said, "");
            EXPECT_EQ(mode_of(expected), c.mode);
        }
    }
    // A link planted in the shared folder under the private folder's name is refused.
    base.mkdirs("planted");
    ASSERT_EQ(chmod(base.sub("planted").c_str(), 01777), 0);
    base.mkdirs("elsewhere");
    ASSERT_EQ(symlink(base.sub("elsewhere").c_str(), (base.sub("planted") + "/" + own).c_str()), 0);
    Scoped_env e("WENDRA_TEMP", base.sub("planted").c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(exchange_dir().ok());
    (void)testing::internal::GetCapturedStderr();
}

TEST_F(Exchange, TempNamesMapIntoTheFolder) {
    struct Case {
        const char* name;
        const char* tail;
    } cases[] = {
        {"c:\\temp\\wdn_zivazodiver.dat", "/wdn_zivazodiver.dat"},
        {"C:/Temp/dirname.txt", "/dirname.txt"},
        {"c:\\temp\\sub\\x", "/sub/x"},
        {"dirname.txt", "/dirname.txt"},
        {"c:\\temp", ""},
    };
    for (const Case& c : cases) {
        auto p = exchange_path(c.name);
        ASSERT_TRUE(p.ok()) << c.name;
        EXPECT_EQ(p.value(), expected + c.tail) << c.name;
        if (is_exchange_path(c.name)) {
            EXPECT_EQ(native_path(c.name), expected + c.tail) << c.name;
        }
    }
    std::FILE* f = open_file("c:\\temp\\probe.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(is_regular_file(expected + "/probe.txt"));
}

// The directory rules, with a private home folder and installation.
class Directories : public ::testing::Test {
protected:
    Directories() {
        root.mkdirs("home");
        root.mkdirs("inst/lib");
        root.mkdirs("inst/tiff");
        for (const C_user_template& t : user_directory_templates) std::ofstream(root.sub("inst/") + t.shipped) << t.name << "\n";
    }
    std::string install() const { return root.sub("inst"); }
    Temp_dir root;
    Scoped_env home{"HOME", root.sub("home").c_str()};
    Scoped_env user{"WDN_USERDIR", nullptr};
    Scoped_env wendra{"WENDRA", nullptr};
    Scoped_env devaro{"DEVARO_HOME", nullptr};
    Scoped_env exchange{"WENDRA_TEMP", root.sub("exchange").c_str()};
};

// WDN_USERDIR wins, taken as it is; else the home folder's user directory when it has its
// defaults.
TEST_F(Directories, UserDirVariableWinsThenTheHomeFolder) {
    root.mkdirs("home/Wendra/defaults");
    root.mkdirs("other");
    {
        Scoped_env u("WDN_USERDIR", root.sub("other").c_str());
        const C_user_directory found = find_user_directory(install(), true);
        EXPECT_EQ(found.path, root.sub("other"));
        EXPECT_EQ(found.notice, "");
        EXPECT_TRUE(std::filesystem::is_empty(root.sub("other")));
    }
    const C_user_directory found = find_user_directory(install(), true);
    EXPECT_EQ(found.path, root.sub("home/Wendra"));
    EXPECT_EQ(found.notice, "");
    EXPECT_TRUE(std::filesystem::is_empty(root.sub("home/Wendra/defaults")));   // nothing copied
}

// The first start makes "<home>/Wendra/defaults" from the templates, private, and says so;
// the next start finds it and changes nothing the user changed.
TEST_F(Directories, ANewUserDirectoryIsMadeOnceFromTheTemplates) {
    EXPECT_EQ(find_user_directory(install(), false).path, "");
    EXPECT_FALSE(std::filesystem::exists(root.sub("home/Wendra")));

    C_user_directory found = find_user_directory(install(), true);
    const std::string dir = root.sub("home/Wendra");
    EXPECT_EQ(found.path, dir);
    EXPECT_NE(found.notice.find(dir), std::string::npos) << found.notice;
    EXPECT_EQ(mode_of(dir), 0700u);
    EXPECT_EQ(mode_of(dir + "/defaults"), 0700u);
    for (const C_user_template& t : user_directory_templates) {
        const std::string copy = dir + "/defaults/" + t.name;
        std::ifstream in(copy);
        std::string line;
        EXPECT_TRUE(std::getline(in, line) && line == t.name) << copy;
        EXPECT_EQ(mode_of(copy), 0600u) << copy;
    }
    std::ofstream(dir + "/defaults/pdf.cfg") << "mine\n";
    found = find_user_directory(install(), true);
    EXPECT_EQ(found.path, dir);
    EXPECT_EQ(found.notice, "");
    std::ifstream in(dir + "/defaults/pdf.cfg");
    std::string line;
    EXPECT_TRUE(std::getline(in, line) && line == "mine");
}

// A missing template (an incomplete installation) leaves its file out, not the directory.
TEST_F(Directories, AMissingTemplateIsLeftOut) {
    std::filesystem::remove(root.sub("inst/tiff/jpg.cfg"));
    const C_user_directory found = find_user_directory(install(), true);
    EXPECT_EQ(found.path, root.sub("home/Wendra"));
    EXPECT_FALSE(std::filesystem::exists(root.sub("home/Wendra/defaults/jpg.cfg")));
    EXPECT_TRUE(std::filesystem::exists(root.sub("home/Wendra/defaults/pdf.cfg")));
}

// Where the home folder cannot take the user directory, a private one in the exchange folder
// stands in for the session, and the notice names both; never the working directory.
TEST_F(Directories, AnUnusableHomeFolderGetsAStandIn) {
    struct Case {
        const char* what;
        void (*prepare)(const Temp_dir&);
        const char* home;
    } cases[] = {
        {"home folder missing", [](const Temp_dir&) {}, "no-such-home"},
        {"home is a file", [](const Temp_dir& r) { r.touch("home-file"); }, "home-file"},
        {"defaults is a file", [](const Temp_dir& r) { r.mkdirs("home2/Wendra"); r.touch("home2/Wendra/defaults"); }, "home2"},
    };
    for (const Case& c : cases) {
        c.prepare(root);
        Scoped_env h("HOME", root.sub(c.home).c_str());
        const C_user_directory found = find_user_directory(install(), true);
        EXPECT_EQ(found.path, root.sub("exchange/Wendra")) << c.what;
        EXPECT_NE(found.notice.find(root.sub(c.home) + "/Wendra"), std::string::npos) << c.what << ": " << found.notice;
        EXPECT_NE(found.notice.find(root.sub("exchange/Wendra")), std::string::npos) << c.what << ": " << found.notice;
        EXPECT_TRUE(std::filesystem::exists(root.sub("exchange/Wendra/defaults/pdf.cfg"))) << c.what;
    }
    // No stand-in either: no directory, and the notice says why.
    Scoped_env h("HOME", root.sub("no-such-home").c_str());
    Scoped_env x("WENDRA_TEMP", "relative");
    const C_user_directory none = find_user_directory(install(), true);
    EXPECT_EQ(none.path, "");
    EXPECT_NE(none.notice.find(root.sub("no-such-home/Wendra")), std::string::npos) << none.notice;
}

// A user directory that is there but cannot be written is used, with a notice naming it.
TEST_F(Directories, AnUnwritableUserDirectoryIsNamed) {
    root.touch("a-file");
    Scoped_env u("WDN_USERDIR", root.sub("a-file").c_str());
    C_user_directory found = find_user_directory(install(), true);
    EXPECT_EQ(found.path, root.sub("a-file"));
    EXPECT_NE(found.notice.find(root.sub("a-file")), std::string::npos) << found.notice;
    if (geteuid() == 0) return;   // root writes everywhere
    unsetenv("WDN_USERDIR");
    root.mkdirs("home/Wendra/defaults");
    chmod(root.sub("home/Wendra").c_str(), 0500);
    found = find_user_directory(install(), true);
    chmod(root.sub("home/Wendra").c_str(), 0700);
    EXPECT_EQ(found.path, root.sub("home/Wendra"));
    EXPECT_NE(found.notice.find(root.sub("home/Wendra")), std::string::npos) << found.notice;
}

TEST_F(Directories, InstallationAndSite) {
    EXPECT_EQ(determine_install_directory(), "c:\\vqz\\Wendra");
    {
        Scoped_env empty("WENDRA", "");  // empty counts as unset
        EXPECT_EQ(determine_install_directory(), "c:\\vqz\\Wendra");
    }
    Scoped_env w("WENDRA", "/opt/wendra");
    EXPECT_EQ(determine_install_directory(), "/opt/wendra");
    EXPECT_EQ(determine_site_directory("/opt/wendra"), "/opt/wendra");
    Scoped_env d("DEVARO_HOME", "/srv/devaro");
    EXPECT_EQ(determine_site_directory("/opt/wendra"), "/srv/devaro/Wendra");
}

TEST_F(Directories, InstalledProgramFindsTheShareFolderOfItsPrefix) {
    root.mkdirs("prefix/bin");
    root.mkdirs("prefix/share/wendra");
    root.mkdirs("prefix/tests");
    root.mkdirs("bare/bin");
    const std::string share = root.sub("prefix/share/wendra");
    struct {
        std::string program_dir;
        std::string expected;
    } rows[] = {
        {root.sub("prefix/bin"), share},
        {root.sub("prefix/bin/"), share},
        {root.sub("prefix/tests"), ""},   // a build tree's test folder is no installation
        {root.sub("prefix/xbin"), ""},
        {root.sub("bare/bin"), ""},       // bin without share/wendra
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(installed_directory_beside(row.program_dir), row.expected) << row.program_dir;

    // This test binary lies in a build folder, not in a prefix's bin.
    const std::string own = executable_directory();
    EXPECT_TRUE(is_regular_file(own + "/test_core_platform")) << own;
    EXPECT_EQ(installed_directory_beside(own), "");
}

TEST_F(Directories, HomeFromPasswordDatabaseWithoutHome) {
    Scoped_env h("HOME", nullptr);
    EXPECT_FALSE(home_directory().empty());
}

} // namespace

// --- memory ------------------------------------------------------------------------------------

namespace {

// The heap's areas in /proc/self/smaps that carry the huge-page advice ("hg" in VmFlags).
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> advised_areas() {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> areas;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::uintptr_t from = 0, to = 0;
    while (std::getline(smaps, line)) {
        unsigned long a, b;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &a, &b) == 2) {
            from = a;
            to = b;
        } else if (line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos) {
            areas.emplace_back(from, to);
        }
    }
    return areas;
}

} // namespace

TEST(HeapAdvice, LargeGrowthIsAdvisedSmallIsNot) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages";
    const auto begin = reinterpret_cast<std::uintptr_t>(sbrk(0));
    advise_heap_growth();
    // Blocks below the mapping threshold come from the heap; the heap grows by 48 MB.
    std::vector<void*> blocks;
    auto grow = [&](std::size_t bytes) {
        for (std::size_t n = 0; n < bytes; n += 32 * 1024) {
            blocks.push_back(std::malloc(32 * 1024));
            advise_heap_growth();
        }
    };
    auto advised_heap = [&] {
        const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
        std::uintptr_t bytes = 0;
        for (auto [from, to] : advised_areas())
            if (to > begin && from < end) bytes += std::min(to, end) - std::max(from, begin);
        return bytes;
    };
    grow(std::size_t{8} << 20);
    EXPECT_EQ(advised_heap(), 0u) << "a small heap keeps its small pages";
    grow(std::size_t{40} << 20);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    ASSERT_GT(end - begin, std::uintptr_t{40} << 20);
    const std::uintptr_t advised = advised_heap();
    // Everything grown past the first 16 MB, less the huge pages cut at the edges.
    EXPECT_GE(advised, end - begin - (std::uintptr_t{24} << 20));
    EXPECT_EQ(advised % (std::uintptr_t{2} << 20), 0u);
    for (void* b : blocks) std::free(b);
}

namespace {

// Resident pages of [p, p + bytes), page-aligned p.
std::size_t resident_pages(const void* p, std::size_t bytes) {
    std::vector<unsigned char> in((bytes + 4095) / 4096);
    if (mincore(const_cast<void*>(p), bytes, in.data()) != 0) return 0;
    return static_cast<std::size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

// Waits up to ten seconds for every page of the range to be resident.
bool becomes_resident(const void* p, std::size_t bytes) {
    for (int i = 0; i < 1000; ++i) {
        if (resident_pages(p, bytes) == bytes / 4096) return true;
        usleep(10000);
    }
    return false;
}

// Whether the system faults memory in on request.
bool can_fault_in_ahead() {
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    const bool supported = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 4096);
    return supported;
}

} // namespace

TEST(Prefault, RangesAreFaultedInUntouchedAndKeepTheirContent) {
    if (!can_fault_in_ahead()) GTEST_SKIP() << "the system cannot fault memory in ahead";
    constexpr std::size_t big = std::size_t{24} << 20, small = std::size_t{1} << 20;
    auto* a = static_cast<unsigned char*>(mmap(nullptr, big, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    auto* b = static_cast<unsigned char*>(mmap(nullptr, small, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(a, MAP_FAILED);
    ASSERT_NE(b, MAP_FAILED);
    madvise(a, big, MADV_NOHUGEPAGE);
    std::memset(a, 0xAB, 4096);  // written before: stays as it is
    EXPECT_EQ(resident_pages(a, big), 1u);
    // A range that is no longer mapped when its turn comes is passed over.
    void* gone = mmap(nullptr, small, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(gone, MAP_FAILED);
    munmap(gone, small);
    prefault_memory(gone, small);
    prefault_memory(a, big);
    prefault_memory(b + 100, small - 100);  // from inside its first page
    EXPECT_TRUE(becomes_resident(a, big));
    EXPECT_TRUE(becomes_resident(b, small));
    EXPECT_EQ(a[0], 0xAB);
    EXPECT_EQ(a[4095], 0xAB);
    EXPECT_EQ(a[4096], 0);
    EXPECT_EQ(a[big - 1], 0);
    munmap(a, big);
    munmap(b, small);
}

// On one CPU a helper thread would only take turns with the caller: the range is faulted in
// before the call returns.
TEST(Prefault, OnOneCpuTheRangeIsInWhenTheCallReturns) {
    if (!can_fault_in_ahead()) GTEST_SKIP() << "the system cannot fault memory in ahead";
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    constexpr std::size_t size = std::size_t{8} << 20;
    auto* a = static_cast<unsigned char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(a, MAP_FAILED);
    madvise(a, size, MADV_NOHUGEPAGE);
    a[0] = 0x5A;
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    prefault_memory(a + 10, size - 10);
    const std::size_t resident = resident_pages(a, size);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(resident, size / 4096);
    EXPECT_EQ(a[0], 0x5A);
    EXPECT_EQ(a[size - 1], 0);
    munmap(a, size);
}

namespace {

std::string read_all(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

} // namespace

// A program's Latin-1 messages reach the terminal as UTF-8, with the system's UTF-8 names in
// them as they are, a sequence written a byte at a time whole, and a last byte at the exit.
TEST(System_encoding, ConsoleOutputReachesTheTerminalAsUtf8) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        show_console_in_utf8();
        std::fprintf(stderr, "Nicht \xfc" "bertragen: %s\n", "Stra\xc3\x9f" "e.dxf");
        std::fputc(0xC3, stderr);
        std::fputc(0xA4, stderr);
        std::fputs(" Ma\xdf", stderr);
        std::printf("\xd6l\n");
        std::exit(0);
    }
    close(out[1]);
    close(err[1]);
    const std::string shownOut = read_all(out[0]), shownErr = read_all(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A sanitizer's leak check may add its own lines after the program's.
    const std::string shown = "Nicht \xc3\xbc" "bertragen: Stra\xc3\x9f" "e.dxf\n\xc3\xa4 Ma\xc3\x9f";
    EXPECT_EQ(shownErr.substr(0, shown.size()), shown);
    EXPECT_EQ(shownOut, "\xc3\x96l\n");
}

// The drawing's Latin-1 and the system's UTF-8: typed names go to the system as UTF-8, names
// from the system come back as Latin-1 where it holds them, and a name that Latin-1 cannot
// hold, or bytes that are no UTF-8, pass byte for byte.
TEST(System_encoding, BetweenLatin1AndTheSystem) {
    struct Row {
        const char* name;
        std::string latin1, system;
    } rows[] = {
        {"plain ASCII", "Welle.wdn", "Welle.wdn"},
        {"umlaut", "Welle_L\xe4nge", "Welle_L\xc3\xa4nge"},
        {"sharp s and degree", "Ma\xdf 90\xb0", "Ma\xc3\x9f 90\xc2\xb0"},
        {"empty", "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(system_name(r.latin1), r.system) << r.name;
        EXPECT_EQ(drawing_text(r.system), r.latin1) << r.name;
        // A system name given again stays as it is.
        EXPECT_EQ(system_name(r.system), r.system) << r.name;
        EXPECT_EQ(shown_utf8(r.latin1), r.system) << r.name;
        EXPECT_EQ(shown_utf8(r.system), r.system) << r.name;
    }
    // Beyond Latin-1 (Greek, the euro sign): kept for the system and for showing.
    const std::string greek = "\xce\xb1\xce\xb2 \xe2\x82\xac.wdn";
    EXPECT_EQ(drawing_text(greek), greek);
    EXPECT_EQ(system_name(greek), greek);
    EXPECT_EQ(shown_utf8(greek), greek);
    // A name on disk that is no UTF-8 at all: opened byte for byte, shown as Latin-1.
    const std::string raw = "Teil\xe4\xff.wdn";
    EXPECT_EQ(drawing_text(raw), raw);
    // A Latin-1 message around a system name: both show right.
    EXPECT_EQ(shown_utf8("Datei \xfc" "ber " + greek), "Datei \xc3\xbc" "ber " + greek);
    // Overlong forms and surrogates are no UTF-8: taken as Latin-1.
    EXPECT_EQ(system_name("\xc0\xaf"), "\xc3\x80\xc2\xaf");
    EXPECT_EQ(system_name("\xed\xa0\x80"), "\xc3\xad\xc2\xa0\xc2\x80");
}
