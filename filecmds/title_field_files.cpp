// filecmds/title_field_files.cpp - drawing frames with title fields: the drawing-name text to
// place, opening a frame whose named texts become title fields, and the PDM info files
// ("*.appinfo") written from the library's templates.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include <fstream>
#include <iterator>

#include "commands/handlers/clipboard_actions.h"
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
#include "filecmds/pdm_files.h"
#include "settings/settings.h"

namespace {

constexpr int status_not_read = 1093;
constexpr int status_layers = 93;
constexpr int message_no_template = 1280;
constexpr int message_no_info_file = 1281;
constexpr int message_no_paper_template = 1286;

C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

bool read_whole(const std::string& path, std::string& text) {
    if (!is_regular_file(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes the info file (through a temporary beside it); false when it cannot be written.
bool write_info_file(const std::string& path, const std::string& text) {
    if (!make_pdm_info_folders(path)) return false;
    const std::int16_t before = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool ok = false;
    {
        int status = 0;
        C_output_file out(path.c_str(), &status);
        if (status == 0) {
            if (!text.empty()) out.write(text.data(), static_cast<unsigned>(text.size()), 0);
            ok = out.close() && !C_file_stream::writeFailed;
        }
    }
    C_file_stream::writeFailed = before;
    return ok;
}

} // namespace

int C_file_commands::placeDrawingName() {
    if (drawingName_.isEmpty()) return 0;
    replace_placement_symbol(nullptr);
    C_text_data style = settings.textStyle();
    style.position = C_point(0.0, 0.0);
    style.text = drawingName_;
    style.countLines();
    replace_placement_symbol(new CTEXT(style));
    return startCommand(61);
}

int C_file_commands::startOpenTitleFrame(int command) {
    C_database* db = C_database::instance;
    if (db && db->elementCount() > 1 && !C_message(243).askYesNo()) return 0;
    if (useSelector_) {
        if (selectFile(command, 0) == 0) return commandReset();
    } else if (editName(216, selectedName_) == 2) {
        return 0;
    }
    return openTitleFrame(command == 104);
}

int C_file_commands::startOpenWithTitleFields() {
    return startOpenTitleFrame(100);
}

int C_file_commands::startOpenForPdm() {
    return startOpenTitleFrame(104);
}

int C_file_commands::openWithTitleFields() {
    return openTitleFrame(false);
}

int C_file_commands::openForPdm() {
    return openTitleFrame(true);
}

int C_file_commands::openTitleFrame(bool pdm) {
    C_database* db = C_database::instance;
    if (!db || !db->header()) return status_not_read;
    const bool merging = db->elementCount() > 1;
    C_string found;
    if (find_in_search_path(selectedName_.text(), current_directory().c_str(), found) != 1) return status_not_read;
    C_string extended = found;
    addExtension(extended, 0);
    if (file_exists(extended.text())) found = extended;
    const std::string path = native_path(found.view());

    int status = 0;
    C_input_file in(path.c_str(), &status);
    if (status != 0 || !is_regular_file(path)) return status_not_read;
    // A file that is no drawing leaves the drawing's header as it was.
    C_drawing_header probe = *db->header();
    const int version = probe.read(in, merging ? 0 : 1);
    if (version < old_layout_limit) return status_not_read;
    C_drawing_header& header = *db->header();
    header = probe;
    if (!merging) {
        settings.setOrigin(header.origin());
        settings.showScale(header.scale());
        if (header.paperFormat() >= 0)
            settings.setPaperFormat(header.paperFormat());
        else
            settings.setDrawingArea(header.freeArea());
        if (C_event_sink* d = dispatcher()) (void)d->call(6, 10000, "");
        setWindowTitle(path.c_str());
    }
    C_layer_table& layers = settings.layerTable();
    if (layers.mergeMode() & layer_merge_replace) layers.clearNames();
    C_input_layer_source source(in);
    if (!layers.retrieve(source, version, !merging)) return status_layers;
    auto* group = new C_group;
    if (!group->insertOpenedDrawing(in, version, C_point(0.0, 0.0)) || group->isEmpty()) {
        const bool bulk = C_geometric::bulkDelete;
        C_geometric::bulkDelete = true;
        delete group;
        C_geometric::bulkDelete = bulk;
        return status_not_read;
    }
    db->insert(group);
    if (pdm)
        group->convertFieldTexts();
    else
        group->convertTitleTexts();
    if (merging) {
        db->selection()->append(group);
        group->putInList();
    }
    if (C_display* display = main_display()) group->draw(display, normal_mode);
    if (!drawingName_.isEmpty()) {
        selectedName_ = drawingName_;
    } else {
        drawingName_ = path.c_str();
        titleCopy_ = header.titleLine();
    }
    if (!pdm) return 0;

    std::string text;
    if (!read_whole(native_path(expand_path("$lib/cdb.appinfo")), text)) {
        C_message(message_no_template).showBox();
        return 0;
    }
    const std::string info = native_path(pdm_info_path(drawingName_.view(), ".appinfo"));
    if (!write_info_file(info, fill_open_template(text.data(), text.size(), drawing_number_of(selectedName_.view()))))
        C_message(message_no_info_file).showBox();
    return 0;
}

int C_file_commands::writePdmInfo() {
    C_database* db = C_database::instance;
    std::string text;
    if (!read_whole(native_path(expand_path("$lib/cdb_or.appinfo")), text)) {
        C_message(message_no_paper_template).showBox();
        return 0;
    }
    // A drawing without a name has no place for its info file.
    if (drawingName_.isEmpty() || !db || !db->header()) {
        C_message(message_no_info_file).showBox();
        return 0;
    }
    const std::string info = native_path(pdm_info_path(drawingName_.view(), ".appinfo"));
    if (!write_info_file(info, fill_paper_template(text.data(), text.size(), db->header()->paperFormat())))
        C_message(message_no_info_file).showBox();
    return 0;
}
