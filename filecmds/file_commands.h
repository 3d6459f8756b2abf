// filecmds/file_commands.h - C_file_commands, built-in function 13: the single object the
// drawing program uses to open, import, merge, save and export drawings, load files into the
// pending insert group, work on files and folders, autosave and archive.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// execute dispatches on the operation number (1 to 109) and answers a status: 0 or 1 let
// the dispatcher prompt once more; other values are a catalogue message number, or N x 1000
// + M for message M about the name in file slot N (statusFileName). The operations live in one file
// per family: file_selection.cpp (choosing names, the ask-or-select wrappers), file_import.cpp,
// file_export.cpp, file_merge.cpp (merge and the loaders of the pending group),
// directory_commands.cpp, symbol_export.cpp, autosave_archive.cpp, layer_files.cpp,
// view_exchange.cpp (the 3D view files), listing.cpp (directory listings on paper) and
// plot_batch.cpp.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/box.h"
#include "core/point.h"
#include "core/result.h"
#include "core/string.h"
#include "dialogs/document.h"

class C_database;
class C_display;
class C_folder_run;
class C_group;
class C_layer_table;

/// The status of importFile for a drawing read in part (message 995 under the selected name).
constexpr int partly_read_status = 1995;

/// Number of file name slots of the status convention (1 to 9).
constexpr int file_name_slots = 9;

/// The text of operation 48 that saves the drawing in its own format (saveInOwnFormat); every
/// other text saves in the chosen exchange format.
constexpr const char* own_format_save_text = "own";

/// The line written into a lock file.
constexpr const char* lock_file_text = "temporaere Wendra-Datei";
/// What a lock file's name adds to the drawing's path.
constexpr const char* lock_file_suffix = ".$$$";

/// A built-in function that keeps a listing and the names of an other file and a work
/// directory; the base stores and answers nothing.
class C_listing_function : public C_document_function {
public:
    using C_document_function::C_document_function;
    /// Line edits change nothing in a listing.
    void fieldEdited(int key) override;
    virtual void setOtherFileName(const char* name);
    virtual void setWorkDirectory(const char* directory);
    virtual C_string otherFileName() const;
    virtual C_string workDirectory() const;

protected:
    std::int16_t markedLine_ = 0;
    std::int16_t listingOpen_ = 0;
};

/// A lock file of an opened drawing: its name and whether one is recorded.
struct C_lock_record {
    C_string name;
    int flag = 0;
};

class C_file_commands : public C_listing_function {
public:
    /// Remembers the process's current directory as the start directory and, while the work
    /// directory is empty, makes the user directory the work directory and the folders of the
    /// automatic DXF and plot-file copies (the process directory becomes the user directory).
    explicit C_file_commands(C_event_sink* owner);
    ~C_file_commands() override;

    /// Operation 1 to 109; unlisted numbers show message 49 and answer 0.
    int execute(int operation, const char* argument) override;

    // --- names and the status convention ---------------------------------------------------

    /// The name shown for slot k (1..9) of a status k x 1000 + m: slot 1 the selected drawing
    /// name, or, while the save-under-other-name flag is set, the other-file name, which then
    /// becomes the drawing name (the flag is cleared). Empty for other k.
    C_string statusFileName(int k);
    void setFileName(int k, const char* name);
    /// What the last status adds to its message (what a damaged drawing's reading passed
    /// over), taken; empty for most statuses.
    std::string takeStatusDetail();

    /// The selected drawing name: the drawing to open, save or delete (slot 1).
    const C_string& currentName() const { return selectedName_; }
    void setCurrentName(const char* name) { selectedName_ = name; }
    /// The current drawing as opened or last saved (full path); empty for a new drawing.
    const C_string& currentPath() const { return drawingName_; }
    void setCurrentPath(const char* path) {
        drawingName_ = path;
        importedDrawing_ = false;
    }
    /// True while the drawing is one read from an exchange file (DXF, DWG, IGES) into an empty
    /// drawing: "Speichern" saves it as a drawing of ours, offered beside that file.
    bool importedDrawing() const { return importedDrawing_; }
    const C_string& exchangeName() const { return exchangeName_; }
    void setExchangeName(const char* name) { exchangeName_ = name; }
    const C_string& workDirectoryName() const { return workDirectory_; }
    const C_string& typedDirectory() const { return typedDirectory_; }
    void setTypedDirectory(const char* d) { typedDirectory_ = d; }
    const C_string& startDirectory() const { return startDirectory_; }
    const C_string& tableFileName() const { return tableFileName_; }
    const C_string& layerFileName() const { return layerFileName_; }
    void setLayerFileName(const char* name) { layerFileName_ = name; }
    const C_string& listingDirectory() const { return listingDirectory_; }
    /// The title line copied from the drawing when it was opened or saved.
    const C_string& titleCopy() const { return titleCopy_; }

