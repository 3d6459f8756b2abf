// aql/aql_func_string.cpp - the string built-ins: len, chr, string, pos and rpos, index and
// set, substr, replicate, uppercase and lowercase, and the translation table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_func_impl.h"
#include "aql/aql_impl.h"
#include "aql/aql_out.h"

namespace {

void message(int number, const char* text) { aql_report_message(number, aql_severity, text); }

bool is_string(const aql_value* v) { return v->kind == aql_kind_string; }
bool is_integer(const aql_value* v) { return v->kind == aql_kind_integer; }

// The group's first (or, with last, its last) element equal to the value; 0 when none.
int group_position(const aql_value* group, const aql_value* v, bool last) {
    int found = 0, n = 0;
    for (aql_group_node* node = aql_group_first(group->g); node; node = node->next) {
        ++n;
        aql_value validity = aql_value_invalid();
        short c = aql_value_compare(node->value, v, &validity, ex_eq, 5e-16);
        if (validity.kind == aql_kind_boolean && c == 0) {
            found = n;
            if (!last) break;
        }
    }
    return found;
}

void find_row(aql_value* args, int count, aql_value* result, bool last, int number, const char* text) {
    if (count == 2 && is_string(&args[0]) && is_string(&args[1])) {
        int n, m;
        const char* t = aql_string_bytes(&args[0], &n);
        const char* s = aql_string_bytes(&args[1], &m);
        aql_value_set_int(result, last ? aql_find_last(t, n, s, m) : aql_find_first(t, n, s, m));
        return;
    }
    if (count == 2 && args[0].kind == aql_kind_group) {
        int p = group_position(&args[0], &args[1], last);
        if (p) aql_value_set_int(result, p);
        return;
    }
    message(number, text);
}

// uppercase and lowercase.
void convert_case(aql_value* args, int count, aql_value* result, bool upper, int number, const char* text) {
    if (count < 1 || count > 3 || !is_string(&args[0])) {
        message(number, text);
        return;
    }
    int length;
    const char* bytes = aql_string_bytes(&args[0], &length);
    int first = 0, last = length;
    if (count >= 2) {
        if (!is_integer(&args[1]) || args[1].i < 0) {
            message(69, "invalid second argument");
            aql_value_clear(result);
            return;
        }
        first = args[1].i > length ? length : args[1].i;
    }
    if (count >= 3) {
        if (!is_integer(&args[2]) || args[2].i < 0) {
            message(68, "invalid third argument");
            aql_value_clear(result);
            return;
        }
        last = args[2].i > length ? length : args[2].i;
    }
    if (first > last) {
        message(70, "invalid convertion range");
        aql_value_clear(result);
        return;
    }
    std::string out(bytes, static_cast<std::size_t>(length));
    for (int i = first; i <= last && i < length; ++i) {
        char& c = out[static_cast<std::size_t>(i)];
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    aql_value_set_bytes(result, out.data(), length);
}

} // namespace

// --- searching -------------------------------------------------------------------------------------

int aql_find_first(const char* text, int length, const char* needle, int needle_length) {
    if (needle_length <= 0 || needle_length > length) return 0;
    // glibc's memmem is the two-way algorithm: linear in both lengths.
    const void* at = memmem(text, static_cast<std::size_t>(length), needle, static_cast<std::size_t>(needle_length));
    return at ? static_cast<int>(static_cast<const char*>(at) - text) + 1 : 0;
}

int aql_find_last(const char* text, int length, const char* needle, int needle_length) {
    if (needle_length <= 0 || needle_length > length) return 0;
    // Knuth-Morris-Pratt over both texts read backwards: the first match found is the last.
    const int m = needle_length;
    auto rev = [&](int i) { return needle[m - 1 - i]; };
    std::vector<int> border(static_cast<std::size_t>(m), 0);
    for (int i = 1, k = 0; i < m; ++i) {
        while (k > 0 && rev(i) != rev(k)) k = border[static_cast<std::size_t>(k - 1)];
        if (rev(i) == rev(k)) ++k;
        border[static_cast<std::size_t>(i)] = k;
    }
    for (int i = length - 1, k = 0; i >= 0; --i) {
        while (k > 0 && text[i] != rev(k)) k = border[static_cast<std::size_t>(k - 1)];
        if (text[i] == rev(k)) ++k;
        if (k == m) return i + 1;
    }
    return 0;
}

// --- rows ----------------------------------------------------------------------------------------

void aql_builtin_len(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count == 1 && is_string(&args[0])) {
        int n;
        aql_string_bytes(&args[0], &n);
        aql_value_set_int(result, n);
        return;
    }
    if (count == 1 && args[0].kind == aql_kind_group) {
        aql_value_set_int(result, aql_group_count(&args[0]));
        return;
    }
    message(23, "invalid argument to len");
}

