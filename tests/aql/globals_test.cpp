// tests/aql/globals_test.cpp - the table of a program's globals: names of every form found after
// each growth of the buckets, the view's limit across a growth, and everything the table holds
// given back with the program, and the last mentions of globals in a script's text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_impl.h"
#include "aql/mem.h"

namespace {

// An empty program, current while it lives.
struct current_program {
    aql_session session;
    aql_context* old;
    current_program() {
        aql_session_create(&session, nullptr, nullptr);
        old = aql_session_make_current(&session);
    }
    ~current_program() {
        aql_set_current_program(old);
        aql_session_destroy(&session);
    }
    const aql_hash_table& table() const { return session.context->globals; }
    // The global of that name the program's main scope sees, or null.
    aql_value* find(const std::string& name) {
        int distance = 0;
        std::intptr_t slot = 0;
        bool is_var = false;
        aql_value* v = aql_lookup_variable(session.context->main_function, name.c_str(), &distance, &slot, &is_var);
        return distance == aql_distance_global ? v : nullptr;
    }
};

// Numbered names as import scripts declare them, mixed with the other forms the hash takes:
// no digits, digits inside, leading zeros (the number of a name without them), more than nine
// digits (hashed as a whole), the longest names.
std::vector<std::string> names_of_every_form(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        names.push_back("E" + std::to_string(i));
        if (i % 500 == 0) {
            names.push_back("E0" + std::to_string(i));
            names.push_back("n" + std::to_string(i) + "x");
            names.push_back("L" + std::to_string(i) + "0000000000");
            names.push_back(std::string(26, 'a') + std::to_string(100000 + i));  // 32 characters
            names.push_back("name_" + std::string(1, static_cast<char>('a' + i / 500 % 26)) + std::to_string(i / 13000));
        }
    }
    return names;
}

TEST(Globals, FoundAfterEveryGrowthOfTheBuckets) {
    current_program p;
    const std::vector<std::string> names = names_of_every_form(120000);
    std::vector<aql_value*> cells;
    int growths = 0;
    auto all_found = [&](std::size_t declared) {
        for (std::size_t k = 0; k < declared; ++k) {
            aql_value* v = p.find(names[k]);
            ASSERT_EQ(v, cells[k]) << names[k];
            ASSERT_EQ(v->kind, aql_kind_integer) << names[k];
            ASSERT_EQ(v->i, static_cast<std::int32_t>(k)) << names[k];
        }
    };
    for (std::size_t k = 0; k < names.size(); ++k) {
        const int size = p.table().size;
        EXPECT_EQ(p.find(names[k]), nullptr) << names[k];
        aql_value* v = aql_declare_global(names[k].c_str());
        ASSERT_NE(v, nullptr);
        aql_value_set_int(v, static_cast<std::int32_t>(k));
        cells.push_back(v);
        ASSERT_LE(p.table().count, p.table().size);
        if (p.table().size != size) {
            ++growths;
            all_found(k + 1);
        }
    }
    EXPECT_GE(growths, 6);
    all_found(names.size());
}

TEST(Globals, TheViewHidesThoseDeclaredFromItsLimitOn) {
    current_program p;
    aql_global_view& view = aql_current_global_view();
    const aql_global_view saved = view;
    const std::uint32_t first = aql_next_global_serial();
    const int count = 4000;  // past the first growth
    for (int i = 0; i < count; ++i) aql_value_set_int(aql_declare_global(("G" + std::to_string(i)).c_str()), i);
    for (std::uint32_t seen : {0u, 1u, 1499u, 1500u, 1501u, 3999u, 4000u}) {
        view.limit = first + seen;
        for (int i = 0; i < count; ++i) {
            aql_value* v = p.find("G" + std::to_string(i));
            ASSERT_EQ(v != nullptr, static_cast<std::uint32_t>(i) < seen) << seen << " " << i;
            if (v) {
                ASSERT_EQ(v->i, i);
            }
        }
    }
    view = saved;
}

