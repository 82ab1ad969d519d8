// SPDX-License-Identifier: MIT
#pragma once
// <data folder>/KOVATS.MAC: the retention-index calibration of the run, a ChemStation macro
// whose assignments (IK = 8, maxC = 10, RCT[8] = 5.0, Mycolumn$ = "...", Typenumber = 1,
// Creation_date$ = "12 Mar 2021 10:15 am") are read as name=value lines.  Values that do not
// parse read as zeros, never as an error.
#include "datafolder/XFile.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The creation date of KOVATS.MAC ("27 Jan 2011 10:58 pm"): day, month name, year (two-digit
// years: below 51 in 2000-2050, else 1900s), hour, minute and AM/PM; 0 when there are fewer than
// six words or the parts do not form a date-time.
TDateTime ParseCreationDate(std::string_view text);

class TXFKovatsMac : public TXFile {
  public:
    static constexpr int kMaxRct = 50;

    using TXFile::TXFile;

    std::int32_t FirstRct() const { return firstRct_; } // IK
    std::int32_t LastRct() const { return lastRct_; }   // maxC
    // Retention time (minutes) of reference compound k; 0 when not given or k outside 1...50.
    double Rct(int k) const { return k >= 1 && k <= kMaxRct ? rct_[k] : 0.0; }
    const std::string& ColumnPhase() const { return columnPhase_; }
    std::int32_t Typenumber() const { return typenumber_; }
    TDateTime Created() const { return created_; }
    // The normalised text lines.
    const std::vector<std::string>& obj() const { return obj_; }

    // Retention index of a retention time in minutes by linear interpolation between the
    // reference compounds around it; +infinity when it has none.
    double Index(double RT) const;

    // Replaces the table by the one parsed from `text` (UTF-8).  The load action reads the file
    // (ANSI) and calls this.
    void Parse(std::string_view text);

  protected:
    void LoadAction() override;
    std::uint64_t MaxFileBytes() const override;

  private:
    std::int32_t firstRct_ = 0;
    std::int32_t lastRct_ = 0;
    std::array<double, kMaxRct + 1> rct_{};
    std::string columnPhase_;
    std::int32_t typenumber_ = 0;
    TDateTime created_ = 0;
    std::vector<std::string> obj_;
};

} // namespace sorvane
