// tools/menucraft/editor.cpp - C_menu_editor: the menu manager, editing, commands, presets,
// the template's picture and the hand-off to the picture editor.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/menucraft/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/file_stream.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"

namespace {

// The exchange file of the hand-off and the identifiers written into it.
constexpr const char* exchange_file = "c:\\temp\\me_bm.pic";
constexpr const char* exchange_backup = "c:\\temp\\me_bm.pic~";
constexpr const char* exchange_identifier = "C:\\temp\\me_bm";
// The picture written when the editor stops on a fatal error.
constexpr const char* fatal_picture = "c:\\temp\\tmp.pic";

// The message shown when a picture other than 24 x 24 would go to the icon editor.
constexpr int message_picture_not_24 = 937;

// "%s...%s" with two texts.
std::string two(const char* format, const std::string& a, const std::string& b) {
    std::string out;
    int n = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += n++ == 0 ? a : b;
            ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

} // namespace

C_editor_frontend::~C_editor_frontend() = default;

C_xbm_image C_edit_button::picture() const {
    return C_xbm_image(static_cast<std::int16_t>(data.width), static_cast<std::int16_t>(data.height), 0, 0,
                       data.words.empty() ? nullptr : data.words.data(), nullptr);
}

C_menu_editor::C_menu_editor(C_editor_frontend& frontend, const C_editor_options& options, const C_variant& variant)
    : fe_(frontend), options_(options), variant_(variant) {}

C_menu_editor::~C_menu_editor() {
    for (int s = 0; s < slot_count; ++s)
        if (slots_[static_cast<std::size_t>(s)].used) removeMenu(s);
    if (preview_) fe_.buttonRemoved(*preview_);
}

std::string C_menu_editor::messageText(int number) {
    return C_message(number).text();
}

// --- the catalogue services --------------------------------------------------------------------

void C_menu_editor::show(int number) {
    showText(messageText(number));
}

void C_menu_editor::showText(const std::string& text) {
    fe_.showText(T_text_box::message, text);
}

void C_menu_editor::clearMessage() {
    fe_.showText(T_text_box::message, "");
}

int C_menu_editor::askString(int number, std::string& value) {
    const std::string prompt = two("%s [ %s ]: ", messageText(number), value);
    const C_sink_answer a =
        current_message_sink().askText(number, prompt.c_str(), value.c_str(), T_input_place::upper, fe_.dialogPlace());
    if (!a.confirmed || a.text.length() == 0) return 0;
    value = std::string(a.text.view().substr(0, message_answer_limit));
    return 1;
}

int C_menu_editor::askInt(int number, int& value) {
    std::string s = std::to_string(value);
    if (!askString(number, s)) return 0;
    value = std::atoi(s.c_str());
    return 1;
}

bool C_menu_editor::askYesNo(int number) {
    return current_message_sink().askYesNo(number, messageText(number).c_str(), false, fe_.dialogPlace());
}

void C_menu_editor::showBox(int number, const std::string& text) {
    current_message_sink().showBox(number, T_box_kind::short_box, text.c_str(), fe_.dialogPlace());
}

// --- the menu manager --------------------------------------------------------------------------

std::vector<C_edit_button*> C_menu_editor::buttons(int slot) const {
    std::vector<C_edit_button*> out;
    if (slot < 0 || slot >= slot_count) return out;
    C_edit_button* first = slots_[static_cast<std::size_t>(slot)].anchor;
    if (!first) return out;
    C_edit_button* b = first;
    do {
        out.push_back(b);
        b = b->next;
    } while (b != first);
    return out;
}

std::vector<C_edit_button*> C_menu_editor::radioGroup(int group) const {
    std::vector<C_edit_button*> out;
    for (C_edit_button* b : radios_)
        if (b->data.group == group) out.push_back(b);
    return out;
}

int C_menu_editor::execute(C_edit_button& b) {
    if (b.data.function == 0) return callNamed(b.data.name.c_str(), b.data.argument.c_str());
    return call(b.data.function, b.data.subcode, b.data.argument.c_str());
}

void C_menu_editor::pressByKind(C_edit_button& b) {
    switch (b.data.kind) {
    case 'T': {
        b.lit = true;
        fe_.buttonChanged(b);
        // The command may have removed the button: it goes dark only while it lives.
        const int slot = b.slot;
        C_edit_button* self = &b;
        execute(b);
        for (C_edit_button* x : buttons(slot))
            if (x == self) {
                x->lit = false;
                fe_.buttonChanged(*x);
            }
        break;
    }
    case 'G': {
        const bool on = !(b.data.argument.size() > 0 && b.data.argument[0] == '1');
        const std::string old = b.data.argument;
        if (b.data.argument.empty()) b.data.argument = on ? "1" : "0";
        else b.data.argument[0] = on ? '1' : '0';
        b.lit = on;
        fe_.buttonChanged(b);
        if (execute(b) != 0) {
            b.data.argument = old;
            b.lit = !on;
            fe_.buttonChanged(b);
        }
        break;
    }
    case 'R':
    case 'r': {
        for (C_edit_button* o : radioGroup(b.data.group))
            if (o != &b && o->lit) {
                o->lit = false;
                fe_.buttonChanged(*o);
            }
        b.lit = true;
        fe_.buttonChanged(b);
        if (execute(b) != 0) {
            b.lit = false;
            fe_.buttonChanged(b);
        }
        break;
    }
    default:
        break;
    }
}

C_edit_button* C_menu_editor::createButton(int slot, const std::string& kindWord, const C_menu_record& data) {
    if (slot < 0 || slot >= slot_count || !slots_[static_cast<std::size_t>(slot)].used) return nullptr;
    C_menu_record r = data;
    parse_kind_word(kindWord, r, [this](int n) { return fe_.colourDefined(n); });
    if (r.kind != 'T' && r.kind != 'G' && r.kind != 'R' && r.kind != 'r') return nullptr;
    auto* b = new C_edit_button;
    b->data = std::move(r);
    b->slot = slot;
    C_slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.anchor) {
        b->next = s.anchor->next;
        s.anchor->next = b;
    }
    s.anchor = b;
    if (b->data.kind == 'R' || b->data.kind == 'r') radios_.push_back(b);
    if (b->data.kind == 'G') {
        if (b->data.argument.empty()) b->data.argument = "0";
        b->lit = b->data.argument[0] == '1';
    }
    fe_.buttonCreated(*b);
    // A toggle runs its function once with its state, an R button is pressed once.
    if (b->data.kind == 'G' && execute(*b) != 0) {
        b->lit = false;
        b->data.argument[0] = '0';
        fe_.buttonChanged(*b);
    }
    if (b->data.kind == 'R') pressByKind(*b);
    return b;
}

