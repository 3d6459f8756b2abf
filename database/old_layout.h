// database/old_layout.h - the older binary drawing layout (versions 200 to 399): its record prefix,
// the limits and messages of its reader, and the old-layout readers of the element classes.
// The reader itself is C_database::retrieveOldFormat (database/database.h).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Element codes map to classes as the reader's table gives them: 1, 2, 19, 20, 21, 81 line;
// 3, 6, 26, 83, 86 arc; 4, 84 ellipse; 14, 94 axis ellipse; 9, 89 axis circle; 8, 28, 29 text;
// 33 point; 22 dimension; 12 hatch; 50, 51 parts list. A class reads only its own data.
#pragma once
#include <cstdint>

class C_geometric;
class C_input_file;
template <class T> class C_tslist;

/// Bytes of the element record prefix in the file.
constexpr int old_record_prefix_size = 60;
/// The prefix buffer handed to the class readers: the prefix bytes as stored, zero-padded.
constexpr int old_record_buffer_size = 64;
/// Records a drawing of the older layout may hold (the record index table).
constexpr int old_record_limit = 30000;
/// The marker of the layer-name table in the area after the origin and scale.
constexpr const char* old_layer_names_marker = "$$EB";
/// Layer numbers from this value up name layer number - 5000.
constexpr int old_layer_number_offset = 5000;
/// Longest layer name the reader takes; a longer length is damage.
constexpr int old_layer_name_limit = 32767;
/// The catalogue messages of the reader: reading starts, unknown record, too many records.
constexpr int old_reading_message = 0;
constexpr int old_unknown_record_message = 92;
constexpr int old_too_many_records_message = 477;

/// The fields of a record prefix (big-endian in the file), as the reader prints them for an
/// unknown record.
struct C_old_record_prefix {
    std::int32_t poi1 = 0;
    std::int32_t poi2 = 0;
    std::int16_t grp = 0;
    std::int16_t eb = 0;
    std::int16_t code = 0;
    std::int16_t la = 0;
    std::int16_t sta = 0;
    std::int16_t col = 0;
    std::int16_t a1 = 0;
    std::int16_t igr = 0;
    std::int32_t alg = 0;
    double x = 0.0;
    double y = 0.0;
    double arc = 0.0;
    double mfak = 0.0;

    /// The fields of the 60 prefix bytes.
    static C_old_record_prefix decode(const unsigned char* bytes);
};

/// A class reader: reads the class data after the prefix into a new element, which it answers
/// (owned by the caller); null when the record is refused (its data read all the same).
using T_old_reader = C_geometric* (*)(C_input_file& in, const unsigned char* record);

/// The old-layout readers of the classes the database does not know itself; each class's own
/// file fills its entry. A null entry makes the reader treat such records as unknown.
struct C_old_layout_readers {
    T_old_reader arc = nullptr;            ///< codes 3, 6, 26, 83, 86
    T_old_reader ellipse = nullptr;        ///< codes 4, 84
    T_old_reader axisEllipse = nullptr;    ///< codes 14, 94
    T_old_reader axisCircle = nullptr;     ///< codes 9, 89
    T_old_reader text = nullptr;           ///< codes 8, 28, 29
    T_old_reader partsList = nullptr;      ///< codes 50, 51 (null: refused, 128 more bytes are read)
    /// Code 12: a hatch whose contour is the pending elements, which then reads its data.
    C_geometric* (*hatch)(C_input_file& in, const unsigned char* record, C_tslist<C_geometric>& contour) = nullptr;
    /// Code 22: a dimension from the current settings. index points at the current record in the
    /// record index table (index[-1], index[-2] ... the earlier ones; count of them before it).
    /// 0 read (out set); 1 refused, the following record's prefix already in record;
    /// 2 or more refused.
    int (*dimension)(C_input_file& in, unsigned char* record, C_geometric* const* index, int count,
                     C_geometric*& out) = nullptr;
};

/// The one set of readers (never null; entries may be).
C_old_layout_readers& old_layout_readers();
