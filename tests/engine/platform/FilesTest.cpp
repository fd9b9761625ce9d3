/*
 * Exercises Files against real folders on disk: where data is kept, atomic writes, bounded reads,
 * removal of leftovers and moving files aside. The tests work in temporary folders, and the
 * fixture clears both path overrides afterwards because Files keeps them between calls. Small
 * helpers prepare and inspect the disk through the standard library, so Files is not checked only
 * by itself. Failures are judged twice, by the returned value and by the errors a LogCapture has
 * collected.
 */
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "tests/engine/platform/TempDir.hpp"

namespace fs = std::filesystem;

namespace rc::files_test {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Gives an empty string for a file that cannot be opened as well as for an empty one, so the tests
// compare the result with text that is not empty.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is closed at the end of the statement, so the text is on file before the next
// line runs. Existing content is replaced.
void Spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sorted because directory_iterator promises no order. Hidden names are listed too, which is how a
// forgotten temporary file would show up.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FilesTest : public ::testing::Test {
  protected:
    // An empty path removes an override. Without this, the next test would resolve to a folder
    // inside this test's temporary one.
    void TearDown() override {
        Files::SetPersistentDataPath({});
        Files::SetDataPath({});
    }

    TempDir temp_;
};

// Climbs from the weakest source to the strongest: HOME, XDG_DATA_HOME, ROADCHASE_DATA_DIR, then
// the path set in code. The weaker ones stay set while a stronger one is added, so each step shows
// which of them wins.
TEST_F(FilesTest, PersistentDataPathResolutionOrder) {
    const fs::path home = temp_.path() / "home";
    const fs::path xdg = temp_.path() / "xdg";
    const fs::path env = temp_.path() / "env";
    const fs::path flag = temp_.path() / "flag";
    ScopedEnv homeVar("HOME", home.string());
    // Values from the machine that runs the tests must not count here, or the first expectation
    // would depend on them.
    ScopedEnv xdgVar("XDG_DATA_HOME", std::nullopt);
    ScopedEnv dataVar("ROADCHASE_DATA_DIR", std::nullopt);

    EXPECT_EQ(Files::persistentDataPath(), home / ".local/share/RoadChase/roadchase/");
    {
        // A relative XDG_DATA_HOME is passed over, and HOME decides as if the variable were not
        // set.
        ScopedEnv relativeXdg("XDG_DATA_HOME", "relative/xdg");
        EXPECT_EQ(Files::persistentDataPath(), home / ".local/share/RoadChase/roadchase/");
    }
    ScopedEnv xdgSet("XDG_DATA_HOME", xdg.string());
    EXPECT_EQ(Files::persistentDataPath(), xdg / "RoadChase/roadchase/");
    {
        // An empty value counts as not set, not as a path.
        ScopedEnv emptyDataDir("ROADCHASE_DATA_DIR", "");
        EXPECT_EQ(Files::persistentDataPath(), xdg / "RoadChase/roadchase/");
    }
    ScopedEnv dataSet("ROADCHASE_DATA_DIR", env.string());
    // This variable and the override name the data folder itself, so RoadChase/roadchase is not
    // appended as it is below HOME and XDG_DATA_HOME.
    EXPECT_EQ(Files::persistentDataPath(), env);
    Files::SetPersistentDataPath(flag);
    EXPECT_EQ(Files::persistentDataPath(), flag);
    Files::SetPersistentDataPath({});
    EXPECT_EQ(Files::persistentDataPath(), env);

    // Each form that was returned was also created.
    for (const fs::path& dir :
         {home / ".local/share/RoadChase/roadchase", xdg / "RoadChase/roadchase", env, flag}) {
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    }
}

// The working directory is the fallback, the environment variable beats it, and a path set in code
// beats both.
TEST_F(FilesTest, DataPathResolutionOrder) {
    ScopedEnv appData("ROADCHASE_APP_DATA", std::nullopt);
    EXPECT_EQ(Files::dataPath(), fs::current_path());
    ScopedEnv appDataSet("ROADCHASE_APP_DATA", (temp_.path() / "app").string());
    EXPECT_EQ(Files::dataPath(), temp_.path() / "app");
    Files::SetDataPath(temp_.path() / "set");
    EXPECT_EQ(Files::dataPath(), temp_.path() / "set");
}

