// aql/aql_files.cpp - output redirection by the `file` statement and data files in memory.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "aql/aql.h"
#include "aql/aql_impl.h"
#include "aql/aql_out.h"
#include "core/file_stream.h"

namespace {

bool links_refused = false;

// fopen for "w" and "a", but a symbolic link in the file's place is refused.
std::FILE* open_without_links(const char* name, const char* mode) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mode[0] == 'a' ? O_APPEND : O_TRUNC);
    const int fd = ::open(name, flags, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

// True for a symbolic link in the file's place.
bool is_link(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

void aql_context::close_output_stream(std::FILE* stream, const aql_output_file* record) {
    if (close_replacing_stream(stream)) return;
    // Reported at the statement that opened the file: the close may come at the end of the run.
    const char* at = current_position;
    if (record && record->opened_at) current_position = record->opened_at;
    aql_report_error(133, aql_severity, "cannot write on specified file", record ? record->name : "");
    current_position = at;
}

bool aql_refuse_output_links(bool refused) {
    const bool old = links_refused;
    links_refused = refused;
    return old;
}

void aql_context::file_name_value(const aql_node* expression, aql_string* out) {
    aql_value v = aql_value_invalid();
    evaluate_node(expression, &v);
    if (v.kind == aql_kind_string)
        out->copy_text(aql_string_rep_text(v.s));
    else {
        aql_report_message(135, aql_severity, "name is not a string");
        out->copy_text("");
    }
    aql_value_release(&v);
}

void aql_context::open_output(const char* name, bool error_output, bool append, bool overwrite) {
    if (!error_output) {
        aql_output().flush_all();
    }
    std::FILE*& stream = error_output ? error_stream : output_stream;
    aql_output_file*& record = error_output ? current_error_record : current_output_record;
    if (stream) std::fflush(stream);
    bool shared = stream && stream != stdout && stream == (error_output ? output_stream : error_stream);
    std::FILE* old = stream;
    const aql_output_file* oldRecord = record;
    // Switched first: a failure of the close is reported on a stream that is open.
    stream = stdout;
    record = nullptr;
    if (old && old != stdout && !shared) close_output_stream(old, oldRecord);
    if (!name) return;
    aql_output_file* found = nullptr;
    for (aql_output_file* f = output_files; f; f = f->next)
        if (std::strcmp(f->name, name) == 0) found = f;
    const char* mode;
    if (found) {
        mode = overwrite ? "w" : "a";
    } else {
        found = static_cast<aql_output_file*>(tree_pool->alloc(sizeof(aql_output_file)));
        found->name = pool_text(name, name + std::strlen(name));
        found->null_device = std::strcmp(name, "/dev/null") == 0;
        found->next = output_files;
        output_files = found;
        if (aql_verbose)
            std::printf(error_output ? "---- writing error messages on file : %s\n" : "---- writing output on file : %s\n",
                        name);
        mode = append ? "a" : "w";
    }
    aql_string expanded = fut_extend(name);
    // A new file (mode "w") replaces the old one only when it is closed whole: a full disk
    // leaves the old content. A continued file is appended to in place.
    std::FILE* f = links_refused && is_link(expanded.text()) ? nullptr
                   : mode[0] == 'w'                          ? open_replacing_stream(expanded.text())
                   : links_refused                           ? open_without_links(expanded.text(), mode)
                                                             : std::fopen(expanded.text(), mode);
    if (!f) {
        aql_report_error(133, aql_severity, "cannot write on specified file", name);
        f = stdout;
    }
    found->opened_at = current_position;
    stream = f;
    record = found;
}

void aql_context::open_data_file(const char* name) {
    if (!name) {
        current_data_file = nullptr;
        return;
    }
    for (aql_data_file* d = data_files; d; d = d->next)
        if (std::strcmp(d->name, name) == 0) {
            if (!d->image->text()) break;
            current_data_file = d;
            return;
        }
    auto* d = static_cast<aql_data_file*>(tree_pool->alloc(sizeof(aql_data_file)));
    std::memset(d, 0, sizeof *d);
    d->name = pool_text(name, name + std::strlen(name));
    d->image = new fut_file(name);
    d->next = data_files;
    data_files = d;
    if (!d->image->text()) {
        aql_report_error(134, aql_severity, "cannot open specified data file", name);
        current_data_file = nullptr;
        return;
    }
    d->start = d->image->text();
    d->end = d->start + d->image->size();
    d->position = d->start;
    if (aql_verbose) std::printf("---- loading data file %s in memory\n", name);
    current_data_file = d;
}

namespace {

// Extends the line index until line n is known or the text ends; answers the known count.
int extend_lines(aql_data_file* d, int n) {
    if (!d->line_starts) {
        auto** starts = static_cast<const char**>(mem_alloc(sizeof(const char*) * 64));
        if (!starts) return 0;   // out of memory, reported
        d->line_capacity = 64;
        d->line_starts = starts;
        d->line_starts[0] = d->start;
        d->line_count = 1;
    }
    const char* p = d->line_starts[d->line_count - 1];
    while (d->line_count < n && p < d->end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(d->end - p)));
        if (!nl) break;
        p = nl + 1;
        if (d->line_count == d->line_capacity) {
            auto** starts = static_cast<const char**>(
                mem_realloc(d->line_starts, sizeof(const char*) * 2 * static_cast<std::size_t>(d->line_capacity)));
            if (!starts) break;   // out of memory, reported: the index keeps what it has
            d->line_starts = starts;
            d->line_capacity *= 2;
        }
        d->line_starts[d->line_count++] = p;
    }
    return d->line_count;
}

} // namespace

void aql_release_data_file(aql_data_file* d) {
    delete d->image;
    d->image = nullptr;
    mem_free(d->line_starts);
    d->line_starts = nullptr;
    d->line_count = d->line_capacity = 0;
    d->start = d->end = d->position = nullptr;
}

bool aql_context::seek_data_line(int n) {
    aql_data_file* d = current_data_file;
    if (!d || n < 1) return false;
    if (extend_lines(d, n) < n) return false;
    d->position = d->line_starts[n - 1];
    return true;
}

int aql_context::current_data_line() {
    aql_data_file* d = current_data_file;
    if (!d) return -1;
    if (extend_lines(d, 1) == 0) return -1;   // no memory for the index
    // Extend until a line start beyond the position is known or the text ends.
    while (d->line_starts[d->line_count - 1] <= d->position) {
        int known = d->line_count;
        if (extend_lines(d, known + 1) == known) break;
    }
    // How many recorded line starts lie at or before the position.
    int lo = 0, hi = d->line_count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (d->line_starts[mid] <= d->position)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
