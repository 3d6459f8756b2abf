// elements/text/valuetext.cpp - CVALUETEXT: construction, the symbol and its file, records,
// display text, drawing, transformations and the link to a variable dimension.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/valuetext.h"

#include <cmath>
#include <cstring>
#include <iostream>

#include "database/database.h"
#include "display/display.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "core/pointer_map.h"
#include "core/transform.h"
#include "elements/base/database_view.h"
#include "elements/base/factory.h"
#include "elements/base/single_point.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/point/refdrawing.h"
#include "elements/text/label_impl.h"
#include "elements/text/text.h"
#include "settings/settings.h"

int value_display_mode = 0;

namespace {

constexpr unsigned char hatch_type_code = 18;
constexpr double box_half_size = 0.02;

bool same_text(const C_string& a, const C_string& b) {
    return std::strcmp(a.text(), b.text()) == 0;
}

// The symbol's elements go together: detaching from one another would act on the edited
// drawing.
void delete_symbol(C_geometric* symbol) {
    const bool bulk = C_geometric::bulkDelete;
    C_geometric::bulkDelete = true;
    delete symbol;
    C_geometric::bulkDelete = bulk;
}

C_geometric* private_copy(const C_geometric* symbol, C_pointer_map& map) {
    if (!symbol) return nullptr;
    C_geometric* copy = symbol->copyFor(map);
    if (!copy) return nullptr;
    copy->remapLinks(map);
    copy->setOwner(nullptr);
    return copy;
}

C_geometric* private_copy(const C_geometric* symbol) {
    C_pointer_map map;
    return private_copy(symbol, map);
}

// While a drawing is read the message is a line of the load's report: a box would stop every
// load that no one watches.
void show_symbol_message(const char* text, const C_string& fileName) {
    if (element_factory::noteRemark(std::string(text) + fileName.text())) return;
    C_message(2, text, 2, fileName.text()).showBox();
}

} // namespace

// --- construction ----------------------------------------------------------------------------

void CVALUETEXT::applyLayerSetting() {
    if (settings.pelmatronikLayer() != 0) setLayer(static_cast<unsigned char>(settings.pelmatronikLayer()));
}

CVALUETEXT::CVALUETEXT() {
    applyLayerSetting();
}

CVALUETEXT::CVALUETEXT(const C_valuetext_record& r)
    : position_(r.position), angle_(r.angle), kind_(r.kind), fileName_(r.fileName), symbol_(private_copy(r.symbol)),
      label_(r.label), value_(r.value), scale_(r.scale) {
    applyLayerSetting();
}

CVALUETEXT::CVALUETEXT(const CVALUETEXT& s)
    : C_element(s), position_(s.position_), angle_(s.angle_), kind_(s.kind_), fileName_(s.fileName_),
      symbol_(private_copy(s.symbol_)), label_(s.label_), value_(s.value_), scale_(s.scale_) {}

CVALUETEXT::CVALUETEXT(const CVALUETEXT& s, C_pointer_map& map)
    : C_element(s, map), position_(s.position_), angle_(s.angle_), kind_(s.kind_), fileName_(s.fileName_),
      symbol_(private_copy(s.symbol_, map)), label_(s.label_), value_(s.value_), scale_(s.scale_) {}

CVALUETEXT::~CVALUETEXT() {
    delete_symbol(symbol_);
}

C_geometric* CVALUETEXT::copy() const {
    return new CVALUETEXT(*this);
}

C_geometric* CVALUETEXT::copyFor(C_pointer_map& map) const {
    return new CVALUETEXT(*this, map);
}

void CVALUETEXT::reportBox() {
    reportBoxToOwner();
}

// --- the symbol ------------------------------------------------------------------------------

// Outside a load, the remarks of the symbol's own load (a symbol inside it that cannot be read)
// are shown when the symbol is read; inside one, they are that load's.
class Symbol_remarks {
public:
    Symbol_remarks() : outer_(element_factory::loadNotes) {
        if (!outer_) element_factory::collectNotes(&own_);
    }
    ~Symbol_remarks() {
        if (outer_) return;
        element_factory::collectNotes(nullptr);
        for (const std::string& remark : own_.remarks) C_message(2, remark.c_str()).showBox();
    }
    Symbol_remarks(const Symbol_remarks&) = delete;
    Symbol_remarks& operator=(const Symbol_remarks&) = delete;

private:
    element_factory::C_load_notes* outer_;
    element_factory::C_load_notes own_;
};