TEST_F(FilesTest, WriteThenReadIsByteExactAndLeavesNoTemporaryFile) {
    const fs::path file = temp_.path() / "存档.json";
    // The NUL is appended as a single character because a literal converted to std::string ends at
    // its first NUL. The text behind it shows that the length is carried along and not searched
    // for.
    const std::string text = std::string("line 1\n中文 \xF0\x9F\x9A\x97\n") + '\0' + "after nul";
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, text));
    EXPECT_EQ(Files::ReadAllText(file), text);
    EXPECT_EQ(Files::FileSize(file), text.size());

    // Shorter content must replace the longer one entirely, and an empty file must read back as an
    // empty string, not as nullopt.
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "second"));
    EXPECT_EQ(Files::ReadAllText(file), "second");
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, ""));
    EXPECT_EQ(Files::ReadAllText(file), "");
    // One name after three writes: no temporary file was left beside the target.
    EXPECT_EQ(Names(temp_.path()), std::vector<std::string>{"存档.json"});
}

// A file put in place of the old one would otherwise get its mode from the umask, and a save
// readable only by its owner could become readable by others.
TEST_F(FilesTest, RewriteKeepsThePermissionsOfTheReplacedFile) {
    const fs::path file = temp_.path() / "private.json";
    Spit(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "new"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Write failures: the old content must survive, no temporary file may be left behind, and
// one error must name the path and the system's reason.
struct WriteFailure {
    const char* name;
    // Gets a fresh folder, puts any old content into it and returns the path to write to.
    std::function<fs::path(const fs::path& dir)> prepare;
    std::string text;
    const char* reason;
    // Defaulted, so that only the case that needs the lowered limit has to mention it.
    bool limitFileSize = false;
};

TEST_F(FilesTest, FailedWriteKeepsOldContentRemovesTemporaryAndLogs) {
    const std::vector<WriteFailure> cases{
        {"target is a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "target");
             Spit(dir / "target" / "inside", "old");
             return dir / "target";
         },
         "new", "Is a directory"},
        {"parent folder missing", [](const fs::path& dir) { return dir / "missing" / "file"; },
         "new", "No such file or directory"},
        {"disk full while writing (file size limit)",
         [](const fs::path& dir) {
             Spit(dir / "file", "old");
             return dir / "file";
         },
         std::string(1 << 16, 'x'), "File too large", true},
    };
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path target = c.prepare(dir.path());
        // Taken after prepare and before the write. For the missing parent the list is empty, so
        // the later comparison also shows that the write did not create that folder.
        const auto before = Names(dir.path());

        // Writes past RLIMIT_FSIZE fail with EFBIG, a stand-in for a full disk that works
        // even for root; the signal it also raises is ignored for the duration.
        rlimit oldLimit{};
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        auto oldHandler = SIG_DFL;
        if (c.limitFileSize) {
            oldHandler = signal(SIGXFSZ, SIG_IGN);
            rlimit small = oldLimit;
            // The case writes 1 << 16 = 65536 bytes, far past 1024, so the failure comes while
            // writing and not on opening. Only the soft limit is lowered, because a process
            // without privileges could not raise the hard limit again.
            small.rlim_cur = 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        LogCapture capture;
        const bool written = Files::WriteAllTextAtomic(target, c.text);
        // Limit and signal handler belong to the whole process, so they go back before the checks:
        // a failing ASSERT leaves the test at once and would otherwise pass them on to later
        // tests.
        if (c.limitFileSize) {
            setrlimit(RLIMIT_FSIZE, &oldLimit);
            signal(SIGXFSZ, oldHandler);
        }

        EXPECT_FALSE(written);
        EXPECT_EQ(Names(dir.path()), before);
        // With the parent missing, neither branch applies, as there is no old content to compare.
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(Slurp(target), "old");
        } else if (fs::is_directory(target)) {
            EXPECT_EQ(Slurp(target / "inside"), "old");
        }
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_NE(capture.errors()[0].find(target.string()), std::string::npos)
            << capture.errors()[0];
        EXPECT_NE(capture.errors()[0].find(c.reason), std::string::npos) << capture.errors()[0];
    }
}

// A missing file is an ordinary answer, nullopt without a record, while a folder is an error. For
// a folder, Exists is true but FileSize still gives nullopt.
TEST_F(FilesTest, ReadAllTextIsQuietForMissingFilesAndLogsOtherFailures) {
    LogCapture capture;
    EXPECT_EQ(Files::ReadAllText(temp_.path() / "nothing"), std::nullopt);
    EXPECT_TRUE(capture.records().empty());
    EXPECT_FALSE(Files::Exists(temp_.path() / "nothing"));
    EXPECT_EQ(Files::FileSize(temp_.path() / "nothing"), std::nullopt);

    EXPECT_EQ(Files::ReadAllText(temp_.path()), std::nullopt);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("folder"), std::string::npos);
    EXPECT_TRUE(Files::Exists(temp_.path()));
    EXPECT_EQ(Files::FileSize(temp_.path()), std::nullopt);
}

