// SPDX-License-Identifier: MIT
#pragma once
// A column: one value per cell address, fetched by exactly one getter of one of four kinds,
// shown through a format pattern, compared for sorting and written into workbook cells.
// Columns are created by TColumns::Init (the catalogue) and owned by their set's AllColumns.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "columns/DataCompound.h"
#include "columns/FormatPattern.h"
#include "columns/XlsSink.h"
#include "model/DataFileList.h"
#include "model/GridColumnType.h"
#include "platform/DateTime.h"

namespace sorvane {

class TColumns;

enum class TColumnSection { csSample, csCompound };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A getter of one value kind.  The kinds are distinct types (a date-time is a double too), and
// a getter is built explicitly from a callable: TDblFunc(&ExpectedRt).
template <class T, int Kind> class TGetter {
  public:
    using Function = std::function<T(const TDataCompound&)>;
    TGetter() = default;
    explicit TGetter(Function f) : f_(std::move(f)) {}
    T operator()(const TDataCompound& dc) const { return f_(dc); }
    explicit operator bool() const { return static_cast<bool>(f_); }

  private:
    Function f_;
};

// Getters never fail for missing data: they return their kind's missing marker.
using TStrFunc = TGetter<std::string, 0>;
using TIntFunc = TGetter<std::int32_t, 1>;
using TDblFunc = TGetter<double, 2>;
using TDtmFunc = TGetter<TDateTime, 3>;

inline constexpr std::int32_t kMissingInt = 2147483647;
inline constexpr double kMissingDbl = std::numeric_limits<double>::infinity();
inline constexpr TDateTime kMissingDtm = 0.0;

class TColumn0 : public TSortColumn {
  public:
    TStrFunc StrFunc;
    TDblFunc DblFunc;
    TIntFunc IntFunc;
    TDtmFunc DtmFunc;
    TGridColumnType GridColumnType;
    TColumnSection ColumnSection;
    std::string Caption; // replaceable by a configuration
    TAlignment HAlign;
    std::string Format; // replaceable by a configuration
    bool HideZero;
    bool HideMin1;
    std::string Hint; // "\n" is a line feed
    // The column set this column belongs to (its regional settings, its main set); set by
    // TColumns::Init.  Not owned.
    const TColumns* Columns = nullptr;

    TColumn0(TGridColumnType type, TColumnSection section, std::string caption, std::string format,
             bool hideZero, bool hideMin1, TAlignment align, std::string hint);
    ~TColumn0() override = default;

    // The column name: the type's identifier without "gc" ("AcqTime").
    std::string Name() const;

    // The raw values; callers use each only on a column of that kind (others give the marker).
    std::int32_t AsInt(const TDataCompound& dc) const;
    double AsDbl(const TDataCompound& dc) const;
    TDateTime AsDtm(const TDataCompound& dc) const;
    std::string AsStr(const TDataCompound& dc) const;
    bool IsText() const { return static_cast<bool>(StrFunc) && !DblFunc && !IntFunc; }

    // The cell text: empty for a missing or hidden value, "Format error" when fetching or
    // formatting fails.  Never throws.
    std::string Formatted(const TDataCompound& dc) const;

    // Negative, zero or positive.  Missing values order after present ones.  Failures of the
    // getters pass through to the caller.
    int Compare(const TDataCompound& l, const TDataCompound& r) const;
    // The data set's sort key (model::TSortColumn).
    int Compare(TDataFile& l, TDataFile& r, int iCompound) const override;
    // The value Compare looks at, taken once per data file when the data set sorts (the text in
    // its compared form); false for a column without a getter.
    bool SortKey(TDataFile& dataFile, int iCompound, TSortKey& key) const override;
    int CompareKeys(const TSortKey& l, const TSortKey& r) const override;

    // Writes the value into one workbook cell at full precision, or leaves the cell untouched
    // when the value is missing or hidden.  n = 1 adds the "_2" ... "_9" partners of a "_1"
    // compound to Response, Conc and Final; n = 2 writes the compound's own value.  Failures of
    // the getters and of the workbook pass through.
    void SetXlsCell(const TDataCompound& dc, int n, TXlsSink& workbook, int sheet, int column,
                    int row) const;

  private:
    std::string FormatValue(const TDataCompound& dc) const;
};

class TColumn : public TColumn0 {
  public:
    TColumn(TGridColumnType type, TColumnSection section, std::string caption, std::string format,
            bool hideZero, bool hideMin1, TAlignment align, std::string hint, TStrFunc getter);
    TColumn(TGridColumnType type, TColumnSection section, std::string caption, std::string format,
            bool hideZero, bool hideMin1, TAlignment align, std::string hint, TIntFunc getter);
    TColumn(TGridColumnType type, TColumnSection section, std::string caption, std::string format,
            bool hideZero, bool hideMin1, TAlignment align, std::string hint, TDblFunc getter);
    TColumn(TGridColumnType type, TColumnSection section, std::string caption, std::string format,
            bool hideZero, bool hideMin1, TAlignment align, std::string hint, TDtmFunc getter);
};

// Text order of the columns: UTF-16 code units after mapping a-z to A-Z, no locale.
int CompareTextUpperAscii(const std::string& a, const std::string& b);

// The partners of a "_1" compound among `names` (indices of "_2" ... "_9" names with the same
// base, compared ignoring case); empty for any other name or index.
std::vector<int> SumPartners(const std::vector<std::string>& names, int iCompound);

} // namespace sorvane
