// filecmds/symbol_export.cpp - writing the pending insert group to a file of its own: a
// native symbol file, or DXF or IGES made by drw2dxf or drw2iges from a temporary symbol
// file. The pending group is consumed either way.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "core/file_stream.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/pointer_map.h"
#include "core/transform.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "elements/group/group.h"
#include "filecmds/exchange.h"
#include "settings/settings.h"

namespace {

void delete_quietly(C_geometric* e) {
    if (!e) return;
    const bool bulk = C_geometric::bulkDelete;
    C_geometric::bulkDelete = true;
    delete e;
    C_geometric::bulkDelete = bulk;
}

} // namespace

int C_file_commands::exportSymbolFile() {
    const int format = settings.outputMode();
    if (format >= 12 && format <= 14) {
        // The picture of the pending group; the group stays for its placing command.
        C_string target = expand_path(exchangeName_);
        addExtension(target, 0);
        return exportRasterOld(target, 0, format);
    }
    const int status = exportSymbolFileImpl();
    // The command uses the pending group up, whatever happened.
    replace_placement_symbol(nullptr);
    return status;
}

int C_file_commands::exportSymbolFileImpl() {
    const int format = settings.outputMode();
    C_database* db = C_database::instance;
    if (!db || !db->header() || !placement_symbol) return 0;
    C_drawing_header& header = *db->header();
    // The symbol file's header lines are the drawing's for the time of the write only.
    const C_drawing_header drawingHeader = header;
    struct Restore_header {
        C_drawing_header& header;
        const C_drawing_header& saved;
        ~Restore_header() { header = saved; }
    } restore{header, drawingHeader};

    C_string target = expand_path(exchangeName_);
    addExtension(target, 1);
    bool existed = false;
    if (format != 4) {
        header.titleLine() = symbolTitle_;
        header.appendToNumberLine("NONE_NR");
        (void)C_message(250).editString(header.titleLine());
        if (file_exists(target.text())) {
            if (!C_message(2, target, 2, ":\n", 1, 246).askYesNo()) return 0;
            existed = true;
        }
    }
    const bool converter = format == 2 || format == 3;
    std::string output = native_path(target.view());
    std::string temporary;
    std::unique_ptr<C_geometric> setAside;
    if (converter) {
        auto temp = make_temp_name(format == 2 ? "~dxf-XXXXXX" : "~igs-XXXXXX");
        if (!temp.ok()) {
            C_message(2, exchangeName_, 2, ":\n", 1, 251).showBox();
            return 0;
        }
        output = temporary = temp.value();
        // The written group has the reference point as its origin.
        C_pointer_map map;
        C_geometric* copy = placement_symbol->copyFor(map);
        if (!copy) return 0;
        copy->remapLinks(map);
        C_transform move;
        move.translation(C_point(-referencePoint_.x, -referencePoint_.y));
        copy->transform(move);
        setAside.reset(placement_symbol);
        placement_symbol = copy;
    }
    struct Cleanup {
        std::string& temporary;
        std::unique_ptr<C_geometric>& setAside;
        ~Cleanup() {
            if (!temporary.empty()) (void)remove_file(temporary);
            delete_quietly(setAside.release());
        }
    } cleanup{temporary, setAside};

    C_layer_table& layers = settings.layerTable();
    if (!layers.isShowAll() && !settings.saveInactiveLayers() && !C_message(478).askYesNo()) return 0;

    const int mode = converter ? format : 1;
    const int savedMode = settings.outputMode();
    const std::int16_t failedBefore = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    C_file_stream::storeWarning = 0;
    bool written = false;
    {
        int status = 0;
        C_output_file out(output.c_str(), &status);
        if (status != 0) {
            C_file_stream::writeFailed = failedBefore;
            C_message(2, exchangeName_, 2, ":\n", 1, 251).showBox();
            return 0;
        }
        settings.setOutputMode(mode);
        header.setFromSettings(settings);
        header.stampDate(existed ? 1 : 0);
        header.setOrigin(referencePoint_);
        C_output_layer_sink sink(out);
        auto* group = dynamic_cast<C_group*>(placement_symbol);
        if (header.write(out, group, 1) && layers.store(sink, mode) && !C_file_stream::writeFailed) {
            db->storeDupList(out);
            placement_symbol->store(out);
        }
        settings.setOutputMode(savedMode);
        written = out.close() && !C_file_stream::writeFailed;
    }
    C_file_stream::writeFailed = failedBefore;
    if (!written) {
        C_message(2, exchangeName_, 2, ":\n", 1, 251).showBox();
        return 0;
    }
    if (converter) {
        std::vector<std::string> argv;
        if (format == 2) {
            argv = {"drw2dxf", temporary, native_path(target.view()), "-" + settings.dxfLanguage().str()};
            if (settings.dxfProgramSwitch()) argv.push_back("-sw");
        } else {
            argv = {"drw2iges", temporary, native_path(target.view())};
        }
        if (run_in_install_directory(argv) != 0) C_message(2, exchangeName_, 2, ":\n", 1, 251).showBox();
        return 0;
    }
    if (C_file_stream::storeWarning) {
        C_message(870).showBox();
        C_file_stream::storeWarning = 0;
    }
    return 0;
}
