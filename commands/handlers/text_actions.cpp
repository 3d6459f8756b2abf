// commands/handlers/text_actions.cpp - the do-its of the text commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/text_actions.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <QString>

#include "commands/framework/asm_data.h"
#include "commands/framework/handlers.h"
#include "commands/handlers/construction.h"
#include "commands/handlers/handler_support.h"
#include "database/database.h"
#include "display/display.h"
#include "core/message.h"
#include "core/outside_programs.h"
#include "core/platform.h"
#include "core/process.h"
#include "core/text_buffer.h"
#include "core/transform.h"
#include "dialogs/basic_dialogs.h"
#include "dialogs/btx.h"
#include "dialogs/dialog_host.h"
#include "elements/base/database_view.h"
#include "elements/group/group.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

constexpr int key_escape = 27;
constexpr int key_return = 13;
constexpr int key_backspace = 8;
constexpr int key_delete = 127;
// The prompt while the text is typed at its start point.
constexpr int message_type_the_text = 1409;

bool default_edit_text(const char* title, int x, int y, int width, int height, C_string& text) {
    TextEdit dialog(QString::fromLatin1(text.text()), dialog_host().mainWindow);
    place_dialog(dialog, QRect(x, y, width, height), dialog_host().fixedFont);
    dialog.setWindowTitle(QString::fromLatin1(title));
    if (dialog.exec() != 1) return false;
    text = C_string(dialog.text().toLatin1().constData());
    return true;
}

// A key, or a mouse button that ends the typing.
int default_wait_key() {
    return wait_for_key_or_click(dialog_host().mainWindow);
}

bool is_text(const C_geometric* e) {
    return e && e != no_element_marker() && (e->getType() == 14 || e->getType() == 36);
}

// The first picked element when it is a text or title field.
CTEXT* picked_text(C_asm_data* data) {
    auto it = data->elementIterator();
    C_geometric* e = it->next();
    return is_text(e) ? static_cast<CTEXT*>(e) : nullptr;
}

void report_box(C_geometric* e) {
    if (e->isLinked() && e->owner()) e->owner()->addMemberBox(e);
}

// One character or the cursor mark drawn at p in the style.
void draw_typed(C_display* d, const C_text_data& style, const C_point& p, const char* text, T_drawmode mode) {
    if (!d) return;
    C_text_data one = style;
    one.position = p;
    one.text = text;
    one.countLines();
    d->drawText(one, *settings.currentAttributes(), mode);
}

bool only_line_feeds(const C_string& text) {
    for (const char* c = text.text(); *c; ++c)
        if (*c != '\n') return false;
    return true;
}

} // namespace

C_text_entry_services& text_entry_services() {
    static C_text_entry_services services{default_edit_text, default_wait_key};
    return services;
}

void strip_carriage_returns(C_string& text) {
    const std::string in = text.str();
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && i + 1 < in.size() && (in[i + 1] == '\n' || in[i + 1] == '\r')) continue;
        out += in[i];
    }
    text = C_string(out.c_str());
}

bool edit_in_outside_editor(const C_string& program, C_string& text) {
    // The exchange name with the process number, made unique and private in the exchange folder.
    const std::string exchange = native_path("C:\\temp\\WdnText" + std::to_string(getpid()) + "-XXXXXX");
    if (exchange.empty()) return false;
    auto made = make_temp_file(exchange);
    if (!made) return false;
    const std::string path = made.value();
    bool changed = false;
    bool written = false;
    if (std::FILE* f = open_file(path, "wb")) {
        const std::string plain = text.str();
        written = std::fwrite(plain.data(), 1, plain.size(), f) == plain.size();
        written = std::fclose(f) == 0 && written;
    }
    if (written) {
        const int status = run_program(program.text(), path.c_str(), nullptr);
        C_string back;
        if (status == 0 && back.readFile(path.c_str()) && !back.str().empty()) {
            text = back;
            changed = true;
        }
    }
    remove_file(path);
    return changed;
}

// --- a new text --------------------------------------------------------------------------------------

