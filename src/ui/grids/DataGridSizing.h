// SPDX-License-Identifier: MIT
#pragma once
// Column widths from the texts the model computes, measured through a font-metrics width cache
// (never by asking a view to measure its cells).  A text of printable ASCII is the sum of its
// characters' advances, each measured once per font; any other text is measured once and kept.
#include <QFont>
#include <QFontMetrics>

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sorvane::ui {

class DataGridModel;

class TextWidthCache {
  public:
    explicit TextWidthCache(const QFont& font);
    int width(const std::string& text);

  private:
    QFontMetrics metrics_;
    std::array<int, 128> ascii_{};
    std::unordered_map<std::string, int> other_;
};

// The width each column needs: the widest text of its cells plus `padding` (the cell's text
// margins, the 2 pixels to spare and, in check-box columns, the indicator).  Fixed columns
// (0..FixedColumnCount-1) are measured with the bold font of the current row's highlight.
// `extra(column)` gives a column's additional width (the check box), may be empty.
std::vector<int> DataGridColumnWidths(const DataGridModel& model, const QFont& font, int padding,
                                      const std::function<int(int)>& extra = {});

} // namespace sorvane::ui
