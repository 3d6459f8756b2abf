// dimension/fit/fit_tolerance.h - C_fit_tolerance, the lookup of ISO fits (H7, h6 ...) and general
// tolerance classes (f, m, g, sg) in the tolerance tables "$lib/pmt/*.tol", which writes the
// upper and lower deviation of a dimension's nominal size into its deviation texts.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The built-in function 110 of the dispatcher is this lookup; the dispatcher's function table
// comes with the application shell, which wraps the one object (fit_tolerance()) there.
#pragma once

#include "core/string.h"

class CDIMENSION;

/// Messages of the lookup: no table for the designation, a size outside the table's ranges.
constexpr int message_no_tolerance_table = 850;
constexpr int message_size_out_of_range = 851;

/// The nominal size ranges (lower < size <= upper, millimetres).
constexpr int fit_range_count = 31;
extern const double fit_range_limits[fit_range_count + 1];

class C_fit_tolerance {
public:
    C_fit_tolerance() = default;
    ~C_fit_tolerance() = default;
    C_fit_tolerance(const C_fit_tolerance&) = delete;
    C_fit_tolerance& operator=(const C_fit_tolerance&) = delete;

    /// The built-in function: stores the argument as the designation (the subcode is not used)
    /// and answers 0. A designation is a table name: one that is not made of letters and digits
    /// only is refused (-1) and the designation becomes empty.
    int execute(int subcode, const char* argument);
    void setElement(CDIMENSION* element) { element_ = element; }

    /// Reads the table of the designation for the element: 0 when it was read; -1 (message 850)
    /// when the designation is empty or refused or the table cannot be opened. Every load
    /// starts from empty tables, so that nothing of an earlier table stays behind.
    int load();
    /// The range of the element's nominal size (its text, read with the decimal separator of
    /// the settings): 0 on success; 1 (message 851) for a size not above 0, above 8000 or in a
    /// range the loaded table has no row for (a general table: no value of the class). A
    /// failure clears the deviations.
    int findRange();
    /// The deviations of the range found, in millimetres.
    void selectDeviations();
    /// The element's lower deviation text from the lower deviation ("%6.4f"); nothing
    /// without an element.
    void formatLower();
    /// The element's upper deviation text from the upper deviation ("%6.4f").
    void formatUpper();

    const C_string& designation() const { return designation_; }
    CDIMENSION* element() const { return element_; }
    double lowerDeviation() const { return lowerDeviation_; }
    double upperDeviation() const { return upperDeviation_; }
    int rangeIndex() const { return rangeIndex_; }
    /// Micrometres of row i (0 outside the table).
    double lowerTable(int i) const { return i >= 0 && i < fit_range_count ? lowerTable_[i] : 0.0; }
    double upperTable(int i) const { return i >= 0 && i < fit_range_count ? upperTable_[i] : 0.0; }
    /// The rows the last load read (at most 31).
    int rowCount() const { return rows_; }
    /// The file name of the designation's table for the element ("HH7.tol", "h6.tol",
    /// "l.tol" ...); empty for a refused designation.
    C_string tableName() const;

private:
    void clearTables();
    void clearDeviations();

    CDIMENSION* element_ = nullptr;
    C_string designation_;
    double lowerDeviation_ = 0.0;
    double upperDeviation_ = 0.0;
    int rangeIndex_ = 0;
    double lowerTable_[fit_range_count] = {};
    double upperTable_[fit_range_count] = {};
    int rows_ = 0;
    bool supplied_[fit_range_count] = {};
};

/// The program's one lookup object (built-in function 110).
C_fit_tolerance& fit_tolerance();

/// A table name is letters and digits only, and not empty.
bool is_fit_designation(const char* text);
