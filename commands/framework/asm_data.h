// commands/framework/asm_data.h - C_asm_data, the points and elements a running command has
// picked, handed to every step handler.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Two faults that would end the program elsewhere are noted here instead and left to the
// command (C_asm) to answer with a message and a reset: a point read from below the stack,
// and picked elements destroyed while the data was watched (between the command's events and
// while it is suspended). Watched data never keeps a destroyed element: the element's
// destructor tells it, and the next check drops it from the picked list.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/point.h"
#include "core/slist.h"
#include "core/string.h"

class C_geometric;

/// The pointer value that stands in the picked list for a point on no element; never an
/// element, never dereferenced.
inline C_geometric* no_element_marker() {
    return reinterpret_cast<C_geometric*>(std::uintptr_t{1});
}

/// The element of a picked entry: null for null and for the no-element marker.
inline C_geometric* real_element(C_geometric* e) {
    return e == no_element_marker() ? nullptr : e;
}

/// Fault bits of C_asm_data::faults.
enum : std::uint8_t {
    fault_point_stack = 0x01,       ///< a point below the stack was asked for
    fault_deleted_element = 0x02,   ///< a picked element was destroyed while watched
};

class C_asm_data {
public:
    /// No points, marker 0, no picked elements, value 0.0, no reference element, no text.
    C_asm_data();
    /// Releases the point stack and clears the picked list; the elements themselves remain.
    ~C_asm_data();
    C_asm_data(const C_asm_data&) = delete;
    C_asm_data& operator=(const C_asm_data&) = delete;

    /// Frees the point stack, sets the marker to 0, empties the picked list and forgets the
    /// reference element; value and text stay.
    void clear();

    // --- the point stack -----------------------------------------------------------------

    /// Pushes a copy of the point.
    void pushPoint(C_point p);
    /// Point i counted from the top (0 the point pushed last); the point may be changed
    /// through the address. An index outside the stack notes fault_point_stack and answers a
    /// scratch point (0, 0).
    C_point* point(int i);
    int pointCount() const { return static_cast<int>(points_.size()); }

    // --- the picked elements -------------------------------------------------------------

    /// The picked list, for handlers that walk or change it themselves.
    C_tslist<C_geometric>* pickedElements() { return &elements_; }
    const C_tslist<C_geometric>* pickedElements() const { return &elements_; }
    /// A new iterator over the picked list, first element first.
    std::unique_ptr<C_tslist_iter<C_geometric>> elementIterator() const;
    /// Takes the first picked element off the list and answers it, or null if the list is empty.
    C_geometric* takeElement() { return elements_.get(); }
    /// Puts the element in front of the picked list (null is reported by the list).
    void insertElement(C_geometric* element) { elements_.insert(element); }
    /// Puts the element at the end of the picked list.
    void appendElement(C_geometric* element) { elements_.append(element); }
    /// Adds the elements of a selection list, which is empty afterwards: an empty picked list
    /// takes them in their order; a single selected element goes in front unless it is picked
    /// already; otherwise both lists become their sorted union by the comparison (elements
    /// that compare equal once).
    void addSelection(C_tslist<C_geometric>& selection, T_slist_compare compare);

    // --- carried values ------------------------------------------------------------------

    /// A value a step hands on to a later step (a typed distance, radius or angle).
    double value() const { return value_; }
    void setValue(double value) { value_ = value; }
    /// Input marker: bit 1 tells a do-it that a value was typed in.
    std::int16_t marker() const { return marker_; }
    void clearMarker() { marker_ = 0; }
    void addToMarker(std::int16_t n) { marker_ = static_cast<std::int16_t>(marker_ + n); }
    /// An element kept between steps (a picked dimension); null when none.
    C_geometric* referenceElement() const { return reference_; }
    void setReferenceElement(C_geometric* element) { reference_ = element; }
    /// A text kept between steps (the data holds its own copy); empty when none was stored.
    C_string text() const { return text_; }
    void setText(const char* text) { text_ = text; }

    // --- faults and watching ---------------------------------------------------------------

    /// The fault bits noted since the last clearFaults.
    std::uint8_t faults() const { return faults_; }
    void clearFaults() { faults_ = 0; }
    /// From now on, any picked element or the reference element that is destroyed is noted
    /// (fault_deleted_element) and kept for dropDeletedElements. Takes a new snapshot of the
    /// picked elements; elements destroyed before and not dropped yet stay noted.
    void watchElements();
    /// Destroyed elements are no longer noted (a running step may delete what it picked).
    void stopWatching();
    /// Takes the destroyed elements out of the picked list and the reference slot and
    /// answers how many entries went. The fault bit stays.
    int dropDeletedElements();

private:
    friend void asm_data_element_destroyed(const C_geometric* element);

    std::vector<C_point> points_;   ///< oldest first
    C_point scratch_;               ///< answered for an index outside the stack
    std::int16_t marker_ = 0;
    C_tslist<C_geometric> elements_;
    double value_ = 0.0;
    C_geometric* reference_ = nullptr;
    C_string text_;
    std::uint8_t faults_ = 0;
    std::unordered_set<const C_geometric*> watched_;
    std::unordered_set<const C_geometric*> deleted_;
    bool registered_ = false;
};
