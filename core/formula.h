// core/formula.h - C_formula, the recursive-descent evaluator behind every typed number.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Errors never stop an evaluation: each one appends the input, a caret line and the message
// to the error text, and the value at that point is 0. Callers show the text and still use
// the value.
#pragma once
#include "core/string.h"

class C_formula {
public:
    using T_function = double (*)(double);

    struct C_variable {
        char* name = nullptr;          ///< owned copy
        C_variable* next = nullptr;
        double value = 0.0;
    };
    struct C_function_entry {
        char* name = nullptr;          ///< owned copy
        C_function_entry* next = nullptr;
        T_function function = nullptr; ///< null for a name called but never defined
    };

    /// Token codes of the scanner; single characters stand for their own code.
    static constexpr int token_name = 0;
    static constexpr int token_number = 1;
    static constexpr int token_end = 10;
    static constexpr int bucket_count = 23;
    /// Longer names are cut to this many characters; the rest of the name is skipped.
    static constexpr int max_name_length = 51;
    /// Deeper nesting (primary and expression levels together) is refused ("Elementarteil erwartet") so that no text can exhaust the
    /// stack.
    static constexpr int max_depth = 1000;
    /// Errors beyond this size of the error text are counted but no longer appended.
    static constexpr int max_error_text = 1 << 20;

    /// Creates the variables pi and e and the functions sin .. cbrt.
    C_formula();
    virtual ~C_formula();
    C_formula(const C_formula&) = delete;
    C_formula& operator=(const C_formula&) = delete;

    virtual double primary();
    virtual double term();
    virtual double expression();
    /// Evaluates the statements of the text; the value of the last one, 0 when there is none.
    virtual double evaluate(const C_string& text);
    double evaluate(const char* text) { return evaluate(C_string(text)); }

    bool hasNoErrors() const { return error_count_ == 0; }
    int errorCount() const { return error_count_; }
    C_string errorText() const { return error_text_; }

    /// The variable's entry; created with the value 0 (and no error) when it is missing.
    C_variable* defineVariable(const char* name);
    /// The function's entry; created when missing. A null function keeps an existing one.
    C_function_entry* defineFunction(const char* name, T_function function);
    /// Lookups without creating; null when missing.
    C_variable* findVariable(const char* name) const;
    C_function_entry* findFunction(const char* name) const;

    /// Bucket of a name: h = (h << 1) ^ c over its characters as signed bytes, abs(h) % 23.
    static int bucketOf(const char* name);

protected:
    /// Reads the next token into token_ (and number_ or name_).
    void next();
    /// Appends the input, a caret under the cursor and the message to the error text.
    void recordError(const char* message);

    C_string input_;
    int cursor_ = 0;                   ///< index into input_
    int depth_ = 0;                    ///< nesting of primary and expression
    int token_ = token_end;
    double number_ = 0.0;
    char name_[max_name_length + 1] = {};

private:
    bool atEnd() const;
    /// Reads past the token when it is the current one; otherwise records message, false.
    bool skip(int token, const char* message);

    C_variable* variables_[bucket_count] = {};
    C_function_entry* functions_[bucket_count] = {};
    C_string error_text_;
    int error_count_ = 0;
    bool error_text_full_ = false;
};
