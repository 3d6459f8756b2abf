// tools/colour/colorblend/colorblend.cpp - colorblend, the X11 colour mixer of an X resource
// file: the program frame, the name list, the entry panel and the mixer panel.
// SPDX-License-Identifier: GPL-3.0-or-later
// The core headers come first: Xlib defines "Status" as a macro.
#include "core/file_stream.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/user_locale.h"

#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/List.h>
#include <X11/Xaw/Viewport.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tools/colour/colorblend/description.h"
#include "tools/colour/colorblend/mixing.h"
#include "tools/colour/colorblend/name_database.h"
#include "tools/colour/colorblend/resource_file.h"
#include "tools/colour/colorblend/widgets.h"

namespace {

// --- program-wide values ---------------------------------------------------------------------------

struct T_resources {
    Boolean help;
    String targetAppl;
    String database;
    String xdefFile;
};

T_resources app_resources;
std::string description_path;
std::string description_target;   // the second line: the default of targetAppl
std::string default_database;
std::string default_xdef;

constexpr int catalogue_slots = 1000;
C_string catalogue[catalogue_slots];

const char* message(int n) {
    return n >= 0 && n < catalogue_slots ? catalogue[n].text() : "";
}

void load_catalogue() {
    if (!read_message_table(expand_path("$lib/messages_colorblend"), catalogue, catalogue_slots))
        std::fputs("error in load C_message(file)\n", stdout);
}

[[noreturn]] void fatal_error(const char* text) {
    std::fprintf(stderr, "\nERROR: %s\n", text);
    std::exit(1);
}

void print_known_arguments() {
    static const char* const rows[][2] = {
        {"-help", "Print this message"},
        {"-file <filename>", "Specifies X resource file \".Xdefaults\""},
        {"-database <filename>", "Specifies the rgb database \"rgb.txt\""},
        {"-targetappl <programname>", "Specifies the target application"},
        {"-rv", "Use reverse video"},
    };
    std::fputs("Known arguments are:\n", stderr);
    for (const auto& r : rows) std::fprintf(stderr, "%-30s - %s\n", r[0], r[1]);
}

// "~" is the user directory, "$" and "!" the installation and site directories.
std::string expand_name(const char* word) {
    return native_path(word[0] == '~' ? home_path(word) : expand_path(word));
}

XFontStruct* load_font(Display* d, const char* name) {
    XFontStruct* f = XLoadQueryFont(d, name);
    if (!f) fatal_error(name[0] == '9' ? "no 9x15 font" : "no 8x13 font");
    return f;
}

enum T_mode { mixed_mode, selected_mode, named_mode };

class MainForm;
MainForm* main_form = nullptr;

// --- the name list --------------------------------------------------------------------------------

class NameList {
public:
    NameList(Widget form, Widget titel);
    void fit(Widget form);
    void showName(const std::string* name);
    void findNearest(int red, int green, int blue);
    Widget frame() const { return frame_; }
    const C_name_database& database() const { return db_; }

private:
    static void picked(Widget, XtPointer self, XtPointer call);
    void highlight(int index);

    C_name_database db_;
    std::vector<std::string> names_;
    std::vector<String> array_;
    Widget frame_ = nullptr, list_ = nullptr;
    bool highlighted_ = false;
};

// --- the entry panel ---------------------------------------------------------------------------------

struct ColorEntry {
    int red = 0, green = 0, blue = 0;
    std::optional<std::string> name;
    Pixel pixel = 0;
    bool sharedCell = false;   // the pixel is a shared cell this entry allocated
    bool back = false;
    Widget button = nullptr, picture = nullptr;
    Pixel buttonForeground = 0, buttonBackground = 0;
};

class EntryPanel {
public:
    EntryPanel(Widget form, Widget listframe, Widget titel);
    void fit(Widget form);
    void load();
    void save();
    void reload();
    void select(int index);
    void setEntryColor(int index, int red, int green, int blue, const std::string* name);
    void currentColor(int& red, int& green, int& blue) const;
    int current() const { return current_; }
    const ColorEntry& entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    int count() const { return static_cast<int>(entries_.size()); }
    Widget frame() const { return swframe_; }

private:
    static void pressed(Widget, XtPointer index, XtPointer);
    void setPixel(ColorEntry& e, Pixel p);
    void setColor(ColorEntry& e, int red, int green, int blue, const std::string* name);
    void freeCells();

