// tests/core/file_stream_test.cpp - byte layout, truncation, failure flag and safe saving of
// the buffered streams.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_stream.h"

#include "core/file_names.h"
#include "core/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "tests/tmpcheck/temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every test starts and ends with the shared flag clear.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override { C_file_stream::writeFailed = 0; }
    void TearDown() override { C_file_stream::writeFailed = 0; }
};

// A private folder for the file tests, removed with its files.
class TempDir {
public:
    TempDir() {
        std::string pattern_buf = test_temp_template("wendra_fs_XXXXXX");
        char* pattern = pattern_buf.data();
        path_ = mkdtemp(pattern);
    }
    ~TempDir() {
        for (const std::string& name : files()) std::remove((path_ + "/" + name).c_str());
        rmdir(path_.c_str());
    }
    std::string file(const char* name) const { return path_ + "/" + name; }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(path_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

private:
    std::string path_;
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(FileStreamTest, NumbersAndStringsAreWrittenBigEndian) {
    Bytes sink;
    {
        C_output_file out(sink);
        EXPECT_EQ(out.writeValue(std::int16_t{0x1234}), 1);
        EXPECT_EQ(out.writeValue(std::int32_t{0x01020304}), 1);
        EXPECT_EQ(out.writeValue(1.0), 1);
        EXPECT_EQ(out.writeValue(static_cast<unsigned char>(0xAB)), 1);
        EXPECT_EQ(out.writeString(C_string("abc")), 1);
        EXPECT_EQ(out.writeString(C_string()), 1);
        // A block through the reversing write lands reversed.
        const unsigned char block[3] = {1, 2, 3};
        EXPECT_EQ(out.write(block, 3, C_file_stream::swapBytes), 1);
        EXPECT_EQ(out.close(), 1);
    }
    const Bytes expected = {0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0,
                            0xAB, 0x00, 0x03, 'a',  'b',  'c',  0x00, 0x00, 3, 2, 1};
    EXPECT_EQ(sink, expected);
}

TEST_F(FileStreamTest, ValuesReadBackAsWritten) {
    Bytes sink;
    {
        C_output_file out(sink);
        out.writeValue(std::int16_t{-2});
        out.writeValue(std::uint32_t{0xCCCCCCCCu});
        out.writeValue(-1234.5678e-3);
        out.writeString(C_string("Wendra"));
        out.writeString(C_string());
    }
    C_input_file in(sink.data(), sink.size());
    std::int16_t s = 0;
    std::uint32_t u = 0;
    double d = 0;
    C_string a("x"), b("y");
    EXPECT_EQ(in.readValue(s), 1);
    EXPECT_EQ(in.readValue(u), 1);
    EXPECT_EQ(in.readValue(d), 1);
    EXPECT_EQ(in.readString(a), 2);
    EXPECT_EQ(in.readString(b), 2);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(u, 0xCCCCCCCCu);
    EXPECT_EQ(d, -1234.5678e-3);
    EXPECT_EQ(a, "Wendra");
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.offset(), static_cast<long>(sink.size()));
}

TEST_F(FileStreamTest, TooLongStringIsCutToWhatReadersAccept) {
    Bytes sink;
    std::string longText(40000, 'q');
    {
        C_output_file out(sink);
        out.writeString(C_string(std::string_view(longText)));
    }
    ASSERT_EQ(sink.size(), 2u + 32767u);
    C_input_file in(sink.data(), sink.size());
    C_string s;
    EXPECT_EQ(in.readString(s), 2);
    EXPECT_EQ(s.length(), 32767);
}

// Reading past the end answers 0, yields zeros and leaves the stream failed for the caller.
TEST_F(FileStreamTest, TruncatedInputFailsAndReadsZeros) {
    const unsigned char bytes[] = {0x12, 0x34, 0x56};
    C_input_file in(bytes, sizeof bytes);
    std::int16_t first = 0;
    EXPECT_EQ(in.readValue(first), 1);
    EXPECT_EQ(first, 0x1234);
    EXPECT_FALSE(in.failed());
    std::int32_t value = -1;
    EXPECT_EQ(in.readValue(value), 0);
    EXPECT_EQ(value, 0x56000000);   // the byte read stays, the missing ones are zero
    EXPECT_TRUE(in.failed());
    double d = 7.0;
    EXPECT_EQ(in.readValue(d), 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(in.failed());
}

TEST_F(FileStreamTest, DamagedStringLengthsFail) {
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
    } cases[] = {
        {"negative length", {0x80, 0x00, 'a'}, 1},
        {"length beyond the end", {0x00, 0x05, 'a', 'b'}, 1},
        {"no length at all", {0x00}, 0},
    };
    for (const Case& c : cases) {
        C_input_file in(c.bytes.data(), c.bytes.size());
        C_string s("old");
        EXPECT_EQ(in.readString(s), c.result) << c.name;
        EXPECT_TRUE(s.isEmpty()) << c.name;
        EXPECT_TRUE(in.failed()) << c.name;
    }
}

TEST_F(FileStreamTest, LineEndings) {
    struct Case {
        const char* input;
        short crEndsLine;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc\r\nx", 0, {"abc", "x"}},
        {"abc\nx", 0, {"abc", "x"}},
        {"abc\rdef\n", 1, {"abc", "def"}},
        {"abc\rdef\n", 0, {"abc\rdef"}},
        {"last", 0, {"last"}},
        {"\n\nz", 0, {"", "", "z"}},
        {"abc\r", 0, {"abc"}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        std::string text = c.input;
        C_input_file in(text.data(), text.size());
        std::vector<std::string> got;
        C_string line;
        while (in.readLine(line, c.crEndsLine)) got.push_back(line.str());
        EXPECT_EQ(got, c.lines) << "input " << c.input;
        EXPECT_FALSE(in.failed()) << "the end of a text file is no failure";
    }
}

TEST_F(FileStreamTest, LongLineIsCutAndTheNextLineFollows) {
    // 2047 characters are the longest line kept whole; one more is cut.
    for (const int length : {3000, 2048, 2047, 2046}) {
        std::string text(static_cast<std::size_t>(length), 'x');
        text += "\nnext\n";
        C_input_file in(text.data(), text.size());
        C_string line;
        ASSERT_EQ(in.readLine(line, 0), 1);
        EXPECT_EQ(line.length(), std::min(length, 2047)) << length;
        ASSERT_EQ(in.readLine(line, 0), 1);
        EXPECT_EQ(line, "next");
        // The line feed just read is stepped back over.
        in.unread(1);
        ASSERT_EQ(in.readLine(line, 0), 1);
        EXPECT_EQ(line, "");
        EXPECT_EQ(in.readLine(line, 0), 0);
    }
}

// Buffer fills only happen on files: a line and an unread that straddle the 1024-byte border.
TEST_F(FileStreamTest, LinesAndUnreadAcrossBufferFills) {
    TempDir dir;
    // "bcdef" straddles the border at 1024; so do the CR LF after 1023 characters and a lone
    // CR whose look-ahead byte lies in the next fill.
    struct Case {
        std::string text;
        short crEndsLine;
        std::vector<std::string> lines;
    } cases[] = {
        {std::string(1020, 'a') + "\nbcdef\nz", 0, {std::string(1020, 'a'), "bcdef", "z"}},
        {std::string(1023, 'a') + "\r\nb", 0, {std::string(1023, 'a'), "b"}},
        {std::string(1023, 'a') + "\rxy\n", 1, {std::string(1023, 'a'), "xy"}},
        {std::string(1023, 'a') + "\rxy\n", 0, {std::string(1023, 'a') + "\rxy"}},
    };
    for (const Case& c : cases) {
        write_file(dir.file("lines.txt"), c.text);
        int status = 1;
        C_input_file in(dir.file("lines.txt").c_str(), &status);
        ASSERT_EQ(status, 0);
        std::vector<std::string> got;
        C_string line;
        while (in.readLine(line, c.crEndsLine)) got.push_back(line.str());
        EXPECT_EQ(got, c.lines) << c.text.size() << " bytes, crEndsLine " << c.crEndsLine;
    }

    // 4 bytes read across the fill border are read again after unread.
    std::string data(1022, '\0');
    data += "\x01\x02\x03\x04\x05";
    write_file(dir.file("unread.bin"), data);
    int status = 1;
    C_input_file in(dir.file("unread.bin").c_str(), &status);
    ASSERT_EQ(status, 0);
    std::vector<unsigned char> skip(1022);
    ASSERT_EQ(in.read(skip.data(), 1022, 0), 1);
    std::uint32_t marker = 0, again = 0;
    ASSERT_EQ(in.readValue(marker), 1);
    EXPECT_EQ(marker, 0x01020304u);
    in.unread(4);
    ASSERT_EQ(in.readValue(again), 1);
    EXPECT_EQ(again, marker);
    // Steps back never reach past the last four bytes read: two, then at most two more.
    in.unread(2);
    in.unread(4);
    EXPECT_EQ(in.offset(), 1022);
    ASSERT_EQ(in.readValue(again), 1);
    EXPECT_EQ(again, marker);
    unsigned char last = 0;
    ASSERT_EQ(in.readValue(last), 1);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(in.readValue(last), 0);
}

// A reader that tries a layout goes back and reads the bytes again: within the buffer, across a
// fill and from far back, on a file as in memory; never forward, and the failed state stays.
TEST_F(FileStreamTest, SeekBackReadsTheSameBytesAgain) {
    TempDir dir;
    const std::size_t size = 3 * C_file_stream::buffer_size;
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 + i / 251);
    write_file(dir.file("seek.bin"), data);
    int status = 1;
    C_input_file file(dir.file("seek.bin").c_str(), &status);
    ASSERT_EQ(status, 0);
    C_input_file memory(data.data(), data.size());
    for (C_input_file* in : {&file, &memory}) {
        SCOPED_TRACE(in == &file ? "file" : "memory");
        auto read_at = [&](long from, std::size_t n) {
            std::string got(n, '\0');
            EXPECT_EQ(in->read(got.data(), static_cast<unsigned>(n), 0), 1);
            EXPECT_TRUE(got == data.substr(static_cast<std::size_t>(from), n)) << n << " bytes from " << from;
        };
        const long border = C_file_stream::buffer_size;
        std::string skip(static_cast<std::size_t>(border - 3), '\0');
        ASSERT_EQ(in->read(skip.data(), static_cast<unsigned>(skip.size()), 0), 1);
        read_at(border - 3, 10);                      // across the first fill
        ASSERT_TRUE(in->seekBack(border - 3));
        EXPECT_EQ(in->offset(), border - 3);
        read_at(border - 3, 10);
        ASSERT_TRUE(in->seekBack(border + 1));        // within the buffer
        read_at(border + 1, 2 * C_file_stream::buffer_size - 8);
        ASSERT_TRUE(in->seekBack(5));                 // two fills back
        read_at(5, 20);
        EXPECT_FALSE(in->seekBack(in->offset() + 1)); // not forward
        EXPECT_FALSE(in->seekBack(-1));
        EXPECT_EQ(in->offset(), 25);
        // The failed state is the caller's.
        std::string rest(size - 25 - 2, '\0');
        ASSERT_EQ(in->read(rest.data(), static_cast<unsigned>(rest.size()), 0), 1);
        std::uint32_t past = 0;
        EXPECT_EQ(in->readValue(past), 0);
        EXPECT_TRUE(in->failed());
        ASSERT_TRUE(in->seekBack(static_cast<long>(size) - 2));
        EXPECT_TRUE(in->failed());
        in->clearFailed();
        read_at(static_cast<long>(size) - 2, 2);
    }
}

// Values and strings are read in runs from the buffer; a file refills it every 1024 bytes. The
// same reads on a file and on memory give the same values, offsets, unread bytes and failure.
TEST_F(FileStreamTest, RunsAcrossBufferFillsMatchMemoryReads) {
    TempDir dir;
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += static_cast<char>('a' + i % 26);
    Bytes sink;
    {
        C_output_file out(sink);
        for (int i = 0; i < 1021; ++i) out.writeValue(static_cast<unsigned char>(i));
        out.writeValue(0.1 + 0.2);                       // across the first fill
        out.writeString(C_string(std::string_view(longText)));   // across two more
        out.writeValue(std::uint32_t{0x01020304u});
        out.writeValue(std::int16_t{-3});
        out.writeValue(std::uint32_t{0xA1B2C3D4u});
        out.writeString(C_string("Rest"));
    }
    // Cut inside the last string: its length says 4, two characters follow.
    sink.resize(sink.size() - 2);
    write_file(dir.file("runs.bin"), std::string(sink.begin(), sink.end()));

    int status = 1;
    C_input_file onFile(dir.file("runs.bin").c_str(), &status);
    ASSERT_EQ(status, 0);
    C_input_file inMemory(sink.data(), sink.size());
    for (C_input_file* in : {&onFile, &inMemory}) {
        const char* kind = in == &onFile ? "file" : "memory";
        std::vector<unsigned char> head(1021);
        ASSERT_EQ(in->read(head.data(), 1021, 0), 1) << kind;
        EXPECT_EQ(head[1020], 1020 % 256) << kind;
        double d = 0;
        ASSERT_EQ(in->readValue(d), 1) << kind;
        EXPECT_EQ(d, 0.1 + 0.2) << kind;
        C_string text;
        ASSERT_EQ(in->readString(text), 2) << kind;
        EXPECT_EQ(text.str(), longText) << kind;
        std::uint32_t u = 0;
        ASSERT_EQ(in->readValue(u), 1) << kind;
        EXPECT_EQ(u, 0x01020304u) << kind;
        std::int16_t s16 = 0;
        ASSERT_EQ(in->readValue(s16), 1) << kind;
        // Three bytes back: the last of the number before and the two of this one, read again
        // partly from the stepped-back bytes and partly from the buffer.
        in->unread(3);
        EXPECT_EQ(in->offset(), 1021 + 8 + 2 + 3000 + 3) << kind;
        unsigned char byte = 0;
        ASSERT_EQ(in->readValue(byte), 1) << kind;
        EXPECT_EQ(byte, 0x04) << kind;
        std::uint32_t mixed = 0;
        ASSERT_EQ(in->readValue(mixed), 1) << kind;
        EXPECT_EQ(mixed, 0xFFFDA1B2u) << kind;
        in->unread(2);
        std::uint16_t tail = 0;
        ASSERT_EQ(in->readValue(tail), 1) << kind;
        EXPECT_EQ(tail, 0xA1B2u) << kind;
        ASSERT_EQ(in->readValue(tail), 1) << kind;
        EXPECT_EQ(tail, 0xC3D4u) << kind;
        C_string rest("x");
        EXPECT_EQ(in->readString(rest), 1) << kind;
        EXPECT_TRUE(rest.isEmpty()) << kind;
        EXPECT_TRUE(in->failed()) << kind;
        EXPECT_EQ(in->offset(), static_cast<long>(sink.size())) << kind;
    }
}

// One flag for all streams: a failed flush stops every output stream until a caller clears
// it; opening a stream does not clear it.
TEST_F(FileStreamTest, WriteFailureStopsEveryStreamUntilCleared) {
    Bytes full, other;
    C_output_file earlier(other);
    {
        C_output_file out(full, 100);
        std::vector<unsigned char> block(2000, 0x55);
        EXPECT_EQ(out.write(block.data(), 2000, 0), 0);
        EXPECT_EQ(C_file_stream::writeFailed, 1);
        EXPECT_EQ(out.close(), 0);
    }
    EXPECT_EQ(earlier.writeLine("text", 0), 0);
    EXPECT_EQ(earlier.writeValue(std::int32_t{1}), 0);
    EXPECT_EQ(earlier.flush(), 0);
    {
        Bytes fresh;
        C_output_file later(fresh);
        const unsigned char bytes[] = {'a'};
        C_input_file reader(bytes, 1);
        EXPECT_EQ(C_file_stream::writeFailed, 1) << "opening streams keeps the failure";
        EXPECT_EQ(later.writeLine("x", 0), 0);
    }
    C_file_stream::writeFailed = 0;
    EXPECT_EQ(earlier.writeLine("ok", 1), 1);
    EXPECT_EQ(earlier.close(), 1);
    EXPECT_EQ(std::string(other.begin(), other.end()), "ok\r\n");
}

TEST_F(FileStreamTest, WriteLineEndsAtTheFirstLineBreak) {
    Bytes sink;
    {
        C_output_file out(sink);
        EXPECT_EQ(out.writeLine("one\ntwo", 0), 1);
        EXPECT_EQ(out.putLine(nullptr, 1), 1);
        EXPECT_EQ(out.writeLine("three\rfour", 1), 1);
    }
    EXPECT_EQ(std::string(sink.begin(), sink.end()), "one\n\r\nthree\r\n");
}

TEST_F(FileStreamTest, BlockFilePaddingAndTrailer) {
    struct Case {
        std::size_t content;
        std::size_t length;
    } cases[] = {
        {1000, 2052},   // zeros to 1024, one more zero block, the trailer
        {1024, 3076},   // a full block gets two zero blocks
        {0, 2052},
    };
    for (const Case& c : cases) {
        Bytes sink;
        {
            C_block_output_file out(sink);
            std::vector<unsigned char> content(c.content, 0x77);
            if (c.content) {
                ASSERT_EQ(out.write(content.data(), static_cast<unsigned>(c.content), 0), 1);
            }
        }
        ASSERT_EQ(sink.size(), c.length) << c.content;
        for (std::size_t i = c.content; i < c.length - 4; ++i) ASSERT_EQ(sink[i], 0) << i;
        const Bytes trailer(sink.end() - 4, sink.end());
        EXPECT_EQ(trailer, (Bytes{0x00, 0x08, 0x00, 0x00}));
    }

    // A padding flush that fails ends the padding: no trailer, the flag set.
    Bytes sink;
    {
        C_block_output_file out(sink, 1500);
        std::vector<unsigned char> content(1000, 1);
        ASSERT_EQ(out.write(content.data(), 1000, 0), 1);
        EXPECT_EQ(out.close(), 0);
    }
    EXPECT_EQ(C_file_stream::writeFailed, 1);
    EXPECT_LE(sink.size(), 1500u);
    EXPECT_NE(sink.size(), 2052u);
}

TEST_F(FileStreamTest, SavingReplacesTheFileOnlyOnSuccess) {
    TempDir dir;
    const std::string target = dir.file("drawing.wdb");
    write_file(target, "old drawing");

    {
        int status = 1;
        C_output_file out(target.c_str(), &status);
        ASSERT_EQ(status, 0);
        out.writeLine("new drawing", 0);
        EXPECT_EQ(read_file(target), "old drawing") << "the old file stays until the close";
        EXPECT_EQ(out.close(), 1);
    }
    EXPECT_EQ(read_file(target), "new drawing\n");
    EXPECT_EQ(dir.files(), std::vector<std::string>{"drawing.wdb"});
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);

