// SPDX-License-Identifier: MIT
#include "platform/DirectoryList.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <windows.h>

namespace sorvane::platform {

namespace {
// Lists folders and deletes or overwrites files through the wide Win32 calls, turning UTF-8 paths
// into UTF-16 on the way in and found names back into UTF-8 on the way out. A listing that cannot
// start gives an empty list, while the other functions report failure by an exception or by false
// with a text. Those texts come from the thread's last error code.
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
    // "C:\Data" and "C:\Data\" both become "C:\Data\*".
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
        // In a do-while loop, continue still evaluates the condition, so the search moves on to
        // the next entry.
        if (e.name == "." || e.name == ".." || IsTemporaryWriteFile(e.name)) {
            continue;
        }
        e.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // System entries count as hidden too.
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

bool DeleteFileIfPresent(std::string_view path, std::string* error) {
    if (DeleteFileW(WideOf(path).c_str())) {
        return true;
    }
    const DWORD code = GetLastError();
    // A file that is already gone is the result the caller wanted, so this counts as success.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return true;
    }
    if (error != nullptr) {
        // LastSystemErrorText reads the thread's last error, so the saved code is put back first.
        SetLastError(code);
        *error = LastSystemErrorText();
    }
    return false;
}

void OverwriteFileInPlace(std::string_view path, std::string_view bytes) {
    const std::string p(path);
    // Shared as Data Analysis shares it: the program that holds the file open keeps it.
    const HANDLE h = CreateFileW(WideOf(path).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        throw FileError(p,
                        p + ": cannot open the file for writing (" + LastSystemErrorText() + ")");
    }
    DWORD written = 0;
    // The end of file is set after the write, at the new position: 40 bytes written over a
    // 100-byte file leave 40. The chain stops at the first failing step, so a later call cannot
    // replace its error code.
    const bool ok =
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && SetEndOfFile(h) && FlushFileBuffers(h);
    std::string reason = ok ? std::string() : LastSystemErrorText();
    // A failed close is reported only if the steps before it succeeded; otherwise the earlier
    // reason stands.
    if (!CloseHandle(h) && ok) {
        reason = LastSystemErrorText();
    }
    if (!reason.empty()) {
        throw FileError(p, p + ": cannot write the file (" + reason + ")");
    }
}

} // namespace sorvane::platform
