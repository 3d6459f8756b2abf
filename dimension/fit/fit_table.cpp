// dimension/fit/fit_table.cpp - the fit table: rows of nominal size, fit and limits, their drawing
// as the group "pmt" in the drawing, and the services the database, the groups and the update
// list call for it.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/fit/fit_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/database.h"
#include "core/format.h"
#include "core/message.h"
#include "dimension/dimension.h"
#include "dimension/fit/fit_tolerance.h"
#include "links/assoc_list.h"
#include "elements/base/database_view.h"
#include "geometry/text_data.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

C_display* screen() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

C_group* drawing_root() {
    return C_database::instance ? C_database::instance->rootGroup() : nullptr;
}

// "%.4f" when the deviation has a fraction of a micrometre, else "%.3f".
C_string limit_text(double v) {
    const double micro = v * 1000.0;
    const bool fraction = std::fabs(micro - std::round(micro)) > 1e-9;
    return C_string(format_string(fraction ? "%.4f" : "%.3f", v));
}

C_text_data table_text(const char* text, const C_point& at, bool countLineEnd) {
    C_text_data t;
    t.position = at;
    t.height = 3.0f;
    t.widthFactor = 0.7f;
    t.lines = 1;
    t.font = settings.dimensionStyle().font;
    t.text = text;
    const int n = static_cast<int>(std::strlen(text));
    t.longestLine = static_cast<std::int16_t>(countLineEnd ? n : n - 1);
    return t;
}

void add_line(C_group& g, const C_point& a, const C_point& b) {
    auto* line = new CLINE(a, b);
    line->changeLineType(0);
    line->changeColor(1);
    line->link(g);
}

CTEXT* add_text(C_group& g, const char* text, const C_point& at, bool countLineEnd, const char* name) {
    auto* t = new CTEXT(table_text(text, at, countLineEnd));
    t->changeColor(2);
    if (name) t->setName(name);
    t->link(g);
    return t;
}

} // namespace

double fit_number(const C_string& text) {
    std::string s = text.text();
    if (settings.decimalComma())
        for (char& c : s)
            if (c == ',') c = '.';
    return std::strtod(s.c_str(), nullptr);
}

C_fit_table& fit_table() {
    static C_fit_table table;
    return table;
}

C_point& fit_table_position() {
    static C_point position(25.0, 25.0);
    return position;
}

int C_fit_table::execute(int subcode, const char* argument) {
    const int value = argument ? std::atoi(argument) : 0;
    if (subcode == 0) tableOn_ = static_cast<std::int16_t>(value);
    if (subcode == 1) fitAsTolerances_ = static_cast<std::int16_t>(value);
    return 0;
}

void C_fit_table::findEntry(const C_geometric* dimension, int& row, int& entry) const {
    row = no_row;
    entry = 0;
    for (int r = 0; r < rowCount_; ++r)
        for (int e = 0; e < rows_[r].count; ++e)
            if (rows_[r].dimensions[e] == dimension) {
                row = r;
                entry = e;
                return;
            }
}

void C_fit_table::removeEntry(int r, int e) {
    if (r < 0 || r >= row_limit || r >= rowCount_) return;
    C_fit_row& row = rows_[r];
    if (row.count < 2) {
        for (int i = r; i + 1 < rowCount_; ++i) swapRows(i, i + 1);
        C_fit_row& last = rows_[rowCount_ - 1];
        last = C_fit_row();
        --rowCount_;
        fit_table_position().y -= 10.0;
        return;
    }
    if (e < 0 || e >= row.count) return;
    for (int i = e; i + 1 < row.count; ++i) row.dimensions[i] = row.dimensions[i + 1];
    row.dimensions[--row.count] = nullptr;
}