void C_menu_editor::destroyButton(C_edit_button* b) {
    if (!b) return;
    C_slot& s = slots_[static_cast<std::size_t>(b->slot)];
    if (b->next == b) {
        s.anchor = nullptr;
    } else {
        C_edit_button* prev = b;
        while (prev->next != b) prev = prev->next;
        prev->next = b->next;
        s.anchor = b->next;
    }
    std::erase(radios_, b);
    if (pendingButton_ == b) pendingButton_ = nullptr;
    if (moving_ == b) {
        moving_ = nullptr;
        if (mode_ == 4) mode_ = 0;
    }
    fe_.buttonRemoved(*b);
    delete b;
}

int C_menu_editor::loadMenuFile(int x, int y, int width, int height, const std::string& name, int& slot) {
    slot = -1;
    for (int i = 0; i < slot_count; ++i)
        if (!slots_[static_cast<std::size_t>(i)].used) {
            slot = i;
            break;
        }
    if (slot < 0) return menu_file_refused;
    C_slot& s = slots_[static_cast<std::size_t>(slot)];
    s = C_slot{true, x, y, width, height, nullptr};
    fe_.areaCreated(slot, x, y, width, height);
    if (name.empty()) return menu_file_not_found;
    C_string found;
    if (!find_in_search_path(name.c_str(), editor_menu_search_list, found)) return menu_file_not_found;
    C_menu_read_rules rules;
    rules.colourDefined = [this](int n) { return fe_.colourDefined(n); };
    rules.signedGeometry = variant_.x11;
    rules.maxPanelWidth = variant_.screenWidth;
    rules.maxPanelHeight = variant_.screenHeight;
    C_menu_file file;
    const int status = read_menu_file(found.text(), rules, &counters_, file);
    if (status == menu_file_bad_header || status == menu_file_refused) {
        // The file is there but refused: say which and where.
        showBox(status, messageText(status) + "\n" + native_path(found.text()) + ", " + messageText(1454) + " " +
                            std::to_string(file.refusedLine));
    }
    if (status != menu_file_ok) return status;
    for (const C_menu_record& r : file.records) createButton(slot, kind_word(r), r);
    return menu_file_ok;
}