    C_description description_;
    std::vector<ColorEntry> entries_;
    int current_ = 0;
    Pixmap pictures_[5] = {};
    Widget swframe_ = nullptr, helpframe_ = nullptr, cbframe_ = nullptr, buframe_ = nullptr, blankframe_ = nullptr;
    XrmDatabase db_ = nullptr;
    std::string loadedText_;   // the resource file read last, as it is written back
    std::vector<Pixel> privateCells_;
};

// --- the mixer -------------------------------------------------------------------------------------

class MixerPanel {
public:
    MixerPanel(Widget form, Widget left, Widget titel);
    void setFromColor(int red, int green, int blue);
    void setBoxColor(Pixel p);
    Widget triangle() const { return tri_; }

private:
    static void barMoved(Widget, XtPointer self, XtPointer value);
    static void triangleMoved(Widget, XtPointer self, XtPointer shares);
    void showPercentage();
    void applyMix();

    C_mixer mixer_;
    Widget txtlabel_ = nullptr, vallabel_ = nullptr, bar_ = nullptr, tri_ = nullptr, cbox_ = nullptr;
};

// --- the frame -----------------------------------------------------------------------------------------

class MainForm {
public:
    explicit MainForm(Widget shell);
    void afterRealize();
    void command(int code);
    void setColor(int red, int green, int blue, T_mode mode, const std::string* name);
    void removeWarning();

    Widget form = nullptr, titel = nullptr;
    Display* display = nullptr;
    Screen* screen = nullptr;
    Colormap colormap = 0;
    int depth = 0;
    Pixel white = 0, black = 0;
    Cursor leftPointer = 0;
    bool privateCells = false;
    bool warningShown = false;
    Widget warn = nullptr;
    XFontStruct* bigFont = nullptr;
    XFontStruct* smallFont = nullptr;
    NameList* names = nullptr;
    EntryPanel* entries = nullptr;
    MixerPanel* mixer = nullptr;

private:
    static void buttonPressed(Widget, XtPointer code, XtPointer);
    Widget button(const char* name, int label, Widget left, int code, bool highlight);
    Widget find_ = nullptr, reload_ = nullptr, save_ = nullptr, end_ = nullptr;
};

// --- NameList -------------------------------------------------------------------------------------------

NameList::NameList(Widget form, Widget titel) {
    const char* path = app_resources.database;
    if (!db_.load(path)) {
        std::fprintf(stderr, "Cannot open color database \"%s\"\n", path);
        return;
    }
    if (db_.empty()) return;
    main_form->smallFont = load_font(XtDisplay(form), "8x13");
    for (const C_named_colour_entry& c : db_.colours()) names_.push_back(c.name);
    for (std::string& n : names_) array_.push_back(n.data());
    array_.push_back(nullptr);
    frame_ = XtVaCreateManagedWidget("listframe", viewportWidgetClass, form, XtNfromVert, titel, XtNvertDistance, 0,
                                     XtNfromHoriz, nullptr, XtNhorizDistance, 0, XtNallowVert, True, XtNheight, 10, nullptr);
    list_ = XtVaCreateManagedWidget("list", listWidgetClass, frame_, XtNfont, main_form->smallFont, XtNlist,
                                    array_.data(), XtNdefaultColumns, 1, XtNforceColumns, True, XtNverticalList, True,
                                    nullptr);
    XtAddCallback(list_, XtNcallback, picked, this);
}

void NameList::fit(Widget form) {
    if (!frame_) return;
    Dimension formHeight = 0, width = 0;
    Position y = 0;
    XtVaGetValues(form, XtNheight, &formHeight, nullptr);
    XtVaGetValues(frame_, XtNwidth, &width, XtNy, &y, nullptr);
    const int h = formHeight - y - 2;
    XtResizeWidget(frame_, width, static_cast<Dimension>(h > 1 ? h : 1), 1);
}

void NameList::highlight(int index) {
    XawListHighlight(list_, index);
    XawViewportSetLocation(frame_, 0.0, static_cast<float>(index) / static_cast<float>(names_.size()));
    highlighted_ = true;
}

void NameList::showName(const std::string* name) {
    if (db_.empty() || !list_) return;
    int r, g, b;
    const int k = name ? db_.lookup(*name, r, g, b) : 0;
    if (k > 0) {
        highlight(k - 1);
    } else if (highlighted_) {
        XawListUnhighlight(list_);
        highlighted_ = false;
    }
}

void NameList::picked(Widget, XtPointer self, XtPointer call) {
    auto* list = static_cast<NameList*>(self);
    main_form->removeWarning();
    list->highlighted_ = true;
    const auto* ret = static_cast<XawListReturnStruct*>(call);
    const std::string text = ret && ret->string ? ret->string : "";
    int r, g, b;
    if (list->db_.lookup(text, r, g, b)) main_form->setColor(r, g, b, named_mode, &text);
    else list->showName(nullptr);
}

void NameList::findNearest(int red, int green, int blue) {
    const int i = db_.nearest(red, green, blue);
    if (i < 0 || !list_) return;
    if (highlighted_) XawListUnhighlight(list_);
    highlight(i);
    const C_named_colour_entry& c = db_.colours()[static_cast<std::size_t>(i)];
    main_form->setColor(c.red, c.green, c.blue, named_mode, &c.name);
}

// --- EntryPanel -------------------------------------------------------------------------------------------

// 64 x 15 pictures, one bit per pixel, least significant bit leftmost.
Pixmap make_picture(Display* d, Window root, T_box_kind kind) {
    unsigned char bits[15 * 8] = {};
    auto set = [&](int row, int column) { bits[row * 8 + column / 8] |= static_cast<unsigned char>(1u << (column % 8)); };
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 64; ++column) {
            bool on = false;
            switch (kind) {
            case T_box_kind::line_box: on = row == 10 || (row == 11 && column < 32); break;
            case T_box_kind::frame_box:
                on = row <= 1 || row >= 13 || column <= 1 || column >= 62;
                break;
            case T_box_kind::full_box:
            case T_box_kind::back_box: on = true; break;
            case T_box_kind::cursor_box:
                on = (row == 7 && column >= 24 && column <= 38) || (column == 31 && row >= 3 && row <= 11);
                break;
            }
            if (on) set(row, column);
        }
    return XCreateBitmapFromData(d, root, reinterpret_cast<char*>(bits), 64, 15);
}

