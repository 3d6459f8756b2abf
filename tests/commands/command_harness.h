// tests/commands/command_harness.h - Command_harness, the test bench of interactive commands: a
// fresh drawing, a recording main display, scripted messages and the action manager that
// drives a command the way the dispatcher does.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A test builds a command, starts it, feeds it events with drawing coordinates and checks the
// database, the selection, the prompts shown (by catalogue number), the step the command
// stands on and what was drawn:
//
//     command_testing::Command_harness h;
//     h.start(new line_command);
//     h.point(0, 0);                       // event 1002 at (0, 0)
//     h.point(10, 0);
//     EXPECT_EQ(h.step(), 0);
//     EXPECT_EQ(h.database().elementCount(), 2);
//     EXPECT_EQ(h.lastPrompt(), 5);
//     EXPECT_GT(h.display().count("drawStyledLine"), 0);
//
// The harness installs itself for its lifetime: the drawing is the current database, the
// recording display is the main display, its sink takes every message, the message catalogue
// is the installation's (data/lib/messages_qt), and the keyboard entry starts idle. One
// harness at a time.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "commands/framework/action_manager.h"
#include "database/database.h"
#include "display/recording_display.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "core/point.h"
#include "elements/base/database_view.h"

class C_asm;

namespace command_testing {

/// The prompt line of a step that takes points: its prompt followed by what the two main
/// buttons do.
inline std::string prompt_with_buttons(const std::string& prompt) {
    const std::string buttons = std::string("(") + C_message(1421).text() + ")";
    return prompt.empty() ? buttons : prompt + "   " + buttons;
}

/// A scripted event at a point in drawing coordinates. Its code is a key character, or
/// a typed value 1000, the right button 1001, the other main button 1002, the catching
/// button 1003.
struct Event {
    std::int16_t code;
    C_point at;
};

inline Event click(double x, double y) { return {1002, C_point(x, y)}; }
inline Event pick(double x, double y) { return {1001, C_point(x, y)}; }
inline Event snap(double x, double y) { return {1003, C_point(x, y)}; }
inline Event typed(double x, double y) { return {1000, C_point(x, y)}; }
inline Event key(int character, double x = 0.0, double y = 0.0) {
    return {static_cast<std::int16_t>(character), C_point(x, y)};
}

class Command_harness {
public:
    Command_harness();
    ~Command_harness();
    Command_harness(const Command_harness&) = delete;
    Command_harness& operator=(const Command_harness&) = delete;

    C_database& database() { return database_; }
    C_tslist<C_geometric>& selection() { return *database_.selection(); }
    C_recording_display& display() { return *display_; }
    /// Makes the device the main display the handlers draw on (null: the recording display).
    void setMainDisplay(C_display* d) { view_.display = d ? d : display_.get(); }
    C_scripted_message_sink& messages() { return sink_; }
    C_action_manager& manager() { return *manager_; }

    // --- driving -------------------------------------------------------------------------

    /// Starts the command as the dispatcher does (the harness owns it from now on).
    int start(C_asm* command);
    /// An event for the current command; answers what its handleEvent answered (-1 rejected
    /// or no command).
    int event(std::int16_t code, C_point at);
    int event(const Event& e) { return event(e.code, e.at); }
    int point(double x, double y) { return event(click(x, y)); }
    int rightButton(double x, double y) { return event(pick(x, y)); }
    int catchButton(double x, double y) { return event(snap(x, y)); }
    int typedValue(double x, double y) { return event(typed(x, y)); }
    int pressKey(int character, double x = 0.0, double y = 0.0) { return event(key(character, x, y)); }
    /// The events in order; answers the answer of the last one (-1 for none).
    int run(std::initializer_list<Event> events);
    /// A cursor motion to the point: the current command's echo follows.
    void move(double x, double y);
    /// Returns the current command to its first step (a new drawing).
    void cancel() { manager_->cancelAction(); }
    /// The H key: the current step's help. The dispatcher keeps the keys C, E, H, P, V and Z
    /// for itself; the harness hands every code given to event to the command.
    void help();

    // --- what it shows ---------------------------------------------------------------------

    C_asm* command() const { return manager_->currentAction(); }
    C_asm* suspended() const { return manager_->suspendedAction(); }
    /// The step the current command waits in; -1 when none is current.
    int step() const;
    /// Catalogue numbers of the prompts shown, in order (-1 for prompts that are texts).
    std::vector<int> prompts() const;
    /// The number of the prompt shown last; -2 when none was shown.
    int lastPrompt() const;
    /// The text the prompt line holds.
    std::string promptText() const { return sink_.promptText().str(); }
    /// Catalogue numbers and texts of the message boxes shown, in order.
    std::vector<int> boxes() const { return sink_.boxNumbers(); }
    std::vector<std::string> boxTexts() const;
    /// How often the canvas was told to forget its echo.
    int echoResets() const { return view_.echoResets; }
    /// Forgets the messages and the drawing log (not the drawing).
    void clearLogs();

private:
    struct View : C_database_view {
        C_display* display = nullptr;
        int echoResets = 0;
        C_display* mainDisplay() override { return display; }
        void resetEcho() override { ++echoResets; }
    };

    // First: the installation is chosen before anything reads a path.
    struct Installation {
        Installation();
    } installation_;
    C_database database_;
    std::unique_ptr<C_recording_display> display_;
    View view_;
    C_scripted_message_sink sink_;
    std::unique_ptr<C_action_manager> manager_;

    C_database* savedDatabase_ = nullptr;
    C_database_view* savedView_ = nullptr;
    C_message_sink* savedSink_ = nullptr;
};

}  // namespace command_testing