int CVALUETEXT::reloadSymbol() {
    delete_symbol(symbol_);
    symbol_ = nullptr;
    if (fileName_.isEmpty()) return 1;
    Symbol_remarks remarks;
    // A symbol file that holds a value text of itself would be read again and again.
    C_drawing_load_scope scope(fileName_.text());
    if (!scope.entered()) {
        show_symbol_message("Symboldatei verweist auf sich selbst: ", fileName_);
        return 1;
    }
    const int savedVersion = C_database::readVersion;
    const bool savedCounting = element_factory::elementCounting;
    const long savedRead = element_factory::elementsRead;
    C_display* display = C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
    const double factor = std::isfinite(scale_) && scale_ > 0.0 ? scale_ : 1.0;
    auto* receiver = new C_group;
    C_geometric* result =
        receiver->insertDrawing(fileName_, display, &settings.layerTable(), factor, C_point(0.0, 0.0), nullptr);
    C_database::readVersion = savedVersion;
    element_factory::elementCounting = savedCounting;
    element_factory::elementsRead = savedRead;
    if (result != receiver) delete_symbol(receiver);
    if (!result) {
        show_symbol_message("Symboldatei kann nicht gelesen werden: ", fileName_);
        return 1;
    }
    symbol_ = result;
    symbol_->setOwner(nullptr);
    C_transform move, turn;
    move.translation(position_);
    turn.rotation(angle_);
    symbol_->transformValue(move * turn);
    return 1;
}

// --- records ---------------------------------------------------------------------------------

void CVALUETEXT::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    if (mode == 5 || mode == 6) return;
    if (mode >= 9 && mode <= 11) {
        exportParts(out);
        return;
    }
    storeHeader(out, valuetext_type_code);
    out.writeValue(position_.x);
    out.writeValue(position_.y);
    out.writeValue(angle_);
    out.writeValue(kind_);
    out.writeString(fileName_);
    out.writeValue(value_);
    out.writeValue(scale_);
    label_impl::store_text_fields(out, label_, position_);
}

int CVALUETEXT::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    C_point position;
    double angle = 0.0, value = 0.0, scale = 1.0;
    std::int16_t kind = 0;
    C_string fileName;
    if (!in.readValue(position.x) || !in.readValue(position.y) || !in.readValue(angle) || !in.readValue(kind) ||
        in.readString(fileName) != 2 || !in.readValue(value) || !in.readValue(scale))
        return 0;
    C_text_data d;
    if (!label_impl::retrieve_text_fields(in, d)) return 0;
    position_ = position;
    angle_ = angle;
    kind_ = kind;
    fileName_ = fileName;
    value_ = value;
    scale_ = scale;
    d.position += position;
    label_ = d;
    if (in.failed()) return 0;
    if (!element_factory::trialReading) reloadSymbol();
    return 1;
}

C_string CVALUETEXT::displayText() const {
    const char* text = label_.text.text();
    const char* at = std::strchr(text, '@');
    std::size_t n = at ? static_cast<std::size_t>(at - text) : std::strlen(text);
    if (n > 0 && text[n - 1] == '\n') --n;
    C_string shown;
    shown.assign(static_cast<int>(n), text);
    if (value_display_mode == 0 && !shown.isEmpty() && value_ != 0.0)
        shown += format_string(" = %.2f", value_);
    else if (value_display_mode == 2 && value_ != 0.0)
        shown = format_string("%.2f", value_);
    if (!shown.isEmpty()) shown += "\n";
    return shown;
}

void CVALUETEXT::exportParts(C_output_file& out) const {
    C_text_data shown(label_);
    shown.text = displayText();
    shown.countLines();
    if (!shown.text.isEmpty()) CTEXT(attributeRecord(), shown).store(out);
    if (symbol_) symbol_->store(out);
}

void CVALUETEXT::print() const {
    std::cout << "\nI am a CVALUETEXT (ADDR="
              << format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this))) << ")\n"
              << "position = (" << position_.x << "," << position_.y << ") , angle = " << angle_ << "\n"
              << "file = " << fileName_.text() << " , value = " << value_ << "\n";
}

// --- queries ---------------------------------------------------------------------------------

C_box CVALUETEXT::getBox() const {
    return C_box(position_.x - box_half_size, position_.y - box_half_size, position_.x + box_half_size,
                 position_.y + box_half_size);
}

int CVALUETEXT::insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const {
    return single_point_inside_polygon(position_, polygon, out);
}

std::int16_t CVALUETEXT::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CVALUETEXT*>(other);
    if (!o) return 0;
    if (!(position_ == o->position_) || angle_ != o->angle_ || value_ != o->value_ || scale_ != o->scale_ ||
        kind_ != o->kind_ || !same_text(fileName_, o->fileName_))
        return 0;
    const C_text_data& a = label_;
    const C_text_data& b = o->label_;
    if (!(a.position == b.position) || a.angle != b.angle || a.slant != b.slant || a.height != b.height ||
        a.widthFactor != b.widthFactor || a.charSpacing != b.charSpacing || a.lineSpacing != b.lineSpacing ||
        a.alignment != b.alignment || a.lines != b.lines || a.longestLine != b.longestLine ||
        !same_text(a.font, b.font) || !same_text(a.text, b.text))
        return 0;
    return o->hasLineType(attributes()) ? 1 : 0;
}

