// aql/aql_func_files.cpp - the file, directory and binary-file built-ins: existf, existd,
// file_access, file_extend, fcopy, fremove, mkdir, rmdir, cd, wd, dir and the bin_ rows.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A descriptor is an object of the type "file_descriptor" whose data is a record holding one
// open file. bin_close closes the file, frees the record and turns the object record, which
// every copy of the value shares, into a "deleted_object": a copy used afterwards is refused
// with the row's message and never reaches the freed record.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_func.h"
#include "aql/aql_func_impl.h"
#include "aql/aql_impl.h"
#include "aql/futils.h"
#include "aql/sys.h"
#include "core/file_stream.h"
#include "core/platform.h"

namespace {

void message(int number, const char* text) { aql_report_message(number, aql_severity, text); }

void method_message(const char* signature) {
    sys_message_show(189, aql_severity, "method argument error : valid arguments are : %s", signature);
}

bool is_string(const aql_value* v) { return v->kind == aql_kind_string; }
const char* text_of(const aql_value* v) { return aql_string_rep_text(v->s); }

struct descriptor_record {
    std::FILE* file;
    bool output;   ///< opened with "output": a read would mark the new file failed
};

// The records of the descriptors not closed yet; the operating system closes their files at
// process end.
std::vector<descriptor_record*>& open_descriptors() {
    static auto* list = new std::vector<descriptor_record*>;
    return *list;
}

descriptor_record* descriptor_of(const aql_value* v) {
    void* data = nullptr;
    if (v->kind != aql_kind_object || !aql_value_object_data(v, &data, &aql_type_file_descriptor()) || !data)
        return nullptr;
    auto* d = static_cast<descriptor_record*>(data);
    const std::vector<descriptor_record*>& open = open_descriptors();
    return std::find(open.begin(), open.end(), d) != open.end() ? d : nullptr;
}

// Little-endian bytes of the binary layout.
void put_le(unsigned char* out, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

// bin_write, bin_write_short and bin_write_byte: integers in int_bytes bytes, reals in 8,
// strings (bin_write only) as their bytes.
void write_row(aql_value* args, int count, int int_bytes, bool strings, int first_number, const char* first_text,
               int type_number, const char* type_text) {
    descriptor_record* d = count >= 1 ? descriptor_of(&args[0]) : nullptr;
    if (!d) {
        message(first_number, first_text);
        return;
    }
    for (int a = 1; a < count; ++a) {
        const aql_value* v = &args[a];
        unsigned char bytes[8];
        const void* data = bytes;
        std::size_t n;
        if (v->kind == aql_kind_real) {
            std::uint64_t bits;
            std::memcpy(&bits, &v->d, sizeof bits);
            put_le(bytes, bits, 8);
            n = 8;
        } else if (v->kind == aql_kind_integer) {
            put_le(bytes, static_cast<std::uint32_t>(v->i), int_bytes);
            n = static_cast<std::size_t>(int_bytes);
        } else if (strings && is_string(v)) {
            int length;
            data = aql_string_bytes(v, &length);
            n = static_cast<std::size_t>(length);
        } else {
            message(type_number, type_text);
            continue;
        }
        if (n && std::fwrite(data, 1, n, d->file) != n) message(78, "unable to write on file");
    }
}

// bin_read_int, bin_read_short and bin_read_byte: n bytes, sign-extended.
void read_row(aql_value* args, int count, aql_value* result, int n, int number, const char* text) {
    descriptor_record* d = count >= 1 ? descriptor_of(&args[0]) : nullptr;
    if (!d) {
        message(number, text);
        return;
    }
    unsigned char bytes[4];
    if (d->output || std::fread(bytes, 1, static_cast<std::size_t>(n), d->file) != static_cast<std::size_t>(n)) {
        message(91, "cannot read from input stream");
        return;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    std::int32_t x;
    if (n == 4)
        x = static_cast<std::int32_t>(v);
    else if (n == 2)
        x = static_cast<std::int16_t>(v);
    else
        x = static_cast<std::int8_t>(v);
    aql_value_set_int(result, x);
}

void exist_row(aql_value* args, int count, aql_value* result, bool directory) {
    if (count != 1 || !is_string(&args[0])) {
        message(40, "wrong argument to exist");
        return;
    }
    std::string name = aql_os_file_name(text_of(&args[0]), true);
    struct stat st;
    bool exists = !name.empty() && stat(name.c_str(), &st) == 0;
    aql_value_set_bool(result, exists && (!directory || S_ISDIR(st.st_mode)));
}

} // namespace

void aql_builtin_existf(aql_value*, aql_value* args, int count, aql_value* result) {
    exist_row(args, count, result, false);
}

void aql_builtin_existd(aql_value*, aql_value* args, int count, aql_value* result) {
    exist_row(args, count, result, true);
}

void aql_builtin_file_access(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 2 || !is_string(&args[0]) || !is_string(&args[1])) {
        message(42, "wrong arguments to file_access");
        return;
    }
    std::string name = aql_os_file_name(text_of(&args[0]), true);
    const char* p = text_of(&args[1]);
    int rights = 0;
    for (;; ++p) {
        if (*p == 'r')
            rights |= R_OK;
        else if (*p == 'w')
            rights |= W_OK;
        else if (*p == 'x')
            rights |= X_OK;
        else
            break;
    }
    if (*p || rights == 0) {
        message(41, "amode : invalid access right string");
        return;
    }
    bool created = false;
    if ((rights & W_OK) && !name.empty()) {
        // Only a file that this test made itself is removed again.
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            created = true;
        }
    }
    bool ok = !name.empty() && access(name.c_str(), rights) == 0;
    if (created) unlink(name.c_str());
    aql_value_set_bool(result, ok);
}

