// filecmds/file_export.cpp - saving and exporting: the native drawing file and the other store
// modes, the converter programs and the translator, the path-name text, the lock of a saved
// drawing, and the automatic copies (DXF, plot file) made with a native save.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include <cerrno>
#include <cmath>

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
#include "elements/hatch/plane.h"
#include "elements/text/text.h"
#include "filecmds/exchange.h"
#include "filecmds/pdm_groups.h"
#include "filecmds/plot_road.h"
#include "settings/settings.h"

namespace {

constexpr int status_not_saved = 1094;
constexpr int status_dxf_copy_failed = 6057;
constexpr int status_no_plotter = 174;
constexpr int status_plot_failed = 8060;

C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

// The file part of a path: after its last '/', else its last '\', else the whole.
std::string file_part(const std::string& path) {
    std::size_t at = path.rfind('/');
    if (at == std::string::npos) at = path.rfind('\\');
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string folder_part(const std::string& path) {
    std::size_t at = path.rfind('/');
    if (at == std::string::npos) at = path.rfind('\\');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// With the automatic extension on, a name whose last '.' starts ".wdn" or ".WDN" loses it.
std::string without_drawing_extension(const std::string& name) {
    if (!settings.autoExtension()) return name;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    const std::string rest = name.substr(dot);
    if (rest.starts_with(".wdn") || rest.starts_with(".WDN")) return name.substr(0, dot);
    return name;
}

// The copy's folder: the folder setting; "./x" lies in the drawing's folder. Made (one
// level) when missing.
std::string copy_folder(const std::string& target, const C_string& setting) {
    std::string f = setting.str();
    if (f.starts_with("./") || f.starts_with(".\\")) f = folder_part(target) + f.substr(1);
    f = native_path(expand_path(f.c_str()));
    if (!f.empty() && !is_directory(f)) (void)make_directory(f);
    return f;
}

// The target path of an automatic copy by its mode (1 own folder, other non-zero beside the
// drawing); "" for mode 0.
std::string copy_path(const std::string& target, int mode, int folderKey, const std::string& extension) {
    if (mode == 0) return std::string();
    if (mode == 1)
        return join_path(copy_folder(target, settings.folder(folderKey)),
                         without_drawing_extension(file_part(expand_path(file_part(target).c_str()))) + extension);
    return without_drawing_extension(target) + extension;
}

// The text export carries the switches the configuration set; its counters start here.
void prepare_text_export() {
    C_string config;
    (void)find_config_file("dwgout.cfg", config);
    (void)load_export_settings(config.text());
    export_record_counter = 1;
    export_plane_counter = 0;
}

} // namespace

void enter_file_name_text(C_database& db, const std::string& name, std::optional<float> height) {
    C_group* root = db.rootGroup();
    C_point position;
    double angle = 90.0;
    if (!root->getFileNamePosition(position, angle)) {
        if (settings.pathNameEntry()) C_message(1205).showBox();
        return;
    }
    C_display* display = main_display();
    if (C_geometric* found = root->findTextAt(position)) {
        if (auto* text = dynamic_cast<CTEXT*>(found)) {
            if (display) text->draw(display, highlight_mode);
            text->setText(name.c_str());
            if (C_group* owner = text->isLinked() ? text->owner() : nullptr) owner->addMemberBox(text);
            if (display) text->draw(display, normal_mode);
            return;
        }
    }
    C_text_data style = settings.textStyle();
    style.position = position;
    if (height) style.height = *height;
    style.angle = angle * 3.14159265358979323846 / 180.0;
    style.text = name.c_str();
    style.countLines();
    auto* text = new CTEXT(style);
    text->setColor(1);
    db.insert(text);
    if (display) text->draw(display, normal_mode);
}

int C_file_commands::exportFile() {
    saveFailure_ = 0;
    C_database* db = C_database::instance;
    if (!db || !db->header()) return status_not_saved;
    const std::string saved = current_directory();
    C_file_stream::storeWarning = 0;
    const int format = settings.outputMode();
    struct Quick_save_end {
        int& flag;
        std::int16_t& jpegOnce;
        // The one-shot JPG copy belongs to this save, whether it succeeds or not.
        ~Quick_save_end() {
            flag = 0;
            jpegOnce = 0;
        }
    } quickEnd{quickSave_, jpegCopyOnce_};

    if (format >= 12 && format <= 14) {
        C_string target = expand_path(selectedName_);
        addExtension(target, 0);
        return exportRaster(target, 0, format);
    }

    C_drawing_header& header = *db->header();
    bool existed = false;
    C_string target;
    if (quickSave_) {
        target = expand_path(drawingName_);
        addExtension(target, 0);
        C_message prompt = C_message::compose(1, 966, 2, " ", 2, target, 2, "\n", 1, 250);
        if (prompt.editString(header.titleLine()) == 2) return 0;
        existed = file_exists(target.text());
    } else {
        const C_string& name = saveUnderOtherName_ ? otherFileName_ : selectedName_;
        if (name.isEmpty()) return status_not_saved;
        target = expand_path(name);
        addExtension(target, 0);
        if (C_message(250).editString(header.titleLine()) == 2) return 0;
        if (file_exists(target.text())) {
            if (!C_message(2, target, 2, ":\n", 1, 244).askYesNo()) return 0;
            existed = true;
        }
    }
    if (header.numberLinePrefix().toInt() == 0) header.appendToNumberLine("NONE_NR");

    C_string found;
    (void)find_in_search_path(target.text(), saved.c_str(), found);
    const std::string full = absolute_path(found.text(), saved);

    if (settings.writeProtection()) {
        if (foreignLock_.flag) {
            const C_string lockedDrawing = C_string::before(foreignLock_.name, C_string(lock_file_suffix));
            if (lockedDrawing.equalsIgnoreCase(full.c_str())) return status_not_saved;
        }
        const std::string lock = full + lock_file_suffix;
        if (file_exists(lock) && !(ownLock_.flag && ownLock_.name.equalsIgnoreCase(lock.c_str())))
            return status_not_saved;
    }
    C_layer_table& layers = settings.layerTable();
    if (!layers.isShowAll() && !settings.saveInactiveLayers() && !C_message(478).askYesNo()) return status_not_saved;

    std::string output = full;
    const char* tempTemplate = format == 2 || format == 7 ? "~dxf-XXXXXX"
                               : format == 3              ? "~igs-XXXXXX"
                               : format >= 9 && format <= 11 ? "~dwg-XXXXXX"
                                                              : nullptr;
    std::string temporary;
    if (tempTemplate) {
        auto temp = make_temp_name(tempTemplate);
        if (!temp.ok()) return status_not_saved;
        output = temporary = temp.value();
    } else if (existed) {
        int status = 0;
        C_input_file in(full.c_str(), &status);
        if (status != 0) return status_not_saved;
        header.readCreatedLine(in);
    }
    struct Remove_temporary {
        const std::string& path;
        ~Remove_temporary() {
            if (!path.empty()) (void)remove_file(path);
        }
    } removeTemporary{temporary};

    const std::uint8_t modified = db->isModified();
    const std::uint8_t changed = db->changedSinceAutosave();
    C_file_stream::writeFailed = 0;
    bool written = false;
    {
        int status = 0;
        errno = 0;
        C_output_file out(output.c_str(), &status);
        if (status != 0) {
            saveFailure_ = errno ? errno : EIO;
            return status_not_saved;
        }
        enter_file_name_text(*db, drawing_text(full));   // the drawing holds Latin-1
        header.setFromSettings(settings);
        header.stampDate(existed ? 1 : 0);
        C_pdm_groups_left_out leftOut(db->rootGroup());
        if (format == 5) {
            db->store(out);
        } else if (format >= 9 && format <= 11) {
            prepare_text_export();
            db->store(out);
        } else {
            const int mode = format == 7 ? 2 : format;
            settings.setOutputMode(mode);
            C_output_layer_sink sink(out);
            if (header.write(out, nullptr, 1) && layers.store(sink, mode) && !C_file_stream::writeFailed)
                db->store(out);
            settings.setOutputMode(format);
        }
        // Only a complete file replaces the target; a failed one leaves the old file whole.
        written = out.close() && !C_file_stream::writeFailed;
        if (!written) saveFailure_ = out.failure();
    }
    C_file_stream::writeFailed = 0;
    // An export through a converter or the translator leaves the drawing's own changes unsaved.
    const bool native = format != 2 && format != 3 && format != 7 && (format < 9 || format > 11);
    if (!written || !native) {
        db->setModified(modified);
        db->setChangedSinceAutosave(changed);
    }
    if (!written) return status_not_saved;

    if (settings.writeProtection() && format == 1 && !existed && !ownLock_.flag) {
        const C_string lock = C_string(full.c_str()) + lock_file_suffix;
        if (create_exclusive_file(lock.text(), std::string(lock_file_text) + "\n")) ownLock_ = {lock, 1};
    }

    if (!native) {
        std::vector<std::string> argv;
        const std::string language = "-" + settings.dxfLanguage().str();
        if (format == 2) {
            argv = {"drw2dxf", temporary, full, language};
            if (settings.dxfProgramSwitch()) argv.push_back("-sw");
        } else if (format == 3) {
            argv = {"drw2iges", temporary, full};
        } else if (format == 7) {
            argv = {"tbl2dxf", temporary, full, language};
        } else {
            C_string config;
            (void)find_config_file(export_config_name(format), config);
            const std::string configPath = native_path(config.text());
            const int planes = export_plane_counter;
            std::string program = "felsway";
            if (format == 9 && settings.dwgConverterSwitch() && planes == 0) program = "dwgferry";
            if (format == 10 && planes == 0) program = "dwgferry";
            if (format == 11) program = "dwgferry";
            argv = {program, export_mode_option(format)};
            if (format != 11) argv.push_back("-acad" + export_release(read_release(configPath.c_str()), planes));
            argv.insert(argv.end(), {full, temporary, configPath});
        }
        const int code = format == 7 ? run_here(argv) : run_in_install_directory(argv);
        return code == 0 ? 0 : status_not_saved;
    }

    const int copies = automaticCopies(C_string(full.c_str()));
    if (C_file_stream::storeWarning) {
        C_message(828).showBox();
        C_file_stream::storeWarning = 0;
    }
    if (drawingName_.isEmpty() || settings.quickSaveName() == 1 || quickSave_) {
        const bool moved = !(drawingName_ == full.c_str());
        drawingName_ = full.c_str();
        titleCopy_ = header.titleLine();
        if (moved && settings.writeProtection() && format == 1) {
            // The lock goes with the drawing to its new file.
            const C_string lock = C_string(full.c_str()) + lock_file_suffix;
            if (!(ownLock_.flag && ownLock_.name == lock)) {
                if (ownLock_.flag) (void)remove_file(ownLock_.name.text());
                ownLock_ = C_lock_record();
                if (create_exclusive_file(lock.text(), std::string(lock_file_text) + "\n")) ownLock_ = {lock, 1};
            }
        }
        setWindowTitle(full.c_str());
    }
    return copies;
}

int C_file_commands::automaticCopies(const C_string& target) {
    const std::string t = target.str();
    int first = 0;
    auto note = [&](int status) {
        if (status != 0 && first == 0) first = status;
    };
    if (const std::string p = copy_path(t, settings.dxfBackup(), 112, ".dxf"); !p.empty()) note(exportDxfOld(C_string(p.c_str())));
    if (const std::string p = copy_path(t, settings.dwgBackup(), 145, ".dwg"); !p.empty()) note(exportDwg(C_string(p.c_str())));
    // A picture that fails shows its own message.
    auto picture = [&](const std::string& p, int format) {
        if (!p.empty()) (void)exportRaster(C_string(p.c_str()), 0, format);
    };
    picture(copy_path(t, settings.tifBackup(), 147, ".tif"), 12);
    const int pdf = settings.pdfBackup();
    if (pdf == 1 || pdf == 3) picture(copy_path(t, 1, 167, ".pdf"), 14);
    if (pdf == 2 || pdf == 3) picture(copy_path(t, 2, 167, ".pdf"), 14);
    const int jpeg = settings.jpgBackup() != 0 ? settings.jpgBackup() : (jpegCopyOnce_ ? 2 : 0);
    jpegCopyOnce_ = 0;
    picture(copy_path(t, jpeg, 164, ".jpg"), 13);
    if (settings.plotFileBackup() != 0) {
        const std::string device = plot_device_name ? plot_device_name(settings.defaultPlotter()) : std::string();
        if (device.empty()) {
            C_message(status_no_plotter).showBox();
        } else {
            note(plotToFile(C_string(copy_path(t, settings.plotFileBackup(), 114, "." + device).c_str())));
        }
    }
    return first;
}

int C_file_commands::exportDxfOld(const C_string& target) {
    C_database* db = C_database::instance;
    if (!db || !db->header()) return status_dxf_copy_failed;
    C_file_stream::storeWarning = 0;
    const int format = settings.outputMode();
    oldDxfTarget_ = target;
    auto temp = make_temp_name("~dxf-XXXXXX");
    if (!temp.ok()) return status_dxf_copy_failed;
    const std::string temporary = temp.value();
    struct Remove_temporary {
        const std::string& path;
        ~Remove_temporary() { (void)remove_file(path); }
    } removeTemporary{temporary};
    const std::uint8_t modified = db->isModified();
    const std::uint8_t changed = db->changedSinceAutosave();
    const std::int16_t failedBefore = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool written = false;
    {
        int status = 0;
        C_output_file out(temporary.c_str(), &status);
        if (status == 0) {
            C_pdm_groups_left_out leftOut(db->rootGroup());
            settings.setOutputMode(2);
            C_drawing_header& header = *db->header();
            header.setFromSettings(settings);
            C_output_layer_sink sink(out);
            if (header.write(out, nullptr, 1) && settings.layerTable().store(sink, 2) && !C_file_stream::writeFailed)
                db->store(out);
            settings.setOutputMode(format);
            written = out.close() && !C_file_stream::writeFailed;
        }
    }
    C_file_stream::writeFailed = failedBefore;
    db->setModified(modified);
    db->setChangedSinceAutosave(changed);
    if (!written) return status_dxf_copy_failed;
    std::vector<std::string> argv{"drw2dxf", temporary, native_path(target.view()), "-" + settings.dxfLanguage().str()};
    if (settings.dxfProgramSwitch()) argv.push_back("-sw");
    return run_in_install_directory(argv) == 0 ? 0 : status_dxf_copy_failed;
}

int C_file_commands::plotToFile(const C_string& path) {
    C_database* db = C_database::instance;
    C_pdm_groups_left_out leftOut(db ? db->rootGroup() : nullptr);
    C_box region = C_database_view::current ? C_database_view::current->viewWindow() : *settings.drawingArea();
    const double scale = settings.plotScale() > 0.0 ? settings.plotScale() : 1.0;
    const double grow = 0.001 / scale;
    region = C_box(region.min.x - grow, region.min.y - grow, region.max.x + grow, region.max.y + grow);
    const std::string device = plot_device_name ? plot_device_name(settings.defaultPlotter()) : std::string();
    if (device.empty()) return status_no_plotter;
    plotOutputName_ = path;
    int statusWord = plot_start_status(device);
    if (!plot_window_to_file || !plot_window_to_file(device, region, settings.plotScale(), path.text(),
                                                     settings.plotFlags(), statusWord))
        return 0;
    return statusWord != 0 ? status_plot_failed : 0;
}

void C_file_commands::addExtension(C_string& name, int kind) const {
    add_extension(name, kind, settings.outputMode(), settings.autoExtension());
}
