/*
 * Resolves the per-user and application data folders, and reads, replaces and sets aside files
 * through POSIX calls, turning failures into return values and log lines. One process-wide record
 * behind a mutex holds both overrides and the verdict on the data folder checked last. Asking for
 * the per-user folder resolves it, probes it and sweeps stale temporaries; atomic writes consult
 * that verdict before touching the disk. Probes and atomic writes get their temporary names from
 * one helper and the sweep parses the same pattern, so both must change together. The mutex is not
 * recursive and is released before logging, since a log sink may call back in here.
 */
#include "engine/platform/Files.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/platform/Log.hpp"

namespace fs = std::filesystem;

namespace rc {

namespace {

// The mutex guards every field below; functions that hold it must not call another one here that
// locks it too, or the thread deadlocks.
struct Overrides {
    std::mutex mutex;
    fs::path persistent;
    fs::path data;
    // The data folder checked last and its verdict; empty until a check.
    fs::path checked;
    bool usable = false;
};

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed mutex.
Overrides& GetOverrides() {
    static Overrides overrides;
    return overrides;
}

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// An empty variable counts as unset, so callers fall through to their next choice instead of
// building a path from nothing.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<fs::path> HomeFolder() {
    if (auto home = Env("HOME")) {
        return fs::path(*home);
    }
    // sysconf returns -1 when the system states no limit; the buffer then takes the fixed size.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
    // pw_dir points into the buffer and is copied into the path before the buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && *result->pw_dir != '\0') {
        return fs::path(result->pw_dir);
    }
    return std::nullopt;
}

// Picks the folder without creating or checking it; callers pass the result to
// CheckPersistentFolder. The lock covers only the override, so it is free again when that check
// takes it.
fs::path ResolvePersistentDataPath() {
    {
        Overrides& overrides = GetOverrides();
        std::lock_guard lock(overrides.mutex);
        if (!overrides.persistent.empty()) {
            return overrides.persistent;
        }
    }
    if (auto dir = Env("ROADCHASE_DATA_DIR")) {
        return fs::path(*dir);
    }
    // The empty last part makes the path end in a separator: XDG_DATA_HOME=/data gives
    // /data/RoadChase/roadchase/.
    const fs::path suffix = fs::path("RoadChase") / "roadchase" / "";
    // A relative value is skipped as if unset, because it would move with the working directory.
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        return fs::path(*xdg) / suffix;
    }
    if (auto home = HomeFolder()) {
        return *home / ".local" / "share" / suffix;
    }
    Log::Error(
        "Files: no home folder (HOME unset, no account entry); the per-user data folder falls "
        "back to the current working directory");
    return suffix;
}

// Writes everything, riding over short writes and interrupted calls.
bool WriteFully(int fd, std::string_view text) {
    // A write may take fewer bytes than offered: with 10 bytes and a first write of 6, the next
    // call offers the remaining 4 from offset 6. Empty text returns true without a call. On
    // failure errno is left for the caller to report.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

constexpr std::string_view kTempMark = ".tmp-";

// The writer's process id when `name` is one of our temporary names (".NAME.tmp-PID-N").
std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    // The last mark is the one that counts, since NAME may itself contain ".tmp-". A mark before
    // index 2 would leave no name between the leading dot and it.
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark < 2) return std::nullopt;
    const std::string_view tail = name.substr(mark + kTempMark.size());
    const size_t dash = tail.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    // The length cap bounds what is handed to stol, which throws on overflow.
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pid = tail.substr(0, dash);
    if (!digits(pid) || !digits(tail.substr(dash + 1))) return std::nullopt;
    const long value = std::stol(std::string(pid));
    // kill gives zero and negative ids a meaning of their own (process groups), and a value above
    // pid_t's range would turn into some other id in the cast.
    if (value <= 0 || value > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(value);
}

// Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists under
// another user, so only ESRCH counts as gone.
bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Returns an open descriptor and sets `temp` to its path, or returns -1 with errno telling why.
// The caller closes the descriptor and renames or unlinks the file.
int OpenUniqueTemp(const fs::path& dir, const fs::path& name, fs::path& temp) {
    // Shared by all threads, so two of them writing the same target at once get different
    // temporary names.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dir / fmt::format(".{}{}{}-{}", name.string(), kTempMark, ::getpid(), counter++);
        // O_EXCL makes the call fail rather than open a file that is already there, such as one
        // left by an earlier process with the same id. Only that case tries the next number; other
        // errors go back at once.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    // The formatting in the loop may have changed errno, so it is set again for the caller.
    errno = EEXIST;
    return -1;
}

// Why the folder cannot hold our files, or nullopt when a file can be written there.
std::optional<std::string> FolderProblem(const fs::path& dir) {
    std::error_code ec;
    // The error is kept only as a reason to report. Whether a folder is there afterwards decides,
    // so one that already existed passes.
    fs::create_directories(dir, ec);
    std::error_code statusError;
    if (!fs::is_directory(dir, statusError)) {
        return ec ? ec.message() : std::string("a file of that name is in the way");
    }
    // Creating a real file shows what permission bits alone do not, for example a file system
    // mounted read-only.
    fs::path probe;
    const int fd = OpenUniqueTemp(dir, ".probe", probe);
    if (fd < 0) {
        return ErrnoText(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

// The data folder's check, once per folder (again when a usable one has vanished).
bool CheckPersistentFolder(const fs::path& path) {
    Overrides& overrides = GetOverrides();
    {
        // Only the last folder is remembered. A failed verdict is returned as it stands, while a
        // usable one is believed only as long as the folder still exists; otherwise the check runs
        // again and recreates it.
        std::lock_guard lock(overrides.mutex);
        std::error_code ec;
        if (overrides.checked == path && (!overrides.usable || fs::is_directory(path, ec))) {
            return overrides.usable;
        }
    }
    // Runs without the lock, because it touches the disk and logs, and a sink that asks for the
    // data folder would otherwise wait on its own thread.
    const auto problem = FolderProblem(path);
    if (problem) {
        Log::Error(fmt::format(
            "Files: the data folder {} cannot be used ({}); progress and preferences are not "
            "saved this run",
            Quoted(path), *problem));
    } else {
        Files::RemoveStaleTemporaryFiles(path);
    }
    // Path and verdict are stored together under one lock, so InUnusableDataFolder cannot pair a
    // new folder with an old verdict.
    std::lock_guard lock(overrides.mutex);
    overrides.checked = path;
    overrides.usable = !problem;
    return overrides.usable;
}

// Whether `path` lies in a data folder that failed its check (or in a folder of it).
bool InUnusableDataFolder(const fs::path& path) {
    Overrides& overrides = GetOverrides();
    std::lock_guard lock(overrides.mutex);
    // Nothing is refused before a first check, or between an override change and the next check.
    if (overrides.checked.empty() || overrides.usable) {
        return false;
    }
    const fs::path file = path.lexically_normal();
    auto part = file.begin();
    for (const fs::path& folderPart : overrides.checked.lexically_normal()) {
        if (folderPart.empty()) {
            continue;  // the trailing empty part of "dir/"
        }
        if (part == file.end() || *part != folderPart) {
            return false;
        }
        ++part;
    }
    // Something must be left after the folder's own parts; the folder path itself does not count
    // as lying inside.
    return part != file.end();
}

}  // namespace

fs::path Files::persistentDataPath() {
    // The path is returned even when the check fails, so callers can still name it;
    // persistentDataUsable tells them whether writing there makes sense.
    fs::path path = ResolvePersistentDataPath();
    CheckPersistentFolder(path);
    return path;
}

bool Files::persistentDataUsable() {
    return CheckPersistentFolder(ResolvePersistentDataPath());
}

void Files::SetPersistentDataPath(const fs::path& path) {
    Overrides& overrides = GetOverrides();
    std::lock_guard lock(overrides.mutex);
    overrides.persistent = path;
    // Forgetting the verdict forces a new check even when the same path is set again, which is how
    // a failed folder gets another try.
    overrides.checked.clear();
}

fs::path Files::dataPath() {
    {
        Overrides& overrides = GetOverrides();
        std::lock_guard lock(overrides.mutex);
        if (!overrides.data.empty()) {
            return overrides.data;
        }
    }
    if (auto dir = Env("ROADCHASE_APP_DATA")) {
        return fs::path(*dir);
    }
    // The error_code form keeps current_path from throwing when the working directory has been
    // deleted; "." then stands in for it.
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) {
        Log::Error("Files: cannot read the current working directory: " + ec.message());
        return fs::path(".");
    }
    return cwd;
}

void Files::SetDataPath(const fs::path& path) {
    Overrides& overrides = GetOverrides();
    std::lock_guard lock(overrides.mutex);
    overrides.data = path;
}

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    // With an error_code, a path that cannot be examined reports false instead of throwing.
    return fs::exists(path, ec);
}

