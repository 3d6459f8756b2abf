// cadscript/cad_worlds.cpp - worlds: the current world that new elements are placed in, the world
// functions, and the pre-scan that tells each "ZVSetWorld" line which world to switch to.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "cadscript/cad_functions.h"
#include "cadscript/cad_impl.h"
#include "core/file_stream.h"
#include "core/process.h"

namespace {

void make_world_handle(aql_value* result, double scale, double x, double y) {
    C_cad_state& s = cad_state();
    aql_value handle = aql_value_invalid();
    aql_value_set_new_group(&handle);
    aql_value v = aql_value_invalid();
    aql_value_set_int(&v, world_handle_type);
    aql_group_append(handle.g, &v);
    aql_value_set_int(&v, s.worldSerial++);
    aql_group_append(handle.g, &v);
    for (double d : {scale, x, y}) {
        aql_value_set_real(&v, d);
        aql_group_append(handle.g, &v);
    }
    aql_value_release(result);
    *result = handle;
}

// ZVCreateWorldFirstRota and ZVCreateWorldRotaScale.
void define_world(aql_value* args, int count, aql_value* result, int minimum, const char* name) {
    if (!script_count_ok(count, minimum, name)) return;
    C_point p;
    if (!read_point_handle(&args[0], p, name)) return;
    C_cad_state& s = cad_state();
    if (s.currentWorld + 1 >= world_count) {
        // The table holds worlds 0 to 99; the number still follows the pre-scan's count.
        s.currentWorld = world_count;
        script_report(report_wrong_kind, name);
        return;
    }
    s.worldX += p.x;
    s.worldY += p.y;
    double angle = 0.0, scale = 0.0;
    if (__get_real(&args[1], angle) && __get_real(&args[2], scale)) {
        if (usable_world_scale(scale)) {
            s.worldScale = rounded_world_scale(scale);
            make_world_handle(result, s.worldScale, s.worldX, s.worldY);
        } else {
            script_report(report_wrong_kind, name);
        }
    }
    ++s.currentWorld;
    s.world_table[s.currentWorld] = {s.worldX, s.worldY, s.worldScale};
}

// What the drawing file's line reader keeps of a line.
constexpr std::size_t max_line_length = 2047;

// The lines the pre-scan looks at, counted as the script runs them.
struct world_scan {
    std::uint16_t (&list)[set_world_limit];
    std::uint16_t counter = 0;
    std::uint16_t remembered = 0;
    int recorded = 0;

    // One line as the line reader gives it: at most its first 2047 bytes, up to a NUL.
    void line(const char* begin, std::size_t n) {
        char t[max_line_length + 1];
        if (n > max_line_length) n = max_line_length;
        std::memcpy(t, begin, n);
        t[n] = 0;
        if (std::strstr(t, "ZVCreateWorldRotaScale") || std::strstr(t, "ZVCreateWorldFirstRota")) {
            if (counter < world_count) ++counter;   // the run's number stops at 100 too
        } else if (std::strstr(t, "ZVSetWorld")) {
            counter = remembered;
            if (recorded < set_world_limit) list[recorded++] = counter;
        } else if (std::strstr(t, "W0=C0")) {
            remembered = counter;
        }
    }
};

// Hands scan the lines of the file that hold a 'W' (each word looked for holds one; most lines
// of a script hold none), read in large blocks and searched with memchr: line by line, the
// pre-scan of a large script took as long as a tenth of its run.
void scan_lines(C_input_file& in, world_scan& scan) {
    std::vector<char> block(std::size_t{1} << 20);
    char* const base = block.data();
    std::size_t kept = 0;         // the unfinished line at the block's start
    bool skipping = false;        // within a line whose first 2047 bytes were scanned already
    for (bool more = true; more;) {
        const long before = in.offset();
        const std::size_t room = block.size() - kept;
        more = in.read(base + kept, static_cast<unsigned>(room), 0) != 0;
        const std::size_t end = kept + (more ? room : static_cast<std::size_t>(in.offset() - before));
        std::size_t start = 0;
        if (skipping) {
            const void* lf = std::memchr(base, '\n', end);
            if (!lf) continue;
            start = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
            skipping = false;
        }
        // Every line that holds a 'W' and ends within the block (or at the file's end).
        while (start < end) {
            const void* w = std::memchr(base + start, 'W', end - start);
            if (!w) break;
            const char* at = static_cast<const char*>(w);
            const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(base + end - at));
            if (!lf && more) break;
            const char* from = base + start;
            for (const char* c = at; c > base + start; --c)
                if (c[-1] == '\n') {
                    from = c;
                    break;
                }
            const char* to = lf ? static_cast<const char*>(lf) : base + end;
            scan.line(from, static_cast<std::size_t>(to - from));
            start = static_cast<std::size_t>(to - base) + 1;
        }
        if (!more) break;
        // The unfinished line goes to the block's start; one longer than any line the reader
        // gives is scanned at once and the rest of it skipped.
        std::size_t tail = start < end ? start : end;
        for (std::size_t i = end; i > tail; --i)
            if (base[i - 1] == '\n') {
                tail = i;
                break;
            }
        kept = end - tail;
        std::memmove(base, base + tail, kept);
        if (kept > max_line_length) {
            scan.line(base, kept);
            kept = 0;
            skipping = true;
        }
    }
}

} // namespace

