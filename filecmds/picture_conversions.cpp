// filecmds/picture_conversions.cpp - every drawing of a directory tree as a TIFF, PDF or JPG
// file in one target directory (menu commands and the program's start options), and every
// drawing of a tree stored again in the current drawing file format.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include "core/file_stream.h"
#include "core/layer_table.h"
#include "core/message.h"
#include "core/path.h"
#include "core/file_names.h"
#include "core/platform.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "elements/base/database_view.h"
#include "filecmds/exchange.h"
#include "filecmds/folder_runs.h"
#include "filecmds/raster_export.h"
#include "settings/settings.h"

namespace {

constexpr int status_directory = 4238;
constexpr int message_folder_unreadable = 156;
constexpr int message_converter_failed = 1152;
constexpr int message_converter_log = 1164;
constexpr int message_source_folder_title = 1437;
constexpr int message_target_folder_title = 1046;
constexpr int message_conversion_cancelled = 1438;

struct Picture_conversion {
    int format;         ///< raster format code
    int question;       ///< the source question of the start command
    int folderKey;      ///< the settings' target folder
    int command;        ///< the conversion command (the file selector's continuation)
    int targetCommand;  ///< the continuation of the target question
};

constexpr Picture_conversion tiff_conversion{12, 1175, 152, 89, 89};
constexpr Picture_conversion pdf_conversion{14, 1202, 168, 96, 96};
constexpr Picture_conversion jpg_conversion{13, 1203, 165, 98, 96};

C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

const Picture_conversion& conversion_of(int format) {
    return format == 14 ? pdf_conversion : format == 13 ? jpg_conversion : tiff_conversion;
}

} // namespace

int C_file_commands::startPictureConversion(int format) {
    const Picture_conversion& c = conversion_of(format);
    typedDirectory_ = current_directory().c_str();
    workDirectory_ = typedDirectory_;
    folderSource_ = "";
    C_message(1117).show();
    int status = 0;
    if (!askPictureFolder(message_source_folder_title, c.command, c.question, status)) return status;
    return convertPictures(format, nullptr);
}

bool C_file_commands::askPictureFolder(int title, int command, int question, int& status) {
    if (useSelector_) {
        selectorTitle_ = C_message(title).text();
        if (selectFile(command, 3) != 0) return true;
        status = commandReset();
    } else {
        if (C_message(question).editString(typedDirectory_) != 2) return true;
        status = 0;
    }
    C_message(message_conversion_cancelled).showAsNote();
    return false;
}

int C_file_commands::startConvertToTiff() { return startPictureConversion(12); }
int C_file_commands::startConvertToPdf() { return startPictureConversion(14); }
int C_file_commands::startConvertToJpg() { return startPictureConversion(13); }
int C_file_commands::convertToTiff() { return convertPictures(12, nullptr); }
int C_file_commands::convertToPdf() { return convertPictures(14, nullptr); }
int C_file_commands::convertToJpg() { return convertPictures(13, nullptr); }

int C_file_commands::convertPictures(int format, std::string* summary) {
    const Picture_conversion& c = conversion_of(format);
    int status = 0;
    if (!changesMayGo(status)) return status;
    if (folderSource_.isEmpty()) {
        if (!change_directory(native_path(expand_path(typedDirectory_)))) return status_directory;
        folderSource_ = current_directory().c_str();
        typedDirectory_ = settings.folder(c.folderKey);
        C_message(1118).show();
        if (!askPictureFolder(message_target_folder_title, c.targetCommand, message_target_folder_title, status))
            return status;
    }
    if (!change_directory(native_path(expand_path(typedDirectory_)))) return status_directory;
    workDirectory_ = current_directory().c_str();
    typedDirectory_ = workDirectory_;

    const std::string source = native_path(folderSource_.view());
    if (!is_directory(source)) {
        if (!summary) {
            C_message(2, folderSource_, 2, ":\n", 1, message_folder_unreadable).showBox();
            return 0;
        }
        *summary = std::string(folderSource_.text()) + ": " + catalogue_text(message_folder_unreadable, true);
        return message_folder_unreadable;
    }
    std::vector<std::string> notFiles;
    const std::vector<std::string> files = list_regular_files_below(source, &notFiles);
    const char* extension = raster_format(format).extension;
    // The menu's run leaves the drawing the user works on open.
    C_kept_drawing kept = summary ? C_kept_drawing() : keepOpenDrawing();
    C_folder_run run;
    for (const std::string& path : notFiles) run.skipped(path);
    // Into the source folder itself each picture lies beside its drawing, in its subfolder.
    const bool beside = is_same_file(native_path(workDirectory_.view()), source);
    for (const std::string& path : files) {
        if (openForFolderRun(run, path) != 0) continue;
        const std::string folder = beside ? folder_name_part(path) : std::string(workDirectory_.text());
        const std::string picture = join_path(folder, without_extension(last_name_part(path), {".wdn", ".WDN"}) + extension);
        if (!run.claim(path, picture)) continue;
        const wendra::Status written = writeRaster(C_string(picture.c_str()), 0, format, false);
        if (written.ok())
            run.converted();
        else if (written.error().code == message_converter_failed && !last_converter_protocol().empty())
            run.failed(path, written.error().code,
                       picture + " (" + catalogue_text(message_converter_log, summary != nullptr) + " " + last_converter_protocol() + ")");
        else
            run.failed(path, written.error().code, picture);
    }
    reopenKeptDrawing(kept);
    if (summary) {
        run.end();
        *summary = run.summary(source, true);
        return run.anyFailed() ? folder_run_failed_status : 0;
    }
    return run.finish(source);
}

