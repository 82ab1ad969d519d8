#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real window on the demo set, driven by its test script (SORVANE_TEST_SCRIPT), on Linux or
as the Windows build under Wine, each on its own virtual X display:

  window_script.py --build DIR --platform linux|wine [--screenshot PNG] [--folder NAME] [--keep]

It makes the demo set with sorvane-cli, starts the stand-in Data Analysis (reached over real
DDE: DDEML under Wine, the Linux DDE layer otherwise), starts the window on the data set and the
method, and has the window dump its data grid, wait for a screenshot, select three data files,
press "Quant only", dump the grid again and close.  Then it checks:
  - every step of the script succeeded and the window exited with 0;
  - both dumps equal `sorvane-cli table` for the same data set and configuration (before and
    after the run);
  - the method and column-configuration boxes show their paths, the calibration box its time;
  - the stand-in loaded the method at start-up and quantitated exactly the three data files,
    whose results files (and no others) changed;
  - the settings file Sorvane.XML was written on close, in the settings folder: under Wine the
    common application-data folder (C:\\ProgramData\\Sorvane), and it records the data path.
Under Wine the data set lives on its own drive letter (S:, a Wine drive mapping), and every path
the programs get is a Windows path with backslashes.
Exit status 0 when every check passed; each failure is printed.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

PATIENCE = float(os.environ.get("SORVANE_REALINPUT_PATIENCE", "2"))
SERVICE = "SVWIN%d" % os.getpid()
SELECTED = (2, 4)  # data rows (1-based) that "Quant only" runs on


class Failed(Exception):
    pass


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds * PATIENCE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed("timed out after %.0f s waiting for %s" % (seconds * PATIENCE, what))
        time.sleep(0.2)


class Platform:
    """Where the programs are and how a path is spelled for them."""

    def __init__(self, build, root, display):
        self.build, self.root, self.display = build, root, display

    def env(self):
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        return env


class Linux(Platform):
    name = "linux"

    def __init__(self, build, root, display):
        super().__init__(build, root, display)
        self.settings = root / "settings"
        for folder in ("tmp", "run"):
            (root / folder).mkdir(mode=0o700)

    def program(self, name):
        return [str(self.build / {"sorvane": "app/gui/sorvane", "cli": "app/sorvane-cli",
                                  "standin": "tools/sorvane-standin-da"}[name])]

    def path(self, p):
        return str(p)

    def settings_path(self, name):
        return str(self.settings / name)

    def env(self):
        env = super().env()
        env.update(TMP=str(self.root / "tmp"), TMPDIR=str(self.root / "tmp"),
                   XDG_RUNTIME_DIR=str(self.root / "run"), SORVANE_SETTINGS_DIR=str(self.settings),
                   QT_QPA_PLATFORM="xcb")
        return env

    def prepare(self):
        pass

    def stop(self):
        pass


