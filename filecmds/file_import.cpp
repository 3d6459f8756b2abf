// filecmds/file_import.cpp - opening and importing: the roads of the exchange formats (native
// drawing, the converter programs, the outside 3D and solid converters, the translator with its
// script), reading a drawing into the drawing, and the lock of an opened drawing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include <unistd.h>

#include "cadscript/cad_functions.h"
#include "cadscript/import_run.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/transform.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "dimension/fit/fit_table.h"
#include "display/drawmode.h"
#include "elements/base/database_view.h"
#include "elements/group/group.h"
#include "filecmds/exchange.h"
#include "settings/settings.h"

namespace {

constexpr int status_not_read = 1093;
constexpr int status_layers_damaged = 93;

// The name a drawing read in part offers for its next save: beside its file, never the file.
C_string partial_drawing_name(const C_string& file) {
    std::string name = file.str();
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(dot) : "";
    name.resize(name.size() - ext.size());
    return C_string((name + "_gelesen" + (ext.empty() ? std::string(".wdn") : ext)).c_str());
}

C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

// Removes the files on every way out of a road.
class Temporary_files {
public:
    ~Temporary_files() {
        for (const std::string& f : files_)
            if (!f.empty()) (void)remove_file(f);
    }
    void add(const std::string& f) { files_.push_back(f); }

private:
    std::vector<std::string> files_;
};

// The name looked up against the folder (absolute names as they are); false when not found.
bool resolve(const C_string& name, const std::string& folder, C_string& path) {
    return find_in_search_path(name.text(), folder.c_str(), path) == 1;
}


} // namespace

wendra::Status C_file_commands::importFile(int kind, C_display*) {
    const int status = importFile(kind);
    if (status == 0) return wendra::Status::success();
    std::string text = C_message(status > 1000 ? status % 1000 : status).text();
    if (std::string detail = takeStatusDetail(); !detail.empty()) text += "\n" + detail;
    return wendra::Error{status, text, selectedName_.text()};
}

