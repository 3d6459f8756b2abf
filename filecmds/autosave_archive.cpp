// filecmds/autosave_archive.cpp - the safety copy of a changed drawing, and the archive scripts
// "tar_in", "tar_out" and "tar_append" of the installation's script folder.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include "core/file_stream.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "settings/settings.h"

namespace {

constexpr int message_autosave_failed = 882;
constexpr int status_archive_failed = 4230;
constexpr int status_archive_import_failed = 3232;

std::string script_path(const char* name) {
    return native_path(std::string(expand_path("$lib/script")) + "/" + name);
}

// The folder an archive run works on: the typed one, relative to the work directory ("." for
// the work directory itself), expanded; the typed name becomes that folder.
std::string archive_folder(C_string& typed, const C_string& workDirectory) {
    std::string folder = typed.str();
    const std::string work = workDirectory.str();
    if (folder.empty() || folder == work)
        folder = ".";
    else if (!work.empty() && folder.starts_with(work + "/"))
        folder = folder.substr(work.size() + 1);
    folder = native_path(expand_path(folder.c_str()));
    typed = folder.c_str();
    return folder;
}

} // namespace

bool C_file_commands::writeNativeCopy(const std::string& path, const char* title, C_layer_table& states) {
    C_database* db = C_database::instance;
    C_drawing_header& header = *db->header();
    const std::uint8_t modified = db->isModified();
    const C_string titleBefore = header.titleLine();
    const int mode = settings.outputMode();
    const int preview = settings.previewSwitch();
    const std::int16_t failedBefore = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool written = false;
    {
        int status = 0;
        C_output_file out(path.c_str(), &status);
        if (status == 0) {
            // Always a native drawing, which the program can open again.
            settings.setOutputMode(1);
            settings.setPreviewSwitch(0);
            header.setFromSettings(settings);
            if (title) {
                header.stampDate(1);
                header.titleLine() = title;
            }
            const int headerOk = header.write(out, nullptr, 1);
            header.titleLine() = titleBefore;
            C_layer_table& layers = settings.layerTable();
            layers.copyStatesTo(states);
            layers.showAll();
            C_output_layer_sink sink(out);
            if (headerOk && layers.store(sink, 1) && !C_file_stream::writeFailed) db->store(out);
            states.copyStatesTo(layers);
            settings.setPreviewSwitch(preview);
            settings.setOutputMode(mode);
            written = out.close() && !C_file_stream::writeFailed;
        }
    }
    C_file_stream::writeFailed = failedBefore;
    db->setModified(modified);
    return written;
}

int C_file_commands::autosave() {
    C_database* db = C_database::instance;
    if (!db || !db->header() || !db->changedSinceAutosave()) return 1;
    std::string path = native_path(expand_path(drawingName_.isEmpty() ? C_string("~Autosave") : drawingName_ + ".auto"));
    const std::size_t slash = path.rfind('/');
    const std::string filePart = slash == std::string::npos ? path : path.substr(slash);
    if (settings.autosaveMode() == 2 && !settings.autosaveFolder().isEmpty()) {
        std::string folder = settings.autosaveFolder().str();
        if (folder.starts_with("./") || folder.starts_with(".\\"))
            folder = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + folder.substr(1);
        folder = native_path(expand_path(folder.c_str()));
        if (!is_directory(folder)) (void)make_directory(folder);
        path = folder + (filePart.starts_with("/") ? filePart : "/" + filePart);
    }

    C_layer_table states;
    const bool written = writeNativeCopy(path, "Autosave", states);
    if (!written) {
        // The next timer event tries again.
        db->setChangedSinceAutosave(1);
        C_message(message_autosave_failed).showBox();
        return 0;
    }
    return 1;
}

int C_file_commands::archiveOut(int medium) {
    const std::string folder = archive_folder(typedDirectory_, workDirectory_);
    const int code = spawn_argv({script_path("tar_out"), format_string("%d", medium), folder}, spawn_wait);
    return code == 0 ? 0 : status_archive_failed;
}

int C_file_commands::archiveAppend(int medium) {
    const std::string folder = archive_folder(typedDirectory_, workDirectory_);
    const int code = spawn_argv({script_path("tar_append"), format_string("%d", medium), folder}, spawn_wait);
    return code == 0 ? 0 : status_archive_failed;
}

int C_file_commands::archiveImport(int device) {
    C_string answer(" ");
    (void)C_message(device ? 848 : 231).askString(answer);
    std::vector<std::string> argv{script_path("tar_in"), format_string("%d", device)};
    if (answer.isEmpty() || answer.text()[0] == ' ') {
        if (!C_message(device ? 944 : 945).askYesNo()) return 0;
    } else {
        argv.push_back(native_path(expand_path(answer)));
    }
    return spawn_argv(argv, spawn_wait) == 0 ? 0 : status_archive_import_failed;
}
