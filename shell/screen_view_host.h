// shell/screen_view_host.h - C_screen_view_host, the screen services of the view commands
// answered by the screen display and the main window.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "commands/handlers/view_actions.h"

class C_screen_view_host : public C_view_host {
public:
    /// Installs itself as the view host and the view cursor hook; removes both again.
    C_screen_view_host();
    ~C_screen_view_host() override;

    int subscreenCount() override;
    C_display* selectTarget() override;
    void holdSubscreens() override;
    void releaseSubscreens() override;
    void openSubscreen(const C_box& rect, const C_box& region) override;
    void restoreCursor() override;
    void cornerCursor(int which) override;
};
