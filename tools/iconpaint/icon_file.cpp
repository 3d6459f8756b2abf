// tools/iconpaint/icon_file.cpp - the document: opening the exchange file, writing it back
// (through a temporary file renamed over it), the save prompt and the exit flow.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <unistd.h>

#include "core/file_stream.h"
#include "core/platform.h"
#include "tools/iconpaint/icon_editor.h"

namespace {

IconFile* active_file = nullptr;
constexpr const char* message_title = "Icon Editor Message";
constexpr std::size_t read_limit = 1000;
constexpr int pic_values = 72;

// A document's file as the user finds it on the disk: the exchange file's program form
// ("c:\temp\me_bm.pic") in the system's form; a new document's name as it is.
std::string shown_name(const std::string& path) {
    if (path == untitled_icon_file) return path;
    const std::string native = native_path(path);
    return native.empty() ? path : native;
}

std::string window_title(const IconFile* file) {
    return "Icon Editor - " + shown_name(file->path);
}

} // namespace

IconFile* ActiveIconFile() {
    return active_file;
}

Icon* SelectedIcon() {
    return active_file ? active_file->selected : nullptr;
}

IconFile* IconFile_New() {
    return new IconFile;
}

void IconFile_Dispose(IconFile* file) {
    if (!file) return;
    if (file == active_file) IconFile_SetActive(nullptr);
    for (auto& icon : file->icons) ColorSelect_UnInstallIcon(&gColorSelector(), icon.get());
    delete file;
}

void IconFile_UpdateWindowTitle(IconFile* file) {
    if (file && file == active_file) runTime().setTitle(window_title(file));
}

void IconFile_SetActive(IconFile* file) {
    active_file = file;
    if (!file) return;
    IconFile_UpdateWindowTitle(file);
    IconFile_SelectIcon(nullptr);
}

void IconFile_SelectIcon(Icon* icon) {
    IconFile* file = active_file;
    if (!file) return;
    if (!icon) icon = file->icons.empty() ? nullptr : file->icons.front().get();
    if (icon == file->selected) return;
    const bool belongs =
        std::any_of(file->icons.begin(), file->icons.end(), [&](const auto& i) { return i.get() == icon; });
    if (!belongs) return;
    runTime().setBusy(true);
    file->selected = icon;
    Display_FitSampleCanvas();
    ColorSelect_InstallIcon(&gColorSelector(), icon);
    Icon_InvalDisplay(icon, view_both, -1);
    Sel_Reset(&gEditSelection(), icon);
    Grid_Invalidate();
    Display_Update(icon, view_both);
    file->undoAvailable = false;
    file->redoAvailable = false;
    runTime().setBusy(false);
}

// --- the exchange file -----------------------------------------------------------------------------

void IconFile_ReadPicBits(std::string_view text, Icon* icon) {
    text = text.substr(0, std::min(text.size(), read_limit));
    std::vector<unsigned> values;
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size() && static_cast<int>(values.size()) < pic_values) {
        while (pos < text.size() && (text[pos] == ',' || text[pos] == '\n' || text[pos] == '}')) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != '\n' && text[pos] != '}') ++pos;
        if (pos == start) break;
        const std::string_view token = text.substr(start, pos - start);
        if (first) {
            first = false;
            continue;
        }
        if (token.substr(0, 3) != " 0x") continue;
        unsigned v = 0;
        for (std::size_t i = 3; i < token.size() && i < 5 && std::isxdigit(static_cast<unsigned char>(token[i])); ++i)
            v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(token[i]))
                                                   ? token[i] - '0'
                                                   : std::tolower(static_cast<unsigned char>(token[i])) - 'a' + 10);
        values.push_back(v);
    }
    values.resize(pic_values, 0);
    for (int k = 0; k < pic_values; ++k) {
        const int y = k / 3, byte = k % 3;
        for (int b = 0; b < 8; ++b)
            Icon_SetPixel(icon, {8 * byte + b, y}, (values[static_cast<std::size_t>(k)] >> b & 1u) ? 0 : erase_colour, 0);
    }
}