std::optional<std::uintmax_t> Files::FileSize(const fs::path& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file gives the size of its target.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(info.st_size);
}

std::optional<std::string> Files::ReadAllText(const fs::path& path, std::uintmax_t maxBytes,
                                              std::string* error) {
    // The one exit for failures: the reason goes to `error` when given, else to the log, and a
    // quiet failure skips only the log.
    const auto fail = [&](std::string why, bool quietUnlessAsked = false) {
        if (error) {
            *error = std::move(why);
        } else if (!quietUnlessAsked) {
            Log::Error(fmt::format("Files: cannot read {}: {}", Quoted(path), why));
        }
        return std::nullopt;
    };
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved first throughout this function, because close or building the message may
        // overwrite it.
        const int errorCode = errno;
        return fail(ErrnoText(errorCode), errorCode == ENOENT);
    }
    struct stat info {};
    // The type and size come from the open descriptor, not the path, so they describe the very
    // file that is read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        const int errorCode = errno;
        ::close(fd);
        return fail(ErrnoText(errorCode));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail(fmt::format("{} bytes, over the limit of {}", info.st_size, maxBytes));
    }
    std::string text;
    // The size is only a hint for the allocation; the loop reads until read returns 0.
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int errorCode = errno;
            ::close(fd);
            return fail(ErrnoText(errorCode));
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read; the limit holds for what is read.
        if (text.size() > maxBytes) {
            ::close(fd);
            return fail(fmt::format("more than the limit of {} bytes", maxBytes));
        }
    }
    ::close(fd);
    return text;
}

bool Files::WriteAllTextAtomic(const fs::path& path, std::string_view text) {
    const fs::path name = path.filename();
    // Catches paths such as "saves/" or "..", whose last part cannot be a rename target.
    if (name.empty() || name == "." || name == "..") {
        Log::Error(fmt::format("Files: cannot write {}: the path names no file", Quoted(path)));
        return false;
    }
    // The temporary file goes beside the target, because rename cannot cross file systems. A bare
    // "prefs.json" has no parent, so "." is used.
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (InUnusableDataFolder(path)) {
        return false;
    }
    const auto fail = [&path](std::string_view step, int error) {
        Log::Error(fmt::format("Files: cannot write {}: {} failed: {}", Quoted(path), step,
                               ErrnoText(error)));
        return false;
    };

    fs::path temp;
    const int fd = OpenUniqueTemp(dir, name, temp);
    if (fd < 0) {
        return fail("creating the temporary file", errno);
    }
    // Used until the rename succeeds. The error arrives by value, so the unlink cannot change what
    // is reported.
    const auto abandon = [&](std::string_view step, int error) {
        ::unlink(temp.c_str());
        return fail(step, error);
    };
    // Keep the permissions of the file being replaced (a private file stays private).
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    if (!WriteFully(fd, text)) {
        const int error = errno;
        ::close(fd);
        return abandon("writing", error);
    }
    // Must come before the rename: otherwise the new name could reach the disk ahead of the
    // content, and a power cut would leave an empty or partial file in place of the old one.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return abandon("syncing", error);
    }
    // Some file systems, NFS among them, report a failed write only at close, so the old file is
    // not replaced until close succeeds.
    if (::close(fd) != 0) {
        return abandon("closing", errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon("renaming over the old file", errno);
    }

    // Without this the rename itself may not survive a power cut.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        // Called for its log line only; its false is ignored because the new content is already in
        // place.
        fail("opening the folder to sync it", errno);
        return true;
    }
    // Some file systems cannot sync a folder (EINVAL); the data itself is synced already.
    if (::fsync(dirFd) != 0 && errno != EINVAL) {
        fail("syncing the folder", errno);
    }
    ::close(dirFd);
    return true;
}

