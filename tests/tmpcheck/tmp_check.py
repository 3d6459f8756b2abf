#!/usr/bin/env python3
# tests/tmpcheck/tmp_check.py - the suite's temporary folder: made empty before the first test,
# every entry a test left there named after the last one.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: tmp_check.py start SUITE | tmp_check.py check SUITE
# Every test runs with TMPDIR=SUITE/tmp, Qt's run-time folder SUITE/runtime and HOME=SUITE/home
# (the user directory a program makes on its first start), so SUITE/tmp is
# the temporary folder of our programs and of nothing else: a file or folder still there at the
# end is a leftover of ours. The system's temporary folder is not looked at: the X server's
# sockets, an editor's or a browser's files and a second build come and go there whatever the
# suite does. The check removes SUITE whatever it finds.
import os
import shutil
import stat
import sys


def start(suite):
    if os.path.lexists(suite):
        st = os.lstat(suite)
        if not stat.S_ISDIR(st.st_mode) or st.st_uid != os.getuid():
            print('tmp_check: %s is not a folder of this user' % suite)
            return 1
        shutil.rmtree(suite)
    os.mkdir(suite, 0o700)
    os.mkdir(os.path.join(suite, 'tmp'), 0o700)
    os.mkdir(os.path.join(suite, 'runtime'), 0o700)
    os.mkdir(os.path.join(suite, 'home'), 0o700)
    # The tests' user directory is there from the start: which test a first start's set-up and
    # its message would fall to depends on the order the tests run in (the set-up itself is
    # tested with homes of its own).
    os.makedirs(os.path.join(suite, 'home', 'Wendra', 'defaults'), 0o700)
    return 0


def check(suite):
    folder = os.path.join(suite, 'tmp')
    left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    for name in left:
        path = os.path.join(folder, name)
        kind = 'folder' if os.path.isdir(path) else 'file'
        print('tmp_check: %s %s left behind in %s' % (kind, name, folder))
    shutil.rmtree(suite, ignore_errors=True)
    if left:
        print('tmp_check: %d entr%s left in the temporary folder' % (len(left), 'y' if len(left) == 1 else 'ies'))
        return 1
    print('tmp_check: the temporary folder is as empty as before the suite')
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in ('start', 'check'):
        print('usage: tmp_check.py start|check DIR', file=sys.stderr)
        sys.exit(2)
    sys.exit(start(sys.argv[2]) if sys.argv[1] == 'start' else check(sys.argv[2]))
