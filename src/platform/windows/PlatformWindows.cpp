// SPDX-License-Identifier: MIT
// Windows implementations of the platform interface.
#include "platform/CommandLine.h"
#include "platform/DateTime.h"
#include "platform/FileFetch.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Regional.h"
#include "platform/Text.h"
#include "platform/WriteSteps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

namespace sorvane::platform {

namespace fs = std::filesystem;

namespace {
// Implements text conversion, the steps of a file write, status and time queries, whole-file
// reading, folder lookup and regional settings with Win32 calls. UTF-8 text passes through UTF-16
// on its way to the system or to the ANSI code page. The write steps that work on a NativeFile or
// a path return an empty string for success and otherwise the system's message. Messages are made
// from the thread's last error code, which other calls may overwrite, so a code has to be saved or
// turned into text soon after the failure.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}
// Best-fit mapping would turn a fullwidth quotation mark into '"' and a fullwidth bracket into
// ']': the ANSI conversions never use it.  (UTF-8 takes no flags.)
DWORD NoBestFit(UINT cp) {
    // CP_ACP only names the system's ANSI page, which may itself be UTF-8. GetACP finds that case,
    // in which the flag would make the conversion fail.
    return cp == CP_UTF8 || GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
}
// Converts in two calls: the first, without a buffer, returns the size, and the second fills the
// string. The length is passed explicitly, so no terminating zero is counted or written. A failed
// conversion has size 0 and gives an empty string.
std::string Narrow(std::wstring_view w, UINT cp) {
    if (w.empty()) {
        return {};
    }
    const DWORD flags = NoBestFit(cp);
    const int n = WideCharToMultiByte(cp, flags, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(cp, flags, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}
} // namespace

// Goes through UTF-16, since the Win32 calls convert only between UTF-16 and a code page. Empty
// input returns early because they reject a length of 0.
std::string AnsiToUtf8(std::string_view ansi) {
    if (ansi.empty()) {
        return {};
    }
    const int n =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), w.data(), n);
    return Narrow(w, CP_UTF8);
}

// This conversion can lose text: a character the ANSI page lacks becomes the system's default
// character. Utf8ToAnsiExact refuses such text instead.
std::string Utf8ToAnsi(std::string_view utf8) {
    return Narrow(Wide(utf8), CP_ACP);
}

// Returns a value only if the text survives the trip to the ANSI page and back unchanged. It
// converts while watching for substituted characters, then decodes the result and compares it with
// the UTF-16 it started from.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8) {
    // Checked first, because the conversion to UTF-16 would replace malformed bytes and the
    // comparison below would then not see them.
    if (!IsValidUtf8(utf8)) {
        return std::nullopt;
    }
    // In both cases the bytes are already the ANSI form. A UTF-8 code page must also stay away
    // from the calls below, which reject the flag and the usedDefault pointer for it.
    if (IsAscii(utf8) || GetACP() == CP_UTF8) {
        return std::string(utf8);
    }
    const std::wstring w = Wide(utf8);
    const int len = static_cast<int>(w.size());
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), len, nullptr, 0,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), len, s.data(), n, nullptr,
                        &usedDefault);
    // Exact means that reading the bytes back gives the same characters.
    const int back = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, s.data(), n, nullptr, 0);
    // The lower bound of 0 keeps a negative count from turning into a huge size in the cast.
    std::wstring again(static_cast<std::size_t>(std::max(back, 0)), L'\0');
    if (usedDefault || back <= 0 ||
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, s.data(), n, again.data(), back) !=
            back ||
        again != w) {
        return std::nullopt;
    }
    return s;
}

namespace {
// Puts a saved code back as the thread's last error, since LastSystemErrorText takes its code from
// there.
std::string ErrorText(DWORD code) {
    SetLastError(code);
    return LastSystemErrorText();
}
std::string LastErrorText() {
    return ErrorText(GetLastError());
}
HANDLE HandleOf(NativeFile file) {
    return reinterpret_cast<HANDLE>(file);
}
// The attributes a replacing write keeps; the others (read-only, compressed, temporary, ...)
// belong to the file system or are refused.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
} // namespace

// A missing target is not an error: the result is an empty string and out.exists stays false.
// Other failures return their message.
std::string QueryTargetPermissions(const fs::path& target, TargetPermissions& out) {
    out = {};
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? std::string()
                                                                            : ErrorText(code);
    }
    out.exists = true;
    out.bits = attributes;
    // On a folder the read-only attribute does not prevent writing, so it counts for files only.
    out.readOnly =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return {};
}

// CREATE_NEW fails if the path already exists, so an existing file is not overwritten. The handle
// is stored only on success, and the caller must then close it with CloseFile.
std::string CreateNewFile(const fs::path& path, NativeFile& file) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return LastErrorText();
    }
    file = reinterpret_cast<NativeFile>(h);
    return {};
}

