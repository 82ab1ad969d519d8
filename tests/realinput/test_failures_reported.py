# SPDX-License-Identifier: MIT
"""The window never hides a failure, driven by hand: a ChemStation command that was not sent, was
aborted or lost Data Analysis mid-run says so (runner text, message box, Log page), and an edit
that could not be written (a read-only PRE_POST.INI, a value another program changed meanwhile,
input the INI writer refuses) is shown in a message box and leaves the grid showing the file."""
import os
import re
import time

import pytest

from rig import Rig, cell_center, extents, wait_until
from test_data_grid_menus import GRID, sample_column

STATUS = "Quantitate by DataAnalysis"
CHANGED = "was changed by another program; the grid now shows the file"


# ---- reading the window ------------------------------------------------------------------------
def _texts(acc, out, depth=0):
    if acc is None or depth > 12:
        return out
    try:
        if acc.getRoleName() in ("label", "static", "text") and acc.name:
            out.append(acc.name)
        for i in range(acc.childCount):
            _texts(acc.getChildAtIndex(i), out, depth + 1)
    except Exception:
        pass
    return out


def shown_dialogs(window):
    """(accessible, text of its labels) of each dialog or alert of the window that shows."""
    import pyatspi
    app = window.app()
    found = []
    for i in range(app.childCount if app is not None else 0):
        child = app.getChildAtIndex(i)
        try:
            if child is not None and child.getRoleName() in ("dialog", "alert") and \
                    child.getState().contains(pyatspi.STATE_SHOWING):
                found.append((child, "\n".join(_texts(child, []))))
        except Exception:
            continue
    return found


def wait_dialog(window, pattern, seconds=20):
    """The first showing dialog whose text matches `pattern`: (accessible, text)."""
    rx = re.compile(pattern)
    return wait_until(lambda: (window.check_alive(),
                               next((d for d in shown_dialogs(window) if rx.search(d[1])),
                                    None))[1], seconds, "a dialog matching %r" % pattern)


def log_text(window):
    """The Log page's text (the page need not show)."""
    window.pump()
    log = window.find("text", "Log", showing=False)
    return log.queryText().getText(0, -1)


def click_button(window, name, root=None):
    button = window.find("push button", name, root=root)
    window.click(*cell_center(button))


def dismiss_message(window, dialog):
    """Closes a message box with its OK button, by the mouse."""
    click_button(window, "OK", root=dialog)
    wait_until(lambda: not shown_dialogs(window), 10, "the message box to close")


def row_of(window, folder):
    table = window.table(GRID)
    column = sample_column(window)
    for row in range(2, table.get_nRows()):
        if table.getAccessibleAt(row, column).name == folder:
            return row
    raise AssertionError("no row for %s" % folder)


# ---- commands ----------------------------------------------------------------------------------
def select_rows(window, first, last):
    """A range over the File column from row `first` to row `last` (click, Shift+click)."""
    table = window.table(GRID)
    column = sample_column(window)
    window.click_cell(table.getAccessibleAt(first, column))
    window.click_cell(table.getAccessibleAt(last, column), mods=("shift",))


def press_quant_only(window):
    click_button(window, "Quant only")


def results_times(window):
    return {p: p.stat().st_mtime_ns for p in window.data.glob("*.D/VOCPAH.res")}


def test_no_data_analysis_shows_why_until_abort_and_logs_it(window):
    window.standin.kill()
    window.standin.wait(10)
    select_rows(window, 2, 4)
    before = results_times(window)
    press_quant_only(window)
    runner, text = wait_dialog(window, r"^Unable to connect to DataAnalysis$")
    time.sleep(0.5)
    assert shown_dialogs(window)[0][1] == "Unable to connect to DataAnalysis"
    click_button(window, "Abort", root=runner)
    wait_until(lambda: not shown_dialogs(window), 10, "the runner window to close")
    line = STATUS + ": Unable to connect to DataAnalysis; the command was not sent"
    wait_until(lambda: line in log_text(window), 10, "the log line %r" % line)
    assert not shown_dialogs(window)  # the runner's text told it; no box afterwards
    assert results_times(window) == before