EntryPanel::EntryPanel(Widget form, Widget listframe, Widget titel) {
    bool exists = false;
    std::string text;
    if (std::FILE* f = open_file(description_path, "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
        exists = true;
    }
    if (!exists) std::printf("%s %s: %s\n", message(9), description_path.c_str(), std::strerror(errno));
    else description_ = parse_description(text);

    swframe_ = XtVaCreateManagedWidget("swframe", viewportWidgetClass, form, XtNfromVert, titel, XtNvertDistance, 0,
                                       XtNfromHoriz, listframe, XtNhorizDistance, 0, XtNuseRight, True, XtNallowVert,
                                       True, XtNheight, 790, nullptr);
    helpframe_ = XtVaCreateManagedWidget("helpframe", formWidgetClass, swframe_, XtNborderWidth, 0, nullptr);
    cbframe_ = XtVaCreateManagedWidget("cbframe", boxWidgetClass, helpframe_, XtNborderWidth, 0, XtNvertDistance, 12,
                                       XtNhorizDistance, 30, nullptr);
    buframe_ = XtVaCreateManagedWidget("buframe", boxWidgetClass, helpframe_, XtNfromHoriz, cbframe_, XtNvertDistance,
                                       12, XtNhorizDistance, 30, XtNborderWidth, 0, nullptr);
    blankframe_ = XtVaCreateManagedWidget("blankframe", boxWidgetClass, helpframe_, XtNfromHoriz, buframe_,
                                          XtNvertDistance, 12, XtNborderWidth, 0, XtNwidth, 5, nullptr);
    Display* d = XtDisplay(form);
    const Window root = RootWindowOfScreen(XtScreen(form));
    const T_box_kind kinds[5] = {T_box_kind::line_box, T_box_kind::frame_box, T_box_kind::full_box,
                                 T_box_kind::cursor_box, T_box_kind::back_box};
    for (int k = 0; k < 5; ++k) pictures_[k] = make_picture(d, root, kinds[k]);
    if (!main_form->smallFont) main_form->smallFont = load_font(d, "8x13");

    entries_.resize(description_.entries.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const C_entry_description& desc = description_.entries[i];
        ColorEntry& e = entries_[i];
        e.pixel = main_form->black;
        e.back = desc.kind == T_box_kind::back_box;
        std::string name = "abframe";
        name[0] = static_cast<char>('a' + static_cast<int>(i) + 1);
        e.picture = XtVaCreateManagedWidget(name.c_str(), labelWidgetClass, cbframe_, XtNbitmap,
                                            pictures_[static_cast<int>(desc.kind)], XtNborderWidth, 0, nullptr);
        e.button = XtVaCreateManagedWidget(name.c_str(), commandWidgetClass, buframe_, XtNlabel, desc.label.c_str(),
                                           XtNhighlightThickness, 1, XtNinternalHeight, 2, XtNfont,
                                           main_form->smallFont, nullptr);
        XtVaGetValues(e.button, XtNforeground, &e.buttonForeground, XtNbackground, &e.buttonBackground, nullptr);
        XtAddCallback(e.button, XtNcallback, pressed, reinterpret_cast<XtPointer>(i));
    }
}

void EntryPanel::fit(Widget form) {
    Dimension formHeight = 0, width = 0;
    Position x = 0, y = 0;
    XtVaGetValues(form, XtNheight, &formHeight, nullptr);
    XtVaGetValues(swframe_, XtNwidth, &width, XtNx, &x, XtNy, &y, nullptr);
    const int h = formHeight - y - 2;
    XtResizeWidget(swframe_, width, static_cast<Dimension>(h > 1 ? h : 1), 1);
}

void EntryPanel::pressed(Widget, XtPointer index, XtPointer) {
    EntryPanel* panel = main_form->entries;
    main_form->removeWarning();
    const int i = static_cast<int>(reinterpret_cast<std::intptr_t>(index));
    if (i == panel->current_) return;
    const ColorEntry& old = panel->entries_[static_cast<std::size_t>(panel->current_)];
    XtVaSetValues(old.button, XtNforeground, old.buttonForeground, XtNbackground, old.buttonBackground, nullptr);
    panel->select(i);
}

void EntryPanel::select(int index) {
    if (index < 0 || index >= count()) return;
    current_ = index;
    ColorEntry& e = entries_[static_cast<std::size_t>(index)];
    XtVaSetValues(e.button, XtNforeground, e.buttonBackground, XtNbackground, e.buttonForeground, nullptr);
    main_form->mixer->setBoxColor(e.pixel);
    const std::string name = e.name.value_or("");
    main_form->setColor(e.red, e.green, e.blue, selected_mode, e.name ? &name : nullptr);
}

void EntryPanel::setPixel(ColorEntry& e, Pixel p) {
    e.pixel = p;
    XtVaSetValues(e.picture, XtNforeground, p, nullptr);
    if (e.back) {
        XtVaSetValues(cbframe_, XtNbackground, p, nullptr);
        for (ColorEntry& other : entries_) XtVaSetValues(other.picture, XtNbackground, p, nullptr);
    }
}

void EntryPanel::setColor(ColorEntry& e, int red, int green, int blue, const std::string* name) {
    e.red = red;
    e.green = green;
    e.blue = blue;
    if (name) e.name = *name;
    else e.name.reset();
    MainForm& m = *main_form;
    if (m.depth == 1) {
        const Pixel p = red + green + blue > 382 ? m.white : m.black;
        if (p != e.pixel) {
            setPixel(e, p);
            m.mixer->setBoxColor(p);
        }
        return;
    }
    XColor c;
    c.red = static_cast<unsigned short>(red * 256);
    c.green = static_cast<unsigned short>(green * 256);
    c.blue = static_cast<unsigned short>(blue * 256);
    c.flags = DoRed | DoGreen | DoBlue;
    if (m.privateCells) {
        c.pixel = e.pixel;
        XStoreColor(m.display, m.colormap, &c);
        return;
    }
    if (!XAllocColor(m.display, m.colormap, &c)) return;
    // The cell the entry showed before is given back, so that mixing never fills the map.
    if (e.sharedCell && e.pixel != c.pixel) XFreeColors(m.display, m.colormap, &e.pixel, 1, 0);
    else if (e.sharedCell) XFreeColors(m.display, m.colormap, &c.pixel, 1, 0);   // the same cell twice
    e.sharedCell = true;
    setPixel(e, c.pixel);
    m.mixer->setBoxColor(c.pixel);
}

void EntryPanel::setEntryColor(int index, int red, int green, int blue, const std::string* name) {
    if (index >= 0 && index < count()) setColor(entries_[static_cast<std::size_t>(index)], red, green, blue, name);
}

void EntryPanel::currentColor(int& red, int& green, int& blue) const {
    red = green = blue = 0;
    if (current_ >= count()) return;
    const ColorEntry& e = entries_[static_cast<std::size_t>(current_)];
    red = e.red;
    green = e.green;
    blue = e.blue;
}

void EntryPanel::freeCells() {
    MainForm& m = *main_form;
    for (ColorEntry& e : entries_) {
        if (e.sharedCell) XFreeColors(m.display, m.colormap, &e.pixel, 1, 0);
        e.sharedCell = false;
    }
    if (!privateCells_.empty())
        XFreeColors(m.display, m.colormap, privateCells_.data(), static_cast<int>(privateCells_.size()), 0);
    privateCells_.clear();
}

void EntryPanel::load() {
    MainForm& m = *main_form;
    if (db_) XrmDestroyDatabase(db_);
    // Read through the core: a FIFO or a device named by -file is refused at once (the X
    // library's own reading would wait in the open for a writer) and named; a missing file is
    // an empty one.
    const std::string native = native_path(app_resources.xdefFile ? app_resources.xdefFile : "");
    auto text = read_regular_file(native.c_str());
    // A CR before a line end is no part of a value: a file written with CR LF reads as with LF.
    loadedText_ = text.ok() ? resource_text_without_cr(text.value()) : std::string();
    db_ = text.ok() ? XrmGetStringDatabase(loadedText_.c_str()) : nullptr;
    if (!text.ok() && file_exists(native))
        std::fprintf(stderr, "colorblend: %s: %s\n", native.c_str(), text.error().message.c_str());
    freeCells();
    // Private cells exist only on a visual whose colour map can be written.
    const int visualClass = DefaultVisualOfScreen(m.screen)->c_class;
    m.privateCells = false;
    if (!entries_.empty() && (visualClass == PseudoColor || visualClass == GrayScale || visualClass == DirectColor)) {
        privateCells_.resize(entries_.size());
        if (XAllocColorCells(m.display, m.colormap, False, nullptr, 0, privateCells_.data(),
                             static_cast<unsigned>(entries_.size()))) {
            m.privateCells = true;
            for (std::size_t i = 0; i < entries_.size(); ++i) setPixel(entries_[i], privateCells_[i]);
        } else {
            privateCells_.clear();
        }
    }
    std::string target = app_resources.targetAppl ? app_resources.targetAppl : "";
    if (!target.empty() && target.back() == '*') target.pop_back();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const C_entry_description& desc = description_.entries[i];
        XColor c{};
        std::string name;
        bool found = false;
        if (db_) {
            const std::string specifier = target + "." + desc.resource;
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db_, specifier.c_str(), "Program.Name", &type, &value) && value.addr &&
                XParseColor(m.display, m.colormap, value.addr, &c)) {
                name = value.addr;
                found = true;
            }
        }
        if (!found) {
            if (XParseColor(m.display, m.colormap, desc.defaultColour.c_str(), &c)) {
                name = desc.defaultColour;
            } else {
                c.red = c.green = c.blue = 0;
                name = "black";
            }
        }
        setColor(entries_[i], c.red >> 8, c.green >> 8, c.blue >> 8, &name);
    }
}

