/*
 * Turns version texts and build numbers into each other's forms and reads or makes the build
 * number. The build text is cut at its first colon by NumberPart, and the trimmed rest is read
 * either as one whole number or as a number plus a last character that names the build type.
 * Running code gets that text through Resources, while GetBuildType reads the file under the data
 * path. Failures are logged and answered with a fixed fallback, so callers get a usable value and
 * no error.
 */
#include "framework/Build/AppBuildInfo.hpp"

#include <fmt/format.h>

#include <charconv>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Application.hpp"
#include "engine/platform/Files.hpp"
#include "framework/Build/LocalClock.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {
namespace {

constexpr const char* kBuildResource = "buildNumber";
// The same fallback as text and as a number; the two must be changed together.
constexpr const char* kFallbackBuildString = "1906170";
constexpr int kFallbackBuild = 1906170;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A whole 32-bit number with an optional sign and surrounding blanks, nothing else.
bool ParseInt(std::string_view text, int& value) {
    text = Trim(text);
    // from_chars accepts a minus sign but no plus, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: an overflow is reported in ec, while "12a" parses without error but
    // stops before the end. In that second case `value` already holds 12 although the result is
    // false, so callers must not use it after a failure.
    return ec == std::errc() && end == text.data() + text.size();
}

// Where the last character begins: a character of another script takes several bytes.
size_t LastCharacterStart(std::string_view s) {
    // The text must not be empty, or the subtraction wraps around. UTF-8 continuation bytes have
    // the top bits 10, so the loop steps back over them to the lead byte.
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// At most a few hundred bytes of a resource text, cut at a character boundary, so a damaged
// file still makes one readable log line.
std::string Excerpt(std::string_view text) {
    constexpr size_t kMax = 256;
    if (text.size() <= kMax) return std::string(text);
    // text[end] is the first byte left out; while it continues a character, the cut moves back so
    // that the character is dropped whole.
    size_t end = kMax;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + fmt::format("... ({} bytes)", text.size());
}

std::shared_ptr<TextAsset> LoadBuildResource() {
    return Resources::Load<TextAsset>(kBuildResource);
}

}  // namespace

int AppBuildInfo::appVersion() {
    return VersionNumber(Application::version());
}

const std::string& AppBuildInfo::appVersionString() {
    return Application::version();
}

// Filters the text to digits and dots, splits it at the dots and adds the parts up from the last
// to the first, each weighing 1000 times the one before: "1.2.3" gives 3 + 2 * 1000 + 1 * 1000000
// = 1002003. Other characters are skipped, so "v1.2.3b" gives the same number.
int AppBuildInfo::VersionNumber(const std::string& version) {
    if (version.empty()) {
        GameDebug::LogError("版本为空");
        return 0;
    }
    std::string kept;
    int dots = 0;
    for (char c : version) {
        if (c >= '0' && c <= '9') {
            kept += c;
        } else if (c == '.') {
            if (++dots == 3) {
                GameDebug::LogError("版本格式错误: " + version);
                break;
            }
            kept += c;
        }
    }
    std::vector<std::string_view> parts;
    std::string_view rest = kept;
    for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1))
        parts.push_back(rest.substr(0, dot));
    // What follows the last dot has no dot of its own to end it, so it is added after the loop.
    parts.push_back(rest);

    int result = 0;
    int weight = 1;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        // With at most three digits a part stays below 1000 and cannot spill into its neighbour,
        // and three parts reach at most 999999999, which fits an int.
        if (it->size() > 3) {
            GameDebug::LogError("版本格式错误: " + version);
            return 0;
        }
        int value = 0;
        // An empty part counts as 0, so "1..3" gives 1000003.
        if (!it->empty()) ParseInt(*it, value);
        result += value * weight;
        weight *= 1000;
    }
    return result;
}

std::string AppBuildInfo::ParseAppVersion(std::string_view appVersionStr) {
    int n = 0;
    if (!ParseInt(appVersionStr, n)) {
        GameDebug::LogError("version parse error,appVersionStr:" + std::string(appVersionStr));
        return "";
    }
    // For 1002003 the divisions give 1, then 2003 / 1000 = 2, then 3, written as "1.02.003".
    return fmt::format("{}.{}.{}", n / 1000000, IntToStringD((n % 1000000) / 1000, 2),
                       IntToStringD(n % 1000, 3));
}

bool AppBuildInfo::NumberPart(std::string_view text, std::string_view& part) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    // The part is a view into `text`, so the caller must keep that text alive while using it.
    // Without a colon `part` is left untouched.
    part = Trim(text.substr(colon + 1));
    return true;
}

bool AppBuildInfo::ParseBuildNumber(std::string_view text, int& number) {
    std::string_view part;
    return NumberPart(text, part) && ParseInt(part, number);
}

