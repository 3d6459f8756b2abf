// tests/elements/message_catalogue.h - a message catalogue of a few lines in a temporary
// installation folder, with a scripted message sink, for the tests of questions and boxes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/message.h"
#include "core/message_sink.h"
#include "core/path.h"
#include "tests/core/env_fixture.h"

namespace wendra_testing {

// "$lib/messages_qt" holds the given lines while the object lives; everything shown or asked
// goes to sink.
class Scoped_catalogue {
public:
    explicit Scoped_catalogue(const std::string& lines)
        : dir_("wendra-catalogue"), install_("WENDRA", dir_.path().c_str()) {
        dir_.mkdirs("lib");
        std::ofstream(dir_.sub("lib/messages_qt")) << "0 Null\n374 frei\n" << lines;
        reset_path_state_for_testing();
        reset_message_tables_for_testing();
        previous_ = set_message_sink(&sink);
        message_boxes_enabled = 1;
    }
    ~Scoped_catalogue() {
        set_message_sink(previous_);
        reset_message_tables_for_testing();
        reset_path_state_for_testing();
    }
    Scoped_catalogue(const Scoped_catalogue&) = delete;
    Scoped_catalogue& operator=(const Scoped_catalogue&) = delete;

    C_scripted_message_sink sink;

private:
    Temp_dir dir_;
    Scoped_env install_;
    C_message_sink* previous_ = nullptr;
};

}  // namespace wendra_testing