// Asks for write access although it writes nothing, because FlushFileBuffers requires it.
std::string OpenForSync(const fs::path& path, NativeFile& file) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return LastErrorText();
    }
    file = reinterpret_cast<NativeFile>(h);
    return {};
}

std::string WriteAll(NativeFile file, const char* data, std::size_t n) {
    while (n > 0) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(HandleOf(file), data, chunk, &written, nullptr)) {
            return LastErrorText();
        }
        // A write that succeeds with no bytes would repeat this loop forever, so it is reported as
        // a full disk.
        if (written == 0) {
            return ErrorText(ERROR_DISK_FULL);
        }
        data += written;
        n -= written;
    }
    return {};
}

std::string SyncFile(NativeFile file) {
    return FlushFileBuffers(HandleOf(file)) ? std::string() : LastErrorText();
}

std::string ApplyPermissions(NativeFile file, const TargetPermissions& target) {
    // A target that is read-only (0x1), hidden (0x2) and archive (0x20) has bits 0x23, of which
    // 0x22 is kept.
    const DWORD kept = target.bits & kKeptAttributes;
    if (kept == 0) {
        return {}; // a new file's attributes already
    }
    FILE_BASIC_INFO info{}; // times of 0 stay as they are
    info.FileAttributes = kept;
    return SetFileInformationByHandle(HandleOf(file), FileBasicInfo, &info, sizeof info)
               ? std::string()
               : LastErrorText();
}

std::string CloseFile(NativeFile file) {
    return CloseHandle(HandleOf(file)) ? std::string() : LastErrorText();
}

// Replaces an existing target and returns only once the move has reached the disk. Copying is not
// allowed as a fallback, so a move to another volume fails.
std::string RenameOver(const fs::path& from, const fs::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? std::string()
               : LastErrorText();
}

std::string LastSystemErrorText() {
    // Read before anything else, since the calls below may change it.
    const DWORD code = GetLastError();
    wchar_t* buf = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buf, hence the
    // cast of &buf; LocalFree must release it. Inserts are ignored because no arguments are
    // supplied for them.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text =
        buf != nullptr ? Narrow(buf, CP_UTF8) : std::string("error ") + std::to_string(code);
    if (buf != nullptr) {
        LocalFree(buf);
    }
    // System messages end with a line break, which would split the longer messages they are put
    // into.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

void SetLastSystemErrorCode(int code) {
    SetLastError(static_cast<DWORD>(code));
}

int LastSystemErrorCode() {
    return static_cast<int>(GetLastError());
}

bool IsRemoteFileSystem(std::string_view path) {
    std::wstring w = Wide(path);
    // Tested before the shorter prefix is removed: "\\?\UNC\server\share" would otherwise become
    // "UNC\server\share" and pass for a local path.
    if (w.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return true; // \\?\UNC\server\share\...
    }
    // Removed before the separator test, which would take the two leading backslashes of "\\?\C:\"
    // for a server name.
    if (w.rfind(L"\\\\?\\", 0) == 0) {
        w.erase(0, 4); // \\?\C:\...
    }
    const auto sep = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (w.size() >= 2 && sep(w[0]) && sep(w[1])) {
        return true; // \\server\share\...
    }
    if (w.size() >= 2 && w[1] == L':') {
        // GetDriveTypeW wants a root with its backslash: for "Z:\data\a.txt" it is asked about
        // "Z:\". A mapped network drive is found this way.
        const std::wstring root = w.substr(0, 2) + L"\\";
        return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
    }
    return false;
}

PathStatus QueryPathStatus(std::string_view path) {
    SimulateLatency();
    PathStatus s;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        s.errorCode = static_cast<int>(code);
        s.error = LastSystemErrorText();
        // Separates a path that is not there from one that could not be queried, such as one with
        // access denied.
        s.missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        return s;
    }
    s.ok = true;
    s.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Directory
                                                                     : PathKind::File;
    // The time comes in two 32-bit halves. The high half is widened before the shift: high 1 and
    // low 5 give 4294967301.
    s.time = (static_cast<FileTime>(data.ftLastWriteTime.dwHighDateTime) << 32) |
             data.ftLastWriteTime.dwLowDateTime;
    return s;
}