bool C_fit_table::newRow(const C_string& nominal, const C_string& fit, const C_string& upper, const C_string& lower,
                         CDIMENSION* dimension, bool fromDeviations) {
    if (rowCount_ >= row_limit) {
        C_message(message_fit_table_full).showBox();
        return false;
    }
    C_fit_row& row = rows_[rowCount_];
    row = C_fit_row();
    row.nominal = nominal;
    row.fit = fit;
    row.maximum = fromDeviations ? limit_text(fit_number(upper)) : upper;
    row.minimum = fromDeviations ? limit_text(fit_number(lower)) : lower;
    row.dimensions[0] = dimension;
    row.count = 1;
    setLimits(rowCount_);
    ++rowCount_;
    return true;
}

void C_fit_table::addDimension() {
    C_fit_tolerance& lookup = fit_tolerance();
    CDIMENSION* d = lookup.element();
    if (!d) return;
    if (rowCount_ >= row_limit) {
        C_message(message_fit_table_full).showBox();
        return;
    }
    const C_string& text = d->params().text;
    const C_string& fit = lookup.designation();
    for (int r = 0; r < rowCount_; ++r) {
        C_fit_row& row = rows_[r];
        if (row.nominal == text && row.fit == fit) {
            if (row.count >= C_fit_row::entry_limit) {
                C_message(message_fit_table_full).showBox();
                return;
            }
            int known = no_row, entry = 0;
            findEntry(d, known, entry);
            if (known == no_row) row.dimensions[row.count++] = d;
            return;
        }
    }
    if (table_) drawTable(1);
    newRow(text, fit, C_string(format_string("%.6f", lookup.upperDeviation())),
           C_string(format_string("%.6f", lookup.lowerDeviation())), d, true);
    fit_table_position().y += 10.0;
    rebuild(fit_table_position());
    drawTable(0);
}

void C_fit_table::setLimits(int r) {
    C_fit_row& row = rows_[r];
    const double n = fit_number(row.nominal);
    const double u = fit_number(row.maximum);
    const double l = fit_number(row.minimum);
    // The number of decimals follows the deviation, not the sum.
    const double uMicro = u * 1000.0, lMicro = l * 1000.0;
    row.maximum = C_string(format_string(std::fabs(uMicro - std::round(uMicro)) > 1e-9 ? "%.4f" : "%.3f", n + u));
    row.minimum = C_string(format_string(std::fabs(lMicro - std::round(lMicro)) > 1e-9 ? "%.4f" : "%.3f", n + l));
}

void C_fit_table::swapRows(int a, int b) {
    std::swap(rows_[a], rows_[b]);
}

void C_fit_table::sortRows() {
    for (int pass = 0; pass < rowCount_; ++pass) {
        bool swapped = false;
        for (int i = 0; i + 1 < rowCount_; ++i)
            if (fit_number(rows_[i].nominal) > fit_number(rows_[i + 1].nominal)) {
                swapRows(i, i + 1);
                swapped = true;
            }
        if (!swapped) break;
    }
}

void C_fit_table::updateColumnOffset() {
    int decimals = 0;
    if (C_group* root = drawing_root())
        for (C_member_iter it(*root); C_geometric* m = it.next();)
            if (m->getType() == dimension_type_code)
                decimals = std::max(decimals, static_cast<const CDIMENSION*>(m)->textDecimals());
    columnOffset_ = C_point(1.8 * decimals, 0.0);
}

void C_fit_table::createDrawing(C_point A) {
    if (table_) {
        while (C_geometric* m = table_->takeFirst()) delete m;
    } else {
        table_ = new C_group;
        if (C_group* root = drawing_root()) table_->link(*root);
    }
    for (C_group*& g : rowGroups_) g = nullptr;
    table_->setName("pmt");
    updateColumnOffset();
    drawHeader(A);
    header_->link(*table_);
}

void C_fit_table::drawHeader(C_point A) {
    const C_point X = columnOffset_;
    header_ = new C_group;
    header_->setName("table_header");
    add_line(*header_, A, A + C_point(81, 0) + X);
    add_line(*header_, A + C_point(81, 0) + X, A + C_point(81, -10) + X);
    add_line(*header_, A + C_point(81, -10) + X, A + C_point(0, -10));
    add_line(*header_, A + C_point(0, -10), A);
    add_line(*header_, A + C_point(26, 0) + X, A + C_point(26, -10) + X);
    add_line(*header_, A + C_point(53.5, 0) + X, A + C_point(53.5, -10) + X);
    add_text(*header_, "Passmass\n", A + C_point(2, -9.5), false, nullptr);
    add_text(*header_, "Groesstmass\n", A + C_point(28, -9.5) + X, false, nullptr);
    add_text(*header_, "Kleinstmass\n", A + C_point(55.5, -9.5) + X, false, nullptr);
}

