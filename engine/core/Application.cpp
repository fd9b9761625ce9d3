/*
 * Keeps the program's version, platform, editor flag, language and quit request in one AppState,
 * which the accessors fetch from the current Context on each call. The language is worked out from
 * the environment on first use unless it was set before. Quit only raises a flag, which stays up
 * until ClearQuit.
 */
#include "engine/core/Application.hpp"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/platform/Context.hpp"

#ifndef ROADCHASE_VERSION
#define ROADCHASE_VERSION "0.0.0"
#endif

namespace rc {

namespace {

struct AppState {
    std::string version = ROADCHASE_VERSION;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool editor = false;
    bool quit = false;
    std::optional<SystemLanguage> language;
};

AppState& app() {
    return Context::Current<AppState>();
}

SystemLanguage LanguageFromEnvironment() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        const std::string_view s(v);
        // The Traditional forms are tested before the plain "zh" prefix, which would match them
        // too and report Simplified.
        if (s.starts_with("zh_TW") || s.starts_with("zh_HK") || s.starts_with("zh_MO") ||
            s.starts_with("zh-Hant"))
            return SystemLanguage::ChineseTraditional;
        if (s.starts_with("zh")) return SystemLanguage::ChineseSimplified;
        if (s.starts_with("en")) return SystemLanguage::English;
        // The neutral locales name no language, so the search goes on: LC_ALL=C with
        // LANG=en_US.UTF-8 gives English. Another language, such as fr_FR, ends it with Unknown.
        if (s == "C" || s == "POSIX" || s.starts_with("C.")) continue;
        return SystemLanguage::Unknown;
    }
    return SystemLanguage::Unknown;
}

}  // namespace

const std::string& Application::version() { return app().version; }
void Application::setVersion(std::string version) { app().version = std::move(version); }
RuntimePlatform Application::platform() { return app().platform; }
void Application::setPlatform(RuntimePlatform platform) { app().platform = platform; }

bool Application::isMobilePlatform() {
    return app().platform == RuntimePlatform::Android || app().platform == RuntimePlatform::IPhonePlayer;
}

bool Application::isEditor() { return app().editor; }
void Application::setIsEditor(bool value) { app().editor = value; }

SystemLanguage Application::systemLanguage() {
    // The result is kept even when it is Unknown, so later changes to the environment are not
    // seen.
    if (!app().language) app().language = LanguageFromEnvironment();
    return *app().language;
}

void Application::setSystemLanguage(SystemLanguage language) { app().language = language; }
void Application::Quit() { app().quit = true; }
bool Application::quitRequested() { return app().quit; }
void Application::ClearQuit() { app().quit = false; }

}  // namespace rc
