// aql/aql_debug.cpp - the single-step debug prompt.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <string>

#include "aql/aql_impl.h"
#include "aql/aql_out.h"

void aql_context::debug_prompt_step(const aql_node* statement) {
    while (true) {
        std::string prompt;
        const char* file = nullptr;
        int line = 0;
        const char* pattern = debug_prompt ? debug_prompt->text() : "";
        for (const char* p = pattern; *p; ++p) {
            if (*p != '%') {
                prompt += *p;
                continue;
            }
            ++p;
            if (!*p) break;
            if ((*p == 'f' || *p == 'n') && !file) locate(current_position, &file, &line);
            if (*p == 'f')
                prompt += file;
            else if (*p == 'n')
                prompt += std::to_string(line);
            else if (*p == 'l') {
                for (const char* s = current_position; s && *s && static_cast<unsigned char>(*s) >= 32; ++s) prompt += *s;
            } else
                prompt += *p;
        }
        char reply[aql_reply_size] = {};
        aql_output().flush_all();
        aql_get_prompt_hook()(prompt.c_str(), reply);
        char* r = reply;
        while (*r == ' ' || *r == '\t') ++r;
        if (!*r) return;
        if (*r == 'g') {
            debug_mode = false;
            return;
        }
        if (*r == 'q') {
            stop_flag = 1;
            quiet_quit = true;
            result_code = -1;
            return;
        }
        if (*r == '[') {
            char* cursor = r + 1;
            aql_value v = aql_value_invalid();
            bool saved_debug = debug_mode;
            debug_mode = false;
            read_text_value(&cursor, &v, false, comma_decimal);
            debug_mode = saved_debug;
            while (aql_is_blank(*cursor)) ++cursor;
            std::string shown;
            if (*cursor == ']') {
                aql_string text;
                {
                    aql_string_output out(&text);
                    out.put_value(&v, 0, 0, 0, false);
                    out.finish();
                }
                shown = std::string(text.text()) + " > ";
            } else {
                shown = "unrecognised debug option > ";
            }
            aql_value_release(&v);
            char ignored[aql_reply_size] = {};
            aql_get_prompt_hook()(shown.c_str(), ignored);
            continue;
        }
        char ignored[aql_reply_size] = {};
        aql_get_prompt_hook()("unrecognised debug option > ", ignored);
    }
    (void)statement;
}