// Opening a FIFO to read normally blocks until someone opens it to write. /dev/null would not
// block, but it is refused with the same message.
TEST_F(FilesTest, ReadAllTextRefusesWhatIsNotARegularFileWithoutWaitingForAWriter) {
    const fs::path fifo = temp_.path() / "save.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/null")}) {
        SCOPED_TRACE(path);
        LogCapture capture;
        // The future from std::async waits for its thread when destroyed, so a stuck read could
        // not simply be left behind.
        auto read = std::async(std::launch::async, [&] { return Files::ReadAllText(path); });
        // Not a speed check: a reader stuck in open() would hang the suite for good, so a
        // writer is brought in to free it and the hang is reported as the failure it is.
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waited for a writer";
            ::close(::open(path.c_str(), O_WRONLY));
        }
        EXPECT_EQ(read.get(), std::nullopt);
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_NE(capture.errors()[0].find("not a regular file"), std::string::npos)
            << capture.errors()[0];
    }
}

TEST_F(FilesTest, ReadAllTextKeepsToItsLimitAndCanHandTheReasonBack) {
    const fs::path file = temp_.path() / "script.json";
    Spit(file, std::string(100, 'x'));
    LogCapture capture;
    // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
    EXPECT_EQ(Files::ReadAllText(file, 100), std::string(100, 'x'));
    EXPECT_TRUE(capture.records().empty());
    EXPECT_EQ(Files::ReadAllText(file, 99), std::nullopt);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("100 bytes, over the limit of 99"), std::string::npos)
        << capture.errors()[0];

    // A sparse gigabyte: refused from its size, never read.
    fs::resize_file(file, 1ull << 30);
    // Drops the error from the refusal above, so that the last check speaks only for the two calls
    // that pass a reason.
    capture.Clear();
    std::string why;
    // The limit is 1 << 20 = 1048576 bytes, against a file of 1 << 30.
    EXPECT_EQ(Files::ReadAllText(file, 1u << 20, &why), std::nullopt);
    EXPECT_NE(why.find("over the limit"), std::string::npos) << why;
    EXPECT_EQ(Files::ReadAllText(temp_.path() / "missing", 10, &why), std::nullopt);
    EXPECT_FALSE(why.empty()) << "a caller who asks is told about a missing file too";
    EXPECT_TRUE(capture.records().empty()) << "with a reason asked for, nothing is logged";
}

// A process id that was in use and is not any more.
pid_t DeadPid() {
    // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
    // stream buffers copied from the test process.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // An ended child keeps its id until it is waited for; only after that does the id belong to no
    // process.
    return child;
}

// A leftover has the form .NAME.tmp-PID-COUNTER and is removed only if PID no longer runs. If the
// dead id were 4321, .prefs.json.tmp-4321-0 would go, while the same name with a running process's
// id stays.
TEST_F(FilesTest, StaleTemporaryFilesOfGoneWritersAreRemovedWhenTheDataFolderIsFirstUsed) {
    const fs::path dir = temp_.path() / "data";
    fs::create_directories(dir);
    const pid_t dead = DeadPid();
    const std::string stale = fmt::format(".user_data.data.tmp-{}-3", dead);
    const std::string staleToo = fmt::format(".prefs.json.tmp-{}-0", dead);
    // The parent stands in for another writer still at work, whose half-written file must not be
    // taken away.
    const std::string live = fmt::format(".prefs.json.tmp-{}-0", ::getppid());
    const std::string own = fmt::format(".prefs.json.tmp-{}-7", ::getpid());
    const std::vector<std::string> kept = {
        live,
        own,
        "user_data.data",
        fmt::format("user_data.data.tmp-{}-3", dead),    // not hidden: not one of ours
        fmt::format(".user_data.data.tmp-{}-", dead),    // no counter
        fmt::format(".user_data.data.tmp-{}x-1", dead),  // not a process id
        fmt::format(".tmp-{}-1", dead),                  // no file name
    };
    for (const std::string& name : kept) Spit(dir / name, "x");
    Spit(dir / stale, "half a save");
    Spit(dir / staleToo, "");
    // These names fit the form and the id is dead, yet both stay: a folder and a symbolic link are
    // not regular files.
    fs::create_directory(dir / fmt::format(".folder.tmp-{}-1", dead));
    fs::create_symlink(temp_.path() / "elsewhere", dir / fmt::format(".link.tmp-{}-1", dead));

    // All entries must be in place by now, since the cleanup has to be done by the time the path
    // is returned.
    Files::SetPersistentDataPath(dir);
    EXPECT_EQ(Files::persistentDataPath(), dir);
    std::vector<std::string> expected = kept;
    expected.push_back(fmt::format(".folder.tmp-{}-1", dead));
    expected.push_back(fmt::format(".link.tmp-{}-1", dead));
    std::sort(expected.begin(), expected.end());
    // The complete listing is compared, so one stale file too many or one kept file too few both
    // fail.
    EXPECT_EQ(Names(dir), expected);
}

