// database/drawing_file.cpp - the native drawing file: the database's store in the native modes,
// the duplicate-link section, reading the element stream with its re-linking, and saving and
// opening whole files.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/drawing_file.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/database.h"
#include "database/drawing_header.h"
#include "database/load_relinker.h"
#include "database/spatial_index.h"
#include "core/file_stream.h"
#include "core/pointer_map.h"
#include "elements/base/element.h"
#include "elements/base/factory.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/hatch/shatch.h"
#include "settings/settings.h"

namespace {

constexpr std::uint32_t record_marker = 0xCCCCCCCCu;
constexpr unsigned char dup_entry_code = 29;
constexpr unsigned char dup_end_code = 30;
constexpr unsigned char coordpoint_code = 33;
constexpr unsigned char fillet_code = 26;
constexpr unsigned char vardim_code = 9;
constexpr int first_dup_version = 460;
constexpr int first_reference_version = 460;
constexpr int old_dimension_fix_low = 479;
constexpr int old_dimension_fix_high = 500;

// Group-like elements (plain groups and the classes built on C_group) hold members.
C_group* as_group(C_geometric* e) {
    return e->asGroup();
}

// Depth-first pre-order, which the identifiers follow (the order the records are written).
template <class Visit>
void walk_preorder(C_group& group, Visit visit) {
    C_tree_iter it(group, true);
    while (C_geometric* m = it.next()) visit(m);
}

// The exports (curve text, binary 3D exchange, '@' text export) carry their own prologue and
// layer records: a file of such a mode holds the export alone, without a drawing header.
bool is_export_mode(int mode) {
    return mode == 5 || mode == 6 || (mode >= 9 && mode <= 11);
}

constexpr int exchange_mode = 6;

wendra::Error file_error(int code, std::string message, std::string where = {}) {
    return wendra::Error{code, std::move(message), std::move(where)};
}

// The program says what a load passed over in the catalogue's words, beside the error's.
std::string said(int message) {
    return element_factory::cataloguePiece(message);
}

std::string said_at(long at) {
    return " " + said(1344) + " " + std::to_string(at);
}

// Whether nothing follows the stream's offset. The stream stays where it is, its failed state too.
bool at_stream_end(C_input_file& in) {
    const long at = in.offset();
    const bool failed = in.failed();
    in.clearFailed();
    unsigned char c = 0;
    const bool end = !in.read(&c, 1, 0);
    in.clearFailed();
    in.seekBack(at);
    if (failed) in.setFailed();
    return end;
}

void join(std::string& text, const std::string& more) {
    if (more.empty()) return;
    if (!text.empty()) text += "; ";
    text += more;
}

} // namespace

// --- the layer section's streams -----------------------------------------------------------------

bool C_output_layer_sink::write(const void* data, std::size_t count) {
    return out_.write(data, static_cast<unsigned>(count), 0) != 0;
}

bool C_input_layer_source::read(void* data, std::size_t count) {
    return in_.read(data, static_cast<unsigned>(count), 0) != 0;
}

// --- storing -------------------------------------------------------------------------------------

int C_database::renumberIdentifiers(const std::vector<bool>* wrote) {
    std::uint32_t next = 0;
    int numbered = 0;
    // Elements that write no record (an empty group, an ellipse of no span) are left to the end
    // with the outsiders: their identifiers would be gaps that a drawing read back closes. Each
    // element is asked by the identifier it wrote before this walk gives it its new one.
    auto writes = [wrote](const C_geometric* e) {
        const std::uint32_t id = e->fileId();
        return id < wrote->size() && (*wrote)[id];
    };
    std::vector<C_geometric*> silent;
    // Partners and link targets outside the drawing get identifiers of their own after the
    // drawing's, so that no identifier of the file names two elements: noted in the order the
    // walk meets them (the partner before the links), numbered at the end. Nothing the walk
    // changes decides what lies outside.
    std::vector<C_geometric*> outsiders;
    auto note_outsiders = [&](const C_geometric* e) {
        if (!e->referencesResolved()) return;
        auto outside = [&](C_geometric* o) {
            if (o && !o->isLinked() && o != root_.get() && !dupSet_.count(o)) outsiders.push_back(o);
        };
        outside(e->partner());
        for (const C_assoc_node* node = e->links().first(); node; node = node->next) outside(node->other);
    };
    // An identifier that stays is not stored again: a drawing saved again dirties no element.
    // (Every identifier is below the counter of new ones already, which setFileId keeps.)
    auto number_one = [&](C_geometric* e) {
        if (wrote && !writes(e)) {
            silent.push_back(e);
            return;
        }
        ++numbered;
        if (e->fileId() != ++next) e->setFileId(next);
        if (e->partner() || e->links().first()) note_outsiders(e);
    };
    // A symbol hatch writes its pattern, which lies in no group, inside its record: the
    // pattern and its members are numbered with the hatch, in the order they are written.
    auto number = [&](auto& self, C_geometric* e) -> void {
        number_one(e);
        if (e->getType() != symbol_hatch_type_code) return;
        if (auto* hatch = dynamic_cast<CSHATCH*>(e)) {
            if (C_geometric* pattern = hatch->pattern()) {
                if (wrote && !writes(pattern)) {
                    silent.push_back(pattern);
                } else {
                    ++numbered;
                    pattern->setFileId(++next);
                }
                if (C_group* g = as_group(pattern)) walk_preorder(*g, [&](C_geometric* m) { self(self, m); });
            }
        }
    };
    auto visit = [&](C_geometric* e) { number(number, e); };
    // The group boxes in the same walk: they only grow while a drawing is edited (an empty
    // sub-group adds the origin); reading builds them from the members. Exact boxes make a
    // drawing read back store the same bytes.
    root_->recomputeBoxVisiting([](C_geometric* e, void* context) { (*static_cast<decltype(visit)*>(context))(e); },
                                &visit);
    for (int i = 0; i < dupLinks_.count(); ++i)
        if (C_geometric* e = *dupLinks_[i]) number_one(e);
    std::unordered_set<const C_geometric*> extra;
    for (C_geometric* o : silent)
        if (extra.insert(o).second) o->setFileId(++next);
    for (C_geometric* o : outsiders)
        if (extra.insert(o).second) o->setFileId(++next);
    return numbered;
}

