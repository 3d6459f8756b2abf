// tools/menucraft/x11/x_editor.cpp - xmenucraft's window, objects, event loop and questions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/menucraft/x11/x_editor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/error.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"

// Xlib last: its macros would rename the project's types above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr int max_text_lines = 10;

// The built-in 16 x 16 cursor pictures (rows of 16 bits, LSB leftmost) and their hot spots.
struct C_cursor_picture {
    std::uint16_t rows[16];
    int hx, hy;
};

const C_cursor_picture cursor_pictures[5] = {
    // cross
    {{0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x7fff, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080,
      0x0080, 0x0080, 0x0000},
     7, 7},
    // busy: an hourglass
    {{0x3ffc, 0x2004, 0x1008, 0x0810, 0x0420, 0x0240, 0x0180, 0x0180, 0x0240, 0x0420, 0x0990, 0x13c8, 0x27e4,
      0x3ffc, 0x0000, 0x0000},
     7, 7},
    // menu: an arrow pointing up and left
    {{0x0001, 0x0003, 0x0007, 0x000f, 0x001f, 0x003f, 0x007f, 0x00ff, 0x001f, 0x001b, 0x0031, 0x0030, 0x0060,
      0x0060, 0x0000, 0x0000},
     0, 0},
    // input: an I-beam
    {{0x0036, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008,
      0x0008, 0x0008, 0x0036},
     3, 15},
    // standard: a small arrow
    {{0x0000, 0x0002, 0x0006, 0x000e, 0x001e, 0x003e, 0x007e, 0x00fe, 0x003e, 0x0036, 0x0062, 0x0060, 0x00c0,
      0x00c0, 0x0000, 0x0000},
     7, 7},
};

// The bytes of 16-bit rows for XCreateBitmapFromData.
std::vector<char> row_bytes(const std::uint16_t* words, int width, int height) {
    const int bpr = (width + 7) / 8, wpr = (width + 15) / 16;
    std::vector<char> out(static_cast<std::size_t>(bpr * height), 0);
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < bpr; ++b) {
            const std::uint16_t w = words[y * wpr + b / 2];
            out[static_cast<std::size_t>(y * bpr + b)] = static_cast<char>(b % 2 == 0 ? w & 0xFF : w >> 8);
        }
    return out;
}

int io_error(Display*) {
    core_error_hook("X11_resources(X window)", 25);
    std::_Exit(1);
}

int error_report(Display* d, XErrorEvent* e) {
    char text[256] = "";
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X11_resources: Event%lu='%s' op-code=(%d,%d) XID=%lu\n", e->serial, text,
                 static_cast<int>(e->request_code), static_cast<int>(e->minor_code), e->resourceid);
    return 0;
}

int event_code(unsigned int button) {
    if (button == Button1) return 1003;
    if (button == Button3) return 1001;
    return 1002;
}

} // namespace

// --- objects -------------------------------------------------------------------------------------

struct C_x_editor_window::C_object {
    enum T_kind { text_box, area, button } kind;
    Window window = 0;
    int width = 0, height = 0;
    explicit C_object(T_kind k) : kind(k) {}
    virtual ~C_object() = default;
};

struct C_x_editor_window::C_text_box : C_object {
    C_text_box() : C_object(text_box) {}
    std::string text;
    XFontStruct* font = nullptr;
};

struct C_x_editor_window::C_area : C_object {
    C_area() : C_object(area) {}
    int slot = -1;
};

struct C_x_editor_window::C_button : C_object {
    C_button() : C_object(button) {}
    C_edit_button* b = nullptr;
    Pixmap bitmap = 0;
};

// --- construction --------------------------------------------------------------------------------

