// commands/framework/asm.cpp - the step machine of the interactive commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/framework/asm.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/typed_entry.h"
#include "core/error.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "elements/base/database_view.h"
#include "settings/settings.h"

namespace {

constexpr int too_many_states = 30;
constexpr int too_few_states = 31;
constexpr int out_of_range = 37;

// The canvas forgets the echo it drew.
void reset_canvas_echo() {
    if (C_database_view::current) C_database_view::current->resetEcho();
}

void show_fault(const char* place, int code) {
    C_string text(place);
    text += ": ";
    text += core_error_text(code);
    C_message_copy(text.text()).showBox();
}

// The step's prompt, after a pending note, followed by what the two main buttons do where the
// step takes points.
void show_step_prompt(const C_asm_step& s) {
    const int buttons = s.input ? s.input->buttonsMessage() : 0;
    const C_string note = take_prompt_note();
    if (!buttons && note.isEmpty()) {
        s.prompt->show();
        return;
    }
    const C_string prompt(s.prompt->shownText());
    C_string text = note;
    if (!text.isEmpty()) text += "  ";
    text += prompt;
    if (buttons) {
        text += text.isEmpty() ? "(" : "   (";
        // The buttons, and the keyboard: Return at the cursor, the letters of typed coordinates.
        text += C_message(buttons).shownText();
        text += ")";
    }
    current_message_sink().showPrompt(s.prompt->number(), text.text());
}

} // namespace

C_asm_step::~C_asm_step() {
    delete input;
    delete echo;
    delete action;
    delete help;
    delete prompt;
}

C_asm::C_asm(int kind, int stepCount, std::vector<C_asm_step*> steps)
    : stepCount_(stepCount < 0 ? 0 : stepCount), steps_(static_cast<std::size_t>(stepCount_), nullptr),
      kind_(kind) {
    int stored = 0;
    bool ended = false;
    for (C_asm_step* s : steps) {
        if (ended) {
            delete s;   // behind the end marker: never a step of this command
            continue;
        }
        if (!s) {
            ended = true;
            continue;
        }
        if (stored >= stepCount_) {
            core_error_hook("c_asm (Constructor)", too_many_states);
            delete s;
            continue;
        }
        steps_[static_cast<std::size_t>(stored++)] = s;
    }
    if (stored < stepCount_) core_error_hook("c_asm (Constructor)", too_few_states);
}

C_asm::~C_asm() {
    for (C_asm_step*& s : steps_) {
        delete s;
        s = nullptr;
    }
    data_.clear();
}

C_asm_step* C_asm::step(int i) const {
    return i >= 0 && i < stepCount_ ? steps_[static_cast<std::size_t>(i)] : nullptr;
}

void C_asm::callEcho(C_point cursor, int flags) {
    C_asm_step* s = step(current_);
    if (s && s->echo) s->echo->echo(&data_, cursor, flags);
}

void C_asm::reset() {
    current_ = 0;
    data_.clear();
    if (C_asm_step* s = step(0); s && s->prompt) show_step_prompt(*s);
    reset_canvas_echo();
    callEcho(lastPoint_, echo_draw);
    typed_entry.axis = 0;
    typed_entry.pendingAxis = 0;
    typed_entry.dropPrompt();
    if (typed_entry.orthoRestore) {
        settings.setOrthoAngle(typed_entry.savedOrthoAngle);
        settings.setOrthoOn(1);
        typed_entry.orthoRestore = 0;
        typed_entry.savedOrthoAngle = 0.0;
    }
    // A step-0 echo that reads below the empty stack draws at the scratch point; nothing is
    // left to reset.
    data_.clearFaults();
    data_.watchElements();
}

void C_asm::showFaults() {
    std::uint8_t faults = data_.faults();
    if (faults & fault_point_stack) show_fault("C_asm_data, Pointstack", out_of_range);
    if (faults & fault_deleted_element) show_fault("C_asm_data, Elements", 4);   // "element not found"
}

int C_asm::checkData() {
    if (!data_.faults()) return 0;
    showFaults();
    data_.dropDeletedElements();
    reset();
    return 1;
}

int C_asm::handleEvent(std::int16_t code, C_point cursor) {
    // Picked elements destroyed since the last event: the step must not see them.
    if (checkData()) return current_;
    C_asm_step* s = step(current_);
    if (!s) return -1;
    // The step may delete what it picked.
    data_.stopWatching();

    callEcho(cursor, echo_erase);
    std::int16_t accepted = s->input ? s->input->input(&data_, &cursor, code) : 0;
    if (accepted != 0 && !data_.faults()) {
        callEcho(cursor, echo_draw);
        data_.watchElements();
        return -1;
    }
    if (!data_.faults()) {
        // A typed coordinate-lock value: only the do-it sees the event as a typed value.
        if (typed_entry.pendingAxis) {
            code = event_typed_value;
            typed_entry.pendingAxis = 0;
        }
        std::int16_t answer = s->action ? s->action->DoIt(&data_, cursor, code) : 0;
        if (data_.faults()) {
            // reported below
        } else if (answer == 0 || answer == 1) {
            int next = answer == 0 ? s->nextOn0 : s->nextOn1;
            if (step(next)) {
                current_ = next;
                if (current_ == 0) data_.clear();
            } else {
                core_error_hook("c_asm (handleEvent)", out_of_range);
                reset();
            }
        } else {
            reset();
        }
    }
    if (data_.faults()) {
        showFaults();
        reset();
    }

    reset_canvas_echo();
    new_echo_flag = 1;
    callEcho(cursor, echo_draw);
    if (data_.faults()) {
        showFaults();
        reset();
    }
    data_.watchElements();
    return current_;
}

void C_asm::finishStep(C_point point) {
    if (checkData()) return;
    C_asm_step* s = step(current_);
    if (!s || !s->action) return;
    data_.stopWatching();
    callEcho(point, echo_erase);
    data_.pushPoint(point);
    const std::int16_t answer = s->action->DoIt(&data_, point, event_other_button);
    if (data_.faults()) {
        showFaults();
        reset();
    } else if ((answer == 0 || answer == 1) && step(answer == 0 ? s->nextOn0 : s->nextOn1)) {
        current_ = answer == 0 ? s->nextOn0 : s->nextOn1;
        if (current_ == 0) data_.clear();
    }
    data_.watchElements();
}

void C_place_and_turn::conclude() {
    // At the direction step the target point is on top: taking it again as the direction
    // point places without a turn.
    if (current() == stepCount() - 1 && data().pointCount() > 0) finishStep(*data().point(0));
}

void C_asm::echo(C_point point, std::uint8_t flags) {
    lastPoint_ = point;
    checkData();
    callEcho(point, flags);
    if (data_.faults()) {
        showFaults();
        reset();
    }
}

void C_asm::help() {
    C_asm_step* s = step(current_);
    if (s && s->help) s->help->help();
}

void C_asm::showPrompt() const {
    C_asm_step* s = step(current_);
    if (s && s->prompt) show_step_prompt(*s);
}
