// elements/base/factory.cpp - the element class table and the reading of a group's member records
// (C_group::retrieve, restoreMembers, restoreElement, readOldName).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/base/factory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/message.h"
#include "core/platform.h"
#include "dimension/dimension.h"
#include "dimension/vardim.h"
#include "elements/arc/arc.h"
#include "elements/arc/arcwc.h"
#include "elements/point/coordpoint.h"
#include "elements/ellipse/ellipse.h"
#include "elements/ellipse/ellipsewc.h"
#include "elements/arc/fillet.h"
#include "settings/settings.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/hatch/shatch.h"
#include "elements/line/line.h"
#include "elements/line/linehelp.h"
#include "elements/line/tangent.h"
#include "elements/point/marker.h"
#include "elements/partslist/partslist.h"
#include "elements/point/refdrawing.h"
#include "elements/spline/spline.h"
#include "elements/text/balloon.h"
#include "elements/text/posnumber.h"
#include "elements/text/text.h"
#include "elements/text/valuetext.h"

namespace {

constexpr int code_count = 256;
constexpr const char* restore_place = "C_group::restoreMembers";
constexpr unsigned char record_byte = 0xCC;
constexpr unsigned char fillet_code = 26;
constexpr unsigned char vardim_code = 9;
constexpr int fillet_version = 460;   // files below it hold fillets the readers turn into arcs
constexpr unsigned char dup_entry_code = 29;   // the duplicate-link section's entry and end
constexpr unsigned char dup_end_code = 30;

template <class T>
C_geometric* make() {
    return new T;
}

// The record type codes of the drawing file and their classes: the one place that maps a code
// to a class. A code whose class is not part of the program yet has no creator; its records
// read as an error naming the class. A tangent line answers 11 but is stored with 31.
constexpr C_element_class element_classes[] = {
    {7, "CDIMENSION", make<CDIMENSION>},
    {8, "CMARKER", make<CMARKER>},
    {9, "CVARDIM", make<CVARDIM>, vardim_read_into_group},
    {11, "CLINE", make<CLINE>},
    {12, "CARC", make<CARC>},
    {13, "CELLIPSE", make<CELLIPSE>},
    {14, "CTEXT", make<CTEXT>},
    {15, "C_group", make<C_group>},
    {16, "CARCWC", make<CARCWC>},
    {17, "CELLIPSEWC", make<CELLIPSEWC>},
    {18, "CHATCH", make<CHATCH>},
    {19, "CSHATCH", make<CSHATCH>},
    {21, "CPARTSLIST", make<CPARTSLIST>},
    {22, "CPOSNUMBER", make<CPOSNUMBER>},
    {23, "C_spline", make<C_spline>},
    {24, "CLINEHELP", make<CLINEHELP>},
    {26, "CFILLET", make<CFILLET>, fillet_of_old_file},
    {27, "CPLANE", make<CPLANE>},
    {28, "CVALUETEXT", make<CVALUETEXT>},
    {31, "CTANGENT", make<CTANGENT>},
    {32, "CREFDRAWING", make<CREFDRAWING>},
    {33, "CCOORDPOINT", make<CCOORDPOINT>},
    {34, "CREFDRAWINGALT", make<CREFDRAWINGALT>},
    {35, "CBALLOON", make<CBALLOON>},
    {36, "CTITLEFIELD", make<CTITLEFIELD>},
};

// Creators given at run time for codes whose class is not part of the program yet (tests).
C_element_class stand_ins[code_count];

// The row of each code in element_classes, -1 for none.
constexpr auto class_rows = [] {
    std::array<signed char, code_count> rows{};
    rows.fill(-1);
    for (std::size_t i = 0; i < std::size(element_classes); ++i)
        if (rows[element_classes[i].code] < 0) rows[element_classes[i].code] = static_cast<signed char>(i);
    return rows;
}();

const C_element_class* entry_of(int code) {
    if (code < 0 || code >= code_count || class_rows[code] < 0) return nullptr;
    const C_element_class& c = element_classes[class_rows[code]];
    return c.create || !stand_ins[code].create ? &c : &stand_ins[code];
}

std::vector<C_geometric*>& discarded() {
    static std::vector<C_geometric*> elements;
    return elements;
}

// The error of a nested group's members, handed from its retrieve (which can only answer 0)
// to the restoreElement of the group that holds it.
std::optional<wendra::Error> pending_error;

// Nesting depth of the restoreElement calls running now.
int read_depth = 0;

struct Depth_guard {
    Depth_guard() { ++read_depth; }
    ~Depth_guard() { --read_depth; }
};

wendra::Error restore_error(std::string message, int code = group_error_unknown_type) {
    return wendra::Error{code, std::move(message), restore_place};
}

double repaired(double v, double replacement) {
    return v > -group_box_limit && v < group_box_limit ? v : replacement;
}

} // namespace