std::int16_t A_create_text::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_text_data style = settings.textStyle();
    if (settings.orthoOn()) style.angle = settings.orthoAngle();
    const double h = style.height, w = style.widthFactor, cs = style.charSpacing, ls = style.lineSpacing;
    const double a = style.angle;
    const C_point b = C_point(std::cos(a), std::sin(a)) * (h * w * 0.7 * (cs + 1.0));
    const double down = a + 1.5 * pi_value;
    const C_point c = C_point(std::cos(down), std::sin(down)) * (h * (ls + 1.0));
    C_transform turn;
    turn.rotation(a);
    const C_point s = *data->point(0) + turn.apply(C_point(h * w * 0.7 * cs / 2.0, -h * ls / 2.0));
    C_point p = s, q = s;
    std::string typed;

    if (settings.textInputMode() == 1) {
        C_string text("");
        if (text_entry_services().editText("Text", 200, 230, 600, 300, text)) typed = text.str();
    } else {
        // The point is taken: the prompt line asks for the text, not for the point any more.
        C_message(message_type_the_text).show();
        C_display* d = screen_display_of_drawing();
        for (;;) {
            // The cursor is the echo (a path painted over the drawing, started anew for each
            // key); the typed characters go into the drawing. Both are shown before the wait.
            canvas_echo_restart = 1;
            canvas_echo_kind = 1;
            draw_typed(d, style, p, "_\n", echo_mode);
            if (d) d->refresh();
            const int key = text_entry_services().waitKey();
            canvas_echo_kind = 0;
            if (key == key_escape || key == 1001 || key == 1002 || key == 1003) break;
            if (key == key_return) {
                q = q + c;
                p = q;
                typed += '\n';
            } else if (key == key_delete || key == key_backspace) {
                if (p == s || typed.empty()) continue;
                if (typed.back() == '\n') {
                    typed.pop_back();
                    const std::size_t start = typed.rfind('\n');
                    const std::size_t n = start == std::string::npos ? typed.size() : typed.size() - start - 1;
                    q = q - c;
                    p = q + b * static_cast<double>(n);
                } else {
                    const char last[2] = {typed.back(), 0};
                    p = p - b;
                    draw_typed(d, style, p, last, highlight_mode);
                    typed.pop_back();
                }
            } else if (key >= 32 && key <= 255) {
                const char one[2] = {static_cast<char>(key), 0};
                draw_typed(d, style, p, one, normal_mode);
                p = p + b;
                typed += static_cast<char>(key);
            }
        }
    }
    if (C_display* d = screen_display_of_drawing()) d->refresh();
    if (typed.empty()) return 0;
    typed += '\n';
    C_text_data record = style;
    record.position = q;
    record.text = typed.c_str();
    record.countLines();
    {
        CTEXT echo(record);
        draw_element(&echo, highlight_mode);
    }
    insert_and_draw(new CTEXT(record));
    return 0;
}

// --- editing -------------------------------------------------------------------------------------------

std::int16_t A_edit_text::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CTEXT* text = picked_text(data);
    if (!text) {
        C_message(151).showBox();
        return 1;
    }
    C_point old[4];
    text->boxCorners(old);
    draw_element(text, highlight_mode);
    if (C_database_view::current) C_database_view::current->refresh(screen_display_of_drawing());

    C_string contents = text->textData().text;
    if (settings.textEditorChoice() == 1) {
        edit_in_outside_editor(text_editor_program, contents);
    } else {
        C_string edited = contents;
        if (text_entry_services().editText("Edit", 0, 0, 600, 300, edited)) contents = edited;
    }
    strip_carriage_returns(contents);

    if (contents.str().empty() || only_line_feeds(contents)) {
        if (drawing()) {
            drawing()->clearSelection();
            drawing()->remove(text);
        }
    } else {
        text->setText(contents.text());
        C_point now[4];
        text->boxCorners(now);
        const C_point u = now[1] - now[0];
        const C_point v = now[3] - now[0];
        const C_point fitted[4] = {old[1] - u, old[1], old[1] + v, old[1] + v - u};
        text->fitToCorners(fitted);
        report_box(text);
    }
    if (C_database_view::current) C_database_view::current->redrawViews();
    return 0;
}

std::int16_t A_copy_text::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CTEXT* text = picked_text(data);
    if (!text) return 0;
    text_buffer = text->textData().text;
    C_tslist<C_geometric> one;
    one.append(text);
    blink_list(one);
    one.get();
    return 0;
}

std::int16_t A_paste_text::DoIt(C_asm_data* data, C_point, std::int16_t) {
    CTEXT* text = picked_text(data);
    if (!text) return 0;
    draw_element(text, highlight_mode);
    text->setText(text_buffer.text());
    report_box(text);
    draw_element(text, normal_mode);
    return 0;
}

std::int16_t A_delete_text::DoIt(C_asm_data* data, C_point, std::int16_t) {
    if (!drawing()) return 0;
    drawing()->clearSelection();
    CTEXT* text = picked_text(data);
    if (!text) return 0;
    if (!text->isLayerShown()) {
        C_message(23).showBox();
        return 0;
    }
    draw_element(text, highlight_mode);
    drawing()->remove(text);
    construction().setParameters(C_transform(), {}, {}, {}, 9);
    return 0;
}

