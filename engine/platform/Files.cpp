#include "engine/platform/Files.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/platform/Log.hpp"

namespace fs = std::filesystem;

namespace rc {

namespace {

struct Overrides {
    std::mutex mutex;
    fs::path persistent;
    fs::path data;
};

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
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && *result->pw_dir != '\0') {
        return fs::path(result->pw_dir);
    }
    return std::nullopt;
}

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
    const fs::path suffix = fs::path("RoadChase") / "roadchase" / "";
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

int OpenUniqueTemp(const fs::path& dir, const fs::path& name, fs::path& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dir / fmt::format(".{}.tmp-{}-{}", name.string(), ::getpid(), counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

fs::path Files::persistentDataPath() {
    fs::path path = ResolvePersistentDataPath();
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        CreateDirectories(path);
    }
    return path;
}

void Files::SetPersistentDataPath(const fs::path& path) {
    Overrides& overrides = GetOverrides();
    std::lock_guard lock(overrides.mutex);
    overrides.persistent = path;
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
    return fs::exists(path, ec);
}

std::optional<std::uintmax_t> Files::FileSize(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(info.st_size);
}

std::optional<std::string> Files::ReadAllText(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT) {
            Log::Error(fmt::format("Files: cannot open {}: {}", Quoted(path), ErrnoText(error)));
        }
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        Log::Error(fmt::format("Files: cannot read {}: {}", Quoted(path), ErrnoText(error)));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        Log::Error(fmt::format("Files: cannot read {}: {}", Quoted(path),
                               S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file"));
        return std::nullopt;
    }
    std::string text;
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
            const int error = errno;
            ::close(fd);
            Log::Error(fmt::format("Files: cannot read {}: {}", Quoted(path), ErrnoText(error)));
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool Files::WriteAllTextAtomic(const fs::path& path, std::string_view text) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        Log::Error(fmt::format("Files: cannot write {}: the path names no file", Quoted(path)));
        return false;
    }
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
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
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return abandon("syncing", error);
    }
    if (::close(fd) != 0) {
        return abandon("closing", errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon("renaming over the old file", errno);
    }

    // Without this the rename itself may not survive a power cut.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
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

bool Files::CreateDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code statusError;
    if (fs::is_directory(path, statusError)) {
        return true;
    }
    Log::Error(fmt::format("Files: cannot create the folder {}: {}", Quoted(path),
                           ec ? ec.message() : "a file of that name is in the way"));
    return false;
}

std::optional<fs::path> Files::MoveAside(const fs::path& path, std::string_view suffix) {
    if (suffix.empty()) {
        Log::Error(fmt::format("Files: cannot move {} aside: empty suffix", Quoted(path)));
        return std::nullopt;
    }
    const std::string base = path.string() + std::string(suffix);
    for (int n = 0; n < 1000; ++n) {
        const fs::path target = n == 0 ? fs::path(base) : fs::path(fmt::format("{}.{}", base, n));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return target;
        }
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // The file system cannot refuse to replace; check first instead.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(target, ec))) {
                continue;
            }
            if (::rename(path.c_str(), target.c_str()) == 0) {
                return target;
            }
            error = errno;
        }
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
