// elements/arc/fillet.h - CFILLET, the arc that rounds the corner between two lines or arcs and
// follows them through its links.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "elements/arc/arc.h"

class C_database;

/// The type code of CFILLET.
constexpr unsigned char fillet_type_code = 26;
/// Bit of the extra-point flags that keeps the partners' ends where they are.
constexpr unsigned char fillet_keep_partners = 0x10;

class CFILLET : public CARC {
public:
    /// Current attributes, zero arc record, no partners.
    CFILLET();
    /// A fillet to compute between two elements, each with the point that chooses the side.
    CFILLET(C_geometric* first, C_geometric* second, C_point firstPick, C_point secondPick);
    /// The same partners and side points.
    CFILLET(const CFILLET& source);
    CFILLET(const CFILLET& source, C_pointer_map& map);
    ~CFILLET() override = default;

    /// Computes the fillet of that radius between the partners and trims them to it: 1, or 0
    /// when there is none (the arc record then stays as it was).
    int compute(double radius);
    /// Both partners set and each line partner with its untrimmed reference.
    std::int16_t isValid() const;
    void keepPartners();
    /// The plain arc that takes the fillet's place (a new free element, owned by the caller):
    /// the partners forget the fillet, its other links move to the arc. The fillet is left
    /// without partners and links. database may be null (then the drawing that holds the fillet).
    CARC* convertToArc(C_database* database);

    C_geometric* firstElement() const { return first_; }
    C_geometric* secondElement() const { return second_; }
    const C_point& firstPick() const { return firstPick_; }
    const C_point& secondPick() const { return secondPick_; }

    // --- the element interface -------------------------------------------------------------

    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    /// extra: 0 draws on the screen, any other value draws nothing.
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data, int extra) override;
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override;
    void remapLinks(C_pointer_map& map) override;
    void remapReferences(C_pointer_map& map) override;
    /// Also forgets a partner that no fillet link backs: a damaged file can name a record that
    /// was dropped while reading.
    int removeOneSidedLinks() override;
    /// The binary record in modes 1 to 4, 7 and 8 (and every other binary mode), an arc
    /// record in the '@' modes, nothing in modes 5 and 6.
    void store(C_output_file& out) const override;
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return fillet_type_code; }
    void draw(C_display* display, T_drawmode mode) override;
    void print() const override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;

private:
    /// Turns the fillet, computes it with a new radius or moves its side points as the driving
    /// dimension asks.
    void followDimension(C_geometric& dimension);
    int computeLineLine(double radius);
    int computeArcArc(double radius);
    int computeLineArc(double radius, C_geometric* line, C_geometric* arc);
    /// The arc record from the centre and the two tangent points (counter-clockwise, at most
    /// a half turn between them).
    void arcFromCentre(const C_point& centre, double radius, const C_point& t1, const C_point& t2,
                       unsigned char flags, const C_point& extra);
    /// The stretch of a fillet: side points inside, the whole fillet when a partner is gone.
    template <class Inside>
    void stretchWith(Inside inside, const C_point& offset);

    C_point firstPick_;
    C_point secondPick_;
    C_geometric* first_ = nullptr;    ///< not owned
    C_geometric* second_ = nullptr;   ///< not owned
    /// The partners' file identifiers from retrieve until the references are remapped.
    std::uint32_t firstId_ = 0;
    std::uint32_t secondId_ = 0;
    bool idsPending_ = false;
};

/// The element a fillet of a file before version 460 is read as: a plain arc of its geometry
/// (null for anything but a fillet).
C_geometric* fillet_of_old_file(C_geometric& read);
