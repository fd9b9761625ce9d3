#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rc {

// Integers and texts by key, and their file form:
//   {"version":1,"ints":{"key":1,...},"strings":{"key":"text",...}}
// A key holds one value: setting an int replaces a text of the same name and the other way
// round; reading a key through the other type gives the caller's default.
class PrefsStore {
  public:
    static constexpr int kFormatVersion = 1;
    // Preferences are a handful of small values; anything bigger is not ours.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // nullopt when the text as a whole is unusable (not JSON, not an object, a missing or
    // unknown version, "ints"/"strings" not objects, too big); *error then says why.
    // Otherwise the store. Single entries of the wrong kind (a text or a fraction or a number
    // outside 32 bits under "ints", a non-text under "strings", a key under both) are dropped
    // and listed in *error; *error is empty when nothing was dropped. Keys other than
    // "version", "ints" and "strings" are ignored.
    static std::optional<PrefsStore> Parse(std::string_view text, std::string* error);
    std::string Serialize() const;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // The setters return whether the stored value changed. Keys and texts must be UTF-8
    // (the file is JSON); anything else is refused with a logged error.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    std::size_t size() const { return values_.size(); }

    bool operator==(const PrefsStore&) const = default;

  private:
    using Value = std::variant<int, std::string>;
    std::map<std::string, Value, std::less<>> values_;
};

// The game's stored preferences, Unity PlayerPrefs style: one store, loaded from its file on
// first use, written only by Save(). Main thread only.
//
// A damaged file never stops the game: the problem is logged as one error naming the file,
// the file is renamed to "<file>.corrupt" (".corrupt.1"... when taken) before anything can
// overwrite it, and the values it could not give use their defaults. When only some entries
// were damaged the good ones are kept and the store counts as changed, so the next Save()
// writes them back under the original name.
class PlayerPrefs {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store atomically when it changed since the last load or save; true when the
    // file is up to date afterwards. On failure (logged) the changes stay pending. A store
    // whose file form would exceed PrefsStore::kMaxFileBytes is not written (it could not be
    // read back); the old file stays.
    static bool Save();

    // Saves asked for between HoldSaves and the matching ReleaseSaves (they nest) are made
    // once, by the last ReleaseSaves, so work that asks several times in one go pays for one
    // durable write. Save() returns true while held.
    static void HoldSaves();
    static void ReleaseSaves();

    // The file behind the store; the default, used for an empty path, is
    // Files::persistentDataPath() / "prefs.json". Pending changes of the current store are
    // saved to its old file first. The new file is read on next use.
    static void SetStorePath(const std::filesystem::path& path);
    // The file the store reads and writes (resolves the default without loading).
    static std::filesystem::path storePath();
    // Reads the file again now, dropping changes that were not saved.
    static void Reload();
};

}  // namespace rc
