#include "game/Shell/Profile/UserSaveFile.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/platform/Context.hpp"
#include "engine/platform/Files.hpp"
#include "framework/Build/LocalClock.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {
namespace {

std::string AsideSuffix() {
    const LocalDateTime t = LocalClock::Now();
    return fmt::format(".corrupt-{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour,
                       t.minute, t.second);
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// The text with every number too large for a double replaced by an empty object, which no
// member accepts; nullopt when there is none.
std::optional<std::string> WithoutOverflowingNumbers(std::string_view text) {
    std::string out;
    bool changed = false;
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        size_t end = i;
        while (end < text.size() && std::strchr("+-.eE0123456789", text[end]) != nullptr &&
               text[end] != '\0')
            ++end;
        const std::string number(text.substr(i, end - i));
        char* parsedEnd = nullptr;
        const double value = std::strtod(number.c_str(), &parsedEnd);
        if (parsedEnd == number.c_str() + number.size() && std::isinf(value)) {
            out.append(text.substr(copied, i - copied));
            out += "{}";
            copied = end;
            changed = true;
        }
        i = end - 1;
    }
    if (!changed) return std::nullopt;
    out.append(text.substr(copied));
    return out;
}

// The place the damaged file went to, for the log line.
std::string MoveAside(const std::filesystem::path& path) {
    const auto aside = Files::MoveAside(path, AsideSuffix());
    return aside ? aside->string() : std::string("nowhere (it could not be moved)");
}

// A copy rather than a move: the original stays in place until the repaired profile has
// replaced it, so a kill in between still finds a profile at the next start.
std::string CopyAside(const std::filesystem::path& path, const std::string& text) {
    const std::string base = path.string() + AsideSuffix();
    for (int n = 0; n < 100; ++n) {
        const std::filesystem::path target = n == 0 ? base : base + "." + std::to_string(n);
        if (Files::Exists(target)) continue;
        if (Files::WriteAllTextAtomic(target, text)) return target.string();
        break;
    }
    return "nowhere (no copy could be written)";
}

}  // namespace

std::filesystem::path UserSaveFile::Path() {
    return Files::persistentDataPath() / "user_data.data";
}

std::optional<MLocalUserData> UserSaveFile::Parse(std::string_view text, std::string* error) {
    if (error) error->clear();
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    // The JSON reader refuses a whole text for one number beyond a double; such a number is
    // a member of the wrong kind like any other, so the rest of the profile is kept.
    if (json.is_discarded()) {
        if (auto tamed = WithoutOverflowingNumbers(text))
            json = nlohmann::json::parse(*tamed, nullptr, false);
    }
    if (json.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        if (error) *error = fmt::format("a JSON {} instead of an object", json.type_name());
        return std::nullopt;
    }
    MLocalUserData data;
    std::vector<std::string> rejected;
    data.ReadMembers(json, rejected);
    if (error && !rejected.empty()) *error = "members of the wrong kind: " + Join(rejected);
    return data;
}

namespace {

// The writes held back by the engine's open batches, like the preferences' own.
struct Pending {
    int holds = 0;
    std::optional<std::string> text;
};

Pending& Held() {
    return Context::Current<Pending>();
}

bool WriteText(const std::string& text) {
    const std::filesystem::path path = UserSaveFile::Path();
    // A durable write costs two disk syncs; the record the file already holds needs none.
    if (Files::persistentDataUsable() && Files::FileSize(path) == text.size()) {
        std::string ignored;
        if (const auto current = Files::ReadAllText(path, UserSaveFile::kMaxFileBytes, &ignored);
            current && *current == text)
            return true;
    }
    return Files::WriteAllTextAtomic(path, text);
}

}  // namespace

bool UserSaveFile::Write(const LocalUserData& data) {
    Pending& held = Held();
    if (held.holds > 0) {
        held.text = data.ToJson();
        return true;
    }
    return WriteText(data.ToJson());
}

void UserSaveFile::Hold() {
    ++Held().holds;
}

void UserSaveFile::Release() {
    Pending& held = Held();
    if (held.holds == 0 || --held.holds > 0 || !held.text) return;
    const std::string text = std::move(*held.text);
    held.text.reset();
    WriteText(text);
}

std::unique_ptr<MLocalUserData> UserSaveFile::LoadOrCreate() {
    const std::filesystem::path path = Path();
    if (Files::Exists(path)) {
        std::string problem;
        if (const auto text = Files::ReadAllText(path, kMaxFileBytes, &problem); !text) {
            if (problem.empty()) problem = "it cannot be read";
        } else {
            GameDebug::Log("read local data：" + *text);
            std::string error;
            if (auto parsed = Parse(*text, &error)) {
                auto data = std::make_unique<MLocalUserData>(std::move(*parsed));
                if (!error.empty()) {
                    GameDebug::LogError(fmt::format(
                        "save file {}: {}; they start from their defaults, the original is "
                        "kept as {}",
                        path.string(), error, CopyAside(path, *text)));
                    Write(*data);
                }
                return data;
            }
            problem = error;
        }
        GameDebug::LogError(
            fmt::format("save file {} is unusable ({}); kept as {}, a new profile "
                        "begins",
                        path.string(), problem, MoveAside(path)));
    }
    auto data = std::make_unique<MLocalUserData>();
    data->InitTestData();
    Write(*data);
    return data;
}

}  // namespace rc
