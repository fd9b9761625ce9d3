#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/Utils/TextForm.hpp"

namespace rc {

// The one logging façade of the game. `Log`, `LogNotes` and `LogShowy` are development
// channels: they write nothing unless development logging is on (setDevelopmentLog, or the
// environment variable ROADCHASE_DEBUG_LOG set to anything but "" or "0" at start-up).
// `LogError` always writes, to the platform log at error severity.
class GameDebug {
  public:
    static bool developmentLog();
    static void setDevelopmentLog(bool enabled);

    // Informational channel; a non-empty tag is written in front as "[tag] ".
    template <class T>
    static void Log(const T& log, std::string_view battleId = "") {
        if (developmentLog()) WriteInfo(Tagged(ToText(log), battleId));
    }
    // Notes channel.
    template <class T>
    static void LogNotes(const T& obj) {
        if (developmentLog()) WriteInfo("[notes] " + ToText(obj));
    }
    // Highlighted channel: written at warning severity so it stands out in the console.
    template <class T>
    static void LogShowy(const T& log, std::string_view battleId = "") {
        if (developmentLog()) WriteShowy(Tagged(ToText(log), battleId));
    }
    // The tag is accepted for symmetry with the other channels and not written.
    template <class T>
    static void LogError(const T& log, std::string_view battleId = "") {
        (void)battleId;
        WriteError(ToText(log));
    }
    // The message, "\n", then the trace. A C++ exception carries no stack trace, so the
    // trace part is the exception's dynamic type, the only provenance it has.
    static void LogException(const std::exception& e);
    // For catch (...): a std::exception is logged as above, anything else as
    // "unknown exception" with an empty trace.
    static void LogException(std::exception_ptr e);

    // "[" + each element's text ("null" for a null one) followed by "\n" or ", " + "]":
    // 1 and 2 give "[1, 2, ]", no elements "[]".
    template <class Array>
    static std::string GetArrStr(const Array& arr, bool newline = false) {
        std::string out = "[";
        for (const auto& e : arr) {
            out += IsNull(e) ? std::string("null") : ToText(e);
            out += newline ? "\n" : ", ";
        }
        return out + "]";
    }
    // A grid of floats (first index the row): every value followed by ",", every row by
    // "\n"; rows (1, 2) and (3, 4) give "1,2,\n3,4,\n".
    static std::string GetArrStr(const std::vector<std::vector<float>>& arr);

    template <class T>
    static std::string GetListStr(const std::vector<T>& arr) {
        return GetArrStr(std::vector<T>(arr), false);
    }
    template <class T>
    static std::string GetListStr(const std::vector<T>& arr, bool newline) {
        return GetArrStr(std::vector<T>(arr), newline);
    }

    // "[key:value]" per pair, each followed by "\n" or ","; a→1, b→2 give "[a:1],[b:2],".
    // Pairs are written in the container's own order (std::map: by key; a vector of pairs:
    // as stored). A null value writes as nothing, as in a composite format.
    template <class Dict>
    static std::string GetDictStr(const Dict& arr, bool newline = false) {
        std::string out;
        for (const auto& [key, value] : arr) {
            out += "[" + ToText(key) + ":" + ToText(value) + "]";
            out += newline ? "\n" : ",";
        }
        return out;
    }

  private:
    static std::string Tagged(std::string text, std::string_view tag);
    static void WriteInfo(const std::string& text);
    static void WriteShowy(const std::string& text);
    static void WriteError(const std::string& text);
};

}  // namespace rc
