// filecmds/view_exchange.cpp - views exchanged with an outside 3D program: the 2D view that
// "trimorph" makes of the 3D program's file, the drawing written for the 3D program, and the
// drawing for the outside 3D system (".sm"). The fixed exchange files lie in the exchange
// folder; the converter's output gets a unique name there.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include <vector>

#include "core/file_stream.h"
#include "core/format.h"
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
#include "filecmds/exchange.h"
#include "settings/settings.h"

namespace {

constexpr int status_view_failed = 93;
constexpr int status_not_saved = 94;
constexpr const char* view_from_3d = "TmpView3_2";
constexpr const char* view_for_3d = "TmpView2_3";

C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

void report_store_flags() {
    if (C_file_stream::writeFailed) {
        C_message(822).showBox();
        C_file_stream::writeFailed = 0;
    } else if (C_file_stream::storeWarning) {
        C_message(828).showBox();
        C_file_stream::storeWarning = 0;
    }
}

} // namespace

int C_file_commands::view3dTo2d() {
    C_database* db = C_database::instance;
    if (!db || !db->header()) return status_view_failed;
    if (db->elementCount() > 1 && !C_message(243).askYesNo()) return 0;
    const bool wasEmpty = db->elementCount() <= 1;
    auto input = exchange_path(view_from_3d);
    auto output = make_exchange_temp_name("mrph-XXXXXX");
    if (!input.ok() || !output.ok()) return status_view_failed;
    struct Remove_output {
        const std::string& path;
        ~Remove_output() { (void)remove_file(path); }
    } removeOutput{output.value()};
    const int code = run_here({"trimorph", input.value(), output.value(), format_string("%d", settings.paperFormat()),
                               format_string("%d", settings.importSwitch())});
    if (code != 0) return status_view_failed;

    int status = 0;
    C_input_file in(output.value().c_str(), &status);
    if (status != 0) return status_view_failed;
    C_drawing_header probe;
    C_drawing_header& header = wasEmpty ? *db->header() : probe;
    const int version = header.read(in, 1);
    if (version == 0) return status_view_failed;
    if (header.createdLine() == "TMP_3D_2D") settings.setScaleCurveOutput(1);
    if (wasEmpty) {
        settings.setOrigin(header.origin());
        settings.showScale(header.scale());
        if (header.paperFormat() >= 0)
            settings.setPaperFormat(header.paperFormat());
        else
            settings.setDrawingArea(header.freeArea());
        if (C_event_sink* d = dispatcher()) (void)d->call(6, 10000, "");
    }
    C_layer_table& layers = settings.layerTable();
    if (wasEmpty && (layers.mergeMode() & layer_merge_replace)) layers.clearNames();
    if (version < old_layout_limit) {
        if (!db->retrieveOldFormat(output.value().c_str(), main_display(), &layers, 1)) return status_view_failed;
    } else {
        C_input_layer_source source(in);
        if (!layers.retrieve(source, version, wasEmpty)) return status_view_failed;
        if (!db->retrieve(in, main_display()).ok()) return status_view_failed;
    }
    return 0;
}

int C_file_commands::view2dTo3d() {
    C_database* db = C_database::instance;
    if (!db) return 0;
    C_file_stream::storeWarning = 0;
    auto target = exchange_path(view_for_3d);
    if (!target.ok()) return 0;
    // The view for the 3D program is no save of the drawing: its changes stay unsaved.
    const std::uint8_t modified = db->isModified();
    const std::uint8_t changed = db->changedSinceAutosave();
    {
        int status = 0;
        C_output_file out(target.value().c_str(), &status);
        if (status == 0) {
            db->store(out);
            (void)out.close();
        } else {
            C_file_stream::writeFailed = 1;
        }
    }
    db->setModified(modified);
    db->setChangedSinceAutosave(changed);
    report_store_flags();
    if (C_event_sink* d = dispatcher()) (void)d->call(1, 0, "");
    return 0;
}

int C_file_commands::exportSm() {
    C_database* db = C_database::instance;
    if (!db) return 0;
    C_file_stream::storeWarning = 0;
    init_user_dir();
    if (editName(220, selectedName_) == 2) return 0;
    if (!selectedName_.view().ends_with(".sm")) selectedName_ += ".sm";
    const std::string name = selectedName_.str();
    const std::string target = native_path(name.starts_with("/") ? name : startDirectory_.str() + "/" + name);
    if (file_exists(target) && !C_message(2, target.c_str(), 2, ":\n", 1, 244).askYesNo()) return 0;
    const std::uint8_t modified = db->isModified();
    const std::uint8_t changed = db->changedSinceAutosave();
    {
        int status = 0;
        C_block_output_file out(target.c_str(), &status);
        if (status != 0) return status_not_saved;
        db->store(out);
        db->setModified(modified);
        db->setChangedSinceAutosave(changed);
        if (!out.close()) C_file_stream::writeFailed = 1;
    }
    report_store_flags();
    // The 3D groups went to the 3D system: they leave the drawing (the removal can be undone).
    db->clearSelection();
    std::vector<C_geometric*> gone;
    C_member_iter it(*db->rootGroup());
    while (C_geometric* m = it.next())
        if ((m->isLayerShown() || m->getType() == group_type_code) && m->name() == "3D_GROUP") gone.push_back(m);
    C_display* display = main_display();
    for (C_geometric* g : gone) {
        g->putOutList();
        if (display) g->draw(display, highlight_mode);
        db->remove(g);
    }
    return 0;
}
