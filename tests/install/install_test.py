#!/usr/bin/env python3
# tests/install/install_test.py - installs the build into a temporary prefix and runs the
# installed programs there, away from the source and build trees and without WENDRA: each
# finds its data from its own executable; a copy outside the prefix finds none and says where
# it looked.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: install_test.py CMAKE BUILD_DIR SOURCE_DIR
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CMAKE, BUILD, SOURCE = sys.argv[1:4] if len(sys.argv) >= 4 else (None, '', '')
BUILD, SOURCE = os.path.abspath(BUILD), os.path.abspath(SOURCE)
CORPUS = os.path.join(SOURCE or '', 'tests', 'corpus', 'drawing')


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ('WENDRA', 'WENDRA_TEST_DATA', 'WENDRA_SOURCE_DIR')}
    env['QT_QPA_PLATFORM'] = 'offscreen'
    env.update(extra)
    return env


def run(argv, cwd, env=None):
    p = subprocess.run(argv, cwd=cwd, env=env or clean_env(), capture_output=True, timeout=120,
                       stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout.decode('latin-1'), p.stderr.decode('latin-1')


class Installation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix='wendra-install-')
        cls.prefix = os.path.join(cls.root, 'prefix')
        cls.work = os.path.join(cls.root, 'work')
        os.makedirs(cls.work)
        p = subprocess.run([CMAKE, '--install', BUILD, '--prefix', cls.prefix], capture_output=True, text=True)
        if p.returncode != 0:
            raise RuntimeError('cmake --install failed:\n' + p.stdout + p.stderr)
        cls.bin = os.path.join(cls.prefix, 'bin')
        # A translator configuration whose protocol and temporaries go to the work folder.
        cls.config = os.path.join(cls.work, 'run.config')
        with open(cls.config, 'w') as f:
            f.write('TR_PROT %s/\nTR_TEMP %s/\nTR_LANG english\n' % (cls.work, cls.work))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def copy_elsewhere(self, program):
        folder = tempfile.mkdtemp(prefix='copy-', dir=self.root)
        target = os.path.join(folder, program)
        shutil.copy2(os.path.join(self.bin, program), target)
        # Programs of a build with shared libraries take them along (their run path is ../lib).
        libs = os.path.join(self.prefix, 'lib')
        if os.path.isdir(libs):
            shutil.copytree(libs, os.path.join(self.root, 'lib'), dirs_exist_ok=True)
        return folder, target

    def test_layout(self):
        for name in ['bin/wendra', 'bin/felsway', 'bin/drwdump', 'bin/aqlrun', 'bin/aqlrun_drawing', 'bin/qcolormix',
                     'bin/colorblend', 'bin/zivazodiver', 'bin/pickfile', 'bin/drwpeek', 'bin/menucraft',
                     'bin/xmenucraft', 'bin/iconpaint', 'bin/me_bitmap', 'bin/iges2drw', 'bin/drw2iges',
                     'bin/areacalc']:
            self.assertTrue(os.access(os.path.join(self.prefix, name), os.X_OK), name)
        for name in ['lib/messages_qt', 'lib/linestyles', 'font/std', 'lib/pickfile.txt',
                     'lib/messages_colorblend', 'lib/messages_math', 'lib/colorblend/menucolors.cbd', 'lib/trov_werkstoff.txt',
                     'lib/trov_oberflaeche.txt', 'lib/cdb.appinfo', 'lib/cdb_or.appinfo',
                     'tiff/tiff.cfg', 'tiff/jpg.cfg', 'tiff/pdf.cfg',
                     'menu/me_std_user', 'menu/me_std_developer', 'menu/me_std_alp',
                     'lib/busy.cmb', 'lib/std.cmb',
                     'felsway/msc/zv_de.msg', 'felsway/msc/zv_en.msg', 'felsway/assign/iges',
                     'lib/messages_iges', 'iges/iges2drw.cfg', 'iges/RUV_FN1.TAB', 'iges/drw2iges.cfg',
                     'iges/zev_start.dat']:
            self.assertTrue(os.path.exists(os.path.join(self.prefix, 'share', 'wendra', name)), name)
        # Nothing of the installation points back into the trees it came from.
        for folder, _, files in os.walk(self.prefix):
            for f in files:
                self.assertFalse(os.path.islink(os.path.join(folder, f)), f)

    def test_menu_editors_find_their_catalogue(self):
        # The catalogue is read before the options: a bad option gives the usage (2), a missing
        # catalogue would end the editor with 1.
        for program in ('menucraft', 'xmenucraft'):
            code, out, err = run([os.path.join(self.bin, program), '-x'], self.work)
            self.assertEqual(code, 2, program + err)
            self.assertIn('Usage: menucraft [-d] [-noline] [-menue WIDTHxHIGHT]', out)
        folder, copy = self.copy_elsewhere('menucraft')
        code, _, err = run([copy, '-x'], self.work)
        self.assertEqual(code, 1)
        self.assertIn("C_message::load: can't open input file", err)

    def test_felsway_help(self):
        code, out, _ = run([os.path.join(self.bin, 'felsway'), '-help'], self.work)
        self.assertEqual(code, 1)
        self.assertIn("-> how to use 'Felsway", out)

    def test_felsway_finds_its_data_folder(self):
        # Found by path and found along PATH (argv[0] is then the bare name): the run gets past
        # the configuration and the catalogue (17 would be a missing data folder) to the input.
        for argv0, env in [(os.path.join(self.bin, 'felsway'), clean_env()),
                           ('felsway', clean_env(PATH=self.bin + os.pathsep + os.environ.get('PATH', '')))]:
            p = subprocess.run([argv0, '-post', 'missing.igs', 'out.aql', self.config], cwd=self.work, env=env,
                               capture_output=True, timeout=120, stdin=subprocess.DEVNULL)
            out = p.stdout.decode('latin-1')
            self.assertEqual(p.returncode, 14, argv0 + '\n' + out)
            self.assertIn('ERROR (980)', out)
            self.assertIn('The file missing.igs cannot be opened.', out)  # the installed catalogue's text

    def test_copied_felsway_names_the_folder_it_sought(self):
        folder, program = self.copy_elsewhere('felsway')
        code, out, _ = run([program, '-post', 'missing.igs', 'out.aql', self.config], self.work)
        self.assertEqual(code, 17, out)
        self.assertIn('No read access to %s/felsway/assign/iges/ !' % folder, out)
        self.assertNotIn(SOURCE, out)

    def test_areacalc_labels_from_the_installation(self):
        user = tempfile.mkdtemp(prefix='areacalc-user-', dir=self.root)
        os.makedirs(os.path.join(user, 'defaults'))
        with open(os.path.join(user, 'Modul_in.math'), 'w') as f:
            f.write('{\nCONTOUR_+\nL 0 0 4 0\nL 4 0 4 2\nL 4 2 0 2\nL 0 2 0 0\n}\n')
        p = subprocess.run([os.path.join(self.bin, 'areacalc'), 's'], cwd=self.work,
                           env=clean_env(WDN_USERDIR=user, HOME=os.path.join(user, 'none')),
                           capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual(p.returncode, 0, p.stdout)
        with open(os.path.join(user, 'Modul_out.math'), encoding='latin-1') as f:
            self.assertEqual(f.read(), '\nFl\xe4che = 8.000000000000\n')

    def test_drwdump(self):
        drwdump = os.path.join(self.bin, 'drwdump')
        code, out, err = run([drwdump, os.path.join(CORPUS, 'native_902.wdb')], self.work)
        self.assertEqual(code, 0, err)
        self.assertIn('version: 902', out)
        self.assertIn('elements: ', out)
        # An older-layout drawing shows a catalogue message: the catalogue of share/wendra/lib.
        old = os.path.join(CORPUS, 'old_layout_205.drw')
        code, out, err = run([drwdump, old], self.work)
        self.assertEqual(code, 0, err)
        self.assertNotIn('C_message::load', err)
        # A copy outside the prefix has no installation directory, and no source tree either.
        _, copy = self.copy_elsewhere('drwdump')
        code, out, err = run([copy, old], self.work)
        self.assertIn('C_message::load', err)

    def test_iges2drw(self):
        # The installed converter finds its catalogue and configuration in share/wendra.
        iges = os.path.join(SOURCE, 'tests', 'corpus', 'igeslib', 'structures_and_matrices.igs')
        drawing = os.path.join(self.work, 'converted.wdn')
        code, out, err = run([os.path.join(self.bin, 'iges2drw'), iges, drawing], self.work,
                             clean_env(WDN_USERDIR=self.work, HOME=self.work))
        self.assertEqual(code, 0, out + err)
        self.assertIn('Umsetzung beendet', out)
        code, out, err = run([os.path.join(self.bin, 'drwdump'), drawing], self.work)
        self.assertEqual(code, 0, err)
        self.assertIn('I am a CARC', out)
        with open(drawing + '.log', encoding='latin-1') as f:
            self.assertIn('map:drawing_to_0=1', f.read())

    def test_drw2iges(self):
        # The installed converter finds its catalogue, configuration and Start template in
        # share/wendra.
        drawing = os.path.join(SOURCE, 'data', 'samples', 'sample.wdn')
        iges = os.path.join(self.work, 'sample.igs')
        code, out, err = run([os.path.join(self.bin, 'drw2iges'), drawing, iges], self.work,
                             clean_env(WDN_USERDIR=self.work, HOME=self.work))
        self.assertEqual(code, 0, out + err)
        self.assertIn('Umsetzung beendet', out)
        with open(iges, encoding='latin-1') as f:
            text = f.read()
        self.assertIn('DIE ANGABEN DIESER DATEI SIND OHNE GEWAEHR.', text)
        self.assertIn('110,', text)
        with open(iges + '.log', encoding='latin-1') as f:
            self.assertIn('map:geogrpstruct=1', f.read())

    def test_aqlrun(self):
        script = os.path.join(self.work, 'hello.aql')
        with open(script, 'w') as f:
            f.write('`hallo `[aql_arg_1] nl\n')
        code, out, err = run([os.path.join(self.bin, 'aqlrun'), script, 'welt'], self.work)
        self.assertEqual(code, 0, err)
        self.assertIn('hallo welt', out)


if __name__ == '__main__':
    if CMAKE is None:
        sys.exit('usage: install_test.py CMAKE BUILD_DIR SOURCE_DIR')
    unittest.main(argv=sys.argv[:1], verbosity=2)
