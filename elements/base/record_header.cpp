// elements/base/record_header.cpp - the common prefix of the element records of the drawing file:
// marker, type code, identifiers, links, tag, state byte and name.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstring>

#include "links/assoc_list.h"
#include "core/file_stream.h"
#include "elements/base/factory.h"
#include "core/pointer_map.h"
#include "elements/base/geometric.h"
#include "settings/settings.h"

namespace {

// Link targets and partners hold their file identifier until the references are remapped.
C_geometric* identifier_slot(std::uint32_t id) {
    return reinterpret_cast<C_geometric*>(static_cast<std::uintptr_t>(id));
}

std::uint32_t identifier_of(const C_geometric* element, bool resolved) {
    if (!element) return 0;
    if (!resolved) return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(element));
    return element->fileId();
}

} // namespace

void C_geometric::storeHeader(C_output_file& out, unsigned char type, const unsigned char* tail,
                              std::size_t tailSize) const {
    if (element_factory::recordObserver) element_factory::recordObserver->recordWritten(fileId());
    bool resolved = !unresolved_;
    const int mode = settings.outputMode();
    const bool partnerField = mode >= 1 && mode <= 4;
    const C_string& tagText = storedTag();
    const std::size_t tagLength = static_cast<std::size_t>(tagText.length());
    const std::size_t nameLength = static_cast<std::size_t>(name_.length());
    // The record so far is composed in a block and written at once when it fits (as nearly
    // every record does); the same bytes as the value-by-value writes below.
    constexpr std::size_t block_size = 512;
    constexpr std::size_t after_links = 2 + 2 + 1 + 2;   // end of links, two lengths, state
    constexpr std::size_t fixed = 4 + 1 + 4 + 4 + after_links;
    if (fixed + tagLength + nameLength + tailSize <= block_size) {
        unsigned char block[block_size];
        unsigned char* at = block;
        // Where the links end at the latest: the rest of the record comes after them.
        const unsigned char* linksEnd = block + (block_size - after_links - tagLength - nameLength - tailSize);
        auto put = [&at](auto value) {
            if constexpr (sizeof value == 1) {
                *at++ = static_cast<unsigned char>(value);
            } else {
                std::memcpy(at, file_order(value).data(), sizeof value);
                at += sizeof value;
            }
        };
        auto put_bytes = [&at](const void* bytes, std::size_t n) {
            if (n == 0) return;
            std::memcpy(at, bytes, n);
            at += n;
        };
        put(element_record_marker);
        put(type);
        put(fileId_);
        if (partnerField) put(identifier_of(partner_, resolved));
        bool fits = true;
        for (const C_assoc_node* node = links_.first(); node; node = node->next) {
            std::int16_t n = static_cast<std::int16_t>(link_data_size(node->data));
            const std::size_t bytes = n > 0 ? static_cast<std::size_t>(n) : 0;
            if (static_cast<std::size_t>(linksEnd - at) < 8 + bytes) {
                fits = false;
                break;
            }
            put(node->role);
            put(identifier_of(node->other, resolved));
            put(n);
            if (bytes) {
                // The block lands reversed, as the reversing write of the stream gives it.
                const unsigned char* data = link_data_bytes(node->data);
                if (C_file_stream::swapBytes)
                    for (std::size_t i = 0; i < bytes; ++i) *at++ = data[bytes - 1 - i];
                else
                    put_bytes(data, bytes);
            }
        }
        if (fits) {
            put(static_cast<std::int16_t>(0));
            put(static_cast<std::int16_t>(tagLength));
            put_bytes(tagText.text(), tagLength);
            put(static_cast<std::uint8_t>(flags_ & ~state_linked));
            put(static_cast<std::int16_t>(nameLength));
            put_bytes(name_.text(), nameLength);
            put_bytes(tail, tailSize);
            out.write(block, static_cast<unsigned>(at - block), 0);
            return;
        }
        // Links of more than the block holds: nothing was written yet, the writes below go on.
    }
    out.writeValue(element_record_marker);
    out.writeValue(type);
    out.writeValue(fileId_);
    if (partnerField) out.writeValue(identifier_of(partner_, resolved));
    for (const C_assoc_node* node = links_.first(); node; node = node->next) {
        out.writeValue(node->role);
        out.writeValue(identifier_of(node->other, resolved));
        std::int16_t n = static_cast<std::int16_t>(link_data_size(node->data));
        out.writeValue(n);
        // The block goes through the reversing write as a whole: its bytes land reversed.
        if (n > 0) out.write(link_data_bytes(node->data), static_cast<unsigned>(n), C_file_stream::swapBytes);
    }
    out.writeValue(static_cast<std::int16_t>(0));
    out.writeString(tagText);
    out.writeValue(static_cast<std::uint8_t>(flags_ & ~state_linked));
    out.writeString(name_);
    if (tailSize) out.write(tail, static_cast<unsigned>(tailSize), 0);
}

