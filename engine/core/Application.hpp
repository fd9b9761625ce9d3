#pragma once

#include <string>

namespace rc {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, Headless };

enum class SystemLanguage { Chinese, ChineseSimplified, ChineseTraditional, English, Unknown };

// Facts about the running program that game code asks for.
class Application {
public:
    // The version text "major.minor.patch" of this build.
    static const std::string& version();
    static void setVersion(std::string version);

    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform platform);
    static bool isMobilePlatform();
    // True in the editing environment: tools such as the rival recorder are available.
    static bool isEditor();
    static void setIsEditor(bool value);

    // From the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): zh_CN -> ChineseSimplified,
    // zh_TW / zh_HK -> ChineseTraditional, en -> English.
    static SystemLanguage systemLanguage();
    static void setSystemLanguage(SystemLanguage language);

    // Asks the host to end the run after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
};

}  // namespace rc