TEST(Globals, EverythingIsGivenBackWithTheProgram) {
    // The pools keep their chunks: the first program leaves them, the second reuses them all.
    long before = 0;
    for (int round = 0; round < 2; ++round) {
        {
            current_program p;
            for (int i = 0; i < 50000; ++i) {
                aql_value* v = aql_declare_global(("E" + std::to_string(i)).c_str());
                aql_value_set_new_group(v);
                aql_value element = aql_value_invalid();
                aql_value_set_text(&element, "a text of its own");
                aql_group_append_move(v->g, &element);
                aql_value_set_int(&element, i);
                aql_group_append(v->g, &element);
            }
        }
        if (round == 0) before = mem_check();
    }
    EXPECT_EQ(mem_check(), before);
}

// The last mentions as a plain second reading finds them: every run of name characters copied
// out, from each place a name can start in it, and looked up by its name.
class plain_mentions {
public:
    explicit plain_mentions(const aql_hash_table& t) {
        for (int i = 0; i < t.size; ++i)
            for (aql_global_entry* e = t.buckets[i]; e; e = e->next) entries_[e->name].push_back(e);
    }
    void find(const char* begin, const char* end, std::vector<aql_global_mention>* out) const {
        std::vector<aql_global_entry*> seen;
        const std::size_t first = out ? out->size() : 0;
        auto mention = [&](const char* at, const char* stop, bool dollar) {
            std::string name = dollar ? "$" : "";
            for (const char* c = at; c < stop && name.size() < 31; ++c) name += *c;
            const auto found = entries_.find(name);
            if (found == entries_.end()) return;
            for (aql_global_entry* e : found->second) {
                if (!out) {
                    e->marks |= aql_global_pinned;
                } else if (std::find(seen.begin(), seen.end(), e) == seen.end()) {
                    seen.push_back(e);
                    out->push_back({dollar ? at - 1 : at, e});
                }
            }
        };
        auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        auto name_char = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; };
        const char* p = end;
        while (p > begin) {
            if (!name_char(p[-1])) {
                --p;
                continue;
            }
            const char* q = p - 1;
            while (q > begin && name_char(q[-1])) --q;
            for (const char* r = p; r > q;) {
                --r;
                if (letter(*r) && (r == q || !letter(r[-1]))) {
                    mention(r, p, false);
                    if (r == q && q > begin && q[-1] == '$') mention(r, p, true);
                }
            }
            p = q;
        }
        if (out) std::reverse(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
    }

private:
    std::map<std::string, std::vector<aql_global_entry*>> entries_;
};

// The entries whose mark is set, the mark cleared.
std::vector<const aql_global_entry*> marked(const aql_hash_table& t, std::uint8_t mark) {
    std::vector<const aql_global_entry*> found;
    for (int i = 0; i < t.size; ++i)
        for (aql_global_entry* e = t.buckets[i]; e; e = e->next)
            if (e->marks & mark) {
                found.push_back(e);
                e->marks &= static_cast<std::uint8_t>(~mark);
            }
    return found;
}

// Both readings of [begin, end): the mentions (place and entry, in order) and the entries
// pinned are the same, nothing missing, changed or extra, and no entry is left marked seen.
void expect_same_mentions(const plain_mentions& reference, const aql_hash_table& t, const char* begin,
                          const char* end, const std::string& what) {
    std::vector<aql_global_mention> expected{{nullptr, nullptr}}, got{{nullptr, nullptr}};
    reference.find(begin, end, &expected);
    aql_last_global_mentions(begin, end, &got);
    std::size_t same = 0;
    while (same < expected.size() && same < got.size() && expected[same].at == got[same].at &&
           expected[same].entry == got[same].entry)
        ++same;
    ASSERT_TRUE(same == expected.size() && same == got.size())
        << what << ": " << expected.size() - 1 << " expected, " << got.size() - 1 << " found, the first "
        << same - 1 << " the same";
    ASSERT_TRUE(marked(t, aql_global_seen).empty()) << what;
    marked(t, aql_global_pinned);  // those the declarations pinned
    reference.find(begin, end, nullptr);
    const std::vector<const aql_global_entry*> pinned_expected = marked(t, aql_global_pinned);
    aql_last_global_mentions(begin, end, nullptr);
    ASSERT_EQ(marked(t, aql_global_pinned), pinned_expected) << what;
}

// How the load hands its text on to the notes of mentions: chunks of at least 2^shift bytes,
// read by that many threads, the load offering a cut at every byte or at each line's start, and
// ending the notes itself or leaving the rest to the reader.
struct noting {
    int workers;
    int shift;
    bool every_byte;
    bool load_ends;
};
constexpr noting notings[] = {{0, 0, true, true}, {2, 0, true, false}, {2, 3, false, true}, {0, 16, false, false},
                              {3, 6, true, true}};

