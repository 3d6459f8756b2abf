// commands/handlers/dimension_edit_actions.cpp - the step handlers that change or delete an
// existing dimension.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/dimension_edit_actions.h"

#include <QString>
#include <QWidget>
#include <cmath>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/handler_support.h"
#include "links/assoc_list.h"
#include "database/database.h"
#include "display/display.h"
#include "core/message.h"
#include "dialogs/dialog_host.h"
#include "dialogs/dimension_info_dialog.h"
#include "dimension/dimension.h"
#include "dimension/fit/fit_table.h"
#include "settings/settings.h"

namespace {

constexpr double quarter_turn = pi_value / 2.0;

int exec_dialog(DimensionInfoDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

C_dim_params& style() {
    return settings.dimensionStyle();
}

C_display* display() {
    return screen_display_of_drawing();
}

// The picked dimension; null when the first entry is none.
CDIMENSION* picked(C_asm_data* data) {
    auto it = data->elementIterator();
    return as_dimension(it->next());
}

// The second picked entry as a dimension.
CDIMENSION* second_picked(C_asm_data* data) {
    auto it = data->elementIterator();
    it->next();
    return as_dimension(it->next());
}

bool layer_refused(const CDIMENSION& d) {
    if (d.isLayerShown()) return false;
    C_message(23).showBox();
    return true;
}

bool variable_refused(const CDIMENSION& d) {
    if (d.getType() != vardim_type_code) return false;
    C_message(817).showBox();
    return true;
}

// The unit factor of the settings into the dimension (1 the first, 2 the second) and the style's
// unit-word bit. False (nothing changed) for a second factor that is not set: the dimension would
// show no value.
bool take_unit_factor(CDIMENSION& d, int which) {
    const double factor = which == 2 ? settings.secondUnitFactor() : settings.lengthUnitFactor();
    if (factor == 0.0) return false;
    C_dim_params& p = d.params();
    p.ps = static_cast<unsigned char>((p.ps & ~0x80) | (style().ps & 0x80));
    p.unitFactor = factor;
    return true;
}

bool is_running(const C_dim_params& p) {
    return (p.nc & 0x04) != 0;
}

// The extension line end that carries the text of a running dimension.
int running_text_end(const C_dim_params& p) {
    const int s = p.nc & 0x18;
    return s == 0x08 || s == 0x10 ? 1 : 2;
}

// The text placed again at the point by the dimension's kind (moving the dimension line).
void place_line_text(CDIMENSION& d, const C_point& at, C_geometric* measured) {
    C_dim_params& p = d.params();
    const double half = d.textLength() / 2.0;
    switch (d.kind()) {
    case dim_kind_angle:
        if (!(p.nc & 0x40)) d.placeTextAngular(at, half);
        return;
    case dim_kind_radius:
        if (measured) {
            C_geometric* e1 = p.e1;
            C_geometric* e2 = p.e2;
            const unsigned char of1 = p.of1, of2 = p.of2;
            measured->dimension(p, at);
            p.e1 = e1;
            p.e2 = e2;
            p.of1 = of1;
            p.of2 = of2;
        }
        d.placeTextOnLine(at, half);
        return;
    case dim_kind_text_on_arc: {
        const C_point& x = p.intersection;
        auto onto = [&](C_point& q) { q.polar(x, std::fabs(p.lld), direction_angle(x, q)); };
        if (p.sh & 0x01) onto(p.p2);
        else if (p.sh & 0x02) onto(p.p1);
        else {
            onto(p.p1);
            onto(p.p2);
        }
        d.placeTextAngular(at, half);
        return;
    }
    default: break;
    }
    if (is_running(p)) {
        const int s = p.nc & 0x18;
        p.pct = s == 0x08 || s == 0x10 ? 0.0 : 1.0;
    } else if (p.hv & 0x10) {
        d.placeTextOnArc(at, half);
    } else {
        d.placeText(d.referencePoint(1), at, half);
    }
}

// The dimension moved through the point with its text there by kind.
void place_text_at(CDIMENSION& d, const C_point& at) {
    C_dim_params& p = d.params();
    place_through(d, at);
    const double half = d.textLength() / 2.0;
    const int k = d.kind();
    if (k == dim_kind_angle || k == dim_kind_text_on_arc) {
        if (!(p.nc & 0x40)) d.placeTextAngular(at, half);
    } else if (k == dim_kind_radius) {
        d.placeTextOnLine(at, half);
    } else if (is_running(p)) {
        const int end = running_text_end(p);
        p.pct = end - 1;
        const C_point e = d.extensionEnd(end);
        p.textOffsetAngle = direction_angle(e, at);
        p.textOffsetDistance = e.distance(at);
    } else if (p.hv & 0x10) {
        d.placeTextOnArc(at, half);
    } else {
        d.placeText(d.referencePoint(1), at, half);
    }
}

// Frame of a text set across the extension line of a running dimension, rotated about the
// anchor; its corners lie at x = -h/2 and h/2, y = 0 and 2 half, on the negative side
// when the dimension line is below its points (lld not positive).
void draw_running_text_frame(C_display* display, const C_point& at, double angle, double half, double h,
                             bool positive) {
    if (!display) return;
    const double y = positive ? 2.0 * half : -2.0 * half;
    const C_point corners[4] = {C_point(-h / 2.0, 0.0), C_point(-h / 2.0, y), C_point(h / 2.0, y), C_point(h / 2.0, 0.0)};
    const double c = std::cos(angle), s = std::sin(angle);
    auto turned = [&](const C_point& q) { return C_point(at.x + q.x * c - q.y * s, at.y + q.x * s + q.y * c); };
    display->setAttributes(echo_attributes, echo_mode);
    display->moveTo(turned(corners[0]));
    for (int i = 1; i < 4; ++i) display->lineTo(turned(corners[i]));
    display->lineTo(turned(corners[0]));
    display->flushPath();
}

// The outline of a text on the arc of a running angle dimension: 9 points along the arc through
// the text position, 9 back along the arc a text height further out, closed.
constexpr int arc_outline_points = 9;
void draw_arc_text_outline(C_display* display, const C_point& centre, const C_point& text, double half, double h) {
    if (!display) return;
    const double r = centre.distance(text);
    if (!(r > 0.0)) return;
    const double middle = direction_angle(centre, text);
    const double width = half / r;
    C_point points[2 * arc_outline_points];
    for (int i = 0; i < arc_outline_points; ++i) {
        const double a = middle - width + 2.0 * width * i / (arc_outline_points - 1);
        points[i].polar(centre, r, a);
        points[2 * arc_outline_points - 1 - i].polar(centre, r + h, a);
    }
    display->setAttributes(echo_attributes, echo_mode);
    display->moveTo(points[0]);
    for (int i = 1; i < 2 * arc_outline_points; ++i) display->lineTo(points[i]);
    display->lineTo(points[0]);
    display->flushPath();
}

bool text_on_arc(const CDIMENSION& d) {
    return d.kind() == dim_kind_angle || d.kind() == dim_kind_text_on_arc || (d.params().hv & 0x10);
}

// The direction of a text on an arc: across the direction from the vertex, read from below.
double arc_text_angle(const CDIMENSION& d) {
    const double towards = direction_angle(d.params().intersection, d.textPosition());
    return towards > pi_value ? towards + quarter_turn : towards - quarter_turn;
}

} // namespace

int (*run_dimension_dialog)(DimensionInfoDialog& dialog) = exec_dialog;

// --- deleting ------------------------------------------------------------------------------------------

namespace {

// The running-row questions; true when the user keeps the dimension.
bool running_row_keeps(CDIMENSION& d) {
    C_dim_params& p = d.params();
    if (p.nc & 0x04) {
        if (!(p.nc & 0x01)) return C_message(948).askYesNo() == 1;
        if (p.nc & 0x10) {
            if (CDIMENSION* master = as_dimension(linked_partner(d, -2))) {
                const C_point& far = master->params().intersection;
                if (p.p1 == far || p.p2 == far) {
                    if (C_message(948).askYesNo() == 1) return true;
                } else {
                    master->params().nc &= static_cast<unsigned char>(~0x20);
                    draw_element(master, normal_mode);
                }
            }
        }
    }
    if (p.nc & 0x40) {
        if (p.nc & 0x01) {
            if (CDIMENSION* master = as_dimension(linked_partner(d, -2))) {
                const C_dim_params& m = master->params();
                double reference = m.arcStart;
                if (!(p.nc & 0x10)) {
                    reference = m.arcStart + m.arcSpan;
                    while (reference >= two_pi) reference -= two_pi;
                }
                if (std::fabs(direction_angle(p.intersection, p.p2) - reference) < 0.001) {
                    draw_element(master, highlight_mode);
                    master->updateAngleRange(&d);
                    draw_element(master, normal_mode);
                }
            }
        } else if (C_message(948).askYesNo() == 1) {
            return true;
        }
    }
    return false;
}

} // namespace

std::int16_t A_delete_dimension::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CDIMENSION* d = picked(data);
    C_database* db = drawing();
    if (!d || !db) return 0;
    if (layer_refused(*d)) return 0;
    if (running_row_keeps(*d)) return 0;
    // Confirmed: the fit table lets go of the dimension before its fit data goes.
    C_fit_table& table = fit_table();
    C_dim_params& p = d->params();
    if (table.tableGroup()) {
        if (!p.suffix.isEmpty()) table.removeDimension(*d);
        p.suffix = C_string();
        p.upper = C_string();
        p.lower = C_string();
    }
    draw_element(d, highlight_mode);
    db->remove(d);
    db->deselect(d);
    // Chain, running and running-angle dimensions are not kept for restoring: nothing else
    // holds them once they are out of the drawing.
    if (!db->isRemoved(d) && !d->isLinked()) delete d;
    return 0;
}