void EntryPanel::save() {
    const std::string target = app_resources.targetAppl ? app_resources.targetAppl : "";
    std::vector<C_resource_setting> settings;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ColorEntry& e = entries_[i];
        const std::string value = saved_colour_value(e.name ? &*e.name : nullptr, e.red, e.green, e.blue);
        settings.push_back({target + "." + description_.entries[i].resource, value});
    }
    for (const C_resource_pair& p : description_.pairs) settings.push_back({target + "." + p.name, p.value});
    for (const C_resource_setting& r : settings) XrmPutStringResource(&db_, r.specifier.c_str(), r.value.c_str());
    // The file read last with these resources set in it: its comments, its order and every
    // value not set here stay as they were.
    loadedText_ = updated_resource_text(loadedText_, settings);
    if (!write_resource_text(app_resources.xdefFile, loadedText_))
        std::fprintf(stderr, "colorblend: cannot write \"%s\"; the old file stays\n", app_resources.xdefFile);
}

void EntryPanel::reload() {
    if (main_form->depth != 1) main_form->privateCells = false;
    load();
    select(current_);
}

// --- MixerPanel -------------------------------------------------------------------------------------------------

MixerPanel::MixerPanel(Widget form, Widget left, Widget titel) {
    txtlabel_ = XtVaCreateManagedWidget("txtlabel", labelWidgetClass, form, XtNfromHoriz, left, XtNhorizDistance, 20,
                                        XtNfromVert, titel, XtNvertDistance, 20, XtNborderWidth, 0, XtNlabel,
                                        message(6), nullptr);
    vallabel_ = XtVaCreateManagedWidget("vallabel", labelWidgetClass, form, XtNfromHoriz, txtlabel_, XtNhorizDistance,
                                        10, XtNfromVert, titel, XtNvertDistance, 20, XtNborderWidth, 0, XtNlabel,
                                        "[000%]", nullptr);
    bar_ = XtVaCreateManagedWidget("bar", pullbarWidgetClass, form, XtNfromHoriz, vallabel_, XtNhorizDistance, 20,
                                   XtNfromVert, titel, XtNvertDistance, 20, XtNlength, 255, XtNthickness, 25,
                                   XtNborderWidth, 1, nullptr);
    tri_ = XtVaCreateManagedWidget("tri", tangleWidgetClass, form, XtNvertDistance, 80, XtNfromHoriz, left,
                                   XtNhorizDistance, 40, XtNborderWidth, 0, nullptr);
    cbox_ = XtVaCreateManagedWidget("cbox", labelWidgetClass, form, XtNfromHoriz, left, XtNhorizDistance, 40,
                                    XtNfromVert, tri_, XtNvertDistance, 20, XtNborderWidth, 0, XtNlabel, "", XtNheight,
                                    30, XtNwidth, 360, nullptr);
    XtAddCallback(bar_, XtNthumbProc, barMoved, this);
    XtAddCallback(tri_, XtNthumbProc, triangleMoved, this);
}

