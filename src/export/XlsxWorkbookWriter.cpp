// SPDX-License-Identifier: MIT
// TXlsxWorkbook::SaveToFile over libxlsxwriter, which needs every cell's format when the cell is
// written: formats are made once per combination of bold, fill and date-time.
#include "export/XlsxWorkbook.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include <xlsxwriter.h>

#include "export/ExcelPalette.h"
#include "export/XlsxWorkbookWriterCheck.h"
#include "platform/FileSystem.h"

namespace sorvane {

namespace {

// Turns the in-memory sheet into a file through libxlsxwriter. SaveToFile creates the library's
// workbook on a temporary path, writes cells, then merges, panes and widths, closes the workbook,
// checks the result and only then commits it to the target. Library errors become FileError naming
// the target path, not the temporary one. Formats belong to the open workbook, so the cache is
// useful only until workbook_close.
constexpr const char* kDateTimeFormat = "yyyy-mm-dd hh:mm";

// Reuses one format per combination, so the number of formats grows with the distinct looks of the
// cells and not with their count. The pointers are owned by the workbook and must not be freed
// here.
class FormatCache {
  public:
    explicit FormatCache(lxw_workbook* workbook) : workbook_(workbook) {}

    // Null for the default format.
    lxw_format* Get(bool bold, int fill, bool dateTime) {
        if (!bold && fill == 0 && !dateTime) {
            return nullptr;
        }
        const auto key = std::make_tuple(bold, fill, dateTime);
        if (auto it = formats_.find(key); it != formats_.end()) {
            return it->second;
        }
        lxw_format* format = workbook_add_format(workbook_);
        if (bold) {
            format_set_bold(format);
        }
        if (fill != 0) {
            const TColor c = PaletteColor(fill);
            format_set_pattern(format, LXW_PATTERN_SOLID);
            // A solid pattern takes its colour from the foreground. The channels are packed as
            // 0xRRGGBB: 0x99, 0x99, 0xFF become 0x9999FF.
            format_set_fg_color(format, (lxw_color_t{c.r} << 16) | (lxw_color_t{c.g} << 8) | c.b);
        }
        if (dateTime) {
            format_set_num_format(format, kDateTimeFormat);
        }
        formats_.emplace(key, format);
        return format;
    }