// --- texts, style, units, arrows -------------------------------------------------------------------------

std::int16_t A_reformat_dimension_value::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CDIMENSION* d = picked(data);
    if (!d || layer_refused(*d) || variable_refused(*d)) return 0;
    draw_element(d, highlight_mode);
    d->params().ps &= static_cast<unsigned char>(~0x50);
    d->updateText();
    draw_element(d, normal_mode);
    return 0;
}

std::int16_t A_apply_dimension_style::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CDIMENSION* d = picked(data);
    if (!d || layer_refused(*d) || variable_refused(*d)) return 0;
    draw_element(d, highlight_mode);
    C_dim_params& p = d->params();
    const C_dim_params& s = style();
    p.ps &= static_cast<unsigned char>(~0x50);
    d->updateText();
    p.ps |= s.ps;
    if (d->kind() == dim_kind_radius) {
        if (s.ps & 0x50) p.ps &= static_cast<unsigned char>(~0x08);
        else p.ps |= 0x08;
    }
    p.toleranced = s.toleranced;
    p.decimals = s.decimals;
    p.frame = s.frame;
    p.height = s.height;
    take_unit_factor(*d, 1);
    d->updateText();
    const C_point at = d->textPosition();
    const double half = d->textLength() / 2.0;
    const int k = d->kind();
    if (k == dim_kind_angle || k == dim_kind_text_on_arc) d->placeTextAngular(at, half);
    else if (k == dim_kind_radius) d->placeTextOnLine(at, half);
    else if (p.hv & 0x10) d->placeTextOnArc(at, half);
    else if (!is_running(p)) d->placeText(d->referencePoint(1), at, half);
    draw_element(d, normal_mode);
    return 0;
}

