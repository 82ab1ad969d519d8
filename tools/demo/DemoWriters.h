// SPDX-License-Identifier: MIT
#pragma once
// The files of the demo set, each built from the model and written whole or not at all.
#include "DemoModel.h"
#include "DemoQuant.h"
#include "DemoSignal.h"

#include <string>
#include <vector>

namespace sorvane::demo {

// Paths of ChemStation's own installation, as the files of a real lab name them.
inline constexpr const char* kMethodsPath = "C:\\MSDCHEM\\1\\METHODS\\";
inline constexpr const char* kDataPath = "C:\\MSDCHEM\\1\\DATA\\2403-117\\";

// qdb.mth in the 2009 layout.
void WriteMethodDatabase(const DemoModel& model, const DemoCalibration& calibration,
                         const std::string& path);
// <method>.res in the run's layout (2009, or one of the fixed layouts through the fixture
// writers), quantitated with `calibration`.
void WriteResultsFile(const DemoModel& model, std::size_t run,
                      const std::vector<DemoQuantResult>& results,
                      const DemoCalibration& calibration, const std::string& path);
// DATA.MS / DATASIM.MS from rendered scans.
void WriteMsFile(const DemoModel& model, std::size_t run, const std::vector<DemoScan>& scans,
                 const std::string& path);

// Text files, as UTF-8 with CR LF line ends (the caller converts to the ANSI code page).
std::string PrePostText(const DemoModel& model, std::size_t run);
// The comment file of a run; empty when the run has no review comments.
std::string CommentFileText(const DemoModel& model, std::size_t run);
std::string KovatsText(const DemoModel& model);
std::string ReviewIniText();

// Default.col: the default columns with an export set suited to a LIMS.
void WriteDefaultColumns(const std::string& path);

// "Tue Mar 12 11:02:37 2024", as the quantitation database stores its timestamp.
std::string AscTime(TDateTime t);
// "12 Mar 24   7:45 am", as the MS data file stores the acquisition time.
std::string AcqTimeText(TDateTime t);

} // namespace sorvane::demo