void C_menu_editor::removeMenu(int slot) {
    if (slot < 0 || slot >= slot_count) return;
    C_slot& s = slots_[static_cast<std::size_t>(slot)];
    if (!s.used) return;
    while (s.anchor) destroyButton(s.anchor);
    s.used = false;
    fe_.areaRemoved(slot);
}

int C_menu_editor::areaOfSlot(int slot) const {
    if (slot < 0) return -1;
    if (areas_[0].slot == slot) return 0;
    if (areas_[1].slot == slot) return 1;
    return -1;
}

int C_menu_editor::menuOf(const C_edit_button& b) const {
    return areaOfSlot(b.slot);
}

int C_menu_editor::areaY(int area) const {
    return area == 0 ? options_.area1Y() : options_.area2Y();
}

void C_menu_editor::clampToArea(int& x, int& y, int w, int h) const {
    const int W = options_.areaWidth, H = options_.areaHeight;
    if (x < 0) x = 0;
    if (x + w > W) x = W - w;
    if (y < 0) y = 0;
    if (y + h > H - 1) y = H - 1 - h;
}

// --- start -------------------------------------------------------------------------------------

void C_menu_editor::start() {
    // Without the control menu no command can be given: a missing one is said with its name
    // (a refused one has been said by the reading).
    if (loadMenuFile(-1, -1, options_.controlWidth + 1, control_height, options_.controlMenu, controlSlot_) ==
        menu_file_not_found)
        showBox(menu_file_not_found, messageText(menu_file_not_found) + "\n" + options_.controlMenu);
    for (int a = 0; a < 2; ++a) loadMenuFile(-1, areaY(a), options_.areaWidth, options_.areaHeight, "", areas_[a].slot);
    fe_.showText(T_text_box::title, messageText(933));
    const std::string ten(10, ' ');
    fe_.showText(T_text_box::hint, ten + messageText(935) + "\n" + ten + messageText(936));
    const std::string label = variant_.x11 ? "\n%s%d: " : "%s%d: ";
    char buf[512];
    for (int a = 0; a < 2; ++a) {
        std::snprintf(buf, sizeof buf, label.c_str(), messageText(934).c_str(), a + 1);
        fe_.showText(a == 0 ? T_text_box::label1 : T_text_box::label2, buf);
    }
    newTemplate();
}

// --- template and preview ----------------------------------------------------------------------

std::unique_ptr<C_edit_button> C_menu_editor::makeButton(const C_menu_record& data, T_listener listener) const {
    auto b = std::make_unique<C_edit_button>();
    b->data = data;
    b->listener = listener;
    return b;
}

void C_menu_editor::setPreview(std::unique_ptr<C_edit_button> p) {
    if (preview_) {
        if (pendingButton_ == preview_.get()) pendingButton_ = nullptr;
        fe_.buttonRemoved(*preview_);
    }
    preview_ = std::move(p);
    if (preview_) fe_.buttonCreated(*preview_);
}

void C_menu_editor::ensureTemplate() {
    if (!template_) newTemplate();
}