    // A write that fails (here: the flag set while the drawing is written) keeps the old file
    // and leaves no temporary file behind.
    {
        int status = 1;
        C_output_file out(target.c_str(), &status);
        ASSERT_EQ(status, 0);
        std::vector<unsigned char> content(5000, 'z');
        out.write(content.data(), 2000, 0);
        C_file_stream::writeFailed = 1;
        out.write(content.data(), 3000, 0);
    }
    EXPECT_EQ(C_file_stream::writeFailed, 1) << "the flag stays for the caller";
    EXPECT_EQ(read_file(target), "new drawing\n");
    EXPECT_EQ(dir.files(), std::vector<std::string>{"drawing.wdb"});
}

TEST_F(FileStreamTest, AReplacedFileKeepsItsMode) {
    // The new file was written with 0666 less umask: a private drawing (0600) became readable
    // for all.
    TempDir dir;
    const std::string target = dir.file("drawing.wdb");
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0751}, mode_t{0444}}) {
        SCOPED_TRACE(mode);
        write_file(target, "old");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        {
            int status = 1;
            C_output_file out(target.c_str(), &status);
            ASSERT_EQ(status, 0);
            out.writeLine("new", 0);
            EXPECT_EQ(out.close(), 1);
        }
        EXPECT_EQ(read_file(target), "new\n");
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        std::remove(target.c_str());
    }
}

