// dimension/dimension_text.cpp - the dimension's text and placement: the value text with its
// prompts, degrees and minutes and its update, the display and export texts and their width, the
// text position fraction, the order of the measured points, the legs of an angle, the distances
// of the dimension line and the text, and the style values.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/format.h"
#include "core/message.h"
#include "dimension/dimension_impl.h"
#include "elements/arc/arc.h"
#include "geometry/intersect.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"
#include "elements/line/line.h"
#include "settings/settings.h"

using namespace dimension_impl;

std::string symmetric_tolerance_value(const C_string& upper) {
    const std::string t = upper.text() ? upper.text() : "";
    if (t.rfind("%%p", 0) == 0 || t.rfind("%%P", 0) == 0) return t.substr(3);
    if (!t.empty() && (t[0] == '~' || t[0] == 0x1f || static_cast<unsigned char>(t[0]) == 0xb1)) return t.substr(1);
    return t;
}

namespace dimension_impl {

int side_of(const C_point& a, const C_point& b, const C_point& p) {
    const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::fabs(c) <= 1e-12 * std::max(1.0, a.distance(b) * a.distance(p))) return 0;
    return c > 0.0 ? 1 : -1;
}

C_point foot_on(const C_point& a, const C_point& b, const C_point& p) {
    const C_point v = b - a;
    const double l2 = v.x * v.x + v.y * v.y;
    if (l2 == 0.0) return a;
    const double t = ((p.x - a.x) * v.x + (p.y - a.y) * v.y) / l2;
    return C_point(a.x + t * v.x, a.y + t * v.y);
}

void corner_of_two_lines(const CLINE& la, const CLINE& lb, const C_point& pickA, const C_point& pickB,
                         C_point& vertex, C_point& onA, C_point& onB) {
    const C_point a0 = la.startPoint(), a1 = la.endPoint();
    const C_point b0 = lb.startPoint(), b1 = lb.endPoint();
    const C_point u = a1 - a0, v = b1 - b0;
    const double det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) <= 1e-7) {
        vertex = a0;
    } else {
        const double t = ((b0.x - a0.x) * v.y - (b0.y - a0.y) * v.x) / det;
        vertex = C_point(a0.x + t * u.x, a0.y + t * u.y);
    }
    auto leg = [&vertex](const C_point& s, const C_point& e, const C_point& pick) {
        const C_point toPick = pick - vertex;
        const C_point toS = s - vertex, toE = e - vertex;
        const double ds = toS.x * toPick.x + toS.y * toPick.y;
        const double de = toE.x * toPick.x + toE.y * toPick.y;
        if (ds > 0.0 && ds >= de && !(s == vertex)) return s;
        if (de > 0.0 && !(e == vertex)) return e;
        return vertex.distance(s) >= vertex.distance(e) ? s : e;
    };
    onA = leg(a0, a1, pickA);
    onB = leg(b0, b1, pickB);
}

} // namespace dimension_impl

namespace {

// The signed distance of q from the line a->b: positive on its left.
double signed_distance(const C_point& a, const C_point& b, const C_point& q) {
    const C_point f = foot_on(a, b, q);
    return q.distance(f) * side_of(a, b, q);
}

std::string fixed(double v, int decimals) {
    char buffer[64];
    c_snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// The decimal separator and trailing zeros of one formatted number.
void tidy_number(std::string& s, unsigned char decimals) {
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos) return;
    if (settings.decimalComma()) s[dot] = ',';
    if (decimals & 0x80) return;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && (s.back() == ',' || s.back() == '.')) s.pop_back();
}

const char* unit_word(double unit) {
    if (unit == 0.001) return "m";
    if (unit == 1e-6) return "km";
    if (unit == 0.03937007874015748) return "\"";
    return "";
}

const char* unit_line(double unit) {
    if (unit == 1.0) return "mm\n";
    if (unit == 0.001) return "m\n";
    if (unit == 1e-6) return "km\n";
    if (unit == 0.03937007874015748) return "\"\n";
    return "";
}