void C_menu_editor::newTemplate() {
    C_menu_record r;
    r.kind = 'T';
    r.name = "TempButton";
    r.argument = "arg";
    r.function = 0;
    r.subcode = 0;
    r.mark = '-';
    r.group = 255;
    r.width = 24;
    r.height = 24;
    r.words.assign(static_cast<std::size_t>(24 * 2), 0);
    C_edit_button fresh;
    fresh.data = r;
    fresh.listener = T_listener::edit;
    template_.reset();
    pickUp(fresh);
}

void C_menu_editor::pickUp(const C_edit_button& b) {
    // Copy first: b may be the template itself.
    const C_edit_button source = b;
    const C_xbm_image scaled = source.picture().scaled(3, 3);
    const int w3 = 3 * source.data.width;

    int n = options_.controlWidth == 376 ? 13 : 20;
    if (w3 > 72) n = std::min(n, 31 - (w3 - 72) / 9);
    if (n < 1) n = 1;
    const std::string blanks(static_cast<std::size_t>(n), ' ');
    fe_.showText(T_text_box::hint, blanks + messageText(935) + "\n" + blanks + messageText(936) + " \n");

    C_menu_record p = source.data;
    p.width = scaled.width() > 0 ? scaled.width() : w3;
    p.height = scaled.height() > 0 ? scaled.height() : 3 * source.data.height;
    p.x = options_.areaWidth - p.width + 1;
    p.y = 0;
    p.words.clear();
    if (scaled.words()) p.words.assign(scaled.words(), scaled.words() + scaled.wordCount());
    auto preview = makeButton(p, T_listener::preview);
    preview->lit = source.lit;
    setPreview(std::move(preview));

    auto t = makeButton(source.data, T_listener::edit);
    t->lit = source.lit;
    if (pendingButton_ == template_.get()) pendingButton_ = nullptr;
    template_ = std::move(t);
}

void C_menu_editor::resizePicture(int width, int height) {
    ensureTemplate();
    if (width <= 0 || height <= 0 || template_->data.words.empty()) return;
    C_xbm_image fresh(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), 0, 0, nullptr, nullptr);
    std::vector<std::uint16_t> zero(static_cast<std::size_t>(fresh.wordCount()), 0);
    fresh = C_xbm_image(fresh.width(), fresh.height(), 0, 0, zero.data(), nullptr);
    fresh.paste(template_->picture(), 0, 0);
    C_edit_button copy = *template_;
    copy.data.width = width;
    copy.data.height = height;
    copy.data.words.assign(fresh.words(), fresh.words() + fresh.wordCount());
    pickUp(copy);
}

int C_menu_editor::editPicture() {
    ensureTemplate();
    const C_menu_record& t = template_->data;
    if (variant_.pictureMust24 && (t.width != 24 || t.height != 24)) {
        // The icon editor handles 24 x 24 pictures only; other sizes would return clipped.
        showBox(message_picture_not_24, messageText(message_picture_not_24));
        return 1;
    }
    const std::string native = native_path(exchange_file), backup = native_path(exchange_backup);
    // A stop signal while the icon editor has them removes the exchange file and its backup.
    struct Exchange_files {
        int slots[2];
        ~Exchange_files() {
            for (int slot : slots) untrack_output_temporary(slot);
        }
    } tracked{{track_output_temporary(native), track_output_temporary(backup)}};
    if (!xbm_write_named(template_->picture(), exchange_identifier, exchange_file)) return 1;
    fe_.runPictureEditor(native);
    C_xbm_image back;
    const bool read = xbm_read(exchange_file, back) || xbm_read(fatal_picture, back);
    remove_file(native);
    remove_file(backup);
    // Nothing readable came back: the template stays as it was.
    if (!read || back.wordCount() == 0) return 0;
    C_edit_button copy = *template_;
    copy.data.width = back.width();
    copy.data.height = back.height();
    copy.data.words.assign(back.words(), back.words() + back.wordCount());
    pickUp(copy);
    return 0;
}