TEST_F(FileStreamTest, WritingThroughLinksAndIntoFifosReplacesNothingButTheFile) {
    // The temporary was renamed over the path: a FIFO or a device (as root even /dev/null)
    // became a regular file, a link a file of its own beside its target.
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        int status = 1;
        C_output_file out(fifo.c_str(), &status);
        ASSERT_EQ(status, 0);
        out.writeLine("through", 0);
        EXPECT_EQ(out.close(), 1);
    }
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got - 1), 8);
    EXPECT_STREQ(got, "through\n");
    ::close(reader);
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const std::string target = dir.file("drawing.wdb"), link = dir.file("link.wdb");
    write_file(target, "old");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    {
        int status = 1;
        C_output_file out(link.c_str(), &status);
        ASSERT_EQ(status, 0);
        out.writeLine("new", 0);
        EXPECT_EQ(out.close(), 1);
    }
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(read_file(target), "new\n");

    // A folder is never written over.
    const std::string folder = dir.file("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    {
        int status = 0;
        C_output_file out(folder.c_str(), &status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(out.close(), 0);
    }
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    rmdir(folder.c_str());
    C_file_stream::writeFailed = 0;
}

TEST_F(FileStreamTest, OnlyRegularFilesAreOpenedForReading) {
    // A FIFO blocked the open until a writer came; a folder or a device was opened and then
    // read as nothing or without end.
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct {
        std::string path;
        const char* reason;
    } cases[] = {{fifo, "it is not a regular file"}, {folder, "it is a folder"}, {"/dev/zero", "it is not a regular file"},
                 {dir.file("missing"), "No such file or directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int status = 0;
        C_input_file in(c.path.c_str(), &status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(in.openFailure(), c.reason);
        C_string text;
        EXPECT_EQ(text.readFile(c.path.c_str()), 0);
    }
    rmdir(folder.c_str());
}

TEST_F(FileStreamTest, WholeFilesAreReadOnlyFromRegularFilesAndUpToTheirSize) {
    // /dev/zero read into memory without end, a FIFO blocked the open, a folder threw.
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string plain = dir.file("plain.txt");
    write_file(plain, std::string("a\0b\nc", 5));
    struct {
        std::string path;
        const char* reason;   // null: read
    } cases[] = {{fifo, "it is not a regular file"}, {folder, "it is a folder"},
                 {"/dev/zero", "it is not a regular file"}, {"/dev/urandom", "it is not a regular file"},
                 {dir.file("missing"), "No such file or directory"}, {plain, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto got = read_regular_file(c.path.c_str());
        ASSERT_EQ(got.ok(), c.reason == nullptr);
        if (c.reason) {
            EXPECT_EQ(got.error().message, c.reason);
            EXPECT_EQ(got.error().where, c.path);
        } else {
            EXPECT_EQ(got.value(), std::string("a\0b\nc", 5));
        }
        std::FILE* f = open_file(c.path, "rb");
        EXPECT_EQ(f != nullptr, c.reason == nullptr) << "open_file reads only regular files too";
        if (f) std::fclose(f);
    }
    std::FILE* w = open_file(dir.file("new.txt"), "wb");
    ASSERT_NE(w, nullptr) << "writing modes are not affected";
    std::fclose(w);
    rmdir(folder.c_str());
}

TEST_F(FileStreamTest, ALinkOfAnotherUserIsReplacedNotFollowed) {
    // A link planted in a shared exchange folder made the save overwrite the file it named.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link away";
    TempDir dir;
    const std::string victim = dir.file("victim.txt"), link = dir.file("Audit_report.txt");
    write_file(victim, "precious");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), 4321, 4321), 0);
    EXPECT_TRUE(write_file_replacing(link.c_str(), "report\n"));
    EXPECT_EQ(read_file(victim), "precious");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the report took the link's place";
    EXPECT_EQ(read_file(link), "report\n");
}

