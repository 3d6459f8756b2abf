// tests/database/save_memory_test.cpp - the native store streams: the heap a store needs does not
// grow with the drawing, whether or not elements of it write no record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/file_stream.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"

// Every allocation of this test program is counted: the bytes live and the most live at once.
namespace {

std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};
constexpr std::size_t header = alignof(std::max_align_t);

void* counted(std::size_t n) {
    auto* p = static_cast<unsigned char*>(std::malloc(n + header));
    if (!p) return nullptr;
    *reinterpret_cast<std::size_t*>(p) = n;
    const std::int64_t now = live += static_cast<std::int64_t>(n);
    std::int64_t top = peak.load();
    while (now > top && !peak.compare_exchange_weak(top, now)) {
    }
    return p + header;
}

void released(void* q) {
    if (!q) return;
    auto* p = static_cast<unsigned char*>(q) - header;
    live -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { released(p); }
void operator delete[](void* p) noexcept { released(p); }
void operator delete(void* p, std::size_t) noexcept { released(p); }
void operator delete[](void* p, std::size_t) noexcept { released(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { released(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { released(p); }

namespace {

struct Drawing_case {
    const char* name;
    int silentEvery;   // an empty group and an ellipse of no size after every so many lines; 0: none
};

// A drawing of 20,000 lines, a file of more than a megabyte: its store needs no more heap than a
// buffer or two, with or without elements that write no record.
TEST(SaveMemory, TheNativeStoreNeedsNoHeapThatGrowsWithTheDrawing) {
    const Drawing_case cases[] = {{"every element writes", 0}, {"some write no record", 1000}};
    for (const Drawing_case& c : cases) {
        SCOPED_TRACE(c.name);
        C_database db;
        for (int i = 0; i < 20000; ++i) {
            db.insert(new CLINE(C_point(i, 0), C_point(i, 10 + i % 7)));
            if (c.silentEvery && i % c.silentEvery == 0) {
                db.insert(new C_group);
                db.insert(new CELLIPSE(C_point(i, 5), C_point(i + 4, 5), 0.0, 0.0));
            }
        }
        const int saved = settings.outputMode();
        settings.setOutputMode(1);
        C_file_stream::writeFailed = 0;
        std::vector<unsigned char> file;
        file.reserve(4u << 20);   // the file's own bytes are not the store's
        {
            C_output_file out(file);
            const std::int64_t before = live.load();
            peak = before;
            EXPECT_EQ(db.store(out), 1);
            const std::int64_t grew = peak.load() - before;
            EXPECT_GT(file.size(), 1u << 20) << "the drawing is big enough to tell";
            EXPECT_LT(grew, 256 * 1024) << "the store held " << grew << " bytes for a file of " << file.size();
        }
        settings.setOutputMode(saved);
        EXPECT_EQ(C_file_stream::writeFailed, 0);
        // The whole file reads back: every line.
        std::vector<unsigned char> whole;
        {
            C_output_file out(whole);
            ASSERT_TRUE(write_drawing(out, db).ok());
        }
        C_database back;
        ASSERT_TRUE(read_drawing_buffer(whole.data(), whole.size(), back).ok());
        int lines = 0;
        C_member_iter it(*back.rootGroup());
        while (C_geometric* e = it.next()) lines += e->getType() == 11;
        EXPECT_EQ(lines, 20000);
    }
}

} // namespace
