// commands/handlers/sheet_metal.cpp - the sheet-metal contour, its elements, the contour file,
// the unfolder and the merge of its result.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/sheet_metal.h"

#include <cmath>
#include <vector>

#include "commands/handlers/handler_support.h"
#include "core/error.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "database/database.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"

C_blech_contour* blech_contour = nullptr;
int (*blech_merge_hook)(const C_string& dxfPath) = nullptr;

namespace {

constexpr double full_turn = 6.283185307179586;

C_point arc_point(const C_arc_data& a, double angle, double scale = 1.0) {
    return C_point(a.cp.x * scale + a.rad * scale * std::cos(angle), a.cp.y * scale + a.rad * scale * std::sin(angle));
}

bool in_tree(const C_database* db, const C_geometric* e) {
    return db && db->rootGroup() && db->rootGroup()->containsRecursive(e);
}

} // namespace

// --- the elements ---------------------------------------------------------------------------------

C_blech_geometric::C_blech_geometric(C_geometric* source) : source_(source) {
    if (auto* e = dynamic_cast<C_element*>(source)) saved_ = e->attributeRecord();
}

void C_blech_geometric::store(C_output_file&) const {
    core_error_hook("C_blech_geometric::store", 32);
}

void* C_blech_geometric::getDataPoi() {
    core_error_hook("C_blech_geometric::getDataPoi()", 32);
    return nullptr;
}

int C_blech_geometric::swap(C_point&) {
    core_error_hook("C_blech_geometric::swap", 32);
    return 0;
}

int C_blech_geometric::operator==(const C_blech_geometric&) {
    core_error_hook("C_blech_geometric::operator==", 32);
    return 0;
}

int C_blech_geometric::set_points(C_point&, C_point&) const {
    core_error_hook("C_blech_geometric::set_points", 32);
    return 0;
}

int C_blech_line::swap(C_point& p) {
    if (p == segment_.start) {
        p = segment_.end;
        return 1;
    }
    if (p == segment_.end) {
        std::swap(segment_.start, segment_.end);
        p = segment_.end;
        return 1;
    }
    return 0;
}

int C_blech_line::operator==(const C_blech_geometric& other) {
    const auto* o = dynamic_cast<const C_blech_line*>(&other);
    if (!o || !(segment_.start == o->segment_.end) || !(segment_.end == o->segment_.start)) return 0;
    segment_ = o->segment_;
    return 1;
}

int C_blech_line::set_points(C_point& start, C_point& end) const {
    start = segment_.start;
    end = segment_.end;
    return 1;
}

std::string C_blech_line::contourLine(double s) const {
    return format_string("1 %.6f %.6f %.6f %.6f", segment_.start.x * s, segment_.start.y * s, segment_.end.x * s,
                         segment_.end.y * s);
}

C_blech_arc::C_blech_arc(C_geometric* source, const C_arc_data& arc) : C_blech_geometric(source), arc_(arc) {
    if (std::fabs(arc_.span) > full_turn) arc_.span = arc_.span < 0 ? -full_turn : full_turn;
    clockwise_ = arc_.span <= 0 ? 1 : 0;
}

int C_blech_arc::swap(C_point& p) {
    C_point start, end;
    set_points(start, end);
    if (p == start) {
        clockwise_ = arc_.span <= 0 ? 1 : 0;
        p = end;
        return 1;
    }
    if (p == end) {
        clockwise_ = arc_.span > 0 ? 1 : 0;
        arc_.start = direction_angle(arc_.cp, end);
        arc_.span = -arc_.span;
        p = start;
        return 2;
    }
    return 0;
}

int C_blech_arc::operator==(const C_blech_geometric& other) {
    const auto* o = dynamic_cast<const C_blech_arc*>(&other);
    if (!o) return 0;
    C_point s1, e1, s2, e2;
    set_points(s1, e1);
    o->set_points(s2, e2);
    if (!(arc_.cp == o->arc_.cp) || arc_.start != o->arc_.start || !(e1 == e2) || arc_.span != -o->arc_.span) return 0;
    arc_ = o->arc_;
    return 1;
}

int C_blech_arc::set_points(C_point& start, C_point& end) const {
    start = arc_point(arc_, arc_.start);
    end = arc_point(arc_, arc_.start + arc_.span);
    return 1;
}

std::string C_blech_arc::contourLine(double s) const {
    const C_point a = arc_point(arc_, arc_.start, s), b = arc_point(arc_, arc_.start + arc_.span, s);
    return format_string("%s%.6f %.6f %.6f %.6f %.6f %.6f", clockwise_ ? "2 " : "3 ", arc_.cp.x * s, arc_.cp.y * s, a.x,
                         a.y, b.x, b.y);
}

C_blech_geometric* make_blech_element(C_geometric* source) {
    if (!source) return nullptr;
    switch (source->getType()) {
    case 11:
    case 31:
        if (auto* l = dynamic_cast<CLINE*>(source)) return new C_blech_line(source, l->segment());
        return nullptr;
    case 12:
    case 16:
    case 26:
        if (auto* a = dynamic_cast<CARC*>(source)) return new C_blech_arc(source, a->arcData());
        return nullptr;
    default:
        return nullptr;
    }
}

void mark_blech_source(C_geometric* source) {
    auto* e = dynamic_cast<C_element*>(source);
    if (!e) return;
    draw_element(e, highlight_mode);
    e->setAttributes(0, 4, 1, 1, 1.0);
    draw_element(e, normal_mode);
}

// --- the holder ----------------------------------------------------------------------------------

C_string blech_folder() {
    return C_string(native_path(expand_path("~blech")).c_str());
}