TEST_F(FileStreamTest, AbandonedOutputLeavesNoTemporaryAndTheOldFile) {
    // What a signal handler does while a file is being written.
    TempDir dir;
    const std::string target = dir.file("drawing.wdb");
    write_file(target, "old");
    {
        int status = 1;
        C_output_file out(target.c_str(), &status);
        ASSERT_EQ(status, 0);
        out.writeLine("new", 0);
        out.flush();
        EXPECT_EQ(dir.files().size(), 2u);
        abandon_output_files();
        EXPECT_EQ(dir.files(), std::vector<std::string>{"drawing.wdb"});
        EXPECT_EQ(out.close(), 0) << "the rename fails: the temporary is gone";
    }
    EXPECT_EQ(read_file(target), "old");
    std::string reason;
    EXPECT_FALSE(write_file_replacing(dir.file("no/such/folder").c_str(), "x", &reason));
    EXPECT_EQ(reason, "No such file or directory");
}

TEST_F(FileStreamTest, AbandonedOutputRemovesTheTrackedWorkFoldersAlone) {
    // A work folder of many files (more than one read of the folder's entries) goes whole; one
    // no longer tracked, and one of a slot given back, stay.
    TempDir dir;
    const std::string work = dir.file("conv-a"), done = dir.file("conv-b"), kept = dir.file("conv-c");
    for (const std::string& f : {work, done, kept}) {
        ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
        for (int i = 0; i < 300; ++i) write_file(f + "/picture-with-a-long-name-" + std::to_string(i), "x");
    }
    const int slot = track_work_folder(work);
    ASSERT_GE(slot, 0);
    untrack_work_folder(track_work_folder(done));
    const auto sorted = [&] {
        std::vector<std::string> names = dir.files();
        std::sort(names.begin(), names.end());
        return names;
    };
    abandon_output_files();
    untrack_work_folder(slot);
    EXPECT_EQ(sorted(), (std::vector<std::string>{"conv-b", "conv-c"}));
    abandon_output_files();
    EXPECT_EQ(sorted(), (std::vector<std::string>{"conv-b", "conv-c"}));
    for (const std::string& f : {done, kept}) std::filesystem::remove_all(f);
}