// The symbol character of the symbol code; 0 for none.
char symbol_of(const C_dim_params& d) {
    const int mask = (d.nc & 0x80) ? 0x2f : 0x7f;
    const int code = d.ps & mask;
    switch (code) {
    case 1: return '}';
    case 2: return 'M';
    case 3: return 0x7f;
    case 4: return '{';
    case 0x20: return 0;
    default: break;
    }
    if (code == 8 && d.ps == 8) return (d.extraFlags & 0x02) ? '}' : 'R';
    const int chain = d.nc & 0x1c;
    if (settings.suppressChainSign() == 0 && (chain == 0x0c || chain == 0x14)) return '-';
    return 0;
}

std::string coordinate_text(const C_dim_params& d) {
    const int n = d.decimals & 0x7f;
    const C_point o = settings.origin();
    char buffer[128];
    c_snprintf(buffer, sizeof buffer, "%.*f/%.*f", n, d.p1.x - o.x, n, d.p1.y - o.y);
    return buffer;
}

} // namespace

// --- value text --------------------------------------------------------------------------------------

void CDIMENSION::tidyNumber(C_string& number) const {
    std::string s = number.text();
    tidy_number(s, d_.decimals);
    number = s.c_str();
}

// A value that reached zero or below empties the value texts only: tolerances, fit name and
// the live (not fixed) state stay, so that the value comes back with the geometry.
void CDIMENSION::formatValue(double v) {
    if (d_.ps & 0x50) return;
    if (!(v > 0.0)) {
        d_.prefix = 0;
        d_.text = C_string();
        return;
    }
    const int n = d_.decimals & 0x7f;
    std::string text, second = d_.secondText.text();
    double f = 1.0;
    if (kind() == dim_kind_angle) {
        text = fixed(v, n);
        if (settings.angleUnit() == 400) {
            d_.suffix = "@";
        } else if (settings.angleDisplay() == 1) {
            // Degrees and whole minutes, rounded; 59.5 minutes and more carry into the degrees.
            long degrees = static_cast<long>(v + 1e-9);
            long minutes = static_cast<long>((v - static_cast<double>(degrees)) * 60.0 + 0.5);
            if (minutes >= 60) {
                ++degrees;
                minutes -= 60;
            }
            char buffer[64];
            if (minutes != 0)
                c_snprintf(buffer, sizeof buffer, "%ld| %ld'", degrees, minutes);
            else
                c_snprintf(buffer, sizeof buffer, "%ld|", degrees);
            text = buffer;
            second = fixed(v, n);
            d_.suffix = C_string();
        } else {
            d_.suffix = "|";
        }
    } else {
        f = getScale();
    }
    if (d_.hv & 0x10) {
        v *= d_.intersection.distance(d_.p1);
        text = fixed(f * d_.unitFactor * v, n);
        second = d_.secondUnitFactor != 0.0 ? fixed(f * d_.secondUnitFactor * v, n) : std::string();
    } else if (kind() != dim_kind_angle) {
        if (kind() == dim_kind_radius && (d_.extraFlags & 0x02)) v *= 2.0;
        text = fixed(f * d_.unitFactor * v, n);
        second = d_.secondUnitFactor != 0.0 ? fixed(f * d_.secondUnitFactor * v, n) : std::string();
    }
    tidy_number(text, d_.decimals);
    tidy_number(second, d_.decimals);
    d_.text = text.c_str();
    d_.secondText = second.c_str();
    if (d_.ps & 0x20) d_.suffix = "x45|";
}

void CDIMENSION::updateText() {
    if (d_.ps & 0x50) return;
    const C_string upper = d_.upper, lower = d_.lower;
    C_string suffix = d_.suffix;
    if (kind() == dim_kind_angle) {
        double a = measure(1);
        if (d_.nc & 0x10) a = two_pi - a;
        const int units = settings.angleUnit();
        formatValue(units * a / two_pi);
        if (units == 400 && (suffix.isEmpty() || suffix == "|")) suffix = "@";
        if (units == 360) {
            if (suffix.isEmpty() || suffix == "@") suffix = "|";
            if (settings.angleDisplay() == 1) suffix = C_string();
        }
    } else {
        formatValue(measure(1));
    }
    d_.upper = upper;
    d_.lower = lower;
    d_.suffix = suffix;
    d_.prefix = symbol_of(d_);
}

