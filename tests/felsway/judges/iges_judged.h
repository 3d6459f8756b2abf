// tests/felsway/judges/iges_judged.h - Open CASCADE's reading of an IGES file as iges_judge prints it:
// directory entries, level names, notes with their text bytes, dimensions with their notes,
// sectioned areas, references and every curve and point sampled on its own; with the lookups the
// export tests compare a drawing's elements with.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/iges2drw/occt_curves.h"

namespace iges_judged {

struct De {
    int type = 0, form = 0, level = 0, blank = 0, colour = 0;
    int lineFont = 0;  // the "font" line that follows
};
struct Note {
    int entity = 0, index = 0, font = 0, mirror = 0, rotate = 0;
    double x = 0, y = 0, angle = 0;
    std::string text;
};
struct Measure {
    int entity = 0, type = 0, note = 0;
};
struct Area {
    int entity = 0, pattern = 0, exterior = 0, islands = 0;
    double distance = 0, angle = 0;
};
struct Section {
    int entity = 0, form = 0;
    std::vector<C_point> points;
};
struct Sample {
    int entity = 0, type = 0, form = 0;
    std::vector<C_point> points;
};

inline std::string hex(const std::string& s) {
    std::string out;
    char b[3];
    for (unsigned char c : s) std::snprintf(b, sizeof b, "%02x", c), out += b;
    return out;
}

struct Judged {
    int status = -1;
    int failures = -1;
    std::string out;
    std::vector<De> entries;  // entity n at n - 1
    std::map<int, std::string> levelNames;
    std::map<int, std::string> names;  // name property (406 form 15) -> its text
    std::map<int, std::string> named;  // entity -> the name its name property gives it
    std::vector<Note> notes;
    std::vector<Measure> measures;
    std::vector<Area> areas;
    std::map<int, std::vector<int>> areaEdges;  // area -> the edges of its boundary, then of each island
    std::vector<Sample> samples;
    std::vector<Section> sections;
    std::map<int, std::vector<int>> refs;
    std::map<int, std::vector<double>> rgb;  // entity -> red, green, blue in percent
    std::vector<int> colourFailures;  // entities failing on their colour number

