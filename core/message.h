// core/message.h - C_message, the numbered user messages of "$lib/messages_qt" that show
// themselves and ask the user, and C_help_msg, the help texts of the menu buttons.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Catalogue and help files are Latin-1 text, one "number text" line per entry. Everything
// shown or asked goes through the current message sink (core/message_sink.h).
#pragma once
#include "core/string.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

enum class T_box_kind;
enum class T_save_answer;

/// Number of catalogue entries (numbers 0 to 1499).
constexpr int message_catalogue_size = 1500;
/// The catalogue entry that every composed message is stored into.
constexpr int message_compose_entry = 374;
/// Number of help tables.
constexpr int help_table_count = 32;
/// Longest answer a question keeps (the answer buffer of 100 characters).
constexpr int message_answer_limit = 99;

/// Message boxes appear only while this is 1; the file and batch commands switch it to 0 for
/// their file runs and back to 1 when they finish.
extern std::int16_t message_boxes_enabled;

/// The dimension style's decimals byte (its low 7 bits are the decimals the numeric
/// questions offer). The shell points it at its settings; until then it answers 2.
extern int (*message_decimals_byte)();

/// Fills table[0 .. size-1] from catalogue text: lines end at CR, LF or CR LF (longer lines
/// are cut to 2047 characters); '#' lines are comments; each other line is an atoi number,
/// the digits after it, at most one white-space character and the text. Numbers outside the
/// table drop the line; a later line replaces an earlier one. Returns the lines stored.
int parse_message_table(const char* data, std::size_t size, C_string* table, int table_size);
/// The same from a file; false (table unchanged) when it cannot be opened or read.
bool read_message_table(const char* path, C_string* table, int table_size);

/// File name and size of help table index (0 .. 31); null and 0 for other indexes.
const char* help_table_file(int index);
int help_table_size(int index);

/// Forgets the loaded catalogue and help tables so that the next use reads the files
/// again. Only for tests: the program loads each once. Messages made before are invalid.
void reset_message_tables_for_testing();

/// One piece of a composed message: a kind word, a catalogue number or a text.
class C_message_part {
public:
    C_message_part(int number) : number_(number) {}
    C_message_part(const char* text) : is_text_(true), text_(text) {}
    C_message_part(const C_string& text) : is_text_(true), text_(text.text()) {}
    bool isText() const { return is_text_; }
    int number() const { return number_; }
    const char* text() const { return text_; }

private:
    bool is_text_ = false;
    int number_ = 0;
    const char* text_ = nullptr;
};

