// SPDX-License-Identifier: MIT
#pragma once
// Where QC flags show in the data grid and the order F8 / Shift+F8 visit them in: reading order,
// data rows from the top, within a row the compounds from the left.  A compound's flags in one
// data file mark one cell of its band: the column of the first flag's rule (Response for an
// internal standard's response, RT for its retention time, Q for a qualifier, ...) when the band
// shows it, else the band's first column.
#include <optional>
#include <vector>

#include "columns/QcRules.h"

namespace sorvane {

class TColumnList;
class TDataFileList;
class TQcFlagList;

// A flagged (data row, compound): `row` the data file's position in the list shown, `compound`
// its compound index.
struct TQcCell {
    int row = -1;
    int compound = -1;
    bool operator==(const TQcCell&) const = default;
};

// The flagged cells of `rows` in reading order, each (row, compound) once.
std::vector<TQcCell> QcFlaggedCells(const TQcFlagList& flags, const TDataFileList& rows);

// The flagged cell after (`forward`) or before the position (row, compound) in reading order;
// a sample column's position is compound -1 (before the row's compounds).  nullopt when there is
// none that way (the search does not wrap).
std::optional<TQcCell> NextQcCell(const std::vector<TQcCell>& cells, int row, int compound,
                                  bool forward);

// The position within a compound band (0 … count − 1) of the cell that carries the flags of a
// compound whose first flag has `rule`; 0 for an empty band.
int QcFlagBandColumn(const TColumnList& compoundColumns, TQcRule rule);

} // namespace sorvane