int AppBuildInfo::buildNumber() {
    const auto asset = LoadBuildResource();
    if (!asset) {
        GameDebug::LogError("appBuild文件读取失败,path:buildNumber.txt");
        return 0;
    }
    int number = 0;
    if (!ParseBuildNumber(asset->text(), number)) {
        GameDebug::LogError("buildNumber.txt holds no whole build number after its colon: " +
                            Excerpt(asset->text()));
        return 0;
    }
    return number;
}

std::string AppBuildInfo::appBuildString() {
    const auto asset = LoadBuildResource();
    if (!asset) GameDebug::LogError("加载buildNumber配置失败，路径:buildNumber.txt");
    // A missing resource passes on "0", which has no colon, so GetBuildString logs a second time
    // and returns the fallback text.
    return GetBuildString(asset ? asset->text() : std::string("0"));
}

std::string AppBuildInfo::GetBuildString(std::string_view buildNumStr) {
    std::string_view s;
    if (!NumberPart(buildNumStr, s)) {
        GameDebug::LogError("解析版本号出错,版本号：" + Excerpt(buildNumStr) + " (no colon)");
        return kFallbackBuildString;
    }
    if (s.empty()) {
        GameDebug::LogError("解析版本号出错,版本号：" + std::string(s) +
                            " (nothing after the colon)");
        return kFallbackBuildString;
    }
    // Splits off the type digit: "build:201107012" leaves "201107012", which becomes "20110701"
    // and "2", hence "20110701.RC". The empty check above is what allows LastCharacterStart to be
    // called.
    const size_t last = LastCharacterStart(s);
    return std::string(Trim(s.substr(0, last))) + ParseBuildTypeStr(s.substr(last));
}

std::string AppBuildInfo::ParseBuildTypeStr(std::string_view buildTypeStr) {
    if (buildTypeStr == "0") return ".Alpha";
    if (buildTypeStr == "1") return ".Beta";
    if (buildTypeStr == "2") return ".RC";
    // A release build carries no suffix; an unknown character is logged and marked as Alpha.
    if (buildTypeStr == "3") return "";
    GameDebug::LogError("未定义的buildType,value:" + Excerpt(buildTypeStr));
    return ".Alpha";
}

int AppBuildInfo::GetBuild(BuildType type) {
    // The clock is read once, so all fields belong to the same moment even when the hour or year
    // is just changing.
    const LocalDateTime now = LocalClock::Now();
    const std::string year = fmt::format("{}", now.year);
    // substr(2) below throws on a text shorter than two characters.
    if (year.size() < 2) {
        GameDebug::LogError("build号获取出错,year " + year + " has no two-digit form");
        return kFallbackBuild;
    }
    // 7 November 2020, 01 hours, type RC gives "20", "11", "07", "01" and "2", so 201107012. A
    // four-digit year makes nine digits, which fit a 32-bit int.
    const std::string text =
        fmt::format("{0}{1}{2}{3}{4}", year.substr(2), IntToStringD(now.month, 2),
                    IntToStringD(now.day, 2), IntToStringD(now.hour, 2), static_cast<int>(type));
    int build = 0;
    if (!ParseInt(text, build)) {
        GameDebug::LogError("build号获取出错," + text + " is not a 32-bit whole number");
        return kFallbackBuild;
    }
    return build;
}

std::string AppBuildInfo::GetBuildStrWithoutBuildType(BuildType type) {
    std::string text = fmt::format("{}", GetBuild(type));
    // The type is the last decimal digit, so dropping one character removes it: 201107012 becomes
    // "20110701".
    text.pop_back();
    return text;
}

std::string AppBuildInfo::GetVersionDesc() {
    return fmt::format("ver:{0}", Application::version());
}

bool AppBuildInfo::IsAlpha() {
    return GetBuildType() == BuildType::Alpha;
}

BuildType AppBuildInfo::GetBuildType() {
    const std::string path = Files::dataPath().string() + "/Resources/" + appBuildFile;
    if (!Files::Exists(path)) {
        GameDebug::LogError("file no exist,file:" + path);
        return BuildType::Alpha;
    }
    // An unreadable file becomes an empty text, which has no colon and so ends in the Alpha branch
    // below.
    const std::string text = Files::ReadAllText(path).value_or("");
    std::string_view part;
    int digit = 0;
    // The order matters: `part` is filled by the first test, and the second keeps an empty part
    // away from LastCharacterStart.
    if (!NumberPart(text, part) || part.empty() ||
        !ParseInt(part.substr(LastCharacterStart(part)), digit)) {
        GameDebug::LogError("parse error,buildNum:" + Excerpt(part));
        return BuildType::Alpha;
    }
    return static_cast<BuildType>(digit);
}

}  // namespace rc
