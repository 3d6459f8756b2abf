// elements/point/refdrawing.cpp - CREFDRAWING and CREFDRAWINGALT: construction with private copies of
// the drawing, the record, loading the named drawing, point queries and transformations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/point/refdrawing.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "database/database.h"
#include "display/display.h"
#include "core/file_stream.h"
#include "core/message.h"
#include "core/platform.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "core/transform.h"
#include "geometry/dim_params.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "elements/base/single_point.h"
#include "settings/settings.h"

namespace {

// The drawings being loaded now, outermost first, by their file-system names.
std::vector<std::string>& loading() {
    static std::vector<std::string> files;
    return files;
}

// One name for one file however the record writes it (separators, relative parts, links).
std::string file_key(const char* path) {
    std::filesystem::path p(native_path(path ? path : ""));
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(p, ec);
    if (ec) return p.lexically_normal().string();
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : canonical).string();
}

double usable(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// A private copy of a drawing group whose links lead only to its own elements.
C_group* private_copy(const C_group* drawing, C_pointer_map& map) {
    if (!drawing) return nullptr;
    C_geometric* copy = drawing->copyFor(map);
    auto* group = dynamic_cast<C_group*>(copy);
    if (!group) {
        delete copy;
        return nullptr;
    }
    group->remapLinks(map);
    group->setOwner(nullptr);
    return group;
}

C_group* private_copy(const C_group* drawing) {
    C_pointer_map map;
    return private_copy(drawing, map);
}

// The loaded elements go together: detaching from one another would act on the edited drawing
// (a fillet losing a partner is replaced there by an arc).
void discard(C_group* drawing) {
    const bool bulk = C_geometric::bulkDelete;
    C_geometric::bulkDelete = true;
    delete drawing;
    C_geometric::bulkDelete = bulk;
}

} // namespace

// --- the load guard ----------------------------------------------------------------------------

C_drawing_load_scope::C_drawing_load_scope(const char* path) {
    std::vector<std::string>& files = loading();
    if (static_cast<int>(files.size()) >= refdrawing_max_depth) return;
    std::string key = file_key(path);
    for (const std::string& f : files)
        if (f == key) return;
    files.push_back(std::move(key));
    entered_ = true;
}

C_drawing_load_scope::~C_drawing_load_scope() {
    if (entered_) loading().pop_back();
}

int C_drawing_load_scope::depth() {
    return static_cast<int>(loading().size());
}

// --- construction ------------------------------------------------------------------------------

CREFDRAWING::CREFDRAWING() = default;

CREFDRAWING::CREFDRAWING(C_point position, double angle, const C_string& fileName, const C_group* drawing,
                         const C_string& nameText, double scale)
    : C_single_point(position), angle_(angle), fileName_(fileName), drawing_(private_copy(drawing)),
      nameText_(nameText), scale_(scale) {}

CREFDRAWING::CREFDRAWING(const CREFDRAWING& source)
    : C_single_point(source), angle_(source.angle_), fileName_(source.fileName_),
      drawing_(private_copy(source.drawing_)), nameText_(source.nameText_), scale_(source.scale_) {}

CREFDRAWING::CREFDRAWING(const CREFDRAWING& source, C_pointer_map& map)
    : C_single_point(source, map), angle_(source.angle_), fileName_(source.fileName_),
      drawing_(private_copy(source.drawing_, map)), nameText_(source.nameText_), scale_(source.scale_) {}

CREFDRAWING::~CREFDRAWING() {
    discard(drawing_);
}

// --- records -----------------------------------------------------------------------------------

void CREFDRAWING::store(C_output_file& out) const {
    switch (settings.outputMode()) {
    case 2: case 3: case 5: case 6: case 9: case 10: case 11: return;
    default: break;
    }
    storeHeader(out, getType());
    out.writeValue(position_.x);
    out.writeValue(position_.y);
    out.writeValue(angle_);
    out.writeString(fileName_);
    out.writeValue(scale_);
    out.writeString(nameText_);
}

