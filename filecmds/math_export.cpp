// filecmds/math_export.cpp - the area module exchange: checks, exchange file, run, results.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/math_export.h"

#include <cmath>
#include <string>

#include "commands/handlers/area_scale_actions.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "core/path.h"
#include "core/process.h"
#include "database/database.h"
#include "display/display.h"
#include "elements/base/database_view.h"
#include "elements/base/element_lists.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/point/marker.h"
#include "filecmds/report_files.h"
#include "settings/settings.h"

C_string math_result_text;
std::int16_t math_result_lines = 0;

namespace {

constexpr int status_malformed_result = 593;
constexpr int status_program_failed = 596;
constexpr int status_no_result = 598;
constexpr int blink_milliseconds = 1000;
constexpr unsigned char group_code = 15;

C_display* screen() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

void refresh() {
    if (C_database_view::current) C_database_view::current->refresh(screen());
}

// The timed wait of a blink (nothing without a screen).
void blink_pause() {
    if (C_database_view::current) C_database_view::current->pause(blink_milliseconds);
}

void show_results(int x, int y, int width, int lineHeight) {
    current_message_sink().showBox(-1, T_box_kind::long_box, math_result_text.text(),
                                   C_box_geometry{x, y, width, lineHeight * math_result_lines});
}

bool named(const C_geometric& e, const char* prefix) {
    return e.name().startsWith(prefix);
}

// The members of the group (or the element itself) made displayable and drawn in the mode.
template <class Op>
void for_members(C_geometric& e, Op op) {
    if (e.getType() != group_code) {
        op(e);
        return;
    }
    C_member_iter it(static_cast<C_group&>(e));
    while (C_geometric* m = it.next()) op(*m);
}

void make_displayable(C_geometric& m) {
    m.setDisplayFlag(true);
    m.setVisible();
    m.setFlags(static_cast<std::uint8_t>(m.flags() & ~state_auxiliary));
}

void draw(C_geometric& m, T_drawmode mode) {
    if (C_display* d = screen()) m.draw(d, mode);
}

// --- reading the module's output -----------------------------------------------------------------

// The unit of the results by the settings' length factor.
struct C_unit {
    double factor = 1.0;
    const char* text = " mm";
};

C_unit current_unit() {
    const double f = settings.lengthUnitFactor();
    if (f == 1.0) return {1.0, " mm"};
    if (f == 0.001) return {0.001, " m"};
    if (f == 0.000001) return {0.000001, " km"};
    if (f == 1.0 / 25.4) return {1.0 / 25.4, " inch"};
    return {1.0, " mm"};
}

// The words of one result line.
class C_result_words {
public:
    explicit C_result_words(const C_string& line) : line_(line), scanner_(line_) {}

    bool word(C_string& w) { return scanner_.nextWord(w) != 0; }
    bool token(C_string& t) { return scanner_.nextToken(t, ':') != 0; }
    bool skip() {
        C_string unused;
        return word(unused);
    }
    // A value word: its leading decimal number (0 when it has none). A word that is no number
    // at all (the module's text for an undefined value) is kept as text.
    bool value(double& v, C_string& text) {
        C_string w;
        if (!word(w)) return false;
        char* end = nullptr;
        v = c_strtod(w.text(), &end);
        text = end == w.text() ? w : C_string();
        if (!text.isEmpty()) v = 0.0;
        return true;
    }

private:
    C_string line_;
    C_string_scanner scanner_;
};

// The value with n decimals, or its text.
std::string shown(double v, const C_string& text, int decimals) {
    if (!text.isEmpty()) return text.text();
    return report_format("%.*f", decimals, v);
}

bool begins_with(const C_string& line, const char* prefix) {
    return prefix && *prefix && line.startsWith(prefix);
}

} // namespace

// --- the exchange --------------------------------------------------------------------------------

void install_area_module_exchange() {
    math_export().run = [](int subcode, const char*) { return C_area_module_exchange(math_export()).execute(subcode); };
}

bool C_area_module_exchange::hasContours() const {
    const C_tslist<C_geometric>& picked = object_.exportList;
    if (picked.isEmpty()) return false;
    if (picked.count() == 1) {
        C_tslist_iter<C_geometric> it(const_cast<C_tslist<C_geometric>&>(picked));
        if (named(*it.next(), "REFERENCE")) return false;
    }
    return true;
}

