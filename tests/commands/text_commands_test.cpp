// tests/commands/text_commands_test.cpp - the text and name commands driven from their start:
// texts typed on the drawing (lines, backspace, escape) and from the text dialog; texts edited
// in the dialog (top-left corner kept, emptied texts removed) and in a fake outside editor (a
// private exchange file, line ends, a failing or silent editor); copy, paste and delete; the
// name and the ST attribute of groups.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/handlers/text_actions.h"
#include "core/outside_programs.h"
#include "core/platform.h"
#include "core/text_buffer.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;
namespace fs = std::filesystem;

class Text_commands : public Command_test {
protected:
    Text_commands() {
        saved_ = text_entry_services();
        style_ = settings.textStyle();
        settings.textStyle() = C_text_data();
        text_entry_services().waitKey = [this] {
            promptsWhileTyping_.push_back(h.promptText());
            if (keys_.empty()) return 27;
            const int k = keys_.front();
            keys_.pop_front();
            return k;
        };
        text_entry_services().editText = [this](const char* title, int, int, int, int, C_string& text) {
            titles_.push_back(title);
            offered_.push_back(text.str());
            if (!dialogAnswer_) return false;
            text = C_string(dialogAnswer_);
            return true;
        };
        dir_ = fs::temp_directory_path() / ("wendra-text-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "exchange");
        const char* old = std::getenv("WENDRA_TEMP");
        savedTemp_ = old ? old : "";
        hadTemp_ = old != nullptr;
        setenv("WENDRA_TEMP", (dir_ / "exchange").c_str(), 1);
        savedEditor_ = text_editor_program;
    }
    ~Text_commands() override {
        h.manager().cancelAction();
        text_entry_services() = saved_;
        settings.textStyle() = style_;
        settings.setTextInputMode(0);
        settings.setTextEditorChoice(0);
        text_editor_program = savedEditor_;
        text_buffer = C_string("");
        if (hadTemp_) setenv("WENDRA_TEMP", savedTemp_.c_str(), 1);
        else unsetenv("WENDRA_TEMP");
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::vector<CTEXT*> texts() {
        std::vector<CTEXT*> out;
        for (C_geometric* e : ofType(14)) out.push_back(static_cast<CTEXT*>(e));
        return out;
    }
    CTEXT* addText(const char* text, C_point at) {
        C_text_data d;
        d.position = at;
        d.text = text;
        d.countLines();
        return static_cast<CTEXT*>(add(new CTEXT(d)));
    }
    // A fake outside editor: a shell script that notes its argument and the file's mode, then
    // runs the body on the file "$1".
    void fakeEditor(const std::string& body) {
        const fs::path path = dir_ / "editor";
        std::ofstream(path) << "#!/bin/sh\necho \"$1\" > '" << (dir_ / "seen").string() << "'\nstat -c %a \"$1\" >> '"
                            << (dir_ / "seen").string() << "'\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        text_editor_program = C_string(path.c_str());
        settings.setTextEditorChoice(1);
    }
    std::vector<std::string> seen() {
        std::ifstream in(dir_ / "seen");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    C_text_entry_services saved_;
    C_text_data style_;
    std::deque<int> keys_;
    const char* dialogAnswer_ = nullptr;
    std::vector<std::string> titles_, offered_;
    /// The prompt line at each key the typing waits for.
    std::vector<std::string> promptsWhileTyping_;
    fs::path dir_;
    std::string savedTemp_;
    bool hadTemp_ = false;
    C_string savedEditor_;
};

TEST_F(Text_commands, TypedLinesMakeATextAtTheStartOfItsLastLine) {
    keys_ = {'a', 'b', 13, 'c', 27};
    start(63);
    h.point(10, 20);
    const auto all = texts();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->textData().text.str(), "ab\nc\n");
    EXPECT_EQ(all[0]->textData().lines, 2);
    const C_text_data s = settings.textStyle();
    const C_point start(10 + s.height * s.widthFactor * 0.7 * s.charSpacing / 2, 20 - s.height * s.lineSpacing / 2);
    const C_point second = start - C_point(0, s.height * (s.lineSpacing + 1));
    EXPECT_TRUE(near(all[0]->position(), second, 1e-6));
}

TEST_F(Text_commands, BackspaceAndEscape) {
    struct Case {
        std::deque<int> keys;
        const char* text;   // null: no text
    };
    const Case cases[] = {
        {{'a', 13, 8, 'b', 27}, "ab\n"},   // back over the line end
        {{8, 'x', 1003}, "x\n"},            // at the start nothing to remove; a button ends
        {{'x', 127, 27}, nullptr},
        {{27}, nullptr},
    };
    for (const Case& k : cases) {
        h.manager().cancelAction();
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        keys_ = k.keys;
        start(63);
        h.point(0, 0);
        if (!k.text) {
            EXPECT_TRUE(texts().empty());
        } else {
            ASSERT_EQ(texts().size(), 1u);
            EXPECT_EQ(texts()[0]->textData().text.str(), k.text);
        }
    }
}

// Once the start point is taken, clicked or typed, the prompt line asks for the text while it
// is typed, and for the next start point afterwards.
TEST_F(Text_commands, ThePromptAsksForTheTextOnceThePointIsTaken) {
    const std::string asked = C_message(1409).text();
    ASSERT_EQ(asked.rfind("Text eingeben", 0), 0u) << asked;
    for (const bool typedPoint : {false, true}) {
        h.manager().cancelAction();
        promptsWhileTyping_.clear();
        keys_ = {'a', 13, 'b', 27};
        start(63);
        if (typedPoint) {
            h.pressKey('X');
            h.messages().answerText("100");
            h.pressKey('1');
            ASSERT_NE(h.promptText().find("X="), std::string::npos) << h.promptText();
            h.pressKey('Y');
            h.messages().answerText("0");
            h.pressKey('0');
        } else {
            h.point(100, 0);
        }
        ASSERT_EQ(texts().size(), typedPoint ? 2u : 1u) << "typed point " << typedPoint;
        ASSERT_EQ(promptsWhileTyping_.size(), 4u);
        for (const std::string& shown : promptsWhileTyping_) EXPECT_EQ(shown, asked) << "typed point " << typedPoint;
        EXPECT_EQ(h.lastPrompt(), 245);
        EXPECT_EQ(h.promptText().find(asked), std::string::npos) << h.promptText();
    }
}

TEST_F(Text_commands, TheTextDialogTakesTheNewText) {
    settings.setTextInputMode(1);
    dialogAnswer_ = "Hallo";
    start(63);
    h.point(0, 0);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0]->textData().text.str(), "Hallo\n");
    EXPECT_EQ(titles_, std::vector<std::string>{"Text"});
    // A cancelled dialog writes nothing.
    dialogAnswer_ = nullptr;
    h.point(5, 5);
    EXPECT_EQ(texts().size(), 1u);
}

