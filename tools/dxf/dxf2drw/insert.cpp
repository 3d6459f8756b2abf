// tools/dxf/dxf2drw/insert.cpp - INSERT and DIMENSION of C_dxf_importer: each insertion at top
// level becomes a group holding a transformed copy of its block, nested insertions included,
// with the values given by the layer or by the block resolved; the ATTRIBs that follow.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A block's elements keep their open values (255 by layer, 254 and colour 0 by block) until a
// top-level insertion copies them: each level of insertion resolves what its block leaves open
// with the values of the reference that places it, and every element of the expansion lies on
// the top-level insertion's layer. A block that inserts itself, directly or through others, is
// refused, and so are expansions beyond the depth and element limits.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/convert_impl.h"
#include "tools/dxf/dxf2drw/importer.h"
#include "tools/dxf/dxf2drw/source.h"

namespace dxf2drw {

using dxf_common::message_text;

namespace {

// I + R(r) S(sx, sy) (P - B).
C_transform insertion_transform(const C_point& base, const C_point& at, double sx, double sy, double radians) {
    return C_transform::translation(at.x, at.y) * C_transform::rotation(radians) * C_transform::scaling(sx, sy) *
           C_transform::translation(-base.x, -base.y);
}

// The insertion point of the copy in column c and row r of an array inserted at at.
C_point array_point(const C_point& at, double radians, long c, long r, double columnSpacing, double rowSpacing) {
    const double dx = static_cast<double>(c) * columnSpacing, dy = static_cast<double>(r) * rowSpacing;
    return C_point(at.x + dx * std::cos(radians) - dy * std::sin(radians),
                   at.y + dx * std::sin(radians) + dy * std::cos(radians));
}

// copies times size, the most being cap.
long times(long copies, long size, long cap) {
    return size > 0 && copies > cap / size ? cap : std::min(cap, copies * size);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// What placeCopy makes of a member: one element, or a group with its members.
long copy_size(const C_geometric& member) {
    switch (member.getType()) {
    case type_group: {
        long n = 1;
        for_each_member(static_cast<const C_group&>(member), [&](const C_geometric& inner) { n += copy_size(inner); });
        return n;
    }
    case type_arc:
    case type_marker:
    case type_line:
    case type_ellipse:
    case type_text:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// --- resolving -----------------------------------------------------------------------------------

void C_dxf_importer::resolve(C_geometric& e, const C_context& ctx) const {
    C_element* element = e.asElement();
    if (!element) return;
    C_attributes& a = element->attributes();
    const DxfLayer& own = layerEntry(a.layer);
    // Elements on DXF's layer "0" take the layer of the insertion.
    const DxfLayer& layer = own.name == "0" ? layerEntry(ctx.layerEntry) : own;
    if (a.lineType == by_block_line_type) a.lineType = static_cast<std::uint8_t>(ctx.lineType);
    else if (a.lineType == by_layer) a.lineType = static_cast<std::uint8_t>(layer.lineType);
    if (a.colour == by_block_colour) {
        a.colour = static_cast<std::uint8_t>(ctx.colour);
        a.pen = static_cast<std::uint8_t>(ctx.pen);
    } else if (a.colour == by_layer) {
        a.colour = static_cast<std::uint8_t>(layer.colour);
        a.pen = static_cast<std::uint8_t>(layer.pen);
    }
    if (e.getType() == type_text) a.lineType = 0;
    a.layer = ctx.layerByte;
}

void C_dxf_importer::placeCopy(const C_geometric& member, const C_transform& m, bool similar, const C_context& ctx,
                               C_group& target) {
    std::unique_ptr<C_geometric> e;
    switch (member.getType()) {
    case type_arc:
        // Under unequal scaling an arc goes on as an ellipse.
        if (similar) e = member.copy();
        else e = std::make_unique<CELLIPSE>(static_cast<const CARC&>(member));
        break;
    case type_group: {
        ++expanded_;
        auto g = std::make_unique<C_group>();
        for_each_member_oldest_first(static_cast<const C_group&>(member),
                        [&](const C_geometric& inner) { placeCopy(inner, m, similar, ctx, *g); });
        target.link(std::move(g));
        return;
    }
    case type_marker:
    case type_line:
    case type_ellipse:
    case type_text:
        e = member.copy();
        break;
    default:
        return;
    }
    ++expanded_;
    e->transform(m);
    resolve(*e, ctx);
    target.link(std::move(e));
}

std::string group_name_of_block(const std::string& block) {
    // Anonymous blocks ("*U1", "*X2", "*D3") and the numbered ones drw2dxf gives unnamed groups,
    // shapes, contours, part lists and coordinate tables stand for no name of their own.
    if (block.empty() || block[0] == '*') return std::string();
    for (const char* fixed : {"NARC", "NELLIPSE", "SELLIPSE", "N_MEMARKER", "N_memarker"})
        if (block == fixed) return std::string();
    for (const char* prefix : {"H", "U", "N_AR", "N_PL", "N_PC", "ELLIPSE", "BELLIPSE"}) {
        const std::size_t k = std::strlen(prefix);
        if (block.size() > k && block.compare(0, k, prefix) == 0 &&
            block.find_first_not_of("0123456789", k) == std::string::npos)
            return std::string();
    }
    return block;
}

void C_dxf_importer::skipInsertion(int message, const std::string& block) {
    // The element limit is said once; each insertion it leaves out is counted and named.
    if (message != 123) std::fprintf(err_, "%s %s\n", message_text(message), block.c_str());
    else if (!budgetNoted_) std::fprintf(err_, "%s\n", message_text(message));
    if (message == 123) budgetNoted_ = true;
    leftOut_.add("INSERT " + block);
}

long C_dxf_importer::expansionSize(int root) {
    if (expansionSizes_.size() < blocks_.size()) expansionSizes_.resize(blocks_.size(), -1);
    if (expansionSizes_[static_cast<std::size_t>(root)] >= 0) return expansionSizes_[static_cast<std::size_t>(root)];
    const long cap = limits_.elements + 1;
    // Depth first on a stack of its own: a chain of many blocks needs no deep recursion. A block
    // met again on its own chain adds nothing, as its expansion passes it over.
    struct C_frame {
        int block;
        std::vector<std::pair<int, long>> inserted;   // the block and how many copies
        std::size_t next = 0;
        long size = 0;
    };
    std::vector<C_frame> stack;
    auto enter = [&](int index) {
        C_frame f;
        f.block = index;
        for_each_member(*blocks_[static_cast<std::size_t>(index)].group, [&](const C_geometric& member) {
            if (member.getType() != type_insert) {
                f.size = std::min(cap, f.size + copy_size(member));
                return;
            }
            // A name without a block ends the run when the expansion meets it.
            const auto& ref = static_cast<const CINSERT&>(member);
            auto it = blockIndex_.find(upper(ref.blockName()));
            if (it != blockIndex_.end()) f.inserted.emplace_back(it->second, times(ref.columns(), ref.rows(), cap));
        });
        expansionSizes_[static_cast<std::size_t>(index)] = -2;
        stack.push_back(std::move(f));
    };
    enter(root);
    for (;;) {
        C_frame& f = stack.back();
        if (f.next < f.inserted.size() && f.size < cap) {
            const auto [inner, copies] = f.inserted[f.next];
            const long known = expansionSizes_[static_cast<std::size_t>(inner)];
            if (known == -1) {
                enter(inner);   // its size is added when it is done, with f.next still on it
                continue;
            }
            ++f.next;
            if (known >= 0) f.size = std::min(cap, f.size + times(copies, 1 + known, cap));
            continue;
        }
        const long size = f.size;
        expansionSizes_[static_cast<std::size_t>(f.block)] = size;
        stack.pop_back();
        if (stack.empty()) return size;
        C_frame& outer = stack.back();
        const long copies = outer.inserted[outer.next++].second;
        outer.size = std::min(cap, outer.size + times(copies, 1 + size, cap));
    }
}

std::unique_ptr<C_group> C_dxf_importer::expandBlock(int blockIndex, const C_transform& m, const C_context& ctx,
                                                     int depth) {
    auto result = std::make_unique<C_group>();
    const DxfBlock& block = blocks_[static_cast<std::size_t>(blockIndex)];
    result->setName(group_name_of_block(block.name));
    if (expanding_.size() < blocks_.size()) expanding_.resize(blocks_.size(), false);
    if (expanding_[static_cast<std::size_t>(blockIndex)]) {
        skipInsertion(121, block.name);
        return result;
    }
    if (depth > limits_.depth) {
        skipInsertion(122, block.name);
        return result;
    }
    expanding_[static_cast<std::size_t>(blockIndex)] = true;
    bool similar = m.isSimilarity();
    bool cut = false;
    // In the order of the definition, so that the copy keeps the order of the original.
    for_each_member_oldest_first(*block.group, [&](const C_geometric& member) {
        if (expanded_ >= limits_.elements) {
            cut = true;
            return;
        }
        if (member.getType() != type_insert) {
            placeCopy(member, m, similar, ctx, *result);
            return;
        }
        const auto& ref = static_cast<const CINSERT&>(member);
        const C_attributes& a = ref.attributes();
        // The reference's own values, with what it leaves open taken from this insertion.
        const DxfLayer& own = layerEntry(a.layer);
        C_context inner;
        inner.layerEntry = own.name == "0" ? ctx.layerEntry : a.layer;
        const DxfLayer& layer = layerEntry(inner.layerEntry);
        inner.lineType = a.lineType == by_block_line_type ? ctx.lineType
                         : a.lineType == by_layer         ? layer.lineType
                                                          : a.lineType;
        if (a.colour == by_block_colour) {
            inner.colour = ctx.colour;
            inner.pen = ctx.pen;
        } else if (a.colour == by_layer) {
            inner.colour = layer.colour;
            inner.pen = layer.pen;
        } else {
            inner.colour = a.colour;
            inner.pen = a.pen;
        }
        inner.layerByte = ctx.layerByte;
        int index = blockIndexOf(ref.blockName());
        if (index < 0) {
            leftOut_.add("INSERT " + ref.blockName());
            return;
        }
        const DxfBlock& target = blocks_[static_cast<std::size_t>(index)];
        const double radians = ref.degrees() * degree;
        for (long r = 0; r < ref.rows() && !cut; ++r)
            for (long c = 0; c < ref.columns(); ++c) {
                if (expanded_ >= limits_.elements) {
                    cut = true;
                    break;
                }
                const C_point at = array_point(ref.point(), radians, c, r, ref.columnSpacing(), ref.rowSpacing());
                C_transform t = m * insertion_transform(target.base, at, ref.xScale(), ref.yScale(), radians);
                auto sub = expandBlock(index, t, inner, depth + 1);
                if (!sub->isEmpty()) {
                    ++expanded_;
                    result->link(std::move(sub));
                }
            }
    });
    if (cut) skipInsertion(123, block.name);
    expanding_[static_cast<std::size_t>(blockIndex)] = false;
    return result;
}

// --- top level -----------------------------------------------------------------------------------

C_dxf_importer::C_insert_values C_dxf_importer::readInsertValues(bool dimension, bool lookUp) {
    C_insert_values r;
    C_point clonePoint;
    while (int c = readEntityPair()) {
        switch (c) {
        case 2:
            r.name = value_;
            if (lookUp) r.index = blockIndexOf(value_);
            break;
        case 6: takeLineType(r.v); break;
        case 8: currentLayer_ = selectLayer(value_); break;
        case 10: r.at = C_point(x_, y_); break;
        case 12: clonePoint = C_point(static_cast<float>(x_), static_cast<float>(y_)); break;
        case 41: r.sx = real_; break;
        case 42: r.sy = real_; break;
        case 50: r.degrees = angle_; break;
        case 62: takeColour(r.v); break;
        case 66: r.follows = int_; break;
        case 70: r.columns = flag_ > 1 ? flag_ : 1; break;
        case 71: r.rows = flag_ > 1 ? flag_ : 1; break;
        case 44: r.columnSpacing = real_; break;
        case 45: r.rowSpacing = real_; break;
        default: break;
        }
    }
    if (dimension) {
        r.at = clonePoint;
        r.sx = r.sy = 1.0;
        r.degrees = 0.0;
        r.columns = r.rows = 1;
    }
    return r;
}

void C_dxf_importer::attachAttributes(C_group& target) {
    long pos = source_.position();
    if (readPair() == 0 && startsWith("ATTRIB")) convertAttributes(target);
    else source_.seek(pos);
}

void C_dxf_importer::convertInsert(bool dimension) {
    C_insert_values r = readInsertValues(dimension, true);
    const C_entity_values& v = r.v;
    int index = r.index;
    if (index < 0) {
        // A reference without a name, or to a block the file does not define: left out.
        if (r.name.empty()) blockIndexOf(r.name);
        leftOut_.add((dimension ? "DIMENSION " : "INSERT ") + r.name);
        if (r.follows == 1) {
            C_group attributes;   // read past with the reference, and left out with it
            attachAttributes(attributes);
        }
        return;
    }
    const DxfLayer& layer = layerEntry(currentLayerEntry_);
    C_context ctx;
    ctx.layerEntry = currentLayerEntry_;
    ctx.lineType = lineTypeOf(v, false, layer);
    if (!v.hasColour) {
        ctx.colour = layer.colour;
        ctx.pen = layer.pen;
    } else if (v.dxfColour == 0) {
        topLevelByBlock(ctx.colour, ctx.pen);
    } else {
        ctx.colour = colourOf(v.dxfColour);
        ctx.pen = penOf(v.dxfColour);
    }
    if (dimension) applyKindLayer("DIMENSION");
    ctx.layerByte = layerByte();
    const DxfBlock& block = blocks_[static_cast<std::size_t>(index)];
    // Counted before it is made: an insertion beyond the element limit is left out whole, at
    // once, and named.
    // Counted before it is made: an insertion beyond the element limit is left out whole, at
    // once, and named; an array counts every copy.
    const long cap = limits_.elements + 1;
    const long copies = times(r.columns, r.rows, cap);
    const bool fits = expanded_ + times(copies, 1 + expansionSize(index), cap) <= limits_.elements;
    const double radians = r.degrees * degree;
    if (!fits) {
        skipInsertion(123, block.name);
        auto group = std::make_unique<C_group>();
        if (r.follows == 1) attachAttributes(*group);
        if (!group->isEmpty()) db_.insert(std::move(group));
        return;
    }
    for (long row = 0; row < r.rows; ++row)
        for (long column = 0; column < r.columns; ++column) {
            ++expanded_;
            const C_point at = array_point(r.at, radians, column, row, r.columnSpacing, r.rowSpacing);
            auto group = expandBlock(index, insertion_transform(block.base, at, r.sx, r.sy, radians), ctx, 0);
            // The reference's attributes go with its first copy.
            if (row == 0 && column == 0 && r.follows == 1) attachAttributes(*group);
            db_.insert(std::move(group));
        }
}

// --- inside block definitions --------------------------------------------------------------------

void C_dxf_importer::readInsertReference(bool dimension) {
    C_insert_values r = readInsertValues(dimension, false);
    if (dimension) applyKindLayer("DIMENSION");
    // Open values stay open: the insertion that places this block resolves them.
    C_attributes a = entityAttributes(r.v, true, true);
    auto ref = std::make_unique<CINSERT>(a, r.at, r.name, r.sx, r.sy, r.degrees);
    ref->setArray(r.columns, r.rows, r.columnSpacing, r.rowSpacing);
    if (r.follows == 1 && blockGroup_) attachAttributes(*blockGroup_);
    place(std::move(ref), true);
}

// --- attributes ----------------------------------------------------------------------------------

void C_dxf_importer::convertAttributes(C_group& target) {
    // The values live for the whole run of ATTRIBs: one that lacks a value takes the one
    // before it.
    C_text_data t;
    C_entity_values v;
    std::string text;
    C_text_place where;
    int flags = 0;
    // An attribute's style gives its font and width factor, as a TEXT's does.
    std::string style = "STANDARD";
    const std::string* font = config_.fontFor(style);
    double widthFactor = config_.widthFactor(&style);
    for (;;) {
        long endPos = 0;
        const long lostBefore = lost_characters();
        for (;;) {
            long pos = source_.position();
            int c = readPair();
            if (c == 0) {
                endPos = pos;
                break;
            }
            switch (c) {
            case 1: text = value_; break;
            case 7:
                style = value_;
                font = config_.fontFor(style);
                widthFactor = config_.widthFactor(&style);
                break;
            case 8: currentLayer_ = selectLayer(value_); break;
            case 62: takeColour(v); break;
            case 70: flags = flag_; break;
            case 74: where.vertical = flag_; break;
            default: takeTextValue(c, t, where); break;
            }
        }
        if (flags == 0) {
            if (config_.isEnabled("ATTRIB")) {
                protocol_.count(1, "ATTRIB");
                C_attributes a = entityAttributes(v, false, false);
                applyKindLayer("ATTRIB");
                a.layer = layerByte();
                C_text_data at = t;
                if (lost_characters() > lostBefore) ++lostTexts_;
                at.widthFactor = static_cast<float>(widthFactor);
                where.apply(at);
                finishText(at, text, false, font, style);
                target.link(std::make_unique<CTEXT>(a, std::move(at)));
            } else {
                protocol_.count(0, "ATTRIB");
            }
        }
        if (startsWith("ATTRIB")) continue;
        if (startsWith("SEQEND")) {
            skipEntity();
        } else {
            source_.seek(endPos);   // no SEQEND: the next entity is read as usual
        }
        return;
    }
}

} // namespace dxf2drw
