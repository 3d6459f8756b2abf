// filecmds/exchange.cpp - extensions, temporary names, program starts and the translator
// configuration of the exchange roads.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/exchange.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "cadscript/cad_functions.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "elements/group/group.h"
#include "elements/text/text.h"

namespace {

// Splits text into lines (LF or CR LF) and calls visit with each line's blank-separated words.
template <class Visit>
void for_each_line(const char* data, std::size_t size, Visit visit) {
    std::size_t at = 0;
    std::vector<std::string> words;
    while (data && at < size) {
        std::size_t end = at;
        while (end < size && data[end] != '\n') ++end;
        std::size_t stop = end;
        if (stop > at && data[stop - 1] == '\r') --stop;
        words.clear();
        std::size_t i = at;
        while (i < stop) {
            while (i < stop && (data[i] == ' ' || data[i] == '\t')) ++i;
            std::size_t w = i;
            while (i < stop && data[i] != ' ' && data[i] != '\t') ++i;
            if (i > w) words.emplace_back(data + w, i - w);
        }
        if (!words.empty() && !visit(words)) return;
        at = end + 1;
    }
}

bool read_whole(const char* path, std::string& out) {
    if (!path || !*path) return false;
    std::ifstream in(native_path(path), std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool is_yes(const std::string& w) {
    return w == "Ja" || w == "ja" || w == "Yes" || w == "yes";
}

const std::string& word(const std::vector<std::string>& words, std::size_t i) {
    static const std::string none;
    return i < words.size() ? words[i] : none;
}

} // namespace

C_extension_pair extension_for(int outputMode, int kind) {
    switch (outputMode) {
    case 2: case 10: return {".dxf", ".dxf"};
    case 3: case 11: return {".igs", ".igs"};
    case 9: return {".dwg", ".dwg"};
    case 12: return {".tif", ".tif"};
    case 13: return {".jpg", ".jpg"};
    case 14: return {".pdf", ".pdf"};
    default: break;
    }
    if (kind == 1) return {".sym", ".wdn"};
    if (kind == 2) return {".txt", ".txt"};
    return {".wdn", ".sym"};
}

void add_extension(C_string& name, int kind, int outputMode, int autoExtension) {
    if (!autoExtension) return;
    const C_extension_pair e = extension_for(outputMode, kind);
    const char* dot = std::strrchr(name.text(), '.');
    if (dot && (std::strcmp(dot, e.primary) == 0 || std::strcmp(dot, e.accepted) == 0)) return;
    name += e.primary;
}

std::string absolute_path(std::string_view path, std::string_view folder) {
    std::string p = native_path(path);
    if (p.empty() || p[0] == '/') return p;
    return join_path(native_path(folder), p);
}

wendra::Result<std::string> make_temp_name(const char* prefixedTemplate) {
    auto made = make_temp_file(expand_path(prefixedTemplate));
    if (!made.ok()) return made.error();
    return absolute_path(made.value(), current_directory());
}

wendra::Result<std::string> make_exchange_temp_name(const char* nameTemplate) {
    auto dir = exchange_dir();
    if (!dir.ok()) return dir.error();
    return make_temp_file(join_path(dir.value(), nameTemplate));
}

int run_in_install_directory(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    // Found along the search path before the directory changes; the program gets its full
    // path as its name, so that it knows the folder it lies in (the translator finds its data
    // there and names its include files by it in the scripts it writes).
    std::vector<std::string> started = argv;
    const std::string program = find_program(argv[0].c_str());
    if (program.empty()) {
        show_start_failure(argv[0].c_str());
        return -1;
    }
    started[0] = absolute_path(program, current_directory());
    const std::string saved = current_directory();
    if (!change_directory(install_directory().text())) return -1;
    const int code = spawn_argv(started, spawn_wait);
    // The saved directory was ours a moment ago; should it be gone, the operations that follow
    // name their files by full path.
    (void)change_directory(saved);
    return code;
}

int run_here(const std::vector<std::string>& argv) {
    return run_companion(argv);
}

int find_config_file(const char* name, C_string& path) {
    return find_in_prefix_dirs(" felsway", name, path);
}

const char* import_config_name(int format) {
    switch (format) {
    case 9: return "dwgin.cfg";
    case 10: return "dxf2drw_neu.cfg";
    case 11: return "iges2drw_neu.cfg";
    default: return nullptr;
    }
}

const char* export_config_name(int format) {
    switch (format) {
    case 9: return "dwgout.cfg";
    case 10: return "drw2dxf_neu.cfg";
    case 11: return "drw2iges_neu.cfg";
    default: return nullptr;
    }
}

const char* import_mode_option(int format) {
    switch (format) {
    case 9: return "-dwgin";
    case 10: return "-dxf2drw";
    case 11: return "-iges2drw";
    default: return nullptr;
    }
}

const char* export_mode_option(int format) {
    switch (format) {
    case 9: return "-dwgout";
    case 10: return "-drw2dxf";
    case 11: return "-drw2iges";
    default: return nullptr;
    }
}

void parse_export_settings(const char* data, std::size_t size) {
    C_import_settings& s = import_settings();
    s.fontMap.clear();
    // The texts of the export name their fonts by these pairs (foreign, drawing font).
    export_font_table().clear();
    export_auxiliary_elements = 0;
    for_each_line(data, size, [&](const std::vector<std::string>& w) {
        const std::string& key = w[0];
        if (key == "DWGOUT_CONTOUR" || key == "TRANOUT_CONTOUR") {
            export_contour_groups = is_yes(word(w, 1)) ? 1 : 0;
        } else if (key == "DWGOUT_GRUPPEN" || key == "TRANOUT_GRUPPEN") {
            // Groups kept ("ja") are written with their group records.
            export_group_records = is_yes(word(w, 1)) ? 1 : 0;
        } else if (key == "DWGOUT_Wendra_Font" || key == "TRANOUT_Wendra_Font" || key == "TRAN_Wendra_Font") {
            s.addFontMap(word(w, 1).c_str(), word(w, 2).c_str());
            export_font_table().add(word(w, 2).c_str(), word(w, 1).c_str());
        } else if (key == "DWGOUT_HILFSELEMENTE" || key == "TRANOUT_HILFSELEMENTE") {
            export_auxiliary_elements = is_yes(word(w, 1)) ? 1 : 0;
        }
        return true;
    });
}

bool load_export_settings(const char* path) {
    std::string text;
    if (!read_whole(path, text)) {
        parse_export_settings(nullptr, 0);
        return false;
    }
    parse_export_settings(text.data(), text.size());
    return true;
}

std::string parse_release(const char* data, std::size_t size) {
    std::string release = "14";
    for_each_line(data, size, [&](const std::vector<std::string>& w) {
        if (w[0] != "TRAN_ACAD") return true;
        release = word(w, 1);
        return false;
    });
    return release;
}

std::string read_release(const char* path) {
    std::string text;
    if (!read_whole(path, text)) return "14";
    return parse_release(text.data(), text.size());
}

std::string export_release(const std::string& release, int planesWritten) {
    if (planesWritten > 0 && std::atoi(release.c_str()) > 2000) return "2000";
    return release;
}

bool copy_dxf_for_translator(const std::string& from, const std::string& to) {
    std::FILE* in = open_file(from, "rb");
    if (!in) return false;
    std::FILE* out = open_file(to, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    // Block by block: nothing of the file is held beyond one buffer.
    char buffer[65536];
    bool ok = true;
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(buffer[i]) == 0xB1) buffer[i] = 0x7F;
        if (std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

bool is_plain_dxf_path(std::string_view path) {
    const std::size_t at = path.find(".dxf");
    return at != std::string_view::npos && at + 4 == path.size();
}
