// SPDX-License-Identifier: MIT
#pragma once
// File access for the core.  Paths are UTF-8 strings.  Every file Sorvane writes goes through
// AtomicFileWriter (WriteFileAtomically for bytes at hand): the bytes go to a temporary file
// beside the target, which then replaces the target in one step, so a reader (or a power cut)
// sees the old file or the new one, never half a file, and a write the system refused (a full
// disk) is reported, never passed off as done.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane::platform {

// A file could not be opened, read or written.  what() names the file and the system's reason.
class FileError : public std::runtime_error {
  public:
    FileError(std::string path, const std::string& message)
        : std::runtime_error(message), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::filesystem::path ToFsPath(std::string_view utf8Path);
std::string FromFsPath(const std::filesystem::path& p);

// Last-write time as an opaque tick count (exact comparison only); nullopt when the file is
// missing or inaccessible, with the system's reason in *error when given and, in *missing, whether
// the system reported that the path does not exist (rather than, say, that access was denied).
using FileTime = std::int64_t;
std::optional<FileTime> LastWriteTime(std::string_view path, std::string* error = nullptr,
                                      bool* missing = nullptr);
// The same instant as a local date-time (0 when the file is missing).
double LastWriteTimeLocal(std::string_view path);
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// Reads a whole file; throws FileError.  maxBytes guards against files too large to hold.
std::vector<std::uint8_t> ReadWholeFile(std::string_view path, std::uint64_t maxBytes = 4ull << 30);

// An allocator whose value-initialisation leaves bytes as they are: a buffer about to be filled
// by a read is not zeroed first (for a large file that pass costs as much as the read).
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
// The bytes of a file as one read delivered them.
using FileBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
// Reads a whole file with one open, one size query and (normally) one read call straight into
// the returned buffer; a file that shrinks meanwhile gives the bytes that were there.  Throws
// FileError (cannot open, too large for maxBytes, read error).  Counts as a read (below).
FileBytes ReadFileBytes(std::string_view path, std::uint64_t maxBytes = 4ull << 30);
// The same into `bytes`, whose capacity is reused (counted and served like ReadFileBytes).
void ReadFileBytesInto(std::string_view path, FileBytes& bytes,
                       std::uint64_t maxBytes = 4ull << 30);

// A buffer for a file that is read, parsed and dropped: each thread lends its one spare buffer to
// one such reader at a time (a second one meanwhile gets a buffer of its own), so reading file
// after file costs no fresh memory.  Fresh memory is what a read costs most on a virtual machine,
// where its page faults cost several times the copy; a mapping is no cheaper for files of this
// size, whose unmapping flushes the other processors' address caches.
class ReusedFileBytes {
  public:
    ReusedFileBytes();
    ~ReusedFileBytes();
    ReusedFileBytes(ReusedFileBytes&& other) noexcept;
    ReusedFileBytes& operator=(ReusedFileBytes&&) = delete;
    ReusedFileBytes(const ReusedFileBytes&) = delete;
    ReusedFileBytes& operator=(const ReusedFileBytes&) = delete;
    FileBytes& bytes() { return bytes_; }

