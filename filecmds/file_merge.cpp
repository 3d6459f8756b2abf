// filecmds/file_merge.cpp - files read as a group for placing: the merge of the exchange file by
// the road of the exchange format, the clipboard drawing, the coordinate table and a named
// drawing inserted as it lies. The group read becomes the pending insert group (the placement
// symbol of the placing commands), which replaces and deletes the one before.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/pointer_map.h"
#include "database/database.h"
#include "display/drawmode.h"
#include "elements/base/database_view.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "filecmds/exchange.h"
#include "settings/settings.h"

namespace {

constexpr int status_not_found = 249;
constexpr int status_exchange_not_read = 2249;
constexpr const char* search_list = ".,~,!,$";

C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

void delete_group(C_geometric* group) {
    const bool bulk = C_geometric::bulkDelete;
    C_geometric::bulkDelete = true;
    delete group;
    C_geometric::bulkDelete = bulk;
}

// The merge mode "keep the existing layer names" for the time of a read.
class Keep_layer_names {
public:
    Keep_layer_names() : saved_(settings.layerTable().mergeMode()) { settings.layerTable().setMergeMode(layer_merge_keep); }
    ~Keep_layer_names() { settings.layerTable().setMergeMode(saved_); }

private:
    int saved_;
};

// The file read into a new group; the group holding the drawing, or null (nothing stays).
C_geometric* read_group(const C_string& path, std::int16_t readMode) {
    auto* group = new C_group;
    std::int16_t mode = readMode;
    C_geometric* result = group->insertDrawing(path, main_display(), &settings.layerTable(), settings.symbolFactor(),
                                               C_point(0.0, 0.0), &mode);
    if (result != group) delete_group(group);
    loaded_element_count = static_cast<int>(element_factory::elementsRead);
    return result;
}

// Unless every layer is shown, only the members on shown layers stay; null when none does.
C_geometric* keep_shown_members(C_geometric* read) {
    if (!read || settings.layerTable().isShowAll()) return read;
    auto* old = dynamic_cast<C_group*>(read);
    if (!old) {
        if (read->isLayerShown()) return read;
        delete_group(read);
        return nullptr;
    }
    auto* kept = new C_group;
    while (C_geometric* m = old->takeFirst()) {
        if (m->isLayerShown())
            m->link(*kept);
        else
            delete_group(m);
    }
    delete_group(old);
    if (kept->isEmpty()) {
        delete kept;
        return nullptr;
    }
    return kept;
}

// A merged file is put in by one click, as it lies: the turning placing commands 61 and 106
// insert nothing before a second click gives the direction. Their treatment of the group
// stays theirs; the command that places it is the one-click one.
int one_click_placing(int command) {
    if (command == 61) return 265;
    if (command == 106) return 266;
    return command;
}

} // namespace