std::int16_t A_apply_dimension_unit::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CDIMENSION* d = picked(data);
    if (!d || variable_refused(*d)) return 0;
    draw_element(d, highlight_mode);
    if (take_unit_factor(*d, which_)) d->updateText();
    draw_element(d, normal_mode);
    return 0;
}

std::int16_t A_apply_dimension_arrow::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CDIMENSION* d = picked(data);
    if (!d || layer_refused(*d)) return 0;
    draw_element(d, highlight_mode);
    d->setArrowKind(style().arrow);
    draw_element(d, normal_mode);
    return 0;
}

// --- moving ---------------------------------------------------------------------------------------------

namespace {

// Erasing paints the background over the old place, and with it the element lines that ran
// under the dimension: what lies in that box is drawn again.
void redraw_wiped(const C_box& box) {
    C_database* db = drawing();
    C_display* d = display();
    if (db && d && !box.isEmpty()) db->redrawWindow(d, box);
}

} // namespace

A_pick_dimension_for_move::A_pick_dimension_for_move() = default;
A_pick_dimension_for_move::~A_pick_dimension_for_move() = default;

std::int16_t A_pick_dimension_for_move::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CDIMENSION* d = picked(data);
    if (!d) return 1;
    if (layer_refused(*d)) return 1;
    data->clear();
    copy_.reset(static_cast<CDIMENSION*>(d->copy()));
    copy_->setLayer(static_cast<unsigned char>(settings.currentLayer()));
    data->appendElement(copy_.get());
    data->appendElement(d);
    return 0;
}

