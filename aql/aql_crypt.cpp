// aql/aql_crypt.cpp - enciphered scripts: the cipher tables, the header reader, the writer and
// the built-in encrypt.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The reader trusts nothing of the file: every scan stays inside the header, the key line is
// parsed by hand (no sscanf into fixed buffers), and a header that is cut, damaged or made for
// another key table is refused.
#include "aql/aql_crypt.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "aql/aql.h"
#include "aql/aql_func_impl.h"
#include "aql/aql_impl.h"
#include "aql/futils.h"
#include "core/file_stream.h"
#include "core/platform.h"

namespace {

// --- the cipher elements (the same in writer and reader) -----------------------------------------

// The key-line transformation: b -> 167 b + 91 (mod 256), inverse t -> 23 (t - 91). Over the
// key line's bytes (blanks and the digits 0-9, A-F) it never yields the byte 3.
unsigned char obscure(unsigned char b) { return static_cast<unsigned char>(b * 167u + 91u); }
unsigned char reveal(unsigned char t) { return static_cast<unsigned char>((t - 91u) * 23u); }

// The fixed byte table of the system: a xorshift sequence from a constant seed.
constexpr std::array<std::uint8_t, 256> make_byte_table() {
    std::array<std::uint8_t, 256> t{};
    std::uint32_t x = 0x9E3779B9u;
    for (std::size_t i = 0; i < t.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        t[i] = static_cast<std::uint8_t>(x >> 11);
    }
    return t;
}
constexpr std::array<std::uint8_t, 256> byte_table = make_byte_table();

constexpr std::uint32_t time_constant = 0x4B7A93E1u;
constexpr std::uint32_t check_mask = 0xA5C3E187u;

std::uint32_t rotl(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// The three key words from the header word (up to its first byte of 32 or less) and the key text.
void key_words(const char* word, const char* key, std::uint32_t k[3]) {
    k[0] = 0x243F6A88u;
    k[1] = 0x85A308D3u;
    k[2] = 0x13198A2Eu;
    std::uint32_t i = 0;
    auto mix = [&](unsigned char c) {
        for (int j = 0; j < 3; ++j)
            k[j] = rotl(k[j], 5 + 2 * j) ^ (byte_table[(c + 31u * static_cast<unsigned>(j) + i) & 255u] * 0x01000193u);
        ++i;
    };
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p > 32; ++p) mix(*p);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) mix(*p);
}

// The key table from the clear header [h, e] (the byte 3 included).
std::array<std::uint8_t, 256> key_table(const unsigned char* h, const unsigned char* e) {
    std::array<std::uint8_t, 256> t{};
    std::size_t n = static_cast<std::size_t>(e - h) + 1;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += h[i];
    auto final_byte = static_cast<std::uint8_t>(sum ^ (sum >> 8) ^ (sum >> 16));
    for (std::size_t i = 0; i < t.size(); ++i) {
        unsigned b = h[i % n];
        unsigned r = i & 7u;
        auto rotated = static_cast<std::uint8_t>((b << r) | (b >> ((8u - r) & 7u)));
        t[i] = static_cast<std::uint8_t>(byte_table[(b + i) & 255u] ^ rotated ^ ((i * 151u) & 255u) ^ final_byte);
        // No entry leaves a byte as it was.
        if (t[i] == 0) t[i] = static_cast<std::uint8_t>(byte_table[i] | 1u);
    }
    return t;
}

void apply(const std::array<std::uint8_t, 256>& t, char* b, char* e) {
    for (std::size_t i = 0; b + i < e; ++i) b[i] = static_cast<char>(static_cast<unsigned char>(b[i]) ^ t[i & 255u]);
}

// --- the header reader --------------------------------------------------------------------------

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Parses "%s\nAQL V 01\n%X%X%X%X%X" in [p, e): blanks and line ends of the pattern match any
// white space; each number has one to eight hexadecimal digits.
bool parse_header(const char* p, const char* e, std::uint32_t words[5]) {
    auto skip = [&] {
        while (p < e && is_space(*p)) ++p;
    };
    auto literal = [&](const char* text) {
        for (; *text; ++text) {
            if (*text == ' ' || *text == '\n') {
                skip();
                continue;
            }
            if (p >= e || *p != *text) return false;
            ++p;
        }
        return true;
    };
    skip();
    const char* word = p;
    while (p < e && !is_space(*p)) ++p;
    if (p == word) return false;
    if (!literal("\nAQL V 01\n")) return false;
    for (int k = 0; k < 5; ++k) {
        skip();
        if (p + 1 < e && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
        std::uint32_t v = 0;
        int digits = 0;
        while (p < e) {
            char c = *p;
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) break;
            if (++digits > 8) return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
            ++p;
        }
        if (digits == 0) return false;
        words[k] = v;
    }
    return true;
}