int C_database::store(C_output_file& out) {
    int mode = settings.outputMode();
    int result;
    switch (mode) {
    case 5:
        result = storeCurveText(out);
        break;
    case 6:
        result = storeExchange(out);
        break;
    case 9:
    case 10:
    case 11:
        result = storeTextExport(out);
        break;
    default:
        result = storeNative(out, mode);
        break;
    }
    modified_ = 0;
    changedSinceAutosave_ = 0;
    return result;
}

namespace {

// Notes which of the identifiers 1 to n wrote a record.
class C_written_ids final : public element_factory::C_record_observer {
public:
    explicit C_written_ids(int n) : wrote(static_cast<std::size_t>(n) + 1, false) {}
    void recordWritten(std::uint32_t id) override {
        if (id >= 1 && id < wrote.size() && !wrote[id]) {
            wrote[id] = true;
            ++count;
        }
    }
    std::vector<bool> wrote;
    int count = 0;
};

} // namespace

int C_database::storeNative(C_output_file& out, int mode) {
    // Only the elements that write a record are numbered, so that a drawing read back is stored
    // with the same bytes. Which those are, a dry run into a sink that keeps no byte tells
    // before anything is written; the records then go straight to the file.
    auto records = [&](C_output_file& to, element_factory::C_record_observer* observer) {
        curve3DGroupCount = 0;
        element_factory::C_record_observer* outer = element_factory::recordObserver;
        element_factory::recordObserver = observer;
        if (mode >= 1 && mode <= 4) storeDupList(to);
        root_->storeMembers(to);
        element_factory::recordObserver = outer;
    };
    const int numbered = renumberIdentifiers();
    // A stream that failed already writes nothing: the numbering stays as the walk gave it.
    if (!C_file_stream::writeFailed) {
        C_written_ids written(numbered);
        {
            C_output_file dry{C_discarding_sink{}};
            records(dry, &written);
        }
        // The walk numbered 1 to numbered: each of them wrote its record, or they are numbered
        // again without the silent ones.
        if (written.count != numbered) renumberIdentifiers(&written.wrote);
    }
    records(out, nullptr);
    return 1;
}

void C_database::storeDupList(C_output_file& out) {
    for (int i = 0; i < dupLinks_.count(); ++i) {
        C_geometric* e = *dupLinks_[i];
        if (!e) continue;
        out.writeValue(record_marker);
        out.writeValue(dup_entry_code);
        e->store(out);
    }
    out.writeValue(record_marker);
    out.writeValue(dup_end_code);
}

// --- reading -------------------------------------------------------------------------------------

std::string C_database::loadDamage() const {
    return element_factory::catalogueText(loadDamage_);
}

int C_database::retrieveDupList(C_input_file& in, C_pointer_map& map) {
    std::uint32_t marker = 0;
    unsigned char code = 0;
    if (!in.readValue(marker)) return 1;
    if (marker != record_marker) {
        // A damaged opening marker: the section is read from its first whole marker on.
        in.unread(4);
        retrieveDupEntries(in, map, 0);
        return 0;
    }
    if (!in.readValue(code)) return 1;
    return retrieveDupEntries(in, map, code);
}

