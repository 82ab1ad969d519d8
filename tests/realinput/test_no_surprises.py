# SPDX-License-Identifier: MIT
"""Commands, dialogs and start-up that do not surprise the analyst: where the selection is after a
data set is opened or refreshed, a right-click inside the chromatogram range, the window's caption,
the QEdit pad's names and hints, "Remove from batch" that removes nothing, a failed export copy,
and a damaged settings file kept until the window closes."""
import re
import subprocess

import pytest

import rig
from rig import cell_center, extents, wait_until
from test_data_grid_input import qdel_lines
from test_data_grid_menus import GRID, first_compound_column, sample_column

CHROM = "Chromatogram grid"
FIRST_SCROLLING = (2, 2)  # first data row; the row-number and "File" columns are fixed


def selected_cells(window, name=GRID, rows=None, columns=None):
    table = window.table(name)
    rows = range(table.get_nRows()) if rows is None else rows
    columns = range(table.get_nColumns()) if columns is None else columns
    return {(r, c) for r in rows for c in columns if table.isSelected(r, c)}


def file_of_row(window, row):
    return window.cell_text(GRID, row, sample_column(window))


def open_in_navigator(window, name):
    """Double-clicks the navigator's entry `name` ("All", "Samples")."""
    item = window.find("list item", name, root=window.find("list", "Folders"))
    window.click(*cell_center(item), repeat=2)


def wait_for_file_at(window, row, name, seconds=30):
    wait_until(lambda: file_of_row(window, row) == name, seconds,
               "%s at row %d" % (name, row))
    window.settle(0.6)


def test_caption_is_exactly_the_program_and_version(window):
    title = window.xdo("getwindowname", window.window_id).strip()
    assert title == "Sorvane - C.02.03"


def test_a_data_set_opened_starts_at_the_first_scrolling_cell_in_both_grids(window):
    assert selected_cells(window, rows=range(0, 8)) == {FIRST_SCROLLING}
    # A range further down, then another data set: nothing of the old range is left.
    compound = first_compound_column(window)
    table = window.table(GRID)
    window.click_cell(table.getAccessibleAt(6, compound))
    window.click_cell(table.getAccessibleAt(8, compound + 1), mods=("shift",))
    assert (7, compound) in selected_cells(window, rows=range(5, 10))
    open_in_navigator(window, "Samples")
    wait_for_file_at(window, 2, "008_MW-01")
    assert selected_cells(window, rows=range(0, 12)) == {FIRST_SCROLLING}
    # The chromatogram grid shows the same first data file's band.
    window.click(*cell_center(window.find("page tab", "Chromatograms")))
    chrom = window.table(CHROM)
    rows = {r for r, _ in selected_cells(window, CHROM, rows=range(min(chrom.get_nRows(), 12)))}
    assert rows and min(rows) == 0 and max(rows) < 4, rows


def test_a_refresh_that_moves_rows_keeps_the_selection_on_its_data_files(window):
    compound = first_compound_column(window)
    table = window.table(GRID)
    assert [file_of_row(window, r) for r in (2, 3, 4)] == ["001_CAL1", "002_CAL2", "003_CAL3"]
    window.click_cell(table.getAccessibleAt(3, compound))
    window.click_cell(table.getAccessibleAt(4, compound), mods=("shift",))
    # 001_CAL1 now fails to load: the refresh sorts it to the end, the others move up a row.
    (window.data / "001_CAL1.D" / "DATA.MS").write_bytes(b"not a data file")
    window.key("F5")
    wait_for_file_at(window, 2, "002_CAL2")
    assert selected_cells(window, rows=range(0, 8)) == {(2, compound), (3, compound)}
    # The command that follows runs on the data files the analyst chose.
    window.key("ctrl+d")
    assert {folder for folder, _ in qdel_lines(window)} == {"002_CAL2.D", "003_CAL3.D"}


def test_a_sort_keeps_the_current_cell_on_its_data_file(window):
    compound = first_compound_column(window)
    table = window.table(GRID)
    window.click_cell(table.getAccessibleAt(3, compound))  # 002_CAL2
    name_column = sample_column(window, "Name")
    window.click_cell(table.getAccessibleAt(1, name_column), button=3)
    window.choose_menu_item("Sort")
    window.settle(0.5)
    row = next(r for r in range(2, table.get_nRows()) if file_of_row(window, r) == "002_CAL2")
    assert row != 3, "the sort did not move the data file; choose another column"
    assert selected_cells(window, rows=range(2, table.get_nRows()),
                          columns=[compound]) == {(row, compound)}


