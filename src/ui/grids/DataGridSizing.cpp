// SPDX-License-Identifier: MIT
#include "ui/grids/DataGridSizing.h"

#include "ui/grids/DataGridModel.h"

#include "model/Data.h"

#include <algorithm>

namespace sorvane::ui {

// Works out column widths by measuring texts straight from the model and the data set.
// DataGridColumnWidths takes the widest of a column's caption and data texts, using one cache per
// font weight that lives for that call. In a cache, -1 marks a character not yet measured.
TextWidthCache::TextWidthCache(const QFont& font) : metrics_(font) {
    ascii_.fill(-1);
}

int TextWidthCache::width(const std::string& text) {
    int sum = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127) {
            // One byte outside printable ASCII drops the partial sum and has the whole text
            // measured, because a UTF-8 character such as "é" spans two bytes that have no width
            // of their own. The inserted 0 is only a placeholder until the measurement replaces
            // it.
            auto [it, inserted] = other_.try_emplace(text, 0);
            if (inserted) {
                it->second = metrics_.horizontalAdvance(QString::fromUtf8(text.c_str()));
            }
            return it->second;
        }
        int& w = ascii_[u];
        if (w < 0) {
            w = metrics_.horizontalAdvance(QLatin1Char(c));
        }
        sum += w;
    }
    return sum;
}

std::vector<int> DataGridColumnWidths(const DataGridModel& model, const QFont& font, int padding,
                                      const std::function<int(int)>& extra) {
    QFont bold = font;
    bold.setBold(true);
    TextWidthCache plain(font);
    TextWidthCache strong(bold);
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    const int fixed = model.layout().FixedColumnCount();
    const TDataFileList* files = model.dataSet();
    const std::size_t fileCount = files ? files->size() : 0;
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (int column = 0; column < columns; ++column) {
        TextWidthCache& cache = column < fixed ? strong : plain;
        // Row 0's merged texts span their band: they do not widen a column.
        int widest = cache.width(model.cellText(column, 1));
        const TCellAddress a = model.address(column, -1);
        // File i sits in row i + 2, so files beyond the model's row count are left out: with 7
        // rows, only files 0 to 4 are measured.
        for (std::size_t i = 0; i < fileCount && static_cast<int>(i) + 2 < rows; ++i) {
            // The same text as cellText, with the column looked up once per column.
            const std::string text =
                column == 0 ? std::to_string(i + 1)
                : a.Column  ? a.Column->Formatted(TDataCompound{(*files)[i], a.iCompound})
                            : std::string();
            widest = std::max(widest, cache.width(text));
        }
        // Calling an empty std::function would throw, hence the test.
        widths[static_cast<std::size_t>(column)] = widest + padding + (extra ? extra(column) : 0);
    }
    return widths;
}

} // namespace sorvane::ui
