# SPDX-License-Identifier: MIT
"""Review by exception: F8 and Shift+F8 walk the demo set's QC flags in reading order, each flagged
cell names its rule in its hint, and "QC flags only" leaves only the runs with flags."""
from rig import cell_center, extents, wait_until
from test_data_grid_menus import GRID, sample_column
from test_no_surprises import FIRST_SCROLLING, selected_cells

# The cases the demo set carries (data file, compound, the caption of the band column that shows
# the rule with the demo's columns), in reading order: rows by acquisition time, then compounds.
DEMO_FLAGS = [
    ("011_MW-04", "Benzene", "Q"),                         # qualifier out of range
    ("012_MW-05", "Toluene-d8", "FinalR"),                 # surrogate at 60 %
    ("016_MW-09", "Chlorobenzene-d5", "RT"),               # internal standard 36 s late
    ("017_MW-10", "1,4-Dichlorobenzene-d4", "Response"),   # internal standard at 40 %
    ("018_MW-11", "4-Bromofluorobenzene", "FinalR"),       # surrogate at 131 % (a random draw)
    ("019_BLK2", "Toluene", "FinalR"),                     # contaminated blank
    ("020_CCV2", "Trichloroethene", "FinalR"),             # check 25 % off
]


def grid_layout(window):
    """The grid's row of each data file and, per compound, its band's columns by caption."""
    table = window.table(GRID)
    files = sample_column(window)
    rows = {window.cell_text(GRID, r, files): r for r in range(2, table.get_nRows())}
    bands = {}
    for c in range(1, table.get_nColumns()):
        name = table.getAccessibleAt(0, c).name
        if name and name != "Sample":
            bands.setdefault(name, {})[table.getAccessibleAt(1, c).name] = c
    return rows, bands


def test_f8_visits_exactly_the_demo_flags_in_order_and_shift_f8_goes_back(window):
    rows, bands = grid_layout(window)
    assert selected_cells(window, rows=range(0, 6)) == {FIRST_SCROLLING}
    window.click_cell(window.table(GRID).getAccessibleAt(*FIRST_SCROLLING))
    visited = []
    for _ in DEMO_FLAGS:
        window.key("F8")
        visited.append(wait_until(lambda: current_flag(window, rows, bands), 10, "a flagged cell"))
    assert visited == [(f, c, cap) for f, c, cap in DEMO_FLAGS]
    # There is no flag after the last: F8 leaves the current cell where it is.
    window.key("F8")
    assert current_flag(window, rows, bands) == visited[-1]
    window.key("shift+F8")
    assert wait_until(lambda: current_flag(window, rows, bands) == visited[-2], 10,
                      "the previous flag")


def current_flag(window, rows, bands):
    """The (data file, compound, caption) of the one selected cell among the demo's flagged rows
    and bands, or None."""
    table = window.table(GRID)
    found = []
    for name, compound, _ in DEMO_FLAGS:
        for caption, column in bands[compound].items():
            if table.isSelected(rows[name], column):
                found.append((name, compound, caption))
    return found[0] if len(found) == 1 else None


def test_the_hint_of_a_flag_names_rule_value_reference_and_limits(window):
    rows, bands = grid_layout(window)
    band = bands["1,4-Dichlorobenzene-d4"]
    table = window.table(GRID)
    value = float(window.cell_text(GRID, rows["017_MW-10"], band["Response"]))
    # The reference: the most recent continuing-calibration check before the sample.
    reference = float(window.cell_text(GRID, rows["007_CCV1"], band["Response"]))
    percent = ("%.2f" % (value / reference * 100)).rstrip("0").rstrip(".")
    hint = table.getAccessibleAt(rows["017_MW-10"], band["Response"]).description
    assert hint == ("Internal-standard response: %.0f is %s %% of %.0f (continuing calibration "
                    "007_CCV1); limits 50 %% to 200 %%" % (value, percent, reference))
    # A cell of the same band without the flag has no hint.
    assert table.getAccessibleAt(rows["017_MW-10"], band["RT"]).description == ""


def test_qc_flags_only_shows_the_runs_with_flags(window):
    table = window.table(GRID)
    files = sample_column(window)
    showing = {name for name, _, _ in DEMO_FLAGS}

    def shown_files():
        # A hidden row keeps its cells on the accessibility bus, with no height.
        return {window.cell_text(GRID, r, files) for r in range(2, table.get_nRows())
                if extents(table.getAccessibleAt(r, files))[3] > 0}
    box = window.find("check box", "QC flags only")
    window.click(*cell_center(box))
    wait_until(lambda: shown_files() == showing, 10, "only the runs with flags")
    window.click(*cell_center(box))
    wait_until(lambda: len(shown_files()) == 20, 10, "every run again")

