// tools/dxf/common/safe_file.h - C_safe_file, a file written under a temporary name beside its
// target and renamed over it only when everything was written.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Until the commit the target is untouched; a failure, an error exit or a signal removes the
// temporary file, so no empty or partial file is ever left under the target's name.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

class C_output_file;

namespace dxf_common {

class C_safe_file {
public:
    C_safe_file();
    ~C_safe_file();
    C_safe_file(const C_safe_file&) = delete;
    C_safe_file& operator=(const C_safe_file&) = delete;

    /// Creates the temporary file in the target's folder through the core's output file (a
    /// replaced file keeps its mode, a planted link is not followed, a device is written as it
    /// is); false, with errno set, when it cannot be created.
    bool create(const std::string& target);
    /// Appends the bytes; false when they could not all be written.
    bool write(const void* data, std::size_t size);
    /// Closes the temporary file, syncs it and renames it over the target; false (and the
    /// temporary file removed) when a write, the close or the rename failed.
    bool commit();
    /// Closes and removes the temporary file; nothing when none is open.
    void discard();
    bool isOpen() const { return out_ != nullptr; }

private:
    std::unique_ptr<C_output_file> out_;
    bool failed_ = false;
};

/// Adds a temporary file of another kind to those the signal handler removes; the slot for
/// untrack_temporary, -1 when none is free.
int track_temporary(const std::string& path);
void untrack_temporary(int slot);

/// Removes every temporary file still open; only async-signal-safe calls (signal handlers).
void discard_temporary_files_now();

/// True when both paths name the same existing file (links and different spellings included).
bool same_file(const std::string& a, const std::string& b);

} // namespace dxf_common
