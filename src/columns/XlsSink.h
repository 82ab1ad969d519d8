// SPDX-License-Identifier: MIT
#pragma once
// The few workbook operations that the columns and the Excel export need, so that the column
// model does not depend on any spreadsheet library.  The Excel exporter implements it over its
// writer; tests implement it with a recorder.  Columns and rows count from 0; `sheet` is the
// worksheet index.  Implementations report failures by throwing.
#include <cstdint>
#include <string>

#include "model/Color.h"
#include "platform/DateTime.h"

namespace sorvane {

class TXlsSink {
  public:
    virtual ~TXlsSink() = default;

    // Cell values; the value goes in at full precision with its type.
    virtual void SetText(int sheet, int column, int row, const std::string& utf8) = 0;
    virtual void SetReal(int sheet, int column, int row, double value) = 0;
    virtual void SetInteger(int sheet, int column, int row, std::int32_t value) = 0;
    virtual void SetDateTime(int sheet, int column, int row, TDateTime value) = 0;

    // The index (8 to 63) of the standard palette colour nearest to `colour`.
    virtual int NearestPaletteColor(TColor colour) = 0;
    // Sets the fill pattern's foreground colour of one cell to a palette colour.
    virtual void SetFillColor(int sheet, int column, int row, int paletteIndex) = 0;
};

} // namespace sorvane