bool C_menu_editor::writeFatalPicture() const {
    if (!template_) return false;
    return xbm_write_named(template_->picture(), "tmp", fatal_picture) == 1;
}

// --- editing -----------------------------------------------------------------------------------

void C_menu_editor::setMenuName(int area, const std::string& name) {
    areas_[area & 1].name = name.substr(0, 254);
    const char* format = variant_.x11 ? "\n%s%d: %s" : "%s%d:  %s";
    char buf[1024];
    std::snprintf(buf, sizeof buf, format, messageText(934).c_str(), (area & 1) + 1, areas_[area & 1].name.c_str());
    if ((area & 1) == 0) {
        fe_.showText(T_text_box::label1, buf);
        fe_.showText(T_text_box::message, variant_.x11 ? buf + 1 : buf);
    } else {
        fe_.showText(T_text_box::label2, buf);
    }
}

void C_menu_editor::placeTemplate(int area, int x, int y) {
    if (!template_) return;
    C_area& a = areas_[area & 1];
    if (a.slot < 0) loadMenuFile(-1, areaY(area & 1), options_.areaWidth, options_.areaHeight, "", a.slot);
    if (a.slot < 0) return;
    const C_menu_record& t = template_->data;
    clampToArea(x, y, t.width, t.height);
    if (t.kind != 'T' && t.kind != 'G' && t.kind != 'R' && t.kind != 'r') return;
    if (t.kind == 'R')
        for (C_edit_button* b : buttons(a.slot))
            if (b->data.kind == 'R' && b->data.group == t.group) {
                b->data.kind = 'r';
                fe_.buttonChanged(*b);
            }
    C_menu_record r = t;
    r.x = x;
    r.y = y;
    C_edit_button* b = createButton(a.slot, kind_word(t), r);
    if (!b) return;
    b->listener = T_listener::edit;
    a.changed = true;
}

void C_menu_editor::replaceButton(C_edit_button& b) {
    const int area = menuOf(b);
    if (area < 0) return;
    const int x = b.data.x, y = b.data.y;
    deleteButton(b);
    placeTemplate(area, x, y);
}

void C_menu_editor::deleteButton(C_edit_button& b) {
    const int area = menuOf(b);
    if (area < 0) return;
    C_area& a = areas_[area];
    a.changed = true;
    if (b.next == &b) {
        clearMenu(area);
        return;
    }
    destroyButton(&b);
}

void C_menu_editor::clearMenu(int area) {
    C_area& a = areas_[area & 1];
    if (a.slot >= 0) {
        removeMenu(a.slot);
        a.slot = -1;
        loadMenuFile(-1, areaY(area & 1), options_.areaWidth, options_.areaHeight, "", a.slot);
    }
    a.changed = false;
    setMenuName(area, "");
}

void C_menu_editor::offerSave(int area) {
    for (int i = 0; i < 2; ++i) {
        if (area != 2 && area != i) continue;
        if (area == 2 && !areas_[i].changed) continue;
        if (askYesNo(i == 0 ? 395 : 396)) writeMenu(i);
    }
}

void C_menu_editor::loadMenu(int area) {
    C_area& a = areas_[area & 1];
    if (a.slot >= 0) {
        if (a.changed) offerSave(area & 1);
        a.changed = false;
        removeMenu(a.slot);
        a.slot = -1;
    }
    std::string name = a.name;
    askString(347, name);
    const int status =
        loadMenuFile(-1, areaY(area & 1), options_.areaWidth, options_.areaHeight, name, a.slot);
    if (a.slot >= 0) {
        if (status == menu_file_ok) {
            for (C_edit_button* b : buttons(a.slot)) b->listener = T_listener::edit;
        } else {
            // A failed read shows no button.
            while (slots_[static_cast<std::size_t>(a.slot)].anchor)
                destroyButton(slots_[static_cast<std::size_t>(a.slot)].anchor);
        }
    }
    setMenuName(area & 1, name);
}