namespace element_factory {

bool elementCounting = false;
long elementsRead = 0;

const char* plannedClassName(int code) {
    const C_element_class* entry = entry_of(code);
    return entry ? entry->className : nullptr;
}

bool registerClass(const C_element_class& entry) {
    const C_element_class* row = entry_of(entry.code);
    if (!entry.create || !row || row->create) return false;
    stand_ins[entry.code] = entry;
    return true;
}

const C_element_class* find(int code) {
    const C_element_class* entry = entry_of(code);
    return entry && entry->create ? entry : nullptr;
}

C_geometric* create(int code) {
    const C_element_class* entry = find(code);
    return entry ? entry->create() : nullptr;
}

int discardedCount() {
    return static_cast<int>(discarded().size());
}

void discard(C_geometric* element) {
    if (element) discarded().push_back(element);
}

void releaseDiscarded(C_pointer_map& map) {
    std::vector<C_geometric*> elements;
    elements.swap(discarded());
    // Re-linked first, so that their destructors take their links off the elements they
    // name; links of the drawing that pointed at them go with that.
    for (C_geometric* e : elements) e->remapLinks(map);
    for (C_geometric* e : elements) delete e;
}

C_discard_scope::C_discard_scope() {
    outer_.swap(discarded());
}

C_discard_scope::~C_discard_scope() {
    outer_.insert(outer_.end(), discarded().begin(), discarded().end());
    discarded().swap(outer_);
}

C_load_notes* loadNotes = nullptr;
C_record_observer* recordObserver = nullptr;

std::optional<wendra::Error> takeGroupError() {
    std::optional<wendra::Error> error;
    error.swap(pending_error);
    return error;
}

bool noteRemark(std::string text) {
    if (!loadNotes) return false;
    loadNotes->remarks.push_back(std::move(text));
    return true;
}

void noteRefused(long at, int code) {
    if (loadNotes) loadNotes->refused.push_back({at, code});
}

namespace {

// The identifiers of the last two record prefixes the load read, and where the last one
// starts: a holder whose own identifier is damaged is told by the one before it.
struct Recent_ids {
    long lastAt = -1;
    std::uint32_t last = 0;
    std::uint32_t before = 0;
} recent_ids;

void followNumbering(C_load_notes& notes, long at, std::uint32_t id) {
    C_load_notes::Numbering& n = notes.numbering;
    // A record read again (another layout tried, the stream taken back) tells nothing new.
    if (!n.wanted || at <= n.lastAt) return;
    n.lastAt = at;
    if (!n.started) {
        if (id != 1) return;
        n.started = n.followed = true;
        n.next = 2;
        return;
    }
    if (!n.followed) return;
    if (n.jumpAt >= 0) {
        // The record after the one that jumped tells which numbering holds: its own, when
        // records before it were taken out; the old one, when only its identifier was damaged.
        const long jumpAt = n.jumpAt;
        n.jumpAt = -1;
        if (n.jumpId > n.next && id == n.jumpId + 1) {
            notes.gaps.push_back({jumpAt, n.next, n.jumpId - 1});
            n.next = id + 1;
        } else if (id == n.next + 1) {
            n.next = id + 1;
        } else {
            n.followed = false;
        }
        return;
    }
    if (id == n.next) {
        ++n.next;
        return;
    }
    n.jumpAt = at;
    n.jumpId = id;
}

} // namespace

bool writesDrawingRecord(const C_geometric& element) {
    if (element.getType() == group_type_code) return !static_cast<const C_group&>(element).isEmptyTree();
    // A failed write elsewhere (its flag stays set until it is reported) must not silence this one.
    const int mode = settings.outputMode();
    const std::int16_t failed = C_file_stream::writeFailed;
    settings.setOutputMode(1);
    C_file_stream::writeFailed = 0;
    // One stream for every element asked, which keeps no byte: only its count tells.
    static C_output_file scratch{C_discarding_sink{}};
    const std::uint64_t before = scratch.bytesWritten();
    element.store(scratch);
    const bool wrote = scratch.bytesWritten() != before;
    settings.setOutputMode(mode);
    C_file_stream::writeFailed = failed;
    return wrote;
}

void closeNumbering(C_load_notes& notes) {
    C_load_notes::Numbering& n = notes.numbering;
    // The last record jumped: nothing after it continues either numbering.
    if (n.followed && n.jumpAt >= 0 && n.jumpId > n.next) notes.gaps.push_back({n.jumpAt, n.next, n.jumpId - 1});
    n.jumpAt = -1;
}

void noteIdentifier(long at, std::uint32_t id, bool seenBefore) {
    if (!loadNotes) return;
    if (at != recent_ids.lastAt) {
        recent_ids.before = recent_ids.last;
        recent_ids.lastAt = at;
    }
    recent_ids.last = id;
    if (seenBefore && id != 0) loadNotes->duplicates.push_back({at, id});
    followNumbering(*loadNotes, at, id);
}

void notePatterns(long at) {
    if (loadNotes) loadNotes->patterns.push_back(at);
}

namespace {

bool is_record_code(unsigned char c) {
    return find(c) || c == group_end_code || c == dup_entry_code || c == dup_end_code;
}

} // namespace

namespace {

// The start of the record whose prefix was read last (the offset of its type byte).
long header_at = -1;

// Whether the bytes from p on are whole records, one element record at least, whose first
// element carries the identifier `first`: what a record holds at its end when a damaged length
// or count made it read the records after it. The records are read as the load would read them,
// into elements of their own that are dropped again; nothing of it reaches the load's notes, map
// or discarded elements.
bool whole_records_from(const unsigned char* p, std::size_t n, std::uint32_t first, std::uint32_t& last) {
    C_input_file trial(p, n);
    C_pointer_map map;
    C_discard_scope own;
    // The load's state comes back on every way out, a reader's exception too; the trial's
    // elements go as the load lets go of its discarded records: re-linked among themselves, then
    // deleted without telling each other.
    struct Trial_state {
        C_pointer_map& map;
        C_load_notes* notes = loadNotes;
        bool counting = elementCounting;
        long counted = elementsRead;
        long headerAt = header_at;
        explicit Trial_state(C_pointer_map& m) : map(m) {
            loadNotes = nullptr;
            trialReading = true;
        }
        ~Trial_state() {
            trialReading = false;
            header_at = headerAt;
            elementCounting = counting;
            elementsRead = counted;
            loadNotes = notes;
            const bool bulk = C_geometric::bulkDelete;
            C_geometric::bulkDelete = true;
            releaseDiscarded(map);
            C_geometric::bulkDelete = bulk;
        }
        Trial_state(const Trial_state&) = delete;
        Trial_state& operator=(const Trial_state&) = delete;
    } state(map);
    int elements = 0;
    for (;;) {
        if (trial.offset() == static_cast<long>(n)) return elements > 0;
        const unsigned char* m = trial.peek(5);
        if (!m || m[0] != record_byte || m[1] != record_byte || m[2] != record_byte || m[3] != record_byte) return false;
        const unsigned char code = m[4];
        trial.skip(5);
        if (code == group_end_code || code == dup_entry_code || code == dup_end_code) continue;
        const C_element_class* entry = find(code);
        if (!entry) return false;
        const unsigned char* id = trial.peek(4);
        if (!id || (elements == 0 && C_input_file::valueAt<std::uint32_t>(id) != first)) return false;
        last = C_input_file::valueAt<std::uint32_t>(id);
        C_geometric* element = entry->create();
        discard(element);
        if (!element->retrieve(trial, map) || trial.failed() || element->hasInvalidNumber()) return false;
        ++elements;
    }
}

// Where the whole records a record's bytes (from its identifier on) end in start, null when
// they end in none. The
// store numbers the records of a drawing in the order it writes them, so the record after a
// plain element or after a group's box, its first member, has the next identifier: values that
// happen to hold a marker run, even one the bytes after it would read as a record, are told
// apart by it. A holder's identifier may be the damaged part: then the record after the one
// before it counts. And the records taken in are the drawing's only when the record that
// follows the holder comes after them: a sound record whose values end in a copy of the next
// record is followed by that record itself. Most records hold no 0xCC at all: the search skips
// to each one.
const unsigned char* ends_in_records(const unsigned char* b, std::size_t n, std::uint32_t previous, bool previousKnown,
                                     const unsigned char* follower) {
    if (n < 4) return nullptr;
    const std::uint32_t own = C_input_file::valueAt<std::uint32_t>(b);
    const unsigned char* end = b + n;
    for (const unsigned char* p = b + 4; p < end;) {
        p = static_cast<const unsigned char*>(std::memchr(p, record_byte, static_cast<std::size_t>(end - p)));
        if (!p) return nullptr;
        const unsigned char* run = p;
        while (p < end && *p == record_byte) ++p;
        // A record's marker is the last four bytes of a run: a value may end in 0xCC before it.
        if (p - run >= 4 && p < end && is_record_code(*p)) {
            const std::size_t rest = static_cast<std::size_t>(end - p + 4);
            std::uint32_t last = 0;
            bool whole = whole_records_from(p - 4, rest, own + 1, last);
            if (!whole && previousKnown && own != previous + 1)
                whole = whole_records_from(p - 4, rest, previous + 2, last);
            if (whole) {
                if (follower && C_input_file::valueAt<std::uint32_t>(follower) <= last) return nullptr;
                return p - 4;
            }
        }
    }
    return nullptr;
}

// The identifier of the element record that starts at the stream's offset (its marker, run
// and type byte first); null when another record or no whole prefix follows in the buffer.
const unsigned char* following_identifier(const C_input_file& in) {
    const std::size_t n = std::min<std::size_t>(in.buffered(), 64 + 5 + 4);
    const unsigned char* p = in.peek(n);
    if (!p) return nullptr;
    std::size_t run = 0;
    while (run < n && p[run] == record_byte) ++run;
    if (run < 4 || run + 5 > n || !find(p[run])) return nullptr;
    return p + run + 1;
}

} // namespace

bool trialReading = false;

void noteHeaderStart(long at) {
    header_at = at;
}

long noteRecordHoldingRecords(const C_input_file& in, long at, int code) {
    if (!loadNotes || at < 0) return -1;
    const long n = in.offset() - at - 1;
    const unsigned char* b = n > 0 ? in.bytesSince(at + 1) : nullptr;
    const bool previousKnown = recent_ids.lastAt == at;
    const unsigned char* taken =
        b ? ends_in_records(b, static_cast<std::size_t>(n), recent_ids.before, previousKnown, following_identifier(in))
          : nullptr;
    if (!taken) return -1;
    loadNotes->holding.push_back({at, code});
    return at + 1 + (taken - b);
}

namespace {

// The first record marker (an element's or an end record's) in a record's bytes from its
// identifier on, before the offset given; that offset when there is none before it.
long first_marker_before(const unsigned char* b, long limit) {
    for (long i = 4; i < limit;) {
        if (b[i] != record_byte) {
            ++i;
            continue;
        }
        long run = i;
        while (run < limit && b[run] == record_byte) ++run;
        if (run - i >= 4 && run < limit && (find(b[run]) || b[run] == group_end_code)) return run - 4;
        i = run;
    }
    return limit;
}

// Back to the first record marker before the offset of a record found taken in.
bool take_back_to(C_input_file& in, long at, long first) {
    const C_record_bytes bytes(in, at + 1);
    if (bytes.data() && first > at + 1 && first - at - 1 <= bytes.size())
        first = at + 1 + first_marker_before(bytes.data(), first - at - 1);
    return in.seekBack(first);
}

} // namespace

namespace {

// The first marker inside a record's n bytes (from its identifier on) whose element record
// carries the identifier given, which may lie in the bytes after them (of which the buffer holds
// `after`); -1 when there is none.
long inner_record_with(const unsigned char* b, long n, long after, std::uint32_t id) {
    for (long i = 4; i < n && i + 9 <= n + after; ++i)
        if (b[i] == record_byte && b[i + 1] == record_byte && b[i + 2] == record_byte && b[i + 3] == record_byte &&
            b[i + 4] != record_byte && find(b[i + 4]) && C_input_file::valueAt<std::uint32_t>(b + i + 5) == id)
            return i;
    return -1;
}

// A record just read (its type byte at the offset) whose bytes hold the start of the record the
// store wrote after it (the next identifier), while the record that follows it is another one:
// a damaged length made it read on into the records after it. The stream goes back to that
// record, and the holder is noted. A sound record whose values happen to hold a copy of the next
// record is followed by that record itself.
bool take_back_next_record(C_input_file& in, long at, int code, bool refused = false) {
    if (!loadNotes || at < 0 || in.failed()) return false;
    const C_record_bytes bytes(in, at + 1);
    const long n = bytes.size();
    const unsigned char* b = bytes.data();
    if (!b || n < 13) return false;
    const long after = bytes.after();
    std::uint32_t next = C_input_file::valueAt<std::uint32_t>(b) + 1;
    long inner = inner_record_with(b, n, after, next);
    // The holder's own identifier may be the damaged part: the record before it tells.
    if (inner < 0 && recent_ids.lastAt == at && next != recent_ids.before + 2) {
        next = recent_ids.before + 2;
        inner = inner_record_with(b, n, after, next);
    }
    if (inner < 0) return false;
    // Records of elements numbered apart (written for the write alone) may come between, and end
    // records that close the groups the holder stands in: the first record marker counts.
    inner = first_marker_before(b, inner);
    if (refused) return in.seekBack(at + 1 + inner);
    if (const unsigned char* follower = following_identifier(in))
        if (C_input_file::valueAt<std::uint32_t>(follower) == next) return false;
    loadNotes->holding.push_back({at, code});
    return in.seekBack(at + 1 + inner);
}

} // namespace

void takeBackRefused(C_input_file& in, long at, int code) {
    take_back_next_record(in, at, code, true);
}

bool takeBackRecords(C_input_file& in, long at, int code) {
    const long first = noteRecordHoldingRecords(in, at, code);
    if (first >= 0 && take_back_to(in, at, first)) return true;
    if (take_back_next_record(in, at, code)) return true;
    return takeBackOverrun(in, at, code);
}

bool takeBackOverrun(C_input_file& in, long at, int code) {
    if (!loadNotes || at < 0) return false;
    // Nearly always the next record's marker follows at once.
    if (const unsigned char* p = in.peek(5))
        if (p[0] == record_byte && p[1] == record_byte && p[2] == record_byte && p[3] == record_byte &&
            p[4] != record_byte)
            return false;
    if (recordEndAt(in) != T_record_end::none) return false;
    const C_record_bytes bytes(in, at + 1);
    const long n = bytes.size();
    const unsigned char* b = n > 0 ? bytes.data() : nullptr;
    if (!b) return false;
    // The next record starts at a marker inside (its last four 0xCC bytes): the first whose
    // record carries the identifier after the holder's, as the store numbers them, else the last.
    const std::uint32_t next = C_input_file::valueAt<std::uint32_t>(b) + 1;
    long found = -1;
    for (long i = 4; i + 4 < n; ++i)
        if (b[i] == record_byte && b[i + 1] == record_byte && b[i + 2] == record_byte && b[i + 3] == record_byte &&
            b[i + 4] != record_byte && find(b[i + 4])) {
            found = i;
            if (i + 9 <= n && C_input_file::valueAt<std::uint32_t>(b + i + 5) == next) break;
        }
    if (found < 0) return false;
    loadNotes->holding.push_back({at, code});
    return take_back_to(in, at, at + 1 + found);
}

void takeBackGroupRecords(C_input_file& in, int code) {
    const long at = header_at;
    const long first = noteRecordHoldingRecords(in, at, code);
    if (first >= 0) {
        take_back_to(in, at, first);
        return;
    }
    // The store numbers a group's first member after the group itself.
    take_back_next_record(in, at, code);
}

C_load_notes* collectNotes(C_load_notes* notes) {
    C_load_notes* previous = loadNotes;
    loadNotes = notes;
    recent_ids = Recent_ids{};
    return previous;
}

namespace {

void note_skipped(long at, long count) {
    if (loadNotes && count > 0) loadNotes->skipped.push_back({at, count});
}

// The first few entries in words, the rest counted; after what out holds already, behind "; ".
// No entries add nothing.
template <class T, class Say>
void list_text(std::string& out, const std::vector<T>& entries, Say say, const char* more) {
    if (entries.empty()) return;
    if (!out.empty()) out += "; ";
    constexpr std::size_t shown = 10;
    for (std::size_t i = 0; i < entries.size() && i < shown; ++i) {
        if (i > 0) out += ", ";
        out += say(entries[i]);
    }
    if (entries.size() > shown) out += ", and " + std::to_string(entries.size() - shown) + more;
}

std::string bytes_text(long n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

} // namespace

long C_load_notes::firstAt() const {
    long first = -1;
    auto take = [&first](long at) {
        if (first < 0 || at < first) first = at;
    };
    for (const Skip& s : skipped) take(s.at);
    for (const Refused& r : holding) take(r.at);
    for (const Refused& r : refused) take(r.at);
    for (const Duplicate& d : duplicates) take(d.at);
    for (long at : patterns) take(at);
    for (const Passed& u : unknown) take(u.at);
    for (const Gap& g : gaps) take(g.at);
    return first;
}

std::string C_load_notes::text() const {
    std::string out;
    long more = 0;
    for (std::size_t i = 10; i < skipped.size(); ++i) more += skipped[i].count;
    list_text(out, skipped, [](const Skip& s) { return bytes_text(s.count) + " skipped at byte " + std::to_string(s.at); },
              (" more runs of " + bytes_text(more) + " in all").c_str());
    auto record = [](const Refused& r, const char* what) {
        return "the record of element type " + std::to_string(r.code) + " at byte " + std::to_string(r.at) + what;
    };
    list_text(out, holding, [&](const Refused& r) { return record(r, " took in the records after it"); },
              " more such records");
    list_text(out, refused, [&](const Refused& r) { return record(r, " left out"); }, " more records left out");
    list_text(out, duplicates,
              [](const Duplicate& d) {
                  return "the identifier " + std::to_string(d.id) + " of the record at byte " + std::to_string(d.at) +
                         " was given before";
              },
              " more identifiers given twice");
    list_text(out, patterns,
              [](long at) {
                  return "the symbol hatch at byte " + std::to_string(at) +
                         " held more than one pattern record, the records after the first read as its boundary";
              },
              " more such symbol hatches");
    list_text(out, unknown,
              [](const Passed& u) {
                  return "the record of unknown element type " + std::to_string(u.code) + " at byte " +
                         std::to_string(u.at) + " was passed over with " + bytes_text(u.count);
              },
              " more records of unknown element types");
    list_text(out, gaps,
              [](const Gap& g) {
                  const std::uint32_t n = g.last - g.first + 1;
                  return std::to_string(n) + (n == 1 ? " record" : " records") + " missing before the record at byte " +
                         std::to_string(g.at) +
                         (n == 1 ? " (the identifier " + std::to_string(g.first)
                                 : " (the identifiers " + std::to_string(g.first) + " to " + std::to_string(g.last)) +
                         ")";
              },
              " more places with records missing");
    return out;
}

// A piece is its number between the bytes 1 and 2, which no catalogue text holds.
std::string cataloguePiece(int message) {
    return "\x01" + std::to_string(message) + "\x02";
}

std::string catalogueText(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = text.find('\x01', at);
        const std::size_t end = start == std::string::npos ? start : text.find('\x02', start);
        if (end == std::string::npos) break;
        out.append(text, at, start - at);
        out += C_message(std::atoi(text.c_str() + start + 1)).text();
        at = end + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

namespace {

std::string said(int message) {
    return cataloguePiece(message);
}

} // namespace

std::string C_load_notes::programText() const {
    std::string out;
    auto more = [](std::size_t n, int message) {
        return ", " + std::to_string(n) + " " + said(message);
    };
    auto list = [&](const auto& entries, auto say, int moreMessage) {
        if (entries.empty()) return;
        if (!out.empty()) out += "; ";
        constexpr std::size_t shown = 10;
        for (std::size_t i = 0; i < entries.size() && i < shown; ++i) {
            if (i > 0) out += ", ";
            out += say(entries[i]);
        }
        if (entries.size() > shown) out += more(entries.size() - shown, moreMessage);
    };
    list(skipped,
         [](const Skip& s) { return std::to_string(s.count) + " " + said(s.count == 1 ? 1340 : 1341) + " " + std::to_string(s.at); },
         1342);
    auto record = [](const Refused& r, int message) {
        return said(1343) + " " + std::to_string(r.code) + " " + said(1344) + " " + std::to_string(r.at) + " " + said(message);
    };
    list(holding, [&](const Refused& r) { return record(r, 1345); }, 1346);
    list(refused, [&](const Refused& r) { return record(r, 1347); }, 1348);
    list(duplicates,
         [](const Duplicate& d) { return said(1349) + " " + std::to_string(d.id) + " " + said(1350) + " " + std::to_string(d.at) + " " +
                    said(1367);
         },
         1351);
    list(patterns, [](long at) { return said(1352) + " " + std::to_string(at) + " " + said(1353); }, 1346);
    list(unknown,
         [](const Passed& u) {
             return said(1368) + " " + std::to_string(u.code) + " " + said(1344) + " " + std::to_string(u.at) + " " +
                    said(1369) + " " + std::to_string(u.count) + " " + said(u.count == 1 ? 1371 : 1370);
         },
         1372);
    list(gaps,
         [](const Gap& g) {
             const std::uint32_t n = g.last - g.first + 1;
             return std::to_string(n) + " " + said(n == 1 ? 1381 : 1382) + " " + std::to_string(g.at);
         },
         1383);
    return out;
}

namespace {

// nextRecordCode byte by byte: across a buffer fill, past damage, at the end. Out of line, so
// that the usual case stays short.
[[gnu::noinline]] bool scan_record_code(C_input_file& in, unsigned char& code, bool* cut) {
    const long start = in.offset();
    // A record that read a byte too many took the first bytes of the next marker: the 0xCC
    // bytes it ended with and those that follow make the marker all the same.
    int before = 0;
    if (start >= 3)
        if (const unsigned char* p = in.bytesSince(start - 3))
            while (before < 3 && p[2 - before] == record_byte) ++before;
    bool first = true;
    int run = 0;
    for (;;) {
        if (!in.read(&code, 1, 0)) {
            // Bytes after the last record: what is left of a damaged one, or a marker cut short.
            note_skipped(start, in.offset() - run - start);
            if (cut && run > 0) *cut = true;
            return false;
        }
        if (code == record_byte) {
            ++run;
            continue;
        }
        if (run >= 4) {
            // A record's reader leaves the stream on the next marker: anything in front of its
            // four bytes is damage, or a record read short.
            note_skipped(start, in.offset() - 1 - 4 - start);
            return true;
        }
        if (first && run > 0 && run + before >= 4 && is_record_code(code)) {
            note_skipped(start - (4 - run), 4 - run);
            return true;
        }
        first = false;
        run = 0;
    }
}

} // namespace

bool nextRecordCode(C_input_file& in, unsigned char& code, bool* cut) {
    // A large drawing grows the heap as it is read: its fresh part is advised now and then.
    static unsigned records = 0;
    if ((++records & 1023) == 0) advise_heap_growth();
    // Most records follow the one before at once: four marker bytes and the type.
    if (const unsigned char* p = in.peek(5)) {
        if (p[0] == record_byte && p[1] == record_byte && p[2] == record_byte && p[3] == record_byte &&
            p[4] != record_byte) {
            code = p[4];
            in.skip(5);
            return true;
        }
    }
    return scan_record_code(in, code, cut);
}

T_record_end recordEndAt(C_input_file& in) {
    const long at = in.offset();
    const bool failed = in.failed();
    constexpr int longest_run = 64;
    unsigned char c = 0;
    int run = 0;
    T_record_end end = T_record_end::none;
    for (;;) {
        if (!in.read(&c, 1, 0)) {
            if (run == 0) end = T_record_end::stream_end;
            break;
        }
        if (c == record_byte && run < longest_run) {
            ++run;
            continue;
        }
        if (run == 4 && is_record_code(c)) end = T_record_end::marker;
        break;
    }
    if (!failed) in.clearFailed();
    in.seekBack(at);
    return end;
}

// The offset of the first record marker after at (the last four bytes of a run of marker bytes,
// then a record code); -1 when none follows.
static long next_marker(C_input_file& in, long at) {
    if (!in.seekBack(at + 1)) return -1;
    unsigned char c = 0;
    int run = 0;
    while (in.read(&c, 1, 0)) {
        if (c == record_byte) {
            ++run;
            continue;
        }
        if (run >= 4 && is_record_code(c)) return in.offset() - 1 - 4;
        run = 0;
    }
    return -1;
}

void passUnknownRecord(C_input_file& in, long at, int code) {
    long end = next_marker(in, at);
    if (end < 0) {
        // No record after it: the bytes up to the end go with it.
        in.clearFailed();
        end = in.offset();
    } else {
        in.seekBack(end);
    }
    if (loadNotes) loadNotes->unknown.push_back({at, code, end - at - 1});
}

C_record_bytes::C_record_bytes(C_input_file& in, long from) {
    const long to = in.offset();
    if (from < 0 || from > to) return;
    if ((data_ = in.bytesSince(from))) {
        size_ = to - from;
        after_ = static_cast<long>(in.buffered());
        return;
    }
    // A file whose buffer was filled since: the bytes are read again, and a few after them.
    constexpr long more = 80;
    const bool failed = in.failed();
    in.clearFailed();
    if (in.seekBack(from)) {
        copy_.resize(static_cast<std::size_t>(to - from + more));
        if (in.read(copy_.data(), static_cast<unsigned>(to - from), 0)) {
            long extra = 0;
            while (extra < more && in.read(copy_.data() + (to - from) + extra, 1, 0)) ++extra;
            data_ = copy_.data();
            size_ = to - from;
            after_ = extra;
        }
    }
    in.clearFailed();
    if (!in.seekBack(to)) {
        // Not reached for a file that could be read again; a device cannot go back at all.
        data_ = nullptr;
        size_ = after_ = 0;
    }
    if (failed) in.setFailed();
}

bool resumeAfterDamage(C_input_file& in, long at) {
    const long failedAt = in.offset();
    in.clearFailed();
    const long marker = next_marker(in, at);
    if (marker >= 0 && in.seekBack(marker)) return true;
    in.clearFailed();
    in.seekBack(failedAt);
    in.setFailed();
    return false;
}

} // namespace element_factory

// --- reading a group's members ---------------------------------------------------------------

int C_group::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    return restoreMembers(in, map).ok() ? 1 : 0;
}

void C_group::readBox(C_input_file& in) {
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    for (double& d : v) in.readValue(d);
    box_.min.set(repaired(v[0], 0.0), repaired(v[1], 0.0));
    box_.max.set(repaired(v[2], 0.1), repaired(v[3], 0.1));
    element_factory::takeBackGroupRecords(in, getType());
    // Every group-like written holds a member, whose record follows its box at once: other bytes
    // there are the rest of a record whose type byte was damaged into a group-like's.
    if (!in.failed() && element_factory::loadNotes &&
        element_factory::recordEndAt(in) == element_factory::T_record_end::none)
        in.setFailed();
    if (name() == "pmt" && group_services().setFitTablePosition)
        group_services().setFitTablePosition(C_point(box_.min.x, box_.max.y));
}

wendra::Status C_group::restoreMembers(C_input_file& in, C_pointer_map& map) {
    readBox(in);
    if (in.failed())
        return restore_error("the record of element type " + std::to_string(getType()) + " is damaged",
                             group_error_truncated);
    wendra::Status status = restoreElement(in, map);
    if (!status.ok()) pending_error = status.error();
    return status;
}

wendra::Status C_group::restoreElement(C_input_file& in, C_pointer_map& map) {
    Depth_guard guard;
    if (!element_factory::elementCounting) element_factory::elementsRead = 0;

    // The plain groups being read, this one first: a nested group record opens a level here
    // instead of a call of its own, so that any depth the program writes reads back. A level is
    // linked into its holder once its end record is read, as a member read whole.
    std::vector<C_group*> open{this};
    // A level whose group record was lost holds its members in the level around it: it is that
    // level's group again.
    auto close_level = [&open]() {
        C_group* done = open.back();
        open.pop_back();
        if (done == open.back()) return;
        if (element_factory::elementCounting) ++element_factory::elementsRead;
        done->link(*open.back());
    };
    // An error stops every level: each open group keeps what it read, and an empty one goes. A
    // cut names the groups it cut, the innermost first.
    auto fail = [&open](wendra::Error error) {
        if (error.code == group_error_truncated)
            for (auto level = open.rbegin(); level != open.rend(); ++level)
                error.message += (*level)->name().isEmpty() ? std::string(", in a group without a name")
                                                            : ", in the group \"" + (*level)->name().str() + "\"";
        while (open.size() > 1) {
            C_group* done = open.back();
            open.pop_back();
            if (done == open.back()) continue;
            if (element_factory::elementCounting) ++element_factory::elementsRead;
            if (done->isEmpty() || done->hasInvalidNumber())
                element_factory::discard(done);
            else
                done->link(*open.back());
        }
        return wendra::Status(std::move(error));
    };

    for (;;) {
        C_group* group = open.back();
        int depth = read_depth + static_cast<int>(open.size()) - 1;
        unsigned char code = 0;
        bool cut = false;
        if (!element_factory::nextRecordCode(in, code, &cut)) {
            // The end of the drawing's own element stream is its normal end; inside a group, or
            // within a record marker, the file was cut.
            if (!cut && depth == 1) return wendra::Status::success();
            return fail(restore_error("the file ends inside a group at byte " + std::to_string(in.offset()),
                                      group_error_truncated));
        }
        const long at = in.offset() - 1;
        if (code == group_end_code) {
            if (open.size() == 1) return wendra::Status::success();
            close_level();
            continue;
        }

        const C_element_class* entry = element_factory::find(code);
        if (!entry) {
            // A damaged type byte costs its record only: the members after it are read.
            element_factory::passUnknownRecord(in, at, code);
            continue;
        }

        C_geometric* element = entry->create();
        if (code == group_type_code) {
            // A nested group: its prefix and box, then its members at the next level.
            auto* sub = static_cast<C_group*>(element);
            if (sub->retrieveHeader(in, map)) {
                sub->readBox(in);
                if (in.failed()) {
                    // Not a group's record: the records after its type byte are read here.
                    if (element_factory::elementCounting) ++element_factory::elementsRead;
                    element_factory::discard(element);
                    if (!element_factory::resumeAfterDamage(in, at))
                        return fail(restore_error("the record of element type " + std::to_string(code) +
                                                      " is cut off or damaged at byte " + std::to_string(in.offset()),
                                                  group_error_truncated));
                    element_factory::noteRefused(at, code);
                    continue;
                }
                open.push_back(sub);
                if (!element_factory::elementCounting) element_factory::elementsRead = 0;
                continue;
            }
            if (element_factory::elementCounting) ++element_factory::elementsRead;
            element_factory::discard(element);
            if (in.failed() && !element_factory::resumeAfterDamage(in, at))
                return fail(restore_error("the record of element type " + std::to_string(code) +
                                              " is cut off or damaged at byte " + std::to_string(in.offset()),
                                          group_error_truncated));
            element_factory::noteRefused(at, code);
            // Its members are read into the group that holds it, up to its end record.
            open.push_back(group);
            continue;
        }

        pending_error.reset();
        int read = element->retrieve(in, map);
        if (element_factory::elementCounting) ++element_factory::elementsRead;

        if (!read) {
            if (pending_error) {
                // A group-like member failed: keep what it read, and stop at every level.
                wendra::Error error = *pending_error;
                pending_error.reset();
                bool empty = element->getType() == group_type_code && static_cast<C_group*>(element)->isEmpty();
                if (empty || element->hasInvalidNumber())
                    element_factory::discard(element);
                else
                    element->link(*group);
                return fail(std::move(error));
            }
            // A record cut by the end of the file, or damaged: it does not enter the drawing. The
            // members behind a damaged one are read from the next marker on.
            element_factory::discard(element);
            if (!in.failed()) {
                if (!element->asGroup()) element_factory::takeBackRefused(in, at, code);
            } else if (!element_factory::resumeAfterDamage(in, at))
                return fail(restore_error("the record of element type " + std::to_string(code) +
                                              " is cut off or damaged at byte " + std::to_string(in.offset()),
                                          group_error_truncated));
            element_factory::noteRefused(at, code);
            continue;
        }

        T_element_replacement replace = nullptr;
        if (code == fillet_code && element_host().readVersion() < fillet_version) replace = entry->replace;
        if (code == vardim_code && group->getType() == group_type_code) replace = entry->replace;
        if (replace) {
            if (C_geometric* replacement = replace(*element)) {
                element_factory::discard(element);
                element = replacement;
            }
        }

        if (element->hasInvalidNumber()) {
            element_factory::discard(element);
            if (!element->asGroup()) element_factory::takeBackRefused(in, at, code);
            element_factory::noteRefused(at, code);
        } else if (!element->asGroup() && element_factory::takeBackRecords(in, at, code)) {
            // Its values were read from the records after it: it is not the drawing's.
            element_factory::discard(element);
            element_factory::noteRefused(at, code);
        } else if (!element_factory::writesDrawingRecord(*element)) {
            element_factory::discard(element);
            element_factory::noteRefused(at, code);
        } else {
            element->link(*group);
        }
    }
}

int C_group::readOldName(C_input_file& in, const C_string& text) {
    unsigned char field[128];
    int ok = in.read(field, sizeof field, 0);
    setName(text);
    return ok;
}