TEST_F(FileStreamTest, AReplacedFileNamesTheCauseOfAFullDisk) {
    // The reason of a full disk was "Input/output error": the write's errno was lost by the close.
    TempDir dir;
    const std::string target = dir.file("out.wdn");
    write_file(target, "old");
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const struct rlimit small = {8192, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    errno = 0;
    const bool written = write_file_replacing(target.c_str(), std::string(200000, 'x'), &reason);
    const int error = errno;
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(reason, std::strerror(EFBIG));
    EXPECT_EQ(read_file(target), "old");
    struct Case {
        std::string path;
        int error;
    } cases[] = {{"/dev/full", ENOSPC}, {dir.file("no/such/folder"), ENOENT}, {dir.file(""), EISDIR}};
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_FALSE(write_file_replacing(c.path.c_str(), "x", &reason)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path << ": " << reason;
    }
}

TEST_F(FileStreamTest, AReplacingStreamKeepsTheOldFileOnAFullDisk) {
    // The script interpreter's output files were truncated at once and cut by a full disk. The
    // full disk is a file size limit here: writes beyond it fail as with ENOSPC.
    TempDir dir;
    const std::string target = dir.file("out.txt");
    write_file(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const struct rlimit small = {8192, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::FILE* f = open_replacing_stream(target.c_str());
    bool closed = false;
    if (f) {
        const std::string block(4096, 'x');
        for (int i = 0; i < 16; ++i) std::fwrite(block.data(), 1, block.size(), f);
        closed = close_replacing_stream(f);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(closed);
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(dir.files(), std::vector<std::string>{"out.txt"});
    // With room the new file takes the old one's place and mode; given up, the old one stays.
    f = open_replacing_stream(target.c_str());
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    EXPECT_TRUE(close_replacing_stream(f));
    EXPECT_EQ(read_file(target), "new");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    f = open_replacing_stream(target.c_str());
    ASSERT_NE(f, nullptr);
    std::fputs("lost", f);
    EXPECT_FALSE(close_replacing_stream(f, false));
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(open_replacing_stream(dir.file("").c_str()), nullptr) << "a folder is never written over";
}

TEST_F(FileStreamTest, OpenFailuresAreReportedByStatus) {
    int status = 0;
    C_input_file in("/nonexistent/folder/x.wdb", &status);
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(in.isOpen());
    unsigned char c = 9;
    EXPECT_EQ(in.read(&c, 1, 0), 0);
    EXPECT_EQ(c, 0);
    C_string line;
    EXPECT_EQ(in.readLine(line, 0), 0);

    status = 0;
    {
        C_output_file out("/nonexistent/folder/x.wdb", &status);
        EXPECT_EQ(status, -1);
        out.writeLine("lost", 0);
        EXPECT_EQ(out.close(), 0) << "nothing reached a file";
    }
    EXPECT_EQ(C_file_stream::writeFailed, 1);
}

TEST_F(FileStreamTest, ByteWrittenNowReachesTheFileAtOnce) {
    TempDir dir;
    const std::string target = dir.file("now.bin");
    int status = 1;
    C_output_file out(target.c_str(), &status);
    ASSERT_EQ(status, 0);
    out.writeValue(std::int16_t{7});
    EXPECT_EQ(out.writeByteNow(0x42), 1);
    std::vector<std::string> names = dir.files();
    ASSERT_EQ(names.size(), 1u);   // only the temporary file so far
    EXPECT_EQ(read_file(dir.file(names[0].c_str())), std::string("\x00\x07\x42", 3));
    EXPECT_EQ(out.close(), 1);
    EXPECT_EQ(read_file(target), std::string("\x00\x07\x42", 3));
}

} // namespace

// Files are read and written in blocks of buffer_size bytes: a file several blocks long, with a
// value, a string and a line across each border, and an unread across a fill, reads back as
// written.
TEST_F(FileStreamTest, FilesMoveInLargeBlocks) {
    TempDir dir;
    const std::string path = dir.file("blocks.bin");
    const unsigned block = C_file_stream::buffer_size;
    const std::string text(3 * block / 2, 'x');
    {
        int status = 1;
        C_output_file out(path.c_str(), &status);
        ASSERT_EQ(status, 0);
        std::vector<unsigned char> lead(block - 3, 0x11);
        ASSERT_EQ(out.write(lead.data(), static_cast<unsigned>(lead.size()), 0), 1);
        ASSERT_EQ(out.writeValue(std::uint64_t{0x0102030405060708u}), 1);   // across the first border
        ASSERT_EQ(out.writeString(C_string("abc")), 1);
        ASSERT_EQ(out.write(text.data(), static_cast<unsigned>(text.size()), 0), 1);   // larger than a block
        ASSERT_EQ(out.writeLine("last", 0), 1);
        ASSERT_EQ(out.close(), 1);
    }
    int status = 1;
    C_input_file in(path.c_str(), &status);
    ASSERT_EQ(status, 0);
    std::vector<unsigned char> lead(block - 3);
    ASSERT_EQ(in.read(lead.data(), static_cast<unsigned>(lead.size()), 0), 1);
    EXPECT_EQ(lead.front(), 0x11);
    EXPECT_EQ(lead.back(), 0x11);
    std::uint64_t value = 0;
    ASSERT_EQ(in.readValue(value), 1);
    EXPECT_EQ(value, 0x0102030405060708u);
    in.unread(4);
    std::uint32_t low = 0;
    ASSERT_EQ(in.readValue(low), 1);
    EXPECT_EQ(low, 0x05060708u);
    C_string s;
    ASSERT_EQ(in.readString(s), 2);
    EXPECT_EQ(s, "abc");
    std::string back(text.size(), '\0');
    ASSERT_EQ(in.read(back.data(), static_cast<unsigned>(back.size()), 0), 1);
    EXPECT_EQ(back, text);
    C_string line;
    ASSERT_EQ(in.readLine(line, 0), 1);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(in.readLine(line, 0), 0);
    EXPECT_EQ(in.offset(), static_cast<long>(block - 3 + 8 + 5 + text.size() + 5));
}

namespace {

// Names of every length up to the longest the folder takes, in plain letters and in two-byte
// UTF-8 characters (whose cut must fall between characters).
std::vector<std::string> long_names(const std::string& folder, const std::string& extension) {
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    std::vector<std::string> names;
    for (long n : {200L, 230L, 248L, 249L, 250L, 251L, 252L, 253L, 254L, 255L}) {
        if (n > longest) continue;
        const std::size_t stem = static_cast<std::size_t>(n) - extension.size();
        names.push_back(std::string(stem, 'n') + extension);
        std::string wide;
        while (wide.size() + 2 <= stem) wide += "\xc3\xa4";
        wide += std::string(stem - wide.size(), 'n');
        names.push_back(wide + extension);
    }
    return names;
}

} // namespace

TEST_F(FileStreamTest, EveryNameTheFolderTakesIsWrittenAndReplaced) {
    // The temporary "NAME.XXXXXX" beside the file was longer than a name may be: names of
    // 249 characters and more were refused with ENAMETOOLONG.
    TempDir dir;
    for (const std::string& name : long_names(dir.file(""), ".wdn")) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const std::string target = dir.file(name.c_str());
        for (int round = 0; round < 2; ++round) {   // made, then replaced
            const std::string text = "round " + std::to_string(round) + "\n";
            std::string reason;
            EXPECT_TRUE(write_file_replacing(target.c_str(), text, &reason)) << reason;
            EXPECT_EQ(read_file(target), text);
        }
        {
            int status = 1;
            C_output_file out(target.c_str(), &status);
            ASSERT_EQ(status, 0) << std::strerror(errno);
            out.writeLine("stream", 0);
            EXPECT_NE(out.close(), 0);
        }
        std::FILE* f = open_replacing_stream(target.c_str());
        ASSERT_NE(f, nullptr) << std::strerror(errno);
        std::fputs("replacing stream\n", f);
        EXPECT_TRUE(close_replacing_stream(f));
        EXPECT_EQ(read_file(target), "replacing stream\n");
        const int fd = create_replacing(target);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        if (fd >= 0) close(fd);
        EXPECT_EQ(dir.files(), std::vector<std::string>{name}) << "a temporary is left";
        std::remove(target.c_str());
    }
}

TEST_F(FileStreamTest, TheTemplateOfATemporaryFitsTheFolderAndKeepsTheFolder) {
    TempDir dir;
    const std::size_t longest = static_cast<std::size_t>(pathconf(dir.file("").c_str(), _PC_NAME_MAX));
    for (const std::string lead : {"", "."}) {
        for (std::size_t n = 1; n <= longest; ++n) {
            for (const char* unit : {"a", "\xc3\xa4", "\xe2\x82\xac"}) {
                std::string name;
                while (name.size() < n) name += unit;
                name.resize(n);   // a broken last character, as a name may have it
                const std::string path = dir.file(name.c_str());
                const std::string t = temporary_template_beside(path, lead);
                SCOPED_TRACE(std::to_string(n) + " " + unit + " lead '" + lead + "'");
                const std::size_t slash = t.rfind('/');
                ASSERT_EQ(t.substr(0, slash + 1), dir.file("")) << "another folder";
                const std::string last = t.substr(slash + 1);
                EXPECT_LE(last.size(), longest);
                ASSERT_GE(last.size(), lead.size() + 8);
                EXPECT_EQ(last.substr(0, lead.size()), lead);
                EXPECT_EQ(last.substr(last.size() - 7), ".XXXXXX");
                const std::string kept = last.substr(lead.size(), last.size() - lead.size() - 7);
                EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "not the name's beginning";
                if (n + lead.size() + 7 <= longest) {
                    EXPECT_EQ(kept, name) << "cut although it fits";
                } else {
                    // A cut falls between characters of a UTF-8 name.
                    EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80);
                }
                std::string made = t;
                const int fd = mkstemp(made.data());
                EXPECT_GE(fd, 0) << std::strerror(errno);
                if (fd >= 0) {
                    close(fd);
                    std::remove(made.c_str());
                }
            }
        }
    }
    // A name without a folder stays without one.
    EXPECT_EQ(temporary_template_beside("out.wdn"), "out.wdn.XXXXXX");
}

TEST_F(FileStreamTest, ASignalAtAnyMomentOfASaveLeavesNoTemporary) {
    // The temporary was made before it was tracked: a signal that came while it was being made
    // (it is delivered when the call returns) found nothing to remove.
    TempDir dir;
    const std::string target = dir.file("o.wdn");
    write_file(target, "old");
    int left = 0;
    for (int i = 0; i < 300; ++i) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            std::signal(SIGTERM, [](int) {
                abandon_output_files();
                _exit(0);
            });
            (void)!write(ready[1], "r", 1);
            for (;;) {
                // Saves that are begun and given up at once: the temporary's making is most of it.
                int status = 1;
                C_output_file out(target.c_str(), &status);
                out.writeLine("new", 0);
                C_file_stream::writeFailed = 1;
                out.close();
                C_file_stream::writeFailed = 0;
            }
        }
        close(ready[1]);
        char c;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(50 + (i * 37) % 1500));
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        for (const std::string& name : dir.files())
            if (name != "o.wdn") {
                ++left;
                std::remove(dir.file(name.c_str()).c_str());
            }
    }
    EXPECT_EQ(left, 0) << "temporaries left by " << left << " of 300 signals";
    EXPECT_EQ(read_file(target), "old");
}