void aql_builtin_chr(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || !is_integer(&args[0]) || args[0].i < 0 || args[0].i > 255) {
        message(174, "invalid argument to chr");
        return;
    }
    char c = static_cast<char>(args[0].i);
    aql_value_set_bytes(result, &c, c ? 1 : 0);
}

void aql_builtin_string(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count < 1 || count > 4) {
        message(49, "wrong arguments to string");
        return;
    }
    int width = 0, precision = 0;
    bool precision_given = false;
    char letter = 0;
    if (count >= 2) {
        if (is_integer(&args[1]))
            width = args[1].i;
        else if (args[1].kind != aql_kind_invalid)
            message(48, "invalid length");
    }
    if (count >= 3) {
        if (is_integer(&args[2])) {
            precision = args[2].i;
            precision_given = true;
        } else if (args[2].kind != aql_kind_invalid) {
            message(47, "invalid precision");
        }
    }
    if (count >= 4) {
        if (is_string(&args[3]))
            letter = aql_string_rep_text(args[3].s)[0];
        else if (args[3].kind != aql_kind_invalid)
            message(46, "invalid format");
    }
    const aql_value* v = &args[0];
    if (is_string(v) && count == 1) {
        aql_value_assign(result, v);
        return;
    }
    if (v->kind == aql_kind_invalid) return;
    aql_string text("");
    {
        aql_string_output out(&text);
        out.put_value(v, width, precision, letter, precision_given);
        out.finish();
    }
    aql_value_set_string(result, text);
}

void aql_builtin_pos(aql_value*, aql_value* args, int count, aql_value* result) {
    find_row(args, count, result, false, 50, "wrong arguments to pos");
}

void aql_builtin_rpos(aql_value*, aql_value* args, int count, aql_value* result) {
    find_row(args, count, result, true, 180, "wrong arguments to rpos");
}

void aql_builtin_index(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count == 2 && args[0].kind == aql_kind_group && is_integer(&args[1])) {
        if (aql_value* e = args[1].i >= 1 ? aql_group_element(args[0].g, args[1].i) : nullptr)
            aql_value_assign(result, e);
        return;
    }
    if (count == 2 && is_string(&args[0]) && is_integer(&args[1])) {
        int n;
        const char* bytes = aql_string_bytes(&args[0], &n);
        int k = args[1].i;
        if (k >= 1 && k <= n) aql_value_set_int(result, static_cast<signed char>(bytes[k - 1]));
        return;
    }
    message(63, "wrong arguments to index");
}

void aql_builtin_set(aql_value*, aql_value* args, int count, aql_value*) {
    if (count == 3 && args[0].kind == aql_kind_group && is_integer(&args[1]) &&
        args[2].kind != aql_kind_invalid) {
        aql_value* e = args[1].i >= 1 ? aql_group_element(args[0].g, args[1].i) : nullptr;
        if (!e) {
            message(178, "set: wrong index");
            return;
        }
        aql_value_assign(e, &args[2]);
        return;
    }
    if (count == 3 && is_string(&args[0]) && is_integer(&args[1]) && is_string(&args[2]) &&
        args[2].s && args[2].s->length == 1) {
        aql_string_rep*& s = args[0].s;
        int k = args[1].i;
        if (!s || k < 1 || k > s->length) {
            message(178, "set: wrong index");
            return;
        }
        if (s->refs > 1) {
            // Shared: this slot gets a private copy, the other holders keep their text.
            aql_string_rep* own = aql_string_rep_new(s->buffer, s->length);
            aql_string_rep_release(s);
            s = own;
        }
        s->buffer[k - 1] = aql_string_rep_text(args[2].s)[0];
        return;
    }
    message(179, "wrong arguments to set");
}