bool C_geometric::retrieveUsualHeader(C_input_file& in, C_pointer_map& map, bool partnerField) {
    if (!name_.isNull()) return false;
    constexpr int most_links = 8;
    struct Link {
        std::int16_t role;
        std::uint32_t other;
    } links[most_links];
    int count = 0;
    const std::size_t have = in.buffered();
    const std::size_t fixed = partnerField ? 10 : 6;
    if (have < fixed) return false;
    const unsigned char* const start = in.peek(have);
    const unsigned char* const end = start + have;
    const unsigned char* p = start;
    const auto id = C_input_file::valueAt<std::uint32_t>(p);
    const std::uint32_t partnerId = partnerField ? C_input_file::valueAt<std::uint32_t>(p + 4) : 0;
    p += fixed;
    auto role = C_input_file::valueAt<std::int16_t>(p - 2);
    while (role != 0) {
        if (end - p < 8) return false;
        const auto other = C_input_file::valueAt<std::uint32_t>(p);
        if (C_input_file::valueAt<std::int16_t>(p + 4) > 0) return false;   // a data block
        if (other != 0) {
            if (count == most_links) return false;
            links[count++] = Link{role, other};
        }
        role = C_input_file::valueAt<std::int16_t>(p + 6);
        p += 8;
    }
    // Both string lengths zero, whatever the byte order.
    if (end - p < 5 || (p[0] | p[1] | p[3] | p[4]) != 0) return false;
    const std::uint8_t state = p[2];
    in.skip(static_cast<std::size_t>(p + 5 - start));

    symbolicPointer_ = id;
    map.insert(id, this);
    unresolved_ = true;
    if (partnerField) partner_ = identifier_slot(partnerId);
    for (int i = 0; i < count; ++i) links_.prepend(links[i].role, identifier_slot(links[i].other), nullptr);
    tag_.reset();
    flags_ = static_cast<std::uint8_t>(state & ~(state_linked | state_marked));
    return true;
}

int C_geometric::retrieveHeader(C_input_file& in, C_pointer_map& map) {
    const long at = in.offset() - 1;
    element_factory::noteHeaderStart(at);
    const bool partnerField = element_host().readsPartnerIdentifier();
    int read = 0;
    if (retrieveUsualHeader(in, map, partnerField))
        read = in.failed() ? 0 : 1;
    else
        read = retrieveAnyHeader(in, map, partnerField);
    // The map keeps the first element of an identifier: another one there was read before.
    if (read && element_factory::loadNotes) {
        const auto id = static_cast<std::uint32_t>(symbolicPointer_);
        element_factory::noteIdentifier(at, id, id != 0 && map.find(id) != this);
    }
    return read;
}

// Out of line, so that the usual prefix does not pay for this one's strings and blocks.
[[gnu::noinline]] int C_geometric::retrieveAnyHeader(C_input_file& in, C_pointer_map& map, bool partnerField) {
    std::uint32_t id = 0;
    if (!in.readValue(id)) return 0;
    symbolicPointer_ = id;
    map.insert(id, this);
    unresolved_ = true;
    if (partnerField) {
        std::uint32_t partnerId = 0;
        if (!in.readValue(partnerId)) return 0;
        partner_ = identifier_slot(partnerId);
    }
    std::int16_t role = 0;
    if (!in.readValue(role)) return 0;
    while (role != 0) {
        std::uint32_t other = 0;
        std::int16_t n = 0;
        if (!in.readValue(other) || !in.readValue(n)) return 0;
        // A count below 1 (0, or 0xFFFF for -1) announces no data block.
        void* block = nullptr;
        if (n > 0) {
            block = link_data_new(nullptr, n);
            if (!in.read(link_data_bytes(block), static_cast<unsigned>(n), C_file_stream::swapBytes)) {
                link_data_free(block);
                return 0;
            }
        }
        if (other != 0)
            links_.prepend(role, identifier_slot(other), block);
        else
            link_data_free(block);
        if (!in.readValue(role)) return 0;
    }
    C_string tag;
    if (in.readString(tag) != 2) return 0;
    setTag(tag.isNull() ? nullptr : std::make_shared<const C_string>(std::move(tag)));
    std::uint8_t state = 0;
    if (!in.readValue(state)) return 0;
    // The ring and traversal bits describe this run only; a file that has them set must not
    // make a free element look linked or marked.
    flags_ = static_cast<std::uint8_t>(state & ~(state_linked | state_marked));
    if (in.readString(name_) != 2) return 0;
    return in.failed() ? 0 : 1;
}
