// tests/commands/command_harness.cpp - the test bench of interactive commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/commands/command_harness.h"

#include <cstdlib>

#include "commands/framework/asm.h"
#include "commands/handlers/typed_entry.h"
#include "core/message.h"
#include "core/path.h"

namespace command_testing {

namespace {

// The installation whose catalogue the prompts come from: the test data of the source tree,
// unless the test chose one. Paths and catalogue read before are forgotten then.
void use_installation() {
    if (std::getenv("WENDRA")) return;
    const char* data = std::getenv("WENDRA_TEST_DATA");
    setenv("WENDRA", data ? data : WENDRA_TEST_DATA_DIR, 1);
    reset_path_state_for_testing();
    reset_message_tables_for_testing();
}

void idle_keyboard_entry() {
    typed_entry.axis = 0;
    typed_entry.pendingAxis = 0;
    typed_entry.promptText = "";
    typed_entry.dropPrompt();
    typed_entry.orthoRestore = 0;
    typed_entry.savedOrthoAngle = 0.0;
    typed_entry.firstValue = 0.0;
    typed_entry.firstShown = 0.0;
    typed_entry.refPoint = C_point(0.0, 0.0);
    typed_entry.orthoChain = 0;
    typed_entry.angleFree = 1;
    typed_entry.digitArmed = 0;
    typed_entry.offsetPreview = C_point(0.0, 0.0);
    typed_entry.offsetDirection = 0.0;
}

} // namespace

Command_harness::Installation::Installation() {
    use_installation();
}

Command_harness::Command_harness() : display_(std::make_unique<C_recording_display>()) {
    idle_keyboard_entry();
    savedDatabase_ = C_database::instance;
    C_database::instance = &database_;
    view_.display = display_.get();
    savedView_ = C_database_view::current;
    C_database_view::current = &view_;
    savedSink_ = set_message_sink(&sink_);
    manager_ = std::make_unique<C_action_manager>();
}

Command_harness::~Command_harness() {
    // The commands go while everything they may touch is still installed.
    manager_.reset();
    idle_keyboard_entry();
    set_message_sink(savedSink_ == &default_message_sink() ? nullptr : savedSink_);
    C_database_view::current = savedView_;
    if (C_database::instance == &database_) C_database::instance = savedDatabase_;
}

int Command_harness::start(C_asm* command) {
    return manager_->startAction(command);
}

int Command_harness::event(std::int16_t code, C_point at) {
    return manager_->event(code, at);
}

int Command_harness::run(std::initializer_list<Event> events) {
    int answer = -1;
    for (const Event& e : events) answer = event(e);
    return answer;
}

void Command_harness::move(double x, double y) {
    manager_->motion(C_point(x, y));
}

void Command_harness::help() {
    if (C_asm* current = command()) current->help();
}

int Command_harness::step() const {
    const C_asm* current = command();
    return current ? current->current() : -1;
}

std::vector<int> Command_harness::prompts() const {
    std::vector<int> numbers;
    for (const auto& entry : sink_.log())
        if (entry.event == C_scripted_message_sink::T_event::prompt) numbers.push_back(entry.number);
    return numbers;
}

int Command_harness::lastPrompt() const {
    std::vector<int> numbers = prompts();
    return numbers.empty() ? -2 : numbers.back();
}

std::vector<std::string> Command_harness::boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& entry : sink_.log())
        if (entry.event == C_scripted_message_sink::T_event::box) texts.push_back(entry.text.str());
    return texts;
}

void Command_harness::clearLogs() {
    sink_.clear();
    display_->clearLog();
}

}  // namespace command_testing