void C_fit_table::drawRows() {
    const C_point X = columnOffset_;
    for (int i = 0; i < rowCount_; ++i) {
        const C_box box = table_->getBox();
        const C_point p(box.min.x, box.min.y);
        auto* lines = new C_group;
        lines->setName("row_lines");
        add_line(*lines, p, p + C_point(0, -10));
        add_line(*lines, p + C_point(0, -10), p + C_point(81, -10) + X);
        add_line(*lines, p + C_point(81, -10) + X, p + C_point(81, 0) + X);
        add_line(*lines, p + C_point(26, 0) + X, p + C_point(26, -10) + X);
        add_line(*lines, p + C_point(53.5, 0) + X, p + C_point(53.5, -10) + X);
        auto* row = new C_group;
        row->setName("rows");
        const C_fit_row& r = rows_[i];
        add_text(*row, (std::string(r.nominal.text()) + "\n").c_str(), p + C_point(2, -9), true, "measure");
        add_text(*row, (std::string(r.fit.text()) + "\n").c_str(), p + C_point(15, -9) + X, true, "fit_measure");
        add_text(*row, (std::string(r.maximum.text()) + "\n").c_str(), p + C_point(28, -9) + X, true, "maximum");
        add_text(*row, (std::string(r.minimum.text()) + "\n").c_str(), p + C_point(55.5, -9) + X, true, "minimum");
        lines->link(*row);
        row->link(*table_);
        rowGroups_[i] = row;
    }
}

void C_fit_table::rebuild(C_point position) {
    createDrawing(position);
    sortRows();
    drawRows();
}

void C_fit_table::drawTable(int mode) {
    if (table_ && screen()) table_->draw(screen(), static_cast<T_drawmode>(mode));
}

void C_fit_table::deleteGraphics() {
    if (!table_) return;
    C_group* table = table_;
    // The group's destructor tells the table through the group services; it is forgotten
    // before, so that the position set here stays.
    table_ = nullptr;
    header_ = nullptr;
    for (C_group*& g : rowGroups_) g = nullptr;
    delete table;
}

void C_fit_table::clear() {
    table_ = nullptr;
    header_ = nullptr;
    for (C_group*& g : rowGroups_) g = nullptr;
    for (C_fit_row& row : rows_) row = C_fit_row();
    rowCount_ = 0;
}

void C_fit_table::rebuildFromDrawing() {
    C_group* root = drawing_root();
    if (!root) return;
    C_group* found = nullptr;
    auto isTable = [](C_geometric* m) { return m->asGroup() && m->name() == "pmt"; };
    // From the database's list of the root's members where it holds: the members some places
    // ahead are fetched meanwhile (along the ring each one waits for the one before).
    if (const std::vector<C_geometric*>* list = C_database::instance->rootMembersInOrder()) {
        constexpr std::size_t ahead = 8;
        const std::size_t n = list->size();
        C_geometric* const* const order = list->data();
        for (std::size_t i = 0; i < n && !found; ++i) {
            if (i + ahead < n) __builtin_prefetch(order[i + ahead]);
            if (isTable(order[i])) found = order[i]->asGroup();
        }
    } else {
        for (C_member_iter it(*root); C_geometric* m = it.next();)
            if (isTable(m)) {
                found = m->asGroup();
                break;
            }
    }
    if (!found) return;
    table_ = found;
    drawTable(1);
    for (C_fit_row& row : rows_) row = C_fit_row();
    rowCount_ = 0;
    for (C_member_iter it(*root); C_geometric* m = it.next();) {
        if (m->getType() != dimension_type_code) continue;
        auto* d = static_cast<CDIMENSION*>(m);
        const C_dim_params& p = d->params();
        if (p.upper.isEmpty() || p.lower.isEmpty() || p.suffix.isEmpty() || p.suffix == "x45|") continue;
        const C_string fit(p.suffix.text() + 1);
        bool added = false;
        for (int r = 0; r < rowCount_ && !added; ++r)
            if (rows_[r].nominal == p.text && rows_[r].fit == fit) {
                added = true;
                if (rows_[r].count < C_fit_row::entry_limit) rows_[r].dimensions[rows_[r].count++] = d;
            }
        // Pairs beyond the limits of the table are left out.
        if (!added && rowCount_ < row_limit) newRow(p.text, fit, p.upper, p.lower, d, false);
    }
    rebuild(fit_table_position());
    drawTable(0);
}

