# SPDX-License-Identifier: MIT
"""The data grid under the mouse and the keyboard: double click and Enter, typing into the compound
finder, Ctrl-click marks and the ranges the ChemStation commands work on."""
import re

import pytest

from rig import extents, wait_until
from test_data_grid_menus import GRID, first_compound_column, sample_column


QDEL = re.compile(r"^QDEL .*/([^/]+\.D)/[^/]+ compound (\d+)$", re.M)


def qdel_lines(window):
    """The (data folder, compound number) pairs of the QDel command the stand-in ran, read once
    the command was acknowledged."""
    window.wait_standin(r"^QDEL [^\n]*\n(?:.*\n)*?ACK$")
    return {(folder, int(c)) for folder, c in QDEL.findall(window.standin_log())}


def row_folder(window, row):
    return window.cell_text(GRID, row, sample_column(window)) + ".D"


def compound_number(window, column):
    """The 1-based compound number of a compound column (its band's place among the bands)."""
    table = window.table(GRID)
    names = []
    for c in range(1, column + 1):
        name = table.getAccessibleAt(0, c).name
        if name and name != "Sample" and (not names or names[-1] != name):
            names.append(name)
    return len(names)


def scroll_into_view(window, row, column):
    """Turns the wheel sideways over the grid until the cell lies inside its viewport."""
    grid = window.find("table", GRID)
    gx, gy, gw, gh = extents(grid)
    table = grid.queryTable()

    def inside():
        x, y, w, h = extents(table.getAccessibleAt(row, column))
        return gx + 60 <= x and x + w <= gx + gw - 20
    for _ in range(60):
        if inside():
            return
        x = extents(table.getAccessibleAt(row, column))[0]
        window.wheel(gx + gw // 2, gy + gh // 2, 2 if x > gx + gw // 2 else -2, horizontal=True)
    assert inside(), "cell (%d, %d) could not be scrolled into view" % (row, column)


def activations(window):
    """How often the stand-in's window was brought to the front."""
    total = 0
    for win in window.runtime.glob("**/*.win"):
        lines = win.read_text().splitlines()
        if len(lines) >= 2 and "Data Analysis" in win.read_text():
            total += int(lines[1])
    return total


@pytest.mark.parametrize("how", ["double click", "Enter"])
def test_sample_and_compound_cells_run_their_command(window, how):
    table = window.table(GRID)
    file_column = sample_column(window)
    compound = first_compound_column(window)
    name = window.cell_text(GRID, 3, file_column)

    def act(row, column):
        acc = table.getAccessibleAt(row, column)
        if how == "double click":
            window.click_cell(acc, repeat=2)
        else:
            window.click_cell(acc)
            window.key("Return")

    act(3, file_column)
    window.wait_standin(r"DATAFILE.*" + re.escape(name))
    fronts = activations(window)
    act(3, compound)
    window.wait_standin(r"^QEDIT.*" + re.escape(name))
    if how == "double click":
        wait_until(lambda: activations(window) > fronts, 10,
                   "Data Analysis to be brought to the front")


def finder_text(window):
    """The text of the compound finder (the combo box under the "Find compound" label)."""
    box = window.find(None, "Find compound")
    combo = window.find("combo box", root=box)
    edit = window.find("text", root=combo)
    return edit.queryText().getText(0, -1)


def test_typed_letters_reach_the_compound_finder(window):
    compound = first_compound_column(window)
    window.click_cell(window.table(GRID).getAccessibleAt(3, compound))
    window.type("p")
    assert "Start typing" in finder_text(window), "p is outside the finder's letters"
    window.type("b")
    wait_until(lambda: finder_text(window).startswith("b"), 5, "the finder to receive 'b'")


@pytest.mark.parametrize("how", ["Shift+arrows", "Shift+click"])
def test_a_range_made_with_shift_is_what_qdel_works_on(window, how):
    compound = first_compound_column(window)
    table = window.table(GRID)
    window.click_cell(table.getAccessibleAt(2, compound))
    if how == "Shift+arrows":
        window.key("shift+Down", "shift+Down")
    else:
        window.click_cell(table.getAccessibleAt(4, compound), mods=("shift",))
    window.key("ctrl+d")
    got = qdel_lines(window)
    number = compound_number(window, compound)
    assert got == {(row_folder(window, r), number) for r in (2, 3, 4)}


def test_ctrl_clicks_mark_compounds_for_qdel(window):
    compound = first_compound_column(window)
    table = window.table(GRID)
    cc = 0  # the band width: columns under the same compound name
    while table.getAccessibleAt(0, compound + cc).name == table.getAccessibleAt(0, compound).name:
        cc += 1
    other = compound + cc  # the next compound's band
    window.click_cell(table.getAccessibleAt(2, compound))
    window.click_cell(table.getAccessibleAt(4, compound), mods=("ctrl",))
    scroll_into_view(window, 6, other)
    window.click_cell(table.getAccessibleAt(6, other), mods=("ctrl",))
    window.key("ctrl+d")
    got = qdel_lines(window)
    first, second = compound_number(window, compound), compound_number(window, other)
    assert got == {(row_folder(window, 2), first), (row_folder(window, 4), first),
                   (row_folder(window, 6), second)}
