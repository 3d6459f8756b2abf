// database/old_layout.cpp - C_database::retrieveOldFormat, the reader of the older binary layout.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/old_layout.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include "database/database.h"
#include "database/spatial_index.h"
#include "database/drawing_header.h"
#include "core/file_stream.h"
#include "core/message.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "settings/settings.h"

namespace {

constexpr int group_name_size = 128;
constexpr double min_squared_length = 1e-6;

std::int32_t be32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]));
}
std::int16_t be16(const unsigned char* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] << 8 | p[1]));
}
double be_double(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool read_doubles(C_input_file& in, double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!in.readValue(v[i])) return false;
    return true;
}

bool skip(C_input_file& in, long n) {
    unsigned char scratch[256];
    while (n > 0) {
        unsigned chunk = n < static_cast<long>(sizeof scratch) ? static_cast<unsigned>(n) : sizeof scratch;
        if (!in.read(scratch, chunk, 0)) return false;
        n -= chunk;
    }
    return true;
}

// The group name of a group start record: text up to its first NUL.
C_string read_group_name(C_input_file& in, bool& ok) {
    unsigned char field[group_name_size];
    ok = in.read(field, sizeof field, 0) != 0;
    int n = 0;
    while (n < group_name_size && field[n]) ++n;
    C_string name;
    name.assign(n, reinterpret_cast<const char*>(field));
    return name;
}

void print_unknown(const C_old_record_prefix& p, int previousCode) {
    std::cout << "UNBEKANNT: code=" << p.code << " ... letztes Element code = " << previousCode << "\n"
              << "poi1 : " << p.poi1 << "\n"
              << "poi2 : " << p.poi2 << "\n"
              << "grp  :  " << p.grp << "\n"
              << "eb   :  " << p.eb << "\n"
              << "code :  " << p.code << "\n"
              << "la   :  " << p.la << "\n"
              << "sta  :  " << p.sta << "\n"
              << "col  :  " << p.col << "\n"
              << "a1   :  " << p.a1 << "\n"
              << "igr  :  " << p.igr << "\n"
              << "alg  :  " << p.alg << "\n"
              << "d.x  :  " << p.x << "\n"
              << "d.y  :  " << p.y << "\n"
              << "d.arc:  " << p.arc << "\n"
              << "mfak :  " << p.mfak << "\n";
}

// An open group of the file: its name and the elements that go into it.
struct C_open_group {
    C_string name;
    C_tslist<C_geometric> members;
};

} // namespace

C_old_layout_readers& old_layout_readers() {
    static C_old_layout_readers readers;
    return readers;
}

C_old_record_prefix C_old_record_prefix::decode(const unsigned char* b) {
    C_old_record_prefix p;
    p.poi1 = be32(b);
    p.poi2 = be32(b + 4);
    p.grp = be16(b + 8);
    p.eb = be16(b + 10);
    p.code = be16(b + 12);
    p.la = be16(b + 14);
    p.sta = be16(b + 16);
    p.col = be16(b + 18);
    p.a1 = be16(b + 20);
    p.igr = be16(b + 22);
    p.alg = be32(b + 24);
    p.x = be_double(b + 28);
    p.y = be_double(b + 36);
    p.arc = be_double(b + 44);
    p.mfak = be_double(b + 52);
    return p;
}

void C_database::applyOldPaperFormat(const unsigned char* headerBlock) {
    settings.setPaperFormat(headerBlock[60] - '0');
}

int C_database::retrieveOldFormat(const char* fileName, C_display* display, C_layer_table* layers, int adopt) {
    int status = 0;
    C_input_file in(fileName, &status);
    if (status != 0) return 0;
    return retrieveOldFormat(in, display, adopt);
}