void ZVGetWorld(aql_value*, aql_value*, int, aql_value* result) {
    C_cad_state& s = cad_state();
    s.worldScale = 1.0;
    s.worldX = 0.0;
    s.worldY = 0.0;
    s.world_table[0] = {0.0, 0.0, 1.0};
    make_world_handle(result, 1.0, 0.0, 0.0);
}

void ZVCreateWorldFirstRota(aql_value*, aql_value* args, int count, aql_value* result) {
    define_world(args, count, result, 3, "ZVCreateWorldFirstRota");
}

void ZVCreateWorldRotaScale(aql_value*, aql_value* args, int count, aql_value* result) {
    define_world(args, count, result, 5, "ZVCreateWorldRotaScale");
}

void ZVSetWorld(aql_value*, aql_value*, int, aql_value*) {
    C_cad_state& s = cad_state();
    if (s.setWorldCursor >= set_world_limit) {
        script_report(report_wrong_kind, "ZVSetWorld");
        return;
    }
    int n = s.set_world_list[s.setWorldCursor++];
    if (n >= world_count) {
        script_report(report_wrong_kind, "ZVSetWorld");
        return;
    }
    s.currentWorld = n;
    const C_script_world& w = s.world_table[n];
    s.worldX = w.x;
    s.worldY = w.y;
    s.worldScale = w.scale;
}

struct C_world_prescan::Scan {
    std::unique_ptr<C_input_file> in;   // null when the file cannot be read
    std::uint16_t list[set_world_limit] = {};
    std::thread thread;

    void run() {
        world_scan scan{list};
        scan_lines(*in, scan);
    }
};

C_world_prescan::C_world_prescan(const char* path, bool beside) : scan_(new Scan) {
    // The file is opened here: the thread only reads it and fills its own list.
    if (path) {
        int status = -1;
        scan_->in.reset(new C_input_file(path, &status));
        if (status != 0) scan_->in.reset();
    }
    if (!scan_->in) return;
    if (beside) {
        try {
            const C_stop_signals_held_back helper;
            scan_->thread = std::thread([scan = scan_.get()] { scan->run(); });
            return;
        } catch (const std::system_error&) {
            // No thread: scanned here.
        }
    }
    scan_->run();
}

C_world_prescan::~C_world_prescan() { finish(); }

void C_world_prescan::finish() {
    if (!scan_) return;
    if (scan_->thread.joinable()) scan_->thread.join();
    C_cad_state& s = cad_state();
    std::memcpy(s.set_world_list, scan_->list, sizeof s.set_world_list);
    s.setWorldCursor = 0;
    s.currentWorld = 0;
    scan_.reset();
}

void prescan_script_worlds(const char* path) { C_world_prescan(path, false).finish(); }