int C_area_module_exchange::checkPicked() {
    C_tslist<C_geometric>& picked = object_.exportList;
    if (picked.count() > area_module_pick_limit) {
        C_message(660).showBox();
        object_.discardPicked();
        object_.discardExported();
        return 663;
    }
    std::vector<C_geometric*> elements;
    C_tslist_iter<C_geometric> it(picked);
    while (C_geometric* e = it.next()) elements.push_back(e);
    for (std::size_t j = 0; j < elements.size(); ++j)
        for (std::size_t k = j + 1; k < elements.size(); ++k) {
            if (!(elements[j]->getBox() == elements[k]->getBox())) continue;
            C_message(661).showBox();
            blinkGroup(*elements[j]);
            if (C_message(662).askYesNo()) {
                object_.discardPicked();
                object_.discardExported();
                return 1;
            }
        }
    return 0;
}

int C_area_module_exchange::prepareExchange() {
    C_tslist<C_geometric>& picked = object_.exportList;
    C_tslist<C_geometric>& exported = object_.resultList;
    std::int16_t result;
    double scale = 0.0;
    if (hasContours()) {
        result = write_area_module_input(picked, scale);
        // A file that could not be written keeps the picks for the next try.
        if (result != -1) {
            exported.deleteAll();
            while (C_geometric* e = picked.get()) exported.append(e);
        }
    } else {
        if (C_geometric* reference = picked.get()) exported.append(reference);
        result = write_area_module_input(exported, scale);
        picked.deleteAll();
    }
    if (result == 0) object_.contourScale = scale;
    if (result == -1) return 664;
    if (result != 0) return 711;
    return 0;
}

int C_area_module_exchange::run(char mode) {
    int status = checkPicked();
    if (status == 1) return 0;
    if (status != 0) return status;
    status = prepareExchange();
    if (status != 0) return status;
    if (object_.contourScale == -1.0) return 667;
    if (!mode) return status_malformed_result;

    const char letter[2] = {mode, '\0'};
    const int code = run_companion({area_module_program, letter});
    if (code < 0) return 0;   // run_companion said that it could not be started
    if (code != 0) {
        // The module failed (or could not be started): say so, with its exit code.
        C_message(1, status_program_failed, 2, format_string(" (%s %d)", area_module_program, code)).showBox();
        return 0;
    }
    status = readResults();
    if (status == 593) return status_malformed_result;
    if (status == -1) return status_no_result;
    show_results(100, 50, 900, 40);
    return 0;
}

