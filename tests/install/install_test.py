#!/usr/bin/env python3
# tests/install/install_test.py - installs the build into a temporary prefix and runs the
# installed programs there, away from the source and build trees and without WENDRA: each
# finds its data from its own executable; a copy outside the prefix finds none and says where
# it looked. A new user on a fresh machine (empty home and temporary folders, PATH=/usr/bin:/bin)
# starts the drawing program, converts a folder to PDF, and takes a DXF file in and out through
# the translator.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: install_test.py CMAKE BUILD_DIR SOURCE_DIR
import os
import shutil
import stat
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
                     'felsway/msc/zv_de.msg', 'felsway/msc/zv_en.msg', 'felsway/msc/zv_ge.msg', 'felsway/assign/iges',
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
            self.assertIn('menucraft: unbekannte Option\nAufruf: menucraft [-d] [-noline] [-menue BREITEx', out)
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


SYSTEM_PYTHON = '/usr/bin/python3'


def ezdxf_here():
    return subprocess.run([SYSTEM_PYTHON, '-c', 'import ezdxf'], capture_output=True).returncode == 0


def dark_pixels(pgm):
    """The pixels darker than mid-grey of a binary PGM file (pdftoppm -gray)."""
    with open(pgm, 'rb') as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b'#':
            at = data.index(b'\n', at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b'P5', fields
    pixels = data[at + 1:]
    return sum(1 for b in pixels if b < 128), len(pixels)


class New_user(unittest.TestCase):
    """A user who never ran the program, on a machine with nothing of it but the installation."""

    @classmethod
    def setUpClass(cls):
        Installation.setUpClass.__func__(cls)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.here = tempfile.mkdtemp(prefix='user-', dir=self.root)
        self.home = os.path.join(self.here, 'home')
        self.tmp = os.path.join(self.here, 'tmp')
        self.cwd = os.path.join(self.here, 'cwd')
        for d in (self.home, self.tmp, self.cwd):
            os.makedirs(d)

    def env(self, **extra):
        env = {'PATH': '/usr/bin:/bin', 'HOME': self.home, 'TMPDIR': self.tmp, 'LANG': 'C.UTF-8',
               'QT_QPA_PLATFORM': 'offscreen'}
        # The sanitizer build's settings (its suppressions of the system libraries' leaks) are
        # the build's, not the new user's.
        env.update({k: v for k, v in os.environ.items() if k.endswith('SAN_OPTIONS')})
        env.update(extra)
        return env

    def program(self, argv, env=None, timeout=120):
        p = subprocess.run(argv, cwd=self.cwd, env=env or self.env(), capture_output=True, timeout=timeout,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')

    def assert_nothing_in_the_working_directory(self):
        self.assertEqual(os.listdir(self.cwd), [])
        # The temporary folder holds the private exchange folder at most (and Qt's run-time folder,
        # without XDG_RUNTIME_DIR), and no converter's work folder is left in it or in the user
        # directory.
        left = {n for n in os.listdir(self.tmp) if not n.startswith('runtime-')}
        self.assertLessEqual(left, {'wendra-%d' % os.getuid()})
        for folder in (os.path.join(self.tmp, 'wendra-%d' % os.getuid()), os.path.join(self.home, 'Wendra')):
            if os.path.isdir(folder):
                self.assertEqual([n for n in os.listdir(folder) if n.startswith(('conv-', 'kept-'))], [], folder)

    def assert_user_directory_made(self, err):
        user = os.path.join(self.home, 'Wendra')
        self.assertTrue(os.path.isdir(os.path.join(user, 'defaults')), err)
        self.assertEqual(stat.S_IMODE(os.stat(user).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(user, 'defaults')).st_mode), 0o700)
        for name in ('wendra_colors.cfg', 'pdf.cfg', 'tiff.cfg', 'jpg.cfg'):
            self.assertTrue(os.path.isfile(os.path.join(user, 'defaults', name)), name)
        self.assertIn('Benutzerverzeichnis %s angelegt' % user, err)

    def test_the_first_start_makes_the_user_directory(self):
        xvfb = shutil.which('Xvfb', path='/usr/bin:/bin')
        if not xvfb:
            self.skipTest('Xvfb missing')
        script = os.path.join(self.here, 'script.txt')
        with open(script, 'w') as f:
            f.write('wait 300\nquit\n')
        read, write = os.pipe()
        server = subprocess.Popen([xvfb, '-displayfd', str(write), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                                  pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        try:
            with os.fdopen(read) as f:
                display = f.readline().strip()
            self.assertTrue(display, 'Xvfb gave no display')
            env = self.env(DISPLAY=':' + display, QT_QPA_PLATFORM='xcb', WENDRA_SELFTEST=script)
            code, out, err = self.program([os.path.join(self.bin, 'wendra')], env)
        finally:
            server.terminate()
            server.wait(timeout=30)
        self.assertEqual(code, 0, out + err)
        self.assert_user_directory_made(err)
        self.assert_nothing_in_the_working_directory()
        # The second start finds it and says nothing of it.
        code, out, err = self.program([os.path.join(self.bin, 'wendra'), '-pdf_convert', os.path.join(self.here, 'none')])
        self.assertNotIn('Benutzerverzeichnis', err)

    def test_a_folder_to_pdf(self):
        for tool in ('hp2xx', 'ps2pdf', 'pdftoppm'):
            if not shutil.which(tool, path='/usr/bin:/bin'):
                self.skipTest(tool + ' missing')
        folder = os.path.join(self.here, 'Zeichnungen')
        os.makedirs(folder)
        shutil.copy(os.path.join(SOURCE, 'data', 'samples', 'sample.wdn'), folder)
        code, out, err = self.program([os.path.join(self.bin, 'wendra'), '-pdf_convert', folder])
        self.assertEqual(code, 0, out + err)
        self.assertIn('1 Datei umgewandelt', out)
        self.assertNotIn('c:\\', out + err)
        pdf = os.path.join(folder, 'sample.pdf')
        self.assertTrue(os.path.isfile(pdf), out + err)
        subprocess.run(['pdftoppm', '-gray', '-r', '30', '-singlefile', pdf, os.path.join(self.here, 'page')], check=True)
        dark, total = dark_pixels(os.path.join(self.here, 'page.pgm'))
        self.assertGreater(dark, 200, 'the page is empty')
        self.assertLess(dark, total // 2, 'the page is dark all over')
        self.assert_user_directory_made(err)
        self.assert_nothing_in_the_working_directory()
        self.assertEqual(sorted(os.listdir(folder)), ['sample.pdf', 'sample.wdn'])

    def translator_config(self, shipped, **keys):
        """The installed configuration with its protocol and temporaries in this user's folders."""
        with open(os.path.join(self.prefix, 'share', 'wendra', 'felsway', shipped), encoding='latin-1') as f:
            lines = [l for l in f.read().split('\n') if not l.split()[:1] or l.split()[0] not in ('TR_PROT', 'TR_TEMP')]
        lines += ['TR_PROT %s/' % self.here, 'TR_TEMP %s/' % self.tmp, 'TR_LANG english']
        lines += ['%s %s' % kv for kv in keys.items()]
        config = os.path.join(self.here, shipped)
        with open(config, 'w', encoding='latin-1') as f:
            f.write('\n'.join(lines) + '\n')
        return config

    def test_a_dxf_file_in(self):
        if not ezdxf_here():
            self.skipTest('ezdxf missing')
        dxf = os.path.join(self.here, 'in.dxf')
        subprocess.run([SYSTEM_PYTHON, '-c', 'import ezdxf, sys\n'
                        'd = ezdxf.new("R2000")\n'
                        'm = d.modelspace()\n'
                        'm.add_line((0, 0), (100, 0))\n'
                        'm.add_line((100, 0), (100, 50))\n'
                        'm.add_circle((50, 25), 10)\n'
                        'd.saveas(sys.argv[1])\n', dxf], check=True)
        config = self.translator_config('dxf2drw_neu.cfg')
        script = os.path.join(self.here, 'in.aql')
        code, out, err = self.program([os.path.join(self.bin, 'felsway'), '-dxf2drw', dxf, script, config])
        self.assertEqual(code, 0, out + err)
        drawing = os.path.join(self.here, 'in.wdn')
        code, out, err = self.program([os.path.join(self.bin, 'aqlrun'), '--drawing', drawing, '--config', config, script])
        self.assertEqual(code, 0, out + err)
        code, out, err = self.program([os.path.join(self.bin, 'drwdump'), drawing])
        self.assertEqual(code, 0, err)
        self.assertEqual(out.count('I am a CLINE'), 2, out)
        self.assertEqual(out.count('I am a CCIRCLE') + out.count('I am a CARC'), 1, out)
        self.assert_nothing_in_the_working_directory()

    def acad_version(self, options, config):
        dxf = os.path.join(self.here, 'out.dxf')
        if os.path.exists(dxf):
            os.remove(dxf)
        text = os.path.join(SOURCE, 'tests', 'corpus', 'text_export', 'demo.txt')
        code, out, err = self.program([os.path.join(self.bin, 'felsway'), '-drw2dxf', dxf, text, config] + options)
        self.assertEqual(code, 0, out + err)
        p = subprocess.run([SYSTEM_PYTHON, '-c', 'import ezdxf, sys; print(ezdxf.readfile(sys.argv[1]).header["$ACADVER"])', dxf],
                           capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        return p.stdout.strip()

    def test_a_dxf_2018_file_out(self):
        if not ezdxf_here():
            self.skipTest('ezdxf missing')
        # The shipped configuration's release is 14; the command line's word wins over it.
        config = self.translator_config('drw2dxf_neu.cfg')
        version = self.acad_version(['-acad', '2018'], config)
        self.assertEqual(version, 'AC1032')
        self.assert_nothing_in_the_working_directory()

if __name__ == '__main__':
    if CMAKE is None:
        sys.exit('usage: install_test.py CMAKE BUILD_DIR SOURCE_DIR')
    unittest.main(argv=sys.argv[:1], verbosity=2)