  private:
    lxw_workbook* workbook_;
    std::map<std::tuple<bool, int, bool>, lxw_format*> formats_;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw platform::FileError(path, path + ": cannot write the workbook (" + what + ")");
}

// Throws on failure, so calls made while the workbook is open belong inside the try block of
// SaveToFile, whose handler closes it.
void Check(lxw_error error, const std::string& path) {
    if (error != LXW_NO_ERROR) {
        Fail(path, lxw_strerror(error));
    }
}

} // namespace

void TXlsxWorkbook::SaveToFile(const std::string& path) const {
    // The library writes the workbook by the path of the writer's temporary file; the writer
    // removes that file again unless Commit puts it in the target's place.
    platform::AtomicFileWriter out(path);
    out.HandOver();
    const std::string& tmp = out.TemporaryPath();
    // The library's own temporary files go beside the target, not into the system's temporary
    // folder: the space the workbook needs is then asked of one disk only.
    std::string tmpdir = std::filesystem::path(tmp).parent_path().string();
    // A bare file name has no parent folder; "." then stands for the current one.
    if (tmpdir.empty()) {
        tmpdir = ".";
    }
    lxw_workbook_options options{};
    // The options hold a pointer into tmpdir, so that string must stay alive and unchanged while
    // the library works.
    options.tmpdir = tmpdir.data();
    lxw_workbook* workbook = workbook_new_opt(tmp.c_str(), &options);
    if (workbook == nullptr) {
        Fail(path, "the workbook cannot be created");
    }
    // workbook_close writes the file and frees the workbook; it must run on every path.
    lxw_error error = LXW_NO_ERROR;
    try {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName_.c_str());
        if (sheet == nullptr) {
            Fail(path, "the worksheet name \"" + sheetName_ + "\" is not allowed");
        }
        FormatCache formats(workbook);
        // A merge over columns 3 to 5 of row 0 covers (0, 4) and (0, 5), stored as row, column.
        // Their own values, such as the repeated group titles, are left out because the merge
        // shows just its first cell.
        std::set<std::pair<int, int>> covered; // merged cells after the first of their range
        for (const Rect& m : merges_) {
            // Clipped to the cells that exist, since the writing loop below visits no others; a
            // large merge over a small sheet stays cheap.
            for (int r = m.r1; r <= m.r2 && r < static_cast<int>(rows_.size()); ++r) {
                const int last =
                    std::min(m.c2, static_cast<int>(rows_[static_cast<std::size_t>(r)].size()) - 1);
                for (int c = m.c1; c <= last; ++c) {
                    if (r != m.r1 || c != m.c1) {
                        covered.emplace(r, c);
                    }
                }
            }
        }
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
            const auto& row = rows_[static_cast<std::size_t>(r)];
            for (int c = 0; c < static_cast<int>(row.size()); ++c) {
                const Cell& cell = row[static_cast<std::size_t>(c)];
                if (covered.count({r, c}) != 0) {
                    continue;
                }
                lxw_format* format =
                    formats.Get(IsBold(c, r), cell.fill, cell.kind == Kind::DateTime);
                const auto wr = static_cast<lxw_row_t>(r);
                const auto wc = static_cast<lxw_col_t>(c);
                switch (cell.kind) {
                case Kind::Text:
                    Check(worksheet_write_string(sheet, wr, wc, cell.text.c_str(), format), path);
                    break;
                case Kind::Real:
                case Kind::DateTime:
                    Check(worksheet_write_number(sheet, wr, wc, cell.number, format), path);
                    break;
                case Kind::None:
                    // An empty cell is written only if it has a fill or is bold; otherwise it
                    // would add nothing to the file.
                    if (format != nullptr) {
                        Check(worksheet_write_blank(sheet, wr, wc, format), path);
                    }
                    break;
                }
            }
        }
        // Merges follow the cells because worksheet_merge_range writes the first cell again,
        // together with its format, and blanks the rest of the range. Cells written afterwards
        // would overwrite that.
        for (const Rect& m : merges_) {
            const Cell* first = Find(m.c1, m.r1);
            const std::string text = first && first->kind == Kind::Text ? first->text : "";
            lxw_format* format = formats.Get(IsBold(m.c1, m.r1), first ? first->fill : 0, false);
            Check(worksheet_merge_range(sheet, static_cast<lxw_row_t>(m.r1),
                                        static_cast<lxw_col_t>(m.c1), static_cast<lxw_row_t>(m.r2),
                                        static_cast<lxw_col_t>(m.c2), text.c_str(), format),
                  path);
        }
        if (frozenColumns_ > 0 || frozenRows_ > 0) {
            worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(frozenRows_),
                                   static_cast<lxw_col_t>(frozenColumns_));
        }
        for (std::size_t c = 0; c < widths_.size(); ++c) {
            // A width of 0 means nothing was fitted, and the column keeps the library's default.
            if (widths_[c] > 0) {
                const auto wc = static_cast<lxw_col_t>(c);
                Check(worksheet_set_column(sheet, wc, wc, widths_[c], nullptr), path);
            }
        }
    } catch (...) {
        // The result of closing is dropped here so that the first error, the one that explains the
        // failure, reaches the caller.
        workbook_close(workbook);
        throw;
    }
    // This close stands outside the try block: it frees the workbook even when it reports an
    // error, and the handler would close it a second time.
    error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        Fail(path, lxw_strerror(error));
    }
    // The check reads the temporary file while the target is still untouched; if it throws, Commit
    // is not reached and an existing workbook stays in place.
    CheckWrittenWorkbook(tmp, path);
    out.Commit();
}

} // namespace sorvane