C_file_commands::C_kept_drawing C_file_commands::keepOpenDrawing() {
    C_kept_drawing kept;
    C_database* db = C_database::instance;
    if (!db || !db->header() || db->elementCount() <= 1) return kept;
    auto temp = make_exchange_temp_name("kept-XXXXXX");
    if (!temp.ok()) return kept;
    const std::uint8_t modified = db->isModified();
    // Every layer's elements go into the copy; the states come back with it.
    kept.layerStates = std::make_unique<C_layer_table>();
    const bool written = writeNativeCopy(temp.value(), nullptr, *kept.layerStates);
    if (!written) {
        (void)remove_file(temp.value());
        return C_kept_drawing();
    }
    kept.copy = temp.value();
    kept.drawingName = drawingName_;
    kept.selectedName = selectedName_;
    kept.titleCopy = titleCopy_;
    kept.windowTitle = windowTitle_;
    kept.modified = modified;
    // The run's own drawings come and go; the open drawing's lock stays with it.
    kept.ownLock = ownLock_;
    kept.foreignLock = foreignLock_;
    ownLock_ = C_lock_record();
    foreignLock_ = C_lock_record();
    return kept;
}

void C_file_commands::reopenKeptDrawing(C_kept_drawing& kept) {
    emptyDrawing();
    if (kept.copy.empty()) return;
    selectedName_ = kept.copy.c_str();
    const int status = importFile(2);
    // importFile may have locked the copy.
    releaseOwnLock();
    if (status == 0) (void)remove_file(kept.copy);
    if (status == 0 && kept.layerStates) {
        kept.layerStates->copyStatesTo(settings.layerTable());
        if (C_display* display = main_display(); display && C_database::instance) C_database::instance->redrawAll(display);
    }
    drawingName_ = kept.drawingName;
    selectedName_ = kept.selectedName;
    titleCopy_ = kept.titleCopy;
    ownLock_ = kept.ownLock;
    foreignLock_ = kept.foreignLock;
    if (!drawingName_.isEmpty())
        setWindowTitle(drawingName_.text());
    else
        windowTitle_ = kept.windowTitle;
    if (C_database* db = C_database::instance) db->setModified(kept.modified);
    kept = C_kept_drawing();
}

wendra::Result<std::string> C_file_commands::convertAtStart(int format) {
    folderSource_ = conversionInput_;
    typedDirectory_ = conversionInput_;
    std::string summary;
    const int status = convertPictures(format, &summary);
    if (status == 0) return summary;
    if (summary.empty()) {
        const int m = status > 1000 ? status % 1000 : status;
        summary = catalogue_text(m, true);
    }
    return wendra::Error{status, summary, conversionInput_.text()};
}

// --- re-saving a directory ----------------------------------------------------------------------

int C_file_commands::startResaveDirectory() {
    typedDirectory_ = current_directory().c_str();
    workDirectory_ = typedDirectory_;
    folderSource_ = "";
    C_message(1117).show();
    if (useSelector_ && selectFile(102, 3) == 0) return commandReset();
    if (C_message(1248).editString(typedDirectory_) == 2) return 0;
    return resaveDirectory();
}

int C_file_commands::resaveDirectory() {
    int status = 0;
    if (!changesMayGo(status)) return status;
    if (!change_directory(native_path(expand_path(typedDirectory_)))) return status_directory;
    workDirectory_ = current_directory().c_str();
    typedDirectory_ = workDirectory_;
    const std::string source = workDirectory_.str();
    const std::vector<std::string> files = list_regular_files_below(source);
    C_folder_run run;
    for (const std::string& path : files) {
        std::string name = path;
        if (settings.autoExtension()) {
            // Symbol files and safety copies stay as they are.
            const std::string part = last_name_part(path);
            const std::size_t dot = part.rfind('.');
            const std::string extension = dot == std::string::npos ? std::string() : part.substr(dot);
            if (extension == ".sym" || extension == ".SYM" || extension == ".auto") {
                run.skipped();
                continue;
            }
            name = without_extension(path, {".wdn", ".WDN"}) + ".wdn";
        }
        if (openForFolderRun(run, path) != 0) continue;
        const bool sameFile = name == path || is_same_file(name, path);
        // A drawing is never stored over another file.
        if (!sameFile && file_exists(name)) {
            run.failed(path, folder_target_exists_message, name);
            continue;
        }
        if (!run.claim(path, name)) continue;
        if (storeDrawingAs(C_string(name.c_str())) != 0) {
            run.failed(path, write_failed_message, name);
            continue;
        }
        run.converted();
        if (!sameFile) (void)remove_file(path);
    }
    emptyDrawing();
    return run.finish(source);
}

int C_file_commands::storeDrawingAs(const C_string& fileName) {
    C_database* db = C_database::instance;
    if (!db || !db->header()) return 1;
    db->header()->appendToNumberLine("NONE_NR");
    const wendra::Status saved = save_drawing_file(native_path(fileName.view()).c_str(), *db, 1);
    if (saved.ok()) return 0;
    if (saved.error().code == drawing_error_write) C_message(write_failed_message).showBox();
    return 1;
}