int C_file_commands::mergeFile(int, int command) {
    const int format = settings.outputMode();
    C_string input;
    if (find_in_search_path(exchangeName_.text(), search_list, input) != 1) return status_exchange_not_read;
    input = absolute_path(input.text(), current_directory()).c_str();
    if (format != 5) {
        C_string extended = input;
        addExtension(extended, 1);
        if (file_exists(extended.text())) input = extended;
    }

    std::string temporary;
    struct Remove_temporary {
        std::string& path;
        ~Remove_temporary() {
            if (path.empty()) return;
            (void)remove_file(path);
            // iges2drw writes its protocol beside the drawing it makes: it goes with the drawing.
            (void)remove_file(path + ".log");
        }
    } removeTemporary{temporary};
    auto convert = [&](const char* nameTemplate, std::vector<std::string> argv, bool inInstallation) {
        auto temp = nameTemplate[0] == '~' ? make_temp_name(nameTemplate) : make_exchange_temp_name(nameTemplate);
        if (!temp.ok()) return false;
        temporary = temp.value();
        argv.insert(argv.begin() + 2, temporary);
        const int code = inInstallation ? run_in_install_directory(argv) : run_here(argv);
        // 4: the DXF and IGES converters wrote the drawing but left entities of the file out.
        const bool partial = code == 4 && (argv[0] == "dxf2drw" || argv[0] == "dxf2tbl" || argv[0] == "iges2drw");
        if (code != 0 && !partial) return false;
        if (partial) C_message(1176).show();
        input = temporary.c_str();
        return true;
    };

    C_geometric* read = nullptr;
    switch (format) {
    case 2: {
        std::vector<std::string> argv{"dxf2drw", input.str()};
        if (settings.dxfProgramSwitch()) argv.push_back("-sw");
        if (!convert("~dxf-XXXXXX", argv, true)) return status_exchange_not_read;
        break;
    }
    case 3:
        if (!convert("~igs-XXXXXX", {"iges2drw", input.str()}, true)) return status_exchange_not_read;
        break;
    case 5:
        if (!convert("trimorph-XXXXXX", {"trimorph", input.str()}, false)) return status_exchange_not_read;
        break;
    case 8:
        if (!convert("~dxf-XXXXXX", {"dxf2tbl", input.str(), "-Z"}, false)) return status_exchange_not_read;
        break;
    case 9:
    case 10:
    case 11: {
        auto* group = new C_group;
        const int status = runTranslatorImport(format, input, group, true);
        if (status != 0) {
            delete_group(group);
            return status;
        }
        read = group;
        break;
    }
    default:
        break;
    }
    {
        Keep_layer_names keep;
        replace_placement_symbol(nullptr);
        if (!read) {
            read = read_group(input, command == 265 || command == 266 ? 2 : 0);
            if (!read) return status_exchange_not_read;
            if (command == 266)
                read = keep_shown_members(read);
            else if (command == 265 || command == 61)
                read->setLayer(static_cast<unsigned char>(settings.currentLayer()));
        }
        replace_placement_symbol(read);
    }
    if (format == 8) return 0;
    return startCommand(one_click_placing(command));
}

// --- the loaders ---------------------------------------------------------------------------------

namespace {

// Steps 1 to 4 of every loader: the file read as the new pending group; false (no pending group
// left) when it could not be read.
bool load_pending(const C_string& path) {
    Keep_layer_names keep;
    replace_placement_symbol(nullptr);
    C_geometric* read = read_group(path, 0);
    if (!read) return false;
    replace_placement_symbol(read);
    return true;
}

} // namespace

int C_file_commands::pasteClipboard(int command) {
    C_string path;
    if (find_in_search_path(clipboard_file_name, search_list, path) != 1 || !load_pending(path)) {
        replace_placement_symbol(nullptr);
        return status_not_found;
    }
    if (command == 183 && placement_symbol) placement_symbol->setLayer(static_cast<unsigned char>(settings.currentLayer()));
    return startCommand(command);
}

int C_file_commands::pasteClipboardAlt(int command) {
    C_string path;
    if (find_in_search_path(clipboard_file_name, search_list, path) != 1 || !load_pending(path)) {
        replace_placement_symbol(nullptr);
        return status_not_found;
    }
    if (command == 303 && placement_symbol) placement_symbol->setLayer(static_cast<unsigned char>(settings.currentLayer()));
    return startCommand(command);
}

int C_file_commands::pasteCoordinateTable() {
    C_string path;
    if (find_in_search_path("~koortab.sym", search_list, path) != 1 || !load_pending(path)) {
        replace_placement_symbol(nullptr);
        return status_not_found;
    }
    return startCommand(217);
}

int C_file_commands::insertDrawingFile(const char* name) {
    const C_string path(expand_path(name ? name : ""));
    if (!load_pending(path)) return 0;
    if (alternativePlacing_) {
        C_geometric* kept = keep_shown_members(placement_symbol);
        placement_symbol = nullptr;
        replace_placement_symbol(kept);
        return 0;
    }
    C_database* db = C_database::instance;
    if (!db || !placement_symbol) return 0;
    placement_symbol->setLayer(static_cast<unsigned char>(settings.currentLayer()));
    C_pointer_map map;
    C_geometric* copy = placement_symbol->copyFor(map);
    if (!copy) return 0;
    copy->remapLinks(map);
    db->insert(copy);
    if (C_display* display = main_display()) copy->draw(display, normal_mode);
    return 0;
}