std::int16_t A_move_dimension_line::DoIt(C_asm_data* data, C_point cursor, std::int16_t) {
    CDIMENSION* d = second_picked(data);
    if (!d) return 0;
    if (!d->isLayerShown()) return 0;
    C_update_list dependants(C_update_list::any_start, d);
    C_box wiped = d->getBox();
    for (const C_update_list::Entry& e : dependants.entries())
        if (e.element) wiped.unite(e.element->getBox());
    draw_element(d, highlight_mode);
    dependants.redraw(display(), highlight_mode);
    d->compute(cursor);
    place_line_text(*d, cursor, real_element(d->params().e1));
    dependants.execute();
    redraw_wiped(wiped);
    draw_element(d, normal_mode);
    dependants.redraw(display(), normal_mode);
    return 0;
}

std::int16_t A_move_dimension_text::DoIt(C_asm_data* data, C_point cursor, std::int16_t) {
    CDIMENSION* d = second_picked(data);
    if (!d) return 0;
    const C_box wiped = d->getBox();
    draw_element(d, highlight_mode);
    place_text_at(*d, cursor);
    redraw_wiped(wiped);
    draw_element(d, normal_mode);
    return 0;
}

void C_move_dimension_line_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    CDIMENSION* work = picked(data);
    CDIMENSION* original = second_picked(data);
    if (!work || !original) return;
    CDIMENSION& p = preview();
    p.params() = work->params();
    p.compute(cursor);
    place_line_text(p, cursor, real_element(original->params().e1));
    const double half = p.textLength() / 2.0;
    const double h = p.params().height;
    if (is_running(p.params())) {
        const int k = running_text_end(p.params());
        draw_running_text_frame(d, p.textPosition(), p.textAngle(k), half, h, p.params().lld > 0.0);
    } else if (text_on_arc(p)) {
        draw_text_frame(d, p.textPosition(), arc_text_angle(p), half, h);
    } else {
        double angle = p.textAngle(1);
        // An oriented text that would stand on its head is turned round (the preview too).
        if ((p.params().hv & 0x23) && angle > quarter_turn && angle <= pi_value + quarter_turn) {
            angle -= pi_value;
            p.params().hv = static_cast<unsigned char>(p.params().hv ^ 0x40);
        }
        draw_text_frame(d, p.textPosition(), angle, half, h);
    }
    drawPreview(d);
}

void C_move_dimension_text_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    CDIMENSION* work = picked(data);
    if (!work) return;
    CDIMENSION& p = preview();
    p.params() = work->params();
    const double half = p.textLength() / 2.0;
    const double h = p.params().height;
    if (is_running(p.params())) {
        const int k = running_text_end(p.params());
        const C_point e = p.extensionEnd(k);
        draw_running_text_frame(d, cursor, p.textAngle(k), half, h, p.params().lld > 0.0);
        d->moveTo(e);
        d->lineTo(cursor);
        d->flushPath();
        return;
    }
    place_text_at(p, cursor);
    if (p.kind() == dim_kind_angle && (p.params().nc & 0x40))
        draw_arc_text_outline(d, p.params().intersection, p.textPosition(), half, h);
    else if (text_on_arc(p))
        draw_text_frame(d, p.textPosition(), arc_text_angle(p), half, h);
    else
        draw_text_frame(d, p.textPosition(), p.textAngle(1), half, h);
    drawPreview(d);
}