    void setOtherFileName(const char* name) override { otherFileName_ = name; }
    void setWorkDirectory(const char* directory) override { workDirectory_ = directory; }
    C_string otherFileName() const override { return otherFileName_; }
    C_string workDirectory() const override { return workDirectory_; }
    /// The same registers under the names the settings file and the PDM coupling use.
    void setDrawingName(const C_string& name) { drawingName_ = name; }
    C_string drawingName() const { return drawingName_; }

    // --- switches ---------------------------------------------------------------------------

    int useFileSelector() const { return useSelector_; }
    void setUseFileSelector(int on) { useSelector_ = on; }
    int alternativePlacing() const { return alternativePlacing_; }
    int saveUnderOtherName() const { return saveUnderOtherName_; }
    int quickSave() const { return quickSave_; }
    const C_box& rasterRegion() const { return rasterRegion_; }
    const C_point& referencePoint() const { return referencePoint_; }
    void setReferencePoint(const C_point& p) { referencePoint_ = p; }
    void setSymbolTitle(const char* title) { symbolTitle_ = title; }
    const C_lock_record& ownLock() const { return ownLock_; }
    const C_lock_record& foreignLock() const { return foreignLock_; }
    /// Deletes the own lock file and forgets it (a new drawing, the end of the program).
    void releaseOwnLock();

    /// The title and icon text last given to the main window.
    const C_string& windowTitle() const { return windowTitle_; }

    // --- file selection (file_selection.cpp) --------------------------------------------------

    /// Runs the file selector "pickfile" in the mode (which register gets the answer, where it
    /// starts) for files of the kind; 1 when a file was chosen, else 0.
    int selectFile(int mode, int kind);
    /// The kind of file offered by the output mode when the automatic extension is on, else 3.
    int kindByFormat(int defaultKind) const;
    int importAsk(int flag);
    int saveAsAsk();
    int save();
    /// Save (48) in the drawing's own file format whatever exchange format is chosen: the
    /// answer "save" of the questions before unsaved changes go. An exchange file's extension
    /// is taken off the proposed name. The statuses of save.
    int saveInOwnFormat();
    int mergeAsk(int flag, int command);
    int deleteDrawingAsk();
    int deleteExchangeFileAsk();
    int makeDirectoryAsk();
    int removeDirectoryAsk();
    int changeDirectoryAsk();
    int archiveExportAsk(int device);
    int archiveAppendAsk(int device);
    int openCrashSave();
    int showDirectory();
    int runX11Chooser();

    // --- exchange (file_import.cpp, file_export.cpp, file_merge.cpp) ----------------------------

    /// Opens or imports the selected file by the road of the exchange format: kind 0 normal,
    /// 2 as a native drawing whatever the format, 3 as 0 without drawing into an empty
    /// drawing. 0, 93 (layer section damaged), 1093, or 1995 for a drawing read in part: it
    /// stays open without a file name (the next save offers a new one), and the status detail
    /// says what was passed over.
    int importFile(int kind);
    /// The program start's open of the drawing named on the command line (display: where the
    /// drawing is drawn, null for none); the error when it could not be read.
    wendra::Status importFile(int kind, C_display* display);
    /// Writes the drawing under the selected name (the current name on a quick save) in the
    /// exchange format; 0, 1094, or the status of the first automatic copy that failed.
    int exportFile();
    /// A DXF file of the drawing through drw2dxf; 0 or 6057.
    int exportDxfOld(const C_string& target);
    /// A plot file of the view window for the configured plotter; 0, 174 or 8060.
    int plotToFile(const C_string& path);
    /// Reads the exchange file as a group, makes it the pending insert group (treated as the
    /// placing command says) and starts the placing command, for 61 and 106 the one-click
    /// placing 265 and 266; 0 (nothing started, exchange format 8), 2249, 1094, 1093, or the
    /// placing command's status.
    int mergeFile(int kind, int command);
    /// Names with the extension of the exchange format or kind (0 drawing, 1 symbol, 2 text)
    /// when the automatic extension is on.
    void addExtension(C_string& name, int kind) const;

    // --- loaders of the pending insert group (file_merge.cpp) ------------------------------------

    int pasteClipboard(int command);
    int pasteClipboardAlt(int command);
    int pasteCoordinateTable();
    int insertDrawingFile(const char* name);