// Restores the key line of a header [h, three) in place and answers whether the header parses
// and passes its check; the key table is built from the restored text.
bool open_header(char* h, char* three, std::array<std::uint8_t, 256>* table) {
    char* first = static_cast<char*>(std::memchr(h, '\n', static_cast<std::size_t>(three - h)));
    char* second = first ? static_cast<char*>(std::memchr(first + 1, '\n', static_cast<std::size_t>(three - first - 1)))
                         : nullptr;
    if (!second) return false;
    for (char* p = second + 1; p < three; ++p) *p = static_cast<char>(reveal(static_cast<unsigned char>(*p)));
    *table = key_table(reinterpret_cast<unsigned char*>(h), reinterpret_cast<unsigned char*>(three));
    std::uint32_t w[5];
    if (!parse_header(h, three, w)) return false;
    std::uint32_t sum = (w[0] ^ w[4]) ^ (w[1] ^ w[4]) ^ (w[2] ^ w[4]) ^ (w[3] ^ w[4]);
    return (sum & check_mask) == 0;
}

void refuse(char* header) {
    char* cursor = header;
    aql_syntax_error(183, aql_severity, "cannot decrypt this AQL program; invalid format", &cursor);
}

} // namespace

bool aql_read_enciphered_program(char* body, char* body_end, char* header) {
    std::array<std::uint8_t, 256> table;
    if (!header || !body || body <= header || body > body_end || body[-1] != 3 ||
        !open_header(header, body - 1, &table)) {
        refuse(header);
        return false;
    }
    apply(table, body, body_end);
    return true;
}

aql_source_form aql_decipher_source(char* text, std::size_t size, char** body) {
    *body = text;
    char* cursor = text;
    if (!text || !aql_scan_keyword(&cursor, "key")) return aql_source_plain;
    char* end = text + size;
    if (cursor > end) cursor = end;
    char* three = static_cast<char*>(std::memchr(cursor, 3, static_cast<std::size_t>(end - cursor)));
    if (!three) {
        refuse(cursor);
        return aql_source_refused;
    }
    if (!aql_read_enciphered_program(three + 1, end, cursor)) return aql_source_refused;
    // The header counts no lines: the body's first line is line 1.
    for (char* p = text; p <= three; ++p)
        if (*p == '\n' || *p == 2) *p = ' ';
    *body = three + 1;
    return aql_source_deciphered;
}

std::string aql_encipher(const char* plain, std::size_t size, const char* header_word, const char* key_text,
                         long long now) {
    std::uint32_t k[3];
    key_words(header_word, key_text, k);
    std::uint32_t x = k[0] ^ k[1] ^ k[2];
    // The check word clears the mask's bits of the combined words; its other bits carry key bits.
    std::uint32_t check = (x & check_mask) | (rotl(x, 11) & ~check_mask);
    auto t = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now)) ^ time_constant;
    char line[64];
    std::snprintf(line, sizeof line, "%8X %8X %8X %8X %8X", k[0] ^ t, k[1] ^ t, k[2] ^ t, check ^ t, t);
    std::string file = "key ";
    file += header_word;
    file += "\r\nAQL V 01\r\n";
    std::size_t key_line = file.size();
    file += line;
    file += '\3';
    for (std::size_t i = key_line; i + 1 < file.size(); ++i)
        file[i] = static_cast<char>(obscure(static_cast<unsigned char>(file[i])));
    std::size_t body = file.size();
    file.append(plain, size);
    // The key table from the header as the loader will see it (its start found the same
    // way), whether or not the header would pass the loader's check: the body is never
    // written in clear.
    std::string clear = file.substr(0, body);
    char* cursor = clear.data();
    (void)aql_scan_keyword(&cursor, "key");
    for (std::size_t i = key_line; i + 1 < clear.size(); ++i)
        clear[i] = static_cast<char>(reveal(static_cast<unsigned char>(clear[i])));
    char* last = clear.data() + clear.size() - 1;
    if (cursor > last) cursor = last;
    apply(key_table(reinterpret_cast<unsigned char*>(cursor), reinterpret_cast<unsigned char*>(last)),
          file.data() + body, file.data() + file.size());
    return file;
}

void aql_builtin_encrypt(aql_value*, aql_value* args, int count, aql_value*) {
    bool strings = count == 4;
    for (int a = 0; a < count && strings; ++a) strings = args[a].kind == aql_kind_string;
    if (!strings) {
        aql_report_message(183, aql_severity, "bad arguments to encrypt");
        return;
    }
    fut_file source(aql_string_rep_text(args[0].s));
    if (!source.text()) {
        aql_report_message(183, aql_severity, "bad arguments to encrypt");
        return;
    }
    std::string target = aql_os_file_name(aql_string_rep_text(args[1].s), true);
    if (target.empty()) return;
    std::string file = aql_encipher(source.text(), source.size(), aql_string_rep_text(args[2].s),
                                    aql_string_rep_text(args[3].s), static_cast<long long>(std::time(nullptr)));
    // The old file stays when the new one cannot be written whole.
    (void)write_file_replacing(target.c_str(), file);
}