void aql_builtin_substr(aql_value*, aql_value* args, int count, aql_value* result) {
    if ((count != 2 && count != 3) || !is_string(&args[0]) || !is_integer(&args[1]) || args[1].i < 1) {
        message(67, "wrong arguments to substr");
        return;
    }
    int n;
    const char* bytes = aql_string_bytes(&args[0], &n);
    long start = args[1].i;
    long end = n;
    if (count == 3) {
        if (!is_integer(&args[2]) || args[2].i < args[1].i) {
            message(66, "wrong third argument to substr");
            return;
        }
        end = args[2].i < n ? args[2].i : n;
    }
    if (start > n || end < start) {
        aql_value_set_bytes(result, "", 0);
        return;
    }
    aql_value_set_bytes(result, bytes + start - 1, static_cast<int>(end - start + 1));
}

void aql_builtin_replicate(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 2 || !is_string(&args[0]) || !is_integer(&args[1]) || args[1].i < 0 || args[1].i > 255) {
        message(174, "invalid argument to chr");
        return;
    }
    int n;
    const char* bytes = aql_string_bytes(&args[0], &n);
    std::string out(n ? static_cast<std::size_t>(args[1].i) : 0, n ? bytes[0] : ' ');
    aql_value_set_bytes(result, out.data(), static_cast<int>(out.size()));
}

void aql_builtin_uppercase(aql_value*, aql_value* args, int count, aql_value* result) {
    convert_case(args, count, result, true, 71, "wrong arguments to uppercase");
}

void aql_builtin_lowercase(aql_value*, aql_value* args, int count, aql_value* result) {
    convert_case(args, count, result, false, 72, "wrong arguments to lowercase");
}

void aql_builtin_translation_table(aql_value*, aql_value* args, int count, aql_value*) {
    aql_context* c = aql_current;
    if (!c || count > 1) return;
    if (count == 0) {
        for (aql_string_rep*& slot : c->translation_table)
            if (slot) {
                aql_string_rep_release(slot);
                slot = nullptr;
            }
        return;
    }
    if (args[0].kind != aql_kind_group) {
        message(64, "invalid entry in translation table");
        return;
    }
    for (aql_group_node* n = aql_group_first(args[0].g); n; n = n->next) {
        const aql_value* pair = n->value;
        aql_value* code = pair->kind == aql_kind_group ? aql_group_element(pair->g, 1) : nullptr;
        aql_value* text = pair->kind == aql_kind_group ? aql_group_element(pair->g, 2) : nullptr;
        if (!code || !text || aql_group_count(pair) != 2 || !is_integer(code) || code->i < 0 || code->i > 255 ||
            !is_string(text)) {
            message(64, "invalid entry in translation table");
            return;
        }
        aql_string_rep*& slot = c->translation_table[code->i];
        aql_string_rep* s = text->s ? text->s : aql_string_rep_new("", 0);
        if (text->s) aql_string_rep_ref(s);
        if (slot) aql_string_rep_release(slot);
        slot = s;
    }
}

void aql_builtin_translate(aql_value*, aql_value* args, int count, aql_value* result) {
    aql_context* c = aql_current;
    if (count != 1 || !is_string(&args[0]) || !c) {
        message(65, "invalid argument to translate function");
        return;
    }
    int n;
    const char* bytes = aql_string_bytes(&args[0], &n);
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const aql_string_rep* slot = c->translation_table[static_cast<unsigned char>(bytes[i])];
        if (slot)
            out.append(aql_string_rep_text(slot), static_cast<std::size_t>(slot->length));
        else
            out += bytes[i];
        if (out.size() > 0x7ffffff0u) {
            // No string of the interpreter is that long.
            message(65, "invalid argument to translate function");
            return;
        }
    }
    aql_value_set_bytes(result, out.data(), static_cast<int>(out.size()));
}