    // --- files and directories (directory_commands.cpp) -----------------------------------------

    int deleteFile();
    int deleteExchangeFile();
    int makeDirectory();
    int changeDirectory();
    int removeDirectory();
    int chooseDxfCopyFolder();
    int choosePlotCopyFolder();
    int namedDirectory(const char* name);
    int removePlotFolder();

    // --- symbol files, autosave, archive, layer files (their own files) --------------------------

    int exportSymbolFile();
    /// The safety copy of a changed drawing; 1, or 0 when it could not be written (message 882).
    int autosave();
    int archiveOut(int medium);
    int archiveAppend(int medium);
    int archiveImport(int device);
    int askExportLayerAssignment();
    int exportLayerAssignment();
    int askImportLayerAssignment();
    int importLayerAssignment();
    /// 85 and 86 (table_import.cpp): a tab-separated text file as a drawn table for placing.
    int askImportTable();
    int importTable();

    // --- 3D views, listings, plot batch --------------------------------------------------------

    int view3dTo2d();
    int view2dTo3d();
    int exportSm();
    int askListingDirectory();
    int printListingAsk();
    int printListing();
    int plotBatchAsk();
    int plotBatch();

    // --- pictures: raster, JPG, PDF and PostScript (raster_export.cpp, postscript_export.cpp) --

    /// Stores the region of the next raster export and sets the output mode by the kind (1
    /// TIFF, 2 JPG, 3 PDF; other kinds leave it).
    void setRasterFormat(const C_box& region, short kind);
    /// The picture of the drawing (the stored region, else with wholeDrawing the extents and a
    /// tenth more on each side, else the drawing's page: its sheet, grown to the whole drawing
    /// where elements lie outside it) in the format 12, 13 or 14; the picture is the whole
    /// region. Failures are shown (messages 60, 1152). 0.
    int exportRaster(const C_string& target, short wholeDrawing, int format);
    /// The picture of the pending insert element (its box and a tenth more), without the pen
    /// map and the info drawing. 0.
    int exportRasterOld(const C_string& target, short wholeDrawing, int format);
    /// 87: the view window as a PostScript file in the PostScript folder; 0, or 261 when the
    /// folder cannot be made (other failures show message 1161).
    int exportPostScript();
    /// The work of both: the error's code is the message to show (60 nothing to plot or no
    /// configuration, 1152 the converter failed or wrote nothing).
    wendra::Status writeRaster(const C_string& target, short wholeDrawing, int format, bool olderVariant);

    // --- folder conversions (folder_conversions.cpp, dwg_roads.cpp) ----------------------------

    /// 73, 81, 83: the source folder asked for (message 1117, the file selector, messages 1053,
    /// 1150, 1151), then the conversion; 0 when cancelled.
    int askConvertFolderToDxf();
    int askConvertFolderToDwg();
    int askImportFolderDwg();
    /// 72, 84: all drawings below the source folder to DXF in a single target folder (asked for
    /// when no source folder is recorded); 80: each drawing to DWG next to it; 82: each DWG and
    /// DXF file to a drawing next to it. Answers 0, folder_run_failed_status, 4238 (source folder
    /// not enterable), 4050 (DXF target folder neither enterable nor creatable), or what save-as
    /// answered if the user chose to save first.
    int convertFolderToDxf();
    int convertFolderToDwg();
    int importFolderDwg();
    /// The drawing as a DWG file through the translator; 0, 6057 (no temporary text export),
    /// 6094 (not written, or the translator failed). The PDM groups stay in the drawing.
    int exportDwg(const C_string& target);
    /// The selected DWG or DXF file as the drawing file target through the translator's
    /// script (configuration file configPath); 1 when the drawing file was written, else 0.
    int importDwgFile(const C_string& target, const C_string& configPath);

    // --- directory conversions and re-saving (picture_conversions.cpp) -------------------------