C_x_editor_window::C_x_editor_window(const C_editor_options& options) : options_(options) {
    openDisplay();
    makeCursors();
    loadMenuColours();
    makeWindow();
    const int W = options_.areaWidth, H = options_.areaHeight, cw = options_.controlWidth;
    const int T = C_editor_options::top, B = C_editor_options::box;
    auto box = [&](T_text_box which, int x, int y, int w, int h, XFontStruct* font) {
        auto b = std::make_unique<C_text_box>();
        b->width = w;
        b->height = h;
        b->font = font;
        b->window = childWindow(main_, x, y, w, h, 1, ExposureMask | KeyPressMask | ButtonPressMask);
        boxes_[static_cast<std::size_t>(which)] = b.get();
        objects_[b->window] = std::move(b);
    };
    auto* font = static_cast<XFontStruct*>(font_);
    box(T_text_box::title, -1, 49, cw + 1, 26, font);
    box(T_text_box::message, -1, T, W, B, font);
    box(T_text_box::hint, cw, -1, W - cw - 72, T, static_cast<XFontStruct*>(smallFont_));
    box(T_text_box::label1, -1, T + B, W, B, font);
    box(T_text_box::label2, -1, T + 2 * B + H, W, B, font);

    C_menu_editor::C_variant variant;
    variant.x11 = true;
    variant.pictureMust24 = false;
    variant.screenWidth = DisplayWidth(d_, screen_);
    variant.screenHeight = DisplayHeight(d_, screen_);
    editor_ = std::make_unique<C_menu_editor>(*this, options_, variant);
    editor_->start();
    XDefineCursor(d_, main_, cursors_[2]);
    XFlush(d_);
}

C_x_editor_window::~C_x_editor_window() {
    editor_.reset();
    if (!d_) return;
    for (auto& [w, o] : objects_)
        if (o->kind == C_object::button && static_cast<C_button*>(o.get())->bitmap)
            XFreePixmap(d_, static_cast<C_button*>(o.get())->bitmap);
    objects_.clear();
    if (gc_) XFreeGC(d_, gc_);
    if (inverted_) XFreeGC(d_, inverted_);
    for (void* f : {font_, smallFont_})
        if (f) XFreeFont(d_, static_cast<XFontStruct*>(f));
    XCloseDisplay(d_);
}

void C_x_editor_window::openDisplay() {
    // The colour file is the program's resource file, so that the menu colours come from it.
    if (!std::getenv("XENVIRONMENT")) {
        const std::string path = native_path(expand_path("~\\defaults\\wendra_colors.cfg"));
        setenv("XENVIRONMENT", path.c_str(), 1);
    }
    // The X library opens that file itself, and a FIFO there would hold it in the open for
    // ever: anything but a regular file (a missing one aside) is named and not handed on.
    if (const char* file = std::getenv("XENVIRONMENT"); file && *file) {
        std::string reason;
        const int fd = open_regular_file(file, &reason);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != ENOENT) {
            std::fprintf(stderr, "xmenucraft: %s: %s\n", file, reason.c_str());
            setenv("XENVIRONMENT", "/dev/null", 1);
        }
    }
    d_ = XOpenDisplay(options_.display.empty() ? nullptr : options_.display.c_str());
    if (!d_) core_error_hook("X11_resources", 20);
    XSetIOErrorHandler(io_error);
    XSetErrorHandler(error_report);
    font_ = XLoadQueryFont(d_, "9x15");
    smallFont_ = XLoadQueryFont(d_, "8x13");
    if (!font_ || !smallFont_) core_error_hook("X11_resources", 27);
    screen_ = DefaultScreen(d_);
    root_ = RootWindow(d_, screen_);
    black_ = BlackPixel(d_, screen_);
    white_ = WhitePixel(d_, screen_);
}

void C_x_editor_window::makeCursors() {
    XColor fg, bg;
    fg.pixel = black_;
    bg.pixel = white_;
    const Colormap map = DefaultColormap(d_, screen_);
    XQueryColor(d_, map, &fg);
    XQueryColor(d_, map, &bg);
    for (int i = 0; i < 5; ++i) {
        const std::vector<char> bytes = row_bytes(cursor_pictures[i].rows, 16, 16);
        const Pixmap p = XCreateBitmapFromData(d_, root_, bytes.data(), 16, 16);
        if (!p) core_error_hook("X11_resources", 22);
        cursors_[static_cast<std::size_t>(i)] =
            XCreatePixmapCursor(d_, p, p, &fg, &bg, static_cast<unsigned>(cursor_pictures[i].hx),
                                static_cast<unsigned>(cursor_pictures[i].hy));
        XFreePixmap(d_, p);
        if (!cursors_[static_cast<std::size_t>(i)]) core_error_hook("X11_resources", 22);
    }
}

void C_x_editor_window::loadMenuColours() {
    // A screen of one plane shows no menu colours.
    if (DefaultDepth(d_, screen_) <= 1) return;
    const Colormap map = DefaultColormap(d_, screen_);
    for (int n = 1; n < 20; ++n) {
        const std::string option = "Menucolor" + std::to_string(n);
        const char* found = XGetDefault(d_, "lumbard", option.c_str());
        if (!found) continue;
        // The X library keeps a CR before the line end in the value: it is no part of it.
        std::string value = found;
        if (!value.empty() && value.back() == '\r') value.pop_back();
        XColor c;
        if (!XParseColor(d_, map, value.c_str(), &c) || !XAllocColor(d_, map, &c)) continue;
        menuPixels_[static_cast<std::size_t>(n)] = c.pixel;
        menuDefined_[static_cast<std::size_t>(n)] = true;
    }
}

