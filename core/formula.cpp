// core/formula.cpp - scanner, grammar and tables of the formula evaluator.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula.h"

#include "core/format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Kept as exp(log(x) / 3) rather than std::cbrt: negative numbers give NaN, 0 gives 0.
double formula_cbrt(double x) {
    return std::exp(std::log(x) / 3.0);
}

char* copy_name(const char* name) {
    std::size_t n = std::strlen(name);
    char* copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
    return copy;
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_number_char(char c) {
    return is_digit(c) || c == '.' || c == ',';
}

// A newline is a token of its own, so it is not white space here.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool is_single_token(char c) {
    return std::strchr("!\"&()*+-/:<=>?^|@", c) != nullptr;
}

// Integer part as a truth value; trunc avoids the overflow of a cast for huge values.
bool integer_part_set(double v) {
    return std::trunc(v) != 0.0;
}

} // namespace

C_formula::C_formula() {
    defineVariable("pi")->value = 3.141592653589793;
    defineVariable("e")->value = 2.718281828459045;
    defineFunction("sin", [](double x) { return std::sin(x); });
    defineFunction("cos", [](double x) { return std::cos(x); });
    defineFunction("tan", [](double x) { return std::tan(x); });
    defineFunction("asin", [](double x) { return std::asin(x); });
    defineFunction("acos", [](double x) { return std::acos(x); });
    defineFunction("atan", [](double x) { return std::atan(x); });
    defineFunction("sinh", [](double x) { return std::sinh(x); });
    defineFunction("cosh", [](double x) { return std::cosh(x); });
    defineFunction("tanh", [](double x) { return std::tanh(x); });
    defineFunction("log", [](double x) { return std::log(x); });
    defineFunction("sqrt", [](double x) { return std::sqrt(x); });
    defineFunction("cbrt", formula_cbrt);
}

C_formula::~C_formula() {
    for (C_variable*& head : variables_) {
        while (head) {
            C_variable* next = head->next;
            delete[] head->name;
            delete head;
            head = next;
        }
    }
    for (C_function_entry*& head : functions_) {
        while (head) {
            C_function_entry* next = head->next;
            delete[] head->name;
            delete head;
            head = next;
        }
    }
}

int C_formula::bucketOf(const char* name) {
    std::uint32_t h = 0;
    for (const char* p = name; *p; ++p)
        h = (h << 1) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    std::int64_t signed_h = static_cast<std::int32_t>(h);
    return static_cast<int>(std::llabs(signed_h) % bucket_count);
}

C_formula::C_variable* C_formula::findVariable(const char* name) const {
    for (C_variable* v = variables_[bucketOf(name)]; v; v = v->next)
        if (std::strcmp(v->name, name) == 0) return v;
    return nullptr;
}

C_formula::C_function_entry* C_formula::findFunction(const char* name) const {
    for (C_function_entry* f = functions_[bucketOf(name)]; f; f = f->next)
        if (std::strcmp(f->name, name) == 0) return f;
    return nullptr;
}

C_formula::C_variable* C_formula::defineVariable(const char* name) {
    if (C_variable* v = findVariable(name)) return v;
    C_variable* v = new C_variable;
    v->name = copy_name(name);
    int b = bucketOf(name);
    v->next = variables_[b];
    variables_[b] = v;
    return v;
}

C_formula::C_function_entry* C_formula::defineFunction(const char* name, T_function function) {
    C_function_entry* f = findFunction(name);
    if (!f) {
        f = new C_function_entry;
        f->name = copy_name(name);
        int b = bucketOf(name);
        f->next = functions_[b];
        functions_[b] = f;
    }
    if (function) f->function = function;
    return f;
}

bool C_formula::atEnd() const {
    return input_.text()[cursor_] == '\0';
}

void C_formula::recordError(const char* message) {
    ++error_count_;
    if (error_text_full_) return;
    error_text_ += input_.text();
    error_text_ += "\n";
    if (cursor_ > 1) error_text_ += C_string(std::string(static_cast<std::size_t>(cursor_ - 1), ' '));
    error_text_ += "^\n";
    error_text_ += message;
    error_text_ += "\n";
    error_text_full_ = error_text_.length() >= max_error_text;
}