template <typename T>
concept message_part_type = (std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
                            std::is_convertible_v<const T&, const char*> ||
                            std::is_same_v<T, C_string>;

class C_message {
public:
    /// The catalogue text of the number; numbers outside 0 .. 1499 give message 0. The first
    /// use loads the catalogue (a missing file goes to core_error_hook, code 12).
    explicit C_message(int number);
    /// That string's text; the string must outlive the message.
    explicit C_message(const C_string& text);
    C_message(C_string&&) = delete;
    /// Composition: pairs (1, catalogue number) and (2, text) joined in order, ended by a 0
    /// kind (or the end of the list). Other kind words are skipped by themselves. A number
    /// outside the catalogue, or a piece of the wrong sort, gives the empty text. The result
    /// is stored in catalogue entry 374 (valid until the next composition), cut to 49999
    /// characters. Its message number is that of the first catalogue piece, else -1.
    template <typename First, typename... Rest>
        requires message_part_type<First> && (message_part_type<Rest> && ...)
    C_message(int kind, const First& first, const Rest&... rest) {
        composeParts({C_message_part(kind), C_message_part(first), C_message_part(rest)...});
    }
    template <typename... Rest>
        requires(message_part_type<Rest> && ...)
    static C_message compose(int kind, const Rest&... rest) {
        C_message m;
        m.composeParts({C_message_part(kind), C_message_part(rest)...});
        return m;
    }
    virtual ~C_message();

    const char* text() const;
    /// What is shown and asked: the text, or "Meldung N" for a catalogue number without a
    /// text (in a rotating format buffer).
    const char* shownText() const;
    /// The catalogue number the text came from; -1 for texts that are not catalogue messages.
    int number() const { return number_; }

    /// Replaces the prompt line's text by this text.
    void show() const;
    /// Shows the text in the prompt line and keeps it as a note that the next refresh of a
    /// command step's prompt puts in front of that prompt, once (so that the refresh right
    /// after a failed catch or a finished function does not hide it at once).
    void showAsNote() const;
    /// A modal short message box at 105, 170, 500 x 50, while message_boxes_enabled is on;
    /// returns message_boxes_enabled.
    int showBox() const;
    /// Likewise in the long message box (a read-only text area), 500 x 50.
    int showLongBox() const;
    /// The long message box at 500 x 280.
    int showTallBox() const;

    /// Prompt "%s:" with the string offered. Answers 1 and replaces the string only if a changed,
    /// non-empty text is accepted; 0 otherwise.
    int askString(C_string& value) const;
    /// Prompt "%s: " with the string offered. 2 on cancel, 1 when an empty text is accepted, else 0
    /// with the accepted text in the string, even if unchanged.
    int editString(C_string& value) const;
    int editStringEx(C_string& value, int ignored) const;
    /// Offers "%d" via askString; when that answers 1, the text is converted with atoi rules.
    int askInt(int& value) const;
    /// Offers value x factor with the dimension decimals through askString; on 1 commas
    /// become points, the answer is evaluated as a formula and divided by factor. Formula
    /// errors are shown in a status box until the next key; the value is stored anyway.
    int askDoubleScaled(double& value, double factor) const;
    int askDouble(double& value) const;
    /// As askDoubleScaled with the given decimals (negative: printf's default of 6).
    int askDoubleScaledDecimals(double& value, double factor, int decimals) const;
    int askDoubleDecimals(double& value, int decimals) const;
    int askFloat(float& value) const;
    int askFloatScaled(float& value, double factor) const;
    /// Prompt "%s  %s: " (label, text), offering "%lf". A non-empty answer (changed or not)
    /// is evaluated and stored and 1 returned; cancelled or empty: 0, the value kept.
    int askDoubleLabeled(const char* label, double& value) const;
    /// For a number typed into the drawing area: Enter (10, 13) returns 1 at once; another
    /// key is offered in the lower question; on 1 the answer is evaluated into the value and
    /// formula errors are shown in a long box. Returns the question's result (1 or 0).
    int askDoubleFromKey(double& value, int key) const;
    /// Yes/no question with "Nein" as the default button: 1 for yes, else 0.
    int askYesNo() const;
    int askYesNoEx(int ignored) const;
    /// The same with "Ja" as the default button.
    int askYesNoDefaultYes() const;
    /// The question before unsaved changes are given up: save, discard or cancel.
    T_save_answer askSaveChanges() const;

protected:
    C_message() = default;
    void setText(const C_string* text, int number) {
        text_ = text;
        number_ = number;
    }

private:
    void composeParts(std::initializer_list<C_message_part> parts);
    int showInBox(T_box_kind kind, int height) const;
    int askFormula(double& value, double factor, int decimals) const;

    const C_string* text_ = nullptr;
    int number_ = -1;
    bool catalogue_ = false;   ///< made from a number, not composed or from a string
};

/// The note of C_message::showAsNote, taken (empty when there is none).
C_string take_prompt_note();

/// A message that holds its own copy of a text (prompts that are not catalogue messages).
class C_message_copy : public C_message {
public:
    explicit C_message_copy(const char* text);
    C_message_copy(const C_message_copy& other);
    C_message_copy& operator=(const C_message_copy& other);
    ~C_message_copy() override;

private:
    C_string copy_;
};

/// A help text of a menu button: table index 0 .. 31, entry within that table.
class C_help_msg {
public:
    /// Loads the table on first use (a missing file goes to core_error_hook, code 12). An
    /// index or entry outside the tables gives "?".
    C_help_msg(int table, int entry);
    virtual ~C_help_msg();
    const char* text() const;

private:
    const C_string* text_ = nullptr;
};
