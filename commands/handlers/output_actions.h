// commands/handlers/output_actions.h - the do-its of the window plot and raster export
// commands and of saving a picked group as a part file, and C_output_services, what they need
// of the file commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"
#include "core/box.h"
#include "core/string.h"

class C_geometric;

/// The file commands' side of the output commands; the file command object installs one.
/// Without one every operation answers message 49 (not available).
class C_output_services {
public:
    virtual ~C_output_services() = default;
    /// The window and kind (1 TIFF, 2 PDF, 3 JPG) of the next raster export.
    virtual void setRasterFormat(const C_box& window, int kind) {}
    /// Lets the user choose a file (prompt message, file kind) into name; 0 when cancelled.
    virtual int selectFile(int message, int kind, C_string& name) { return 0; }
    /// Writes the raster export into the file; the status (0 done).
    virtual int exportFile(const C_string& name) { return status_unavailable(); }
    /// Whether part files are chosen in the file selector.
    virtual int usesFileSelector() { return 0; }
    /// The origin of the next part file.
    virtual void setPartOrigin(const C_point& origin) {}
    /// Writes the placement symbol as a part file; the status (0 done).
    virtual int exportOld(const C_string& name) { return status_unavailable(); }

    static int status_unavailable();
};

/// The installed services; null until the file commands install theirs.
extern C_output_services* output_services;
C_output_services& output_service();

/// Deletes the placement symbol of the drag echoes (commands/handlers/drag_echoes.h), links
/// not followed, and clears it.
void drop_placement_symbol();

/// 24: plots the window of points 1 and 0 into a file.
class A_plot_window : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 165: plots the window for the spooled plot device.
class A_spool_window : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 300, 301, 302: the window as a TIFF (1), PDF (2) or JPG (3) file chosen by the user.
class A_raster_window : public C_action {
public:
    explicit A_raster_window(int kind) : kind_(kind) {}
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
    int kind() const { return kind_; }

private:
    int kind_;
};
/// 60: a copy of the picked group becomes the placement symbol, saved as a part file with the
/// last point as its origin.
class A_save_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 268 and 269: the group was picked and the point taken; nothing else.
class A_pick_group_point_1 : public C_action {};
class A_pick_group_point_2 : public C_action {};

/// The file kind of part files by the output mode (2 or 10 give 2, 3 or 11 give 5, 9 gives
/// 6, 12 gives 9, 13 gives 11, 14 gives 12, others 1); 3 without the automatic extension.
int part_file_kind(int outputMode, int autoExtension);
