// SPDX-License-Identifier: MIT
#include "platform/DirectoryList.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <windows.h>

namespace sorvane::platform {

namespace {
std::wstring WideOf(std::string_view utf8) {
    const std::u16string u16 = Utf8ToUtf16(utf8);
    return std::wstring(u16.begin(), u16.end());
}
std::string Utf8Of(const wchar_t* w) {
    const std::wstring_view v(w);
    return Utf16ToUtf8(std::u16string(v.begin(), v.end()));
}
} // namespace

std::vector<DirectoryEntry> ListDirectory(std::string_view folder) {
    SimulateLatency();
    std::vector<DirectoryEntry> entries;
    std::wstring pattern = WideOf(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
        pattern += L'\\';
    }
    pattern += L"*";
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        return entries;
    }
    do {
        DirectoryEntry e;
        e.name = Utf8Of(data.cFileName);
        if (e.name == "." || e.name == ".." || IsTemporaryWriteFile(e.name)) {
            continue;
        }
        e.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        e.isHidden = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        entries.push_back(std::move(e));
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return entries;
}

void DeleteFileOrThrow(std::string_view path) {
    if (!DeleteFileW(WideOf(path).c_str())) {
        throw FileError(std::string(path),
                        std::string(path) + ": cannot delete the file: " + LastSystemErrorText());
    }
}

} // namespace sorvane::platform