TEST_F(Text_commands, EditingKeepsTheTopLeftCornerAndEmptyTextsGo) {
    CTEXT* t = addText("eins\n", C_point(10, 10));
    C_point before[4];
    t->boxCorners(before);
    dialogAnswer_ = "eins\r\nzwei\r\n";
    start(272);
    h.point(11, 11);
    EXPECT_EQ(titles_, std::vector<std::string>{"Edit"});
    EXPECT_EQ(offered_, std::vector<std::string>{"eins\n"});
    EXPECT_EQ(t->textData().text.str(), "eins\nzwei\n");
    EXPECT_EQ(t->textData().lines, 2);
    C_point after[4];
    t->boxCorners(after);
    EXPECT_TRUE(near(after[1], before[1], 1e-6));
    EXPECT_LT(after[0].y, before[0].y);   // grew downwards
    // Only line feeds: the text is removed.
    dialogAnswer_ = "\n\n";
    h.point(11, 9);
    EXPECT_TRUE(texts().empty());
}

TEST_F(Text_commands, ATitleFieldKeepsItsFieldWhenEdited) {
    C_text_data d;
    d.position = C_point(0, 0);
    d.text = "Benennung\n";
    d.countLines();
    auto* field = new CTITLEFIELD(CTEXT(d));
    add(field);
    const int number = field->fieldNumber();
    const std::string name = field->fieldName().str();
    dialogAnswer_ = "Welle";
    start(272);
    h.point(0.5, 0.5);
    ASSERT_EQ(ofType(36).size(), 1u);
    EXPECT_EQ(field->textData().text.str(), "Welle\n");
    EXPECT_EQ(field->fieldNumber(), number);
    EXPECT_EQ(field->fieldName().str(), name);
}

TEST_F(Text_commands, OneShotEditGivesWayToTheSuspendedCommand) {
    addText("a\n", C_point(0, 0));
    start(63);
    h.start(make_command(47));
    EXPECT_NE(h.suspended(), nullptr);
    dialogAnswer_ = "b";
    h.point(0.5, 0.5);
    EXPECT_EQ(texts()[0]->textData().text.str(), "b\n");
    EXPECT_EQ(h.lastPrompt(), 245);
}