void C_fit_table::refreshTexts() {
    if (!table_) return;
    updateColumnOffset();
    sortRows();
    for (int i = 0; i < rowCount_; ++i) {
        drawTable(1);
        if (C_group* row = rowGroups_[i]) {
            const C_fit_row& r = rows_[i];
            int n = 0;
            for (C_member_iter it(*row); C_geometric* m = it.next(); ++n) {
                if (n >= 4) break;
                const C_string* value = m->name() == "measure"       ? &r.nominal
                                        : m->name() == "fit_measure" ? &r.fit
                                        : m->name() == "maximum"     ? &r.maximum
                                        : m->name() == "minimum"     ? &r.minimum
                                                                     : nullptr;
                auto* text = dynamic_cast<CTEXT*>(m);
                if (!value || !text) continue;
                C_text_data& t = text->textData();
                t.text = (std::string(value->text()) + "\n").c_str();
                t.longestLine = static_cast<std::int16_t>(t.text.length());
            }
        }
        drawTable(0);
    }
}

void C_fit_table::forget(const C_geometric* dimension) {
    for (;;) {
        int row = no_row, entry = 0;
        findEntry(dimension, row, entry);
        if (row == no_row) return;
        removeEntry(row, entry);
    }
}

void C_fit_table::removeDimension(const C_geometric& dimension) {
    if (!table_) return;
    drawTable(1);
    int row = no_row, entry = 0;
    findEntry(&dimension, row, entry);
    removeEntry(row, entry);
    if (rowCount_ > 0) {
        rebuild(fit_table_position());
        drawTable(0);
    } else {
        if (table_->isLinked()) table_->unlink();
        deleteGraphics();
        fit_table_position() = C_point(25.0, 25.0);
    }
}

void C_fit_table::refreshDimension(CDIMENSION& d) {
    if (d.params().suffix.isEmpty() || !table_) return;
    int row = no_row, entry = 0;
    findEntry(&d, row, entry);
    if (row > row_limit) return;
    removeEntry(row, entry);
    C_fit_tolerance& lookup = fit_tolerance();
    lookup.setElement(&d);
    lookup.execute(0, d.params().suffix.text() + 1);
    lookup.load();
    if (lookup.findRange() == 0) {
        lookup.selectDeviations();
        lookup.formatUpper();
        lookup.formatLower();
        addDimension();
    }
}

// The services the database, the groups and the update list call for the table.
void install_fit_table_services() {
    C_database_services& db = database_services();
    db.hasFitText = [](const C_geometric& e) {
        const auto* d = dynamic_cast<const CDIMENSION*>(&e);
        return d && !d->params().suffix.isEmpty();
    };
    db.removeFromFitTable = [](C_geometric& e) { fit_table().removeDimension(e); };
    C_group_services& groups = group_services();
    groups.fitTableGroup = [] { return fit_table().tableGroup(); };
    groups.fitTableForget = [] { fit_table().clear(); };
    groups.fitTablePosition = [] { return fit_table_position(); };
    groups.setFitTablePosition = [](const C_point& p) { fit_table_position() = p; };
    C_update_list::refreshFitTable = [] { fit_table().refreshTexts(); };
}
