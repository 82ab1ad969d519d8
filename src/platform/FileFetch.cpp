// SPDX-License-Identifier: MIT
#include "platform/FileFetch.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace sorvane::platform {

namespace {

// Relaxed order is enough, as no other data is published through this value.
std::atomic<std::int64_t> g_latencyMicros{0};
// Set per thread, so a list installed by the caller is not seen by the fetch workers.
thread_local std::vector<FetchedFile>* t_served = nullptr;

FetchedFile* FindServed(std::string_view path) {
    if (t_served == nullptr) {
        return nullptr;
    }
    // Paths must match byte for byte, and of two entries with the same path only the first is ever
    // found.
    for (FetchedFile& f : *t_served) {
        if (f.path == path) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace

void SetSimulatedLatency(std::chrono::microseconds latency) {
    g_latencyMicros.store(latency.count(), std::memory_order_relaxed);
}

bool IsOnNetworkVolume(std::string_view path) {
    return g_latencyMicros.load(std::memory_order_relaxed) > 0 || IsRemoteFileSystem(path);
}

void SimulateLatency() {
    const std::int64_t us = g_latencyMicros.load(std::memory_order_relaxed);
    if (us > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
}

// The pointer leads into the installed list, so it holds only as long as that list is left
// unchanged. Unlike the bytes, a status can be served repeatedly.
const PathStatus* ServedStatus(std::string_view path) {
    const FetchedFile* f = FindServed(path);
    return f != nullptr ? &f->status : nullptr;
}

std::optional<FileTime> TimeFromStatus(const PathStatus& status, std::string* error,
                                       bool* missing) {
    if (status.ok) {
        return status.time;
    }
    if (error != nullptr) {
        *error = status.error;
    }
    if (missing != nullptr) {
        *missing = status.missing;
    }
    // Restores the system error of the original query, so that the caller finds the same code as
    // if it had asked the system itself.
    SetLastSystemErrorCode(status.errorCode);
    return std::nullopt;
}

namespace {

// The served read of `path`, taken (once); throws a fetched failure again as it was.
FetchedFile* TakeServedRead(std::string_view path, std::uint64_t maxBytes) {
    FetchedFile* f = FindServed(path);
    if (f == nullptr || !f->hasRead) {
        return nullptr;
    }
    f->hasRead = false; // served once: a second read asks the system
    const std::string p(path);
    if (!f->readError.empty()) {
        // The code was saved on the worker's thread and is set again on this one before the throw.
        SetLastSystemErrorCode(f->readErrorCode);
        throw FileError(p, f->readError);
    }
    // The fetch used the limit of its request; this caller's limit may be smaller.
    if (f->content.size() > maxBytes) {
        throw FileError(p, p + ": the file is too large (" + std::to_string(f->content.size()) +
                               " bytes)");
    }
    return f;
}

} // namespace

std::optional<FileBytes> ServedRead(std::string_view path, std::uint64_t maxBytes) {
    FetchedFile* f = TakeServedRead(path, maxBytes);
    if (f == nullptr) {
        return std::nullopt;
    }
    // TakeBytes gives nothing for a mapping, so the mapped bytes are copied into memory of their
    // own and the mapping is released.
    if (f->content.IsMapped()) {
        const std::uint8_t* d = f->content.data();
        FileBytes copy(d, d + f->content.size());
        f->content.clear();
        return copy;
    }
    FileContent taken = std::move(f->content);
    return taken.TakeBytes();
}

std::optional<FileContent> ServedContent(std::string_view path, std::uint64_t maxBytes) {
    FetchedFile* f = TakeServedRead(path, maxBytes);
    if (f == nullptr) {
        return std::nullopt;
    }
    return std::move(f->content);
}

FetchedFile FetchFile(const FetchRequest& request) {
    FetchedFile f;
    try {
        f.path = request.path;
        f.status = QueryPathStatus(request.path);
        // Any difference counts as a change, so a file replaced by an older one is read again as
        // well.
        const bool changed = !request.known || *request.known != f.status.time;
        if (!f.status.ok || f.status.kind != PathKind::File || !changed) {
            return f;
        }
        // Set before the read so that a failure is also kept as an answer, which TakeServedRead
        // later throws.
        f.hasRead = true;
        try {
            f.content = request.map
                            ? ReadOrMapFileUncounted(request.path, request.maxBytes)
                            : FileContent(ReadFileBytesUncounted(request.path, request.maxBytes));
        } catch (const FileError& e) {
            // Saved first, before later calls can overwrite the thread's error code.
            f.readErrorCode = LastSystemErrorCode();
            f.readError = e.what();
        }
    } catch (...) {
        // Out of memory or the like: leave the read to the caller, which reports it.
        f.hasRead = false;
        f.content = FileContent();
        f.readError.clear();
    }
    return f;
}

ServedFilesScope::ServedFilesScope(std::vector<FetchedFile>& files) {
    // Only the address is kept: the list must outlive the scope, and the scope must end on the
    // thread that created it.
    t_served = &files;
}

ServedFilesScope::~ServedFilesScope() {
    t_served = nullptr;
}

FileFetcher::FileFetcher(std::vector<std::vector<FetchRequest>> jobs, std::size_t workers,
                         std::size_t lookahead)
    : jobs_(std::move(jobs)), results_(jobs_.size()), done_(jobs_.size(), false),
      lookahead_(std::max<std::size_t>(lookahead, 1)) {
    // At least one worker but no more than there are jobs, so an empty job list starts no thread.
    workers = std::min(std::max<std::size_t>(workers, 1), jobs_.size());
    threads_.reserve(workers);
    try {
        for (std::size_t i = 0; i < workers; ++i) {
            threads_.emplace_back([this] { Work(); });
        }
    } catch (...) {
        // No thread could be started: Take falls back to fetching on the caller's thread.
    }
}

FileFetcher::~FileFetcher() {
    {
        // Changing stop_ under the mutex keeps a worker from missing the wake-up between testing
        // its condition and going to sleep.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void FileFetcher::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // With a lookahead of 2, jobs 0 and 1 may start at once, and job 2 only when Take(1) has
        // set taken_ to 1. The lookahead is at least 1, so the job that Take waits for can always
        // start.
        changed_.wait(lock, [this] {
            return stop_ || (next_ < jobs_.size() && next_ < taken_ + lookahead_);
        });
        if (stop_) {
            return;
        }
        // Claimed under the lock, so no two workers get the same job; the lock is then released so
        // that slow file access does not hold up the others.
        const std::size_t job = next_++;
        lock.unlock();
        std::vector<FetchedFile> fetched;
        fetched.reserve(jobs_[job].size());
        for (const FetchRequest& r : jobs_[job]) {
            fetched.push_back(FetchFile(r));
        }
        lock.lock();
        results_[job] = std::move(fetched);
        done_[job] = true;
        // Workers and Take wait on the same condition variable, so all are woken and each tests
        // its own condition.
        changed_.notify_all();
    }
}

std::vector<FetchedFile> FileFetcher::Take(std::size_t index) {
    std::unique_lock lock(mutex_);
    // The empty list makes the caller's file functions ask the system; waiting here would never
    // end.
    if (threads_.empty() && !done_[index]) {
        // Without workers (none could be started) the caller's thread fetches nothing ahead.
        return {};
    }
    // Moves the window forward before waiting, since the wanted job may not have been allowed to
    // start yet.
    taken_ = std::max(taken_, index);
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_[index]; });
    // The result is moved out, so a second Take of the same index would not get it again.
    return std::move(results_[index]);
}

} // namespace sorvane::platform
