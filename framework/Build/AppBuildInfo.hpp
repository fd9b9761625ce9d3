#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rc {

// The four kinds of build; the number is the last digit of a build number.
enum class BuildType : std::int32_t { Alpha = 0, Beta = 1, RC = 2, Release = 3 };

// Which version and which build is running. The version text major.minor.patch stands for
// major * 1000000 + minor * 1000 + patch; the build number comes from the "buildNumber" text
// resource written by the build: a label, a colon, YYMMDDHH and the build-type digit.
class AppBuildInfo {
  public:
    static constexpr const char* appBuildFile = "buildNumber.txt";

    // 0 (logged) when the version text is empty or a part has more than three digits.
    static int appVersion();
    static const std::string& appVersionString();
    // A version number given as text, written back as "1.02.003"; "" (logged) when the text
    // is not a whole number.
    static std::string ParseAppVersion(std::string_view appVersionStr);
    // The whole number after the colon, type digit included; 0 (logged) when the resource
    // is missing or its number part is not a 32-bit whole number.
    static int buildNumber();
    // The build number proper followed by the type's suffix ("20110701.RC"); "1906170"
    // (logged) when the resource's text has no number part.
    static std::string appBuildString();
    // A new build number from the local date and time: YYMMDDHH and the type digit.
    static int GetBuild(BuildType type);
    static std::string GetBuildStrWithoutBuildType(BuildType type);
    static std::string GetVersionDesc();
    // From the source copy of the resource, which only an editor setting has: so on a
    // device every build reads as Alpha.
    static bool IsAlpha();

  private:
    friend class AppBuildInfoInspector;

    static int VersionNumber(const std::string& version);
    static BuildType GetBuildType();
    static std::string GetBuildString(std::string_view buildNumStr);
    static std::string ParseBuildTypeStr(std::string_view buildTypeStr);
    // The trimmed text after the first colon; false when there is no colon.
    static bool NumberPart(std::string_view text, std::string_view& part);
    // The number of the build text as `buildNumber` reads it; false when it is none.
    static bool ParseBuildNumber(std::string_view text, int& number);
};

}  // namespace rc