void C_formula::next() {
    const char* text = input_.text();
    while (is_blank(text[cursor_])) ++cursor_;
    char c = text[cursor_];
    if (c == '\0') {
        token_ = token_end;   // the cursor stays: every further read is the end again
        return;
    }
    if (is_letter(c)) {
        int n = 0;
        while (is_letter(text[cursor_]) || is_digit(text[cursor_])) {
            if (n < max_name_length) name_[n++] = text[cursor_];
            ++cursor_;
        }
        name_[n] = '\0';
        token_ = token_name;
        return;
    }
    if (is_number_char(c)) {
        number_ = c_atof(text + cursor_);
        while (is_number_char(text[cursor_])) ++cursor_;
        token_ = token_number;
        return;
    }
    ++cursor_;
    if (c == '\n' || c == ';') {
        token_ = token_end;
        return;
    }
    if (is_single_token(c)) {
        token_ = static_cast<unsigned char>(c);
        return;
    }
    recordError("falscher Befehl");
    token_ = token_end;
}

bool C_formula::skip(int token, const char* message) {
    if (token_ != token) {
        recordError(message);
        return false;
    }
    next();
    return true;
}

namespace {

class C_depth_guard {
public:
    explicit C_depth_guard(int& depth) : depth_(depth) { ++depth_; }
    ~C_depth_guard() { --depth_; }
    C_depth_guard(const C_depth_guard&) = delete;
    C_depth_guard& operator=(const C_depth_guard&) = delete;

private:
    int& depth_;
};

} // namespace

double C_formula::primary() {
    C_depth_guard guard(depth_);
    if (depth_ > max_depth) {
        recordError("Elementarteil erwartet");
        return 0.0;
    }
    switch (token_) {
    case token_number: {
        double v = number_;
        next();
        return v;
    }
    case token_name: {
        char name[max_name_length + 1];
        std::memcpy(name, name_, sizeof name);
        next();
        if (token_ == '(') {
            C_function_entry* f = findFunction(name);
            if (!f) {
                recordError("Funktion nicht gefunden");
                f = defineFunction(name, nullptr);
            }
            next();
            double arg = expression();
            double v = f->function ? f->function(arg) : 0.0;
            if (!skip(')', ") fehlt")) return 0.0;
            return v;
        }
        if (token_ == '=') {
            C_variable* var = defineVariable(name);
            next();
            var->value = expression();
            return 0.0;
        }
        C_variable* var = findVariable(name);
        if (!var) {
            recordError("Variable nicht gefunden");
            var = defineVariable(name);
        }
        return var->value;
    }
    case '(': {
        next();
        double v = expression();
        if (!skip(')', ") fehlt")) return 0.0;
        return v;
    }
    case '-':
        next();
        return -primary();
    case '!':
        next();
        return primary() == 0.0 ? 1.0 : 0.0;
    default:
        recordError("Elementarteil erwartet");
        return 0.0;
    }
}

double C_formula::term() {
    double v = primary();
    while (token_ == '*' || token_ == '/') {
        int op = token_;
        next();
        if (op == '*') {
            v *= primary();
        } else {
            double divisor = primary();
            if (divisor == 0.0) {
                recordError("Division durch Null");
                return 0.0;
            }
            v /= divisor;
        }
    }
    return v;
}

double C_formula::expression() {
    C_depth_guard guard(depth_);
    if (depth_ > max_depth) {
        recordError("Elementarteil erwartet");
        return 0.0;
    }
    double v = term();
    for (;;) {
        switch (token_) {
        case '+':
            next();
            v += term();
            break;
        case '-':
            next();
            v -= term();
            break;
        case '<':
            next();
            v = v < term() ? 1.0 : 0.0;
            break;
        case '>':
            next();
            v = v > term() ? 1.0 : 0.0;
            break;
        case '&': {
            next();
            double right = expression();
            v = integer_part_set(v) && integer_part_set(right) ? 1.0 : 0.0;
            break;
        }
        case '|': {
            next();
            double right = expression();
            v = integer_part_set(v) || integer_part_set(right) ? 1.0 : 0.0;
            break;
        }
        case '?': {
            next();
            double first = expression();
            if (!skip(':', ": fehlt")) return 0.0;
            double second = expression();
            v = v != 0.0 ? first : second;
            break;
        }
        default:
            return v;
        }
    }
}

double C_formula::evaluate(const C_string& text) {
    input_ = text;
    cursor_ = 0;
    depth_ = 0;
    token_ = token_end;
    double result = 0.0;
    while (!atEnd()) {
        next();
        if (token_ != token_end) result = expression();
    }
    return result;
}
