// aql/aql_crypt.h - enciphered scripts: the reader that the script loader calls for a text
// whose first word is "key", and the writer behind the built-in encrypt.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Layout: "key ", the header word, CR LF, "AQL V 01", CR LF, the key line (five 32-bit words
// as "%8X" separated by blanks, each byte obscured), one byte 3, then the body: every byte of
// the plain script combined by exclusive or with the key table entry at its position modulo
// 256. The key table comes from the clear header, so the reader needs no key from the user.
#pragma once
#include <cstddef>
#include <string>

/// Deciphers in place: header is the first byte of the header word, body the byte after the
/// first byte 3, body_end the end of the file. False (after the syntax error "cannot decrypt
/// this AQL program; invalid format" at the header) when the header does not parse or does
/// not pass its check; it never reads outside [header, body_end).
bool aql_read_enciphered_program(char* body, char* body_end, char* header);

/// What the loader makes of a loaded text of size bytes (followed by a zero byte).
enum aql_source_form { aql_source_plain = 0, aql_source_deciphered = 1, aql_source_refused = -1 };
/// A text whose first word is "key" is deciphered in place (its header lines become blanks,
/// so that line numbers count from the body); *body is where the script begins.
aql_source_form aql_decipher_source(char* text, std::size_t size, char** body);

/// The bytes of the enciphered file for a plain script, the header word and the key text,
/// made at the given time (seconds since 1970).
std::string aql_encipher(const char* plain, std::size_t size, const char* header_word, const char* key_text,
                         long long now);
