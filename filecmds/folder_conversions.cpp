// filecmds/folder_conversions.cpp - every file of a folder tree in one run: drawings to DXF
// (through drw2dxf, into one target folder), drawings to DWG and DWG or DXF files to drawings
// (through the translator, each beside its source).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "database/database.h"
#include "filecmds/dwg_roads.h"
#include "filecmds/exchange.h"
#include "filecmds/folder_runs.h"
#include "settings/settings.h"

namespace {

constexpr int status_source_folder = 4238;
constexpr int status_target_folder = 4050;
constexpr int message_not_read = 93;
constexpr int message_dxf_failed = 57;
constexpr int message_not_exported = 94;
constexpr int message_folder_unreadable = 156;

} // namespace

int C_file_commands::askFolderRun(int question, int command, int (C_file_commands::*conversion)()) {
    typedDirectory_ = current_directory().c_str();
    workDirectory_ = typedDirectory_;
    folderSource_ = "";
    C_message(1117).show();
    if (useSelector_ && selectFile(command, 3) == 0) return commandReset();
    if (C_message(question).editString(typedDirectory_) == 2) return 0;
    return (this->*conversion)();
}

int C_file_commands::askConvertFolderToDxf() {
    return askFolderRun(1053, 72, &C_file_commands::convertFolderToDxf);
}

int C_file_commands::askConvertFolderToDwg() {
    return askFolderRun(1150, 80, &C_file_commands::convertFolderToDwg);
}

int C_file_commands::askImportFolderDwg() {
    return askFolderRun(1151, 82, &C_file_commands::importFolderDwg);
}

bool C_file_commands::changesMayGo(int& status) {
    C_database* db = C_database::instance;
    if (db && db->isModified() && !C_message(1040).askYesNoDefaultYes()) {
        status = saveAsAsk();
        return false;
    }
    return true;
}

void C_file_commands::emptyDrawing() {
    if (C_event_sink* d = dispatcher()) (void)d->call(43, 0, "");
}

int C_file_commands::openForFolderRun(C_folder_run& run, const std::string& path) {
    emptyDrawing();
    selectedName_ = path.c_str();
    switch (probe_run_file(path)) {
    case T_run_file::other:
        run.skipped();
        return 1;
    case T_run_file::unreadable:
        run.failed(path, message_not_read);
        return 2;
    case T_run_file::drawing:
        break;
    }
    const int status = importFile(3);
    // A drawing the program opens in part is converted as far as it was read; the run's
    // summary names what was passed over.
    if (status == partly_read_status) {
        run.damaged(path, takeStatusDetail());
        return 0;
    }
    if (status != 0) {
        run.failed(path, message_not_read);
        return 2;
    }
    return 0;
}

int C_file_commands::convertFolderToDxf() {
    int status = 0;
    if (!changesMayGo(status)) return status;
    const std::string before = current_directory();
    if (folderSource_.isEmpty()) {
        if (!change_directory(native_path(expand_path(typedDirectory_)))) return status_source_folder;
        folderSource_ = current_directory().c_str();
        typedDirectory_ = settings.folder(134);
        C_message(1118).show();
        if (useSelector_ && selectFile(84, 3) == 0) {
            (void)change_directory(before);
            return commandReset();
        }
        if (C_message(1046).editString(typedDirectory_) == 2) {
            (void)change_directory(before);
            return 0;
        }
    }
    // A relative target lies in the source folder.
    const std::string target = native_path(expand_path(typedDirectory_));
    if (!change_directory(target) && (!make_directory(target).ok() || !change_directory(target))) {
        (void)change_directory(before);
        return status_target_folder;
    }
    typedDirectory_ = current_directory().c_str();
    (void)change_directory(before);

    const std::string source = native_path(folderSource_.view());
    if (!is_directory(source)) {
        C_message(2, folderSource_, 2, ":\n", 1, message_folder_unreadable).showBox();
        return 0;
    }
    const std::vector<std::string> files = list_regular_files_below(source);
    C_folder_run run;
    for (const std::string& path : files) {
        if (openForFolderRun(run, path) != 0) continue;
        const std::string dxf = join_path(typedDirectory_.view(), last_name_part(path) + ".dxf");
        if (!run.claim(path, dxf)) continue;
        if (exportDxfOld(C_string(dxf.c_str())) != 0)
            run.failed(path, message_dxf_failed, dxf);
        else
            run.converted();
    }
    emptyDrawing();
    return run.finish(source);
}

int C_file_commands::convertFolderToDwg() {
    int status = 0;
    if (!changesMayGo(status)) return status;
    if (!change_directory(native_path(expand_path(typedDirectory_)))) return status_source_folder;
    workDirectory_ = current_directory().c_str();
    typedDirectory_ = workDirectory_;
    const std::string source = workDirectory_.str();
    const std::vector<std::string> files = list_regular_files_below(source);
    C_folder_run run;
    for (const std::string& path : files) {
        if (openForFolderRun(run, path) != 0) continue;
        const std::string dwg = without_extension(path, {".wdn", ".WDN"}) + ".dwg";
        if (!run.claim(path, dwg)) continue;
        if (exportDwg(C_string(dwg.c_str())) != 0)
            run.failed(path, message_not_exported, dwg);
        else
            run.converted();
    }
    emptyDrawing();
    return run.finish(source);
}

int C_file_commands::importFolderDwg() {
    int status = 0;
    if (!changesMayGo(status)) return status;
    if (!change_directory(native_path(expand_path(typedDirectory_)))) return status_source_folder;
    workDirectory_ = current_directory().c_str();
    typedDirectory_ = workDirectory_;
    C_string config;
    (void)find_config_file("dwgin.cfg", config);
    (void)load_folder_import_settings(config.text());

    const std::string source = workDirectory_.str();
    const std::vector<std::string> files = list_regular_files_below(source);
    C_folder_run run;
    for (const std::string& path : files) {
        emptyDrawing();
        // Only DWG and DXF files go to the translator.
        if (!has_extension_ignoring_case(path, {".dwg", ".dxf"})) {
            run.skipped();
            continue;
        }
        selectedName_ = path.c_str();
        const std::string drawing = without_extension(path, {".dwg", ".DWG", ".dxf", ".DXF"}) + ".wdn";
        if (!run.claim(path, drawing)) continue;
        if (importDwgFile(C_string(drawing.c_str()), config) == 1)
            run.converted();
        else
            run.failed(path, message_not_read, drawing);
    }
    emptyDrawing();
    return run.finish(source);
}
