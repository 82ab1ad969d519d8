// SPDX-License-Identifier: MIT
#pragma once
// The small INI files exchanged with Data Analysis in the TMP folder: the progress file
// "~SVP.INI" (section "Progress", keys "Text" and "Abort") and ChemStation's quick-QEdit file
// "QEDIT1.INI" (section "QuickQedit", key "UseQQE").  Reads never throw (a missing file or key
// gives the default); writes throw platform::FileError and replace the file in one step.
#include <string>

namespace sorvane {

inline constexpr const char* kMacroFileName = "~SV2.MAC";
inline constexpr const char* kProgressFileName = "~SVP.INI";
inline constexpr const char* kQEditIniFileName = "QEDIT1.INI";

// Value of "Text" in section "Progress", or `defaultText`.
std::string ReadProgressText(const std::string& progressFile, const std::string& defaultText);
// Value of "Abort" in section "Progress" as an integer, or 0.
int ReadProgressAbort(const std::string& progressFile);
// Writes "Abort" = 1.  When the file cannot be replaced (Data Analysis holds it open), the key is
// written into the existing file in place.
void WriteProgressAbort(const std::string& progressFile);
// Writes "Text" = `text` (what the progress sub-macro does; a CR or LF becomes a blank so the
// value stays one line).
void WriteProgressText(const std::string& progressFile, const std::string& text);
// Writes "UseQQE" = `value` in section "QuickQedit".
void WriteUseQQE(const std::string& qeditIniFile, int value);
// Value of "UseQQE", or `defaultValue`.
int ReadUseQQE(const std::string& qeditIniFile, int defaultValue);

} // namespace sorvane
