#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real window on the demo set, driven by its test script (SORVANE_TEST_SCRIPT), on Linux or
as the Windows build under Wine, each on its own virtual X display:

  window_script.py --build DIR --platform linux|wine [--scenario quant|copy-method]
                   [--screenshot PNG] [--folder NAME] [--keep]

Both scenarios make the demo set with sorvane-cli, start the stand-in Data Analysis (reached over
real DDE: DDEML under Wine, the Linux DDE layer otherwise) and start the window on the data set
and the method.

quant (the default): the window dumps its data grid, waits for a screenshot, selects three data
files, presses "Quant only", dumps the grid again and closes.  Then it checks:
  - every step of the script succeeded and the window exited with 0;
  - both dumps equal `sorvane-cli table` for the same data set and configuration (before and
    after the run);
  - the method and column-configuration boxes show their paths, the calibration box its time;
  - the stand-in loaded the method at start-up and quantitated exactly the three data files,
    whose results files (and no others) changed;
  - the settings file Sorvane.XML was written on close, in the settings folder: under Wine the
    common application-data folder (C:\\ProgramData\\Sorvane), and it records the data path.

copy-method (Wine only): "Copy method from ..." with the data folder (data folders, no method) as
the destination, through Windows' own folder dialog (Wine's IFileDialog, whose windows are X
windows on the display, driven with xdotool: the path typed into its name box, then Return):
  1. a folder that is not a method (the demo's settings folder) is refused: "Please select a
     method" (Return dismisses it) and the dialog opens again, now in the demo's folder (the
     screenshot is taken here); the method folder is then copied into the data folder, file for
     file, the method box shows the copy and the stand-in loads it;
  2. the same method again, a file added to it meanwhile: "Method exists. Overwrite?" is answered
     Cancel (Escape) and the copy stays as it was;
  3. once more, answered OK: the copy now has the added file, nothing is left beside it;
  4. the dialog is cancelled (Escape): nothing changes;
and on close Sorvane.XML records the demo's folder as the dialog's folder for next time.  Every
wait has a limit; a failure lists the windows on the display and saves a screenshot of it.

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
    english_dialogs = False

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
        if self.english_dialogs:  # Wine's own dialogs take their language from LC_MESSAGES
            if "LC_ALL" in env:
                env["LANG"] = env.pop("LC_ALL")
            env["LC_MESSAGES"] = "C.UTF-8"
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


def folder_contents(folder):
    """A folder's tree: relative path -> bytes for a file, None for a folder."""
    if not folder.is_dir():
        return None
    return {str(p.relative_to(folder)): (p.read_bytes() if p.is_file() else None)
            for p in sorted(folder.rglob("*"))}


def colour_count(png):
    colours = subprocess.run(["identify", "-format", "%k", str(png)],
                             capture_output=True, text=True).stdout.strip()
    return int(colours) if colours.isdigit() else 0