void MixerPanel::setBoxColor(Pixel p) {
    XtVaSetValues(cbox_, XtNbackground, p, nullptr);
}

void MixerPanel::showPercentage() {
    const std::string label = mixer_.percentageLabel();
    if (!label.empty()) XtVaSetValues(vallabel_, XtNlabel, label.c_str(), nullptr);
}

void MixerPanel::applyMix() {
    int r, g, b;
    mixer_.mixed(r, g, b);
    main_form->setColor(r, g, b, mixed_mode, nullptr);
}

void MixerPanel::barMoved(Widget bar, XtPointer self, XtPointer) {
    auto* m = static_cast<MixerPanel*>(self);
    main_form->removeWarning();
    float shown = 0;
    XtVaGetValues(bar, XtNshown, &shown, nullptr);
    m->mixer_.barMoved(shown);
    m->showPercentage();
    m->applyMix();
}

void MixerPanel::triangleMoved(Widget, XtPointer self, XtPointer shares) {
    auto* m = static_cast<MixerPanel*>(self);
    main_form->removeWarning();
    m->mixer_.triangleMoved(static_cast<const float*>(shares));
    pullbarSetMax(m->bar_, m->mixer_.barMax());
    m->showPercentage();
    m->applyMix();
}

void MixerPanel::setFromColor(int red, int green, int blue) {
    mixer_.setFromColor(red, green, blue);
    pullbarSetMax(bar_, mixer_.barMax());
    pullbarSetShown(bar_, mixer_.shown());
    showPercentage();
    const float* s = mixer_.shares();
    tangleSetShares(tri_, s[0], s[1], s[2]);
}

