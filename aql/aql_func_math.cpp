// aql/aql_func_math.cpp - the numeric built-ins: elementary functions in degrees, abs, mod,
// min and max, the conversions real, int and round, and random.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "aql/aql.h"
#include "aql/aql_func_impl.h"
#include "aql/aql_impl.h"

namespace {

constexpr double to_radians = 3.14159265358979323846 / 180.0;
constexpr double to_degrees = 180.0 / 3.14159265358979323846;

// The runtime library's error indicator around one computation: false when it was set.
template <typename F>
bool checked(F compute, double* r) {
    errno = 0;
    *r = compute();
    return errno == 0;
}

void message(int number, const char* text) { aql_report_message(number, aql_severity, text); }

// The number at the start of a string, read by the number scanner with the decimal comma
// allowed; false when the text does not begin with a number the scanner can hold.
bool scan_string_number(const aql_value* v, double* x) {
    std::string copy(aql_string_rep_text(v->s));
    char* cursor = copy.data();
    std::int32_t i = 0;
    double d = 0;
    int kind = aql_scan_number(&cursor, &i, &d, true);
    if (kind == 1) {
        *x = static_cast<double>(i);
        return true;
    }
    if (kind == 2) {
        *x = d;
        return true;
    }
    return false;
}

// Rounds half away from zero as the real-to-integer conversion does; false (after its
// message 6) when the rounded value does not fit.
bool rounded(double x, std::int32_t* n) {
    double y = x >= 0 ? x + 0.5 : x - 0.5;
    if (!(y > -2147483648.0 && y < 2147483647.0)) {
        (void)aql_real_to_int(x);  // reports "convert float to int : number too big"
        return false;
    }
    *n = aql_real_to_int(x);
    return true;
}

// sin, cos and atan: any number, else the row's message.
void degrees_in(aql_value* args, int count, aql_value* result, double (*f)(double), int number, const char* text) {
    double x;
    if (count != 1 || !aql_number_argument(&args[0], &x)) {
        message(number, text);
        return;
    }
    aql_value_set_real(result, f(x * to_radians));
}

// asin and acos: reals and integers from -1 to 1, and booleans.
void inverse_in_range(aql_value* args, int count, aql_value* result, double (*f)(double), int number,
                      const char* text) {
    double x;
    if (count != 1 || !aql_number_argument(&args[0], &x) ||
        (args[0].kind != aql_kind_boolean && !(x >= -1.0 && x <= 1.0))) {
        message(number, text);
        return;
    }
    aql_value_set_real(result, f(x) * to_degrees);
}

// log and ln: positive numbers; true gives 0.0; false is refused; the rest gives nothing.
void logarithm(aql_value* args, int count, aql_value* result, double (*f)(double), int number, const char* text) {
    if (count != 1) {
        message(number, text);
        return;
    }
    const aql_value* v = &args[0];
    double x;
    if (v->kind == aql_kind_boolean) {
        if (!v->i) {
            message(number, text);
            return;
        }
        aql_value_set_real(result, 0.0);
        return;
    }
    if (v->kind == aql_kind_real)
        x = v->d;
    else if (v->kind == aql_kind_integer)
        x = v->i;
    else
        return;
    if (!(x > 0)) return;
    double r;
    if (checked([&] { return f(x); }, &r)) aql_value_set_real(result, r);
}

// min and max; less selects min, else max.
void extreme(aql_value* args, int count, aql_value* result, bool less, int number, const char* text) {
    for (int k = 0; k < count; ++k) {
        std::uint16_t kind = args[k].kind;
        if (kind != aql_kind_real && kind != aql_kind_integer && kind != aql_kind_boolean) {
            message(number, text);
            return;
        }
    }
    if (count == 0) return;
    auto better = [less](double candidate, double current) { return less ? candidate < current : candidate > current; };
    std::uint16_t k = args[0].kind;
    double value;
    aql_number_argument(&args[0], &value);
    for (int a = 1; a < count; ++a) {
        const aql_value* v = &args[a];
        double x;
        aql_number_argument(v, &x);
        if (v->kind == aql_kind_integer) {
            if (k == aql_kind_boolean) k = aql_kind_integer;
            if (better(x, value)) value = x;
        } else if (v->kind == aql_kind_real) {
            k = aql_kind_real;
            if (better(x, value)) value = x;
        } else if (better(x, value)) {
            value = x;
        }
    }
    if (k == aql_kind_real)
        aql_value_set_real(result, value);
    else if (k == aql_kind_integer)
        aql_value_set_int(result, static_cast<std::int32_t>(value));
    else
        aql_value_set_bool(result, value != 0);
}

} // namespace

