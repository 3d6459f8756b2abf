// dialogs/digitizer.h - C_digitizer_connection, the record the digitizer command keeps while a
// tablet is connected: the device connection, twelve key texts, two transformations, two
// point lists and a point.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Only the device connection is used; the rest is held for the command. The record opens the
// device it is given and nothing else: a path that is not an existing character device is
// not opened, and no file is ever created, truncated, replaced or removed.
#pragma once
#include "core/file_stream.h"
#include "core/point.h"
#include "core/slist.h"
#include "core/string.h"
#include "core/transform.h"

/// The tablet's device.
constexpr const char* digitizer_device = "/dev/Wendradigi";

class C_digitizer_connection {
public:
    static constexpr int key_count = 12;

    /// Opens the device for reading and then for writing; status -1 if an open failed (the
    /// second open decides), else 0. The baud rate (9600 or 2400, validated by the caller) is
    /// accepted and ignored.
    C_digitizer_connection(const char* device, int baudRate, int* status);
    /// Closes the output (flushed), then the input.
    ~C_digitizer_connection();
    C_digitizer_connection(const C_digitizer_connection&) = delete;
    C_digitizer_connection& operator=(const C_digitizer_connection&) = delete;

    C_input_file& input() { return input_; }
    C_output_file& output() { return output_; }
    C_string& key(int i) { return keys_[i]; }
    C_transform& transform(int i) { return transforms_[i]; }
    C_tslist<C_point>& points(int i) { return points_[i]; }
    C_point& point() { return point_; }

private:
    // Built in this order and destroyed in the reverse one.
    C_input_file input_;
    C_output_file output_;
    C_string keys_[key_count];
    C_transform transforms_[2];
    C_tslist<C_point> points_[2];
    C_point point_;
};