int C_menu_editor::writeMenu(int area) {
    C_area& a = areas_[area & 1];
    if (a.slot < 0) return 0;
    std::vector<C_edit_button*> ring = buttons(a.slot);
    if (ring.empty()) return 0;
    std::string name = a.name;
    askString(348, name);
    if (name.empty()) return 0;
    // Always a full path: the working directory stays as it is.
    const std::string expanded = expand_path(name.c_str());
    std::string path;
    if (is_absolute_path(expanded)) {
        path = native_path(expanded);
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0 && !is_directory(path.substr(0, slash)))
            (void)make_directory(path.substr(0, slash));
    } else {
        const std::string menuDir = native_path(expand_path("~menu"));
        if (!is_directory(menuDir)) (void)make_directory(menuDir);
        path = join_path(menuDir, native_path(expanded));
    }
    std::vector<C_menu_record> records;
    records.reserve(ring.size());
    for (const C_edit_button* b : ring) records.push_back(b->data);
    C_subcode_counters counters = counters_;
    const std::string text = menu_file_text(name, records, options_.areaHeight, counters);
    if (!write_file_replacing(path.c_str(), text)) {
        showBox(349, messageText(349));
        return 0;
    }
    counters_ = counters;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ring[i]->data.name = records[i].name;
        ring[i]->data.argument = records[i].argument;
        ring[i]->data.subcode = records[i].subcode;
    }
    setMenuName(area & 1, name);
    a.changed = false;
    return 0;
}

// --- presses -------------------------------------------------------------------------------------

void C_menu_editor::buttonPress(C_edit_button& b, int code) {
    switch (b.listener) {
    case T_listener::edit:
        listenerPress(b, code);
        return;
    case T_listener::preview:
        b.lit = !b.lit;
        fe_.buttonChanged(b);
        return;
    case T_listener::none:
        pressByKind(b);
        return;
    }
}

void C_menu_editor::listenerPress(C_edit_button& b, int code) {
    pendingButton_ = &b;
    pendingCode_ = code;
    savedMode_ = mode_;
    if (variant_.x11) handleEvent(1001);
    else fe_.post(1001);
}

void C_menu_editor::handleEvent(int event) {
    if (event == 1000) {
        const int subcode = pendingSubcode_;
        const std::string argument = pendingArgument_;
        if (subcode != 0) call(97, subcode, argument.c_str());
        pendingSubcode_ = 0;
        pendingArgument_.clear();
        if (mode_ == 0) clearMessage();
        return;
    }
    if (event != 1001) return;
    mode_ = savedMode_;
    C_edit_button* b = pendingButton_;
    const int code = pendingCode_;
    pendingButton_ = nullptr;
    if (!b) return;
    clearMessage();
    switch (mode_) {
    case 0:
        if (code == 1001) replaceButton(*b);
        else pickUp(*b);
        break;
    case 1:
        deleteButton(*b);
        break;
    case 2:
        replaceButton(*b);
        break;
    case 3:
        if (menuOf(*b) >= 0) {
            moving_ = b;
            mode_ = 4;
        }
        break;
    case 4: {
        moving_ = nullptr;
        const int area = menuOf(*b);
        mode_ = 0;
        if (area >= 0) areas_[area].changed = true;
        break;
    }
    default:
        break;
    }
    clearMessage();
    if (mode_ != 4) mode_ = 0;
}

void C_menu_editor::buttonMotion(C_edit_button& b, int x, int y) {
    if (mode_ != 4 || !moving_ || b.slot != moving_->slot) return;
    areaMotion(b.slot, x, y);
}

void C_menu_editor::areaMotion(int slot, int x, int y) {
    if (mode_ != 4 || !moving_ || slot != moving_->slot) return;
    C_menu_record& d = moving_->data;
    int nx = x - d.width / 2, ny = y - d.height / 2;
    clampToArea(nx, ny, d.width, d.height);
    if (nx == d.x && ny == d.y) return;
    d.x = nx;
    d.y = ny;
    fe_.buttonChanged(*moving_);
}

