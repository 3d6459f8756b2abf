#!/usr/bin/env python3
# tests/tmpcheck/tmp_check_test.py - the leftover check on a suite of its own: a program of ours
# that leaves a file in its temporary folder fails it, while another program keeps writing
# files into the system's temporary folder, and an X server's socket folder appears there,
# which never do.
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'tmp_check.py')

# A program of ours as the suite starts it: its temporary files go where TMPDIR says.
PLANTED = r'''
import os, sys, tempfile
fd, name = tempfile.mkstemp(prefix='planted-')
os.close(fd)
if sys.argv[1] == 'cleans':
    os.remove(name)
'''


class Outside_writer:
    """Another program of this user writing and keeping files in the system's temporary folder
    for as long as the suite runs."""

    def __init__(self, folder):
        self.folder = folder
        self.made = []
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run)

    def run(self):
        while not self.stop.is_set():
            fd, name = tempfile.mkstemp(prefix='editor-swap-', dir=self.folder)
            os.close(fd)
            self.made.append(name)
            self.stop.wait(0.05)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()
        for name in self.made:
            os.remove(name)


class Tmp_check(unittest.TestCase):
    def setUp(self):
        # The suite under test lies in this test's own temporary folder; the system's
        # temporary folder is where an outside program writes (the real one: the check must not
        # look there whatever happens in it).
        self.base = tempfile.mkdtemp(prefix='tmpcheck-')
        self.suite = os.path.join(self.base, 'wendra-suite-test')
        self.system = os.environ.get('WENDRA_SYSTEM_TMP', '/tmp')

    def tearDown(self):
        shutil.rmtree(self.base, ignore_errors=True)

    def run_check(self, action):
        return subprocess.run([sys.executable, CHECK, action, self.suite], capture_output=True, text=True)

    def run_suite(self, behaviour):
        """start, one program of ours with the suite's TMPDIR, check; the check's result."""
        self.assertEqual(self.run_check('start').returncode, 0)
        env = dict(os.environ, TMPDIR=os.path.join(self.suite, 'tmp'))
        with Outside_writer(self.system) as outside:
            # A folder that appears there during the suite and stays, as the X server's socket
            # folder does on a machine where no X server ran before (the real one is shared with
            # the X servers of the suite running beside this test, so a stand-in name).
            x11 = tempfile.mkdtemp(prefix='.X11-unix-', dir=self.system)
            try:
                subprocess.run([sys.executable, '-c', PLANTED, behaviour], env=env, check=True)
                result = self.run_check('check')
            finally:
                os.rmdir(x11)
            self.assertTrue(outside.made)
        return result

    def test_a_program_that_leaves_a_file_fails_the_check(self):
        r = self.run_suite('leaves')
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn('file planted-', r.stdout)
        self.assertIn('1 entry left', r.stdout)
        self.assertNotIn('editor-swap-', r.stdout)
        self.assertNotIn('.X11-unix-', r.stdout)
        self.assertFalse(os.path.exists(self.suite))

    def test_what_others_write_in_the_system_folder_passes(self):
        r = self.run_suite('cleans')
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn('as empty as before', r.stdout)
        self.assertFalse(os.path.exists(self.suite))

    def test_a_suite_folder_of_another_kind_is_refused(self):
        with open(self.suite, 'w') as f:
            f.write('x')
        r = self.run_check('start')
        self.assertEqual(r.returncode, 1)
        self.assertIn('is not a folder of this user', r.stdout)


if __name__ == '__main__':
    unittest.main()
