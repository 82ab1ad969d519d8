# SPDX-License-Identifier: MIT
"""The chromatogram page under the mouse and the keyboard: its switches and picture size, its
menus, double click, Enter and typing, Ctrl-click marks shared with the data grid, and Sort by the
column whose header was right-clicked."""
import re

import pytest

from rig import cell_center, extents, wait_until
from test_data_grid_input import finder_text, qdel_lines
from test_data_grid_menus import COMPOUND_ITEMS, GRID, SAMPLE_ITEMS, sample_column

CHROM = "Chromatogram grid"
FIRST_PICTURE = 2  # the band-number column and the file column come first


def show_page(window):
    window.click(*cell_center(window.find("page tab", "Chromatograms")))
    return window.table(CHROM)


def checked(window, name):
    import pyatspi
    return window.find("check box", name).getState().contains(pyatspi.STATE_CHECKED)


def picture(table, row, column):
    return table.getAccessibleAt(row, column)


def file_of_row(window, chrom_row):
    """The data folder a chromatogram row shows (two signals a band at first, no anchor)."""
    return window.cell_text(GRID, 2 + chrom_row // signals(window), sample_column(window))


def signals(window):
    return sum(checked(window, n) for n in ("Target signal", "Q1", "Q2", "Q3"))


def test_signals_and_picture_size_start_as_designed_and_apply_at_once(window):
    table = show_page(window)
    assert [checked(window, n) for n in ("Target signal", "Q1", "Q2", "Q3")] == \
        [True, True, False, False]
    size = window.find("slider", "Picture size").queryValue()
    assert (size.minimumValue, size.currentValue, size.maximumValue) == (1, 2, 6)
    files = window.table(GRID).get_nRows() - 2
    assert table.get_nRows() == files * 2
    assert extents(picture(table, 0, FIRST_PICTURE))[2] == 30 - 1
    # Switching a signal on or off shows at once, without a refresh.
    window.click(*cell_center(window.find("check box", "Q2")))
    wait_until(lambda: window.table(CHROM).get_nRows() == files * 3, 5, "a third row per file")
    window.click(*cell_center(window.find("check box", "Target signal")))
    wait_until(lambda: window.table(CHROM).get_nRows() == files * 2, 5, "two rows per file")
    # The track bar's last position gives pictures of 200 pixels.
    window.click(*cell_center(window.find("slider", "Picture size")))
    window.key("End")
    wait_until(lambda: extents(picture(window.table(CHROM), 0, FIRST_PICTURE))[2] == 199, 5,
               "pictures of 200 pixels")


@pytest.mark.parametrize("how", ["right-click", "Menu key", "Shift+F10"])
def test_menus_of_the_chromatogram_grid(window, how):
    table = show_page(window)
    cell = picture(table, 2, FIRST_PICTURE + 1)
    if how == "right-click":
        window.click_cell(cell, button=3)
    else:
        window.click_cell(cell)
        window.key({"Menu key": "Menu", "Shift+F10": "shift+F10"}[how])
    items = set(wait_until(window.menu_items, 5, "a menu"))
    assert COMPOUND_ITEMS <= items, sorted(items)
    window.key("Escape")
    wait_until(lambda: not window.menu_showing(), 5, "the menu to close")
    if how != "right-click":
        return
    # The file column (drawn left of the pictures) gives the sample menu, a header "Sort".
    x, y, w, h = extents(cell)
    first_x = extents(picture(table, 2, FIRST_PICTURE))[0]
    window.click(first_x - 20, y + h // 2, button=3)
    items = set(wait_until(window.menu_items, 5, "a menu"))
    assert SAMPLE_ITEMS <= items, sorted(items)
    window.key("Escape")
    wait_until(lambda: not window.menu_showing(), 5, "the menu to close")
    header = table.getColumnHeader(FIRST_PICTURE + 1)
    window.click(*cell_center(header), button=3)
    assert wait_until(window.menu_items, 5, "a menu") == ["Sort"]
    window.key("Escape")


def test_double_click_on_any_picture_runs_qedit_of_that_cell(window):
    table = show_page(window)
    # A cell far from the top left: a view that moved between the two clicks would miss it.
    row, column = 13, FIRST_PICTURE + 7
    cell = picture(table, row, column)
    before = cell_center(cell)
    window.click_cell(cell, repeat=2)
    name = file_of_row(window, row)
    window.wait_standin(r"^QEDIT .*%s.*compound %d$" % (re.escape(name), column - 1))
    assert cell_center(picture(window.table(CHROM), row, column)) == before


def test_enter_and_typing_work_as_in_the_data_grid(window):
    table = show_page(window)
    row, column = 4, FIRST_PICTURE + 2
    window.click_cell(picture(table, row, column))
    window.key("Return")
    window.wait_standin(r"^QEDIT .*%s.*compound %d$" % (re.escape(file_of_row(window, row)),
                                                         column - 1))
    window.wait_standin(r"ACK\s*$")
    window.click_cell(picture(window.table(CHROM), row, column))
    window.type("b")
    wait_until(lambda: finder_text(window).startswith("b"), 5, "the finder to receive 'b'")


def test_ctrl_clicks_on_pictures_mark_compounds_shared_with_the_data_grid(window):
    table = show_page(window)
    window.click_cell(picture(table, 0, FIRST_PICTURE))
    window.click_cell(picture(table, 4, FIRST_PICTURE + 1), mods=("ctrl",))
    window.click_cell(picture(table, 8, FIRST_PICTURE + 3), mods=("ctrl",))
    window.key("ctrl+d")
    got = qdel_lines(window)
    want = {(file_of_row(window, 0) + ".D", 1), (file_of_row(window, 4) + ".D", 2),
            (file_of_row(window, 8) + ".D", 4)}
    assert got == want


def test_sort_from_the_header_sorts_by_the_right_clicked_column(window):
    data = window.table(GRID)
    name_column = sample_column(window, "Name")
    before = [data.getAccessibleAt(r, name_column).name for r in range(2, data.get_nRows())]
    table = show_page(window)
    # A picture column's header: its Sort sorts nothing.
    window.click(*cell_center(table.getColumnHeader(FIRST_PICTURE + 1)), button=3)
    window.choose_menu_item("Sort")
    window.settle(0.5)
    assert [data.getAccessibleAt(r, name_column).name for r in range(2, data.get_nRows())] == before