void C_menu_editor::areaPress(int slot, int x, int y, int code) {
    (void)code;
    if (mode_ != 0 && mode_ != 2) return;
    if (!template_) return;
    const int area = areaOfSlot(slot);
    if (area < 0) return;
    placeTemplate(area, x / grid * grid, y / grid * grid);
    mode_ = 0;
}

// --- commands ------------------------------------------------------------------------------------

int C_menu_editor::callNamed(const char* name, const char* argument) {
    showText(two("Name: %s, Arg: %s", name ? name : "", argument ? argument : ""));
    return 0;
}

int C_menu_editor::call(int function, int subcode, const char* argument) {
    if (function != 97) return 0;
    mode_ = 0;
    if (subcode < 1 || subcode > 34) return 0;
    // The X editor's message box also takes the typed answers: it is cleared before a command too.
    if (variant_.x11) clearMessage();
    const std::string arg = argument ? argument : "";
    switch (subcode) {
    case 1:
        if (areas_[0].changed || areas_[1].changed) offerSave(2);
        fe_.end(0);
        return 0;
    case 2: loadMenu(0); break;
    case 3: writeMenu(0); break;
    case 4: loadMenu(1); break;
    case 5: writeMenu(1); break;
    case 6: editPicture(); break;
    case 7:
        mode_ = 1;
        show(350);
        return 0;
    case 8:
        mode_ = 2;
        show(351);
        return 0;
    case 9: propertyDialogue(false); break;
    case 10:
    case 11: {
        const int area = subcode - 10;
        if (areas_[area].changed) offerSave(area);
        clearMenu(area);
        break;
    }
    case 16:
        mode_ = 3;
        show(352);
        return 0;
    case 17: {
        ensureTemplate();
        int w = template_->data.width, h = template_->data.height;
        for (;;) {
            const int given = askInt(369, w);
            if (w >= 1 && w <= 99) break;
            if (!given) return 0;   // cancelled with a value out of range: nothing changes
        }
        for (;;) {
            const int given = askInt(370, h);
            if (h >= 1 && h <= options_.areaHeight - 1) break;
            if (!given) return 0;
        }
        resizePicture(w, h);
        break;
    }
    case 18: newTemplate(); break;
    case 22:
        if (pendingSubcode_ == 0) {
            pendingSubcode_ = 22;
            pendingArgument_ = arg;
            fe_.post(1000);
            return 0;
        }
        switchControlMenu(arg);
        break;
    case 27: propertyDialogue(true); break;
    case 28:
        ensureTemplate();
        if (template_->data.argument == "0" || template_->data.argument == "1")
            template_->data.argument = askYesNo(1056) ? "1" : "0";
        break;
    case 33:
        ensureTemplate();
        if (template_->data.kind == 'R' || template_->data.kind == 'r')
            template_->data.kind = askYesNo(1056) ? 'R' : 'r';
        break;
    case 12: case 13: case 14: case 15: case 19: case 20: case 21: case 23: case 24: case 25: case 26:
    case 29: case 30: case 31: case 32: case 34:
        preset(subcode);
        break;
    default:
        break;
    }
    clearMessage();
    return 0;
}

void C_menu_editor::switchControlMenu(const std::string& name) {
    removeMenu(controlSlot_);
    controlSlot_ = -1;
    const int status = loadMenuFile(-1, -1, options_.controlWidth + 1, control_height, name, controlSlot_);
    if (status != menu_file_ok || controlSlot_ < 0) showBox(41, messageText(41));
}