void C_x_editor_window::makeWindow() {
    const int w = options_.areaWidth, h = options_.windowHeight();
    int x = options_.x, y = options_.y;
    // A negative offset counts from the right or bottom edge.
    if (options_.hasPosition) {
        if (x < 0) x = DisplayWidth(d_, screen_) + x - w - 4;
        if (y < 0) y = DisplayHeight(d_, screen_) + y - h - 4;
    }
    XSetWindowAttributes a;
    a.background_pixel = white_;
    a.border_pixel = black_;
    a.cursor = cursors_[2];
    a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask;
    main_ = XCreateWindow(d_, root_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 2, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixel | CWBorderPixel | CWCursor | CWEventMask, &a);
    if (!main_) core_error_hook("X11_resources", 21);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PMinSize | PMaxSize | PSize;
    hints.x = x;
    hints.y = y;
    hints.width = hints.min_width = hints.max_width = w;
    hints.height = hints.min_height = hints.max_height = h;
    // The icon: a frame with an M in it.
    std::vector<std::uint16_t> icon(static_cast<std::size_t>(50 * 4), 0);
    auto set = [&](int px, int py) { icon[static_cast<std::size_t>(py * 4 + px / 16)] |= static_cast<std::uint16_t>(1u << (px % 16)); };
    for (int i = 0; i < 50; ++i) {
        set(i, 0), set(i, 49), set(0, i), set(49, i);
        if (i >= 10 && i < 40) set(10, i), set(39, i);
    }
    for (int i = 0; i < 15; ++i) set(10 + i, 10 + i), set(39 - i, 10 + i);
    const std::vector<char> iconBytes = row_bytes(icon.data(), 50, 50);
    XWMHints wm{};
    wm.flags = IconPixmapHint | InputHint;
    wm.input = True;
    wm.icon_pixmap = XCreateBitmapFromData(d_, root_, iconBytes.data(), 50, 50);
    char name[] = "menucraft";
    char* argv[] = {name, nullptr};
    XSetWMProperties(d_, main_, nullptr, nullptr, argv, 1, &hints, &wm, nullptr);
    XStoreName(d_, main_, name);
    XSetIconName(d_, main_, name);
    Atom deleteAtom = XInternAtom(d_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d_, main_, &deleteAtom, 1);
    XGCValues v;
    v.foreground = black_;
    v.background = white_;
    v.font = static_cast<XFontStruct*>(font_)->fid;
    gc_ = XCreateGC(d_, main_, GCForeground | GCBackground | GCFont, &v);
    v.foreground = white_;
    v.background = black_;
    inverted_ = XCreateGC(d_, main_, GCForeground | GCBackground | GCFont, &v);
    XRaiseWindow(d_, main_);
    XMapWindow(d_, main_);
}

unsigned long C_x_editor_window::childWindow(unsigned long parent, int x, int y, int w, int h, int border, long events) {
    XSetWindowAttributes a;
    a.background_pixel = white_;
    a.border_pixel = black_;
    a.event_mask = events;
    const Window win = XCreateWindow(d_, parent, x, y, static_cast<unsigned>(std::max(1, w)),
                                     static_cast<unsigned>(std::max(1, h)), static_cast<unsigned>(border),
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWBackPixel | CWBorderPixel | CWEventMask, &a);
    if (!win) core_error_hook("C_btx", 21);
    XMapWindow(d_, win);
    return win;
}

// --- the front end -----------------------------------------------------------------------------

void C_x_editor_window::areaCreated(int slot, int x, int y, int width, int height) {
    auto a = std::make_unique<C_area>();
    a->slot = slot;
    a->width = width;
    a->height = height;
    a->window = childWindow(main_, x, y, width, height, 1, ExposureMask | PointerMotionMask | ButtonPressMask);
    XDefineCursor(d_, a->window, cursors_[2]);
    areas_[slot] = a.get();
    objects_[a->window] = std::move(a);
}

void C_x_editor_window::areaRemoved(int slot) {
    const auto it = areas_.find(slot);
    if (it == areas_.end()) return;
    const Window w = it->second->window;
    areas_.erase(it);
    XDestroyWindow(d_, w);
    objects_.erase(w);
}

