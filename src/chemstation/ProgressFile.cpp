// SPDX-License-Identifier: MIT
#include "chemstation/ProgressFile.h"

#include "datafolder/IniFile.h"
#include "platform/DirectoryList.h"
#include "platform/FileSystem.h"

namespace sorvane {

std::string ReadProgressText(const std::string& progressFile, const std::string& defaultText) {
    return TIniFile(progressFile).ReadString("Progress", "Text", defaultText);
}

int ReadProgressAbort(const std::string& progressFile) {
    return TIniFile(progressFile).ReadInteger("Progress", "Abort", 0);
}

void WriteProgressAbort(const std::string& progressFile) {
    try {
        TIniFile(progressFile).WriteInteger("Progress", "Abort", 1);
    } catch (const platform::FileError&) {
        // Data Analysis may hold the file open so that it cannot be replaced.  It is a scratch
        // file, not user data: the key is written into the file as it stands.
        if (!platform::FileExists(progressFile)) {
            throw;
        }
        IniDocument doc =
            IniDocument::FromBytes(platform::ReadWholeFileAsString(progressFile, kMaxIniFileBytes));
        doc.WriteInteger("Progress", "Abort", 1);
        platform::OverwriteFileInPlace(progressFile, doc.ToBytes());
    }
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