// --- MainForm ---------------------------------------------------------------------------------------------------

Widget MainForm::button(const char* name, int label, Widget left, int code, bool highlight) {
    Widget w = XtVaCreateManagedWidget(name, commandWidgetClass, form, XtNlabel, message(label), XtNfromHoriz, left,
                                       XtNhorizDistance, 0, XtNfromVert, nullptr, XtNvertDistance, 0, XtNfont, bigFont,
                                       XtNinternalHeight, 4, nullptr);
    if (highlight) XtVaSetValues(w, XtNhighlightThickness, 1, nullptr);
    XtAddCallback(w, XtNcallback, buttonPressed, reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(code)));
    return w;
}

MainForm::MainForm(Widget shell) {
    main_form = this;
    form = XtVaCreateManagedWidget("form", formWidgetClass, shell, XtNdefaultDistance, 20, XtNborderWidth, 2, nullptr);
    display = XtDisplay(shell);
    screen = XtScreen(shell);
    colormap = DefaultColormapOfScreen(screen);
    depth = DefaultDepthOfScreen(screen);
    white = WhitePixelOfScreen(screen);
    black = BlackPixelOfScreen(screen);
    leftPointer = XCreateFontCursor(display, XC_left_ptr);

    bigFont = load_font(display, "9x15");
    const std::string title =
        std::string(message(8)) + "       " + message(5) + " " + description_title_name(description_path);
    titel = XtVaCreateManagedWidget("titel", labelWidgetClass, form, XtNlabel, title.c_str(), XtNfromHoriz, nullptr,
                                    XtNhorizDistance, 0, XtNfromVert, nullptr, XtNvertDistance, 0, XtNborderWidth, 1,
                                    XtNfont, bigFont, XtNinternalHeight, 4, nullptr);
    find_ = button("find", 1, titel, 3, false);
    reload_ = button("reload", 2, find_, 2, false);
    save_ = button("save", 3, reload_, 1, true);
    end_ = button("end", 4, save_, 0, true);

    names = new NameList(form, titel);
    entries = new EntryPanel(form, names->frame(), titel);
    mixer = new MixerPanel(form, entries->frame(), titel);
}