def picture_columns(window, row=0, count=3):
    """The first `count` picture columns of the chromatogram grid that show on the screen."""
    table = window.table(CHROM)
    grid_x, _, grid_w, _ = extents(window.find("table", CHROM))
    found = []
    for c in range(table.get_nColumns()):
        x, _, w, _ = extents(table.getAccessibleAt(row, c))
        # The fixed columns are hidden in the grid itself (their overlay shows them).
        if w > 0 and x > grid_x and x + w < grid_x + grid_w:
            found.append(c)
            if len(found) == count:
                break
    return found


def test_a_right_click_inside_the_chromatogram_range_keeps_the_range(window):
    window.click(*cell_center(window.find("page tab", "Chromatograms")))
    table = window.table(CHROM)
    first, second, _ = picture_columns(window)
    window.click_cell(table.getAccessibleAt(0, first))
    window.click_cell(table.getAccessibleAt(2, second), mods=("shift",))
    before = selected_cells(window, CHROM, rows=range(0, 4), columns=[first, second])
    assert before == {(r, c) for r in range(0, 3) for c in (first, second)}
    window.click_cell(table.getAccessibleAt(1, second), button=3)
    wait_until(window.menu_items, 5, "the menu to show")
    window.key("Escape")
    wait_until(lambda: not window.menu_showing(), 5, "the menu to close")
    assert selected_cells(window, CHROM, rows=range(0, 4), columns=[first, second]) == before
    # Outside the range the right-click selects its own cell.
    third = picture_columns(window)[2]
    window.click_cell(table.getAccessibleAt(0, third), button=3)
    wait_until(window.menu_items, 5, "the menu to show")
    window.key("Escape")
    assert selected_cells(window, CHROM, rows=range(0, 4), columns=[first, second, third]) == \
        {(0, third)}


PAD = [("Previous data file", "Ctrl+Up"), ("Next data file", "Ctrl+Down"),
       ("Previous compound", "Ctrl+Left"), ("Next compound", "Ctrl+Right")]


def test_pad_arrows_and_refresh_carry_their_names_and_hints(window):
    def hints():
        got = {name: window.find("push button", name).description for name, _ in PAD}
        got["Refresh (F5)"] = window.find("push button", "Refresh (F5)").description
        return got
    expected = dict(PAD)
    expected["Refresh (F5)"] = "Refresh data set"
    assert hints() == expected
    # A command through the runner turns the pad off and on again: the hints stay.
    table = window.table(GRID)
    window.click_cell(table.getAccessibleAt(3, sample_column(window, "Name")), repeat=2)
    window.wait_standin(r"DATAFILE")
    wait_until(lambda: not window.modal_windows(), 30, "the runner window to close")
    window.settle(0.5)
    assert hints() == expected


def test_the_pad_arrow_up_steps_to_the_previous_data_file(window):
    compound = first_compound_column(window)
    table = window.table(GRID)
    window.click_cell(table.getAccessibleAt(4, compound), repeat=2)  # QEdit of 003_CAL3
    window.wait_standin(r"003_CAL3")
    wait_until(lambda: not window.modal_windows(), 30, "the runner window to close")
    start = len(window.standin_log())
    window.click(*cell_center(window.find("push button", "Previous data file")))
    wait_until(lambda: "002_CAL2" in window.standin_log()[start:], 30,
               "the previous data file in Data Analysis")


@pytest.fixture
def rig_options():
    return {}


def accept_message(window, pattern):
    """Waits for a message box whose text matches `pattern`, returns its text and presses OK."""
    def box():
        for kind in ("dialog", "alert"):
            for acc in window.find_all(kind):
                labels = [l.name for l in window.find_all("label", root=acc)]
                text = "\n".join(n for n in labels if n)
                if re.search(pattern, text):
                    return acc, text
        return None
    acc, text = wait_until(box, 20, "a message matching %r" % pattern)
    window.click(*cell_center(window.find("push button", "OK", root=acc)))
    return text


def test_remove_from_batch_that_removes_nothing_says_so(window):
    open_in_navigator(window, "Samples")
    wait_for_file_at(window, 2, "008_MW-01")
    # Meanwhile the batch file lost 009_MW-02 (another analyst's batch editor).
    batch = window.data / "Samples.svb"
    lines = batch.read_bytes().splitlines(keepends=True)
    batch.write_bytes(b"".join(l for l in lines if b"009_MW-02" not in l))
    table = window.table(GRID)
    window.click_cell(table.getAccessibleAt(3, sample_column(window, "Name")), button=3)
    window.choose_menu_item("Remove from batch")
    text = accept_message(window, r"Nothing was removed from the batch")
    assert str(batch) in text
    assert b"009_MW-02" not in batch.read_bytes() and len(batch.read_bytes().splitlines()) == \
        len(lines) - 1