void CDIMENSION::askTolerances() {
    if (d_.toleranced == 0 || (d_.ps & 0x02)) return;
    d_.toleranced = 0;
    C_string t;
    if (C_message(388).askString(t) && !t.isEmpty()) {
        d_.toleranced = 1;
        d_.upper = C_string((std::string(d_.upper.text()) + "~" + t.text()).c_str());
        return;
    }
    C_message(389).askString(d_.upper);
    if (!d_.upper.isEmpty()) d_.toleranced = 2;
    C_message(390).askString(d_.lower);
    if (!d_.lower.isEmpty()) d_.toleranced = static_cast<unsigned char>(d_.toleranced | 4);
}

void CDIMENSION::askThreadSuffix() {
    if ((d_.ps & 0x0f) != 2) return;
    C_string pitch;
    if (C_message(391).askString(pitch) && !pitch.isEmpty())
        d_.suffix = C_string((std::string(d_.suffix.text()) + "x" + pitch.text()).c_str());
}

void CDIMENSION::makeText() {
    if (d_.type & 0x40) {
        d_.text = coordinate_text(d_).c_str();
        return;
    }
    const int units = settings.angleUnit();
    const int fixedBits = d_.ps & 0x50;
    if (fixedBits) {
        const int n = d_.decimals & 0x7f;
        const double scale = getScale();
        std::string t;
        if (kind() == dim_kind_angle)
            t = fixed(measure(1) * units / two_pi, n);
        else if (d_.hv & 0x10)
            t = fixed(measure(1) * scale * d_.unitFactor * d_.intersection.distance(d_.p1), n);
        else if (d_.type & 0x18)
            t = " ";
        else if (kind() == dim_kind_radius && (d_.extraFlags & 0x02))
            t = fixed(measure(1) * scale * d_.unitFactor * 2.0, n);
        else
            t = fixed(measure(1) * scale * d_.unitFactor, n);
        tidy_number(t, d_.decimals);
        C_string answer(t.c_str());
        const bool entered = C_message(392).askString(answer) && !answer.isEmpty();
        d_.ps = static_cast<unsigned char>(d_.ps & ~fixedBits);
        if (entered) {
            int bit = 0x10;
            if (!(d_.type & 0x18)) bit = C_message(654).askYesNo() ? 0x40 : 0x10;
            setText(answer);
            askTolerances();
            askThreadSuffix();
            d_.ps = static_cast<unsigned char>(d_.ps | bit);
            d_.nc = static_cast<unsigned char>(d_.nc | 0x80);
        } else if (d_.type & 0x18) {
            setText(answer);
            askTolerances();
            d_.ps = static_cast<unsigned char>(d_.ps | 0x10);
        } else {
            if (kind() == dim_kind_angle) {
                formatValue(measure(1) * units / two_pi);
            } else if (kind() == dim_kind_radius) {
                formatValue(measure(1));
                d_.ps = static_cast<unsigned char>(d_.ps | 8);
            } else {
                formatValue(measure(1));
            }
            askTolerances();
            askThreadSuffix();
        }
    } else {
        if (kind() == dim_kind_angle)
            formatValue(measure(1) * units / two_pi);
        else
            formatValue(measure(1));
        askTolerances();
        askThreadSuffix();
    }
    d_.prefix = symbol_of(d_);
}

int CDIMENSION::textDecimals() const {
    const char* t = d_.text.text();
    const char* sep = std::strpbrk(t, ".,");
    return sep ? static_cast<int>(std::strlen(sep + 1)) : 0;
}