class Screen:
    """The X display as xdotool sees it: Wine's windows, found by name, typed into."""

    def __init__(self, display, env):
        self.display, self.env = display, env

    def xdotool(self, *words):
        try:
            r = subprocess.run(["xdotool"] + list(words), env=self.env, capture_output=True,
                               text=True, timeout=10 * PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failed("xdotool %s did not return" % " ".join(words))
        return r.stdout

    def visible(self, name):
        """The ids of the mapped windows whose name matches the regular expression NAME."""
        return [int(w) for w in self.xdotool("search", "--onlyvisible", "--name", name).split()]

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", str(window)).split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def describe(self):
        lines = []
        for w in self.visible("."):
            try:
                x, y, width, height = self.geometry(w)
            except (KeyError, ValueError):
                x = y = width = height = 0
            lines.append("  %d %r %dx%d+%d+%d" % (w, self.xdotool("getwindowname", str(w))
                                                  .rstrip("\n"), width, height, x, y))
        return "windows on the display:\n" + ("\n".join(lines) or "  (none)")

    def shoot(self, png, crop=None):
        png.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-display", self.display, "-window", "root", str(png)],
                       check=True, timeout=30)
        if crop:
            x, y, width, height = crop
            subprocess.run(["convert", str(png), "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                            "+repage", str(png)], check=True, timeout=30)

    def type_into(self, window, text, *keys):
        """Focuses WINDOW, types TEXT into its focused control, then presses KEYS."""
        self.xdotool("windowfocus", "--sync", str(window))
        if text:
            self.xdotool("type", "--clearmodifiers", "--delay", "40", text)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)


def run(args):
    build = Path(args.build).resolve()
    root = Path(tempfile.mkdtemp(prefix="svwinscript-"))
    xvfb, display = start_display()
    plat = (Wine if args.platform == "wine" else Linux)(build, root, display)
    processes = []
    failures = []
    try:
        if args.scenario == "copy-method":
            if plat.name != "wine":
                raise Failed("the copy-method scenario drives Windows' folder dialog: Wine only")
            # The dialogs' captions in English, whatever the machine's language.
            plat.english_dialogs = True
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

        # The stand-in, reached once by the CLI before the window starts (it needs a moment).
        log = root / "standin.log"
        processes.append(subprocess.Popen(plat.program("standin") + [
            SERVICE, "--title", "Data Analysis " + SERVICE, "--log", plat.path(log)],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        probe = ["chemstation", "load-method", "--service", SERVICE, "--data", plat.path(data),
                 "--method", plat.path(method)]
        wait_until(lambda: cli(*probe, check=False).returncode == 0, 30, "the stand-in")
        probe_lines = len(read_text(log).splitlines()) if log.exists() else 0

        out = root / "out"
        out.mkdir()
        script = out / "script.txt"
        trace = out / "script.txt.trace"
        window = None

        def start_window(steps):
            nonlocal window
            script.write_text("\n".join(["# written by window_script.py"] + steps) + "\n")
            window_env = dict(env, SORVANE_TEST_SCRIPT=plat.path(script))
            window_err = open(root / "window.err", "w")
            window = subprocess.Popen(plat.program("sorvane") + [
                SERVICE, "--method", plat.path(method), "--open", plat.path(data)],
                env=window_env, stdout=window_err, stderr=subprocess.STDOUT)
            processes.append(window)
            return time.time()

        def done(step):
            """How many times STEP has succeeded; fails once the script stopped."""
            text = read_text(trace) or ""
            if "\nerror " in "\n" + text or window.poll() is not None:
                raise Failed("the window's script stopped: %r (window exit %s)" %
                             (text, window.poll()))
            return sum(1 for line in text.splitlines() if line == "ok " + step)

        def finish(count):
            """Waits for the window to close; checks its exit and its COUNT steps."""
            try:
                code = window.wait(240 * PATIENCE)
            except subprocess.TimeoutExpired:
                raise Failed("the window did not close; script trace: %r" % read_text(trace))
            steps = [line for line in (read_text(trace) or "").splitlines() if line]
            if code != 0:
                failures.append("the window exited with %d" % code)
            if len(steps) != count or not all(s.startswith("ok ") for s in steps):
                failures.append("script steps: %r" % steps)

        def standin_lines():
            return (read_text(log) or "").splitlines()[probe_lines:]

        ctx = dict(plat=plat, env=env, display=display, cli=cli, demo=demo, data=data,
                   method=method, out=out, start_window=start_window, done=done, finish=finish,
                   standin_lines=standin_lines, failures=failures, args=args)
        if args.scenario == "copy-method":
            copy_method_scenario(**ctx)
        else:
            quant_scenario(**ctx)
    except Failed as e:
        failures.append(str(e))
    finally:
        for p in reversed(processes):
            if p.poll() is None:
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


def check_settings_file(plat, started, failures, expected):
    """Sorvane.XML written on close, holding each of EXPECTED (paths, separators as given)."""
    xml = plat.settings / "Sorvane.XML"
    if not xml.exists() or xml.stat().st_mtime < started:
        failures.append("Sorvane.XML was not written on close in %s" % plat.settings)
        return xml
    content = xml.read_bytes().decode("utf-8", errors="replace").replace("\\\\", "\\")
    for what, text in expected:
        if text not in content:
            failures.append("Sorvane.XML does not record %s %s" % (what, text))
    return xml


def quant_scenario(plat, env, display, cli, demo, data, method, out, start_window, done, finish,
                   standin_lines, failures, args, **_):
    columns = plat.settings / "Default.col"
    table_args = ["--data", plat.path(data), "--method", plat.path(method)]
    if columns.exists():
        table_args += ["--columns", plat.path(columns)]
    before = cli("table", *table_args).stdout.decode("utf-8").replace("\r\n", "\n")
    times = results_times(data)
    shot_done = out / "shot.done"
    started = start_window([
        "dump-grid " + plat.path(out / "grid-start.txt"),
        "dump-boxes " + plat.path(out / "boxes.txt"),
        "wait-for " + plat.path(shot_done),
        "select-rows %d %d" % SELECTED,
        "click btQuantOnly",
        "dump-grid " + plat.path(out / "grid-after.txt"),
        "close",
    ])
    wait_until(lambda: done("dump-boxes " + plat.path(out / "boxes.txt")), 120,
               "the window's first dumps")
    time.sleep(1)  # the grid painted
    if args.screenshot:
        shot = Path(args.screenshot).resolve()
        Screen(display, env).shoot(shot)
        colours = colour_count(shot)
        if colours < 16:
            failures.append("the screenshot is nearly blank (%s colours)" % colours)
        failures += text_not_drawn(shot, out / "boxes.txt")
    shot_done.touch()
    finish(7)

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

    lines = standin_lines()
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

    xml = check_settings_file(plat, started, failures, [("the data path", plat.path(data))])
    print("%s: grid %d rows, %d results files quantitated, settings %s" %
          (plat.name, len(rows), len(changed), plat.path(xml)))


FOLDER_DIALOG = "^Select Folder$"  # the caption of Wine's folder dialog
MESSAGE_BOX = "^Sorvane$"  # the window's message boxes


def copy_method_scenario(plat, env, display, demo, data, method, out, start_window, done,
                         finish, standin_lines, failures, args, **_):
    screen = Screen(display, env)
    copy = data / method.name
    refused = demo / "settings"  # a folder, not a method
    added = "ADDED.TXT"
    gate = out / "method-changed.done"
    click = "click btCopyMethod"

    def fail(what):
        """A failure with what the display shows (listed, and as a screenshot)."""
        shot = (Path(args.screenshot).resolve().with_name("folder-dialog-failure.png")
                if args.screenshot else out / "display-at-failure.png" if args.keep else None)
        try:
            if shot:
                screen.shoot(shot)
                what += "; the display: " + str(shot)
        except (subprocess.SubprocessError, OSError):
            pass
        return Failed("%s\n%s" % (what, screen.describe()))

    def running():
        done(click)  # raises once the window's script has stopped
        return True

    def wait_window(name, what, seconds=60, known=()):
        """A window matching NAME mapped after the ones in KNOWN; the window's script must run."""
        try:
            return wait_until(lambda: running() and
                              next((w for w in screen.visible(name) if w not in known), None),
                              seconds, what)
        except Failed as e:
            raise fail(str(e))

    def wait_gone(window, what, seconds=30):
        try:
            wait_until(lambda: running() and window not in screen.visible("."),
                       seconds, what)
        except Failed as e:
            raise fail(str(e))

    def wait_click(count, what, seconds=60):
        try:
            wait_until(lambda: done(click) >= count, seconds, what)
        except Failed as e:
            raise fail(str(e))

    def choose(path, what):
        """Types PATH into a newly opened folder dialog and presses Return; the dialog's id."""
        dialog = wait_window(FOLDER_DIALOG, "the folder dialog (%s)" % what)
        time.sleep(1 * PATIENCE)  # its folder listed and its name box focused
        screen.type_into(dialog, plat.path(path), "Return")
        wait_gone(dialog, "the folder dialog to close on %s" % plat.path(path))
        return dialog

    def answer(key, what, known):
        box = wait_window(MESSAGE_BOX, what, known=known)
        time.sleep(0.5 * PATIENCE)
        screen.type_into(box, "", *key)
        wait_gone(box, "%s to close" % what)

    def check_copy(what):
        """The copy holds the method's files, byte for byte, and nothing is left beside it."""
        expected = folder_contents(method)
        if folder_contents(copy) != expected:
            failures.append("%s: %s holds %r, not the files of %s %r" % (
                what, copy, sorted(folder_contents(copy) or []), method,
                sorted(expected or [])))
        leftovers = sorted(p.name for p in data.iterdir() if ".~sv" in p.name)
        if leftovers:
            failures.append("%s: left in the data folder: %r" % (what, leftovers))

    if folder_contents(copy) is not None:
        raise Failed("the demo's data folder already holds %s" % copy.name)
    started = start_window([
        "dump-boxes " + plat.path(out / "boxes-start.txt"),
        click,  # the settings folder refused, then the method copied
        "dump-boxes " + plat.path(out / "boxes-copied.txt"),
        "wait-for " + plat.path(gate),
        click,  # the method again: overwriting is cancelled
        click,  # and again: overwritten
        click,  # the dialog cancelled
        "close",
    ])
    wait_until(lambda: done("dump-boxes " + plat.path(out / "boxes-start.txt")), 120,
               "the window's start")
    before = set(screen.visible("."))

    # 1. Not a method, then the method.
    first = choose(refused, "first")
    answer(["Return"], '"Please select a method"', before)
    # The box's text is drawn by Qt, out of reach of X: what shows the refusal is that nothing
    # was copied and the dialog opens again (no other outcome of a chosen folder does).
    if (data / refused.name).exists():
        raise fail("the folder %s, not a method, was copied" % plat.path(refused))
    dialog = wait_window(FOLDER_DIALOG, "the folder dialog again after the refusal",
                         known=(first,))
    time.sleep(1 * PATIENCE)
    if args.screenshot:
        shot = Path(args.screenshot).resolve()
        x, y, width, height = screen.geometry(dialog)
        main = screen.visible("^Sorvane - ")
        crop = screen.geometry(main[0]) if main else (x, y, width, height)
        screen.shoot(shot, crop)
        inside = out / "dialog.png"
        screen.shoot(inside, (x, y, width, height))
        colours = colour_count(inside)
        if colours < 16:
            failures.append("the folder dialog's screenshot is nearly blank (%d colours)" %
                            colours)
    screen.type_into(dialog, plat.path(method), "Return")
    wait_gone(dialog, "the folder dialog to close on %s" % plat.path(method))
    wait_click(1, "the first copy to end")
    check_copy("after the first copy")
    lines = standin_lines()
    if not any(line.startswith("METHOD ") and plat.path(copy) in line for line in lines):
        failures.append("the stand-in did not load the copied method %s:\n%s" %
                        (plat.path(copy), "\n".join(lines)))

    # 2. The method again, changed meanwhile: not overwritten.
    (method / added).write_text("added after the first copy\n")
    gate.touch()
    before = set(screen.visible("."))
    choose(method, "overwrite, cancelled")
    answer(["Escape"], '"Method exists. Overwrite?" (Cancel)', before)
    wait_click(2, "the cancelled overwrite to end")
    source = folder_contents(method)
    del source[added]
    if folder_contents(copy) != source:
        failures.append("the overwrite was cancelled, yet %s changed: %r" %
                        (copy, sorted(folder_contents(copy) or [])))

    # 3. Overwritten (OK is the button before the default Cancel).
    before = set(screen.visible("."))
    choose(method, "overwrite")
    answer(["shift+Tab", "space"], '"Method exists. Overwrite?" (OK)', before)
    wait_click(3, "the overwrite to end")
    check_copy("after the overwrite")

    # 4. Cancelled.
    dialog = wait_window(FOLDER_DIALOG, "the folder dialog (cancelled)")
    time.sleep(1 * PATIENCE)
    screen.type_into(dialog, "", "Escape")
    wait_gone(dialog, "the folder dialog to close on Escape")
    wait_click(4, "the cancelled dialog to end")
    finish(8)
    check_copy("at the end")

    boxes = {name: text for name, text, _ in read_boxes(out / "boxes-start.txt")}
    if boxes.get("edMethod") != plat.path(method):
        failures.append("the method box shows %r at start, not %r" %
                        (boxes.get("edMethod"), plat.path(method)))
    boxes = {name: text for name, text, _ in read_boxes(out / "boxes-copied.txt")}
    if boxes.get("edMethod") != plat.path(copy):
        failures.append("the method box shows %r after the copy, not %r" %
                        (boxes.get("edMethod"), plat.path(copy)))
    check_settings_file(plat, started, failures,
                        [("the copy dialog's folder",
                          '"bfCopyMethod.Directory">%s<' % plat.path(demo))])
    print("%s: %s refused, %s copied into %s, overwrite cancelled and done, dialog cancelled"
          " (the window's run %.0f s)" % (plat.name, plat.path(refused), plat.path(method),
                                         plat.path(data), time.time() - started))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--platform", choices=("linux", "wine"), required=True)
    parser.add_argument("--scenario", choices=("quant", "copy-method"), default="quant")
    parser.add_argument("--screenshot")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--folder", default="demo",
                        help="the demo set's folder name (non-ASCII names test the code page)")
    sys.exit(run(parser.parse_args()))
