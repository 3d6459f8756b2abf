// tools/areacalc/math_results.cpp - reading "~Modul_in.math", the sums per contour, the values
// about the centroid and the output text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/areacalc/math_results.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "tools/areacalc/math_element.h"

namespace {

// The words of one line, separated by blanks and tabs.
class Word_reader {
public:
    explicit Word_reader(std::string_view line) : rest_(line) {}

    bool next(std::string_view& word) {
        std::size_t i = 0;
        while (i < rest_.size() && (rest_[i] == ' ' || rest_[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < rest_.size() && rest_[j] != ' ' && rest_[j] != '\t') ++j;
        word = rest_.substr(i, j - i);
        rest_ = rest_.substr(j);
        return !word.empty();
    }

    // Takes the next word's leading decimal number (0 if it starts with none); false when no
    // word remains or the number is not finite.
    bool number(double& value) {
        std::string_view word;
        if (!next(word)) return false;
        const char* begin = word.data();
        const char* end = begin + word.size();
        if (begin != end && *begin == '+') ++begin;
        if (fixed_point(begin, end, value)) return true;
        double v = 0.0;
        const auto r = std::from_chars(begin, end, v);
        if (r.ec == std::errc::result_out_of_range) return false;
        if (r.ec != std::errc()) v = 0.0;
        if (!std::isfinite(v)) return false;
        value = v;
        return true;
    }

    // The writer's "%.12f" numbers the quick way: digits, a point, digits, read as an integer
    // and divided by a power of ten. Both are exact doubles below 2^53, so the one division
    // rounds as strtod does. False (nothing taken) for anything else.
    static bool fixed_point(const char* p, const char* end, double& value) {
        static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        const bool negative = p != end && *p == '-';
        if (negative) ++p;
        std::uint64_t m = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        for (; p != end; ++p) {
            const char c = *p;
            if (c >= '0' && c <= '9') {
                if (++digits > 18) return false;
                m = m * 10 + static_cast<std::uint64_t>(c - '0');
                if (point) ++decimals;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (digits == 0 || m >= (std::uint64_t{1} << 53)) return false;
        if (p != end && (*p == 'e' || *p == 'E')) return false;   // an exponent follows
        const double v = static_cast<double>(m) / powers[decimals];
        value = negative ? -v : v;
        return true;
    }

    template <std::size_t N>
    bool numbers(double (&v)[N]) {
        std::string_view kind;
        next(kind);   // the kind word itself
        for (double& x : v)
            if (!number(x)) return false;
        return true;
    }

private:
    std::string_view rest_;
};

} // namespace

void MathResults::clear() {
    *this = MathResults();
}

int MathResults::read(const char* data, std::size_t size) {
    refX = refY = 0.0;
    maxCorner = minCorner = shift = C_math_point();
    refXSet = refYSet = 0;
    errorLine = 0;
    Contour contour;
    int sign = 1;
    std::string_view text(data ? data : "", data ? size : 0);
    int lineNumber = 0;
    bool started = false;

    for (;;) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            // The end of the data before "}" (a last line without its line feed included).
            errorLine = lineNumber + 1;
            return -1;
        }
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!started) {
            if (line != "{") {
                errorLine = lineNumber;
                return -1;
            }
            started = true;
            continue;
        }
        if (line == "}") break;
        if (line == "CONTOUR_+" || line == "CONTOUR_-") {
            closeContour(sign, contour);
            sign = line.back() == '+' ? 1 : -1;
            continue;
        }
        if (line == "REFERENCE" || line.empty()) continue;

        Word_reader words(line);
        bool ok = true;
        switch (line.front()) {
        case 'L': {
            double v[4];
            ok = words.numbers(v);
            if (ok) addElement(MathLine(v[0], v[1], v[2], v[3]), contour);
            break;
        }
        case 'A': {
            double v[5];
            ok = words.numbers(v);
            if (ok) addElement(MathArc(v[0], v[1], v[2], v[3], v[4]), contour);
            break;
        }
        case 'R': {
            double v[4];
            ok = words.numbers(v);
            if (ok && v[0] == v[2]) {
                refX = v[0];
                refXSet = 1;
            } else if (ok && v[1] == v[3]) {
                refY = v[1];
                refYSet = 1;
            }
            break;
        }
        case 'B':
        case 'S':
        case 'Z': {
            double v[2];
            ok = words.numbers(v);
            C_math_point& p = line.front() == 'B' ? maxCorner : line.front() == 'S' ? minCorner : shift;
            if (ok) p = C_math_point{v[0], v[1]};
            break;
        }
        default:
            break;   // any other line is not read
        }
        if (!ok) {
            errorLine = lineNumber;
            return -1;
        }
    }
    closeContour(sign, contour);
    return 0;
}

void MathResults::closeContour(int sign, Contour& c) {
    const double f = sign == 1 ? 1.0 : -1.0;
    area += f * std::fabs(c.area);
    momentX += f * std::fabs(c.ixx);
    momentY += f * std::fabs(c.iyy);
    staticY += f * std::fabs(c.sy);
    staticX += f * std::fabs(c.sx);
    length += c.length;
    c = Contour();
}

void MathResults::addElement(const MathElement& e, Contour& c) {
    double a = 0, sx = 0, sy = 0, ixx = 0, iyy = 0;
    if (e.area(a) == 0) c.area += a;
    if (e.staticMoments(sy, sx) == 0) {
        c.sx += sx;
        c.sy += sy;
    }
    if (e.secondMoments(ixx, iyy) == 0) {
        c.ixx += ixx;
        c.iyy += iyy;
    }
    const double l = e.length();
    if (l >= 0.0) c.length += l;
}

void MathResults::finish() {
    const double ybar = staticX / area;
    momentX = momentX - area * ybar * ybar;
    const double xbar = staticY / area;
    momentY = momentY - area * xbar * xbar;
    if (refXSet)
        refMoment = momentY + area * (xbar - refX) * (xbar - refX);
    else if (refYSet)
        refMoment = momentX + area * (ybar - refY) * (ybar - refY);
}

namespace {

// "%.12f" of the value, or the text for an undefined value.
std::string value(double v, T_math_label label) {
    if (!std::isfinite(v)) return label(math_undefined_label);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.12f", v);
    return buffer;
}

} // namespace

std::string MathResults::output(char mode, T_math_label label) const {
    // Without an area the centroid, the centroidal moments and the moduli are undefined:
    // 0 / 0 gives NaN below, which value() shows as the undefined text.
    const double xbar = area != 0.0 ? staticY / area : NAN;
    const double ybar = area != 0.0 ? staticX / area : NAN;
    const double ix = area != 0.0 ? momentX : NAN;
    const double iy = area != 0.0 ? momentY : NAN;
    auto modulus = [](double moment, double distance) { return distance != 0.0 ? moment / distance : NAN; };
    auto L = [&](int n) { return std::string(label(n)); };

    const std::string areaText = "\n" + L(1) + " " + value(area, label) + "\n";
    const std::string lengthText = L(3) + " " + value(length, label) + "\n";
    std::string centroid = L(7) + " " + value(xbar - shift.x, label) + L(8) + " " + value(ybar - shift.y, label) + "\n";
    if (std::isfinite(xbar - shift.x) && std::isfinite(ybar - shift.y))
        centroid += "CMARKER " + value(xbar - shift.x, label) + " " + value(ybar - shift.y, label) + "\n";
    const std::string moments = L(4) + " " + value(ix, label) + "\n" + L(5) + " " + value(iy, label) + "\n";
    const std::string moduli = L(10) + " " + value(modulus(ix, minCorner.y - ybar), label) + " " + L(12) + " " +
                               value(modulus(ix, maxCorner.y - ybar), label) + "\n" + L(11) + " " +
                               value(modulus(iy, minCorner.x - xbar), label) + " " + L(13) + " " +
                               value(modulus(iy, maxCorner.x - xbar), label) + "\n";
    switch (mode) {
    case 'f': return areaText + lengthText + centroid + moments + moduli;
    case 'b': return "\n" + L(3) + " " + value(length, label) + "\n";
    case 's': return areaText;
    case 'g': return "\n" + centroid;
    case 'l': return "\n" + moments;
    case 'r': return "\n" + L(9) + " " + value(area != 0.0 ? refMoment : NAN, label) + "\n";
    case 'w': return moduli;
    default: return std::string();
    }
}
