// filecmds/file_selection.cpp - choosing file and directory names: the file selector, the
// typed road of the prompt line and the ask-or-select wrappers of the operations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_selection.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/format.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "database/database.h"
#include "database/drawing_header.h"
#include "core/file_stream.h"
#include "filecmds/exchange.h"
#include "filecmds/file_commands.h"
#include "settings/settings.h"

namespace {

constexpr std::size_t answer_line_limit = 1023;

std::string take_line(const char* data, std::size_t size, std::size_t& at, bool& found) {
    found = at < size;
    std::string line;
    while (at < size && data[at] != '\n') {
        if (data[at] == '\0') {
            // A NUL ends the line; what follows it up to the line end is skipped.
            while (at < size && data[at] != '\n') ++at;
            break;
        }
        if (line.size() < answer_line_limit) line += data[at];
        ++at;
    }
    if (at < size) ++at;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool is_file_register_mode(int mode) {
    return (mode >= 51 && mode <= 56) || (mode >= 85 && mode <= 87) || (mode >= 90 && mode <= 93) ||
           mode == 100 || mode == 104;
}

// The exchange formats: every output mode whose file is no drawing of this program.
bool is_exchange_format(int mode) {
    return mode == 2 || mode == 3 || mode == 7 || (mode >= 9 && mode <= 14);
}

bool keeps_process_directory(int mode) {
    return mode == 91 || mode == 93 || mode == 100 || mode == 104;
}

} // namespace

C_selector_answer parse_selector_answer(const char* data, std::size_t size) {
    C_selector_answer a;
    if (!data) return a;
    std::size_t at = 0;
    a.directory = take_line(data, size, at, a.hasDirectory);
    a.file = take_line(data, size, at, a.hasFile);
    return a;
}

C_selector_answer read_selector_answer(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return C_selector_answer();
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse_selector_answer(text.data(), text.size());
}

bool selector_mode_without_reset(int mode) {
    switch (mode) {
    case 60: case 66: case 72: case 80: case 82: case 84: case 89: case 96: case 98: case 102: return true;
    default: return false;
    }
}

// --- the selector ------------------------------------------------------------------------------

int C_file_commands::selectFile(int mode, int kind) {
    std::string start;
    const bool ownMode105 = mode == 105;
    if (mode >= 54 && mode <= 56) {
        if (!exchangeName_.isEmpty()) {
            C_string found;
            (void)find_in_search_path(exchangeName_.text(), ".,~,!,$", found);
            start = native_path(found.text());
            // The selector starts in the exchange file's folder.
            if (is_regular_file(start)) {
                const std::size_t slash = start.rfind('/');
                start = slash == std::string::npos ? std::string() : start.substr(0, slash ? slash : 1);
            }
        }
    } else {
        if (!selector_mode_without_reset(mode) && !ownMode105) (void)commandReset();
        if (ownMode105) mode = 51;
        start = workDirectory_.str();
        if (mode == 100 || mode == 104) start = settings.folder(171).str();
        if (mode == 91 || mode == 93) {
            start = settings.folder(177).str();
            if (start == "nein") start = workDirectory_.str();
        }
    }
    if (!keeps_process_directory(mode) && !start.empty()) {
        (void)change_directory(expand_path(start.c_str()));
        start = current_directory();
        workDirectory_ = start.c_str();
    }
    if (start.empty() || !file_exists(expand_path(start.c_str()))) start = current_directory();

    std::vector<std::string> argv{"pickfile", mode == 51 || mode == 54 || mode == 91 ? "0" : "1", start,
                                  format_string("%d", kind)};
    if (selector_mode_without_reset(mode))
        argv.push_back("_");
    else if (mode == 51 && !proposedName_.isEmpty())
        argv.push_back(proposedName_.str());
    proposedName_ = C_string();
    // A selector that did not start leaves no answer of this run: an answer file lying there
    // is an older one.
    // This run's title and proposed name; the next run has its own again.
    set_child_variable(selector_title_variable, selectorTitle_.str());
    set_child_variable(selector_name_variable, selectorName_.str());
    selectorTitle_ = "";
    selectorName_ = "";
    const int code = run_companion(argv);
    set_child_variable(selector_title_variable, "");
    set_child_variable(selector_name_variable, "");
    if (code <= 0) return 0;
    auto answerPath = exchange_path(selector_answer_name);
    if (!answerPath.ok()) return 0;
    const C_selector_answer answer = read_selector_answer(answerPath.value());
    if (!answer.hasDirectory) return 0;

    const std::string directory = native_path(expand_path(answer.directory.c_str()));
    if (!keeps_process_directory(mode)) {
        (void)change_directory(directory);
        typedDirectory_ = directory.c_str();
        workDirectory_ = current_directory().c_str();
        if (mode == 57) workDirectory_ = typedDirectory_;
    }
    if (code != 1) return 0;
    if (!answer.hasFile || !is_file_register_mode(mode)) return 1;

    // A bare name belongs to the chosen folder, whatever the process directory is later.
    const std::string chosen = answer.file.empty() ? std::string() : absolute_path(answer.file, directory);
    if (mode >= 51 && mode <= 53) {
        selectedName_ = chosen.c_str();
        // Saving over a drawing offers its title and keeps its creation date; opening into an
        // empty drawing shows its header. Other choices leave the open drawing's header alone.
        C_database* db = C_database::instance;
        const bool readHeader = mode == 51 || (mode == 52 && db && db->elementCount() <= 1);
        if (readHeader && db && db->header() && is_regular_file(chosen)) {
            int status = 0;
            C_input_file in(chosen.c_str(), &status);
            if (status == 0) {
                C_drawing_header probe;
                if (probe.read(in, 1) != 0) *db->header() = probe;
            }
        }
    } else if (mode >= 54 && mode <= 56) {
        exchangeName_ = chosen.c_str();
    } else if (mode >= 85 && mode <= 87) {
        tableFileName_ = chosen.c_str();
    } else if (mode >= 90 && mode <= 93) {
        layerFileName_ = chosen.c_str();
    } else {
        selectedName_ = chosen.c_str();
    }
    return 1;
}

int C_file_commands::kindByFormat(int defaultKind) const {
    if (!settings.autoExtension()) return 3;
    switch (settings.outputMode()) {
    case 2: case 10: return 2;
    case 3: case 11: return 5;
    case 9: return 6;
    default: return defaultKind;
    }
}

namespace {

// The save-as kinds also name the raster files.
int save_kind(const C_file_commands& files) {
    if (settings.autoExtension()) {
        switch (settings.outputMode()) {
        case 12: return 9;
        case 13: return 11;
        case 14: return 12;
        default: break;
        }
    }
    return files.kindByFormat(0);
}

} // namespace

bool C_file_commands::askOrSelect(int message, C_string& name, int mode, int kind, int& status) {
    if (useSelector_) {
        if (selectFile(mode, kind) == 0) {
            status = commandReset();
            return false;
        }
        return true;
    }
    if (editName(message, name) == 2) {
        status = 0;
        return false;
    }
    return true;
}

int C_file_commands::editName(int message, C_string& name) {
    C_string typed(drawing_text(name.view()));
    const int answer = C_message(message).editString(typed);
    if (answer != 2) name = C_string(system_name(typed.view()));
    return answer;
}

// --- the wrappers ------------------------------------------------------------------------------

int C_file_commands::importAsk(int flag) {
    C_database* db = C_database::instance;
    if (db && db->elementCount() > 1 && !C_message(243).askYesNo()) return 0;
    if (flag == 0 && settings.outputMode() != 4) {
        int status = 0;
        if (!askOrSelect(216, selectedName_, 52, kindByFormat(0), status)) return status;
    }
    return importFile(flag == 1 ? 0 : flag);
}

// A drawing read in part offers the name beside its file, once (the file selector starts in the
// file's folder): what the user types then stays.
void C_file_commands::offerPartialName() {
    if (!partialDrawing_) return;
    partialDrawing_ = false;
    selectedName_ = partialName_;
    offerInSelector(partialName_.str());
}

void C_file_commands::offerImportedName() {
    if (!importedDrawing_ || !drawingName_.isEmpty() || importedName_.isEmpty()) return;
    // An export under an exchange format names its own file.
    if (is_exchange_format(settings.outputMode())) return;
    selectedName_ = importedName_;
    offerInSelector(importedName_.str());
}

void C_file_commands::offerInSelector(const std::string& full) {
    const std::size_t slash = full.find_last_of("/\\");
    if (slash != std::string::npos) workDirectory_ = full.substr(0, slash ? slash : 1).c_str();
    // The selector shows it in its name box.
    proposedName_ = (slash == std::string::npos ? full : full.substr(slash + 1)).c_str();
}

int C_file_commands::saveAsAsk() {
    saveUnderOtherName_ = 0;
    quickSave_ = 0;
    C_database* db = C_database::instance;
    if (!db || !db->header()) return 94;
    offerPartialName();
    offerImportedName();
    int status = 0;
    if (!askOrSelect(220, selectedName_, 51, save_kind(*this), status)) return status;
    return exportFile();
}

int C_file_commands::save() {
    C_database* db = C_database::instance;
    if (!db || !db->header()) return 94;
    offerPartialName();
    offerImportedName();
    if (!otherFileName_.isEmpty()) {
        db->header()->titleLine() = documentTitle_;
        saveUnderOtherName_ = 1;
    } else if (settings.outputMode() != 4) {
        if (!drawingName_.isEmpty() && settings.outputMode() == 1) {
            // The drawing has its file: saved there again, the title question names it.
            quickSave_ = 1;
        } else {
            int status = 0;
            if (!askOrSelect(220, selectedName_, 51, save_kind(*this), status)) return status;
        }
    }
    return exportFile();
}

int C_file_commands::saveInOwnFormat() {
    const int mode = settings.outputMode();
    if (!is_exchange_format(mode)) return save();
    // The name of the last export is no place for the drawing itself.
    if (drawingName_.isEmpty()) {
        std::string name = selectedName_.str();
        for (const char* e : {".dxf", ".DXF", ".igs", ".IGS", ".iges", ".dwg", ".DWG", ".tif", ".jpg", ".pdf", ".PDF"}) {
            const std::size_t n = std::strlen(e);
            if (name.size() > n && name.compare(name.size() - n, n, e) == 0) {
                name.resize(name.size() - n);
                break;
            }
        }
        selectedName_ = name.c_str();
    }
    struct Mode_back {
        int mode;
        ~Mode_back() { settings.setOutputMode(mode); }
    } back{mode};
    settings.setOutputMode(1);
    return save();
}

int C_file_commands::mergeAsk(int flag, int command) {
    if (flag == 0 && settings.outputMode() != 4) {
        int status = 0;
        if (!askOrSelect(224, exchangeName_, 55, kindByFormat(1), status)) return status;
    }
    return mergeFile(static_cast<char>(flag), command);
}

int C_file_commands::deleteDrawingAsk() {
    int status = 0;
    if (!askOrSelect(222, selectedName_, 53, kindByFormat(0), status)) return status;
    return deleteFile();
}

int C_file_commands::deleteExchangeFileAsk() {
    int status = 0;
    if (!askOrSelect(227, exchangeName_, 56, kindByFormat(1), status)) return status;
    return deleteExchangeFile();
}

int C_file_commands::makeDirectoryAsk() {
    if (useSelector_) {
        if (selectFile(57, 3) == 0) return commandReset();
    } else {
        C_string typed;
        if (editName(210, typed) == 2) return 0;
        workDirectory_ = typed;
    }
    return makeDirectory();
}

int C_file_commands::removeDirectoryAsk() {
    int status = 0;
    if (!askOrSelect(214, workDirectory_, 59, 3, status)) return status;
    return removeDirectory();
}

int C_file_commands::changeDirectoryAsk() {
    int status = 0;
    if (!askOrSelect(237, workDirectory_, 58, 3, status)) return status;
    return changeDirectory();
}

int C_file_commands::archiveExportAsk(int device) {
    typedDirectory_ = current_directory().c_str();
    workDirectory_ = typedDirectory_;
    int status = 0;
    if (!askOrSelect(device ? 847 : 229, typedDirectory_, device ? 63 : 61, 3, status)) return status;
    return archiveOut(device);
}

int C_file_commands::archiveAppendAsk(int device) {
    typedDirectory_ = current_directory().c_str();
    workDirectory_ = typedDirectory_;
    int status = 0;
    if (!askOrSelect(device ? 907 : 906, typedDirectory_, device ? 64 : 62, 3, status)) return status;
    return archiveAppend(device);
}

int C_file_commands::openCrashSave() {
    if (selectFile(52, 4) == 0) return commandReset();
    const int status = importFile(0);
    if (status != 0) return status;
    // The crash save stands in for a drawing that was never saved: it does not become the
    // drawing's file (saving would write "<name>.wdb.wdn" beside it). The next save asks,
    // offering the name without ".wdb", and quitting first asks before the drawing is lost.
    std::string name = drawingName_.str();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wdb") == 0) name.resize(name.size() - 4);
    drawingName_ = "";
    selectedName_ = name.c_str();
    if (C_database* db = C_database::instance) db->setModified(1);
    return 0;
}

int C_file_commands::showDirectory() {
    C_string directory(current_directory().c_str());
    (void)C_message(0).askString(directory);
    return 0;
}

int C_file_commands::runX11Chooser() {
    if (settings.outputMode() != 4) return 0;
    const C_string command(format_string("dirpick %s %s %%POS%% +100+150", current_directory().c_str(),
                                         settings.previewSwitch() ? "1" : "0"));
    C_event_sink* d = dispatcher();
    return d ? d->call(17, 14, command.text()) : 0;
}
