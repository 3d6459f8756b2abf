// filecmds/symbol_hatch.h - C_symbol_hatch_command, built-in function 88 (symbol hatching of
// the selection with a pattern taken from a drawing file), and built-in functions 30, 31,
// 32, 128, 129 and 133, which show, clear or delete the selection or part of it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>

#include "core/function.h"

class C_geometric;

class C_symbol_hatch_command : public C_function {
public:
    C_symbol_hatch_command();
    ~C_symbol_hatch_command() override;
    /// 0 hatch with the pattern loaded before; 1 load the pattern from the drawing file named
    /// by the text, then hatch; 49 for other subcodes.
    int execute(int subcode, const char* argument) override;

    /// The selection becomes the boundary of a symbol hatch with a copy of the pattern: 0, 708
    /// without a selection, 709 without a pattern.
    int hatchSelection();
    /// Reads the drawing file into the pattern, scaled by the symbol factor; a pattern loaded
    /// before is freed. No pattern when the file cannot be read.
    void loadPattern(const char* fileName);
    /// The pattern (owned here; the hatches get copies).
    const C_geometric* pattern() const { return pattern_.get(); }

private:
    struct Deleter {
        void operator()(C_geometric* e) const;
    };
    std::unique_ptr<C_geometric, Deleter> pattern_;
};

/// 30: message 33 in the prompt line, then the selection blinks.
class C_show_selection_command : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};
/// 31: message 37 in the prompt line, then the selection is emptied.
class C_clear_selection_command : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};
/// 32, 128, 129, 133: the selection blinks; after "yes" to the question the selected elements
/// (texts, dimensions or planes) are deleted.
class C_delete_selection_command : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};
class C_delete_texts_command : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};
class C_delete_dimensions_command : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};
class C_delete_planes_command : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};