def test_abort_mid_run_logs_how_far_it_got_and_the_files_changed():
    with Rig(standin_delay_ms=900) as window:
        select_rows(window, 2, 9)
        press_quant_only(window)
        window.wait_standin(r"^PROGRESS 2 of 8$", 60)
        runner, _ = wait_dialog(window, r"of 8")
        click_button(window, "Abort", root=runner)
        window.wait_standin(r"^ABORT$", 30)
        pattern = re.compile(re.escape(STATUS) + r": Aborted after (\d) of 8 data files")
        m = wait_until(lambda: pattern.search(log_text(window)), 30, "the abort line")
        done = int(m.group(1))
        assert 1 <= done <= 3, m.group(0)
        text = log_text(window)
        listed = re.findall(r"changed: (.*VOCPAH\.res)", text[m.start():])
        assert len(listed) == done, text[m.start():]
        for path in listed:
            assert os.path.exists(path)
        assert not shown_dialogs(window)


def test_data_analysis_killed_mid_run_lists_the_changed_files():
    with Rig(standin_delay_ms=900) as window:
        select_rows(window, 2, 9)
        press_quant_only(window)
        window.wait_standin(r"^PROGRESS 3 of 8$", 60)
        window.standin.kill()
        window.standin.wait(10)
        box, text = wait_dialog(window, r"did not acknowledge", 60)
        assert text.startswith(STATUS + ": Data Analysis did not acknowledge the command ("), text
        assert "it may have run in part" in text, text
        changed = re.findall(r"changed: (.*)", text)
        assert changed and all(p.endswith("VOCPAH.res") for p in changed), text
        assert len(changed) <= 3, text
        dismiss_message(window, box)
        log = log_text(window)
        assert "it may have run in part" in log
        for path in changed:
            assert "changed: " + path in log


# ---- edits -------------------------------------------------------------------------------------
def edit_cell(window, row, caption, text):
    """Edit (F2) on the cell, everything in the editor replaced by `text`, Enter."""
    table = window.table(GRID)
    column = sample_column(window, caption)
    window.click_cell(table.getAccessibleAt(row, column))
    window.key("F2")
    window.key("ctrl+a")
    for part in re.findall(r"[\x00-\x7f]+|[^\x00-\x7f]", text):
        if part.isascii():
            window.type(part)
        else:
            # A character the keyboard lacks is typed through a key xdotool maps for it a moment:
            # the window must read the new mapping before it is taken back.
            window.xdo("type", "--delay", 400, part)
            window.settle(0.5)
    window.key("Return")
    return column


def comment_in(path):
    m = re.search(rb"^Comment=(.*?)\r?$", path.read_bytes(), re.M)
    return m.group(1).decode("latin-1") if m else None


def test_read_only_pre_post_edit_shows_the_file_and_the_reason(window):
    folder = "003_CAL3"
    pre_post = window.data / (folder + ".D") / "PRE_POST.INI"
    row = row_of(window, folder)
    before = pre_post.read_bytes()
    shown = window.cell_text(GRID, row, sample_column(window, "Comment"))
    os.chmod(pre_post, 0o444)
    column = edit_cell(window, row, "Comment", "checked")
    box, text = wait_dialog(window, re.escape(str(pre_post)))
    assert "read-only" in text or "ermission" in text, text
    dismiss_message(window, box)
    assert pre_post.read_bytes() == before
    assert window.cell_text(GRID, row, column) == shown
    assert text.splitlines()[0] in log_text(window)