namespace {

bool marker_bytes(const unsigned char* p) {
    return p[0] == 0xCC && p[1] == 0xCC && p[2] == 0xCC && p[3] == 0xCC;
}

// Where the bytes of an entry just read (from b on, n of them) hold the section's own framing:
// an entry's opening record followed by an element record, or the end record followed by a
// record or the end of the file. The entry then took in what follows it through a damaged
// length; -1 when it did not.
long section_framing_in(const unsigned char* b, long n, long after, bool atEnd) {
    for (long i = 0; i < n && i + 5 <= n + after; ++i) {
        if (!marker_bytes(b + i) || b[i + 4] == 0xCC) continue;
        const unsigned char code = b[i + 4];
        if (code != dup_entry_code && code != dup_end_code) continue;
        if (i + 5 == n + after) {
            if (code == dup_end_code && atEnd) return i;
            continue;
        }
        if (i + 10 <= n + after && marker_bytes(b + i + 5) && element_factory::find(b[i + 9])) return i;
    }
    return -1;
}

// Whether the duplicate-link section's opening or end record comes anywhere after the stream's
// offset: an element stream (output modes 7 and 8) holds neither. The stream stays where it is.
bool section_framing_ahead(C_input_file& in) {
    const long at = in.offset();
    unsigned char c = 0;
    int run = 0;
    bool section = false;
    while (in.read(&c, 1, 0)) {
        if (c == 0xCC) {
            ++run;
            continue;
        }
        if (run >= 4 && (c == dup_entry_code || c == dup_end_code)) {
            section = true;
            break;
        }
        run = 0;
    }
    in.clearFailed();
    in.seekBack(at);
    return section;
}

// Where the bytes of an entry just read (n of them, the buffer holding `after` more) hold the
// marker of the element stream's first record (the identifier 1); -1 when they do not.
long stream_start_in(const unsigned char* b, long n, long after) {
    for (long i = 4; i < n && i + 9 <= n + after; ++i)
        if (marker_bytes(b + i) && b[i + 4] != 0xCC && element_factory::find(b[i + 4]) &&
            C_input_file::valueAt<std::uint32_t>(b + i + 5) == 1)
            return i;
    return -1;
}

// Whether the record whose identifier the stream stands at is the first of the element stream:
// the store numbers the drawing's records from 1 on in the order it writes them, the entries of
// the section after them. After an entry's opening record, one whose identifier was damaged to
// 1 is told by what follows it: the section's framing, where the stream's second record would
// carry 2.
bool stream_record_follows(C_input_file& in, bool afterEntryCode, std::uint32_t lastEntry = 0) {
    const unsigned char* p = in.peek(4);
    if (!p) return false;
    const std::uint32_t id = C_input_file::valueAt<std::uint32_t>(p);
    // The entries' identifiers ascend: one below the last entry's without an opening record of
    // its own is the drawing's.
    if (!afterEntryCode && lastEntry != 0 && id < lastEntry) return true;
    if (id != 1) return false;
    if (!afterEntryCode) return true;
    const long at = in.offset();
    unsigned char c = 0;
    int run = 0;
    bool stream = true;
    while (in.read(&c, 1, 0)) {
        if (c == 0xCC) {
            ++run;
            continue;
        }
        if (run >= 4) {
            stream = c != dup_entry_code && c != dup_end_code;
            break;
        }
        run = 0;
    }
    in.clearFailed();
    in.seekBack(at);
    return stream;
}

} // namespace

int C_database::retrieveDupEntries(C_input_file& in, C_pointer_map& map, unsigned char code) {
    if (code == dup_end_code) return 1;
    // Damage makes the section unsure: the entry codes and the end record may be gone or
    // changed. Each record is then told by its place: one after an entry's opening record is
    // an entry, the first record of the drawing is the start of the element stream.
    int whole = code == dup_entry_code ? 1 : 0;
    bool first = code == 0 || code == dup_entry_code;
    if (code != 0 && code != dup_entry_code) {
        // The opening code is damaged: what follows it is looked at as any record.
        in.seekBack(in.offset() - 5);
        first = true;
    }
    unsigned char previous = code;
    std::uint32_t lastEntry = 0;
    for (;;) {
        const long before = in.offset();
        if (!element_factory::nextRecordCode(in, code)) return whole;
        const long at = in.offset() - 1;
        if (at - 4 != before && !first) whole = 0;
        first = false;
        const bool afterEntryCode = previous == dup_entry_code;
        previous = code;
        if (code == dup_entry_code) continue;
        if (code == dup_end_code) return whole;
        const C_element_class* entry = code == coordpoint_code ? nullptr : element_factory::find(code);
        // A code right before the next marker holds no record: a changed entry or end code.
        if (!entry || element_factory::recordEndAt(in) != element_factory::T_record_end::none) {
            whole = 0;
            if (entry || element_factory::find(code)) continue;
            if (code == group_end_code) continue;
            element_factory::passUnknownRecord(in, at, code);
            continue;
        }
        if (stream_record_follows(in, afterEntryCode, lastEntry)) {
            // The end record is lost: the element stream starts at this record's marker.
            in.seekBack(at - 4);
            return 0;
        }
        C_geometric* e = entry->create();
        int ok = e->retrieve(in, map);
        if (in.failed()) {
            // Read past the end of the file: the records after its type byte are read.
            element_factory::discard(e);
            element_factory::noteRefused(at, code);
            whole = 0;
            if (!element_factory::resumeAfterDamage(in, at)) return whole;
            continue;
        }
        const element_factory::C_record_bytes taken(in, at + 1);
        const long n = taken.size();
        const unsigned char* bytes = n > 0 ? taken.data() : nullptr;
        const long framing =
            bytes ? section_framing_in(bytes, n, taken.after(),
                                       element_factory::recordEndAt(in) == element_factory::T_record_end::stream_end)
                  : -1;
        if (framing >= 0) {
            // A damaged length took in the section's framing: the entry ends there.
            element_factory::discard(e);
            element_factory::noteRefused(at, code);
            whole = 0;
            in.seekBack(at + 1 + framing);
            continue;
        }
        if (const long first = bytes ? stream_start_in(bytes, n, taken.after()) : -1; first >= 0) {
            // It took in the start of the element stream, its end record with it.
            element_factory::discard(e);
            element_factory::noteRefused(at, code);
            in.seekBack(at + 1 + first);
            return 0;
        }
        // An entry that would write no record (an ellipse of no span, from damaged values)
        // would be gone at the next save, and with it what it partners: it is refused now.
        if (!ok || e->hasInvalidNumber() || !element_factory::writesDrawingRecord(*e)) {
            // Still named by the load's map until the re-linking is done.
            element_factory::discard(e);
            element_factory::takeBackRefused(in, at, code);
            element_factory::noteRefused(at, code);
            whole = 0;
            continue;
        }
        dupRead_.push_back(e);
        lastEntry = static_cast<std::uint32_t>(e->symbolicPointer());
    }
}