void C_x_editor_window::buttonCreated(C_edit_button& eb) {
    Window parent = main_;
    if (eb.slot >= 0) {
        const auto it = areas_.find(eb.slot);
        if (it == areas_.end()) return;
        parent = it->second->window;
    }
    auto b = std::make_unique<C_button>();
    b->b = &eb;
    const C_menu_record& r = eb.data;
    b->width = r.width;
    b->height = r.height;
    b->window = childWindow(parent, r.x, r.y, r.width, r.height, 1, ExposureMask | ButtonPressMask | PointerMotionMask);
    if (!r.words.empty()) {
        const std::vector<char> bytes = row_bytes(r.words.data(), r.width, r.height);
        b->bitmap = XCreateBitmapFromData(d_, b->window, bytes.data(), static_cast<unsigned>(r.width),
                                          static_cast<unsigned>(r.height));
    }
    if (!b->bitmap) core_error_hook("C_picture_Pixmap", 21);
    eb.view = b.get();
    objects_[b->window] = std::move(b);
}

void C_x_editor_window::buttonRemoved(C_edit_button& eb) {
    auto* b = static_cast<C_button*>(eb.view);
    eb.view = nullptr;
    if (!b) return;
    const Window w = b->window;
    if (b->bitmap) XFreePixmap(d_, b->bitmap);
    XDestroyWindow(d_, w);
    objects_.erase(w);
}

void C_x_editor_window::buttonChanged(C_edit_button& eb) {
    auto* b = static_cast<C_button*>(eb.view);
    if (!b) return;
    const C_menu_record& r = eb.data;
    XMoveWindow(d_, b->window, r.x, r.y);
    drawButton(*b);
}

void C_x_editor_window::showText(T_text_box which, const std::string& text) {
    C_text_box* b = boxes_[static_cast<std::size_t>(which)];
    if (!b || b->text == text) return;
    b->text = text;
    drawTextBox(*b);
}

void C_x_editor_window::post(int event) {
    if (event == 1000) pendingCommand_ = true;
}

bool C_x_editor_window::colourDefined(int n) const {
    return n >= 1 && n <= 19 && menuDefined_[static_cast<std::size_t>(n)];
}

void C_x_editor_window::runPictureEditor(const std::string& exchangeFile) {
    std::vector<std::string> argv{"me_bitmap"};
    if (!options_.display.empty()) {
        argv.push_back("-display");
        argv.push_back(options_.display);
    }
    for (const char* a : {"-geometry", "=+0+147", "-nodashed"}) argv.push_back(a);
    argv.push_back(exchangeFile);
    XDefineCursor(d_, main_, cursors_[1]);
    XFlush(d_);
    // A stop signal meanwhile stops the icon editor, then us through our own handler.
    int stopped = 0;
    (void)spawn_passing_stop_signals(argv, &stopped);
    if (stopped) std::raise(stopped);
    XDefineCursor(d_, main_, cursors_[2]);
}

void C_x_editor_window::end(int code) {
    ended_ = true;
    endCode_ = code;
}

// --- drawing -----------------------------------------------------------------------------------

void C_x_editor_window::drawTextBox(C_text_box& b) {
    XClearWindow(d_, b.window);
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p <= b.text.size() && static_cast<int>(lines.size()) < max_text_lines) {
        std::size_t e = b.text.find('\n', p);
        if (e == std::string::npos) e = b.text.size();
        lines.push_back(b.text.substr(p, e - p));
        if (e == b.text.size()) break;
        p = e + 1;
    }
    XFontStruct* f = b.font;
    XSetFont(d_, gc_, f->fid);
    const int n = static_cast<int>(lines.size());
    const int charWidth = f->max_bounds.width;
    for (int i = 0; i < n; ++i) {
        const int baseline = b.height * (i + 1) / (n + 1) + (f->ascent - f->descent) / 2;
        XDrawString(d_, b.window, gc_, charWidth / 2, baseline, lines[static_cast<std::size_t>(i)].c_str(),
                    static_cast<int>(lines[static_cast<std::size_t>(i)].size()));
    }
    XSetFont(d_, gc_, static_cast<XFontStruct*>(font_)->fid);
    XFlush(d_);
}

void C_x_editor_window::drawArea(C_area& a) {
    // The guide line marks the width of the drawing program's main menu.
    if (options_.noLine || a.slot == editor_->controlSlot()) return;
    XDrawLine(d_, a.window, gc_, 376, 0, 376, options_.areaHeight);
}