C_blech_contour::C_blech_contour(C_event_sink* dispatcher) : dispatcher_(dispatcher) {
    const C_string folder = blech_folder();
    if (!is_directory(folder.text())) (void)make_directory(folder.text());
    contourPath_ = folder;
    contourPath_ += "/";
    contourPath_ += "blech.kontur";
}

C_blech_contour::~C_blech_contour() {
    for (auto& list : lists_)
        for (C_blech_geometric* e : list) delete e;
}

C_database* C_blech_contour::newSeparateDatabase() {
    // The separate database must not become the program's current drawing.
    C_database* current = C_database::instance;
    separate_ = std::make_unique<C_database>();
    C_database::instance = current;
    return separate_.get();
}

void C_blech_contour::addToList(int k, C_blech_geometric* element) {
    lists_[k].push_front(element);
    if (!element) return;
    element->set_points(chainStart_, chainEnd_);
    lastSource_ = element->source();
}

int C_blech_contour::appendToChain(int k, C_blech_geometric* element) {
    if (!element || element->source() == lastSource_) return 0;
    if (!(chainStart_ == chainEnd_) && element->swap(chainStart_)) {
        if (!lists_[k].empty() && lists_[k].front()) lists_[k].front()->swap(chainEnd_);
        chainEnd_ = chainStart_;
    } else {
        if (!element->swap(chainEnd_)) return 0;
        chainStart_ = chainEnd_;
    }
    lists_[k].push_front(element);
    lastSource_ = element->source();
    return 1;
}

void C_blech_contour::orientLikeArea(C_blech_geometric* element) {
    for (C_blech_geometric* e : lists_[1])
        if (e) static_cast<void>(element->operator==(*e));   // turns element like e where they match
}

C_blech_geometric* C_blech_contour::takeFirst(int k) {
    if (lists_[k].empty()) return nullptr;
    C_blech_geometric* e = lists_[k].front();
    lists_[k].pop_front();
    return e;
}

void C_blech_contour::clearList(int k) {
    lists_[k].clear();
    lastSource_ = nullptr;
}

void C_blech_contour::restoreAttributes(int k, C_display* display) {
    C_database* db = drawing();
    for (C_blech_geometric* e : lists_[k]) {
        if (!e) continue;
        C_geometric* source = e->source();
        if (!in_tree(db, source) && !in_tree(separate_.get(), source)) continue;
        auto* s = dynamic_cast<C_element*>(source);
        if (!s) continue;
        if (display) source->draw(display, highlight_mode);
        const C_attributes& a = e->savedAttributes();
        s->setAttributes(a.pen, a.lineType, a.colour, a.layer, a.scale);
        if (display) source->draw(display, normal_mode);
    }
}

std::string C_blech_contour::contourText(double width) const {
    const int kind = settings.sheetMetalMode();
    const double s = settings.scale();
    std::string text = format_string("DICKE: %.6f\n", settings.sheetThickness());
    text += format_string("BREITE: %.6f\n", kind <= 1 ? width : 0.0);
    text += kind == 1 ? "MASS: MAXIMAL\n" : "MASS: NEUTRAL\n";
    auto elements = [&](const std::deque<C_blech_geometric*>& list, bool separators) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (*it)
                text += (*it)->contourLine(s) + "\n";
            else if (separators)
                text += "SCHNITT: \n";
        }
    };
    switch (kind) {
    case 0:
    case 1:
        text += "ART: STREIFEN\n";
        elements(lists_[0], false);
        break;
    case 2:
        text += "ART: WANNE\nFLAECHE: \n";
        elements(lists_[1], false);
        text += "SCHNITT: \n";
        elements(lists_[2], true);
        break;
    default:
        text += "ART: KORREKTUR\n";
        text += format_string("START: %.6f %.6f\n", correctionStart_.x, correctionStart_.y);
        text += "FLAECHE: \n";
        elements(lists_[1], false);
        text += "SCHNITT: \n";
        elements(lists_[0], false);
        break;
    }
    return text;
}

bool C_blech_contour::writeContourFile() {
    double width = 0.0;
    if (settings.sheetMetalMode() <= 1) C_message(895).askDouble(width);
    const std::string text = contourText(width);
    int status = 0;
    bool written = false;
    {
        C_output_file out(contourPath_.text(), &status);
        if (status == 0) {
            const std::int16_t failedBefore = C_file_stream::writeFailed;
            C_file_stream::writeFailed = 0;
            out.write(text.data(), static_cast<unsigned>(text.size()), 0);
            written = out.close() == 1 && !C_file_stream::writeFailed;
            C_file_stream::writeFailed = static_cast<std::int16_t>(failedBefore | C_file_stream::writeFailed);
        }
    }
    if (!written) C_message(594).showBox();
    chainStart_ = chainEnd_ = C_point(0.0, 0.0);
    return written;
}

int C_blech_contour::mergeResult() {
    C_string path = blech_folder();
    path += "/";
    path += "blech.dxf";
    const bool merged = file_exists(path.text()) && blech_merge_hook && blech_merge_hook(path) == 0;
    if (!merged) {
        C_string text(path);
        text += ":\n";
        text += C_message(249).shownText();
        C_message(text).showBox();
    }
    return 1;
}

void C_blech_contour::runAutomatic(int restoredList) {
    const bool written = writeContourFile();
    const int status = written ? run_unfolder() : -1;
    restoreAttributes(restoredList, screen_display_of_drawing());
    if (status == 0) mergeResult();
}

int run_unfolder() {
    C_string result = blech_folder();
    result += "/blech.dxf";
    // A result of an earlier run must not be taken for this run's.
    (void)remove_file(result.text());
    const int status = run_program("wdn_blech", static_cast<const char*>(nullptr));
    if (status == -1)
        C_message(905).showBox();
    else if (status != 0)
        C_message::compose(1, 910, 2, format_string(" %d", status)).showBox();
    return status;
}
