// tests/cadscript/road_files.h - generated DXF R12 and IGES files of lines, arcs and texts (a
// third each) at scattered places, for the tests of the whole import road and its benchmark.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace road_files {

struct scatter {
    unsigned seed = 12345;
    double next() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 100000) / 10.0;
    }
};

/// The sizes of the entities: the tests and the benchmark each keep files of their own.
struct shape {
    double line_dx, line_dy;    // a line's end from its start
    double radius, start, end;  // the arcs (the DXF angles in degrees; an IGES arc is a quarter)
    bool turned_texts;          // DXF texts turned by i % 360 degrees, with a quoted word
    const char* start_line;     // the IGES start section
};
inline constexpr shape test_shape{5.3, 3.7, 4.1, 12.5, 97.0, true, "import road test"};
inline constexpr shape bench_shape{5, 3, 4.0, 0.0, 90.0, false, "import road benchmark"};

inline std::string dxf(int n, const shape& sh = test_shape) {
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 80);
    out += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
                      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
                      "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
                      "  0\nLAYER\n  2\nPARTS\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
                      "  0\nSECTION\n  2\nENTITIES\n";
    scatter s;
    char b[256];
    for (int i = 0; i < n; ++i) {
        const double x = s.next(), y = s.next();
        const char* layer = i % 3 ? "0" : "PARTS";
        if (i % 3 == 0)
            std::snprintf(b, sizeof b, "  0\nLINE\n  8\n%s\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 11\n%.1f\n 21\n%.1f\n 31\n0.0\n",
                          layer, x, y, x + sh.line_dx, y + sh.line_dy);
        else if (i % 3 == 1)
            std::snprintf(b, sizeof b, "  0\nARC\n  8\n%s\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n%.1f\n 50\n%.1f\n 51\n%.1f\n",
                          layer, x, y, sh.radius, sh.start, sh.end);
        else if (sh.turned_texts)
            std::snprintf(b, sizeof b, "  0\nTEXT\n  8\n%s\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n2.5\n 50\n%d\n  1\nT%d \"q\"\n",
                          layer, x, y, i % 360, i);
        else
            std::snprintf(b, sizeof b, "  0\nTEXT\n  8\n%s\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n2.5\n  1\nT%d\n", layer, x,
                          y, i);
        out += b;
    }
    return out + "  0\nENDSEC\n  0\nEOF\n";
}

inline std::string iges_record(const std::string& text, char letter, int n) {
    char line[96];
    std::snprintf(line, sizeof line, "%-72.72s%c%07d\n", text.c_str(), letter, n);
    return line;
}

inline std::string iges(int n, const shape& sh = test_shape) {
    std::string d, p;
    d.reserve(static_cast<std::size_t>(n) * 162);
    p.reserve(static_cast<std::size_t>(n) * 81);
    scatter s;
    int pn = 1;
    char t[160], a[96];
    for (int i = 1; i <= n; ++i) {
        const int de = 2 * i - 1;
        const double x = s.next(), y = s.next();
        int type;
        if (i % 3 == 1) {
            type = 110;
            std::snprintf(t, sizeof t, "110,%.1f,%.1f,0.,%.1f,%.1f,0.;", x, y, x + sh.line_dx, y + sh.line_dy);
        } else if (i % 3 == 2) {
            type = 100;
            std::snprintf(t, sizeof t, "100,0.,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f;", x, y, x + sh.radius, y, x, y + sh.radius);
        } else {
            type = 212;
            const std::string text = "T" + std::to_string(i);
            std::snprintf(t, sizeof t, "212,1,%zu,5.,2.5,1,0.,0.,0,0,%.1f,%.1f,0.,%zuH%s;", text.size(), x, y, text.size(),
                          text.c_str());
        }
        std::vector<std::string> lines;
        for (std::string rest = t; !rest.empty(); rest = rest.size() > 64 ? rest.substr(64) : std::string())
            lines.push_back(rest.substr(0, 64));
        std::snprintf(a, sizeof a, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", type, pn, 0, 1, 0, 0, 0, 0, "00000000");
        d += iges_record(a, 'D', de);
        std::snprintf(a, sizeof a, "%8d%8d%8d%8zu%8d%8s%8s%8s%8d", type, 0, 0, lines.size(), 0, "", "", "", 0);
        d += iges_record(a, 'D', de + 1);
        for (const std::string& l : lines) {
            std::snprintf(a, sizeof a, "%-64s%8d", l.c_str(), de);
            p += iges_record(a, 'P', pn++);
        }
    }
    const std::string g = "1H,,1H;,4HTEST,8Htest.igs,4HTest,3H1.0,32,38,6,308,15,4HTEST,1.0,2,2HMM,8,1.0,"
                          "13H230101.120000,0.0001,100.0,6HAuthor,3HOrg,6,0;";
    std::string out = iges_record(sh.start_line, 'S', 1);
    int gn = 0;
    for (std::size_t i = 0; i < g.size(); i += 72) out += iges_record(g.substr(i, 72), 'G', ++gn);
    out += d + p;
    std::snprintf(t, sizeof t, "S%07dG%07dD%07dP%07d%-40sT%07d", 1, gn, 2 * n, pn - 1, "", 1);
    return out + t + "\n";
}

/// FNV-1a of the drawing file's bytes without its two date lines (the sixth and seventh) and
/// its binary date.
inline unsigned long long drawing_fingerprint(const std::string& bytes) {
    std::size_t cut = 0, lines = 0;
    while (lines < 5 && cut < bytes.size())
        if (bytes[cut++] == '\n') ++lines;
    std::size_t resume = cut;
    while (lines < 7 && resume < bytes.size())
        if (bytes[resume++] == '\n') ++lines;
    // The date block behind the header lines (its marker, then day, month and year as 32-bit
    // numbers) is left out as well: it is what it is on the day of the run.
    std::size_t skip_from = bytes.find("wwww", resume), skip_to = skip_from;
    if (skip_from == std::string::npos) {
        skip_from = skip_to = bytes.size();
    } else {
        skip_from += 4;
        skip_to = std::min(bytes.size(), skip_from + 12);
    }
    unsigned long long h = 1469598103934665603ull;
    auto add = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
    for (std::size_t i = 0; i < cut; ++i) add(static_cast<unsigned char>(bytes[i]));
    for (std::size_t i = resume; i < bytes.size(); ++i)
        if (i < skip_from || i >= skip_to) add(static_cast<unsigned char>(bytes[i]));
    return h;
}

} // namespace road_files
