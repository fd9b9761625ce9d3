/*
 * Keeps typed key-value preferences in memory and saves them as one JSON file. PrefsStore parses,
 * serializes and edits the values, and its setters report whether something changed; PlayerPrefs
 * wraps one store per context, loads it on first use and turns those reports into a dirty flag.
 * Save writes only when the store is dirty and differs from what the file is known to hold, and
 * holds can postpone it. Damaged files are moved aside instead of being overwritten, and loading
 * continues with whatever could be kept.
 */
#include "engine/platform/Prefs.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/platform/Context.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace fs = std::filesystem;

namespace rc {

namespace {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    // Bytes are read as unsigned, since a plain char may be negative and would fail the range
    // tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // Only the second byte has a range that depends on the lead. E0 80 is refused as overlong (low
    // is A0), ED A0 as a surrogate (high is 9F), and F4 90 as U+110000, beyond the last code point
    // (high is 8F).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the text is refused without
    // reading past it.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// Damaged input ends up in log lines; keep those one printable line each.
std::string Printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    // The limit is tested before each piece, so a sequence or escape is never cut in half; the
    // result may pass `maxBytes` by up to 3 bytes before the dots are added.
    for (std::size_t i = 0; i < text.size() && out.size() < maxBytes;) {
        const std::size_t length = Utf8SequenceLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        // Broken bytes and control characters are escaped one at a time: 'a', a newline and FF
        // come out as a\x0a\xff.
        if (length == 0 || lead < 0x20 || lead == 0x7F) {
            out += fmt::format("\\x{:02x}", lead);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    if (out.size() >= maxBytes) {
        out += "...";
    }
    return out;
}

// Gives a value only for a JSON integer that fits an int. 2147483648 is one too many and 1.0 is a
// floating-point number, so both give nullopt instead of a silently converted value.
std::optional<int> AsInt(const nlohmann::json& value) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too, so this test has to come first.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(n);
        }
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            return static_cast<int>(n);
        }
    }
    return std::nullopt;
}

// Guards the setters, because the JSON library throws when it dumps a string that is not UTF-8; a
// bad value let in here would make a later Serialize fail. The log shows the key only, not the
// value.
bool CheckUtf8(std::string_view what, std::string_view key, std::string_view value) {
    if (IsUtf8(key) && IsUtf8(value)) {
        return true;
    }
    Log::Error(fmt::format("PlayerPrefs.{}: refused key \"{}\": key and value must be UTF-8", what,
                           Printable(key, 64)));
    return false;
}

}  // namespace

