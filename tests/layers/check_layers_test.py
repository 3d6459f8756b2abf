#!/usr/bin/env python3
# tests/layers/check_layers_test.py - the include check on small trees: a planted wrong-way
# include fails, includes downwards and listed exceptions pass.
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), '..', '..', 'scripts', 'check_layers.py')


def tree(files):
    root = tempfile.mkdtemp(prefix='layers-')
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            f.write(text)
    return root


def run(root):
    p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return p.returncode, p.stdout


class CheckLayers(unittest.TestCase):
    def test_downward_includes_pass(self):
        root = tree({
            'core/string.h': '',
            'elements/geometry/segment.h': '#include "core/string.h"\n',
            'core/display/display.cpp': '#include "elements/geometry/segment.h"\n#include <vector>\n',
            'core/database/database.cpp': '#include "elements/base/geometric.h"\n',
            'elements/base/geometric.h': '#include "core/display/display.h"\n',
            'core/display/display.h': '',
        })
        self.assertEqual(run(root), (0, 'check_layers: every include keeps the layer order\n'))

    def test_wrong_way_include_fails_with_its_place(self):
        root = tree({
            'core/string.h': '',
            'core/point.cpp': '// a value\n#include "core/string.h"\n#include "shell/settings/settings.h"\n',
            'shell/settings/settings.h': '',
        })
        code, out = run(root)
        self.assertEqual(code, 1)
        self.assertIn('core/point.cpp:3: includes shell/settings/settings.h', out)
        self.assertIn('1 include(s)', out)

    def test_sub_folder_takes_its_own_layer(self):
        # core/display is above core: the base may not include it, it may include the base.
        root = tree({
            'core/box.h': '#include "core/display/frame.h"\n',
            'core/display/frame.h': '#include "core/box.h"\n',
        })
        code, out = run(root)
        self.assertEqual(code, 1)
        self.assertIn('core/box.h:1', out)
        self.assertNotIn('core/display/frame.h:1', out)

    def test_listed_exception_passes_and_others_do_not(self):
        root = tree({
            'core/database/database.h': '',
            'elements/arc/fillet.cpp': '#include "core/database/database.h"\n',
            'elements/arc/arc.cpp': '#include "core/database/database.h"\n',
        })
        code, out = run(root)
        self.assertEqual(code, 1)
        self.assertNotIn('fillet.cpp', out)
        self.assertIn('elements/arc/arc.cpp:1', out)

    def test_translator_and_drawing_program_share_nothing(self):
        root = tree({
            'core/string.h': '',
            'felsway/src/classlib/oxu_string.h': '',
            'felsway/src/entity/ldv.cpp': '#include "core/string.h"\n#include "classlib/oxu_string.h"\n',
        })
        code, out = run(root)
        self.assertEqual(code, 1)
        self.assertIn('felsway/src/entity/ldv.cpp:1', out)
        self.assertIn('share no code', out)
        self.assertNotIn('ldv.cpp:2', out)


if __name__ == '__main__':
    unittest.main()
