// SPDX-License-Identifier: MIT
#pragma once
// Fetching files ahead of their use.  On a network share every open and every file-time query
// costs a round trip; a data set of hundreds of data folders pays them one after the other.
// A FileFetcher runs a few worker threads that only query file times and read bytes, folder by
// folder in the order the caller will use them, and hands each folder's results over as a list of
// FetchedFile.  The caller installs that list on its own thread (ServedFilesScope) and then runs
// its ordinary code: the file functions of FileSystem.h answer from the list instead of asking
// the system again.  Everything the list lacks is asked of the system as usual, so the results,
// the log and the failures are exactly those of the caller doing it all itself.
#include "platform/FileContent.h"
#include "platform/FileSystem.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sorvane::platform {

// What one status query of a path told (stat / GetFileAttributesEx).
struct PathStatus {
    bool ok = false;      // the query succeeded
    bool missing = false; // it failed because the path does not exist
    int errorCode = 0;    // the system's error code of a failed query
    std::string error;    // the system's text for it
    PathKind kind = PathKind::Missing;
    FileTime time = 0; // last-write time when ok
};
// One query of the file system (per-system); not counted, no served answer.
PathStatus QueryPathStatus(std::string_view path);

// One file to fetch: its status always, its bytes when it is a regular file whose last-write
// time differs from `known` (no known time: always) and that is at most `maxBytes` long.
struct FetchRequest {
    std::string path;
    std::optional<FileTime> known;
    std::uint64_t maxBytes = 4ull << 30;
    bool map = false; // fetched as ReadOrMapFile would (else as ReadFileBytes)
};

// The answers fetched for one file.
struct FetchedFile {
    std::string path;
    PathStatus status;
    bool hasRead = false; // a read was made: its bytes, or its failure in readError
    FileContent content;
    std::string readError; // the FileError's text of a failed read
    int readErrorCode = 0;
};
// Fetches one file as the request says; never throws (what fails to be fetched is left out).
FetchedFile FetchFile(const FetchRequest& request);

// While it lives, the file functions of this thread answer queries and reads of the paths in
// `files` from them: LastWriteTime, RegularFileWriteTime, FileExists, DirectoryExists and
// GetPathKind from the status, ReadFileBytes (and the whole-file reads built on it) from the bytes,
// each fetched read served once.  They are still counted (GetFileAccessCounts).  Not nested.
class ServedFilesScope {
  public:
    explicit ServedFilesScope(std::vector<FetchedFile>& files);
    ~ServedFilesScope();
    ServedFilesScope(const ServedFilesScope&) = delete;
    ServedFilesScope& operator=(const ServedFilesScope&) = delete;
};

// Runs FetchFile for a list of jobs (each a list of requests, one data folder) on `workers`
// threads, in job order, at most `lookahead` jobs ahead of the one last taken, so that a caller
// that stops early leaves little fetched for nothing.  The destructor stops the workers after the
// file each is fetching.
class FileFetcher {
  public:
    FileFetcher(std::vector<std::vector<FetchRequest>> jobs, std::size_t workers,
                std::size_t lookahead);
    ~FileFetcher();
    FileFetcher(const FileFetcher&) = delete;
    FileFetcher& operator=(const FileFetcher&) = delete;

    // The results of job `index` (in the order of its requests), waiting until they are there.
    // Each job is taken once; jobs are taken in increasing order.
    std::vector<FetchedFile> Take(std::size_t index);

  private:
    void Work();

    std::vector<std::vector<FetchRequest>> jobs_;
    std::vector<std::vector<FetchedFile>> results_;
    std::vector<bool> done_;
    std::size_t next_ = 0;  // the next job a worker starts
    std::size_t taken_ = 0; // jobs before this one have been taken
    std::size_t lookahead_;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> threads_;
};

// Whether `path` lies on a network volume (an NFS, SMB or other remote file system on Linux, a
// UNC path or a remote drive on Windows), where fetching ahead pays; also true while a simulated
// latency is set (it stands in for a share).  False when the volume cannot be told.
bool IsOnNetworkVolume(std::string_view path);
// Per-system part of IsOnNetworkVolume (no simulated latency).
bool IsRemoteFileSystem(std::string_view path);

// A delay added to every file open, file-time query and file-kind query that reaches the system,
// standing in for a network share's round trip.  For benchmarks only; 0 (none) unless set.
void SetSimulatedLatency(std::chrono::microseconds latency);
// Sleeps for the simulated latency (per-system calls use it).
void SimulateLatency();

// For the file functions: the served status of `path` on this thread, or null.
const PathStatus* ServedStatus(std::string_view path);
// LastWriteTime's answer from a status (the error text, missing flag and system error set).
std::optional<FileTime> TimeFromStatus(const PathStatus& status, std::string* error, bool* missing);
// ReadFileBytes's answer from the served read of `path` (once), or nullopt when none was fetched;
// a fetched failure is thrown again as it was.
std::optional<FileBytes> ServedRead(std::string_view path, std::uint64_t maxBytes);
// ReadOrMapFile's answer from the served read of `path` (once), or nullopt (as ServedRead).
std::optional<FileContent> ServedContent(std::string_view path, std::uint64_t maxBytes);
// ReadFileBytes without the count or a served answer (what the workers call).
FileBytes ReadFileBytesUncounted(std::string_view path, std::uint64_t maxBytes);
// Sets the code LastSystemErrorText describes (errno / SetLastError); per-system.
void SetLastSystemErrorCode(int code);
int LastSystemErrorCode();

} // namespace sorvane::platform
