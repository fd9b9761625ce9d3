/*
 * Rethrows a caught exception inside its own try block to recover its type and message, then logs
 * one error line.
 */
#include "engine/core/Guard.hpp"

#include "engine/platform/Log.hpp"

namespace rc::detail {

void LogThrown(std::string_view what, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " threw an unknown exception");
    }
}

}  // namespace rc::detail
