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
    static std::filesystem::path persistentDataPath();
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

    // The whole file. A missing file gives nullopt quietly; any other failure (a folder, no
    // permission, a read error) gives nullopt and logs.
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path);

    // Replaces the file in one step: writes a temporary file in the same folder, syncs it,
    // renames it over the target and syncs the folder, so a crash leaves either the old or the
    // new content. On failure the old file is untouched, the temporary file is removed, an
    // error is logged and false is returned. The parent folder must exist. A failure to sync
    // the folder after the rename is logged but returns true: the new content is already in
    // place and the old one cannot be brought back.
    static bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

    // True when the folder exists afterwards (already there or created with its parents).
    static bool CreateDirectories(const std::filesystem::path& path);

    // Renames a damaged file out of the way to path + suffix ("prefs.json" -> "prefs.json.
    // corrupt"); when that name is taken, to path + suffix + ".1", ".2"... Never replaces an
    // existing file. Returns the new name, or nullopt (logged) when the file could not be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                          std::string_view suffix);
};

}  // namespace rc