    const De& de(int n) const {
        static const De none;
        return n >= 1 && static_cast<std::size_t>(n) <= entries.size() ? entries[static_cast<std::size_t>(n - 1)] : none;
    }
    /// The load check's failures that the plane list's colour number 871 forces (entity 406 form 6731).
    int planeListFailures() const {
        int n = 0;
        for (int e : colourFailures) n += de(e).type == 406 && de(e).form == 6731;
        return n;
    }
    /// The entities sampled on the element within the tolerance, their ends at its ends.
    std::vector<int> samplesOn(C_geometric* element, double tolerance) const {
        occt_curves::curve c = occt_curves::curve_of(element);
        const C_point s = c.at(c.t0), t = c.at(c.t1);
        auto same = [tolerance](C_point a, C_point b) { return std::hypot(a.x - b.x, a.y - b.y) <= tolerance; };
        std::vector<int> found;
        for (const Sample& x : samples) {
            if (x.type == 116 || x.points.size() < 2) continue;
            bool on = true;
            for (const C_point& p : x.points) on = on && occt_curves::distance_to(c, p) <= tolerance;
            if (!on) continue;
            const C_point a = x.points.front(), b = x.points.back();
            const bool ends = c.full ? same(a, b) : (same(a, s) && same(b, t)) || (same(a, t) && same(b, s));
            if (ends) found.push_back(x.entity);
        }
        return found;
    }
    /// The sample of the entity, none when it has none.
    const Sample* sampleOf(int entity) const {
        for (const Sample& s : samples)
            if (s.entity == entity) return &s;
        return nullptr;
    }
    /// The entity's note strings joined.
    std::string noteText(int entity) const {
        std::string t;
        for (const Note& n : notes)
            if (n.entity == entity) t += n.text;
        return t;
    }
    /// The first string of a note whose text is the bytes.
    const Note* noteOfText(const std::string& bytes) const {
        for (const Note& n : notes)
            if (n.text == bytes) return &n;
        return nullptr;
    }
    /// The dimension of the type whose note reads the text (its strings joined, blanks dropped).
    const Measure* measureOfText(int type, const std::string& text) const {
        for (const Measure& m : measures) {
            if (m.type != type) continue;
            std::string t;
            for (char c : noteText(m.note))
                if (c != ' ') t += c;
            if (t == text) return &m;
        }
        return nullptr;
    }
    std::string samplesText() const {
        std::string t;
        char b[80];
        for (const Sample& s : samples) {
            t += "sample " + std::to_string(s.entity) + " type " + std::to_string(s.type) + " level " +
                 std::to_string(de(s.entity).level);
            for (std::size_t i = 0; i < s.points.size(); i += std::max<std::size_t>(1, s.points.size() / 4))
                std::snprintf(b, sizeof b, " (%.4f %.4f)", s.points[i].x, s.points[i].y), t += b;
            std::snprintf(b, sizeof b, " .. (%.4f %.4f)\n", s.points.back().x, s.points.back().y);
            t += b;
        }
        return t;
    }
    std::string notesText() const {
        std::string t;
        for (const Note& n : notes)
            t += "note " + std::to_string(n.entity) + " font " + std::to_string(n.font) + " mirror " +
                 std::to_string(n.mirror) + " " + hex(n.text) + " '" + n.text + "'\n";
        for (const Measure& m : measures)
            t += "measure " + std::to_string(m.type) + " note " + std::to_string(m.note) + "\n";
        return t;
    }
};

inline std::string from_hex(const std::string& h) {
    std::string out;
    if (h == "-") return out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(std::strtol(h.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

/// The hatch lines of the sections inside the box at the angle (radians, modulo pi) with the
/// distance between neighbouring lines: the sections' entities, none when a line misses.
inline std::vector<int> hatch_sections(const Judged& j, C_point low, C_point high, double angle, double distance) {
    std::vector<int> found;
    const C_point normal(-std::sin(angle), std::cos(angle));
    for (const Section& s : j.sections) {
        if (s.form != 31 || s.points.size() < 2 || s.points.size() % 2 != 0) continue;
        bool fits = true;
        for (std::size_t i = 0; i + 1 < s.points.size() && fits; i += 2) {
            const C_point a = s.points[i], b = s.points[i + 1];
            for (const C_point& p : {a, b})
                fits = fits && p.x >= low.x - 1e-6 && p.x <= high.x + 1e-6 && p.y >= low.y - 1e-6 && p.y <= high.y + 1e-6;
            const double cross = (b.x - a.x) * normal.x + (b.y - a.y) * normal.y;
            // Each end within 1e-6 of the line of the family: a whole number of distances
            // across from the first line.
            fits = fits && std::fabs(cross) <= 2e-6 && std::hypot(b.x - a.x, b.y - a.y) > 1e-6;
            const C_point o = s.points[0];
            const double offset = (a.x - o.x) * normal.x + (a.y - o.y) * normal.y;
            fits = fits && std::fabs(offset - distance * std::round(offset / distance)) <= 2e-6;
        }
        if (fits) found.push_back(s.entity);
    }
    return found;
}

/// Runs the judge on the file; its output file lies beside the IGES file.
inline Judged judge(const std::string& judgeBinary, const std::string& file) {
    Judged j;
    const std::string out = file + ".judged";
    const std::string command = "'" + judgeBinary + "' '" + file + "' > '" + out + "' 2>&1";
    const int rc = std::system(command.c_str());
    j.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::FILE* f = std::fopen(out.c_str(), "rb");
    if (f) {
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) j.out.append(buf, n);
        std::fclose(f);
    }
    std::remove(out.c_str());
    std::istringstream in(j.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string word;
        l >> word;
        if (word == "load") {
            l >> j.failures;
        } else if (word == "fail") {
            int n = 0;
            l >> n;
            if (line.find("Color Number") != std::string::npos) j.colourFailures.push_back(n);
        } else if (word == "de") {
            int n = 0;
            De d;
            l >> n >> d.type >> d.form >> d.level >> d.blank >> d.colour;
            j.entries.push_back(d);
        } else if (word == "name" || word == "named") {
            int n = 0;
            std::string h;
            l >> n >> h;
            (word == "name" ? j.names : j.named)[n] = from_hex(h);
        } else if (word == "font") {
            int n = 0;
            l >> n;
            if (!j.entries.empty()) l >> j.entries.back().lineFont;
        } else if (word == "levelname") {
            int n = 0, level = 0, code = 0;
            l >> n >> level >> code;
            std::string name;
            std::getline(l, name);
            if (!name.empty() && name[0] == ' ') name.erase(0, 1);
            j.levelNames[level] = name;
        } else if (word == "note") {
            Note n;
            std::string h;
            l >> n.entity >> n.index >> n.font >> n.mirror >> n.rotate >> n.x >> n.y >> n.angle >> h;
            n.text = from_hex(h);
            j.notes.push_back(n);
        } else if (word == "measure") {
            Measure m;
            l >> m.entity >> m.type >> m.note;
            j.measures.push_back(m);
        } else if (word == "area") {
            Area a;
            l >> a.entity >> a.pattern >> a.distance >> a.angle >> a.exterior >> a.islands;
            j.areas.push_back(a);
        } else if (word == "sample") {
            Sample s;
            int k = 0;
            l >> s.entity >> s.type >> s.form >> k;
            for (int i = 0; i < k; ++i) {
                C_point p;
                l >> p.x >> p.y;
                s.points.push_back(p);
            }
            j.samples.push_back(s);
        } else if (word == "section") {
            Section s;
            int k = 0;
            l >> s.entity >> s.form >> k;
            for (int i = 0; i < k; ++i) {
                C_point p;
                l >> p.x >> p.y;
                s.points.push_back(p);
            }
            j.sections.push_back(s);
        } else if (word == "areaedges") {
            int n = 0;
            l >> n;
            std::vector<int>& r = j.areaEdges[n];
            for (int k; l >> k;) r.push_back(k);
        } else if (word == "rgb") {
            int n = 0;
            std::vector<double> c(3);
            l >> n >> c[0] >> c[1] >> c[2];
            j.rgb[n] = c;
        } else if (word == "members") {
            int n = 0;
            l >> n;
            std::vector<int>& r = j.refs[n];
            for (int m; l >> m;) r.push_back(m);
        }
    }
    return j;
}

} // namespace iges_judged
