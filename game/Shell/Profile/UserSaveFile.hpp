#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/Shell/Profile/LocalUserData.hpp"

namespace rc {

// The save file: the persistent data folder + "/user_data.data", one compact JSON object
// written whole and atomically, so a kill at any moment leaves the old or the new profile.
class UserSaveFile {
  public:
    // A profile is a few hundred bytes; a file this big is not one of ours.
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    // The save file's path; the folder is created when missing.
    static std::filesystem::path Path();

    // The record in a save text. nullopt when the text as a whole is unusable (not JSON, not
    // an object); `*error` then says why. Members of the wrong kind keep their defaults and
    // are named in `*error`, which is empty when everything was taken.
    static std::optional<MLocalUserData> Parse(std::string_view text, std::string* error);

    // Replaces the save file with the record; false (logged) when it could not be written,
    // in which case the previous file is still there.
    static bool Write(const LocalUserData& data);

    // Writes asked for between Hold and the matching Release (they nest) are made once, with
    // the last record, by the last Release. Write returns true while held.
    static void Hold();
    static void Release();

    // The start-up load: the save file's record, or a new profile written to a new file.
    // A file that cannot be used is renamed to "user_data.data.corrupt-<local date-time>"
    // before anything else is written, with one error line, and a new profile begins; a
    // file with some damaged members keeps its good ones, is copied aside the same way and
    // rewritten at once with the damaged members at their defaults.
    static std::unique_ptr<MLocalUserData> LoadOrCreate();
};

}  // namespace rc