// Two ways to be unusable: the path is itself a file, or it lies below one.
TEST_F(FilesTest, AnUnusableDataFolderIsReportedOnceAndNothingIsWrittenThere) {
    Spit(temp_.path() / "file", "x");
    for (const fs::path& dir : {temp_.path() / "file", temp_.path() / "file" / "sub"}) {
        SCOPED_TRACE(dir);
        LogCapture capture;
        Files::SetPersistentDataPath(dir);
        EXPECT_FALSE(Files::persistentDataUsable());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Files::persistentDataPath(), dir);
            EXPECT_FALSE(
                Files::WriteAllTextAtomic(Files::persistentDataPath() / "prefs.json", "{}"));
            EXPECT_FALSE(Files::WriteAllTextAtomic(dir / "shots" / "1.png", "png"));
        }
        // The query and six refused writes together give a single error, so a game that saves
        // often does not flood the log.
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_NE(capture.errors()[0].find("not saved"), std::string::npos) << capture.errors()[0];
    }
    // Elsewhere writes go on, and a usable folder passes.
    EXPECT_TRUE(Files::WriteAllTextAtomic(temp_.path() / "other.json", "{}"));
    // A new path is judged afresh; the verdict on the earlier folder does not stick.
    Files::SetPersistentDataPath(temp_.path() / "good");
    EXPECT_TRUE(Files::persistentDataUsable());
    EXPECT_TRUE(Files::WriteAllTextAtomic(Files::persistentDataPath() / "prefs.json", "{}"));
}

TEST_F(FilesTest, CreateDirectoriesMakesParentsAndReportsAFileInTheWay) {
    const fs::path nested = temp_.path() / "a" / "b" / "c";
    EXPECT_TRUE(Files::CreateDirectories(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    // Asking again for a folder that exists counts as success.
    EXPECT_TRUE(Files::CreateDirectories(nested));

    Spit(temp_.path() / "file", "x");
    LogCapture capture;
    EXPECT_FALSE(Files::CreateDirectories(temp_.path() / "file" / "sub"));
    EXPECT_FALSE(Files::CreateDirectories(temp_.path() / "file"));
    // Here each failed call logs its own error, unlike writes into an unusable data folder.
    EXPECT_EQ(capture.errors().size(), 2u);
}

// The first copy takes the plain suffix, later ones add .1, .2 and so on, so the oldest evidence
// is never overwritten.
TEST_F(FilesTest, MoveAsideNeverReplacesAnEarlierCopy) {
    const fs::path file = temp_.path() / "prefs.json";
    for (const char* content : {"first", "second", "third"}) {
        Spit(file, content);
        ASSERT_TRUE(Files::MoveAside(file, ".corrupt"));
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Slurp(temp_.path() / "prefs.json.corrupt"), "first");
    EXPECT_EQ(Slurp(temp_.path() / "prefs.json.corrupt.1"), "second");
    EXPECT_EQ(Slurp(temp_.path() / "prefs.json.corrupt.2"), "third");

    Spit(file, "fourth");
    // The returned path tells the caller which name was free, here number 3.
    EXPECT_EQ(Files::MoveAside(file, ".corrupt"), temp_.path() / "prefs.json.corrupt.3");

    LogCapture capture;
    // Unlike reading, moving a missing file is an error and is logged.
    EXPECT_EQ(Files::MoveAside(temp_.path() / "gone", ".corrupt"), std::nullopt);
    EXPECT_EQ(capture.errors().size(), 1u);
}

}  // namespace
}  // namespace rc::files_test