void C_x_editor_window::pixelsOf(const C_menu_record& r, unsigned long out[4]) const {
    bool defined = true;
    for (int c : r.colours)
        if (!colourDefined(c)) defined = false;
    if (!defined) {
        out[0] = black_;
        out[1] = white_;
        out[2] = white_;
        out[3] = black_;
        return;
    }
    for (int i = 0; i < 4; ++i) out[i] = menuPixels_[static_cast<std::size_t>(r.colours[i])];
}

void C_x_editor_window::drawButton(C_button& b) {
    if (!b.b || !b.bitmap) return;
    unsigned long c[4];
    pixelsOf(b.b->data, c);
    const bool lit = b.b->lit;
    XGCValues v;
    v.foreground = lit ? c[2] : c[0];
    v.background = lit ? c[3] : c[1];
    GC gc = XCreateGC(d_, b.window, GCForeground | GCBackground, &v);
    XCopyPlane(d_, b.bitmap, b.window, gc, 0, 0, static_cast<unsigned>(b.width), static_cast<unsigned>(b.height), 0, 0, 1);
    XFreeGC(d_, gc);
}

// --- events ------------------------------------------------------------------------------------

void C_x_editor_window::dispatch(void* ev) {
    XEvent& e = *static_cast<XEvent*>(ev);
    if (e.type == ClientMessage && e.xclient.window == main_) {
        // The window manager closes the window: the end without the offer to save.
        end(0);
        return;
    }
    const auto it = objects_.find(e.xany.window);
    if (it == objects_.end()) return;
    C_object* o = it->second.get();
    switch (e.type) {
    case Expose:
        if (e.xexpose.count != 0) break;
        if (o->kind == C_object::text_box) drawTextBox(*static_cast<C_text_box*>(o));
        else if (o->kind == C_object::area) drawArea(*static_cast<C_area*>(o));
        else drawButton(*static_cast<C_button*>(o));
        break;
    case ButtonPress: {
        const int code = event_code(e.xbutton.button);
        if (o->kind == C_object::button) editor_->buttonPress(*static_cast<C_button*>(o)->b, code);
        else if (o->kind == C_object::area)
            editor_->areaPress(static_cast<C_area*>(o)->slot, e.xbutton.x, e.xbutton.y, code);
        break;
    }
    case MotionNotify: {
        // Of several motions waiting for the window only the last counts.
        XEvent later;
        while (XCheckTypedWindowEvent(d_, e.xany.window, MotionNotify, &later)) e = later;
        if (o->kind == C_object::area) {
            editor_->areaMotion(static_cast<C_area*>(o)->slot, e.xmotion.x, e.xmotion.y);
        } else if (o->kind == C_object::button) {
            C_edit_button* b = static_cast<C_button*>(o)->b;
            if (b && b->slot >= 0) editor_->buttonMotion(*b, b->data.x + 1 + e.xmotion.x, b->data.y + 1 + e.xmotion.y);
        }
        break;
    }
    default:
        break;
    }
}

int C_x_editor_window::run() {
    while (!ended_) {
        if (pendingCommand_) {
            pendingCommand_ = false;
            editor_->handleEvent(1000);
            if (ended_) break;
        }
        if (editor_->mode() == 0) showText(T_text_box::message, "");
        XEvent e;
        XNextEvent(d_, &e);
        dispatch(&e);
    }
    XFlush(d_);
    return endCode_;
}

void C_x_editor_window::nextInput(std::string& key, int& button, unsigned long& keysym) {
    key.clear();
    button = 0;
    keysym = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == KeyPress) {
            char buf[32];
            KeySym sym = 0;
            const int n = XLookupString(&e.xkey, buf, sizeof buf, &sym, nullptr);
            if (IsModifierKey(sym)) continue;
            key.assign(buf, static_cast<std::size_t>(std::max(0, n)));
            keysym = sym;
            return;
        }
        if (e.type == ButtonPress) {
            button = static_cast<int>(e.xbutton.button);
            return;
        }
        if (e.type == Expose || e.type == ClientMessage) dispatch(&e);
    }
}

void C_x_editor_window::showPrompt(int, const char* text) {
    showText(T_text_box::message, text ? text : "");
}

