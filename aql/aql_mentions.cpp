// aql/aql_mentions.cpp - the names a large script's text mentions and their last places, noted
// in chunks behind its load by helper threads.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A chunk is cut only where no run of name characters (nor a "$" before one) spans the cut, so
// that each chunk reads its runs as a reading of the whole text would. The load cuts behind
// itself: the statements before a cut are parsed (their string constants decoded in place), and
// only a message showing its context writes there again, holding the threads first.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "aql/aql_impl.h"
#include "core/platform.h"
#include "core/process.h"

namespace {

// The names, each once with its last place: open addressing, at most three quarters full.
class mention_table {
public:
    mention_table() { slots_.resize(1024); }
    // The mention at `at` of the name of n characters at name ("$" form: dollar).
    void note(const char* at, const char* name, std::uint8_t n, bool dollar, std::uint32_t h) {
        if (4 * (count_ + 1) > 3 * slots_.size()) grow();
        aql_noted_mention* s = find(name, n, dollar, h);
        if (!s->at) {
            *s = {at, h, n, dollar};
            ++count_;
        } else if (at > s->at) {
            s->at = at;
        }
    }
    // Empty again, its slots kept unless they grew large.
    void clear() {
        if (slots_.size() > 65536) {
            std::vector<aql_noted_mention>(1024).swap(slots_);
        } else {
            std::fill(slots_.begin(), slots_.end(), aql_noted_mention{});
        }
        count_ = 0;
    }
    std::size_t count() const { return count_; }
    // The names in the order of their last places, count() of them.
    void list(aql_noted_mention* out) const {
        aql_noted_mention* p = out;
        for (const aql_noted_mention& m : slots_)
            if (m.at) *p++ = m;
        std::sort(out, p, [](const aql_noted_mention& a, const aql_noted_mention& b) { return a.at < b.at; });
    }

private:
    aql_noted_mention* find(const char* name, std::uint8_t n, bool dollar, std::uint32_t h) {
        // The hashes of numbered names follow each other: spread over the slots.
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((std::uint64_t{h} * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (true) {
            aql_noted_mention& s = slots_[i];
            if (!s.at || (s.hash == h && s.length == n && s.dollar == dollar && std::memcmp(s.at + s.dollar, name, n) == 0))
                return &s;
            i = (i + 1) & mask;
        }
    }
    void grow() {
        std::vector<aql_noted_mention> old(slots_.size() * 2);
        old.swap(slots_);
        count_ = 0;
        for (const aql_noted_mention& m : old)
            if (m.at) {
                *find(m.at + m.dollar, m.length, m.dollar, m.hash) = m;
                ++count_;
            }
    }
    std::vector<aql_noted_mention> slots_;
    std::size_t count_ = 0;
};

// Every name of every run of name characters in [begin, end) (begin read as the text's start:
// nothing before it is looked at), as aql_last_global_mentions finds them.
void scan(const char* begin, const char* end, mention_table& t) {
    auto mention = [&](const char* at, const char* stop, bool dollar) {
        std::size_t n = static_cast<std::size_t>(stop - at);
        const std::uint32_t h = aql_mentioned_name_hash(at, n, dollar);
        t.note(dollar ? at - 1 : at, at, static_cast<std::uint8_t>(n), dollar, h);
    };
    const char* p = begin;
    while (p < end) {
        if (!aql_name_char_kind(*p)) {
            ++p;
            continue;
        }
        const char* q = p;
        while (p < end && aql_name_char_kind(*p)) ++p;
        // A name starts at the run's start or at a letter after a digit or "_".
        for (const char* r = q; r < p; ++r) {
            if (aql_name_char_kind(*r) == 1 && (r == q || aql_name_char_kind(r[-1]) != 1)) {
                mention(r, p, false);
                if (r == q && q > begin && q[-1] == '$') mention(r, p, true);
            }
        }
    }
}

// The lists of the chunks' names of one thread, in blocks mapped apart from the heaps: what a
// helper thread allocates stays in its own heap when it is freed, where nothing else takes it.
class list_store {
public:
    list_store() = default;
    list_store(const list_store&) = delete;
    list_store& operator=(const list_store&) = delete;
    ~list_store() {
        for (const block& b : blocks_) unmap_block(b.records, b.size * sizeof(aql_noted_mention));
    }
    // Room for n records, or null when there is no memory.
    aql_noted_mention* take(std::size_t n) {
        if (n == 0) return nullptr;
        if (blocks_.empty() || blocks_.back().size - used_ < n) {
            const std::size_t size = std::max(n, block_records);
            auto* records = static_cast<aql_noted_mention*>(map_block(size * sizeof(aql_noted_mention)));
            if (!records) return nullptr;
            blocks_.push_back({records, size});
            used_ = 0;
        }
        aql_noted_mention* p = blocks_.back().records + used_;
        used_ += n;
        return p;
    }

private:
    struct block {
        aql_noted_mention* records;
        std::size_t size;
    };
    static constexpr std::size_t block_records = std::size_t{1} << 16;
    std::vector<block> blocks_;
    std::size_t used_ = 0;
};

} // namespace

class aql_mention_notes {
public:
    aql_mention_notes(const char* from, const char* end, int workers, int chunk_shift)
        : from_(from), end_(end), cut_(from),
          chunk_bytes_(chunk_shift >= 0 && chunk_shift < 40 ? std::ptrdiff_t{1} << chunk_shift : std::ptrdiff_t{1} << 16),
          stores_(static_cast<std::size_t>(std::max(workers, 0)) + 1) {
        try {
            const C_stop_signals_held_back helpers;
            for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { work(stores_[static_cast<std::size_t>(i) + 1]); });
        } catch (const std::system_error&) {
            // Those that could be started read; without any, the reader of the notes does.
        }
    }
    ~aql_mention_notes() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    aql_mention_notes(const aql_mention_notes&) = delete;
    aql_mention_notes& operator=(const aql_mention_notes&) = delete;