void C_menu_editor::preset(int subcode) {
    struct C_preset {
        int subcode, message;
        const char* name;
        int function, code;
        char kind;
        int group;
    };
    static const C_preset table[] = {
        {12, 372, "HAUPTMENUE", 3, 0, 'T', 255},
        {13, 373, "UNTERMENUE", 3, 1, 'T', 255},
        {14, 353, "ZEICHNUNG", 13, 16, 'T', 255},
        {15, 354, "SYMBOL", 13, 17, 'r', 1},
        {19, 380, "UNIXBkgd", 17, 3, 'T', 255},
        {20, 380, "UNIXTTY", 17, 3, 'T', 255},
        {21, 463, "DOKUMENT", 19, 10, 'T', 255},
        {23, 801, "ALP_lade_Rohr_normdatei", 95, 10200, 'r', 21},
        {24, 802, "ALP_lade_Bogen_normdatei", 95, 10300, 'r', 22},
        {25, 803, "ALP_setze_Nenndruck", 95, 10000, 'r', 17},
        {26, 804, "ALP_setze_Nennweite", 95, 10100, 'r', 18},
        {29, 1057, "ORDNERWECHSEL", 13, 79, 'T', 255},
        {30, 1058, "PASSMASS", 110, 0, 'r', 20},
        {31, 1077, "ZEICHNUNGSKOPF", 119, 6, 'T', 255},
        {32, 1108, "EBENENDEFINITION", 50, 24, 'r', 29},
        {34, 1201, "plot_delta", 10, 400, 'r', 49},
    };
    const C_preset* p = nullptr;
    for (const C_preset& e : table)
        if (e.subcode == subcode) p = &e;
    if (!p) return;
    ensureTemplate();
    C_menu_record& t = template_->data;
    std::string answer = t.argument;
    askString(p->message, answer);
    int code = p->code;
    if (subcode == 21) {
        int n = 8;
        for (;;) {
            const int given = askInt(464, n);
            if (n >= 0 && n <= 9) break;
            if (!given) return;   // cancelled with a number out of range: the template stays
        }
        code = n + 10;
    }
    t.name = p->name;
    t.function = p->function;
    t.subcode = code;
    t.group = p->group;
    // The function-95 presets make a radio button off, one that is on stays on.
    if (p->function == 95) t.kind = t.kind == 'R' ? 'R' : 'r';
    else t.kind = p->kind;
    if (subcode == 20)
        t.argument = std::string("xterm -sb -sl 256 -fn 9x15 -g =80x25+200+240 ") + (answer.empty() ? "" : "-e ") +
                     answer + "&";
    else
        t.argument = answer;
}

bool C_menu_editor::checkColourList(const std::string& text, int out[4]) const {
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) return false;
        if (v != 0 && (v < 1 || v > 19 || !fe_.colourDefined(static_cast<int>(v)))) return false;
        out[i] = static_cast<int>(v);
        p = end;
        if (i < 3) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return true;
}

void C_menu_editor::propertyDialogue(bool coloursOnly) {
    ensureTemplate();
    C_menu_record& t = template_->data;
    const C_menu_record before = t;
    if (!coloursOnly) {
        std::string kind(1, t.kind);
        if (askString(363, kind)) t.kind = kind[0];
        if (t.kind == 'R' || t.kind == 'r') {
            int g = t.group;
            if (askInt(364, g)) t.group = g & 0xFF;
        }
        if (t.kind == 'G' || t.kind == 'R' || t.kind == 'r') {
            std::string mark(1, t.mark);
            if (askString(712, mark)) t.mark = mark[0] == '-' ? '-' : '+';
        }
        askInt(365, t.function);
        askInt(366, t.subcode);
        askString(367, t.name);
        askString(368, t.argument);
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", t.colours[0], t.colours[1], t.colours[2], t.colours[3]);
    std::string list = buf;
    bool defaultsTaken = false;
    if (askString(713, list)) {
        int n[4];
        if (!checkColourList(list, n)) {
            showBox(1054, messageText(1054));
        } else {
            bool valid = true;
            for (int v : n)
                if (v == 0) valid = false;
            for (int i = 0; i < 4; ++i) t.colours[i] = valid ? n[i] : 0;
            defaultsTaken = !valid;
        }
    }
    if (!(t == before)) {
        const C_edit_button copy = *template_;
        pickUp(copy);
    }
    if (defaultsTaken) showBox(1055, messageText(1055));
}
