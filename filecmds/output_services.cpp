// filecmds/output_services.cpp - the output services of the file command object.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/output_services.h"

#include "commands/handlers/output_actions.h"
#include "filecmds/file_commands.h"
#include "settings/settings.h"

namespace {

// The extension of a picture's output mode (12 TIFF, 13 JPG, 14 PDF); null for the others.
const char* picture_extension(int mode) {
    switch (mode) {
    case 12: return ".tif";
    case 13: return ".jpg";
    case 14: return ".pdf";
    default: return nullptr;
    }
}

class File_output_services : public C_output_services {
public:
    explicit File_output_services(C_file_commands& files) : files_(files) {}

    // The commands' kinds (1 TIFF, 2 PDF, 3 JPG) in the file commands' order (1 TIFF, 2 JPG,
    // 3 PDF).
    void setRasterFormat(const C_box& window, int kind) override {
        files_.setRasterFormat(window, static_cast<short>(kind == 2 ? 3 : kind == 3 ? 2 : kind));
    }
    // The mode is the file selector's: 54 answers into the exchange-file name, the others into
    // the drawing name. A window's picture (mode 105) is offered as NAME.tif, NAME.jpg or
    // NAME.pdf beside the drawing, and its choice does not rename the drawing.
    int selectFile(int mode, int kind, C_string& name) override {
        const char* picture = mode == 105 ? picture_extension(settings.outputMode()) : nullptr;
        const C_string kept = files_.currentName();
        if (picture) files_.offerPictureName(files_.pictureName(picture));
        const int chosen = files_.selectFile(mode, kind);
        if (chosen) name = mode >= 54 && mode <= 56 ? files_.exchangeName() : files_.currentName();
        if (picture) files_.setCurrentName(kept.text());
        return chosen == 0 ? 0 : 1;
    }
    // The export command writes the picture under the chosen name; the drawing keeps its own.
    int exportFile(const C_string& name) override {
        const bool picture = picture_extension(settings.outputMode()) != nullptr;
        const C_string kept = files_.currentName();
        files_.setCurrentName(name.text());
        const int status = files_.exportFile();
        if (picture) files_.setCurrentName(kept.text());
        return status;
    }
    int usesFileSelector() override { return files_.useFileSelector(); }
    void setPartOrigin(const C_point& origin) override { files_.setReferencePoint(origin); }
    int exportOld(const C_string& name) override {
        files_.setExchangeName(name.text());
        return files_.exportSymbolFile();
    }

private:
    C_file_commands& files_;
};

File_output_services* installed = nullptr;

} // namespace

void install_file_output_services(C_file_commands* files) {
    if (output_services == installed) output_services = nullptr;
    delete installed;
    installed = files ? new File_output_services(*files) : nullptr;
    if (installed) output_services = installed;
}