// Has three outcomes: nullopt with the reason in `error`; a store with an empty `error`; or a
// store with `error` listing entries that were dropped. Load relies on the last to tell a partly
// damaged file from a good one. `error` may be null.
std::optional<PrefsStore> PrefsStore::Parse(std::string_view text, std::string* error) {
    const auto fail = [&](std::string message) -> std::optional<PrefsStore> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    // Tested before parsing, so oversized text costs no parsing time or memory.
    if (text.size() > kMaxFileBytes) {
        return fail(
            fmt::format("too large: {} bytes, the limit is {}", text.size(), kMaxFileBytes));
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return fail("not valid JSON: " + Printable(e.what(), 200));
    }
    if (!doc.is_object()) {
        return fail(fmt::format("expected a JSON object, found {}", doc.type_name()));
    }
    const auto version = doc.find("version");
    if (version == doc.end()) {
        return fail("no \"version\"");
    }
    // AsInt gives nullopt for a version that is not an integer, and nullopt differs from any
    // number, so a version written as a string is refused here as well.
    if (AsInt(*version) != kFormatVersion) {
        return fail(fmt::format("unsupported \"version\" {}", Printable(version->dump(), 40)));
    }
    // A missing section gives null and counts as empty; a section of the wrong type fails the
    // whole file in the loop below.
    const auto section = [&doc](const char* name) -> const nlohmann::json* {
        const auto it = doc.find(name);
        return it == doc.end() ? nullptr : &*it;
    };
    const nlohmann::json* ints = section("ints");
    const nlohmann::json* strings = section("strings");
    for (const auto& [name, value] : {std::pair{"ints", ints}, std::pair{"strings", strings}}) {
        if (value != nullptr && !value->is_object()) {
            return fail(fmt::format("\"{}\" is {}, expected an object", name, value->type_name()));
        }
    }

    PrefsStore store;
    std::vector<std::string> dropped;
    // A bad entry costs only itself; the others are still loaded.
    const auto drop = [&dropped](std::string_view section, const std::string& key) {
        dropped.push_back(fmt::format("{}.\"{}\"", section, Printable(key, 64)));
    };
    if (ints != nullptr) {
        for (const auto& [key, value] : ints->items()) {
            if (const auto n = AsInt(value)) {
                store.values_.emplace(key, *n);
            } else {
                drop("ints", key);
            }
        }
    }
    if (strings != nullptr) {
        for (const auto& [key, value] : strings->items()) {
            // A key lives in one section only. When both hold it the int stays, as it was read
            // first, and the string is reported as dropped; if the int was itself dropped, the
            // string is accepted.
            if (value.is_string() && !store.values_.contains(key)) {
                store.values_.emplace(key, value.get<std::string>());
            } else {
                drop("strings", key);
            }
        }
    }
    if (error != nullptr) {
        // Cleared on success, so text left from an earlier call is not taken for a problem.
        error->clear();
        if (!dropped.empty()) {
            // Keeps the log line short: with 7 dropped entries, five are named and "and 2 more"
            // follows.
            constexpr std::size_t kListed = 5;
            std::string list;
            for (std::size_t i = 0; i < dropped.size() && i < kListed; ++i) {
                list += (i == 0 ? "" : ", ") + dropped[i];
            }
            if (dropped.size() > kListed) {
                list += fmt::format(" and {} more", dropped.size() - kListed);
            }
            *error = fmt::format("dropped {} entr{} of the wrong kind: {}", dropped.size(),
                                 dropped.size() == 1 ? "y" : "ies", list);
        }
    }
    return store;
}

std::string PrefsStore::Serialize() const {
    // ordered_json keeps "version" first for readers of the file. Its operator[] searches
    // linearly, so entries are appended directly: values_ is sorted and has no duplicates.
    using Json = nlohmann::ordered_json;
    Json doc;
    doc["version"] = kFormatVersion;
    Json ints = Json::object();
    Json strings = Json::object();
    auto& intEntries = ints.get_ref<Json::object_t&>();
    auto& stringEntries = strings.get_ref<Json::object_t&>();
    // Sorts the values into two sections by their type. The map's order carries over, so equal
    // stores give identical text.
    for (const auto& [key, value] : values_) {
        if (const int* n = std::get_if<int>(&value)) {
            intEntries.Container::emplace_back(key, *n);
        } else {
            stringEntries.Container::emplace_back(key, std::get<std::string>(value));
        }
    }
    // The section references above point into these objects and must not be used after the moves.
    doc["ints"] = std::move(ints);
    doc["strings"] = std::move(strings);
    return doc.dump(2) + "\n";
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// A key that holds a string gives the default; nothing is converted between the two types.
int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const int* n = std::get_if<int>(&it->second);
    return n != nullptr ? *n : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    const std::string* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : std::string(defaultValue);
}

// True means the store changed, which is what marks it dirty. A refused key and a value equal to
// the stored one both return false, so neither leads to a write.
bool PrefsStore::SetInt(std::string_view key, int value) {
    if (!CheckUtf8("SetInt", key, {})) {
        return false;
    }
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        return true;
    }
    if (const int* n = std::get_if<int>(&it->second); n != nullptr && *n == value) {
        return false;
    }
    // Also replaces a string under this key, so the key changes its type.
    it->second = value;
    return true;
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!CheckUtf8("SetString", key, value)) {
        return false;
    }
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
        return true;
    }
    // The type is compared as well as the text, so storing a string over an int counts as a
    // change.
    if (const std::string* text = std::get_if<std::string>(&it->second);
        text != nullptr && *text == value) {
        return false;
    }
    it->second = std::string(value);
    return true;
}