int C_file_commands::importFile(int kind) {
    C_database* db = C_database::instance;
    if (!db) return status_not_read;
    const std::string saved = current_directory();
    const bool wasEmpty = db->elementCount() <= 1;
    const int format = kind == 2 ? 1 : settings.outputMode();
    C_display* display = kind == 3 ? nullptr : main_display();
    if (wasEmpty) importedDrawing_ = false;

    C_string input;
    // The file the user chose, which a converter's temporary drawing stands for.
    C_string opened;
    Temporary_files temporaries;
    bool converted = false;
    auto resolveWithExtension = [&](bool refuseEmpty) {
        if (refuseEmpty && selectedName_.isEmpty()) return false;
        if (!resolve(selectedName_, saved, input)) return false;
        if (refuseEmpty && input.isEmpty()) return false;
        C_string extended = input;
        addExtension(extended, 0);
        if (file_exists(extended.text())) input = extended;
        input = absolute_path(input.text(), saved).c_str();
        return true;
    };
    // A converter writes a native drawing at a temporary name, which is then read.
    auto convert = [&](const char* nameTemplate, std::vector<std::string> argv, bool inInstallation) {
        auto temp = nameTemplate[0] == '~' ? make_temp_name(nameTemplate) : make_exchange_temp_name(nameTemplate);
        if (!temp.ok()) return false;
        temporaries.add(temp.value());
        // iges2drw writes its protocol beside the drawing it makes: it goes with the drawing.
        temporaries.add(temp.value() + ".log");
        argv.insert(argv.begin() + 2, temp.value());
        const int code = inInstallation ? run_in_install_directory(argv) : run_here(argv);
        // 4: the DXF and IGES converters wrote the drawing but left entities of the file out.
        const bool partial = code == 4 && (argv[0] == "dxf2drw" || argv[0] == "dxf2tbl" || argv[0] == "iges2drw");
        if (code != 0 && !partial) return false;
        if (partial) C_message(1176).show();
        opened = input;
        input = temp.value().c_str();
        converted = true;
        return true;
    };

    switch (format) {
    case 2:
    case 3: {
        if (!resolveWithExtension(true)) return status_not_read;
        std::vector<std::string> argv{format == 2 ? "dxf2drw" : "iges2drw", input.str()};
        if (format == 2 && settings.dxfProgramSwitch()) argv.push_back("-sw");
        if (!convert(format == 2 ? "~dxf-XXXXXX" : "~igs-XXXXXX", argv, true)) return status_not_read;
        break;
    }
    case 7:
    case 8:
        if (!resolveWithExtension(false)) return status_not_read;
        if (!convert("~dxf-XXXXXX", {"dxf2tbl", input.str(), "-Z"}, false)) return status_not_read;
        break;
    case 5:
        if (!resolve(selectedName_, saved, input)) return status_not_read;
        input = absolute_path(input.text(), saved).c_str();
        if (!convert("trimorph-XXXXXX",
                     {"trimorph", input.str(), format_string("%d", settings.paperFormat()),
                      format_string("%d", settings.importSwitch())},
                     false))
            return status_not_read;
        break;
    case 6: {
        init_user_dir();
        const std::string name = selectedName_.str();
        const bool known = name.ends_with(".n2d") ||
                           (name.size() >= 3 && name[name.size() - 3] == '.' && name[name.size() - 2] == 'd' &&
                            name.back() == 'm');
        if (!known) selectedName_ += ".n2d";
        input = absolute_path(expand_path(selectedName_), startDirectory_.view()).c_str();
        if (::access(native_path(input.view()).c_str(), R_OK) != 0) return status_not_read;
        const int colours = C_database_view::current ? C_database_view::current->penCount() : 1;
        if (!convert("solid-XXXXXX", {"solidmill", input.str(), format_string("%d", colours)}, false))
            return status_not_read;
        break;
    }
    case 9:
    case 10:
    case 11: {
        if (!resolveWithExtension(true)) return status_not_read;
        const int result = runTranslatorImport(format, input, db->rootGroup(), false);
        if (result != 0) return result;
        if (wasEmpty) {
            C_group* root = db->rootGroup();
            root->recomputeBox();
            C_box box;
            root->getBox(box);
            const C_point o = settings.origin();
            C_transform move;
            move.translation(C_point(o.x - box.min.x, o.y - box.min.y));
            // Elements on layers the script turned off move with the rest: the move places the
            // drawing, not what is shown of it.
            C_layer_table& layers = settings.layerTable();
            C_layer_table states;
            layers.copyStatesTo(states);
            layers.showAll();
            root->transform(move);
            states.copyStatesTo(layers);
            root->recomputeBox();
            root->getBox(box);
            settings.setDrawingArea(box);
            if (C_event_sink* d = dispatcher()) (void)d->call(6, 10000, "");
            takeImportedName(input);
        }
        if (C_event_sink* d = dispatcher()) (void)d->call(21, 0, "");
        // The view shows what came in: the whole drawing, with a margin.
        if (!db->rootGroup()->isEmpty())
            if (C_event_sink* d = dispatcher()) (void)d->call(109, 0, "");
        db->setModified(1);
        return 0;
    }
    default: {
        if (!resolveWithExtension(false)) return status_not_read;
        if (wasEmpty && settings.writeProtection()) {
            ownLock_ = C_lock_record();
            foreignLock_ = C_lock_record();
            const C_string lock = input + lock_file_suffix;
            // Created exclusively: a lock that appears between the test and the creation is
            // someone else's.
            if (create_exclusive_file(lock.text(), std::string(lock_file_text) + "\n")) {
                ownLock_ = {lock, 1};
            } else if (file_exists(lock.text())) {
                C_message(1159).showBox();
                foreignLock_ = {lock, 1};
            }
        }
        break;
    }
    }
    partialDrawing_ = false;
    const int status = readDrawingInto(input, converted ? opened : input, format, wasEmpty, display);
    if (status == partly_read_status) {
        // Read in part, the drawing is not its file's: saving it there would replace the file
        // by what was read. It keeps no name; the next save offers one beside the file.
        if (wasEmpty) {
            if (ownLock_.flag) releaseOwnLock();
            drawingName_ = "";
            partialDrawing_ = true;
            partialName_ = partial_drawing_name(converted ? opened : input);
            setWindowTitle(partialName_.text());
            db->setModified(1);
        }
        selectedName_ = converted ? opened : input;
        return status;
    }
    if (status != 0) return status;
    // A drawing opened from its own file is as saved: quitting at once asks nothing. Reading
    // into an open drawing, or from a converted file, is a change.
    if (wasEmpty && !converted) {
        db->setModified(0);
        db->setChangedSinceAutosave(0);
    }
    // After an exchange file the view shows what came in (the sheet may lie elsewhere).
    if (converted && !db->rootGroup()->isEmpty())
        if (C_event_sink* d = dispatcher()) (void)d->call(109, 0, "");
    if (drawingName_.isEmpty()) {
        // A foreign file never becomes the drawing's own file: saving it again would write a
        // native drawing over it.
        if (!converted) {
            drawingName_ = input;
            titleCopy_ = db->header() ? db->header()->titleLine() : C_string("");
        } else if (wasEmpty) {
            takeImportedName(opened);
        }
    } else {
        selectedName_ = drawingName_;
    }
    return 0;
}

