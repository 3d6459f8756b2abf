// dimension/fit/fit_table.h - C_fit_table, the table of fitted dimensions drawn in the drawing:
// one row per nominal size and fit with its maximum and minimum size, and the dimensions that
// use each row. The built-in function 111 of the dispatcher is its execute operation.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/string.h"

class CDIMENSION;
class C_geometric;
class C_group;

/// Message of a full table (150 rows) and of a full row (100 dimensions).
constexpr int message_fit_table_full = 852;

struct C_fit_row {
    static constexpr int entry_limit = 100;
    C_string nominal;
    C_string fit;
    C_string maximum;
    C_string minimum;
    CDIMENSION* dimensions[entry_limit] = {};
    std::int16_t count = 0;
};

class C_fit_table {
public:
    static constexpr int row_limit = 150;
    /// The row number findEntry answers for a dimension in no row.
    static constexpr int no_row = 151;

    C_fit_table() = default;
    C_fit_table(const C_fit_table&) = delete;
    C_fit_table& operator=(const C_fit_table&) = delete;

    /// Built-in 111: subcode 0 sets the table option, 1 the fit-as-tolerances option, each to
    /// the number of the text (no number: 0); other subcodes change nothing. Answers 0.
    int execute(int subcode, const char* argument);
    /// The first row holding the dimension and its place there; row no_row when none.
    void findEntry(const C_geometric* dimension, int& row, int& entry) const;
    /// Takes the entry out of the row; a row left without dimensions is deleted (the table
    /// position moves down by 10). Rows above 149 are ignored.
    void removeEntry(int row, int entry);
    /// Adds the dimension of the fit tolerance object with its fit and deviations. A full
    /// table, or a full row for its size and fit, refuses it with message 852.
    void addDimension();
    /// Redraws the whole table at the position.
    void rebuild(C_point position);
    /// Deletes the drawn table with its members.
    void deleteGraphics();
    /// The rows of the dimensions of the drawing (after an import), when it holds a table.
    void rebuildFromDrawing();
    /// Sorts the rows and writes their strings into the drawn texts.
    void refreshTexts();
    /// Forgets the drawing (its elements belong to the discarded drawing) and every row.
    void clear();
    /// The table of a dimension removed from the drawing: rebuilt, or gone with its last row.
    void removeDimension(const C_geometric& dimension);
    /// Takes every entry of a dimension that is going away out of the rows (no drawing).
    void forget(const C_geometric* dimension);
    /// Takes a dimension's entry out, looks its fit up again and enters it again; nothing
    /// unless the dimension has a fit text and the table is drawn.
    void refreshDimension(CDIMENSION& dimension);

    void createDrawing(C_point position);
    void drawHeader(C_point position);
    void drawRows();
    void sortRows();
    void swapRows(int a, int b);
    void setLimits(int row);
    void updateColumnOffset();

    C_group* tableGroup() const { return table_; }
    /// The drawn group of row i; null when the row is not drawn.
    C_group* rowGraphics(int i) const { return i >= 0 && i < row_limit ? rowGroups_[i] : nullptr; }
    int tableOn() const { return tableOn_; }
    int fitAsTolerances() const { return fitAsTolerances_; }
    int rowCount() const { return rowCount_; }
    const C_fit_row& row(int i) const { return rows_[i]; }
    C_point columnOffset() const { return columnOffset_; }

private:
    void drawTable(int mode);
    /// A new row for the values, its limits set; false (message 852) when the table is full.
    bool newRow(const C_string& nominal, const C_string& fit, const C_string& upper, const C_string& lower,
                CDIMENSION* dimension, bool fromDeviations);

    C_group* table_ = nullptr;
    C_group* header_ = nullptr;
    C_group* rowGroups_[row_limit] = {};
    C_point columnOffset_;
    std::int16_t tableOn_ = 0;
    std::int16_t fitAsTolerances_ = 0;
    std::int16_t rowCount_ = 0;
    C_fit_row rows_[row_limit];
};

/// The program's one fit table.
C_fit_table& fit_table();
/// The upper left corner of the table header; (25, 25) at program start.
C_point& fit_table_position();
/// A number read with the decimal separator of the settings ("20,5" with the decimal comma).
double fit_number(const C_string& text);
/// Fills the database, group and update-list services of the table (done once by the
/// dimension classes).
void install_fit_table_services();