bool C_database::relinkLoad(C_pointer_map& map, C_load_relinker& relinker, int version, int dupLinksBefore) {
    bool references = version >= first_reference_version;
    relinker.walk(*root_);
    for (C_geometric* d : dupRead_) {
        if (references)
            d->remapReferences(map);
        else
            d->remapLinks(map);
    }
    relinker.settleWaiting();

    // The re-linking entered the partners it found; a damaged file can name any element of the
    // load there (a member, a discarded record), so only elements of the duplicate-link section
    // are kept as partners.
    if (dupLinks_.count() > dupLinksBefore) {
        C_mglist kept(dupLinks_.blockSize());
        for (int i = 0; i < dupLinks_.count(); ++i) {
            C_geometric* e = *dupLinks_[i];
            if (i < dupLinksBefore)
                kept.append(e);
            else if (e)
                dupSet_.erase(e);
        }
        dupLinks_.assign(kept);
    }
    std::unordered_set<C_geometric*> section(dupRead_.begin(), dupRead_.end());
    std::unordered_set<C_geometric*> claimed;
    for (C_geometric* e : relinker.partnered()) {
        C_geometric* p = e->partner();
        // Each partner belongs to one element: a damaged file may name it twice.
        if (p != e && section.count(p) && claimed.insert(p).second)
            addDupLink(p);
        else
            e->setPartner(nullptr);
    }
    for (C_geometric* d : dupRead_) {
        d->setPartner(nullptr);
        C_load_relinker::settle(d);
        // Members of a partner group too: one of them may name a partner record that is
        // freed below without knowing it, by a link or as its own partner.
        if (C_group* g = as_group(d)) walk_preorder(*g, [&](C_geometric* e) {
            e->setPartner(nullptr);
            C_load_relinker::settle(e);
        });
    }
    // Nothing outside the discarded records links to them any more (links to records that were
    // never re-linked were dropped above), so they need not tell anybody when they go; telling
    // each other could reach one that is already freed.
    bool bulk = C_geometric::bulkDelete;
    C_geometric::bulkDelete = true;
    element_factory::releaseDiscarded(map);
    C_geometric::bulkDelete = bulk;
    // Partner records that no element names belong to nobody.
    for (C_geometric* d : dupRead_)
        if (!claimed.count(d)) delete d;
    dupRead_.clear();
    return relinker.fillets();
}