// --- the dimension information dialog -----------------------------------------------------------------

void decode_arrow_kind(int arrow, int& m, int& e, int& f, int& kept) {
    kept = arrow & 0x6f;
    e = 1;
    f = 1;
    if ((arrow & 0x03) == 3) {
        m = 4;
    } else if ((arrow & 0x0c) == 4) {
        m = 2;
    } else if ((arrow & 0x0c) == 8) {
        m = 3;
    } else {
        m = 1;
        if ((arrow & 0x03) == 1) e = 2;
        else if ((arrow & 0x03) == 2) e = 3;
        switch (arrow & 0x60) {
        case 0x20: f = 2; break;
        case 0x40: f = 3; break;
        case 0x60: f = 4; break;
        default: break;
        }
    }
}

int encode_arrow_kind(int m, int e, int f, int kept) {
    switch (m) {
    case 1: {
        int a = e == 2 ? 0x01 : e == 3 ? 0x02 : 0;
        if (f == 2) a |= 0x20;
        else if (f == 3) a |= 0x40;
        else if (f == 4) a |= 0x60;
        return a;
    }
    case 2: return 0x04;
    case 3: return 0x08;
    case 4: return 0x03;
    case 5: return kept | 0x10;
    case 6: return kept | 0x80;
    default: return 0;
    }
}

std::int16_t A_dimension_info_dialog::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CDIMENSION* d = picked(data);
    if (!d) return 1;
    C_tslist<C_geometric> one;
    one.append(d);
    blink_list(one);
    one.get();
    const C_dim_params p = d->params();
    QWidget* parent = dialog_host().mainWindow;
    DimensionInfoDialog dialog(parent);
    dialog.setMaximumWidth(340);
    dialog.move(90, (parent ? parent->y() : 0) + 50);
    if (parent) dialog.setFont(parent->font());
    dialog.setWindowTitle(QString::fromLatin1(C_message(955).text()));
    dialog.setValue(0, p.height);
    dialog.setValue(1, p.charSpacing);
    dialog.setText(2, QString::fromLatin1(p.font.text()));
    dialog.setSpin(0, p.decimals & 0x7f);
    int m = 1, e = 1, f = 1, kept = 0;
    decode_arrow_kind(p.arrow, m, e, f, kept);
    dialog.setComboIndex(0, m - 1);
    dialog.setComboIndex(1, e - 1);
    dialog.setComboIndex(2, f - 1);
    dialog.setSpin(1, d->getLayer());
    if (run_dimension_dialog(dialog) != 1) {
        draw_element(d, normal_mode);
        return 0;
    }
    const float height = static_cast<float>(dialog.value(0));
    const float spacing = static_cast<float>(dialog.value(1));
    const C_string font = dialog.text(2);
    const int decimals = (p.decimals & 0x80) | (dialog.spin(0) & 0x7f);
    const int arrow = encode_arrow_kind(dialog.comboIndex(0) + 1, dialog.comboIndex(1) + 1,
                                        dialog.comboIndex(2) + 1, kept);
    const int layer = dialog.spin(1);
    C_update_list dependants(C_update_list::any_start, d);
    draw_element(d, highlight_mode);
    dependants.redraw(display(), highlight_mode);
    C_dim_params& q = d->params();
    q.height = height;
    q.charSpacing = spacing;
    q.decimals = static_cast<unsigned char>(decimals);
    d->setArrowKind(arrow);
    q.font = font;
    d->setLayer(static_cast<unsigned char>(layer));
    d->updateText();
    draw_element(d, normal_mode);
    dependants.execute();
    dependants.redraw(display(), normal_mode);
    return 0;
}