int CREFDRAWING::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    double x = 0.0, y = 0.0, angle = 0.0, scale = 1.0;
    C_string fileName, nameText;
    if (!in.readValue(x) || !in.readValue(y) || !in.readValue(angle)) return 0;
    if (in.readString(fileName) != 2 || !in.readValue(scale) || in.readString(nameText) != 2) return 0;
    if (in.failed()) return 0;
    // A coordinate or angle that is not a number places the drawing at 0, as for points.
    position_.set(usable(x), usable(y));
    angle_ = usable(angle);
    fileName_ = fileName;
    scale_ = scale;
    nameText_ = nameText;
    if (!element_factory::trialReading) loadDrawing();
    return 1;
}

void CREFDRAWING::loadDrawing() {
    discard(drawing_);
    drawing_ = nullptr;
    if (fileName_.isEmpty()) return;
    C_drawing_load_scope scope(fileName_.text());
    if (!scope.entered()) return;

    // Reading another file changes the version being read and the reader's element count.
    const int savedVersion = C_database::readVersion;
    const bool savedCounting = element_factory::elementCounting;
    const long savedRead = element_factory::elementsRead;
    const double factor = std::isfinite(scale_) && scale_ > 0.0 ? scale_ : 1.0;
    C_display* display = C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
    auto* receiver = new C_group;
    C_geometric* result =
        receiver->insertDrawing(fileName_, display, &settings.layerTable(), factor, C_point(0.0, 0.0), nullptr);
    C_database::readVersion = savedVersion;
    element_factory::elementCounting = savedCounting;
    element_factory::elementsRead = savedRead;
    if (result != receiver) discard(receiver);
    drawing_ = dynamic_cast<C_group*>(result);
    if (result && !drawing_) delete result;
    if (!drawing_) return;

    drawing_->setOwner(nullptr);
    C_transform move, turn;
    move.translation(position_);
    turn.rotation(angle_);
    drawing_->transformValue(move * turn);
}

// --- drawing and queries -----------------------------------------------------------------------

void CREFDRAWING::draw(C_display* display, T_drawmode mode) {
    if (display && drawing_) drawing_->draw(display, mode);
}

std::int16_t CREFDRAWING::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CREFDRAWING*>(other);
    if (!o || o->getType() != getType()) return 0;
    if (!(position_ == o->position_) || angle_ != o->angle_ || scale_ != o->scale_) return 0;
    if (std::strcmp(fileName_.text(), o->fileName_.text()) != 0) return 0;
    if (std::strcmp(nameText_.text(), o->nameText_.text()) != 0) return 0;
    return o->hasLineType(attributes()) ? 1 : 0;
}

void CREFDRAWING::collectSnapPoints(C_display* display) {
    if (display) display->drawCross(position_, normal_mode);
}

// --- changes -----------------------------------------------------------------------------------

void CREFDRAWING::reportBox() {
    reportBoxToOwner();
}

void CREFDRAWING::transformValue(C_transform t) {
    position_ = t.apply(position_);
    angle_ += t.angle();
    if (drawing_) drawing_->transformValue(t);
    reportBox();
}

void CREFDRAWING::transformPosition(C_transform t, double factor) {
    position_ = t.apply(position_);
    angle_ += t.angle();
    if (drawing_) drawing_->transformPosition(t, factor);
    reportBox();
}

void CREFDRAWING::moveBy(const C_point& offset) {
    position_ += offset;
    if (drawing_) {
        C_transform move;
        move.translation(offset);
        drawing_->transformValue(move);
    }
    reportBox();
}

void CREFDRAWING::stretch(const C_box& window, const C_point& offset) {
    if (window.containsPointStrict(position_)) moveBy(offset);
}

void CREFDRAWING::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    if (position_.isInsidePolygon(polygon)) moveBy(offset);
}

void CREFDRAWING::objectToLayer(unsigned char type, unsigned char layer) {
    if (type == getType() && layer != 0) setLayer(layer);
}

void CREFDRAWING::moveLayer(unsigned char from, unsigned char to) {
    if (drawing_) drawing_->moveLayer(from, to);
}

C_geometric* CREFDRAWING::copy() const {
    return new CREFDRAWING(*this);
}

C_geometric* CREFDRAWING::copyFor(C_pointer_map& map) const {
    return new CREFDRAWING(*this, map);
}

C_geometric* CREFDRAWINGALT::copy() const {
    return new CREFDRAWINGALT(*this);
}

C_geometric* CREFDRAWINGALT::copyFor(C_pointer_map& map) const {
    return new CREFDRAWINGALT(*this, map);
}