wendra::Status C_database::readRootMembers(C_input_file& in, C_pointer_map& map, C_load_relinker& relinker,
                                           bool& truncated, T_early_end& earlyEnd, unsigned char firstCode) {
    // The root's members are read here rather than by the group reader, so that a file cut
    // inside a record is told apart from one that ends after its last record.
    if (!element_factory::elementCounting) element_factory::elementsRead = 0;
    int linked = 0;
    // The list of the root's members for redraws, kept up as the members are linked: it holds
    // while nothing else changed the ring between two of them (its version tells).
    struct Order {
        C_database& db;
        bool kept;
        std::uint64_t version;
        ~Order() {
            if (!kept || db.root_->ringVersion() != version) return;
            db.drawOrderGroup_ = db.root_.get();
            db.drawOrderVersion_ = version;
        }
    } order{*this, !drawOrderInUse_, root_->ringVersion()};
    if (order.kept && !rootMembersInOrder()) {
        order.kept = root_->isEmpty();
        drawOrder_.clear();
    }
    drawOrderGroup_ = nullptr;
    auto linkToRoot = [&](C_geometric* element) {
        if (order.kept && root_->ringVersion() != order.version) order.kept = false;
        element->link(*root_);
        if (!order.kept) return;
        drawOrder_.push_back(element);
        order.version = root_->ringVersion();
    };
    for (;;) {
        unsigned char code = firstCode;
        firstCode = 0;
        if (!code && !element_factory::nextRecordCode(in, code, &truncated)) return wendra::Status::success();
        const long at = in.offset() - 1;
        auto where = [at] { return "byte " + std::to_string(at); };
        // The root has no end record: one here is what is left of a damaged record (a group's
        // end whose start was taken by the record before). The records after it belong to the
        // drawing all the same.
        if (code == group_end_code) {
            if (earlyEnd.count++ == 0) {
                earlyEnd.at = in.offset() - 1;
                earlyEnd.before = linked;
            }
            continue;
        }
        const C_element_class* entry = element_factory::find(code);
        if (!entry) {
            // A damaged type byte costs its record only: the records after it are read.
            element_factory::passUnknownRecord(in, at, code);
            continue;
        }
        C_geometric* element = entry->create();
        int read = element->retrieve(in, map);
        if (element_factory::elementCounting) ++element_factory::elementsRead;
        // A group-like that stopped at damage before the end of the file (a symbol hatch without
        // its pattern), or whose own record read past the end, goes as a record does: its members
        // are read at the top. One cut by the end keeps what it read.
        if (in.failed() && (!as_group(element) || !at_stream_end(in) || as_group(element)->isEmpty()) &&
            element_factory::resumeAfterDamage(in, at)) {
            // A damaged record with records after it: they are read from the next marker on.
            element_factory::discard(element);
            element_factory::noteRefused(at, code);
            continue;
        }
        if (in.failed()) {
            // Cut by the end of the file: a group keeps the members it has (its open levels
            // were ended with theirs), a record goes.
            truncated = true;
            C_group* group = as_group(element);
            if (std::optional<wendra::Error> cut = element_factory::takeGroupError(); cut && group)
                earlyEnd.cut = cut->message;
            if ((read || (group && !group->isEmpty())) && !element->hasInvalidNumber()) {
                linkToRoot(element);
                relinker.memberMissed();
            } else {
                element_factory::discard(element);
            }
            return wendra::Status::success();
        }
        if (!read) {
            if (as_group(element) && !as_group(element)->isEmpty()) {
                // A member record the group could not read: what it read stays, reading stops.
                if (element->hasInvalidNumber()) {
                    element_factory::discard(element);
                } else {
                    linkToRoot(element);
                    relinker.memberMissed();
                }
                loadDamage_ = said(1359) + said_at(at);
                return file_error(drawing_error_elements, "a group's members could not be read", where());
            }
            element_factory::discard(element);
            if (!as_group(element)) element_factory::takeBackRefused(in, at, code);
            element_factory::noteRefused(at, code);
            continue;
        }
        T_element_replacement replace = nullptr;
        if (code == fillet_code && readVersion < first_reference_version) replace = entry->replace;
        if (code == vardim_code) replace = entry->replace;
        if (replace) {
            if (C_geometric* replacement = replace(*element)) {
                element_factory::discard(element);
                element = replacement;
            }
        }
        if (element->hasInvalidNumber()) {
            element_factory::discard(element);
            if (!as_group(element)) element_factory::takeBackRefused(in, at, code);
            element_factory::noteRefused(at, code);
        } else if (!as_group(element) && element_factory::takeBackRecords(in, at, code)) {
            // Its values were read from the records after it: it is not the drawing's.
            element_factory::discard(element);
            element_factory::noteRefused(at, code);
        } else if (!element_factory::writesDrawingRecord(*element)) {
            // It would be gone at the next save: a group holding no element is no loss, anything
            // else is said.
            element_factory::discard(element);
            if (element->getType() != group_type_code) element_factory::noteRefused(at, code);
        } else {
            linkToRoot(element);
            ++linked;
            relinker.memberRead(element);
        }
    }
}