class Wine(Platform):
    name = "wine"

    def __init__(self, build, root, display):
        super().__init__(build, root, display)
        self.wine = shutil.which("wine64") or shutil.which("wine") or "/usr/lib/wine/wine64"
        self.wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
        self.prefix = root / "wineprefix"
        # The common application-data folder of the Wine prefix.
        self.settings = self.prefix / "drive_c" / "ProgramData" / "Sorvane"

    def program(self, name):
        return [self.wine, str(self.build / {"sorvane": "app/gui/sorvane.exe",
                                             "cli": "app/sorvane-cli.exe",
                                             "standin": "tools/sorvane-standin-da.exe"}[name])]

    def path(self, p):
        """The Windows path: below the scenario's root on drive S:, else on Wine's Z:."""
        p = Path(p)
        try:
            return "S:\\" + str(p.relative_to(self.root)).replace("/", "\\")
        except ValueError:
            return "Z:" + str(p).replace("/", "\\")

    def settings_path(self, name):
        """A file of the settings folder as the window names it."""
        return "C:\\ProgramData\\Sorvane\\" + name

    def env(self):
        env = super().env()
        env.update(WINEPREFIX=str(self.prefix), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d")
        env.pop("SORVANE_SETTINGS_DIR", None)
        return env

    def prepare(self):
        env = self.env()
        subprocess.run([self.wine, "wineboot", "--init"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A fresh prefix has no font behind Windows' dialog font (MS Shell Dlg, the default font
        # of a Qt program on Windows), and Qt's text boxes then draw their text outside the box;
        # a Windows PC has it.  The prefix takes a font of the host instead.
        for name in ("MS Shell Dlg", "MS Shell Dlg 2"):
            subprocess.run([self.wine, "reg", "add",
                            r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes",
                            "/v", name, "/d", "DejaVu Sans", "/f"], env=env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([self.wineserver, "-w"], env=env, check=True)
        drive = self.prefix / "dosdevices" / "s:"
        if not drive.is_symlink():
            drive.symlink_to(self.root)

    def stop(self):
        subprocess.run([self.wineserver, "-k"], env=self.env(), stderr=subprocess.DEVNULL)


def start_display(width=1600, height=1000):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                             "%dx%dx24" % (width, height), "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        raise Failed("Xvfb gave no display number")
    return xvfb, ":" + number


def read_text(path):
    return path.read_bytes().decode("utf-8").replace("\r\n", "\n") if path.exists() else None


def read_boxes(path):
    """The text boxes the window dumped: (object name, text, (x, y, width, height))."""
    boxes = []
    for line in (read_text(path) or "").splitlines():
        parts = line.split("\t")
        if len(parts) == 3:
            boxes.append((parts[0], parts[1], tuple(int(v) for v in parts[2].split(","))))
    return boxes


def text_not_drawn(shot, boxes_file):
    """The method box's text must be drawn inside the box: dark pixels on its white ground."""
    from PIL import Image
    image = Image.open(shot).convert("L")
    for name, text, (x, y, w, h) in read_boxes(boxes_file):
        if name != "edMethod" or not text:
            continue
        inside = image.crop((x + 2, y + 2, x + w - 2, y + h - 2))
        if min(inside.getdata()) > 96:
            return ["the method box shows no text on the screen (%r at %d,%d %dx%d)" %
                    (text, x, y, w, h)]
    return []


def results_times(data):
    return {p.parent.name: p.stat().st_mtime_ns for p in data.glob("*.D/VOCPAH.res")}


def run(args):
    build = Path(args.build).resolve()
    root = Path(tempfile.mkdtemp(prefix="svwinscript-"))
    xvfb, display = start_display()
    plat = (Wine if args.platform == "wine" else Linux)(build, root, display)
    standin = window = None
    failures = []
    try:
        plat.prepare()
        env = plat.env()

        def cli(*words, check=True):
            # The output goes through files, not pipes: the first program of a Wine session
            # starts Wine's services, which inherit its handles and outlive it, so a pipe would
            # not reach its end when the program does.
            with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
                code = subprocess.run(plat.program("cli") + list(words), env=env, stdout=out,
                                      stderr=err).returncode
                out.seek(0)
                err.seek(0)
                r = subprocess.CompletedProcess(words, code, out.read(), err.read())
            if check and r.returncode != 0:
                raise Failed("sorvane-cli %s: exit %d: %s" % (words[0], r.returncode,
                                                              r.stderr.decode(errors="replace")))
            return r

        demo = root / args.folder
        cli("demo", plat.path(demo))
        data, method = demo / "data", demo / "VOCPAH.M"
        plat.settings.mkdir(parents=True, exist_ok=True)
        shutil.copytree(demo / "settings", plat.settings, dirs_exist_ok=True)
        columns = plat.settings / "Default.col"
        table_args = ["--data", plat.path(data), "--method", plat.path(method)]
        if columns.exists():
            table_args += ["--columns", plat.path(columns)]

        # The stand-in, reached once by the CLI before the window starts (it needs a moment).
        log = root / "standin.log"
        standin = subprocess.Popen(plat.program("standin") + [
            SERVICE, "--title", "Data Analysis " + SERVICE, "--log", plat.path(log)],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        probe = ["chemstation", "load-method", "--service", SERVICE, "--data", plat.path(data),
                 "--method", plat.path(method)]
        wait_until(lambda: cli(*probe, check=False).returncode == 0, 30, "the stand-in")
        probe_lines = len(read_text(log).splitlines()) if log.exists() else 0

        before = cli("table", *table_args).stdout.decode("utf-8").replace("\r\n", "\n")
        times = results_times(data)
        out = root / "out"
        out.mkdir()
        shot_done = out / "shot.done"
        script = out / "script.txt"
        script.write_text("\n".join([
            "# written by window_script.py",
            "dump-grid " + plat.path(out / "grid-start.txt"),
            "dump-boxes " + plat.path(out / "boxes.txt"),
            "wait-for " + plat.path(shot_done),
            "select-rows %d %d" % SELECTED,
            "click btQuantOnly",
            "dump-grid " + plat.path(out / "grid-after.txt"),
            "close",
        ]) + "\n")
        trace = out / "script.txt.trace"
        window_env = dict(env, SORVANE_TEST_SCRIPT=plat.path(script))
        started = time.time()
        window_err = open(root / "window.err", "w")
        window = subprocess.Popen(plat.program("sorvane") + [
            SERVICE, "--method", plat.path(method), "--open", plat.path(data)],
            env=window_env, stdout=window_err, stderr=subprocess.STDOUT)

        def traced(word):
            text = read_text(trace) or ""
            if "\nerror " in "\n" + text or window.poll() is not None:
                raise Failed("the window's script stopped: %r (window exit %s)" %
                             (text, window.poll()))
            return ("ok " + word) in text

        wait_until(lambda: traced("dump-boxes"), 120, "the window's first dumps")
        time.sleep(1)  # the grid painted
        if args.screenshot:
            shot = Path(args.screenshot).resolve()
            shot.parent.mkdir(parents=True, exist_ok=True)
            subprocess.run(["import", "-display", display, "-window", "root", str(shot)],
                           check=True)
            colours = subprocess.run(["identify", "-format", "%k", str(shot)],
                                     capture_output=True, text=True).stdout.strip()
            if not colours.isdigit() or int(colours) < 16:
                failures.append("the screenshot is nearly blank (%s colours)" % colours)
            failures += text_not_drawn(shot, out / "boxes.txt")
        shot_done.touch()
        try:
            code = window.wait(240 * PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failed("the window did not close; script trace: %r" % read_text(trace))

        text = read_text(trace) or ""
        steps = [line for line in text.splitlines() if line]
        if code != 0:
            failures.append("the window exited with %d" % code)
        if len(steps) != 7 or not all(s.startswith("ok ") for s in steps):
            failures.append("script steps: %r" % steps)
        if read_text(out / "grid-start.txt") != before:
            failures.append("the grid at start differs from sorvane-cli table:\n%s\n---\n%s" %
                            (read_text(out / "grid-start.txt"), before))
        boxes = {name: text for name, text, _ in read_boxes(out / "boxes.txt")}
        expected = {"edMethod": plat.path(method)}
        if columns.exists():
            expected["edColumnConfiguration"] = plat.settings_path("Default.col")
        for name, text in expected.items():
            if boxes.get(name) != text:
                failures.append("the box %s shows %r, not %r" % (name, boxes.get(name), text))
        if not boxes.get("edCalibrated"):
            failures.append("the box edCalibrated shows no calibration time")
        after = cli("table", *table_args).stdout.decode("utf-8").replace("\r\n", "\n")
        if read_text(out / "grid-after.txt") != after:
            failures.append("the grid after the run differs from sorvane-cli table")

        lines = (read_text(log) or "").splitlines()[probe_lines:]
        if not any("LoadMethod" in line or "LOADMETHOD" in line.upper() for line in lines):
            failures.append("the stand-in loaded no method at the window's start-up:\n" +
                            "\n".join(lines))
        changed = sorted(k for k, t in results_times(data).items() if times.get(k) != t)
        rows = before.splitlines()[2:]
        if len(changed) != SELECTED[1] - SELECTED[0] + 1:
            failures.append("results files changed: %r (expected the %d selected)\n%s" %
                            (changed, SELECTED[1] - SELECTED[0] + 1, "\n".join(lines)))
        for name in changed:
            stem = name[:-2]
            if not any(stem in row for row in rows[SELECTED[0] - 1:SELECTED[1]]):
                failures.append("%s changed but is not among the selected rows" % name)

        xml = plat.settings / "Sorvane.XML"
        if not xml.exists() or xml.stat().st_mtime < started:
            failures.append("Sorvane.XML was not written on close in %s" % plat.settings)
        else:
            content = xml.read_bytes().decode("utf-8", errors="replace")
            if plat.path(data) not in content.replace("\\\\", "\\"):
                failures.append("Sorvane.XML does not record the data path %s" % plat.path(data))
        print("%s: grid %d rows, %d results files quantitated, settings %s" %
              (plat.name, len(rows), len(changed), plat.path(xml)))
    except Failed as e:
        failures.append(str(e))
    finally:
        for p in (window, standin):
            if p and p.poll() is None:
                p.kill()
                p.wait()
        plat.stop()
        xvfb.terminate()
        xvfb.wait()
        err = root / "window.err"
        if failures and err.exists() and err.stat().st_size:
            failures.append("window output:\n" + err.read_text(errors="replace")[-3000:])
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("kept", root)
    for f in failures:
        print("FAILED:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--platform", choices=("linux", "wine"), required=True)
    parser.add_argument("--screenshot")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--folder", default="demo",
                        help="the demo set's folder name (non-ASCII names test the code page)")
    sys.exit(run(parser.parse_args()))