void aql_builtin_sqrt(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1) {
        message(11, "invalid argument to sqrt");
        return;
    }
    const aql_value* v = &args[0];
    double x;
    if (v->kind == aql_kind_boolean) {
        aql_value_set_real(result, v->i ? 1.0 : 0.0);
        return;
    }
    if (v->kind == aql_kind_real)
        x = v->d;
    else if (v->kind == aql_kind_integer)
        x = v->i;
    else
        return;
    if (!(x >= 0)) return;
    double r;
    if (checked([&] { return std::sqrt(x); }, &r)) aql_value_set_real(result, r);
}

void aql_builtin_exp(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1) {
        message(12, "invalid argument to exp");
        return;
    }
    double x, r;
    if (!aql_number_argument(&args[0], &x)) return;
    if (checked([&] { return std::exp(x); }, &r)) aql_value_set_real(result, r);
}

void aql_builtin_sin(aql_value*, aql_value* args, int count, aql_value* result) {
    degrees_in(args, count, result, [](double x) { return std::sin(x); }, 13, "invalid argument to sin");
}

void aql_builtin_cos(aql_value*, aql_value* args, int count, aql_value* result) {
    degrees_in(args, count, result, [](double x) { return std::cos(x); }, 14, "invalid argument to cos");
}

void aql_builtin_tan(aql_value*, aql_value* args, int count, aql_value* result) {
    double x, r;
    if (count != 1 || !aql_number_argument(&args[0], &x)) {
        message(15, "invalid argument to tan");
        return;
    }
    if (!checked([&] { return std::tan(x * to_radians); }, &r)) return;
    if (r > -1e10 && r < 1e10) aql_value_set_real(result, r);
}

void aql_builtin_asin(aql_value*, aql_value* args, int count, aql_value* result) {
    inverse_in_range(args, count, result, [](double x) { return std::asin(x); }, 16, "invalid argument to asin");
}

void aql_builtin_acos(aql_value*, aql_value* args, int count, aql_value* result) {
    inverse_in_range(args, count, result, [](double x) { return std::acos(x); }, 17, "invalid argument to acos");
}

void aql_builtin_atan(aql_value*, aql_value* args, int count, aql_value* result) {
    double x;
    if (count != 1 || !aql_number_argument(&args[0], &x)) {
        message(18, "invalid argument to atan");
        return;
    }
    aql_value_set_real(result, std::atan(x) * to_degrees);
}

void aql_builtin_atan2(aql_value*, aql_value* args, int count, aql_value* result) {
    auto real_or_integer = [](const aql_value* v) { return v->kind == aql_kind_real || v->kind == aql_kind_integer; };
    if (count != 2 || !real_or_integer(&args[0]) || !real_or_integer(&args[1])) {
        message(19, "invalid argument to atan2");
        return;
    }
    double y, x;
    aql_number_argument(&args[0], &y);
    aql_number_argument(&args[1], &x);
    aql_value_set_real(result, std::atan2(y, x) * to_degrees);
}

void aql_builtin_log(aql_value*, aql_value* args, int count, aql_value* result) {
    logarithm(args, count, result, [](double x) { return std::log10(x); }, 20, "invalid argument to log");
}

void aql_builtin_ln(aql_value*, aql_value* args, int count, aql_value* result) {
    logarithm(args, count, result, [](double x) { return std::log(x); }, 21, "invalid argument to ln");
}