bool PrefsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    values_.erase(it);
    return true;
}

bool PrefsStore::DeleteAll() {
    if (values_.empty()) {
        return false;
    }
    values_.clear();
    return true;
}

namespace {

// The store with its bookkeeping. `loadedPath` is fixed at load time, so a save goes back to the
// file the values came from even if the default folder has changed since; `customPath` is empty
// when the default is in use.
struct PrefsState {
    fs::path customPath;
    fs::path loadedPath;
    PrefsStore store;
    // The store as its file holds it, when known: changes that come back to it need no write.
    std::optional<PrefsStore> onDisk;
    // Until this is set, `store` and `loadedPath` mean nothing; Store() loads first.
    bool loaded = false;
    bool dirty = false;
    // Holds nest, so this is a count; `saveAsked` remembers that a Save arrived meanwhile.
    int holds = 0;
    bool saveAsked = false;
};

PrefsState& CurrentPrefs() {
    return Context::Current<PrefsState>();
}

fs::path ResolveStorePath() {
    const PrefsState& state = CurrentPrefs();
    // The default goes through persistentDataPath, which also creates and checks the folder; a
    // custom path skips that.
    return state.customPath.empty() ? Files::persistentDataPath() / "prefs.json" : state.customPath;
}

void KeepDamagedFile(const fs::path& path, std::string_view problem, std::string_view outcome) {
    // Moved before logging, so that the one line can say where the file went or that it stayed.
    const auto aside = Files::MoveAside(path, ".corrupt");
    Log::Error(
        fmt::format("PlayerPrefs: \"{}\" is damaged ({}); {}; {}", path.string(), problem, outcome,
                    aside ? fmt::format("the damaged file is kept as \"{}\"", aside->string())
                          : std::string("the damaged file could not be kept aside")));
}

void Load() {
    // The state is reset and marked loaded before the file is looked at, so each early return
    // below leaves an empty, usable store, and later reads do not try the file again.
    PrefsState& state = CurrentPrefs();
    state.loadedPath = ResolveStorePath();
    state.store = PrefsStore();
    state.onDisk.reset();
    state.loaded = true;
    state.dirty = false;

    const fs::path& path = state.loadedPath;
    // A missing file is the normal first start and is not logged.
    if (!Files::Exists(path)) {
        return;
    }
    const auto size = Files::FileSize(path);
    if (!size) {
        Log::Error(fmt::format("PlayerPrefs: \"{}\" is not a regular file; using defaults",
                               path.string()));
        return;
    }
    // Checked from the file's size, so an oversized file is set aside without being read.
    if (*size > PrefsStore::kMaxFileBytes) {
        KeepDamagedFile(
            path,
            fmt::format("too large: {} bytes, the limit is {}", *size, PrefsStore::kMaxFileBytes),
            "using defaults");
        return;
    }
    // ReadAllText logs its own reason for most failures; the warning adds what it means for the
    // preferences. The file is left where it is.
    const auto text = Files::ReadAllText(path);
    if (!text) {
        Log::Warning(
            fmt::format("PlayerPrefs: using defaults, \"{}\" is unreadable", path.string()));
        return;
    }
    std::string problem;
    auto parsed = PrefsStore::Parse(*text, &problem);
    if (!parsed) {
        KeepDamagedFile(path, problem, "using defaults");
        return;
    }
    state.store = std::move(*parsed);
    // The store is valid but incomplete. Its file has been set aside, so the store is marked dirty
    // and `onDisk` stays empty, which makes the next Save write the surviving entries.
    if (!problem.empty()) {
        KeepDamagedFile(path, problem, "those keys use their defaults");
        state.dirty = true;
    } else {
        // A copy, since `store` goes on changing while this one records the file's content.
        state.onDisk = state.store;
    }
}

// The way in for reads and edits: the first call in a context loads the file.
PrefsStore& Store() {
    if (!CurrentPrefs().loaded) {
        Load();
    }
    return CurrentPrefs().store;
}

// The store call in the argument runs first, and with it a first load, which clears `dirty`; the
// flag set here therefore survives.
void MarkIf(bool changed) {
    if (changed) {
        CurrentPrefs().dirty = true;
    }
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    MarkIf(Store().SetInt(key, value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    MarkIf(Store().SetString(key, value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    MarkIf(Store().DeleteKey(key));
}

void PlayerPrefs::DeleteAll() {
    MarkIf(Store().DeleteAll());
}

// True means nothing is lost for now: written, not needed, or put off by a hold. False leaves the
// store dirty, so a later call tries again.
bool PlayerPrefs::Save() {
    // Comes first because it may load, and `loadedPath` and `dirty` are set only then.
    const PrefsStore& store = Store();
    PrefsState& state = CurrentPrefs();
    if (state.holds > 0) {
        state.saveAsked = true;
        return true;
    }
    if (!state.dirty) {
        return true;
    }
    // Values changed and changed back: the file already says this, and a durable write
    // costs two disk syncs.
    if (state.onDisk && *state.onDisk == store) {
        state.dirty = false;
        return true;
    }
    const fs::path& path = state.loadedPath;
    // The data folder's check has said once that nothing is saved; the changes stay pending.
    if (state.customPath.empty() && !Files::persistentDataUsable()) {
        return false;
    }
    if (path.has_parent_path() && !Files::CreateDirectories(path.parent_path())) {
        return false;
    }
    // A file this big would be refused as damaged on the next load, so it is never written.
    const std::string text = store.Serialize();
    if (text.size() > PrefsStore::kMaxFileBytes) {
        Log::Error(fmt::format("PlayerPrefs: not saving \"{}\": {} bytes is over the limit of {}",
                               path.string(), text.size(), PrefsStore::kMaxFileBytes));
        return false;
    }
    if (!Files::WriteAllTextAtomic(path, text)) {
        return false;
    }
    // Recorded only after the write succeeded; otherwise the comparison above could skip a save
    // that never reached the disk.
    state.onDisk = store;
    state.dirty = false;
    return true;
}

void PlayerPrefs::HoldSaves() {
    ++CurrentPrefs().holds;
}

void PlayerPrefs::ReleaseSaves() {
    PrefsState& state = CurrentPrefs();
    // The zero test comes first, so a release without a hold changes nothing. With two holds and a
    // Save in between, the first release goes from 2 to 1 and returns; the second reaches 0 and
    // saves.
    if (state.holds == 0 || --state.holds > 0 || !state.saveAsked) {
        return;
    }
    // Cleared before saving, so the request is used up whether or not the write succeeds.
    state.saveAsked = false;
    Save();
}

void PlayerPrefs::SetStorePath(const fs::path& path) {
    PrefsState& state = CurrentPrefs();
    if (state.loaded && state.dirty) {
        // Held or not, the changes belong to the old file and are written there now.
        const int holds = std::exchange(state.holds, 0);
        // Must run before `customPath` changes, since Save consults it to decide whether the data
        // folder's verdict applies.
        Save();
        // The hold count is put back, so releases still to come match their holds and cover the
        // new file.
        state.holds = holds;
        state.saveAsked = false;
    }
    state.customPath = path;
    // The new file is read on the next access, not here; an empty path goes back to the default
    // folder.
    state.loaded = false;
    state.dirty = false;
}

fs::path PlayerPrefs::storePath() {
    const PrefsState& state = CurrentPrefs();
    // Before a load this answers with the path that a load would use now, without reading the
    // file.
    return state.loaded ? state.loadedPath : ResolveStorePath();
}

void PlayerPrefs::Reload() {
    // Reads the file again even when loaded; changes not yet saved are dropped, while the hold
    // count and a pending save request stay.
    Load();
}

}  // namespace rc