C_string CDIMENSION::displayText(int withSecond) {
    d_.prefix = 0;
    if (d_.type & 0x40) {
        d_.text = coordinate_text(d_).c_str();
        return C_string((coordinate_text(d_) + "\n").c_str());
    }
    d_.prefix = symbol_of(d_);
    if ((d_.ps & ((d_.nc & 0x80) ? 0x2f : 0x7f)) == 0x20) d_.suffix = "x45|";
    std::string s;
    if (d_.prefix) s += d_.prefix;
    s += d_.text.text();
    if (d_.ps & 0x80) s += unit_word(d_.unitFactor);
    if ((d_.toleranced & 0x0e) != 0x0e) s += d_.suffix.text();
    s += "\n";
    if (withSecond && d_.secondUnitFactor != 0.0) {
        s += d_.secondText.text();
        s += unit_line(d_.secondUnitFactor);
    }
    return C_string(s.c_str());
}

C_string CDIMENSION::exportText() {
    d_.prefix = 0;
    if (d_.type & 0x40) return C_string((std::string(d_.text.text()) + "\n").c_str());
    std::string symbol;
    const int code = d_.ps & ((d_.nc & 0x80) ? 0x2f : 0x7f);
    switch (code) {
    case 1: d_.prefix = 0x1d; symbol = "%%c"; break;
    case 2: d_.prefix = 'M'; symbol = "M"; break;
    case 3: d_.prefix = '~'; symbol = "~"; break;
    case 4: d_.prefix = 0x18; symbol = "\x18"; break;
    case 0x20: d_.suffix = "x45%%d"; break;
    default:
        if (code == 8 && d_.ps == 8) {
            if (d_.extraFlags & 0x02) {
                d_.prefix = 0x1d;
                symbol = "%%c";
            } else {
                d_.prefix = 'R';
                symbol = "R";
            }
        } else {
            const int chain = d_.nc & 0x1c;
            if (settings.suppressChainSign() == 0 && (chain == 0x0c || chain == 0x14)) {
                d_.prefix = '-';
                symbol = "-";
            }
        }
        break;
    }
    if (d_.type == 1) symbol.clear();
    std::string text = d_.text.text();
    if (!text.empty() && text[0] == '}') {
        text = "%%c" + text.substr(1);
        d_.text = text.c_str();
    }
    std::string s = d_.frame == 3 ? "[" : d_.frame == 4 ? "(" : "";
    if (d_.prefix) s += symbol;
    s += text;
    const std::string suffix = d_.suffix.text();
    std::string t;
    if (d_.toleranced & 0x08) {
        if (suffix == "x45|" || suffix == "|" || suffix == "@" || suffix == "x45%%d") t = suffix;
    } else if (suffix == "|") {
        t = "%%d";
    } else if (suffix != "@") {
        t = suffix;
    }
    s += t;
    for (char& c : s)
        if (c == '|') c = static_cast<char>(0xf8);
    if (d_.frame == 3) s += "]";
    if (d_.frame == 4) s += ")";
    s += "\n";
    return C_string(s.c_str());
}

C_text_data CDIMENSION::textData() const {
    C_text_data t = settings.dimensionTextStyle();
    t.height = d_.height;
    t.charSpacing = d_.charSpacing;
    if (!d_.font.isEmpty()) t.font = d_.font;
    return t;
}

double CDIMENSION::textLength() const {
    C_text_data ts = settings.dimensionTextStyle();
    ts.height = d_.height;
    ts.charSpacing = d_.charSpacing;
    std::string s;
    const int chain = d_.nc & 0x1c;
    if (d_.prefix && ((d_.ps & 0x0f) || ((chain == 0x0c || chain == 0x14) && !(d_.ps & 0x50)))) s += d_.prefix;
    s += d_.text.text();
    if (d_.ps & 0x80) s += unit_word(d_.unitFactor);
    s += d_.suffix.text();
    ts.longestLine = static_cast<std::int16_t>(s.size());
    const double w = ts.lineWidth();
    if (d_.toleranced == 0) return w;
    const C_string& t = d_.upper.length() >= d_.lower.length() ? d_.upper : d_.lower;
    ts.longestLine = static_cast<std::int16_t>(t.length());
    ts.height = static_cast<float>(ts.height * 2.0 / 3.0);
    ts.charSpacing = static_cast<float>(ts.charSpacing * 2.0 / 3.0);
    return w + ts.lineWidth();
}

// --- text position fraction ------------------------------------------------------------------------