void aql_builtin_abs(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count == 1) {
        const aql_value* v = &args[0];
        switch (v->kind) {
        case aql_kind_real: aql_value_set_real(result, std::fabs(v->d)); return;
        case aql_kind_integer: {
            // The integer is 32 bits and wraps: abs of -2147483648 stays -2147483648.
            std::uint32_t u = static_cast<std::uint32_t>(v->i);
            aql_value_set_int(result, static_cast<std::int32_t>(v->i < 0 ? 0u - u : u));
            return;
        }
        case aql_kind_boolean: aql_value_set_int(result, v->i ? 1 : 0); return;
        default: break;
        }
    }
    message(22, "invalid argument to abs");
}

void aql_builtin_mod(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* text = "invalid argument to mod";
    if (count != 2) {
        message(26, text);
        return;
    }
    const aql_value* a = &args[0];
    const aql_value* b = &args[1];
    if (a->kind == aql_kind_integer && b->kind == aql_kind_integer) {
        if (b->i == 0) {
            message(26, text);
            return;
        }
        // -2147483648 mod -1 is 0 (no trap).
        aql_value_set_int(result, b->i == -1 ? 0 : a->i % b->i);
        return;
    }
    auto real_or_integer = [](const aql_value* v) { return v->kind == aql_kind_real || v->kind == aql_kind_integer; };
    if (!real_or_integer(a) || !real_or_integer(b)) {
        message(26, text);
        return;
    }
    double x, y, r;
    aql_number_argument(a, &x);
    aql_number_argument(b, &y);
    if (!checked([&] { return std::fmod(x, y); }, &r) || std::isnan(r)) {
        message(26, text);
        return;
    }
    if (std::fabs(r - y) < 5e-12) r = 0.0;
    aql_value_set_real(result, r);
}

void aql_builtin_min(aql_value*, aql_value* args, int count, aql_value* result) {
    extreme(args, count, result, true, 29, "invalid argument to min");
}

void aql_builtin_max(aql_value*, aql_value* args, int count, aql_value* result) {
    extreme(args, count, result, false, 30, "invalid argument to max");
}

void aql_builtin_real(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count == 1) {
        const aql_value* v = &args[0];
        double x;
        switch (v->kind) {
        case aql_kind_string:
            if (scan_string_number(v, &x)) aql_value_set_real(result, x);
            return;
        case aql_kind_integer: aql_value_set_real(result, v->i); return;
        case aql_kind_real: aql_value_set_real(result, v->d); return;
        default: break;
        }
    }
    message(25, "invalid argument to real");
}

void aql_builtin_int(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1) {
        message(27, "invalid argument to int");
        return;
    }
    const aql_value* v = &args[0];
    double x;
    switch (v->kind) {
    case aql_kind_boolean: aql_value_set_int(result, v->i ? 1 : 0); return;
    // An integer is already what int makes of it (rounding it as a real would refuse
    // 2147483647, whose rounded value is not below the limit).
    case aql_kind_integer: aql_value_set_int(result, v->i); return;
    case aql_kind_string:
        if (!scan_string_number(v, &x)) return;
        break;
    case aql_kind_real: x = v->d; break;
    default: message(27, "invalid argument to int"); return;
    }
    std::int32_t n;
    if (!rounded(x, &n)) return;
    if (std::fabs(x - n) <= 1e-13) {
        aql_value_set_int(result, n);
        return;
    }
    if (x >= 2147483647.0 || x <= -2147483648.0) {
        message(6, "convert float to int : number too big");
        return;
    }
    aql_value_set_int(result, static_cast<std::int32_t>(x));
}

void aql_builtin_round(aql_value*, aql_value* args, int count, aql_value* result) {
    double x;
    if (count == 1 && args[0].kind == aql_kind_string) {
        if (!scan_string_number(&args[0], &x)) return;
    } else if (count == 1 && args[0].kind == aql_kind_real) {
        x = args[0].d;
    } else {
        message(28, "invalid argument to round");
        return;
    }
    std::int32_t n;
    if (rounded(x, &n)) aql_value_set_int(result, n);
}

void aql_builtin_random(aql_value*, aql_value*, int count, aql_value* result) {
    if (count != 0) {
        message(177, "random : no arguments expected");
        return;
    }
    // The runtime's generator (seeded at the start of every run) cut to 0..32767.
    aql_value_set_real(result, static_cast<double>(std::rand() % 32768) / 32767.0);
}