// The notes of [from, end) give from begin on (at or after from, a place where no run of name
// characters goes on from before it) what a reading of [begin, end) gives: the same entries at
// the same places in the same order, nothing missing, changed or extra, no entry left marked.
void expect_same_noted(const aql_hash_table& t, const char* from, const char* begin, const char* end, const noting& n,
                       const std::string& what) {
    std::vector<aql_global_mention> expected{{nullptr, nullptr}}, got{{nullptr, nullptr}};
    aql_last_global_mentions(begin, end, &expected);
    aql_mention_notes* notes = aql_start_mention_notes(from, end, n.workers, n.shift);
    for (const char* c = from; c < end; ++c)
        if (n.every_byte || (c > from && c[-1] == '\n')) aql_note_mentions(notes, c);
    if (n.load_ends) aql_note_mentions(notes, end);
    const bool whole = aql_noted_global_mentions(notes, begin, &got);
    aql_end_mention_notes(notes);
    ASSERT_TRUE(whole) << what;
    std::size_t same = 0;
    while (same < expected.size() && same < got.size() && expected[same].at == got[same].at &&
           expected[same].entry == got[same].entry)
        ++same;
    ASSERT_TRUE(same == expected.size() && same == got.size())
        << what << " (" << n.workers << " threads, chunks of 2^" << n.shift << "): " << expected.size() - 1
        << " expected, " << got.size() - 1 << " noted, the first " << same - 1 << " the same";
    ASSERT_TRUE(marked(t, aql_global_seen).empty()) << what;
}

// Names of the forms the scan must find or pass over: numbered, "$" names, names after digits
// and inside runs, underscores, more than nine digits, 30 to 32 characters (31 are kept), and
// names of the same hash as others (leading zeros of the number: "x" and "x0", "E1" and "E01").
std::vector<std::string> mentioned_names() {
    std::vector<std::string> names;
    for (int i = 1; i <= 3000; ++i) names.push_back("E" + std::to_string(i));  // past the first growth
    for (int i = 1; i <= 20; ++i) names.push_back("$D" + std::to_string(i));
    for (const char* n : {"e5", "x", "x_1", "x_1_", "A1B2", "B2", "n12x", "L12345678901", "L1234567890", "abc_",
                          "line", "print", "$E8", "$x", "a", "x0", "x00", "E01", "E001", "e50", "$x0", "$D01"})
        names.push_back(n);
    names.push_back(std::string(30, 'b'));
    names.push_back(std::string(31, 'b'));
    names.push_back(std::string(32, 'b'));
    names.push_back(std::string(31, 'c') + "1");
    names.push_back(std::string(30, 'c') + "12");
    names.push_back("$" + std::string(29, 'd'));
    names.push_back("$" + std::string(30, 'd'));
    names.push_back("$" + std::string(31, 'd'));
    names.push_back(std::string(20, 'f') + "12345678901");  // 31 characters, 11 digits
    return names;
}

TEST(Globals, LastMentionsAreThoseOfEveryRunOfNameCharacters) {
    current_program p;
    for (const std::string& n : mentioned_names()) aql_declare_global(n.c_str());
    const aql_hash_table& t = p.table();
    const plain_mentions reference(t);
    const std::vector<std::string> scripts = {
        "E1=line(1.5,2.5,E2,E3)\nE2=print(E1)\n",
        "s=\"E4 E5 $D1\"\nt=\'E6\'\n",
        "# E7 and E8\n// E9\n/* E10 */ E11\n",
        "1e5 3E12x n12x 2A1B2 10x_1 7x_1_ 0x1F 1.5e5E13",
        "$D1=1\nprint($D2)\n$$D3 a$D4 $E8 $x_1 $ x $1x 1$x",
        "E14 E15 E14 E14 E16\nE15",
        "_E17 E18_ x_1_ __x abc_ abc__ E19_E20",
        "\xc3\xa4" "E21\xff" "E22\x80x\x7f",
        std::string(40, 'b') + " " + std::string(31, 'b') + "9 " + std::string(32, 'c') + "12 $" + std::string(35, 'd') +
            " $" + std::string(29, 'd') + " " + std::string(20, 'f') + "12345678901 L12345678901 L1234567890",
        "E23",
        "",
    };
    for (const std::string& script : scripts) {
        // From every place to every place: the scan may begin or end inside a name.
        const char* text = script.c_str();
        const auto n = static_cast<std::ptrdiff_t>(script.size());
        for (std::ptrdiff_t b = 0; b <= n; ++b)
            for (std::ptrdiff_t e = b; e <= n; ++e)
                expect_same_mentions(reference, t, text + b, text + e,
                                     "[" + std::to_string(b) + ", " + std::to_string(e) + ") of \"" + script + "\"");
    }
}