// Uses a served status if there is one and otherwise asks the file system. Both pointers may be
// null. On a failed query of its own it also leaves the code as the thread's last error for the
// caller.
std::optional<FileTime> LastWriteTime(std::string_view path, std::string* error, bool* missing) {
    CountTimeQuery();
    if (const PathStatus* served = ServedStatus(path)) {
        return TimeFromStatus(*served, error, missing);
    }
    SimulateLatency();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        if (missing != nullptr) {
            *missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        }
        if (error != nullptr) {
            SetLastError(code);
            *error = LastSystemErrorText();
        }
        // Set again even after the text was made, because making it may have changed the last
        // error.
        SetLastError(code);
        return std::nullopt;
    }
    return (static_cast<FileTime>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

// Follows the same path as LastWriteTime, but a folder gives no value, just like a failed query,
// and no reason is returned.
std::optional<FileTime> RegularFileWriteTime(std::string_view path) {
    CountTimeQuery();
    if (const PathStatus* served = ServedStatus(path)) {
        return served->ok && served->kind == PathKind::File ? std::optional(served->time)
                                                            : std::nullopt;
    }
    SimulateLatency();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return (static_cast<FileTime>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

void ReadFileBytesOnce(std::string_view path, std::uint64_t maxBytes, FileBytes& bytes) {
    const std::string p(path);
    SimulateLatency();
    // Shares reading, writing and deletion, so that a program which has the file open for writing
    // does not block this open, nor this handle its later work.
    const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        throw FileError(p, p + ": cannot open the file (" + LastSystemErrorText() + ")");
    }
    // Closes the handle on each way out, including the exceptions below.
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        throw FileError(p, p + ": cannot read the file size");
    }
    // Checked before the buffer is resized, so a file over the limit costs no memory.
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        throw FileError(p, p + ": the file is too large (" + std::to_string(size.QuadPart) +
                               " bytes)");
    }
    // The size is fixed here: bytes appended to the file later are not read.
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(h, bytes.data() + got, want, &n, nullptr)) {
            throw FileError(p, p + ": cannot read the file (" + LastSystemErrorText() + ")");
        }
        if (n == 0) {
            break; // the file shrank after the size query: keep what was there
        }
        got += n;
    }
    // Cuts off the part that was not filled if the file shrank; otherwise the size stays the same.
    bytes.resize(got);
}

double LastWriteTimeLocal(std::string_view path) {
    const auto t = LastWriteTime(path);
    if (!t) {
        return 0;
    }
    // FILETIME counts 100 ns from 1601-01-01 UTC.
    constexpr std::int64_t k1601To1970 = 116444736000000000LL;
    // Moves the origin to 1970 and turns units of 100 ns into nanoseconds: 116444736010000000
    // leaves 10000000, which times 100 is one second.
    return UnixNanosToLocal((*t - k1601To1970) * 100);
}

std::string TempFolder() {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableW(L"TMP", buf, MAX_PATH);
    // 0 means unset or empty. If the value does not fit, the call returns the size it needs
    // instead, so a result of MAX_PATH or more says that buf holds no usable text.
    std::string s =
        (n > 0 && n < MAX_PATH) ? Narrow(std::wstring_view(buf, n), CP_UTF8) : std::string();
    if (s.empty()) {
        const DWORD m = GetTempPathW(MAX_PATH, buf);
        s = Narrow(std::wstring_view(buf, m), CP_UTF8);
    }
    // Stops at three characters so that "C:\" keeps its backslash; "C:" alone would mean the
    // current folder of that drive.
    while (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) {
        s.pop_back();
    }
    return s;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide == nullptr || n != argc) {
        // A command line the shell splits otherwise than the runtime did: argv as given.
        if (wide != nullptr) {
            LocalFree(wide);
        }
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i) {
            args.push_back(AnsiToUtf8(argv[i]));
        }
        return args;
    }
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        args.push_back(Narrow(wide[i], CP_UTF8));
    }
    LocalFree(wide);
    return args;
}

// The result ends in a separator in each branch, so callers can append a file name directly. The
// environment variable comes first, then the application data folder common to all users, then the
// temporary folder.
std::string SettingsFolder() {
    if (const char* v = std::getenv("SORVANE_SETTINGS_DIR"); v != nullptr && *v != '\0') {
        std::string s(v);
        if (s.back() != '\\' && s.back() != '/') {
            s += '\\';
        }
        return s;
    }
    wchar_t buf[MAX_PATH + 1] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, buf) != S_OK) {
        return TempFolder() + "\\Sorvane\\";
    }
    return Narrow(buf, CP_UTF8) + "\\Sorvane\\";
}

char PathSeparator() {
    return '\\';
}

// Takes only the first character of each separator. If the query fails or that character is not
// ASCII, the default of RegionalSettings stays, because the fields are single chars.
RegionalSettings SystemRegionalSettings() {
    RegionalSettings r;
    wchar_t buf[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 0 && buf[0] < 128) {
        r.decimalSeparator = static_cast<char>(buf[0]);
    }
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, buf, 8) > 0 && buf[0] < 128) {
        r.timeSeparator = static_cast<char>(buf[0]);
    }
    return r;
}

} // namespace sorvane::platform