    /// 88, 95, 97: the source directory asked for (message 1117, the file selector, messages
    /// 1175, 1202, 1203), then the conversion; 0 when cancelled.
    int startConvertToTiff();
    int startConvertToPdf();
    int startConvertToJpg();
    /// 74: the drawing on screen as a PDF file (its sheet, grown to the whole drawing), with one
    /// question for the file's name that offers NAME.pdf beside the drawing; a cancel says that
    /// nothing was written. 0, or 94 without a drawing.
    int exportDrawingPdf();
    /// The picture's name NAME.EXTENSION beside the drawing's file (or the name it was given);
    /// the default name in the process directory when it has none.
    std::string pictureName(const char* extension) const;
    /// The next file selector run starts in the picture's folder and proposes its name.
    void offerPictureName(const std::string& picture);
    /// 89, 96, 98: every drawing below the source directory as a picture in the target directory
    /// (both asked for when not recorded). Answers 0, folder_run_failed_status, 4238 (a directory
    /// not enterable), or what save-as answered if the user chose to save
    /// first.
    int convertToTiff();
    int convertToPdf();
    int convertToJpg();
    /// The start options: every drawing below the conversion input as a picture of the format
    /// (12 TIFF, 14 PDF) beside the tree's top, without a question or a message window. The
    /// summary for the terminal (the catalogue's texts in UTF-8); the error's message holds it
    /// when something failed.
    wendra::Result<std::string> convertAtStart(int format);
    /// 101, 102: every drawing below the directory stored again as a drawing file (with the
    /// automatic extension under the name ending in ".wdn"; the old file goes when the name
    /// changed). 0, folder_run_failed_status, 4238 or the status of the save-as command.
    int startResaveDirectory();
    int resaveDirectory();
    /// The drawing as a drawing file with the number "NONE_NR"; 0, or 1 when it was not stored
    /// completely (the old file then stays).
    int storeDrawingAs(const C_string& fileName);

    // --- title blocks (title_block_import.cpp) ---------------------------------------------------

    /// The DXF file, edited line by line with the replacement table, converted by dxf2drw and
    /// inserted as the group "XX_HEAD" whose texts F1..F60 become title fields; failures are
    /// shown (messages 1090, 1487). The error (code 93) when the converted drawing could not
    /// be read.
    wendra::Status importTitleBlock(const char* dxfFile, const char* table);
    /// 110: the site's DIN title block imported as above; a failure is shown. 0.
    int insertSiteTitleBlock();
    const C_string& conversionInput() const { return conversionInput_; }
    void setConversionInput(const char* name) { conversionInput_ = name; }

    // --- drawing frames, PDM info files, templates (title_field_files.cpp, template_save.cpp) -

    /// 94: a text of the drawing name to place (interactive command 61); 0 without a name.
    int placeDrawingName();
    /// 99, 103: the frame asked for (message 243 first when the drawing has elements; the file
    /// selector from the frames folder, or message 216), then 100 or 104.
    int startOpenWithTitleFields();
    int startOpenForPdm();
    /// 100: the selected file opened, or inserted into a drawing with elements, its texts F1 to
    /// F60 made title fields; 104 the same with the PDM field names, and the info file written
    /// from "$lib/cdb.appinfo". 0, 93 (layers unreadable) or 1093 (no drawing read).
    int openWithTitleFields();
    int openForPdm();
    /// 107: the info file of the drawing from "$lib/cdb_or.appinfo" with its paper format; 0.
    int writePdmInfo();
    /// 105: the template's name asked for (message 220, or the file selector), then 106.
    int startSaveTemplate();
    /// 106: the drawing as a template ".wdv" with its full name at the file-name marker; 0,
    /// 94 (no drawing) or 1094 (not saved).
    int saveTemplate();
    /// 109: the save-as command with one JPG copy of the saved drawing; the copy is asked for
    /// this save only. 0, 94 or the export command's status.
    int saveWithJpgCopy();

    /// The empty operations the export routines and other commands call; 0.
    int noop() { return 0; }
    int noop2() { return 0; }
    int noop3() { return 0; }

    /// The window title "Wendra 2011: %s (%d)" with the path and our process number, the icon
    /// text the path's part after its last separator.
    void setWindowTitle(const char* path);

private:
    friend class C_file_commands_access;

