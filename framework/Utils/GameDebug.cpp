/*
 * Gives the logging templates their non-template half: the development switch, the tag prefix and
 * the three writers that hand finished text to the platform log. The switch is tested in the
 * header's templates, not in the writers, so exceptions, which go through LogError, are written
 * whether it is on or off.
 */
#include "framework/Utils/GameDebug.hpp"

#include <cstdlib>

#include "engine/platform/Log.hpp"

namespace rc {

namespace {
bool& DevelopmentFlag() {
    // Evaluated once, on the first call; later changes to the environment are not seen, while
    // setDevelopmentLog overwrites this same flag.
    static bool flag = [] {
        const char* env = std::getenv("ROADCHASE_DEBUG_LOG");
        return env && *env && std::string_view(env) != "0";
    }();
    return flag;
}
}  // namespace

bool GameDebug::developmentLog() {
    return DevelopmentFlag();
}

void GameDebug::setDevelopmentLog(bool enabled) {
    DevelopmentFlag() = enabled;
}

void GameDebug::LogException(const std::exception& e) {
    LogError(std::string(e.what()) + "\n" + TypeName(typeid(e)));
}

void GameDebug::LogException(std::exception_ptr e) {
    if (!e) return;
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown here and sorted by the
        // handlers below.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        LogException(ex);
    } catch (...) {
        LogError(std::string("unknown exception\n"));
    }
}

std::string GameDebug::GetArrStr(const std::vector<std::vector<float>>& arr) {
    std::string out;
    for (const auto& row : arr) {
        for (float v : row) out += FloatToString(v) + ",";
        out += "\n";
    }
    return out;
}

std::string GameDebug::Tagged(std::string text, std::string_view tag) {
    if (tag.empty()) return text;
    return "[" + std::string(tag) + "] " + text;
}

void GameDebug::WriteInfo(const std::string& text) {
    rc::Log::Info(text);
}

void GameDebug::WriteShowy(const std::string& text) {
    rc::Log::Warning(text);
}

void GameDebug::WriteError(const std::string& text) {
    rc::Log::Error(text);
}

}  // namespace rc