std::string IconFile_WritePicBits(const Icon* icon) {
    std::string out = "#define C:\\temp\\me_bm_width " + std::to_string(icon->width) + "\n";
    out += "#define C:\\temp\\me_bm_height " + std::to_string(icon->height) + "\n";
    out += "static char C:\\temp\\me_bm_bits[] = {\n";
    int count = 0;
    const int total = icon->height * ((icon->width + 7) / 8);
    for (int y = 0; y < icon->height; ++y)
        for (int x0 = 0; x0 < icon->width; x0 += 8) {
            unsigned byte = 0;
            for (int b = 0; b < 8 && x0 + b < icon->width; ++b)
                if (icon->pixels[x0 + b][y][0] != erase_colour) byte |= 1u << b;
            char buf[16];
            std::snprintf(buf, sizeof buf, ++count == total ? " 0x%02hx};" : " 0x%02hx,", static_cast<unsigned short>(byte));
            out += buf;
            if (count % 12 == 0) out += '\n';
        }
    if (count % 12 != 0) out += '\n';
    return out;
}

int IconFile_Load(IconFile* file, const std::string& name) {
    runTime().setBusy(true);
    // Only a regular file is opened: a FIFO in its place would block the open.
    const std::string native = native_path(name);
    const int fd = native.empty() ? -1 : open_regular_file(native.c_str());
    if (fd < 0) {
        runTime().setBusy(false);
        return 0;
    }
    std::string text(read_limit, '\0');
    std::size_t got = 0;
    while (got < read_limit) {
        const ssize_t n = ::read(fd, text.data() + got, read_limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    Icon* icon = Icon_New(file, Icon_DescriptionToType(24, 24, 2));
    IconFile_ReadPicBits(text, icon);
    runTime().setBusy(false);
    file->path = name;
    return 1;
}

int IconFile_Open(const std::string& name) {
    IconFile* file = IconFile_New();
    if (!IconFile_Load(file, name)) {
        // The texts are Windows-1252, as the prompt's.
        runTime().message(message_title, "Die Datei '" + shown_name(name) +
                                             "' kann nicht geladen werden.\n\nSie ist vielleicht besch\xe4" "digt oder "
                                             "enth\xe4lt kein Bild, das der Icon-Editor kennt.");
        IconFile_Dispose(file);
        return 0;
    }
    IconFile* previous = active_file;
    if (previous) {
        active_file = nullptr;
        IconFile_Dispose(previous);
    }
    IconFile_SetActive(file);
    return 1;
}

int IconFile_Save(IconFile* file, int* opened) {
    if (opened) *opened = 0;
    if (!file) return 0;
    file->path = exchange_pic_file;
    if (file->icons.empty()) return 0;
    runTime().setBusy(true);
    // A temporary file renamed over the exchange file: the menu editor never reads half a picture.
    const bool written = write_file_replacing(exchange_pic_file, IconFile_WritePicBits(file->icons.front().get()));
    runTime().setBusy(false);
    if (!written) return 0;
    if (opened) *opened = 1;
    file->modified = false;
    return 1;
}

void SaveCallback() {
    IconFile* file = active_file;
    if (!file || !file->modified) return;
    int opened = 0;
    if (!IconFile_Save(file, &opened))
        runTime().message(message_title, "Die Datei " + shown_name(exchange_pic_file) + " kann nicht gespeichert werden.");
}

int IconFile_PromptToSave(IconFile* file) {
    // The texts are Windows-1252: "\xc4" is the A with diaeresis.
    const std::string question = "\xc4nderungen speichern in " + shown_name(file->path) + "?";
    switch (runTime().threeButtons(message_title, question, "__Ja", "__Nein", "Abbruch")) {
    case 1: {
        int opened = 0;
        if (!IconFile_Save(file, &opened)) {
            runTime().message(message_title, "Fehler beim Speichern");
            return 1;
        }
        return 0;
    }
    case 2:
        return 0;
    default:
        return 1;
    }
}

bool ExitFlow() {
    IconFile* file = active_file;
    if (file && file->modified && IconFile_PromptToSave(file) != 0) return false;
    return true;
}