void MainForm::afterRealize() {
    names->fit(form);
    entries->fit(form);
    Dimension formWidth = 0, saveWidth = 0, titleWidth = 0, endHeight = 0;
    XtVaGetValues(form, XtNwidth, &formWidth, nullptr);
    XtVaGetValues(save_, XtNwidth, &saveWidth, nullptr);
    XtVaGetValues(titel, XtNwidth, &titleWidth, nullptr);
    XtVaGetValues(end_, XtNheight, &endHeight, nullptr);
    const int w = formWidth - 3 * saveWidth - titleWidth - 10;
    XtResizeWidget(end_, static_cast<Dimension>(w > 1 ? w : 1), endHeight, 1);
    XDefineCursor(display, XtWindow(form), leftPointer);
    entries->load();
    tangleAllocateColors(mixer->triangle());
    entries->select(0);
}

void MainForm::buttonPressed(Widget, XtPointer code, XtPointer) {
    main_form->command(static_cast<int>(reinterpret_cast<std::intptr_t>(code)));
}

void MainForm::command(int code) {
    switch (code) {
    case 0:
        removeWarning();
        std::exit(0);
    case 1:
        entries->save();
        if (!warningShown) {
            warn = XtVaCreateManagedWidget("warn", labelWidgetClass, form, XtNlabel, message(7), XtNfromHoriz, nullptr,
                                           XtNhorizDistance, 0, XtNfromVert, titel, XtNvertDistance, 0, XtNborderWidth,
                                           2, XtNfont, bigFont, XtNinternalHeight, 4, nullptr);
            warningShown = true;
        }
        break;
    case 2:
        entries->reload();
        removeWarning();
        break;
    case 3: {
        int r, g, b;
        entries->currentColor(r, g, b);
        names->findNearest(r, g, b);
        removeWarning();
        break;
    }
    default: break;
    }
}

void MainForm::removeWarning() {
    if (!warningShown) return;
    XtDestroyWidget(warn);
    warn = nullptr;
    warningShown = false;
}

int clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void MainForm::setColor(int red, int green, int blue, T_mode mode, const std::string* name) {
    red = clamp255(red);
    green = clamp255(green);
    blue = clamp255(blue);
    switch (mode) {
    case mixed_mode:
        entries->setEntryColor(entries->current(), red, green, blue, nullptr);
        names->showName(nullptr);
        break;
    case selected_mode:
        mixer->setFromColor(red, green, blue);
        names->showName(name);
        break;
    case named_mode:
        entries->setEntryColor(entries->current(), red, green, blue, name);
        mixer->setFromColor(red, green, blue);
        break;
    }
}

// An 88 x 60 paint pot with a stirring paddle, and a mask with every bit set.
void set_icon(Widget shell) {
    constexpr int w = 88, h = 60, row = (w + 7) / 8;
    unsigned char picture[row * h] = {}, mask[row * h];
    std::memset(mask, 0xff, sizeof mask);
    auto set = [&](int x, int y) {
        if (x >= 0 && x < w && y >= 0 && y < h) picture[y * row + x / 8] |= static_cast<unsigned char>(1u << (x % 8));
    };
    for (int y = 24; y < 58; ++y) {   // the pot: two walls, a bottom, a rim
        set(18, y), set(19, y), set(68, y), set(69, y);
    }
    for (int x = 18; x < 70; ++x) set(x, 57), set(x, 56), set(x, 24), set(x, 34 + (x % 6 == 0));
    for (int i = 0; i < 30; ++i) set(50 + i, 30 - i), set(51 + i, 30 - i);   // the paddle
    Display* d = XtDisplay(shell);
    const Window root = RootWindowOfScreen(XtScreen(shell));
    XWMHints hints{};
    hints.flags = IconPixmapHint | IconMaskHint;
    hints.icon_pixmap = XCreateBitmapFromData(d, root, reinterpret_cast<char*>(picture), w, h);
    hints.icon_mask = XCreateBitmapFromData(d, root, reinterpret_cast<char*>(mask), w, h);
    XSetWMHints(d, XtWindow(shell), &hints);
}

} // namespace

