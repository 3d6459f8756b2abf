// core/pending_transform.h - C_pending_transform, the record of the last interactive
// transformation, and C_safe_host, the safe-host value of the settings file split into host and
// path.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/string.h"
#include "core/transform.h"

/// Set by the transformation do-its, read back by the commands that repeat them.
class C_pending_transform {
public:
    C_pending_transform() { matrix_.set(1, 0, 0, 0, 1, 0); }
    /// Which transform the pending matrix serves (moving, copying, turning, mirroring, a copy
    /// series); 0 while none was chosen.
    void setMode(std::int16_t mode) { mode_ = mode; }
    std::int16_t mode() const { return mode_; }
    void setMatrix(const C_transform& m) { matrix_ = m; }
    C_transform matrix() const { return matrix_; }
    void setFlag(int flag) { flag_ = flag; }
    int flag() const { return flag_; }

private:
    std::int16_t mode_ = 0;
    C_transform matrix_;
    int flag_ = 0;
};

extern C_pending_transform pending_transform;

/// 1 while an element is transferred into the axonometric plane, 2 while out of it, else 0;
/// dimensions read it while they are transformed.
extern std::int16_t axo_transfer_mode;

/// The safe host of settings keys 57 and 58.
class C_safe_host {
public:
    /// Null gives host "NULL". Otherwise the text before the first ':' is the host and the rest
    /// the path, if a '/' follows the ':'; without that the whole value is the
    /// host. At most 255 characters of the path are kept.
    void setHostPath(const C_string* value);
    void setPort(int port) { port_ = port; }
    int port() const { return port_; }
    const C_string& host() const { return host_; }
    const C_string& path() const { return path_; }

private:
    C_string host_{"NULL"};
    C_string path_{""};
    int port_ = 0;
};

extern C_safe_host safe_host;
