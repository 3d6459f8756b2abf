// filecmds/folder_runs.h - what the folder conversions share: the files of a folder tree, the
// program state switched for a run, the target names that a run gives out, and the summary
// that ends every run.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A run walks the regular files below its folder (read from the file system, never through a
// command interpreter; names are taken byte for byte). Two files of one run never write the same
// target: the second is reported and left out. Every file ends as converted, skipped (not a
// file of the run's kind) or failed, and the run's summary says how many and which failed.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/string.h"

/// The statuses and texts of a run's end.
constexpr int folder_run_failed_status = 996;      ///< something failed (the summary names it)
constexpr int folder_summary_message = 1480;       ///< the heading
constexpr int folder_converted_message = 1481;
constexpr int folder_skipped_message = 1482;
constexpr int folder_failed_message = 1483;
constexpr int folder_collision_message = 1484;     ///< two files of the run, one target
constexpr int folder_target_exists_message = 1485; ///< the target is another file that exists
constexpr int folder_not_a_file_message = 1486;    ///< skipped: a device, a FIFO, a link to nowhere
/// The three counts' texts for a count of one ("1 Datei umgewandelt").
constexpr int folder_converted_one_message = 1313;
constexpr int folder_skipped_one_message = 1314;
constexpr int folder_failed_one_message = 1315;

/// The last part of a path: after its last '/' or '\'; the whole text when it has neither.
std::string last_name_part(std::string_view path);
/// The part of a path before its last '/' or '\' (without it); "" when it has neither.
std::string folder_name_part(std::string_view path);
/// The path without its extension when the text from the last '.' of its last part is one of
/// the given extensions (compared as they are written).
std::string without_extension(std::string_view path, std::initializer_list<const char*> extensions);
/// True when the extension of the path's last part is one of the given ones, in any case.
bool has_extension_ignoring_case(std::string_view path, std::initializer_list<const char*> extensions);

/// What a file of a run is: a drawing (its header reads), another kind of file, or a drawing
/// that cannot be read (the file cannot be opened or read, or it bears the drawing extension
/// ".wdn" and its header does not read). The last is a failure of the run, never skipped.
enum class T_run_file { drawing, other, unreadable };
T_run_file probe_run_file(const std::string& path);
/// True when the file begins with a drawing header the program reads.
bool is_drawing_file(const std::string& path);

/// Latin-1 text (the catalogue's) as UTF-8, for a terminal.
std::string latin1_to_utf8(std::string_view text);
/// The shown text of a catalogue message, as UTF-8 when asked.
std::string catalogue_text(int message, bool utf8);
/// One count line of a run's summary: the number and the text of the count (the converted,
/// skipped or failed message), its own text for a count of one.
std::string folder_count_text(int count, int message, bool utf8);

/// One folder run: while it lasts message boxes and questions are off and the output mode is
/// the native drawing; end() (or the destructor) puts both back.
class C_folder_run {
public:
    C_folder_run();
    ~C_folder_run();
    C_folder_run(const C_folder_run&) = delete;
    C_folder_run& operator=(const C_folder_run&) = delete;

    /// Puts the message boxes and the output mode back (once).
    void end();

    /// True when no earlier file of the run was given the target; otherwise the source is
    /// recorded as failed with the collision and false is answered.
    bool claim(const std::string& source, const std::string& target);
    void converted() { ++converted_; }
    void skipped() { ++skipped_; }
    /// An entry of the folder that is no file at all (a device, a FIFO, a link that leads
    /// nowhere): skipped, and named in the summary.
    void skipped(const std::string& source) {
        ++skipped_;
        notFiles_.push_back(source);
    }
    /// The source was read only in part, as the program opens it: it is converted as read, and
    /// the summary names the damage (a catalogue text, Latin-1).
    void damaged(const std::string& source, const std::string& damage) { damaged_.push_back({source, 0, damage}); }
    /// The source failed; the reason is a catalogue message, followed by a detail when given.
    void failed(const std::string& source, int message, const std::string& detail = std::string());

    int convertedCount() const { return converted_; }
    int skippedCount() const { return skipped_; }
    int failedCount() const { return static_cast<int>(failures_.size()); }
    bool anyFailed() const { return !failures_.empty(); }
    /// "source: reason" of every failure, in the order of the run.


    /// The summary: the heading with the folder, the three counts and the failures. For a
    /// terminal the catalogue's texts are turned from Latin-1 into UTF-8; names stay bytes.
    std::string summary(const std::string& folder, bool forTerminal = false) const;
    /// Ends the run, shows the summary in a message window and answers the run's status: 0, or
    /// folder_run_failed_status when something failed.
    int finish(const std::string& folder);

private:
    bool ended_ = false;
    std::int16_t boxes_;
    int outputMode_;
    int converted_ = 0;
    int skipped_ = 0;
    std::set<std::string> targets_;
    struct Failure {
        std::string source;
        int message;
        std::string detail;
    };
    std::vector<Failure> failures_;
    std::vector<Failure> damaged_;
    std::vector<std::string> notFiles_;
};