void CDIMENSION::setTextPosition(double f) {
    const double m = measure(0);
    const double L = textLength();
    d_.pct = f;
    if (L > m) {
        if (f >= 0.5 && f < 1.0)
            d_.pct = 1.0 + safe_div(L / 2.0, m);
        else if (f > 0.0 && f < 0.5)
            d_.pct = -safe_div(L / 2.0, m);
    }
}

void CDIMENSION::placeText(C_point start, C_point t, double h) {
    const double eps = 0.001;
    const C_point foot = foot_on(referencePoint(1), referencePoint(2), t);
    const double d = start.distance(foot);
    const double a = dir(start, foot);
    const double m = measure(0);
    if (m <= 0.0) {
        d_.pct = h;
        return;
    }
    d_.pct = d / m;
    const double b = (d_.hv & 0x23) ? d_.angle : 0.0;
    if (b + half_pi + eps < a && a <= b + 3.0 * half_pi + eps) d_.pct = -d_.pct;
    if (d_.nc & 0x02) return;
    if (2.0 * h > m) {
        if (d_.pct < 0.5 && d < h)
            d_.pct = -h / m;
        else if (d_.pct >= 0.5 && d - m < h)
            d_.pct = 1.0 + h / m;
    } else if (d < h) {
        d_.pct = d_.pct < 0.0 ? -h / m : h / m;
    } else if (std::fabs(d - m) < h) {
        if (d_.pct > 0.0 && d_.pct < 1.0)
            d_.pct = 1.0 - h / m;
        else if (d_.pct > 1.0)
            d_.pct = 1.0 + h / m;
    }
}

void CDIMENSION::placeTextOnLine(C_point t, double h) {
    const C_point foot = foot_on(d_.p1, d_.p2, t);
    const double d1 = d_.p1.distance(foot);
    const double d2 = d_.p2.distance(foot);
    const double m = measure(0);
    if (m == 0.0) {
        d_.pct = h;
        return;
    }
    d_.pct = d1 / m;
    if (d_.pct > 1.0 && std::fabs(dir(d_.p1, foot) - dir(d_.p1, d_.p2)) < 0.1) {
        if (d2 < h) d_.pct = 1.0 + h / m;
        return;
    }
    d_.pct = d2 < h ? 1.0 - h / m : (m - d2) / m;
}

namespace {

// The angular fraction and the keep-clear rules shared by the angle and the arc placement.
double angular_fraction(double s, double ta, double m, double g, double radius, double h) {
    double pct;
    if (ta > s)
        pct = m + g > ta - s ? (ta - s) / m : (ta - s - two_pi) / m;
    else
        pct = s - ta < g ? (ta - s) / m : (two_pi - (s - ta)) / m;
    const double A = m * radius;
    const double a = std::fabs(m * pct * radius);
    const double G = g * radius;
    if (2.0 * h > A) {
        if (pct <= 0.5 && a < h)
            pct = -safe_div(h, A);
        else if (pct > 0.5 && a - A < h)
            pct = 1.0 + safe_div(h, A);
    } else if (a < h) {
        pct = pct < 0.0 ? (2.0 * h > G ? safe_div(h, A) : -safe_div(h, A)) : safe_div(h, A);
    } else if (std::fabs(a - A) < h) {
        if (pct > 0.0 && pct < 1.0)
            pct = 1.0 - safe_div(h, A);
        else if (pct > 1.0)
            pct = 2.0 * h > G ? 1.0 - safe_div(h, A) : 1.0 + safe_div(h, A);
    }
    return pct;
}

} // namespace

void CDIMENSION::placeTextAngular(C_point t, double h) {
    const C_point& X = d_.intersection;
    double m = measure(0);
    double s;
    if (d_.hv & 0x04)
        s = (d_.hv & 0x08) ? dir(d_.p2, X) : dir(d_.p1, X);
    else
        s = dir(X, d_.p1);
    const double ta = dir(X, t);
    if (m <= 0.0) m = h * d_.lld;
    if (m == 0.0) {
        d_.pct = 1.0;
        return;
    }
    const double g = (two_pi - m) / 2.0;
    d_.pct = angular_fraction(s, ta, m, g, d_.lld, h);
}