  private:
    FileBytes bytes_;
    bool lent_ = false;
};

// What a path names, from one query of the file system (stat / GetFileAttributesEx).
enum class PathKind { Missing, File, Directory, Other };
PathKind GetPathKind(std::string_view path);
// The last-write time of a regular file (as LastWriteTime, one query, counted as a time query);
// nullopt when the path is missing, inaccessible or not a regular file.
std::optional<FileTime> RegularFileWriteTime(std::string_view path);
std::string ReadWholeFileAsString(std::string_view path, std::uint64_t maxBytes = 1ull << 30);

// One write of a whole file that replaces its target in one step.  The bytes go to a fresh
// temporary file beside the target ("<target>.~sv<digits>.tmp"); Commit forces them to disk,
// gives the file the target's permissions (Linux: its mode bits; Windows: its hidden, system and
// archive attributes) and renames it over the target (Windows: MoveFileEx with
// MOVEFILE_REPLACE_EXISTING).  A new target gets the default permissions of a new file.
//
// Every result of creating, writing, syncing, closing and renaming is checked.  Any failure
// throws FileError naming the target and the system's reason ("<target>: cannot write the file
// (No space left on device)" for a full disk on Linux); the temporary file is then removed and the
// target stays byte for byte as it was.  A target its owner may not write (Linux: no owner write
// bit, whoever runs the program; Windows: the read-only attribute) is never replaced: the
// constructor and Commit throw "<target>: the file is read-only".
//
// A writer destroyed without a successful Commit removes its temporary file.  After a Commit,
// temporary files of the same target older than an hour (left by a write that was killed) are
// removed.  Each write slice, the sync and the rename pass FaultPoint (below).  Write or HandOver
// on a closed or spent writer, or Commit on a spent one, is a programming error (logic_error).
class AtomicFileWriter {
  public:
    // Creates the temporary file.  Throws FileError (the target is read-only, or the temporary
    // file cannot be created).
    explicit AtomicFileWriter(std::string_view target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends `bytes` to the temporary file.  Throws FileError (the temporary file is then
    // already removed and the writer spent).
    void Write(std::string_view bytes);
    // For a library that writes a file by its path: closes the temporary file, which the library
    // then rewrites by TemporaryPath() and closes.  Commit checks and syncs what it wrote.
    // Throws FileError.
    void HandOver();
    // Syncs, keeps the target's permissions and replaces the target.  Throws FileError.
    void Commit();

    const std::string& Target() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }

  private:
    [[noreturn]] void Fail(const std::string& what, const std::string& reason);
    void Discard() noexcept;

    std::string target_;
    std::string temporary_;
    std::intptr_t file_ = -1; // the open temporary file (descriptor / HANDLE); -1 when closed
    bool owned_ = false;      // the temporary file exists and is this writer's to remove
};

// Writes `bytes` as the whole file `path` through an AtomicFileWriter.  Throws FileError.
void WriteFileAtomically(std::string_view path, std::string_view bytes);
void WriteFileAtomically(std::string_view path, const std::vector<std::uint8_t>& bytes);

// Temporary files left by an interrupted write are named "<target>.~sv<digits>.tmp".  Directory
// scans skip them; RemoveStaleTemporaryFiles deletes those in a folder that are older than
// `minAgeSeconds` (a writer still at work is younger).
bool IsTemporaryWriteFile(std::string_view fileName);
void RemoveStaleTemporaryFiles(std::string_view folder, int minAgeSeconds = 3600);

// How often the file operations were used since the start or the last reset: `reads` counts
// ReadWholeFile and ReadFileBytes calls, `timeQueries` LastWriteTime and RegularFileWriteTime
// calls, `kindQueries` FileExists, DirectoryExists and GetPathKind calls.  A probe for tests
// that check what a refresh touches (an unchanged data set is refreshed by time queries and a
// few kind queries alone).  Thread-safe.
struct FileAccessCounts {
    std::uint64_t reads = 0;
    std::uint64_t timeQueries = 0;
    std::uint64_t kindQueries = 0;
};
FileAccessCounts GetFileAccessCounts();
void ResetFileAccessCounts();
// Called by the per-system LastWriteTime.
void CountTimeQuery();

// The system's text for the last operating-system error (errno / GetLastError()).
std::string LastSystemErrorText();

// Every write operation of an AtomicFileWriter (a write slice, the sync or the rename) passes
// FaultPoint, which calls the hook when one is installed.  Only the crash-consistency test
// program installs one (it kills the process at a chosen operation); nothing else does, so no
// environment variable or setting of a shipped program reaches it.
using FaultHook = void (*)();
void SetFaultHook(FaultHook hook);
void FaultPoint();

} // namespace sorvane::platform
