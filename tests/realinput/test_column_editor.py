# SPDX-License-Identifier: MIT
"""The column set editor under the mouse: a drag that starts on the check boxes selects them, as
in any grid; a row moves only when dragged by its handle, the first column."""
import pyatspi

from rig import cell_center, extents, wait_until

EDITOR = "Column set"


def open_editor(window):
    window.click(*cell_center(window.find("push button", "Column configuration menu")))
    window.choose_menu_item("Editor ...")
    return wait_until(lambda: window.exists("table", EDITOR) and window.table(EDITOR), 10,
                      "the column set editor")


def names(table):
    return [table.getAccessibleAt(r, 0).name for r in range(min(table.get_nRows(), 12))]


def checked(table, row, column):
    return table.getAccessibleAt(row, column).getState().contains(pyatspi.STATE_CHECKED)


def test_dragging_across_check_boxes_selects_them_and_moves_no_row(window):
    table = open_editor(window)
    order = names(table)
    data_column = 4  # "Data columns"
    start = cell_center(table.getAccessibleAt(1, data_column))
    end = cell_center(table.getAccessibleAt(4, data_column))
    window.drag(start, end)
    assert names(window.table(EDITOR)) == order, "no row moved"
    # The cells the drag went over are the selection that "Off" works on.
    window.click(*end, button=3)
    window.choose_menu_item("Off")
    table = window.table(EDITOR)
    assert [checked(table, r, data_column) for r in range(1, 5)] == [False] * 4
    window.click(*end, button=3)
    window.choose_menu_item("On")
    assert [checked(table, r, data_column) for r in range(1, 5)] == [True] * 4
    window.key("Escape")


def test_a_row_dragged_by_its_handle_moves(window):
    table = open_editor(window)
    order = names(table)
    x, y, w, h = extents(table.getAccessibleAt(5, 0))
    top = extents(table.getAccessibleAt(0, 0))
    window.click(x + w // 2, y + h // 2)
    window.drag((x + w // 2, y + h // 2), (top[0] + top[2] // 2, top[1] + 3))
    moved = wait_until(lambda: names(window.table(EDITOR)) != order and
                       names(window.table(EDITOR)), 5, "the row to move")
    assert moved[0] == order[5]
    assert sorted(moved) == sorted(order[:len(moved)]) or set(moved) <= set(order) | {order[5]}
    window.key("Escape")
