// tests/dialogs/digitizer_test.cpp - the digitizer connection record opens only an existing
// character device and never creates, replaces or removes a file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/digitizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DigitizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("digitizer_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        C_file_stream::writeFailed = 0;
    }
    void TearDown() override {
        fs::remove_all(dir_);
        C_file_stream::writeFailed = 0;
    }
    fs::path dir_;
};

TEST_F(DigitizerTest, ACharacterDeviceOpensBothWays) {
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    int status = 7;
    auto* record = new C_digitizer_connection("/dev/null", 9600, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(record->input().isOpen());
    EXPECT_TRUE(record->output().isOpen());
    for (int i = 0; i < C_digitizer_connection::key_count; ++i) EXPECT_TRUE(record->key(i).isEmpty());
    EXPECT_TRUE(record->points(0).isEmpty());
    EXPECT_EQ(record->point().x, 0.0);
    // Written bytes go to the device itself, which stays what it was.
    const char bytes[] = "P1\r";
    EXPECT_EQ(record->output().write(bytes, 3, 0), 1);
    delete record;
    EXPECT_EQ(C_file_stream::writeFailed, 0);
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    // Nothing was left beside it.
    for (const auto& entry : fs::directory_iterator("/dev"))
        EXPECT_EQ(entry.path().filename().string().rfind("null.", 0), std::string::npos) << entry.path();
}

TEST_F(DigitizerTest, AMissingDeviceIsNotCreated) {
    const fs::path missing = dir_ / "Wendradigi";
    int status = 0;
    auto* record = new C_digitizer_connection(missing.c_str(), 2400, &status);
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(record->input().isOpen());
    EXPECT_FALSE(record->output().isOpen());
    delete record;   // safe, and no write fault for the other streams
    EXPECT_EQ(C_file_stream::writeFailed, 0);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DigitizerTest, AFileInPlaceOfTheDeviceIsLeftAlone) {
    const fs::path file = dir_ / "Wendradigi";
    { std::ofstream(file) << "Zeichnung"; }
    int status = 0;
    auto* record = new C_digitizer_connection(file.c_str(), 9600, &status);
    EXPECT_EQ(status, -1);
    record->output().write("xx", 2, 0);
    delete record;
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "Zeichnung");   // neither truncated nor replaced
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // Nor a folder, nor a null or empty path.
    for (const char* path : {dir_.c_str(), "", static_cast<const char*>(nullptr)}) {
        status = 0;
        delete new C_digitizer_connection(path, 9600, &status);
        EXPECT_EQ(status, -1);
    }
    EXPECT_EQ(C_file_stream::writeFailed, 0);
}

TEST_F(DigitizerTest, TheTabletsPathInProgramForm) {
    EXPECT_STREQ(digitizer_device, "/dev/Wendradigi");
    int status = 0;
    delete new C_digitizer_connection("\\dev\\null", 9600, &status);
    EXPECT_EQ(status, 0);
}

} // namespace