    /// Built-in function 20 with the command and "arg" through the dispatcher; its status.
    int startCommand(int command);
    /// The command reset: interactive command 0.
    int commandReset() { return startCommand(0); }
    /// The ask-or-select pattern: true when a name was given; otherwise the operation answers
    /// status.
    bool askOrSelect(int message, C_string& name, int mode, int kind, int& status);
    /// Asks the message for a file or folder name offering the register (a system name, shown
    /// in the messages' Latin-1), and stores the answer as the system's name; answers what
    /// C_message::editString answered.
    static int editName(int message, C_string& name);
    /// The translator road of import and merge.
    int runTranslatorImport(int format, const C_string& input, C_group* target, bool merge);
    /// Reads a native drawing file into the drawing (the end of every road but the translator's);
    /// into an empty drawing the window title names opened, the file the user chose.
    int readDrawingInto(const C_string& input, const C_string& opened, int format, bool wasEmpty, C_display* display);
    void offerPartialName();
    /// A drawing made from an exchange file and not saved yet offers NAME.wdn beside that file
    /// at every save, until it has a file of its own.
    void offerImportedName();
    /// The save selector starts in the folder of the full name and proposes its last part.
    void offerInSelector(const std::string& full);
    int exportSymbolFileImpl();
    int automaticCopies(const C_string& target);
    /// The folder runs: the question of the source folder, the question of unsaved changes
    /// (false with the status of the save-as command), emptying the drawing, and opening one
    /// listed file (0 opened, 1 not a drawing, 2 unreadable; both recorded in the run).
    int askFolderRun(int question, int command, int (C_file_commands::*conversion)());
    bool changesMayGo(int& status);
    void emptyDrawing();
    int openForFolderRun(C_folder_run& run, const std::string& path);
    /// The open drawing of a picture run, put aside in a private copy and opened again after it
    /// with its names, locks, title and changes (picture_conversions.cpp).
    struct C_kept_drawing {
        std::string copy;   ///< "" when there was nothing to keep
        C_string drawingName, selectedName, titleCopy, windowTitle;
        C_lock_record ownLock, foreignLock;
        std::unique_ptr<C_layer_table> layerStates;   ///< shown or not, as the user left them
        std::uint8_t modified = 0;
    };
    C_kept_drawing keepOpenDrawing();
    /// Writes the drawing as a native drawing file (mode 1, no preview, every layer's elements)
    /// at path, leaving the settings, the layer states and the change flag as they were; with
    /// title, the header has that title line and today's date. states receives the layer
    /// states. True when the file was written whole.
    bool writeNativeCopy(const std::string& path, const char* title, C_layer_table& states);
    void reopenKeptDrawing(C_kept_drawing& kept);
    int startPictureConversion(int format);
    /// One dialog for a folder of a picture conversion: the file selector under the title, else
    /// the question. A cancel says that nothing was converted and gives false, `status` then the
    /// command's answer.
    bool askPictureFolder(int title, int command, int question, int& status);
    /// The directory conversion of the format; with a summary no message window is shown and
    /// the summary is given out instead.
    int convertPictures(int format, std::string* summary);
    int startOpenTitleFrame(int command);
    int openTitleFrame(bool pdm);

    C_string selectedName_;
    /// The errno value of the last save's failed write (0: none); the failure message names it.
    int saveFailure_ = 0;
    C_string exchangeName_;
    C_string workDirectory_;
    C_string typedDirectory_;
    C_string startDirectory_;
    C_string dxfCopyFolder_;
    C_string oldDxfTarget_;
    C_string plotCopyFolder_;
    C_string plotOutputName_;
    C_string plotCommandName_;
    C_string batchSourceDirectory_;
    C_string tableFileName_;
    C_string layerFileName_;
    C_string otherFileName_;
    C_string listingDirectory_{"."};
    C_string drawingName_;
    C_string titleCopy_;
    C_string documentTitle_;
    C_string symbolTitle_;
    C_string conversionInput_;
    /// The absolute source folder of the folder and directory conversions; empty: ask.
    C_string folderSource_;
    C_string windowTitle_;
    C_point referencePoint_;
    C_box rasterRegion_{0.0, 0.0, 0.0, 0.0};
    C_lock_record ownLock_;
    C_lock_record foreignLock_;
    int useSelector_ = 1;
    int saveUnderOtherName_ = 0;
    int quickSave_ = 0;
    /// Set when the drawing was read in part: the next save offers a new name, not the file's.
    bool partialDrawing_ = false;
    bool importedDrawing_ = false;
    /// The title and the proposed name of the next file selector run only (empty: its own).
    C_string selectorTitle_;
    C_string selectorName_;
    /// An exchange file read into an empty drawing: the drawing's name becomes the file's with
    /// the extension ".wdn", shown in the title and offered at the first save.
    void takeImportedName(const C_string& file);
    /// NAME.wdn beside the exchange file the drawing was made from.
    C_string importedName_;
    C_string partialName_;
    /// The name the next save dialog proposes (the name offered for a drawing read in part).
    C_string proposedName_;
    std::string statusDetail_;
    std::int16_t alternativePlacing_ = 0;
    std::int16_t jpegCopyOnce_ = 0;
};

/// The program's file command object (built-in function 13); null until the dispatcher made it.
extern C_file_commands* file_commands;

/// Writes the name into the text at the drawing's file-name marker, or makes a new text there
/// (the text style, colour 1, the given height if any); message 1205 when the drawing has no
/// marker and path-name entry is on.
void enter_file_name_text(C_database& db, const std::string& name, std::optional<float> height = std::nullopt);