void CDIMENSION::placeTextOnArc(C_point t, double h) {
    const C_point& X = d_.intersection;
    const double m = measure(0);
    const double w = d_.angle;
    if (w == 0.0) {
        d_.pct = 1.0;
        return;
    }
    const double s = m > half_pi ? dir(X, d_.p1) : dir(X, d_.p1) + (m - w) / 2.0;
    const double g = (two_pi - w) / 2.0;
    const double R = X.distance(d_.p1) + d_.lld;
    d_.pct = angular_fraction(s, dir(X, t), w, g, R, h);
}

// --- points, legs and the dimension line -------------------------------------------------------------

void CDIMENSION::orderPoints(C_point a, C_point b) {
    bool swapped;
    if (kind() == dim_kind_angle || kind() == dim_kind_text_on_arc) {
        const double alpha = dir(d_.intersection, a), beta = dir(d_.intersection, b);
        swapped = (alpha >= beta && alpha - beta <= pi) || (alpha < beta && beta - alpha > pi);
    } else {
        const double delta = dir(a, b);
        const int form = d_.hv & 0x33;
        if (form == 0x01 || form == 0x02 || form == 0x20)
            swapped = d_.angle + half_pi < delta && delta <= d_.angle + 3.0 * half_pi;
        else if (form == 0x10)
            swapped = false;
        else
            swapped = 1.5717963267948964 < delta && delta <= 4.71338898038469;
    }
    d_.p1 = swapped ? b : a;
    d_.p2 = swapped ? a : b;
}

void CDIMENSION::setPoints(C_point a, C_point b) {
    if (d_.hv & 0x10) {
        d_.p1 = a;
        d_.p2 = b;
        return;
    }
    orderPoints(a, b);
    if (!(d_.p1 == a)) {
        std::swap(d_.e1, d_.e2);
        std::swap(d_.of1, d_.of2);
    }
}

void CDIMENSION::setArcPoints(const CARC& arc) {
    const C_arc_data& r = arc.arcData();
    const C_point s = polar(r.cp, r.rad, r.start), e = polar(r.cp, r.rad, r.start + r.span);
    if (r.span >= 0.0) {
        d_.p1 = s;
        d_.p2 = e;
        d_.of1 = 2;
        d_.of2 = 3;
    } else {
        d_.p2 = s;
        d_.p1 = e;
        d_.of1 = 3;
        d_.of2 = 2;
    }
    d_.e1 = const_cast<CARC*>(&arc);
    d_.e2 = d_.e1;
}

void CDIMENSION::setAnglePoints(C_geometric* la, C_geometric* lb, C_point a, C_point b, C_point vertex, C_point pick) {
    const double alpha = dir(vertex, a), beta = dir(vertex, b), p = dir(vertex, pick);
    bool keep;
    if (alpha < beta)
        keep = alpha <= p && p <= beta;
    else
        keep = !(beta <= p && p <= alpha);
    d_.p1 = keep ? a : b;
    d_.e1 = keep ? la : lb;
    d_.p2 = keep ? b : a;
    d_.e2 = keep ? lb : la;
    d_.of1 = d_.e1 ? d_.e1->whichPoint(d_.p1) : 0;
    d_.of2 = d_.e2 ? d_.e2->whichPoint(d_.p2) : 0;
}

void CDIMENSION::setReversedLegs(C_point pick) {
    d_.hv = static_cast<unsigned char>(d_.hv & ~0x0c);
    auto* l1 = dynamic_cast<CLINE*>(d_.e1);
    auto* l2 = dynamic_cast<CLINE*>(d_.e2);
    if (!l1 || !l2 || !(measure(0) > pi)) return;
    C_point A, B;
    l1->relationTo(pick, *l2, A, B);
    if (!(d_.p1 == A)) d_.hv = static_cast<unsigned char>(d_.hv | 0x04);
    if (!(d_.p2 == B)) d_.hv = static_cast<unsigned char>(d_.hv | 0x08);
}