TEST_F(Text_commands, TheOutsideEditorWorksOnAPrivateExchangeFile) {
    CTEXT* t = addText("alt\n", C_point(0, 0));
    fakeEditor("printf 'neu\\r\\nzeile\\r\\n' > \"$1\"");
    start(272);
    h.point(0.5, 0.5);
    EXPECT_EQ(t->textData().text.str(), "neu\nzeile\n");
    const auto lines = seen();
    ASSERT_EQ(lines.size(), 2u);
    const fs::path file(lines[0]);
    EXPECT_EQ(file.parent_path(), dir_ / "exchange");
    EXPECT_EQ(file.filename().string().rfind("WdnText" + std::to_string(getpid()), 0), 0u);
    EXPECT_EQ(lines[1], "600");
    EXPECT_FALSE(fs::exists(file));   // deleted afterwards
}

TEST_F(Text_commands, AFailingOrSilentEditorLeavesTheTextAlone) {
    for (const char* body : {"printf 'x' > \"$1\"; exit 3", ": > \"$1\"", "rm -f \"$1\""}) {
        SCOPED_TRACE(body);
        h.manager().cancelAction();
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        CTEXT* t = addText("bleibt\n", C_point(0, 0));
        fakeEditor(body);
        start(272);
        h.point(0.5, 0.5);
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(t->textData().text.str(), "bleibt\n");
        ASSERT_FALSE(seen().empty());
        EXPECT_FALSE(fs::exists(seen()[0]));
    }
    // An editor that cannot be started changes nothing either.
    text_editor_program = C_string((dir_ / "missing-editor").c_str());
    CTEXT* t = texts()[0];
    start(272);
    h.point(0.5, 0.5);
    EXPECT_EQ(t->textData().text.str(), "bleibt\n");
}

TEST_F(Text_commands, CarriageReturnsBeforeLineEndsGo) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& k : {Case{"a\r\nb", "a\nb"}, Case{"a\r\r\nb", "a\nb"}, Case{"a\rb", "a\rb"}, Case{"a\r", "a\r"}}) {
        C_string s(k.in);
        strip_carriage_returns(s);
        EXPECT_EQ(s.str(), k.out) << k.in;
    }
}

TEST_F(Text_commands, CopyPasteAndDelete) {
    CTEXT* a = addText("Quelle\n", C_point(0, 0));
    CTEXT* b = addText("Ziel\n", C_point(0, 50));
    start(152);
    h.point(0.5, 50.5);   // an empty buffer empties the text
    EXPECT_EQ(b->textData().text.str(), "");
    start(151);
    h.point(0.5, 0.5);
    EXPECT_EQ(text_buffer.str(), "Quelle\n");
    start(152);
    h.point(0.5, 50.5);
    h.point(0.5, 50.5);
    EXPECT_EQ(b->textData().text.str(), "Quelle\n");
    EXPECT_EQ(b->textData().lines, 1);
    h.database().select(a);
    start(144);
    h.point(0.5, 0.5);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_TRUE(h.selection().isEmpty());
}

TEST_F(Text_commands, ATextOnAHiddenLayerIsNotDeleted) {
    CTEXT* t = addText("x\n", C_point(0, 0));
    t->setLayer(7);
    const int state = settings.layerTable().state(7);
    settings.layerTable().setState(7, 0x01);   // drawn, not editable
    start(144);
    h.point(0.5, 0.5);
    settings.layerTable().setState(7, state);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_EQ(h.boxes(), std::vector<int>{23});
}

TEST_F(Text_commands, NamesAndTheStAttributeOfGroups) {
    auto* g = new C_group();
    (new CLINE(C_point(0, 0), C_point(10, 0)))->link(*g);
    add(g);
    h.database().setGroupsOpen(0);   // groups are picked whole
    const std::string fifty(50, 'n');
    h.messages().answerText(fifty.c_str());
    h.messages().answerText((fifty + "x").c_str());
    start(193);
    EXPECT_EQ(h.point(5, 0), 0);
    EXPECT_EQ(g->name().str(), fifty);
    h.point(5, 0);
    EXPECT_EQ(g->name().str(), fifty);
    EXPECT_EQ(h.boxTexts().back().find(" 50 ") != std::string::npos, true);
    EXPECT_EQ(h.boxes().back(), 792);
    h.messages().answerText("abc");
    start(194);
    h.point(5, 0);
    EXPECT_EQ(g->getAttribute("ST").str(), "1 1 abc");
}

} // namespace