def test_a_comment_changed_by_another_program_is_not_overwritten(window):
    folder = "004_CAL4"
    pre_post = window.data / (folder + ".D") / "PRE_POST.INI"
    row = row_of(window, folder)
    column = edit_cell(window, row, "Comment", "first")
    wait_until(lambda: comment_in(pre_post) == "first", 10, "the comment to be written")
    assert not shown_dialogs(window)
    # Another program rewrites the comment after the grid read the file.
    pre_post.write_bytes(pre_post.read_bytes().replace(b"Comment=first", b"Comment=theirs"))
    later = time.time() + 5
    os.utime(pre_post, (later, later))
    edit_cell(window, row, "Comment", "mine")
    box, text = wait_dialog(window, re.escape(CHANGED))
    assert text == "%s %s" % (pre_post, CHANGED), text
    dismiss_message(window, box)
    assert comment_in(pre_post) == "theirs"
    wait_until(lambda: window.cell_text(GRID, row, column) == "theirs", 10,
               "the row to show the file")
    assert text in log_text(window)


def test_input_the_ini_writer_refuses_says_why(window):
    folder = "005_CAL5"
    pre_post = window.data / (folder + ".D") / "PRE_POST.INI"
    row = row_of(window, folder)
    before = pre_post.read_bytes()
    shown = window.cell_text(GRID, row, sample_column(window, "Comment"))
    column = edit_cell(window, row, "Comment", "\u03a9 high")
    box, text = wait_dialog(window, r"cannot represent")
    assert str(pre_post) in text, text
    dismiss_message(window, box)
    assert pre_post.read_bytes() == before
    assert window.cell_text(GRID, row, column) == shown
    assert "cannot represent" in log_text(window)


def test_the_log_page_shows_its_newest_line(window):
    """Lines added while another page shows: the Log page opens at its newest line."""
    import pyatspi
    folder = "003_CAL3"
    pre_post = window.data / (folder + ".D") / "PRE_POST.INI"
    row = row_of(window, folder)
    os.chmod(pre_post, 0o444)
    for i in range(3):
        edit_cell(window, row, "Comment", "try%d" % i)
        box, _ = wait_dialog(window, re.escape(str(pre_post)))
        dismiss_message(window, box)
    tab = window.find("page tab", "Log")
    window.click(*cell_center(tab))
    log = window.find(None, "Log")
    bars = [b for b in window.find_all("scroll bar", root=log.parent)
            if b.queryComponent() and extents(b)[3] > extents(b)[2]]
    assert bars, "the Log page has no vertical scroll bar"
    value = bars[0].queryValue()
    wait_until(lambda: value.currentValue == value.maximumValue and value.maximumValue > 0, 10,
               "the Log page to show its newest line")


def test_a_progress_file_that_cannot_be_deleted_is_shown_in_a_box(window):
    # Something that is not a file stands where the progress file goes.
    (window.tmp / "~SVP.INI" / "held").mkdir(parents=True)
    select_rows(window, 2, 3)
    before = results_times(window)
    press_quant_only(window)
    box, text = wait_dialog(window, r"the command was not sent")
    assert text.startswith(STATUS + ": The progress file cannot be deleted, the command is not "
                           "run: " + str(window.tmp / "~SVP.INI")), text
    dismiss_message(window, box)
    assert text.splitlines()[0] in log_text(window)
    assert results_times(window) == before
    assert "COMMAND MACRO" not in window.standin_log().split("ACK")[-1]


def test_settings_that_cannot_be_saved_are_shown_on_close():
    with Rig() as window:
        settings = window.settings / "Sorvane.XML"
        if settings.exists():
            settings.unlink()
        (settings / "held").mkdir(parents=True)  # the file cannot replace a folder
        window.request_close()
        box, text = wait_dialog(window, r"The settings were not saved: ")
        assert text.count(str(settings)) == 1, text  # named once, with the reason
        log = log_text(window)
        # OK by the mouse; the window then ends (no settle: it checks that the window lives).
        x, y = cell_center(window.find("push button", "OK", root=box))
        window.xdo("mousemove", "--sync", x, y)
        window.xdo("click", 1)
        assert window.wait_exit(60) == 0
        assert "Settings not saved: " + str(settings) in log