void CDIMENSION::compute(C_point q) {
    const C_point& X = d_.intersection;
    switch (kind()) {
    case dim_kind_linear:
    case dim_kind_text_on_line: {
        const int form = d_.hv & 0x33;
        if (form == 0x01 || form == 0x02 || form == 0x20) {
            d_.lld = signed_distance(d_.p1, polar(d_.p1, 100.0, d_.angle), q);
        } else if (form == 0x10) {
            const double m = measure(0);
            const double r = X.distance(q);
            d_.lld = r - X.distance(d_.p1);
            if (m > half_pi) {
                d_.angle = m;
            } else {
                const double s2 = d_.p1.distance2(d_.p2);
                if (4.0 * r * r < s2)
                    d_.angle = pi;
                else
                    d_.angle = std::acos(std::clamp(1.0 - safe_div(s2, 2.0 * r * r), -1.0, 1.0));
            }
        } else {
            d_.lld = signed_distance(d_.p1, d_.p2, q);
            if (d_.type & 0x80) {
                // Along the extension direction of the axonometric view.
                const double delta = dir(d_.p1, d_.p2);
                const C_point a = polar(d_.p1, d_.lld, delta + half_pi);
                const C_segment l1(a, polar(a, 100.0, delta));
                const C_segment l2(d_.p1, polar(d_.p1, d_.lld, lineAngle(1)));
                T_point_list on, off;
                int nOn = 0, nOff = 0;
                intersect_segments(l1, l2, on, off, nOn, nOff);
                const C_point* X = C_tslist_iter<C_point>(on).next();
                if (!X) X = C_tslist_iter<C_point>(off).next();
                if (X) d_.lld = d_.p1.distance(*X) * side_of(d_.p1, d_.p2, *X);
                on.deleteAll();
                off.deleteAll();
            }
        }
        break;
    }
    case dim_kind_angle:
    case dim_kind_text_on_arc: d_.lld = q.distance(X); break;
    case dim_kind_radius:
    case dim_kind_point_mark: d_.lld = 0.0; break;
    case dim_kind_diameter: d_.lld = signed_distance(d_.p1, d_.p2, q); break;
    case dim_kind_ellipse: d_.lld = signed_distance(d_.p1, polar(d_.p1, 100.0, d_.angle - half_pi), q); break;
    default:
        d_.lld = 10.0;
        C_message(message_invalid_kind).showBox();
        break;
    }
}

void CDIMENSION::computeFromTextPoint(C_point q) {
    compute(q);
    d_.lld -= d_.dtd;
}

void CDIMENSION::setTextDistance(C_point q) {
    const int form = d_.hv & 0x33;
    auto straight = [&] {
        const C_point a = referencePoint(1), b = referencePoint(2);
        const C_point F = foot_on(a, b, q);
        d_.dtd = side_of(a, b, q) > 0 ? q.distance(F) : -q.distance(F);
    };
    const C_point& X = d_.intersection;
    if (form == 0x01 || form == 0x02 || form == 0x20) {
        straight();
    } else if (form == 0x10) {
        const double r1 = X.distance(d_.p1);
        d_.dtd = dir(X, q) > pi ? (r1 + d_.lld) - q.distance(X) : q.distance(X) - r1 - d_.lld;
    } else if (d_.type & 0x11) {
        if (d_.nc & 0x40)
            d_.dtd = foot_on(X, d_.p2, q).distance(X) - d_.lld;
        else
            d_.dtd = dir(q, X) > pi ? q.distance(X) - d_.lld : d_.lld - q.distance(X);
    } else {
        straight();
    }
}

void CDIMENSION::takeStyle() {
    const C_dim_params& s = settings.dimensionStyle();
    d_.hv = s.hv;
    d_.angle = s.angle;
    d_.ps = s.ps;
    d_.decimals = static_cast<unsigned char>(kind() == dim_kind_angle ? s.decimals + 1 : s.decimals);
    d_.height = s.height;
    d_.charSpacing = s.charSpacing;
    d_.dtd = s.dtd;
    d_.mhld = s.mhld;
    d_.sh = s.sh;
    d_.unitFactor = settings.lengthUnitFactor();
}
