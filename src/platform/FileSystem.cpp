// SPDX-License-Identifier: MIT
#include "platform/FileSystem.h"

#include "platform/FileFetch.h"
#include "platform/WriteSteps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace sorvane::platform {

namespace fs = std::filesystem;

// Goes through std::u8string because a path built from plain char text is read in the system's
// narrow encoding, which on Windows need not be UTF-8.
fs::path ToFsPath(std::string_view utf8Path) {
    return fs::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::string FromFsPath(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

namespace {
// Relaxed order is enough for these three: they are plain tallies, and no other data is published
// through them.
std::atomic<std::uint64_t> g_reads{0};
std::atomic<std::uint64_t> g_timeQueries{0};
std::atomic<std::uint64_t> g_kindQueries{0};
} // namespace

bool FileExists(std::string_view path) {
    g_kindQueries.fetch_add(1, std::memory_order_relaxed);
    // An answer from ServedStatus settles the question without a file system query or the
    // simulated latency. The call has been counted by then either way.
    if (const PathStatus* s = ServedStatus(path)) {
        return s->ok && s->kind == PathKind::File;
    }
    SimulateLatency();
    // With the error_code overload a failed query, such as a denied folder, gives false instead of
    // an exception.
    std::error_code ec;
    return fs::is_regular_file(ToFsPath(path), ec);
}

bool DirectoryExists(std::string_view path) {
    g_kindQueries.fetch_add(1, std::memory_order_relaxed);
    if (const PathStatus* s = ServedStatus(path)) {
        return s->ok && s->kind == PathKind::Directory;
    }
    SimulateLatency();
    std::error_code ec;
    return fs::is_directory(ToFsPath(path), ec);
}

FileAccessCounts GetFileAccessCounts() {
    // Three separate loads, not one snapshot: an operation running on another thread may show in
    // one count and not yet in another.
    return {g_reads.load(std::memory_order_relaxed), g_timeQueries.load(std::memory_order_relaxed),
            g_kindQueries.load(std::memory_order_relaxed)};
}

void ResetFileAccessCounts() {
    g_reads.store(0, std::memory_order_relaxed);
    g_timeQueries.store(0, std::memory_order_relaxed);
    g_kindQueries.store(0, std::memory_order_relaxed);
}

void CountTimeQuery() {
    g_timeQueries.fetch_add(1, std::memory_order_relaxed);
}

std::vector<std::uint8_t> ReadWholeFile(std::string_view path, std::uint64_t maxBytes) {
    const FileBytes bytes = ReadFileBytes(path, maxBytes);
    // The two vector types differ in their allocator, so the buffer cannot be moved out and the
    // bytes are copied once more. ReadFileBytes avoids that copy.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Per-system: opens, sizes and reads the file into `bytes`, resized without zeroing (its
// capacity is reused) (platform/*/).
void ReadFileBytesOnce(std::string_view path, std::uint64_t maxBytes, FileBytes& bytes);

FileBytes ReadFileBytes(std::string_view path, std::uint64_t maxBytes) {
    FileBytes bytes;
    ReadFileBytesInto(path, bytes, maxBytes);
    return bytes;
}

void ReadFileBytesInto(std::string_view path, FileBytes& bytes, std::uint64_t maxBytes) {
    // ReadFileBytes, ReadWholeFile and ReadWholeFileAsString all end up here, so each of their
    // calls is counted once, and only here.
    g_reads.fetch_add(1, std::memory_order_relaxed);
    if (auto served = ServedRead(path, maxBytes)) {
        // The served buffer replaces the caller's, so the old capacity is reused only when the
        // file is really read.
        bytes = std::move(*served);
        return;
    }
    ReadFileBytesOnce(path, maxBytes, bytes);
}

namespace {
// Each thread's buffer for files that are read, parsed and dropped; lent to one reader at a time.
thread_local FileBytes t_spareBytes;
// True while a ReusedFileBytes holds this thread's spare buffer. A second one made meanwhile sees
// it, leaves lent_ false and starts with an empty buffer of its own.
thread_local bool t_spareLent = false;
// A larger buffer is not kept once its reader is done.
constexpr std::size_t kMaxSpareBytes = 16u << 20;
} // namespace

ReusedFileBytes::ReusedFileBytes() {
    if (!t_spareLent) {
        t_spareLent = true;
        lent_ = true;
        // The swap brings over the contents as well as the capacity. Nothing here clears them, so
        // bytes() may show the previous file until a read has filled it.
        bytes_.swap(t_spareBytes);
    }
}

// Taking lent_ away from the source leaves one object in charge of the loan; otherwise both
// destructors would hand a buffer back and clear the flag.
ReusedFileBytes::ReusedFileBytes(ReusedFileBytes&& other) noexcept
    : bytes_(std::move(other.bytes_)), lent_(std::exchange(other.lent_, false)) {}

// Works on the spare buffer of the thread it runs on, so an object that holds the loan must end on
// the thread that created it.
ReusedFileBytes::~ReusedFileBytes() {
    if (lent_) {
        // A buffer above 16 MiB is freed with this object and the spare stays empty. The flag is
        // cleared in both cases, so the next reader can borrow again.
        if (bytes_.capacity() <= kMaxSpareBytes) {
            bytes_.swap(t_spareBytes);
        }
        t_spareLent = false;
    }
}

FileContent ReadOrMapFile(std::string_view path, std::uint64_t maxBytes) {
    g_reads.fetch_add(1, std::memory_order_relaxed);
    if (auto served = ServedContent(path, maxBytes)) {
        return std::move(*served);
    }
    return ReadOrMapFileUncounted(path, maxBytes);
}

// Goes straight to the per-system read: it neither adds to the read count nor asks ServedRead.
FileBytes ReadFileBytesUncounted(std::string_view path, std::uint64_t maxBytes) {
    FileBytes bytes;
    ReadFileBytesOnce(path, maxBytes, bytes);
    return bytes;
}

PathKind GetPathKind(std::string_view path) {
    g_kindQueries.fetch_add(1, std::memory_order_relaxed);
    if (const PathStatus* s = ServedStatus(path)) {
        return s->ok ? s->kind : PathKind::Missing;
    }
    SimulateLatency();
    std::error_code ec;
    const fs::file_status st = fs::status(ToFsPath(path), ec);
    // The status call follows symbolic links, so a link counts as what it points to. A query that
    // failed has type none and reads as Missing; devices, sockets and the like become Other.
    switch (st.type()) {
    case fs::file_type::regular:
        return PathKind::File;
    case fs::file_type::directory:
        return PathKind::Directory;
    case fs::file_type::not_found:
    case fs::file_type::none:
        return PathKind::Missing;
    default:
        return ec ? PathKind::Missing : PathKind::Other;
    }
}

std::string ReadWholeFileAsString(std::string_view path, std::uint64_t maxBytes) {
    const FileBytes bytes = ReadFileBytes(path, maxBytes);
    return std::string(bytes.begin(), bytes.end());
}

bool IsTemporaryWriteFile(std::string_view fileName) {
    if (fileName.size() < 4 || fileName.substr(fileName.size() - 4) != ".tmp") {
        return false;
    }
    // The last marker counts, so a target whose own name contains ".~sv" is still handled. For
    // "a.txt.~sv123456.tmp" the marker is at 5, and the characters from 9 up to but not including
    // 15 must be digits.
    const auto pos = fileName.rfind(".~sv");
    if (pos == std::string_view::npos) {
        return false;
    }
    for (std::size_t i = pos + 4; i < fileName.size() - 4; ++i) {
        if (fileName[i] < '0' || fileName[i] > '9') {
            return false;
        }
    }
    // At least one digit is required: in "a.~sv.tmp" both sides are 5, so the name is not taken
    // for a temporary file.
    return pos + 4 < fileName.size() - 4;
}

namespace {

// Removes the temporary files in `folder` whose names start with `prefix` and that are at least
// `minAgeSeconds` old.  Never throws.
void RemoveStaleTemporaries(const fs::path& folder, std::string_view prefix, int minAgeSeconds) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    // If the folder cannot be opened or a step fails, ec is set and the scan ends quietly.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = FromFsPath(it->path().filename());
        if (!IsTemporaryWriteFile(name) || !name.starts_with(prefix)) {
            continue;
        }
        // An error code of its own, so that a file which vanishes or cannot be removed does not
        // end the scan through ec.
        std::error_code tec;
        const auto t = fs::last_write_time(it->path(), tec);
        // A file dated in the future has a negative age and is kept.
        if (!tec && now - t >= std::chrono::seconds(minAgeSeconds)) {
            fs::remove(it->path(), tec);
        }
    }
}

} // namespace

void RemoveStaleTemporaryFiles(std::string_view folder, int minAgeSeconds) {
    // Every name starts with the empty prefix, so the leftovers of all targets in the folder
    // qualify.
    RemoveStaleTemporaries(ToFsPath(folder), {}, minAgeSeconds);
}

namespace {
std::atomic<FaultHook> faultHook{nullptr};
} // namespace

void SetFaultHook(FaultHook hook) {
    faultHook.store(hook);
}

void FaultPoint() {
    // The hook is loaded once into a local, so a change on another thread cannot slip in between
    // the test and the call.
    if (const FaultHook hook = faultHook.load(std::memory_order_relaxed); hook != nullptr) {
        hook();
    }
}

namespace {

// The serial number keeps names made in this process apart, the random part those of different
// processes. Serial 7 with random part 123456 gives 7123456; the largest value, 999999999, fits 32
// bits.
std::string TemporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> serial{0};
    // Seeded once per thread: a random device per name cost system calls on every write.
    thread_local std::minstd_rand random{std::random_device{}()};
    const auto n =
        static_cast<unsigned>((random() % 900000u) + 100000u + (serial++ % 1000u) * 1000000u);
    return FromFsPath(target.filename()) + ".~sv" + std::to_string(n) + ".tmp";
}

// Age from which a temporary file beside a target that is written again counts as left over.
constexpr int kStaleTemporarySeconds = 3600;

// Write in slices so that the fault-injection hook can interrupt mid-file.
constexpr std::size_t kWriteSlice = 4096;

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string_view target) : target_(target) {
    const fs::path t = ToFsPath(target);
    const fs::path folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
    // Refused before any byte is written.  A target that cannot be queried is left to the
    // creation of the temporary file and to Commit, which report why.
    TargetPermissions permissions;
    if (QueryTargetPermissions(t, permissions).empty() && permissions.readOnly) {
        throw FileError(target_, target_ + ": the file is read-only");
    }
    // The temporary file shares the target's folder, so the final rename does not have to cross
    // file systems.
    const fs::path tmp = folder / ToFsPath(TemporaryNameFor(t));
    temporary_ = FromFsPath(tmp);
    NativeFile file = kNoFile;
    if (const std::string why = CreateNewFile(tmp, file); !why.empty()) {
        throw FileError(target_, target_ + ": cannot create the file (" + why + ")");
    }
    // The members are set only once the file exists. A constructor that throws runs no destructor,
    // so before this point there must be nothing to clean up.
    file_ = file;
    owned_ = true;
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

// Closes before removing, since Windows normally refuses to delete an open file. Both members are
// reset, so a repeated call, as from the destructor after Fail, does nothing.
void AtomicFileWriter::Discard() noexcept {
    if (file_ != kNoFile) {
        CloseFile(file_);
        file_ = kNoFile;
    }
    if (owned_) {
        std::error_code ec;
        fs::remove(ToFsPath(temporary_), ec);
        owned_ = false;
    }
}

void AtomicFileWriter::Fail(const std::string& what, const std::string& reason) {
    Discard();
    throw FileError(target_, target_ + ": " + what + " (" + reason + ")");
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (file_ == kNoFile) {
        throw std::logic_error("AtomicFileWriter::Write on a closed writer");
    }
    // 10000 bytes go out as slices of 4096, 4096 and 1808, with a FaultPoint before each. Empty
    // input writes nothing and leaves the writer open.
    for (std::size_t off = 0; off < bytes.size(); off += kWriteSlice) {
        FaultPoint();
        const std::size_t n = std::min(kWriteSlice, bytes.size() - off);
        if (const std::string why = WriteAll(file_, bytes.data() + off, n); !why.empty()) {
            Fail("cannot write the file", why);
        }
    }
}

void AtomicFileWriter::HandOver() {
    if (file_ == kNoFile) {
        throw std::logic_error("AtomicFileWriter::HandOver on a closed writer");
    }
    const std::string why = CloseFile(file_);
    // Cleared before Fail, whose Discard would otherwise close the same handle a second time.
    // owned_ stays true, so Commit still accepts the writer and the destructor still removes the
    // file.
    file_ = kNoFile;
    if (!why.empty()) {
        Fail("cannot write the file", why);
    }
}

void AtomicFileWriter::Commit() {
    if (!owned_) {
        throw std::logic_error("AtomicFileWriter::Commit on a spent writer");
    }
    const fs::path tmp = ToFsPath(temporary_);
    const fs::path target = ToFsPath(target_);
    if (file_ == kNoFile) {
        // Written by a library through the path: reopened to be synced.
        NativeFile file = kNoFile;
        if (const std::string why = OpenForSync(tmp, file); !why.empty()) {
            Fail("cannot write the file", why);
        }
        file_ = file;
    }
    FaultPoint();
    // The sync comes before the rename: in the other order a power cut could leave the target's
    // name on a file whose bytes never reached the disk.
    if (const std::string why = SyncFile(file_); !why.empty()) {
        Fail("cannot write the file", why);
    }
    // Asked again now: the target may have changed while the bytes were written.
    TargetPermissions permissions;
    if (const std::string why = QueryTargetPermissions(target, permissions); !why.empty()) {
        Fail("cannot read the file's permissions", why);
    }
    if (permissions.readOnly) {
        Discard();
        throw FileError(target_, target_ + ": the file is read-only");
    }
    if (permissions.exists) {
        if (const std::string why = ApplyPermissions(file_, permissions); !why.empty()) {
            Fail("cannot keep the file's permissions", why);
        }
    }
    // Closing can report a write error that was held back, so its result is checked while the old
    // target is still in place.
    const std::string closed = CloseFile(file_);
    file_ = kNoFile;
    if (!closed.empty()) {
        Fail("cannot write the file", closed);
    }
    FaultPoint();
    if (const std::string why = RenameOver(tmp, target); !why.empty()) {
        Fail("cannot replace the file", why);
    }
    // The temporary name is gone after the rename. Giving up ownership keeps the destructor from
    // removing anything and makes a second Commit throw.
    owned_ = false;
    // A write of this file that was killed part-way left its temporary file behind; one that old
    // belongs to no writer still at work.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The prefix limits the clean-up to this target: for "a.txt" only names starting with
    // "a.txt.~sv" qualify. It runs last and ignores errors, as the write has already succeeded.
    RemoveStaleTemporaries(folder, FromFsPath(target.filename()) + ".~sv", kStaleTemporarySeconds);
}

void WriteFileAtomically(std::string_view path, std::string_view bytes) {
    // If Write or Commit throws, the writer's destructor has nothing left to do or removes the
    // temporary file.
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

void WriteFileAtomically(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace sorvane::platform
