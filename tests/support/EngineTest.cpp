/*
 * Gives tests an engine on a virtual clock, which moves only when a test steps it, and a temporary
 * folder of their own.
 */
#include "support/EngineTest.hpp"

#include <atomic>
#include <random>
#include <string>
#include <unistd.h>

namespace rc::test {

EngineTest::EngineTest()
    : clock_(std::make_shared<VirtualClock>()), engine_(std::make_unique<Engine>(clock_)) {
    Time::setFixedDeltaTime(1.0f / 60.0f);
}

EngineTest::~EngineTest() { engine_.reset(); }

void EngineTest::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) {
        // The clock moves first, so the tick sees the new time.
        clock_->Advance(dt);
        engine_->Tick();
    }
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "temp";
    // Parameterised tests have slashes in their names, which would make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() /
            ("roadchase-test-" + std::to_string(::getpid()) + "-" +
             std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With the error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace rc::test