wendra::Status C_database::retrieveRecords(C_input_file& in, bool* sawFillet, bool* partnersRead) {
    C_edit_scope edit;   // the elements read are repaired in place
    int version = header_->version();
    readVersion = version;
    // Restored at the end: a reference drawing met on the way loads its own file, which must
    // not change the layout of the records after it.
    T_read_layout previousLayout = readLayout;
    readLayout = header_->versionLine() == converter_version_line ? converter_layout : drawing_layout;
    C_pointer_map map;
    C_database* previousReading = reading_;
    reading_ = this;
    int dupLinksBefore = dupLinks_.count();
    dupRead_.clear();
    element_factory::C_discard_scope discards;
    element_factory::C_load_notes notes;
    // Only the program's own drawing mode writes every record it numbers (the converter modes
    // write pieces of hatches in their place).
    notes.numbering.wanted = readLayout == drawing_layout;
    // Given back also when a reader throws (read_drawing catches it).
    struct Notes_guard {
        element_factory::C_load_notes* previous;
        ~Notes_guard() { element_factory::collectNotes(previous); }
    } notesGuard{element_factory::collectNotes(&notes)};

    wendra::Status status;
    loadDamage_.clear();
    // A header that could not be read was passed over: the records behind it are read all the
    // same, and the drawing is said to be damaged.
    if (headerPassedAt_ >= 0) {
        status = file_error(drawing_error_elements,
                            "the header could not be read and was passed over, the layer section found at byte " +
                                std::to_string(headerPassedAt_),
                            "header");
        loadDamage_ = said(1354) + " " + std::to_string(headerPassedAt_);
        headerPassedAt_ = -1;
    }
    const bool headerPassed = !status.ok();
    const std::string headerEnglish = headerPassed ? status.error().message : std::string();
    const std::string headerGerman = loadDamage_;
    bool truncated = false, atLayersEnd = false;
    unsigned char firstCode = 0;
    if (version >= first_dup_version) {
        long start = in.offset();
        int read = 1;
        if (readLayout != converter_layout) {
            read = retrieveDupList(in, map);
        } else {
            // Written for the converter programs the section follows the layers; an element
            // stream (output modes 7 and 8) begins with its first record instead, whose records
            // have no partner identifier either.
            std::uint32_t marker = 0;
            unsigned char code = 0;
            if (!in.readValue(marker)) {
                read = 1;   // nothing after the layers
            } else if (marker != record_marker) {
                in.unread(4);
                if (section_framing_ahead(in)) {
                    // A damaged opening marker of the section: its entries are not the drawing's.
                    retrieveDupEntries(in, map, 0);
                    read = 0;
                } else {
                    // An element stream whose first marker is damaged.
                    readLayout = stream_layout;
                }
            } else if (!in.readValue(code)) {
                read = 1;
            } else if ((code == dup_end_code && element_factory::recordEndAt(in) != element_factory::T_record_end::none) ||
                       (code == dup_entry_code &&
                        (element_factory::recordEndAt(in) == element_factory::T_record_end::marker ||
                         section_framing_ahead(in)))) {
                read = retrieveDupEntries(in, map, code);
            } else if (code == dup_entry_code || (code == dup_end_code && !section_framing_ahead(in))) {
                // Neither a record right after it nor the section's framing further on: an
                // element stream whose first type byte is damaged.
                in.seekBack(in.offset() - 5);
                readLayout = stream_layout;
            } else if (element_factory::find(code) && stream_record_follows(in, false)) {
                readLayout = stream_layout;
                firstCode = code;
            } else if (!section_framing_ahead(in)) {
                // An element stream whose first record is damaged.
                in.seekBack(in.offset() - 5);
                readLayout = stream_layout;
            } else {
                // A damaged opening record of the section, or an entry whose opening record is
                // gone (the stream's first record has the identifier 1).
                in.seekBack(in.offset() - 5);
                retrieveDupEntries(in, map, 0);
                read = 0;
            }
        }
        if (!read) {
            const std::string where = "byte " + std::to_string(in.offset());
            if (status.ok())
                status = file_error(drawing_error_elements, "the duplicate-link section is damaged", where);
            else
                status = file_error(status.error().code,
                                    status.error().message + "; the duplicate-link section is damaged at " + where,
                                    status.error().where);
            join(loadDamage_, said(1355) + said_at(in.offset()));
        }
        // The section always has its end record: a file that ends inside it was cut, and a
        // native file always has the section. (An element stream may end after its layers.)
        if (in.failed() && in.offset() > start) truncated = true;
        if (in.failed() && in.offset() == start && readLayout == drawing_layout) truncated = atLayersEnd = true;
    }
    T_early_end earlyEnd;
    C_load_relinker relinker(map, version >= first_reference_version);
    wendra::Status members;
    try {
        members = readRootMembers(in, map, relinker, truncated, earlyEnd, firstCode);
    } catch (...) {
        // What was read stays (read_drawing says why reading stopped): re-linked whole, so that
        // no element re-linked while reading points at one that never would be.
        relinkLoad(map, relinker, version, dupLinksBefore);
        reading_ = previousReading;
        readLayout = previousLayout;
        throw;
    }
    if (!members.ok()) {
        // The reason reading stopped comes first; a header passed over stays said.
        if (headerPassed)
            status = file_error(members.error().code, members.error().message + "; " + headerEnglish,
                                members.error().where);
        else
            status = members;
        std::string stopped = loadDamage_;
        loadDamage_ = headerGerman;
        join(loadDamage_, stopped);
    } else if (truncated && status.ok()) {
        status = file_error(drawing_error_truncated,
                            !earlyEnd.cut.empty() ? earlyEnd.cut
                            : atLayersEnd         ? std::string("the file ends after its layers, before its duplicate-link section")
                                                  : std::string("the file ends inside an element record"),
                            "byte " + std::to_string(in.offset()));
        join(loadDamage_, said(atLayersEnd && earlyEnd.cut.empty() ? 1361 : 1360) + said_at(in.offset()));
    } else if (truncated) {
        join(loadDamage_, said(1360) + said_at(in.offset()));
    }
    if (earlyEnd.count > 0) {
        std::string early = "an end record before the end of the file after " + std::to_string(earlyEnd.before) +
                            (earlyEnd.before == 1 ? " element" : " elements") +
                            " (the records after it were read as well)";
        if (earlyEnd.count > 1) early += ", " + std::to_string(earlyEnd.count) + " such records";
        std::string german = said(1362) + " " + std::to_string(earlyEnd.before) + said_at(earlyEnd.at) + " " + said(1363);
        if (earlyEnd.count > 1) german += ", " + std::to_string(earlyEnd.count) + " " + said(1364);
        join(loadDamage_, german);
        std::string where = "byte " + std::to_string(earlyEnd.at);
        if (status.ok())
            status = file_error(drawing_error_elements, early, where);
        else
            status = file_error(status.error().code, status.error().message + "; " + early + " at " + where,
                                status.error().where);
    }

    // Nothing passed over goes unsaid: where bytes were skipped and which records were left out.
    element_factory::closeNumbering(notes);
    element_factory::collectNotes(notesGuard.previous);
    // The remarks of a drawing read inside another (a symbol's) are the outer load's too.
    if (notesGuard.previous)
        notesGuard.previous->remarks.insert(notesGuard.previous->remarks.end(), notes.remarks.begin(), notes.remarks.end());
    loadRemarks_.clear();
    for (const std::string& remark : notes.remarks) {
        if (!loadRemarks_.empty()) loadRemarks_ += "\n";
        loadRemarks_ += remark;
    }
    if (!notes.empty()) {
        const std::string text = notes.text();
        if (status.ok())
            status = file_error(drawing_error_elements, text, "byte " + std::to_string(notes.firstAt()));
        else
            status = file_error(status.error().code, status.error().message + "; " + text, status.error().where);
        join(loadDamage_, notes.programText());
    }

    bool fillets = relinkLoad(map, relinker, version, dupLinksBefore);
    if (sawFillet) *sawFillet = fillets;
    if (partnersRead) *partnersRead = version >= first_reference_version && readLayout != stream_layout;
    reading_ = previousReading;
    readLayout = previousLayout;
    return status;
}