int Files::RemoveStaleTemporaryFiles(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    // A missing or unreadable folder sets `ec`, which ends the loop without a line and returns
    // what was removed so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto owner = TemporaryFileOwner(name);
        // Files of this very process may belong to a write in progress on another thread.
        if (!owner || *owner == ::getpid()) {
            continue;
        }
        struct stat info {};
        // lstat does not follow links, so a symbolic link is not a regular file here and stays. A
        // process id that has been reused looks alive, and its file waits for a later sweep.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::getuid() || !ProcessIsGone(*owner)) {
            continue;
        }
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        } else {
            Log::Warning(fmt::format("Files: cannot remove the stale temporary file {}: {}",
                                     Quoted(it->path()), ErrnoText(errno)));
        }
    }
    if (removed > 0) {
        Log::Info(fmt::format("Files: removed {} temporary file(s) left in {} by interrupted saves",
                              removed, Quoted(dir)));
    }
    return removed;
}

bool Files::CreateDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code statusError;
    // The state afterwards decides, since create_directories also reports nothing created for a
    // folder that was already there.
    if (fs::is_directory(path, statusError)) {
        return true;
    }
    Log::Error(fmt::format("Files: cannot create the folder {}: {}", Quoted(path),
                           ec ? ec.message() : "a file of that name is in the way"));
    return false;
}

std::optional<fs::path> Files::MoveAside(const fs::path& path, std::string_view suffix) {
    // With no suffix the first target would be the file's own name.
    if (suffix.empty()) {
        Log::Error(fmt::format("Files: cannot move {} aside: empty suffix", Quoted(path)));
        return std::nullopt;
    }
    const std::string base = path.string() + std::string(suffix);
    for (int n = 0; n < 1000; ++n) {
        const fs::path target = n == 0 ? fs::path(base) : fs::path(fmt::format("{}.{}", base, n));
        // RENAME_NOREPLACE makes the test for a free name and the rename one step, so a file that
        // appears in between is not overwritten.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return target;
        }
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // The file system cannot refuse to replace; check first instead.
            std::error_code ec;
            // symlink_status looks at the link itself, so a dangling link counts as a taken name.
            if (fs::exists(fs::symlink_status(target, ec))) {
                continue;
            }
            if (::rename(path.c_str(), target.c_str()) == 0) {
                return target;
            }
            error = errno;
        }
        // EEXIST moves on to the next number, so base is followed by base.1; other errors would
        // repeat for each name and end the search.
        if (error != EEXIST) {
            Log::Error(fmt::format("Files: cannot move {} aside to {}: {}", Quoted(path),
                                   Quoted(target), ErrnoText(error)));
            return std::nullopt;
        }
    }
    Log::Error(fmt::format("Files: cannot move {} aside: every name up to {}.999 is taken",
                           Quoted(path), base));
    return std::nullopt;
}

}  // namespace rc
