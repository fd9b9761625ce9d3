#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rc {

// File services. Paths are std::filesystem::path, texts UTF-8 bytes in std::string. Failures
// are logged at Error severity with the path and the system's reason; nothing here throws.
class Files {
  public:
    // The per-user data folder (progress, preferences, screenshots). Resolved on every call,
    // first match wins:
    //   1. the folder given to SetPersistentDataPath (the app's --data-dir flag);
    //   2. the environment variable ROADCHASE_DATA_DIR;
    //   3. $XDG_DATA_HOME/RoadChase/roadchase/ (absolute XDG_DATA_HOME only, as XDG requires);
    //   4. $HOME/.local/share/RoadChase/roadchase/ (the account's home when HOME is unset).
    // Forms 3 and 4 are what SDL_GetPrefPath("RoadChase", "roadchase") gives. Empty values
    // count as unset. The folder is created when missing.
    //
    // Each folder is checked once, when it is first asked for: it is created, a file is
    // written and removed there, and temporary files left by interrupted saves of processes
    // that no longer run are removed. A folder that fails (a file in the way, read-only, no
    // space) is reported by one error line saying that nothing is saved this run; writes
    // into it are refused from then on without further lines, and it is not retried until
    // the override changes.
    static std::filesystem::path persistentDataPath();
    // Whether the data folder passed its check (and so whether progress can be saved).
    static bool persistentDataUsable();
    // An empty path removes the override.
    static void SetPersistentDataPath(const std::filesystem::path& path);

    // The application's read-only data folder: the SetDataPath value, else the environment
    // variable ROADCHASE_APP_DATA, else the current working directory.
    static std::filesystem::path dataPath();
    // An empty path removes the override.
    static void SetDataPath(const std::filesystem::path& path);

    static bool Exists(const std::filesystem::path& path);
    // Size in bytes of a regular file; nullopt when it is missing or not a regular file.
    static std::optional<std::uintmax_t> FileSize(const std::filesystem::path& path);

    // What ReadAllText reads at most unless told otherwise: the asset limit.
    static constexpr std::uintmax_t kMaxReadBytes = 64u << 20;

    // The whole file. A missing file gives nullopt quietly; any other failure (a folder, a
    // FIFO or device, a file over `maxBytes`, no permission, a read error) gives nullopt and
    // logs one line. Only regular files are read, and the type is checked on a non-blocking
    // descriptor, so a FIFO with no writer never hangs the caller. With `error` the reason
    // (also for a missing file) goes there instead of the log.
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path,
                                                  std::uintmax_t maxBytes = kMaxReadBytes,
                                                  std::string* error = nullptr);

    // Replaces the file in one step: writes a temporary file in the same folder, syncs it,
    // renames it over the target and syncs the folder, so a crash leaves either the old or the
    // new content. On failure the old file is untouched, the temporary file is removed, an
    // error is logged and false is returned. The parent folder must exist. A failure to sync
    // the folder after the rename is logged but returns true: the new content is already in
    // place and the old one cannot be brought back. A write into a data folder that failed
    // its check returns false without a line: that folder's one line has been logged.
    static bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

    // Removes the temporary files our atomic writes leave in `dir` when the writing process
    // is killed (".NAME.tmp-PID-N"): only regular files of this user with that exact form
    // whose process is gone. Returns how many went.
    static int RemoveStaleTemporaryFiles(const std::filesystem::path& dir);

    // True when the folder exists afterwards (already there or created with its parents).
    static bool CreateDirectories(const std::filesystem::path& path);

    // Renames a damaged file out of the way to path + suffix ("prefs.json" -> "prefs.json.
    // corrupt"); when that name is taken, to path + suffix + ".1", ".2"... Never replaces an
    // existing file. Returns the new name, or nullopt (logged) when the file could not be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                          std::string_view suffix);
};

}  // namespace rc