int main(int argc, char** argv) {
    // A stop signal ends the program with 128 + N, the resource file left as it was.
    end_cleanly_on_stop_signals();
    // The catalogue's texts are Latin-1; the system's reasons in the user's language.
    show_console_in_utf8();
    use_user_locale();
    default_database = expand_name("$lib\\colorblend\\rgb.txt");
    // Debian's colour names when the installation carries none of its own.
    if (!file_exists(default_database) && file_exists("/usr/share/X11/rgb.txt")) default_database = "/usr/share/X11/rgb.txt";
    const char* xenv = std::getenv("XENVIRONMENT");
    default_xdef = xenv && *xenv ? std::string(xenv) : expand_name("~\\defaults\\Xdefaults");

    static XrmOptionDescRec options[] = {
        {const_cast<char*>("-help"), const_cast<char*>("*help"), XrmoptionNoArg, const_cast<char*>("True")},
        {const_cast<char*>("-targetappl"), const_cast<char*>("*targetAppl"), XrmoptionSepArg, nullptr},
        {const_cast<char*>("-database"), const_cast<char*>("*database"), XrmoptionSepArg, nullptr},
        {const_cast<char*>("-file"), const_cast<char*>("*xdefFile"), XrmoptionSepArg, nullptr},
    };
    static String fallback[] = {
        const_cast<char*>("colorblend*Background:\t\t\tblack"),
        const_cast<char*>("colorblend*BorderColor:\t\t\twhite"),
        const_cast<char*>("colorblend*Foreground:\t\t\twhite"),
        const_cast<char*>("colorblend*Tangle.Foreground:\tblack"),
        const_cast<char*>("colorblend*Font:\t\t\t\t\t8x13"),
        nullptr,
    };
    // The texts first: every message of the start names what it could not take.
    load_catalogue();
    XtToolkitInitialize();
    XtAppContext app = XtCreateApplicationContext();
    XtAppSetFallbackResources(app, fallback);
    Display* display = XtOpenDisplay(app, nullptr, nullptr, "Colorblend", options, XtNumber(options), &argc, argv);
    if (!display) {
        std::fprintf(stderr, "%s %s\n", message(11), XDisplayName(nullptr));
        return 1;
    }
    Widget shell = XtAppCreateShell(nullptr, "Colorblend", applicationShellWidgetClass, display, nullptr, 0);
    if (argc == 1) {
        std::fputs("Usage: colorblend <description file>\n", stderr);
        return 1;
    }
    if (argc > 2) {
        for (int i = 2; i < argc; ++i) std::fprintf(stderr, "Unknown argument: %s\n", argv[i]);
        print_known_arguments();
        return 1;
    }
    if (argc < 1) {
        print_known_arguments();
        return 1;
    }
    description_path = expand_name(argv[1]);
    std::FILE* f = open_file(description_path, "rb");
    if (!f) {
        std::printf("%s %s: %s\n", message(9), description_path.c_str(), std::strerror(errno));
        return 1;
    }
    std::string head;
    for (int c; (c = std::fgetc(f)) != EOF && head.size() < 4096;) head += static_cast<char>(c);
    std::fclose(f);
    if (!is_description(head)) {
        std::printf("%s %s\n", message(10), description_path.c_str());
        return 1;
    }
    {
        const std::size_t first = head.find('\n');
        const std::size_t second = first == std::string::npos ? std::string::npos : head.find('\n', first + 1);
        if (first != std::string::npos)
            description_target = head.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (!description_target.empty() && description_target.back() == '\r') description_target.pop_back();
    }

    XtResource resources[] = {
        {const_cast<char*>("help"), const_cast<char*>("Boolean"), const_cast<char*>(XtRBoolean), sizeof(Boolean),
         XtOffsetOf(T_resources, help), const_cast<char*>(XtRString), const_cast<char*>("False")},
        {const_cast<char*>("targetAppl"), const_cast<char*>("File"), const_cast<char*>(XtRString), sizeof(String),
         XtOffsetOf(T_resources, targetAppl), const_cast<char*>(XtRString), description_target.data()},
        {const_cast<char*>("database"), const_cast<char*>("File"), const_cast<char*>(XtRString), sizeof(String),
         XtOffsetOf(T_resources, database), const_cast<char*>(XtRString), default_database.data()},
        {const_cast<char*>("xdefFile"), const_cast<char*>("File"), const_cast<char*>(XtRString), sizeof(String),
         XtOffsetOf(T_resources, xdefFile), const_cast<char*>(XtRString), default_xdef.data()},
    };
    XtGetApplicationResources(shell, &app_resources, resources, XtNumber(resources), nullptr, 0);
    if (app_resources.help) {
        print_known_arguments();
        return 0;
    }
    MainForm* form = new MainForm(shell);
    XtRealizeWidget(shell);
    set_icon(shell);
    form->afterRealize();
    XtAppMainLoop(app);
    return 0;
}