void aql_builtin_file_extend(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || !is_string(&args[0])) {
        message(60, "wrong argument to file_extend");
        return;
    }
    aql_value_set_string(result, fut_extend(text_of(&args[0])));
}

void aql_builtin_fcopy(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 2 || !is_string(&args[0]) || !is_string(&args[1])) {
        method_message("fcopy (fromfile: string, tofile: string)");
        aql_value_clear(result);
        return;
    }
    std::string from = aql_os_file_name(text_of(&args[0]), true);
    std::string to = aql_os_file_name(text_of(&args[1]), true);
    std::FILE* in = from.empty() ? nullptr : open_file(from, "rb");
    // A copy onto the source itself would truncate it before reading: the file already
    // holds what the copy would write.
    struct stat a, b;
    if (in && fstat(fileno(in), &a) == 0 && stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        std::fclose(in);
        aql_value_set_int(result, 0);
        return;
    }
    // The copy replaces the target only when it is whole: a full disk leaves the old file.
    const bool target_existed = !to.empty() && file_exists(to);
    std::FILE* out = to.empty() ? nullptr : open_replacing_stream(to.c_str());
    int code = (in ? 0 : 1) + (out ? 0 : 2);
    if (code == 0) {
        std::vector<char> buffer(4096);
        while (true) {
            std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
            if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) {
                code = 5;
                break;
            }
            if (n < buffer.size()) {
                if (std::ferror(in)) code = 5;
                break;
            }
        }
    }
    if (in) std::fclose(in);
    // Without a source the target is made empty only when there was none: an existing file
    // is never emptied by a copy that copies nothing.
    const bool keep = code == 0 || (code == 1 && !target_existed);
    if (out && !close_replacing_stream(out, keep) && code == 0) code = 5;
    aql_value_set_int(result, code);
}

void aql_builtin_fremove(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || !is_string(&args[0])) {
        method_message("fremove (filename: string)");
        aql_value_clear(result);
        return;
    }
    aql_value_set_bool(result, remove_file(text_of(&args[0])));
}

void aql_builtin_mkdir(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || !is_string(&args[0])) {
        method_message("mkdir (dirname: string)");
        aql_value_clear(result);
        return;
    }
    std::string name = aql_os_file_name(text_of(&args[0]), false);
    aql_value_set_bool(result, !name.empty() && mkdir(name.c_str(), 0777) == 0);
}

void aql_builtin_rmdir(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || !is_string(&args[0])) {
        method_message("rmdir (dirname: string)");
        aql_value_clear(result);
        return;
    }
    std::string name = aql_os_file_name(text_of(&args[0]), false);
    aql_value_set_bool(result, !name.empty() && rmdir(name.c_str()) == 0);
}

void aql_builtin_cd(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || !is_string(&args[0])) {
        message(43, "wrong arguments to cd");
        return;
    }
    std::string name = aql_os_file_name(text_of(&args[0]), false);
    bool ok = !name.empty() && chdir(name.c_str()) == 0;
    if (ok) fut_getcwd();
    aql_value_set_bool(result, ok);
}

void aql_builtin_wd(aql_value*, aql_value*, int count, aql_value* result) {
    if (count != 0) {
        message(45, "wrong arguments to wd");
        return;
    }
    // At most 1000 bytes; a longer working directory is not read.
    char buffer[1001];
    if (!getcwd(buffer, sizeof buffer)) return;
    for (char* p = buffer; *p; ++p)
        if (*p == '\\') *p = '/';
    aql_value_set_text(result, buffer);
}

