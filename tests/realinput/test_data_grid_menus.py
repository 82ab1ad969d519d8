# SPDX-License-Identifier: MIT
"""The data grid's three context menus, opened as hands open them: a right-click on the cell, the
Menu key and Shift+F10 at the current cell; one item of each run to its effect."""
import re

import pytest

from rig import cell_center, extents, wait_until

GRID = "Data grid"
SAMPLE_ITEMS = {"Load data file", "Copy", "Batch editor ..."}
COMPOUND_ITEMS = {"QEdit selected compound", "QDel selected compounds", "Clear review"}


def first_compound_column(window):
    """The first grid column under a compound name (row 0 not "Sample" and not empty)."""
    table = window.table(GRID)
    for column in range(1, table.get_nColumns()):
        name = table.getAccessibleAt(0, column).name
        if name and name != "Sample":
            return column
    raise AssertionError("no compound column")


def sample_column(window, caption="File"):
    table = window.table(GRID)
    for column in range(1, table.get_nColumns()):
        if table.getAccessibleAt(1, column).name == caption:
            return column
    raise AssertionError("no column %r" % caption)


def open_menu(window, how, cell):
    """Opens the menu of `cell` (row, column) by a right-click on it, or by the Menu key or
    Shift+F10 after a click on it has made it current."""
    table = window.table(GRID)
    acc = table.getAccessibleAt(*cell)
    if how == "right-click":
        window.click_cell(acc, button=3)
    else:
        window.click_cell(acc)
        window.key({"Menu key": "Menu", "Shift+F10": "shift+F10"}[how])
    return set(wait_until(window.menu_items, 5, "a menu to show"))


HOWS = ["right-click", "Menu key", "Shift+F10"]


@pytest.mark.parametrize("how", HOWS)
def test_each_menu_opens_by_mouse_and_keyboard(window, how):
    compound = first_compound_column(window)
    file_column = sample_column(window)
    cases = [
        ("sample cell", (3, file_column), SAMPLE_ITEMS),
        ("frozen row-number column", (4, 0), SAMPLE_ITEMS),
        ("compound cell", (3, compound), COMPOUND_ITEMS),
        ("caption row", (1, compound), {"Sort"}),
        ("group header row", (0, compound), {"Sort"}),
    ]
    for what, cell, expected in cases:
        if how != "right-click" and cell[0] < 2:
            continue  # a header cell cannot be made current by a click
        items = open_menu(window, how, cell)
        assert expected <= items, "%s by %s showed %s" % (what, how, sorted(items))
        window.key("Escape")
        wait_until(lambda: not window.menu_showing(), 5, "the menu to close")
    window.check_alive()


def test_sample_menu_load_data_file_reaches_data_analysis(window):
    name = window.cell_text(GRID, 4, sample_column(window))
    open_menu(window, "right-click", (4, sample_column(window, "Name")))
    window.choose_menu_item("Load data file")
    window.wait_standin(r"DATAFILE.*" + re.escape(name))


def test_compound_menu_review_mark_writes_the_comment_file(window):
    compound = first_compound_column(window)
    items = open_menu(window, "Menu key", (2, compound))
    reviews = sorted(i for i in items if i.startswith("Review: "))
    assert reviews, "the demo's review marks are in the compound menu"
    before = {p: p.read_bytes() for p in window.data.glob("*.D/*.inf")}
    window.choose_menu_item(reviews[0])
    text = reviews[0][len("Review: "):]

    def written():
        for p in window.data.glob("*.D/*.inf"):
            if p.read_bytes() != before.get(p) and text.encode() in p.read_bytes():
                return p
    wait_until(written, 10, "a comment file holding %r" % text)


def test_header_menu_sort_orders_by_the_clicked_column(window):
    column = sample_column(window, "Name")
    table = window.table(GRID)
    rows = table.get_nRows()
    before = [table.getAccessibleAt(r, column).name for r in range(2, rows)]
    open_menu(window, "right-click", (1, column))
    window.choose_menu_item("Sort")
    after = wait_until(lambda: (lambda names: names if names != before else None)(
        [table.getAccessibleAt(r, column).name for r in range(2, rows)]), 10, "the rows to sort")
    assert after == sorted(after, key=str.lower)
    assert sorted(after) == sorted(before)


def test_menu_opens_below_the_current_cell_for_the_keyboard(window):
    compound = first_compound_column(window)
    acc = window.table(GRID).getAccessibleAt(5, compound)
    open_menu(window, "Shift+F10", (5, compound))
    menu = window.shown_menus()[0]
    mx, my, _, _ = extents(menu)
    cx, cy = cell_center(acc)
    assert abs(mx - cx) < 40 and abs(my - cy) < 40, (mx, my, cx, cy)
    window.key("Escape")