wendra::Status C_database::retrieve(C_input_file& in, C_display* display) {
    C_edit_scope edit;   // the elements read are repaired in place
    bool fillets = false, partners = false;
    wendra::Status status = retrieveRecords(in, &fillets, &partners);
    int version = header_->version();
    // The repair looks at fillets only: a drawing without any needs no walk. A file that holds
    // partners holds every fillet with the two elements it rounds: one that lost them was
    // damaged, and its arc is said.
    if (fillets) {
        const int lost = root_->repairFillets(this);
        if (lost > 0 && partners) {
            const std::string said = std::to_string(lost) + (lost == 1 ? " fillet" : " fillets") +
                                     " without the elements it rounds read as an arc";
            if (status.ok())
                status = file_error(drawing_error_elements, said);
            else
                status = file_error(status.error().code, status.error().message + "; " + said, status.error().where);
            join(loadDamage_, std::to_string(lost) + " " + ::said(lost == 1 ? 1365 : 1366));
        }
    }
    if (version > old_dimension_fix_low && version < old_dimension_fix_high) root_->fixLinkedDimensions();
    if (display) {
        C_draw_pass pass(*this);
        drawRead(display);
        refresh(display);
    }
    modified_ = 1;
    return status;
}

// --- whole files ---------------------------------------------------------------------------------

wendra::Status write_drawing(C_output_file& out, C_database& db, C_group* previewGroup) {
    if (is_export_mode(settings.outputMode())) {
        db.store(out);
        if (C_file_stream::writeFailed) return file_error(drawing_error_write, "the export could not be written");
        return wendra::Status::success();
    }
    C_drawing_header& header = *db.header();
    header.setFromSettings(settings);
    header.stampDate(1);
    header.write(out, previewGroup, 1, &db);
    C_output_layer_sink sink(out);
    settings.layerTable().store(sink, settings.outputMode(), &export_record_counter);
    db.store(out);
    if (C_file_stream::writeFailed) return file_error(drawing_error_write, "the drawing could not be written");
    return wendra::Status::success();
}

wendra::Status save_drawing_file(const char* path, C_database& db, int outputMode) {
    int previousMode = settings.outputMode();
    std::uint8_t modified = db.isModified();
    // A failure left over from an earlier, reported write must not fail this save.
    C_file_stream::writeFailed = 0;
    settings.setOutputMode(outputMode);
    int status = 0;
    wendra::Status result;
    {
        // The binary 3D exchange ends with its block padding and trailer.
        std::unique_ptr<C_output_file> out;
        if (outputMode == exchange_mode)
            out = std::make_unique<C_block_output_file>(path, &status);
        else
            out = std::make_unique<C_output_file>(path, &status);
        if (status != 0) {
            const int error = errno;
            const std::string reason = error ? std::string(": ") + std::strerror(error) : std::string();
            result = file_error(drawing_error_open, "the file cannot be created" + reason, path ? path : "");
        } else {
            result = write_drawing(*out, db, nullptr);
            // Only a complete file replaces the previous one. The system's reason of the first
            // failure (a full disk, the file-size limit) is said with it.
            const bool closed = out->close() != 0;
            if (!result.ok() && result.error().code == drawing_error_write && out->failure())
                result = file_error(drawing_error_write, result.error().message + ": " + std::strerror(out->failure()),
                                    path);
            else if (!closed && result.ok())
                result = file_error(drawing_error_write,
                                    std::string("the drawing could not be written") +
                                        (out->failure() ? std::string(": ") + std::strerror(out->failure()) : ""),
                                    path);
        }
    }
    if (!result.ok()) {
        result = wendra::Error{result.error().code, result.error().message, path ? path : ""};
        db.setModified(modified);
    }
    C_file_stream::writeFailed = 0;
    settings.setOutputMode(previousMode);
    return result;
}

