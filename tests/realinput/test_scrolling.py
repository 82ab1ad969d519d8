# SPDX-License-Identifier: MIT
"""Scrolling the data grid far, by keys, the scroll bar, the wheel and the compound finder, and
resizing the window: the header rows always stand over their own columns.

The header rows and the fixed columns are drawn by overlay tables lying over the grid; each is an
accessible table of its own ("Data grid header rows", "Data grid fixed columns"), so the x-extent
of what the header shows can be compared with the body cells beneath it."""
import pytest

from rig import extents, wait_until
from test_data_grid_menus import GRID, first_compound_column

HEADER = "Data grid header rows"


def visible_columns(window):
    """The grid columns whose body cell in row 2 lies wholly inside the grid's viewport."""
    grid = window.find("table", GRID)
    gx, gy, gw, gh = extents(grid)
    table = grid.queryTable()
    shown = []
    for column in range(table.get_nColumns()):
        x, y, w, h = extents(table.getAccessibleAt(2, column))
        if w > 0 and x >= gx and x + w <= gx + gw:
            shown.append(column)
    return shown


def assert_headers_aligned(window):
    """Every visible column's header cells (captions, and the compound name where the column
    stands alone under it) share the x-extent of the body cells below them."""
    body = window.table(GRID)
    header = window.table(HEADER)
    columns = visible_columns(window)
    assert columns, "no column is visible"
    for column in columns:
        bx, _, bw, _ = extents(body.getAccessibleAt(2, column))
        hx, _, hw, _ = extents(header.getAccessibleAt(1, column))
        assert (hx, hw) == (bx, bw), "column %d: caption %r at x %d w %d, body at x %d w %d" % (
            column, header.getAccessibleAt(1, column).name, hx, hw, bx, bw)
        assert header.getAccessibleAt(1, column).name == body.getAccessibleAt(1, column).name
    last = columns[-1]
    name = body.getAccessibleAt(0, last).name
    assert header.getAccessibleAt(0, last).name == name


def scroll_bar(window):
    """The data grid's horizontal scroll bar (the one below the grid)."""
    gx, gy, gw, gh = extents(window.find("table", GRID))
    bars = [b for b in window.find_all("scroll bar") if extents(b)[2] > extents(b)[3]]
    return min(bars, key=lambda b: abs(extents(b)[1] - (gy + gh)))


def test_end_key_scrolls_to_the_last_compound_with_headers_aligned(window):
    compound = first_compound_column(window)
    window.click_cell(window.table(GRID).getAccessibleAt(3, compound))
    window.key("End")
    table = window.table(GRID)
    wait_until(lambda: table.get_nColumns() - 1 in visible_columns(window), 10,
               "the last column to show")
    assert_headers_aligned(window)


def test_scroll_bar_dragged_to_the_right_end_keeps_headers_aligned(window):
    bar = scroll_bar(window)
    x, y, w, h = extents(bar)
    # Drag the thumb from near the left end to past the right end.
    window.drag((x + h + 12, y + h // 2), (x + w + 200, y + h // 2))
    table = window.table(GRID)
    wait_until(lambda: table.get_nColumns() - 1 in visible_columns(window), 10,
               "the last column to show")
    assert_headers_aligned(window)
    # And back part of the way, by clicks on the bar's trough.
    window.click(x + w // 3, y + h // 2)
    assert_headers_aligned(window)


def test_wheel_scrolls_rows_and_columns_under_fixed_headers(window):
    grid = window.find("table", GRID)
    gx, gy, gw, gh = extents(grid)
    table = grid.queryTable()
    first_row_y = extents(table.getAccessibleAt(2, 0))[1]
    window.wheel(gx + gw // 2, gy + gh // 2, 3)
    wait_until(lambda: extents(table.getAccessibleAt(2, 0))[1] < first_row_y, 5,
               "the rows to scroll down")
    before = visible_columns(window)
    window.wheel(gx + gw // 2, gy + gh // 2, 6, horizontal=True)
    wait_until(lambda: visible_columns(window) != before, 5, "the columns to scroll")
    assert_headers_aligned(window)


def test_compound_finder_jump_puts_the_name_over_its_own_values(window):
    table = window.table(GRID)
    names = []
    for column in range(1, table.get_nColumns()):
        name = table.getAccessibleAt(0, column).name
        if name and name != "Sample" and name not in names:
            names.append(name)
    target = names[-1]
    finder = window.find("combo box", root=window.find(None, "Find compound"))
    fx, fy, fw, fh = extents(finder)
    window.click(fx + fw // 3, fy + fh // 2)
    window.type(target[:6])
    window.key("Down", "Return")
    window.settle(0.6)
    current = [c for c in visible_columns(window) if table.getAccessibleAt(0, c).name == target]
    assert current, "the band of %r is shown" % target
    assert_headers_aligned(window)
    header = window.table(HEADER)
    assert header.getAccessibleAt(0, current[0]).name == target


@pytest.mark.parametrize("size", [(800, 630), (1900, 1150), (1024, 700)])
def test_resizing_the_window_keeps_the_grid_whole(window, size):
    window.xdo("windowsize", "--sync", window.window_id, *size)
    window.settle(0.5)
    compound = first_compound_column(window)
    window.key("ctrl+End")
    assert_headers_aligned(window)
    window.key("ctrl+Home")
    assert_headers_aligned(window)