std::int16_t CVALUETEXT::hasInvalidNumber() const {
    return std::isnan(position_.x) || std::isnan(position_.y) || std::isnan(angle_) ? 1 : 0;
}

// --- drawing ---------------------------------------------------------------------------------

// The devices have no forced pen yet: the label takes the value text's drawing pen, the
// symbol draws with its own.
void CVALUETEXT::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    C_text_data shown(label_);
    shown.text = displayText();
    shown.countLines();
    CTEXT text(shown);
    C_attributes own = attributeRecord();
    effectivePen(own);
    text.setPen(own.pen);
    if (symbol_) symbol_->draw(display, mode);
    text.draw(display, mode);
}

void CVALUETEXT::collectSnapPoints(C_display* display) {
    if (display) display->drawCross(position_, normal_mode);
}

void CVALUETEXT::applyDimensionFont() {
    C_display* screen = C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
    if (screen) draw(screen, highlight_mode);   // mode 1 takes the old look off
    label_.font = settings.dimensionStyle().font;
    if (screen) draw(screen, normal_mode);
}

void CVALUETEXT::modifyDim(C_dim_params& d, C_point) {
    single_point_modify_dim(d, this, position_);
}

// --- layers ----------------------------------------------------------------------------------

void CVALUETEXT::objectToLayer(unsigned char type, unsigned char layer) {
    if (type == valuetext_type_code && layer != 0) setLayer(layer);
}

void CVALUETEXT::moveLayer(unsigned char from, unsigned char to) {
    C_element::moveLayer(from, to);
    if (symbol_) symbol_->moveLayer(from, to);
}

void CVALUETEXT::toCurrentLayer() {
    if (settings.pelmatronikLayer() != 0)
        setLayer(static_cast<unsigned char>(settings.pelmatronikLayer()));
    else
        C_geometric::toCurrentLayer();
}

// --- transformations -------------------------------------------------------------------------

template <class Op>
void CVALUETEXT::transformLabel(Op op) {
    CTEXT text(attributeRecord(), label_);
    op(text);
    label_ = text.textData();
}

void CVALUETEXT::transformValue(C_transform t) {
    position_ = t.apply(position_);
    angle_ += t.angle();
    if (symbol_) symbol_->transformValue(t);
    transformLabel([&](CTEXT& text) { text.transformValue(t); });
    reportBox();
}

void CVALUETEXT::transformPosition(C_transform t, double factor) {
    position_ = t.apply(position_);
    angle_ += t.angle();
    if (symbol_) symbol_->transformPosition(t, factor);
    transformLabel([&](CTEXT& text) { text.transformPosition(t, factor); });
    reportBox();
}

void CVALUETEXT::moveBy(const C_point& offset) {
    position_ += offset;
    C_transform t;
    t.translation(offset);
    if (symbol_) symbol_->transformValue(t);
    transformLabel([&](CTEXT& text) { text.transformValue(t); });
    reportBox();
}

void CVALUETEXT::stretch(const C_box& window, const C_point& offset) {
    if (window.containsPointStrict(position_)) moveBy(offset);
}

void CVALUETEXT::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    if (position_.isInsidePolygon(polygon)) moveBy(offset);
}

// --- links -----------------------------------------------------------------------------------

std::int16_t CVALUETEXT::acceptsLink(std::int16_t role, C_geometric* other, void*) {
    if (role != role_vardim_first) return 0;
    auto linkFlag = ellipse_link_services().linkFlag;
    return other && linkFlag && (linkFlag(*other) & 1) ? 1 : 0;
}

std::int16_t CVALUETEXT::updateFromLink(std::int16_t role, C_geometric* other, void*) {
    if (role != role_vardim_first) return 0;
    const C_ellipse_link_services& s = ellipse_link_services();
    C_transform t;
    if (other && s.adjustment && s.kind && s.adjustment(*other, t)) {
        const bool sided = s.fixPoint && s.sideOf && s.fixPoint(*other) == 4;
        if (s.kind(*other) & 1) {
            if (sided && s.sideOf(*other, position_) != 1) t = t.inverse();
            position_ = t.apply(position_);
        } else {
            C_point v = t.apply(C_point(0.0, 0.0));
            if (sided) v *= s.sideOf(*other, position_);
            position_ += v;
            t.translation(v);
        }
        angle_ += t.angle();
        if (symbol_) symbol_->transformValue(t);
        transformLabel([&](CTEXT& text) { text.transformValue(t); });
        reportBox();
    }
    if (owner() && owner()->getType() == hatch_type_code && s.clearHatch) s.clearHatch(*owner());
    return 1;
}
