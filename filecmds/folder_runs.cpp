// filecmds/folder_runs.cpp - the shared part of the folder conversions: name parts, the run's
// state and its summary.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/folder_runs.h"

#include <cctype>
#include <cstring>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "settings/settings.h"

namespace {

std::size_t last_separator(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t back = path.rfind('\\');
    if (slash == std::string_view::npos) return back;
    if (back == std::string_view::npos) return slash;
    return slash > back ? slash : back;
}

// The position of the extension's '.' in the last part; npos when the last part has none.
std::size_t extension_start(std::string_view path) {
    const std::size_t cut = last_separator(path);
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (cut != std::string_view::npos && dot < cut)) return std::string_view::npos;
    return dot;
}

bool same_ignoring_case(std::string_view a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string last_name_part(std::string_view path) {
    const std::size_t cut = last_separator(path);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string folder_name_part(std::string_view path) {
    const std::size_t cut = last_separator(path);
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string without_extension(std::string_view path, std::initializer_list<const char*> extensions) {
    const std::size_t dot = extension_start(path);
    if (dot != std::string_view::npos)
        for (const char* e : extensions)
            if (path.substr(dot) == e) return std::string(path.substr(0, dot));
    return std::string(path);
}

bool has_extension_ignoring_case(std::string_view path, std::initializer_list<const char*> extensions) {
    const std::size_t dot = extension_start(path);
    if (dot == std::string_view::npos) return false;
    for (const char* e : extensions)
        if (same_ignoring_case(path.substr(dot), e)) return true;
    return false;
}

T_run_file probe_run_file(const std::string& path) {
    int status = 0;
    C_input_file in(path.c_str(), &status);
    if (status != 0) return T_run_file::unreadable;
    // The header as the program reads it when it opens the file: a damaged preview or header
    // field is passed over there, so it is here.
    C_drawing_header probe;
    long passedTo = -1;
    if (read_drawing_header(in, probe, 0, passedTo).ok()) return T_run_file::drawing;
    return has_extension_ignoring_case(path, {".wdn"}) ? T_run_file::unreadable : T_run_file::other;
}

bool is_drawing_file(const std::string& path) {
    return probe_run_file(path) == T_run_file::drawing;
}

C_folder_run::C_folder_run() : boxes_(message_boxes_enabled), outputMode_(settings.outputMode()) {
    message_boxes_enabled = 0;
    settings.setOutputMode(1);
}

C_folder_run::~C_folder_run() {
    end();
}

void C_folder_run::end() {
    if (ended_) return;
    ended_ = true;
    // Messages were off for the run only.
    message_boxes_enabled = boxes_;
    settings.setOutputMode(outputMode_);
}

bool C_folder_run::claim(const std::string& source, const std::string& target) {
    if (targets_.insert(target).second) return true;
    failed(source, folder_collision_message, target);
    return false;
}

void C_folder_run::failed(const std::string& source, int message, const std::string& detail) {
    failures_.push_back({source, message, detail});
}

std::string catalogue_text(int message, bool utf8) {
    const std::string text = C_message(message).shownText();
    return utf8 ? latin1_to_utf8(text) : text;
}

std::string latin1_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string folder_count_text(int count, int message, bool utf8) {
    int shown = message;
    if (count == 1)
        shown = message == folder_converted_message ? folder_converted_one_message
                : message == folder_skipped_message ? folder_skipped_one_message
                : message == folder_failed_message  ? folder_failed_one_message
                                                    : message;
    return std::to_string(count) + " " + catalogue_text(shown, utf8);
}

std::string C_folder_run::summary(const std::string& folder, bool forTerminal) const {
    std::string text = catalogue_text(folder_summary_message, forTerminal) + " " + folder + "\n";
    text += folder_count_text(converted_, folder_converted_message, forTerminal) + "\n";
    text += folder_count_text(skipped_, folder_skipped_message, forTerminal) + "\n";
    text += folder_count_text(failedCount(), folder_failed_message, forTerminal);
    for (const Failure& f : failures_) {
        text += "\n" + f.source + ": " + catalogue_text(f.message, forTerminal);
        if (!f.detail.empty()) text += " " + f.detail;
    }
    for (const Failure& d : damaged_) text += "\n" + d.source + ": " + (forTerminal ? latin1_to_utf8(d.detail) : d.detail);
    for (const std::string& s : notFiles_) text += "\n" + s + ": " + catalogue_text(folder_not_a_file_message, forTerminal);
    return text;
}

int C_folder_run::finish(const std::string& folder) {
    end();
    const C_string text(summary(folder).c_str());
    C_message(text).showLongBox();
    return anyFailed() ? folder_run_failed_status : 0;
}
