// elements/base/factory.h - the element factory: the one table from the type code of an element
// record to the class that reads it.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The table lives in factory.cpp; a new element class adds its creator to its code's row there.
// A code of the drawing file whose class is not part of the program yet reads as an error of
// the group that holds it (C_group::restoreElement).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pointer_map.h"
#include "core/result.h"

class C_geometric;
class C_input_file;

/// A new element of the class with its default constructor, owned by the caller.
using T_element_creator = C_geometric* (*)();
/// The element that takes the place of one just read (the arc of a fillet of an old file, the
/// plain dimension of a variable dimension), owned by the caller; null keeps the element read.
using T_element_replacement = C_geometric* (*)(C_geometric& read);

struct C_element_class {
    unsigned char code = 0;
    const char* className = "";
    T_element_creator create = nullptr;
    T_element_replacement replace = nullptr;
};

namespace element_factory {

/// Gives a creator to a code the table names but whose class is not part of the program yet
/// (a stand-in for tests). Refused (false) for a code without a class, a code whose class is
/// built, a second creator and a null creator.
bool registerClass(const C_element_class& entry);
/// The class of a record type code; null when the program has none for it.
const C_element_class* find(int code);
/// A new element for the code; null when the program has no class for it.
C_geometric* create(int code);
/// The class the drawing file assigns to a record type code, whether or not it is part of the
/// program yet ("CTANGENT" for 31); null for codes without a class (10, 20, 25, 29, 30 ...).
const char* plannedClassName(int code);

/// Told of every record prefix written, with the identifier it wrote: the store of a drawing
/// learns which elements write a record. Some records are written by elements made for the
/// write alone, gone right after it: an observer keeps no element pointer.
class C_record_observer {
public:
    virtual void recordWritten(std::uint32_t id) = 0;

protected:
    ~C_record_observer() = default;
};

/// While not null, told of every record prefix written.
extern C_record_observer* recordObserver;

/// The element counting switch: while it is on, every element read advances elementsRead;
/// while it is off, each restoreElement call starts the count at 0 again. Drawing insertion
/// turns it on.
extern bool elementCounting;
extern long elementsRead;

/// Elements read but not put into the drawing (invalid numbers, records cut by the end of the
/// file, elements replaced after reading). They stay alive until the load has re-linked its
/// identifiers, because the load's pointer map still names them; releaseDiscarded then
/// re-links and destroys them, so that no element keeps a link to them.
int discardedCount();
void discard(C_geometric* element);
/// Called by the top-level reader after remapLinks / remapReferences with the load's map.
void releaseDiscarded(C_pointer_map& map);
/// While it lives, the elements discarded are those of a load of its own: a drawing read while
/// another one is read (a symbol, a reference drawing) releases only its own, never those that
/// the outer load's map still names. What is left at its end goes back to the outer list.
class C_discard_scope {
public:
    C_discard_scope();
    ~C_discard_scope();
    C_discard_scope(const C_discard_scope&) = delete;
    C_discard_scope& operator=(const C_discard_scope&) = delete;

private:
    std::vector<C_geometric*> outer_;
};

/// What a load passed over without a stop: byte runs the record search skipped (a damaged
/// marker, a record that read fewer or more bytes than it holds) and records that were read but
/// left out. The drawing reader collects them for its report.
struct C_load_notes {
    struct Skip {
        long at = 0;      ///< offset of the first skipped byte
        long count = 0;   ///< bytes skipped
    };
    struct Refused {
        long at = 0;      ///< offset of the record's type byte
        int code = 0;
    };
    std::vector<Skip> skipped;
    std::vector<Refused> refused;
    std::vector<Refused> holding;   ///< records whose bytes end in whole records of their own
    struct Duplicate {
        long at = 0;             ///< offset of the record's type byte
        std::uint32_t id = 0;    ///< the identifier an earlier record of the load carries
    };
    std::vector<Duplicate> duplicates;
    std::vector<long> patterns;   ///< symbol hatches (their type byte) with more than one pattern record
    struct Passed {
        long at = 0;      ///< offset of the record's type byte
        int code = 0;
        long count = 0;   ///< bytes passed over after the type byte
    };
    std::vector<Passed> unknown;   ///< records of a type code no class reads, passed over
    /// Records missing between two that were read: the store numbers the records it writes
    /// from 1 on in the order of the file, so that in a file read in that order so far a jump
    /// of the identifiers that the next record continues is records taken out.
    struct Gap {
        long at = 0;                 ///< offset of the type byte of the record after them
        std::uint32_t first = 0;     ///< the first identifier missing
        std::uint32_t last = 0;      ///< the last one
    };
    std::vector<Gap> gaps;
    /// The numbering of the records read so far: it is followed from a record with the
    /// identifier 1 on, for as long as every identifier is the one after the last.
    struct Numbering {
        bool wanted = false;         ///< the file's layout numbers its records so
        bool started = false;
        bool followed = false;
        std::uint32_t next = 0;
        long lastAt = -1;
        long jumpAt = -1;            ///< a record whose identifier was not the next one
        std::uint32_t jumpId = 0;
    } numbering;
    /// What the load could not take from outside the file (a symbol file that cannot be read):
    /// said to the user, but no damage of the file.
    std::vector<std::string> remarks;
    bool empty() const {
        return skipped.empty() && refused.empty() && holding.empty() && duplicates.empty() && patterns.empty() &&
               unknown.empty() && gaps.empty();
    }
    /// The first offset the notes name.
    long firstAt() const;
    /// The notes in words ("12 bytes skipped at byte 340, ..."); empty when there are none.
    std::string text() const;
    /// The same in the program's words, of catalogue pieces (cataloguePiece).
    std::string programText() const;
};

/// A catalogue message named inside a text that the program shows (the catalogue is read
/// only when the text is shown: the tools read drawings without one).
std::string cataloguePiece(int message);
/// The text with its catalogue pieces replaced by the catalogue's texts.
std::string catalogueText(const std::string& text);

/// The error that made the last group read stop (a group's retrieve can only answer 0), taken.
std::optional<wendra::Error> takeGroupError();

/// The notes of the load running now, null while none collects them.
extern C_load_notes* loadNotes;
void noteRefused(long at, int code);
/// A record read by the load runs now whose identifier (not 0) an earlier record of the load
/// carries already; the offset is that of its type byte.
void noteIdentifier(long at, std::uint32_t id, bool seenBefore);
/// The load's last record was read: a jump of its identifier is records missing before it.
void closeNumbering(C_load_notes& notes);
/// A symbol hatch (its type byte at the offset) that held more than one pattern record.
void notePatterns(long at);
/// Adds a remark to the notes of the load running now; false (nothing noted) when no load
/// collects notes.
bool noteRemark(std::string text);
/// Notes a record just read (its type byte at the offset given) whose bytes end in whole
/// records: a damaged length or count that made it read the records after it as its own
/// values. Marker bytes inside the values of a sound record are never taken for a record: the
/// records they would start must read to the record's end. Records that hold members
/// (group-likes) are not given here; their prefix and own data are looked at when their box is
/// read (takeBackGroupRecords).
/// The answer is the offset of the first record taken in, -1 when none was.
long noteRecordHoldingRecords(const C_input_file& in, long at, int code);
/// A record just read (its type byte at the offset) that is followed by no record took in the
/// start of the next one (it read more bytes than it holds): the stream goes back to a marker
/// inside it (the first whose record carries the identifier after the holder's, else the last),
/// and the record is noted.
bool takeBackOverrun(C_input_file& in, long at, int code);
/// Both of the above for a plain record just read: the stream goes back to the first record it
/// took in, or to the start of the one it overran, so that those records are read as what they
/// are; a record inside that carries the identifier after the holder's while another record
/// follows the holder counts too. The answer tells whether the stream went back: the holder's
/// values are then not all its own.
bool takeBackRecords(C_input_file& in, long at, int code);
/// A record just read and refused (its reader found it damaged) whose bytes hold the start of the
/// record the store wrote after it: the stream goes back to the first record marker before it.
void takeBackRefused(C_input_file& in, long at, int code);
/// The same for a group-like whose own data up to its box were just read: the stream goes back
/// to the first record taken in, or, when no record follows, to the first marker inside whose
/// record carries the identifier after the group's (its first member).
void takeBackGroupRecords(C_input_file& in, int code);
/// Whether the element writes a record into the drawing's own file (output mode 1): one that
/// writes none (a group holding no element, a symbol hatch without its pattern, an ellipse of
/// no span) would be gone at the next save, and a load leaves it out.
bool writesDrawingRecord(const C_geometric& element);
/// Called by the record prefix reader with the offset of the record's type byte.
void noteHeaderStart(long at);
/// Set while a record's tail is read on trial: readers then load no other file (a reference
/// drawing, a symbol).
extern bool trialReading;
/// Starts and ends a load's notes.
C_load_notes* collectNotes(C_load_notes* notes);

/// The bytes a record's reader took from the offset given up to the stream's offset, and what
/// the buffer holds after them: straight from the buffer, or read again when the buffer was
/// filled anew meanwhile. The stream stays where it is, its failed state too.
class C_record_bytes {
public:
    C_record_bytes(C_input_file& in, long from);
    const unsigned char* data() const { return data_; }
    /// The bytes taken (0 when they cannot be had).
    long size() const { return size_; }
    /// How many bytes after them data() holds as well.
    long after() const { return after_; }

private:
    std::vector<unsigned char> copy_;
    const unsigned char* data_ = nullptr;
    long size_ = 0;
    long after_ = 0;
};

/// The record search of the element stream: the type code is the first byte after a run of at
/// least four 0xCC bytes. Bytes before the run are noted as skipped. False at the end of the
/// stream; cut is set when the stream ends inside a marker run or after skipped bytes.
bool nextRecordCode(C_input_file& in, unsigned char& code, bool* cut = nullptr);
/// A record whose type code (its byte at the offset) no class reads: the stream goes on to the
/// next record marker, or to the end of the stream, and the bytes passed over are noted.
void passUnknownRecord(C_input_file& in, long at, int code);
/// Whether a record can end here: before a marker of four 0xCC bytes whose type byte a reader
/// takes (an element class, a group's end, the duplicate-link section's codes), or at the end
/// of the stream. The stream stays where it is, its failed state too.
enum class T_record_end { none, marker, stream_end };
T_record_end recordEndAt(C_input_file& in);
/// A record whose type byte is at the offset failed to read (a value ran past the end of the
/// stream, or its reader found it damaged): when a record marker follows after its type byte,
/// the stream is left on that marker, no longer failed, and the answer is true. Otherwise the
/// stream stays failed and the answer is false: the file was cut inside the record.
bool resumeAfterDamage(C_input_file& in, long at);

} // namespace element_factory
