# SPDX-License-Identifier: MIT
"""Scrolling the data grid far, by keys, the scroll bar, the wheel and the compound finder, and
resizing the window: the header rows always stand over their own columns.

The header rows and the fixed columns are drawn by overlay tables lying over the grid, which
accessibility does not see (it reads the model's cells in the main view), so what the header
shows is compared on pixels: the vertical grid lines of the caption row must be exactly those of
the body rows below it."""
import pytest
from PIL import Image

from rig import extents, wait_until
from test_data_grid_menus import GRID, first_compound_column

ROW = 22  # the grid's row height in pixels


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


def vertical_lines(image, y0, y1, x0, x1, colour):
    """The x of every pixel column that has `colour` from y0 to y1 (a vertical grid line)."""
    px = image.load()
    return {x for x in range(x0, x1) if all(px[x, y] == colour for y in range(y0, y1))}


def assert_headers_aligned(window, shot="headers.png"):
    """The caption row (row 1, drawn by the overlay) has its vertical grid lines exactly where
    the body rows have theirs, across the scrolling part of the grid."""
    table = window.table(GRID)
    grid = window.find("table", GRID)
    gx, gy, gw, gh = extents(grid)
    columns = visible_columns(window)
    assert columns, "no column is visible"
    image = Image.open(window.screenshot(window.root / shot)).convert("RGB")
    # A body row below the header rows (the rows scroll under them), and the caption row, which
    # stays at the grid's top edge below row 0.
    rows = table.get_nRows()
    body_row = next(r for r in range(2, rows)
                    if extents(table.getAccessibleAt(r, columns[-1]))[1] > gy + 3 * ROW)
    x, y, w, h = extents(table.getAccessibleAt(body_row, columns[len(columns) // 2]))
    # The pixel column right of each body cell is a grid line.
    colour = image.getpixel((x + w, y + h // 2))
    body_y = y
    caption = (gy + 1 + ROW, ROW - 1)
    left, right = gx + 1, min(gx + gw - 2, image.width)
    body = vertical_lines(image, body_y + 3, body_y + h - 3, left, right, colour)
    header = vertical_lines(image, caption[0] + 3, caption[0] + caption[1] - 3, left, right, colour)
    assert len(body) >= 3, "the body shows its grid lines (%s)" % sorted(body)
    assert header == body, "caption lines %s, body lines %s (screenshot %s)" % (
        sorted(header - body), sorted(body - header), window.root / shot)


def scroll_bar(window):
    """(x, y, width) of the data grid's horizontal scroll bar: the strip along the grid's bottom
    edge (the grid's scroll bars are not separate objects on the accessibility bus)."""
    gx, gy, gw, gh = extents(window.find("table", GRID))
    return gx, gy + gh - 8, gw - 16


def test_end_key_scrolls_to_the_last_compound_with_headers_aligned(window):
    compound = first_compound_column(window)
    window.click_cell(window.table(GRID).getAccessibleAt(3, compound))
    window.key("End")
    table = window.table(GRID)
    wait_until(lambda: table.get_nColumns() - 1 in visible_columns(window), 10,
               "the last column to show")
    assert_headers_aligned(window)


def test_scroll_bar_dragged_to_the_right_end_keeps_headers_aligned(window):
    x, y, w = scroll_bar(window)
    # Drag the thumb from the left end to past the right end.
    window.drag((x + 24, y), (x + w + 200, y))
    table = window.table(GRID)
    wait_until(lambda: table.get_nColumns() - 1 in visible_columns(window), 10,
               "the last column to show")
    assert_headers_aligned(window)
    # And back part of the way, by clicks on the bar's trough.
    window.click(x + w // 3, y)
    window.click(x + w // 3, y)
    assert_headers_aligned(window)


@pytest.mark.parametrize("rig_options", [{"size": (800, 630)}])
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


@pytest.mark.parametrize("size", [(800, 630), (1500, 950), (1024, 700)])
def test_resizing_the_window_keeps_the_grid_whole(window, size):
    window.xdo("windowsize", "--sync", window.window_id, *size)
    window.settle(0.5)
    compound = first_compound_column(window)
    window.key("ctrl+End")
    assert_headers_aligned(window)
    window.key("ctrl+Home")
    assert_headers_aligned(window)