void C_file_commands::takeImportedName(const C_string& file) {
    std::string name = file.str();
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    name += ".wdn";
    drawingName_ = "";
    selectedName_ = name.c_str();
    importedName_ = selectedName_;
    if (slash != std::string::npos) workDirectory_ = name.substr(0, slash ? slash : 1).c_str();
    importedDrawing_ = true;
    setWindowTitle(selectedName_.text());
}

int C_file_commands::readDrawingInto(const C_string& input, const C_string& opened, int format, bool wasEmpty,
                                     C_display* display) {
    C_database* db = C_database::instance;
    int status = 0;
    C_input_file in(input.text(), &status);
    if (status != 0 || !db || !db->header()) return status_not_read;
    // Into an open drawing only the elements come: its header stays its own. A file that holds
    // no drawing changes nothing: the header is read aside first.
    C_drawing_header header;
    if (wasEmpty) header = *db->header();
    long headerPassedTo = -1;
    const wendra::Result<int> headerRead = read_drawing_header(in, header, wasEmpty ? 1 : 0, headerPassedTo);
    if (!headerRead.ok()) return status_not_read;
    const int version = headerRead.value();
    if (wasEmpty) *db->header() = header;
    if (wasEmpty) {
        settings.setOrigin(header.origin());
        settings.showScale(header.scale());
        if (header.paperFormat() >= 0)
            settings.setPaperFormat(header.paperFormat());
        else
            settings.setDrawingArea(header.freeArea());
        if (C_event_sink* d = dispatcher()) (void)d->call(6, 10000, "");
        setWindowTitle(opened.text());
    }
    std::string damage;
    C_layer_table& layers = settings.layerTable();
    // A drawing read into an open one keeps the open drawing's layer names that the file does
    // not name.
    if (wasEmpty && (layers.mergeMode() & layer_merge_replace)) layers.clearNames();
    if (version >= old_layout_limit) {
        C_input_layer_source source(in);
        if (!layers.retrieve(source, version, wasEmpty)) return status_layers_damaged;
        if (wasEmpty && headerPassedTo >= 0) db->setHeaderPassedOver(headerPassedTo);
        if (!wasEmpty) {
            auto* group = new C_group;
            if (!group->insertOpenedDrawing(in, version, C_point(0.0, 0.0)) || group->isEmpty()) {
                C_geometric::bulkDelete = true;
                delete group;
                C_geometric::bulkDelete = false;
                return status_not_read;
            }
            db->insert(group);
            db->selection()->append(group);
            group->putInList();
            if (display) group->draw(display, normal_mode);
        } else {
            wendra::Status read = db->retrieve(in, display);
            // What could be read stays in the drawing; the message says what was passed over.
            if (!read.ok()) damage = !db->loadDamage().empty() ? db->loadDamage() : wendra::to_text(read.error());
        }
        if (format != 4) fit_table().rebuildFromDrawing();
    } else if (!db->retrieveOldFormat(input.text(), display, &layers, 1)) {
        return status_not_read;
    }
    // Symbol files the drawing names and that could not be read: said, not asked.
    if (!db->loadRemarks().empty()) C_message(2, db->loadRemarks().c_str()).showAsNote();
    if (!damage.empty()) {
        statusDetail_ = C_message(994).text() + std::string(" ") + damage;
        return partly_read_status;
    }
    // A drawing just opened is the file's: unchanged until it is edited (the crash save and the
    // questions before a drawing is given up look at that). Read into an open drawing, the
    // elements are a change of that drawing.
    if (wasEmpty) db->setModified(0);
    return 0;
}