    // The text's end ends the notes.
    void passed(const char* cut) {
        if (cut <= cut_ || cut > end_) return;
        if (cut != end_ && (cut - cut_ < chunk_bytes_ || aql_name_char_kind(cut[-1]) || cut[-1] == '$')) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ended_) return;
            if (!add_chunk(cut_, cut)) return;
            ended_ = cut == end_;
        }
        cut_ = cut;
        changed_.notify_all();
    }
    void hold(bool on) {
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = on;
        if (on)
            changed_.wait(lock, [&] { return readers_ == 0; });
        else
            changed_.notify_all();
    }
    const char* from() const { return from_; }
    // Waits until every chunk is read (reading those no thread has taken).
    void complete() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!ended_) {
            if (cut_ < end_) add_chunk(cut_, end_);
            cut_ = end_;
            ended_ = true;
            changed_.notify_all();
        }
        if (next_ == chunks_.size() && readers_ == 0) return;
        mention_table own;
        while (next_ < chunks_.size() || readers_ > 0)
            if (!take_chunk(lock, own, stores_[0])) changed_.wait(lock);
    }
    // The chunks, each with its names in the order of their last places in it.
    struct chunk {
        const char* begin;
        const char* end;
        const aql_noted_mention* names;
        std::size_t count;
    };
    const std::vector<chunk>& chunks() const { return chunks_; }
    // Whether a chunk's names found no memory.
    bool failed() const { return failed_; }

private:
    // Under the lock; false (the notes not whole) when there is no memory for it.
    bool add_chunk(const char* begin, const char* end) {
        try {
            chunks_.push_back({begin, end, nullptr, 0});
            return true;
        } catch (const std::bad_alloc&) {
            failed_ = true;
            return false;
        }
    }

    // Reads the next chunk, the lock let go meanwhile; false when none waits.
    bool take_chunk(std::unique_lock<std::mutex>& lock, mention_table& own, list_store& store) {
        if (held_ || next_ == chunks_.size()) return false;
        const std::size_t k = next_++;
        const chunk c = chunks_[k];
        ++readers_;
        lock.unlock();
        aql_noted_mention* names = nullptr;
        bool whole = true;
        try {
            own.clear();
            scan(c.begin, c.end, own);
            names = store.take(own.count());
            if (names) own.list(names);
            whole = names || !own.count();
        } catch (const std::bad_alloc&) {
            whole = false;
        }
        lock.lock();
        if (!whole) failed_ = true;
        // Set under the lock: the reader may be adding chunks.
        chunks_[k].names = names;
        chunks_[k].count = names ? own.count() : 0;
        --readers_;
        changed_.notify_all();
        return true;
    }

    void work(list_store& store) {
        mention_table own;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_)
            if (!take_chunk(lock, own, store)) changed_.wait(lock);
    }

    const char* const from_;
    const char* const end_;
    const char* cut_;  // the load's own: where the next chunk begins
    const std::ptrdiff_t chunk_bytes_;
    std::vector<list_store> stores_;  // the reader's, then one for each thread
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<chunk> chunks_;
    std::size_t next_ = 0;  // the next chunk to read
    int readers_ = 0;       // threads reading the text
    bool held_ = false;
    bool ended_ = false;
    bool quit_ = false;
    bool failed_ = false;
};

aql_mention_notes* aql_start_mention_notes(const char* from, const char* end, int workers, int chunk_shift) {
    return new aql_mention_notes(from, end, workers, chunk_shift);
}

void aql_note_mentions(aql_mention_notes* notes, const char* cut) { notes->passed(cut); }

void aql_hold_mention_notes(aql_mention_notes* notes, bool hold) {
    if (notes) notes->hold(hold);
}

const char* aql_mention_notes_from(const aql_mention_notes* notes) { return notes->from(); }

void aql_complete_mention_notes(aql_mention_notes* notes) { notes->complete(); }

bool aql_noted_global_mentions(aql_mention_notes* notes, const char* from, std::vector<aql_global_mention>* out) {
    notes->complete();
    if (notes->failed()) return false;
    const auto& chunks = notes->chunks();
    // From the last chunk backwards: the first time an entry is met is its last mention.
    const std::size_t first = out->size();
    for (auto c = chunks.rbegin(); c != chunks.rend() && c->end > from; ++c)
        for (const aql_noted_mention* m = c->names + c->count; m != c->names && m[-1].at >= from; --m)
            aql_note_global_mention(m[-1], out);
    aql_end_global_mentions(out, first);
    return true;
}

void aql_end_mention_notes(aql_mention_notes* notes) { delete notes; }