int C_database::retrieveOldFormat(C_input_file& in, C_display* display, int adopt) {
    C_edit_scope edit;   // the elements read are repaired in place
    unsigned char block[old_header_block_size];
    if (!in.read(block, sizeof block, 0)) {
        modified_ = 1;
        return 1;
    }
    int savedVersion = readVersion;
    readVersion = (block[2] - '0') * 100 + (block[4] - '0') * 10 + (block[5] - '0');
    bool empty = elementCount() <= 1;
    if (adopt && empty) {
        applyOldPaperFormat(block);
        if (C_database_view::current) C_database_view::current->resetView(C_database_view::current->viewWindow());
    }
    if (!adopt) display = nullptr;

    double start[3] = {0.0, 0.0, 1.0};
    bool ok = read_doubles(in, start, 3);
    if (ok && adopt && empty) {
        settings.setOrigin(C_point(start[0], start[1]));
        settings.showScale(start[2]);
    }
    unsigned char area[36];
    ok = ok && in.read(area, sizeof area, 0);
    if (ok && std::memcmp(area, old_layer_names_marker, 4) == 0) {
        std::uint32_t unused = 0, count = 0;
        ok = in.readValue(unused) && in.readValue(count);
        for (std::uint32_t i = 0; ok && i < count; ++i) {
            std::int32_t layer = 0, n = 0;
            ok = in.readValue(layer) && in.readValue(n);
            // A negative or absurd length is damage: the rest of the file cannot be placed.
            if (!ok || n < 0 || n > old_layer_name_limit) {
                ok = false;
                break;
            }
            std::vector<char> name(static_cast<std::size_t>(n) + 1, '\0');
            ok = n == 0 || in.read(name.data(), static_cast<unsigned>(n), 0);
            if (!ok) break;
            if (layer >= old_layer_number_offset) layer -= old_layer_number_offset;
            if (layer >= 0 && layer < C_layer_table::layer_count) {
                C_string text;
                text.assign(n, name.data());
                settings.layerTable().setLayerName(layer, text.text());
            }
        }
    }
    if (ok) {
        std::uint32_t pens = 0;
        ok = in.readValue(pens) && skip(in, static_cast<long>(pens) * 24);
    }
    C_message(old_reading_message).show();

    auto& readers = old_layout_readers();
    std::vector<C_geometric*> index(old_record_limit, nullptr);
    std::vector<C_geometric*> pushedOut;
    std::vector<C_geometric*>* savedPushedOut = pushedOut_;
    pushedOut_ = &pushedOut;
    C_tslist<C_geometric> pending;
    std::vector<C_open_group*> groups;
    int recordIndex = 0;
    int previousCode = 0;
    unsigned char record[old_record_buffer_size] = {};
    bool havePrefix = false;

    auto insertElement = [this](C_geometric* e) { insert(e); };
    auto refuse = [](C_geometric* e) -> C_geometric* {
        delete e;
        return nullptr;
    };

    while (ok) {
        if (!havePrefix) {
            std::memset(record, 0, sizeof record);
            if (!in.read(record, old_record_prefix_size, 0)) break;
        }
        havePrefix = false;
        C_old_record_prefix prefix = C_old_record_prefix::decode(record);
        int code = prefix.code;
        C_geometric* element = nullptr;
        int extraIndex = 0;
        bool known = true;

        switch (code) {
        case 1: case 2: case 19: case 20: case 21: case 81: {
            auto* line = new CLINE;
            if (line->retrieveOldFormat(in, record)) {
                refuse(line);
            } else {
                insertElement(line);
                element = line;
            }
            break;
        }
        case 3: case 6: case 26: case 83: case 86:
        case 4: case 84: case 14: case 94: case 9: case 89: case 8: case 28: case 29: {
            T_old_reader reader = nullptr;
            switch (code) {
            case 4: case 84: reader = readers.ellipse; break;
            case 14: case 94: reader = readers.axisEllipse; break;
            case 9: case 89: reader = readers.axisCircle; break;
            case 8: case 28: case 29: reader = readers.text; break;
            default: reader = readers.arc; break;
            }
            if (!reader) {
                known = false;
                break;
            }
            element = reader(in, record);
            if (element) insertElement(element);
            break;
        }
        case 33: {
            auto* marker = new CMARKER;
            if (marker->retrieveOldFormat(in, record)) {
                refuse(marker);
            } else {
                insertElement(marker);
                element = marker;
            }
            break;
        }
        case 22: {
            if (!readers.dimension) {
                known = false;
                break;
            }
            C_geometric* dim = nullptr;
            int result = readers.dimension(in, record, index.data() + recordIndex, recordIndex, dim);
            if (result == 0 && dim) {
                insertElement(dim);
                element = dim;
                extraIndex = 1;
            } else {
                delete dim;
                if (result == 1)
                    havePrefix = true;
                else
                    extraIndex = 1;
            }
            break;
        }
        case 12: {
            if (!readers.hatch) {
                known = false;
                break;
            }
            element = readers.hatch(in, record, pending);
            pending.clear();
            if (element) insertElement(element);
            break;
        }
        case 11: {
            double v[16];
            read_doubles(in, v, 16);
            break;
        }
        case 50: case 51: {
            C_geometric* list = readers.partsList ? readers.partsList(in, record) : nullptr;
            if (list) {
                insertElement(list);
                element = list;
            } else {
                skip(in, 128);
            }
            break;
        }
        case 15: {
            bool read = false;
            auto* group = new C_open_group;
            group->name = read_group_name(in, read);
            groups.push_back(group);
            break;
        }
        case 16: {
            if (groups.empty()) {
                skip(in, group_name_size);
                break;
            }
            C_open_group* open = groups.back();
            groups.pop_back();
            if (open->members.isEmpty()) {
                skip(in, group_name_size);
            } else {
                auto* group = new C_group(open->members);
                open->members.clear();
                group->readOldName(in, open->name);
                insertElement(group);
                element = group;
            }
            delete open;
            break;
        }
        case 27: {
            double p[4];
            if (!read_doubles(in, p, 4)) break;
            bool styleFour = settings.dimensionStyle().arrow == 4;
            if ((styleFour && prefix.alg == 1) || (!styleFour && prefix.alg == 0)) {
                C_point a(p[0], p[1]), b(p[2], p[3]);
                double length = std::sqrt(a.distance2(b));
                double angle = std::atan2(b.y - a.y, b.x - a.x) - prefix.arc * M_PI / 180.0;
                C_point end(a.x + length * std::cos(angle), a.y + length * std::sin(angle));
                auto* line = new CLINE(a, end);
                line->setAttributesFromRecord(record);
                if (a.distance2(end) > min_squared_length) {
                    insertElement(line);
                    element = line;
                } else {
                    delete line;
                }
            }
            break;
        }
        case 32: {
            double p[6];
            if (!read_doubles(in, p, 6)) break;
            C_point m(p[0], p[1]), l(p[2], p[3]), h(p[4], p[5]);
            if (m.distance2(l) > min_squared_length && m.distance2(h) > min_squared_length) {
                auto* first = new CLINE(m, l);
                first->setAttributesFromRecord(record);
                auto* second = new CLINE(m, h);
                second->setAttributesFromRecord(record);
                insertElement(first);
                insertElement(second);
                element = second;
            }
            break;
        }
        case 10: {
            double v[11];
            read_doubles(in, v, 11);
            break;
        }
        case 30: {
            double v[10];
            read_doubles(in, v, 10);
            break;
        }
        case 18: {
            double v[2];
            read_doubles(in, v, 2);
            break;
        }
        case 31: {
            double v[4];
            read_doubles(in, v, 4);
            break;
        }
        case 88: case 107: case 113:
            break;
        default:
            known = false;
            break;
        }

        if (!known) {
            C_message(old_unknown_record_message).showBox();
            print_unknown(prefix, previousCode);
        } else if (code >= 81 && code <= 89) {
            if (element) {
                pending.append(element);
                element->setDisplayFlag(false);
            }
        } else if (!pending.isEmpty() && code != 11) {
            while (C_geometric* e = pending.get()) remove(e);
        } else if (element) {
            if (display && element->getType() != group_type_code) element->draw(display, normal_mode);
            if (!groups.empty()) groups.back()->members.append(element);
        }

        index[recordIndex] = element;
        ++recordIndex;
        if (extraIndex && recordIndex < old_record_limit) index[recordIndex++] = element;
        previousCode = code;
        if (recordIndex >= old_record_limit) {
            C_message(old_too_many_records_message).showBox();
            break;
        }
    }

    pending.clear();
    for (C_open_group* open : groups) {
        open->members.clear();
        delete open;
    }
    modified_ = 1;
    pushedOut_ = savedPushedOut;
    purgeRemoved();
    for (C_geometric* e : pushedOut)
        if (!e->isLinked()) delete e;
    readVersion = savedVersion;
    return 1;
}
