# SPDX-License-Identifier: MIT
"""A data set of many data folders: while the window reads it again, a modal dialog counts the
data folders ("Refreshing data folder n of N"), Escape cancels, and the data grid shows the set as
it did before.

The demo's data folders are multiplied by hard links (the files are shared, the folders are new),
and every file is given a new time before the refresh, so that each data folder is read again and
the refresh lasts long enough to be cancelled by a key."""
import os
import re
import time

import pytest

import rig
from rig import wait_until
from test_data_grid_menus import GRID, sample_column

COPIES = 400  # data folders added to the demo's
PROGRESS = re.compile(r"^Refreshing data folder (\d+) of (\d+)$")


@pytest.fixture
def window():
    r = rig.Rig()
    originals = sorted(p for p in r.data.iterdir() if p.suffix == ".D")
    for i in range(COPIES):
        source = originals[i % len(originals)]
        copy = r.data / ("%s_%03d.D" % (source.stem, i))
        copy.mkdir()
        for f in source.iterdir():
            os.link(f, copy / f.name)
    with r:
        yield r
        r.check_alive()


def grid_rows(window):
    """The data grid's sample names, row by row below the header rows."""
    table = window.table(GRID)
    files = sample_column(window)
    return [window.cell_text(GRID, r, files) for r in range(2, table.get_nRows())]


def touch_every_file(window):
    later = time.time() + 60
    for folder in window.data.iterdir():
        if folder.suffix == ".D":
            for f in folder.iterdir():
                os.utime(f, (later, later))


def progress_dialog(window):
    """The progress dialog's label text, once it shows."""
    if "Refresh progress" not in window.modal_windows():
        return None
    dialog = window.find("dialog", "Refresh progress", timeout=2)
    label = window.find("label", PROGRESS, root=dialog, timeout=2)
    return label.name


def test_escape_cancels_a_refresh_of_many_folders_and_the_grid_stays(window):
    before = grid_rows(window)
    assert len(before) > COPIES, "the set holds the copies (%d rows)" % len(before)
    touch_every_file(window)
    window.keep_focus()
    window.xdo("key", "F5")
    text = wait_until(lambda: progress_dialog(window), 30, "the progress dialog")
    done, total = (int(n) for n in PROGRESS.match(text).groups())
    assert total == len(before) and 1 <= done <= total, text
    window.xdo("key", "Escape")
    wait_until(lambda: "Refresh progress" not in window.modal_windows(), 30,
               "the progress dialog to close")
    window.settle()
    log = window.window_log_tail(20)
    assert "Refresh of" in log and "cancelled" in log, log
    # The same rows, in the same order, and the window still answers.
    assert grid_rows(window) == before
    window.check_alive()
