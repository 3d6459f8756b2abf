// filecmds/template_save.cpp - the drawing saved as a template (".wdv", with its own file name
// written at the frame's file-name marker) and the save that makes a JPG copy once.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include "core/file_stream.h"
#include "core/layer_table.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "display/drawmode.h"
#include "elements/base/database_view.h"
#include "elements/group/group.h"
#include "elements/text/text.h"
#include "filecmds/exchange.h"
#include "filecmds/folder_runs.h"
#include "settings/settings.h"

namespace {

constexpr int status_no_drawing = 94;
constexpr int status_not_saved = 1094;

// The selection mode of the save with a JPG copy, by the exchange format.
int save_selection_mode() {
    if (!settings.autoExtension()) return 3;
    switch (settings.outputMode()) {
    case 2: case 10: return 2;
    case 3: case 11: return 5;
    case 9: return 6;
    case 12: return 9;
    case 13: return 11;
    case 14: return 12;
    default: return 0;
    }
}

} // namespace

int C_file_commands::startSaveTemplate() {
    quickSave_ = 0;
    C_database* db = C_database::instance;
    if (!db || !db->header()) return status_no_drawing;
    if (!useSelector_) {
        if (editName(220, selectedName_) == 2) return 0;
    } else if (selectFile(51, 13) == 0) {
        return commandReset();
    }
    return saveTemplate();
}

int C_file_commands::saveTemplate() {
    C_database* db = C_database::instance;
    if (!db || !db->header()) return status_no_drawing;
    const int mode = settings.outputMode();
    struct Mode_back {
        int mode;
        ~Mode_back() { settings.setOutputMode(mode); }
    } back{mode};
    settings.setOutputMode(1);
    C_file_stream::storeWarning = 0;

    std::string name = selectedName_.str();
    if (settings.autoExtension()) name = without_extension(name, {".wdn", ".WDN", ".wdv", ".WDV"}) + ".wdv";
    const C_string expanded = expand_path(name.c_str());
    if (file_exists(expanded.text()) && !C_message(2, expanded, 2, ":\n", 1, 244).askYesNo()) return 0;
    C_drawing_header& header = *db->header();
    if (header.numberLinePrefix().toInt() == 0) header.appendToNumberLine("NONE_NR");
    C_string found;
    (void)find_in_search_path(expanded.text(), current_directory().c_str(), found);
    const std::string full = absolute_path(found.text(), current_directory());
    C_layer_table& layers = settings.layerTable();
    if (!layers.isShowAll() && !settings.saveInactiveLayers() && !C_message(478).askYesNo()) return status_not_saved;

    const std::int16_t failedBefore = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool written = false;
    {
        int status = 0;
        C_output_file out(full.c_str(), &status);
        if (status != 0) {
            C_file_stream::writeFailed = failedBefore;
            return status_not_saved;
        }
        // The file-name text at the drawing's marker has height 2 when it is made.
        enter_file_name_text(*db, full, 2.0f);
        header.setFromSettings(settings);
        header.stampDate(0);
        C_output_layer_sink sink(out);
        written = header.write(out, nullptr, 1) && layers.store(sink, 1) && !C_file_stream::writeFailed &&
                  db->store(out) != 0;
        written = out.close() && written && !C_file_stream::writeFailed;
    }
    // Only a complete file replaces the target.
    C_file_stream::writeFailed = 0;
    if (!written) return status_not_saved;
    if (C_file_stream::storeWarning) {
        C_message(828).showBox();
        C_file_stream::storeWarning = 0;
    }
    return 0;
}

int C_file_commands::saveWithJpgCopy() {
    quickSave_ = 0;
    C_database* db = C_database::instance;
    // The copy is made by this save only: an answer that saves nothing takes it back.
    if (!db || !db->header()) return status_no_drawing;
    if (useSelector_) {
        if (selectFile(51, save_selection_mode()) == 0) return commandReset();
    } else if (editName(220, selectedName_) == 2) {
        return 0;
    }
    jpegCopyOnce_ = 1;
    return exportFile();
}