def open_export_dialog(window):
    window.click(*cell_center(window.find("push button", "Export to Text")))
    return wait_until(lambda: next((d for d in window.find_all("dialog")
                                    if "Export" in (d.name or "")), None),
                      10, "the export dialog")


def test_a_copy_that_cannot_be_saved_is_told_and_logged(window):
    dialog = open_export_dialog(window)
    window.click(*cell_center(window.find("check box", "Save a copy to folder", root=dialog)))
    missing = window.root / "no" / "such" / "folder"
    box = window.find("text", "Copy folder", root=dialog)
    window.click(*cell_center(box))
    window.key("ctrl+a")
    window.type(str(missing))
    window.click(*cell_center(window.find("push button", "Export", root=dialog)))
    # "Open in Notepad?": No.
    no = wait_until(lambda: next((b for d in window.find_all("dialog") + window.find_all("alert")
                                  for b in window.find_all("push button", "No", root=d)), None),
                    60, "the open question")
    window.click(*cell_center(no))
    text = accept_message(window, r"could not be saved to folder")
    assert str(missing) in text
    exports = list(window.data.glob("data_all_*.txt"))
    assert len(exports) == 1, "the export itself stays written"
    window.click(*cell_center(window.find("page tab", "Log")))
    assert re.search(r"Export copy not saved to folder " + re.escape(str(missing)) + ": \\S",
                     window.log_lines())


DAMAGED = "<Sorvane><Section name=\"fmMain.PropSaver\"><Prop"


@pytest.mark.parametrize("rig_options", [{"settings": {"Sorvane.XML": DAMAGED}}])
def test_a_damaged_settings_file_waits_for_the_normal_close(window):
    settings = window.settings / "Sorvane.XML"
    open_export_dialog(window)
    window.key("Escape")
    wait_until(lambda: not window.modal_windows(), 10, "the export dialog to close")
    assert settings.read_text() == DAMAGED
    assert window.close_window() == 0
    window.window = None  # closed on purpose: the scenario's end finds nothing left to check
    text = settings.read_text()
    assert text.startswith("<?xml") and "fmExportToText.PropSaver" in text


def test_the_method_folder_dialog_offers_no_new_folder(window):
    """"Copy method from ..." picks an existing method: neither a button nor the folder list's
    menu (right-click, the Menu key) offers to make a folder."""
    window.click(*cell_center(window.find("push button", "Copy method from ...")))
    dialog = wait_until(lambda: next((d for d in window.find_all("dialog")
                                      if "Copy selected method" in (d.name or "")), None),
                        15, "the method folder dialog")
    buttons = [b.name for b in window.find_all("push button", root=dialog)]
    assert "Cancel" in buttons and not any("folder" in (b or "").lower() for b in buttons), buttons
    entry = next(c for c in window.find_all(root=dialog)
                 if c.getRoleName() in ("list item", "table cell") and (c.name or "").endswith(".D"))
    window.click(*cell_center(entry), button=3)
    items = wait_until(window.menu_items, 10, "the folder list's menu")
    assert not any("folder" in item.lower() for item in items), items
    window.key("Escape")
    window.key("Menu")
    items = wait_until(window.menu_items, 10, "the folder list's menu from the Menu key")
    assert not any("folder" in item.lower() for item in items), items
    window.key("Escape")
    window.key("Escape")
    wait_until(lambda: not window.modal_windows(), 10, "the dialog to close")
    assert not (window.data / "VOCPAH.M").exists(), "nothing was copied"


def finder_text(window):
    return window.find("text", root=window.find(None, "Find compound")).queryText().getText(0, -1)


@pytest.fixture
def window_with_empty_batch():
    """The window on the demo set with an empty batch "Empty" beside "Samples"."""
    r = rig.Rig()
    (r.data / "Empty.svb").write_bytes(b"")
    with r:
        yield r
        r.check_alive()


def test_the_compound_finder_keeps_its_placeholder_after_an_empty_batch(window_with_empty_batch):
    window = window_with_empty_batch
    assert finder_text(window) == "Start typing a compound name"
    open_in_navigator(window, "Empty")
    wait_until(lambda: window.table(GRID).get_nRows() == 3, 30, "the empty data set")
    window.settle(1.0)  # past the focus hand-over after a data set is opened
    assert finder_text(window) == "Start typing a compound name"
    assert selected_cells(window) <= {FIRST_SCROLLING}
