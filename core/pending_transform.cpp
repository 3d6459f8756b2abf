// core/pending_transform.cpp - the last transformation and the safe host.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pending_transform.h"

#include <string>

C_pending_transform pending_transform;
std::int16_t axo_transfer_mode = 0;
C_safe_host safe_host;

void C_safe_host::setHostPath(const C_string* value) {
    path_ = "";
    if (!value) {
        host_ = "NULL";
        return;
    }
    const std::string text = value->str();
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos && colon + 1 < text.size() && text[colon + 1] == '/') {
        host_ = text.substr(0, colon).c_str();
        path_ = text.substr(colon + 1, 255).c_str();
    } else {
        host_ = text.c_str();
    }
}