TEST(Globals, NotedMentionsAreThoseOfTheReading) {
    current_program p;
    for (const std::string& n : mentioned_names()) aql_declare_global(n.c_str());
    const aql_hash_table& t = p.table();
    const std::vector<std::string> scripts = {
        "E1=line(1.5,2.5,E2,E3)\nE2=print(E1)\n",
        "s=\"E4 E5 $D1\"\nt='E6'\n# E7 and E8\n// E9\n/* E10 */ E11\n",
        "1e5 3E12x n12x 2A1B2 10x_1 7x_1_ 0x1F 1.5e5E13\n$D1=1\nprint($D2)\n$$D3 a$D4 $E8 $x_1 $ x $1x 1$x",
        "E14 E15 E14 E14 E16\nE15\n_E17 E18_ x_1_ __x abc_ abc__ E19_E20\n\xc3\xa4" "E21\xff" "E22\x80x\x7f",
        std::string(40, 'b') + " " + std::string(31, 'b') + "9 " + std::string(32, 'c') + "12 $" + std::string(35, 'd') +
            " $" + std::string(29, 'd') + " " + std::string(20, 'f') + "12345678901 L12345678901 L1234567890\nE23",
        "E1 $D1\n$D1 E1",
    };
    auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const std::string& script : scripts) {
        const char* text = script.c_str();
        const char* end = text + script.size();
        for (const noting& n : notings)
            for (const char* b = text; b <= end; ++b) {
                const std::string what = "from " + std::to_string(b - text) + " of \"" + script + "\"";
                // Notes from the text's start, read from where no name goes on; notes from there.
                if (b == text || !name_char(b[-1])) expect_same_noted(t, text, b, end, n, what + ", noted from 0");
                expect_same_noted(t, b, b, end, n, what);
            }
    }
}

TEST(Globals, LastMentionsOfALargeScript) {
    current_program p;
    for (const std::string& n : mentioned_names()) aql_declare_global(n.c_str());
    const aql_hash_table& t = p.table();
    const plain_mentions reference(t);
    // Statements as import scripts write them, mixed with strings, comments, numbers with letters
    // and "$" names, over many 64 KiB chunks; every name mentioned once or many times.
    std::mt19937 random(109);
    const std::vector<std::string> names = mentioned_names();
    auto any = [&] { return names[random() % names.size()]; };
    std::string script;
    for (int line = 0; script.size() < (std::size_t{1} << 20); ++line) {
        switch (random() % 6) {
        case 0: script += "E" + std::to_string(line % 3000 + 1) + "=line(" + std::to_string(line) + ".5,1e5," + any() + ")\n"; break;
        case 1: script += "s=\"" + any() + " " + any() + "\"\n"; break;
        case 2: script += "# " + any() + "\n"; break;
        case 3: script += std::to_string(line) + any() + " $" + any() + "\n"; break;
        case 4: script += any() + any() + "_" + any() + "\n"; break;
        default: script += "print(" + any() + ")\n"; break;
        }
    }
    script += "E2999 E3000\n";
    const char* text = script.c_str();
    for (std::size_t b : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537},
                          script.size() / 2, script.size() - 3})
        expect_same_mentions(reference, t, text + b, text + script.size(), "from " + std::to_string(b));
    // The notes, from the start and from a line's start.
    const std::size_t line = script.find('\n', script.size() / 3) + 1;
    for (const noting& n : notings)
        for (std::size_t b : {std::size_t{0}, line}) {
            expect_same_noted(t, text, text + b, text + script.size(), n, "from " + std::to_string(b) + ", noted from 0");
            expect_same_noted(t, text + b, text + b, text + script.size(), n, "from " + std::to_string(b));
        }
}

} // namespace