void C_x_editor_window::showBox(int, T_box_kind, const char* text, const C_box_geometry& where) {
    auto b = std::make_unique<C_text_box>();
    b->width = where.width;
    b->height = where.height;
    b->font = static_cast<XFontStruct*>(font_);
    b->text = text ? text : "";
    b->window = childWindow(main_, where.x, where.y, where.width, where.height, 3, ExposureMask | KeyPressMask | ButtonPressMask);
    C_text_box* box = b.get();
    objects_[b->window] = std::move(b);
    XRaiseWindow(d_, box->window);
    drawTextBox(*box);
    std::string key;
    int button = 0;
    unsigned long sym = 0;
    nextInput(key, button, sym);
    const Window w = box->window;
    XDestroyWindow(d_, w);
    objects_.erase(w);
    XFlush(d_);
}

C_sink_answer C_x_editor_window::askText(int, const char* prompt, const char*, T_input_place,
                                         const C_box_geometry&) {
    C_text_box* box = boxes_[static_cast<std::size_t>(T_text_box::message)];
    C_sink_answer answer;
    const std::string head = prompt ? prompt : "";
    std::string typed;
    auto redraw = [&]() {
        XFontStruct* f = box->font;
        const std::string all = head + typed;
        const bool fits = XTextWidth(f, all.c_str(), static_cast<int>(all.size())) + f->max_bounds.width < box->width;
        box->text = fits ? all : typed;
        drawTextBox(*box);
    };
    redraw();
    XSetInputFocus(d_, box->window, RevertToPointerRoot, CurrentTime);
    XDefineCursor(d_, main_, cursors_[3]);
    bool done = false;
    while (!done) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == KeyPress) {
            char buf[32];
            KeySym sym = 0;
            const int n = XLookupString(&e.xkey, buf, sizeof buf, &sym, nullptr);
            if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_Linefeed) {
                answer.confirmed = true;
                done = true;
            } else if (sym == XK_Escape) {
                done = true;
            } else if (sym == XK_BackSpace || sym == XK_Delete) {
                if (!typed.empty()) typed.pop_back();
                redraw();
            } else if (n > 0 && static_cast<unsigned char>(buf[0]) >= 0x20) {
                typed.append(buf, static_cast<std::size_t>(n));
                redraw();
            }
        } else if (e.type == ButtonPress) {
            if (e.xbutton.button == Button2) {
                // The primary selection, as text, through a property of our own.
                char name[32];
                std::snprintf(name, sizeof name, "_NIIP_arg%d", selectionRequests_++ % 10);
                const Atom property = XInternAtom(d_, name, False);
                XConvertSelection(d_, XA_PRIMARY, XA_STRING, property, box->window, e.xbutton.time);
            } else {
                done = true;
            }
        } else if (e.type == SelectionNotify && e.xselection.requestor == box->window) {
            if (e.xselection.property != 0) {
                Atom type;
                int format;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(d_, box->window, e.xselection.property, 0, 1024, True, AnyPropertyType, &type,
                                       &format, &count, &after, &data) == Success &&
                    data) {
                    if (format == 8) typed.append(reinterpret_cast<char*>(data), count);
                    XFree(data);
                    redraw();
                }
            }
        } else {
            dispatch(&e);
        }
    }
    XDefineCursor(d_, main_, cursors_[2]);
    XSetInputFocus(d_, PointerRoot, RevertToPointerRoot, CurrentTime);
    if (answer.confirmed) answer.text = C_string(typed.c_str());
    return answer;
}

T_save_answer C_x_editor_window::askSaveChanges(int, const char* question, const C_box_geometry&) {
    const char key = answerKey(question);
    if (std::strchr(x_yes_letters, key) != nullptr) return T_save_answer::save;
    return key == 'n' || key == 'N' ? T_save_answer::discard : T_save_answer::cancel;
}

bool C_x_editor_window::askYesNo(int, const char* question, bool, const C_box_geometry&) {
    return std::strchr(x_yes_letters, answerKey(question)) != nullptr;
}

// Shows the question in the message box and waits for a key; its first character.
char C_x_editor_window::answerKey(const char* question) {
    showText(T_text_box::message, question ? question : "");
    C_text_box* box = boxes_[static_cast<std::size_t>(T_text_box::message)];
    XSetInputFocus(d_, box->window, RevertToPointerRoot, CurrentTime);
    std::string key;
    int button = 0;
    unsigned long sym = 0;
    do nextInput(key, button, sym);
    while (key.empty());
    XSetInputFocus(d_, PointerRoot, RevertToPointerRoot, CurrentTime);
    return key[0];
}