void aql_builtin_dir(aql_value*, aql_value* args, int count, aql_value* result) {
    bool strings = count <= 3;
    for (int a = 0; a < count && strings; ++a) strings = is_string(&args[a]);
    int selector = 0;  // 1 directories only, 2 other entries only
    if (strings && count == 3) {
        const char* s = text_of(&args[2]);
        selector = std::strcmp(s, "dir") == 0 ? 1 : std::strcmp(s, "fil") == 0 ? 2 : -1;
    }
    if (!strings || selector < 0) {
        message(142, "wrong arguments to dir");
        return;
    }
    const char* directory = count >= 1 && *text_of(&args[0]) ? text_of(&args[0]) : ".";
    std::string name = aql_os_file_name(directory, false);
    sys_dir_handle* h = name.empty() ? nullptr : sys_dir_open(name.c_str());
    if (!h) return;
    aql_value out = aql_value_invalid();
    aql_value_set_new_group(&out);
    while (const sys_dir_entry* e = sys_dir_next(h)) {
        if (count >= 2 && !fut_match(e->name.c_str(), text_of(&args[1]))) continue;
        if (selector == 1 && !e->directory) continue;
        if (selector == 2 && e->directory) continue;
        aql_value v = aql_value_invalid();
        aql_value_set_text(&v, e->name.c_str());
        aql_group_append_move(out.g, &v);
    }
    sys_dir_close(h);
    aql_value_release(result);
    *result = out;
}

void aql_builtin_bin_open(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 2 || !is_string(&args[0]) || !is_string(&args[1])) {
        message(75, "error in bin_open");
        return;
    }
    const char* mode = text_of(&args[1]);
    const char* fmode = std::strcmp(mode, "output") == 0   ? "wb"
                        : std::strcmp(mode, "append") == 0 ? "ab"
                        : std::strcmp(mode, "input") == 0  ? "rb"
                                                           : nullptr;
    if (!fmode) {
        message(75, "error in bin_open");
        return;
    }
    std::string name = aql_os_file_name(text_of(&args[0]), true);
    // "output" replaces the file only when it is closed whole (bin_close, or the end of the
    // process): a full disk leaves the old content.
    std::FILE* f = name.empty()       ? nullptr
                   : fmode[0] == 'w' ? open_replacing_stream(name.c_str())
                                     : open_file(name, fmode);
    if (!f) {
        message(74, "file could not be opened");
        return;
    }
    auto* d = new descriptor_record{f, fmode[0] == 'w'};
    open_descriptors().push_back(d);
    aql_value_set_object(result, &aql_type_file_descriptor(), d);
}

void aql_builtin_bin_close(aql_value*, aql_value* args, int count, aql_value*) {
    descriptor_record* d = count == 1 ? descriptor_of(&args[0]) : nullptr;
    if (!d) {
        message(77, "wrong argument to bin_close");
        return;
    }
    // Every copy of the value shares this object record (an object of another type that
    // converts to a descriptor keeps its type; the list of open records refuses it).
    if (args[0].o->type == &aql_type_file_descriptor() && args[0].o->data == d) {
        args[0].o->type = &aql_type_deleted_object();
        args[0].o->data = nullptr;
    }
    std::vector<descriptor_record*>& open = open_descriptors();
    open.erase(std::remove(open.begin(), open.end(), d), open.end());
    const bool closed = close_replacing_stream(d->file);
    delete d;
    if (!closed) message(76, "unable to close file");
}

void aql_builtin_bin_write(aql_value*, aql_value* args, int count, aql_value*) {
    write_row(args, count, 4, true, 80, "wrong argument to bin_write", 79, "wrong argument type to bin_write");
}

void aql_builtin_bin_write_short(aql_value*, aql_value* args, int count, aql_value*) {
    write_row(args, count, 2, false, 82, "wrong argument to bin_write_short", 81,
              "wrong argument type to bin_write_short");
}

void aql_builtin_bin_write_byte(aql_value*, aql_value* args, int count, aql_value*) {
    write_row(args, count, 1, false, 84, "wrong argument to bin_write_byte", 83,
              "wrong argument type to bin_write_byte");
}

void aql_builtin_bin_read_int(aql_value*, aql_value* args, int count, aql_value* result) {
    read_row(args, count, result, 4, 92, "wrong argument to bin_read_int");
}

void aql_builtin_bin_read_short(aql_value*, aql_value* args, int count, aql_value* result) {
    read_row(args, count, result, 2, 93, "wrong argument to bin_read_short");
}

void aql_builtin_bin_read_byte(aql_value*, aql_value* args, int count, aql_value* result) {
    read_row(args, count, result, 1, 94, "wrong argument to bin_read_byte");
}
