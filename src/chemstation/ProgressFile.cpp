// SPDX-License-Identifier: MIT
#include "chemstation/ProgressFile.h"

#include "datafolder/IniFile.h"

namespace sorvane {

std::string ReadProgressText(const std::string& progressFile, const std::string& defaultText) {
    return TIniFile(progressFile).ReadString("Progress", "Text", defaultText);
}

int ReadProgressAbort(const std::string& progressFile) {
    return TIniFile(progressFile).ReadInteger("Progress", "Abort", 0);
}

void WriteProgressAbort(const std::string& progressFile) {
    TIniFile(progressFile).WriteInteger("Progress", "Abort", 1);
}

void WriteProgressText(const std::string& progressFile, const std::string& text) {
    std::string oneLine = text;
    for (char& c : oneLine) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    TIniFile(progressFile).WriteString("Progress", "Text", oneLine);
}

void WriteUseQQE(const std::string& qeditIniFile, int value) {
    TIniFile(qeditIniFile).WriteInteger("QuickQedit", "UseQQE", value);
}

int ReadUseQQE(const std::string& qeditIniFile, int defaultValue) {
    return TIniFile(qeditIniFile).ReadInteger("QuickQedit", "UseQQE", defaultValue);
}

} // namespace sorvane