int C_area_module_exchange::read(bool table) {
    if (!table) {
        math_result_text = C_string();
        math_result_lines = 0;
    }
    const int decimals = settings.dimensionStyle().decimals & 0x7F;
    C_unit unit = current_unit();
    const double factor = unit.factor;

    int status = 0;
    C_input_file in(expand_path(area_module_output_file), &status);
    if (status != 0) return -1;
    C_report_file out(table ? area_module_table_file : area_module_result_file);
    if (table && !out.isOpen()) return status_no_result;

    const std::string length = C_message(601).text(), centroid = C_message(599).text(),
                      moment = C_message(602).text(), modulus = C_message(880).text(), area = C_message(600).text();
    // A malformed output leaves neither copy behind.
    auto malformed = [&out] {
        out.abandon();
        return status_malformed_result;
    };
    C_database* db = C_database::instance;
    C_string line;
    while (in.readLine(line, 0)) {
        C_result_words words(line);
        std::string text;
        if (line.startsWith("CMARKER")) {
            double x = 0, y = 0;
            C_string tx, ty;
            if (!words.skip() || !words.value(x, tx) || !words.value(y, ty)) return malformed();
            if (table || !db || !tx.isEmpty() || !ty.isEmpty()) continue;
            // A scale of 0 would divide by nothing: the coordinates are taken as they are.
            const double s = object_.contourScale > 0.0 ? object_.contourScale : 1.0;
            auto* marker = new CMARKER(C_point(x / s, y / s), 0, 0.0, C_string(""), 0);
            db->insert(marker);
            draw(*marker, normal_mode);
            continue;
        }
        if (!table) ++math_result_lines;
        if (begins_with(line, length.c_str())) {
            C_string w, vt;
            double v = 0;
            if (!words.word(w) || !words.skip() || !words.value(v, vt)) return malformed();
            const std::string value = shown(v * factor, vt, decimals);
            text = table ? report_format("%s:\t\t%s %s\n", w.text(), value.c_str(), unit.text)
                         : report_format("%s : %s%s\n", w.text(), value.c_str(), unit.text);
        } else if (begins_with(line, centroid.c_str())) {
            C_string w1, w2, w3, xt, yt;
            double x = 0, y = 0;
            if (!words.word(w1) || !words.skip() || !words.word(w2) || !words.value(x, xt) || !words.word(w3) ||
                !words.value(y, yt))
                return malformed();
            const double scale = settings.scale();
            const std::string xs = shown((x - settings.origin().x * scale) * factor, xt, decimals);
            const std::string ys = shown((y - settings.origin().y * scale) * factor, yt, decimals);
            text = table ? report_format("%s:\t%s\t%s\t%s\t%s %s\n", w1.text(), w2.text(), xs.c_str(), w3.text(),
                                         ys.c_str(), unit.text)
                         : report_format("%s : %s %s %s %s %s\n", w1.text(), w2.text(), xs.c_str(), w3.text(),
                                         ys.c_str(), unit.text);
        } else if (begins_with(line, moment.c_str())) {
            C_string t1, t2, vt;
            double v = 0;
            const bool labelled = line.startsWith((moment + " (").c_str());
            if (!words.token(t1) || !words.skip()) return malformed();
            if (labelled && (!words.token(t2) || !words.skip())) return malformed();
            if (!words.value(v, vt)) return malformed();
            unit.text = " cm";
            const std::string value = shown(v * 0.0001, vt, decimals);
            const char* second = table && t2.text()[0] == ' ' ? t2.text() + 1 : t2.text();
            text = report_format(table ? "%s:\t%s:\t%s %s4\n" : "%s: %s: %s %s4\n", t1.text(), second, value.c_str(),
                                 unit.text);
        } else if (begins_with(line, modulus.c_str())) {
            C_string t1, t2, t3, at, bt;
            double a = 0, b = 0;
            if (!words.token(t1) || !words.skip() || !words.token(t2) || !words.skip() || !words.value(a, at) ||
                !words.token(t3) || !words.skip() || !words.value(b, bt))
                return malformed();
            unit.text = " cm";
            const std::string as = shown(a * 0.001, at, decimals), bs = shown(b * 0.001, bt, decimals);
            const char* second = table && t2.text()[0] == ' ' ? t2.text() + 1 : t2.text();
            const char* third = table && t3.text()[0] == ' ' ? t3.text() + 1 : t3.text();
            text = report_format(table ? "%s:\t%s:\t%s %s3\t%s:\t%s %s3\n" : "%s: %s: %s %s3   %s: %s %s3\n", t1.text(),
                                 second, as.c_str(), unit.text, third, bs.c_str(), unit.text);
        } else if (begins_with(line, area.c_str())) {
            C_string w, vt;
            double v = 0;
            if (!words.word(w) || !words.skip() || !words.value(v, vt)) return malformed();
            const std::string value = shown(v * factor * factor, vt, decimals);
            text = report_format(table ? "%s:\t\t%s %s2\n" : "%s : %s %s2\n", w.text(), value.c_str(), unit.text);
        } else {
            continue;
        }
        if (!table) math_result_text += text.c_str();
        if (out.isOpen() && !out.line(text, false)) {
            if (table) {
                C_message(1097).showBox();
                return 0;
            }
        }
    }
    if (table) {
        if (!out.close()) return status_no_result;
        show_report("~rslt_math", true);
        return 0;
    }
    C_text_data& style = settings.textStyle();
    style.text = math_result_text;
    style.countLines();
    return out.isOpen() && out.close() ? 0 : -2;
}

int C_area_module_exchange::readResults() {
    return read(false);
}

int C_area_module_exchange::writeResultTable() {
    const int status = read(true);
    return status == -1 ? status_no_result : status;
}

void C_area_module_exchange::blinkGroup(C_geometric& element) {
    for_members(element, [](C_geometric& m) {
        if (!m.isSelectable()) make_displayable(m);
        draw(m, highlight_mode);
    });
    refresh();
    // A timed wait, whatever the speed of the machine.
    blink_pause();
    for_members(element, [](C_geometric& m) { draw(m, normal_mode); });
    refresh();
}

void C_area_module_exchange::blinkContours(bool outer) {
    C_tslist<C_geometric>& list = hasContours() ? object_.exportList : object_.resultList;
    const char* prefix = outer ? "CONTOUR_+" : "CONTOUR_-";
    auto each = [&](auto op) {
        C_tslist_iter<C_geometric> it(list);
        while (C_geometric* e = it.next())
            if (e->getType() == group_code && named(*e, prefix)) for_members(*e, op);
    };
    each([](C_geometric& m) {
        make_displayable(m);
        draw(m, highlight_mode);
    });
    refresh();
    blink_pause();
    each([](C_geometric& m) { draw(m, normal_mode); });
    refresh();
}

int C_area_module_exchange::execute(int subcode) {
    static const char letters[] = {'f', 'b', 's', 'g', 'l', 'r'};
    if (subcode >= 0 && subcode <= 5) return run(letters[subcode]);
    switch (subcode) {
    case 9: return run('w');
    case 6:
        if (!math_result_text.isEmpty() && math_result_lines != 0) show_results(105, 170, 600, 70);
        return 0;
    case 7: blinkContours(true); return 0;
    case 8: blinkContours(false); return 0;
    case 10:
        object_.discardPicked();
        object_.discardExported();
        return 0;
    case 11: return writeResultTable();
    default: return run('\0');
    }
}