namespace {

constexpr unsigned char layer_marker_byte = 0xCC;

// Whether a whole layer section starts at the stream's offset, followed by the end of the file
// or by a record that the element reading takes. The stream stays where it is, its failed
// state too.
bool layer_section_at(C_input_file& in) {
    const long at = in.offset();
    const bool failed = in.failed();
    auto marker = [](const unsigned char* b) {
        return b[0] == layer_marker_byte && b[1] == layer_marker_byte && b[2] == layer_marker_byte &&
               b[3] == layer_marker_byte;
    };
    bool whole = false;
    for (;;) {
        unsigned char head[5];
        if (!in.read(head, sizeof head, 0) || !marker(head)) break;
        if (head[4] == layer_end_code) {
            unsigned char next[5];
            if (!in.read(next, 1, 0)) {
                whole = true;   // the file ends after its layers
                break;
            }
            if (!in.read(next + 1, 4, 0) || !marker(next)) break;
            whole = next[4] == dup_entry_code || next[4] == dup_end_code || element_factory::find(next[4]);
            break;
        }
        if (head[4] != layer_record_code) break;
        unsigned char record[4];
        if (!in.read(record, sizeof record, 0)) break;
        unsigned length = static_cast<unsigned>(record[2]) << 8 | record[3];
        unsigned char name[256];
        while (length > 0) {
            const unsigned chunk = length < sizeof name ? length : static_cast<unsigned>(sizeof name);
            if (!in.read(name, chunk, 0)) break;
            length -= chunk;
        }
        if (length > 0) break;
    }
    if (!failed) in.clearFailed();
    in.seekBack(at);
    return whole;
}

// The first whole layer section from the offset on; the stream then stands at it. -1, with the
// stream at the end, when there is none.
long find_layer_section(C_input_file& in, long from) {
    if (!in.seekBack(from)) return -1;
    int run = 0;
    unsigned char c = 0;
    while (in.read(&c, 1, 0)) {
        if (c == layer_marker_byte) {
            ++run;
            continue;
        }
        if (run >= 4 && (c == layer_record_code || c == layer_end_code)) {
            const long candidate = in.offset() - 5;
            in.seekBack(candidate);
            if (layer_section_at(in)) return candidate;
            unsigned char again[5];
            (void)in.read(again, sizeof again, 0);
        }
        run = 0;
    }
    in.clearFailed();
    return -1;
}

} // namespace

wendra::Result<int> read_drawing_header(C_input_file& in, C_drawing_header& header, short full, long& passedTo) {
    passedTo = -1;
    const long start = in.offset();
    C_drawing_header read = header;
    int version = read.read(in, full);
    if (version > 0 && version < old_layout_limit) {
        header = read;
        return version;
    }
    const C_drawing_header::T_fault fault = read.lastFault();
    // A layout the program does not know is no damage: nothing of it is read.
    if (version == 0 && fault == C_drawing_header::T_fault::unknown_version)
        return file_error(drawing_error_not_drawing, "the file holds no drawing", "header");
    if (version > 0 && layer_section_at(in)) {
        header = read;
        return version;
    }
    const long afterHeader = in.offset();
    in.clearFailed();
    const long found = find_layer_section(in, start);
    if (found < 0) {
        if (version == 0) return file_error(drawing_error_not_drawing, "the file holds no drawing", "header");
        // The layer reading that follows says that the section is damaged.
        in.seekBack(afterHeader);
        header = read;
        return version;
    }
    if (version == 0) {
        // Lines read before the damage are kept; a version line that did not come through is
        // this program's, whose layout the records most likely have.
        if (fault == C_drawing_header::T_fault::no_text_header ||
            !C_drawing_header::isKnownVersionLine(read.versionLine()))
            read.versionLine() = C_drawing_header().versionLine();
        version = read.version();
        if (version < old_layout_limit) return file_error(drawing_error_not_drawing, "the file holds no drawing", "header");
    }
    header = read;
    passedTo = found;
    return version;
}

namespace {

wendra::Result<int> read_drawing_unguarded(C_input_file& in, C_database& db, C_display* display, short full) {
    long passedTo = -1;
    wendra::Result<int> header = read_drawing_header(in, *db.header(), full, passedTo);
    if (!header.ok()) return header.error();
    const int version = header.value();
    if (version < old_layout_limit) return version;   // the caller reads the older layout
    C_input_layer_source source(in);
    if (!settings.layerTable().retrieve(source, version, db.elementCount() <= 1))
        return file_error(drawing_error_layers, "the layer section is damaged",
                          "byte " + std::to_string(in.offset()));
    db.setHeaderPassedOver(passedTo);
    wendra::Status status = db.retrieve(in, display);
    if (!status.ok()) return status.error();
    return version;
}

} // namespace

wendra::Result<int> read_drawing(C_input_file& in, C_database& db, C_display* display, short full) {
    // No exception of a reader (a file named in the drawing, memory) ends the program: what was
    // read stays, the error says why reading stopped.
    try {
        return read_drawing_unguarded(in, db, display, full);
    } catch (const std::exception& e) {
        return file_error(drawing_error_elements, std::string("reading stopped: ") + e.what(),
                          "byte " + std::to_string(in.offset()));
    }
}

wendra::Result<int> read_drawing_buffer(const void* data, std::size_t size, C_database& db, C_display* display,
                                        short full) {
    C_input_file in(data, size);
    wendra::Result<int> result = read_drawing(in, db, display, full);
    if (result.ok() && result.value() < old_layout_limit) {
        C_input_file again(data, size);
        db.retrieveOldFormat(again, display, 1);
    }
    return result;
}

wendra::Result<int> read_drawing_file(const char* path, C_database& db, C_display* display, short full) {
    int status = 0;
    C_input_file in(path, &status);
    if (status != 0)
        return file_error(drawing_error_open, "the file cannot be opened (" + in.openFailure() + ")", path ? path : "");
    wendra::Result<int> result = read_drawing(in, db, display, full);
    if (!result.ok()) {
        wendra::Error e = result.error();
        e.where = e.where.empty() ? std::string(path) : std::string(path) + ": " + e.where;
        return e;
    }
    if (result.value() < old_layout_limit && !db.retrieveOldFormat(path, display, nullptr, 1))
        return file_error(drawing_error_open, "the file cannot be opened", path);
    return result;
}
