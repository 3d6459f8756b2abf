// filecmds/file_commands.h - C_file_commands, built-in function 13: the names of the current
// drawing and of the files the file commands work on, opening the drawing named at program
// start, and the conversions of a drawing into PDF or TIFF.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Only what the program start and the dispatcher need is here so far; the file commands
// themselves (execute's subcodes) come with their own work and answer the base status until
// then.
#pragma once
#include "core/function.h"
#include "core/result.h"
#include "core/string.h"

class C_display;

/// Number of file name slots; slot 1 is the current drawing name.
constexpr int file_name_slots = 9;

class C_file_commands : public C_function {
public:
    explicit C_file_commands(C_event_sink* owner) : C_function(owner) {}

    /// The name of slot k (1..9): slot 1 the current drawing name, except while a chosen
    /// path is pending: then that path, which becomes the current name. Empty for other k.
    C_string statusFileName(int k);
    void setFileName(int k, const char* name);

    /// The current drawing name (as given, for instance on the command line).
    const C_string& currentName() const { return names_[0]; }
    void setCurrentName(const char* name) { names_[0] = name; }
    /// The path of the drawing last read or written; empty for a new drawing.
    const C_string& currentPath() const { return currentPath_; }
    void setCurrentPath(const char* path) { currentPath_ = path; }
    /// A path chosen in a file dialog that has not become the current name yet.
    void setPendingPath(const char* path) {
        pendingPath_ = path;
        namePending_ = 1;
    }
    int namePending() const { return namePending_; }
    /// The input of a conversion run.
    const C_string& conversionInput() const { return conversionInput_; }
    void setConversionInput(const char* name) { conversionInput_ = name; }

    /// Reads the current drawing name into the current database and draws it on the display
    /// (null: nothing drawn). The argument 0 chooses the file format the settings hold; only
    /// the native drawing file is read so far. The error when the file could not be read; what
    /// was read before a damage stays in the drawing.
    wendra::Status importFile(int argument, C_display* display);
    /// Imports the title block (a DXF file and a replacement table) into the drawing: not
    /// available yet, always an error.
    wendra::Status importTitleBlock(const char* dxfFile, const char* table);
    /// Converts the conversion input into a PDF or TIFF file: not available yet, always an
    /// error (a conversion never reports success it did not have).
    wendra::Status convertToPdf();
    wendra::Status convertToTiff();
    /// The autosave copy of the drawing: nothing yet.
    void autosave();

private:
    C_string names_[file_name_slots];
    C_string currentPath_;
    C_string pendingPath_;
    C_string conversionInput_;
    int namePending_ = 0;
};

/// The program's file command object (built-in function 13); null until the dispatcher made it.
extern C_file_commands* file_commands;
