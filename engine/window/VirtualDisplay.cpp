/*
 * Start launches Xvfb with a pipe as its display-number channel, waits for the number, then builds
 * the object that owns the process and points DISPLAY at it. Each failure goes through one helper
 * that fills the error and returns null, leaving DISPLAY untouched. The destructor stops the
 * server and puts back the environment saved by Start.
 */
#include "engine/window/VirtualDisplay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace rc {

namespace {

constexpr int kStartTimeoutMs = 15000;

void Stop(pid_t pid) {
    // kill treats 0 as the caller's process group and -1 as every process it may signal, so an
    // unset pid must not reach it.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    // Reaps the child so that no zombie stays behind; a signal interrupting the wait only restarts
    // it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(int width, int height, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<VirtualDisplay> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    int fds[2];
    if (pipe(fds) != 0) return fail(std::string("no pipe: ") + std::strerror(errno));
    // Xvfb writes the display number it took to this descriptor once it accepts clients.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The write end is left inheritable, and the child sees it under this same number.
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its chatter about fonts and keymaps is of no use to a test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without closing the parent's copy, read would not see end of file when Xvfb exits early.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return fail(std::string("Xvfb cannot be started: ") + std::strerror(spawned));
    }

    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline; the timeout applies to
    // each wait, not to the total.
    while (number.find('\n') == std::string::npos) {
        const int ready = poll(&p, 1, kStartTimeoutMs);
        if (ready <= 0) break;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        Stop(pid);
        return fail("Xvfb did not report a display (is the xvfb package installed?)");
    }

    std::unique_ptr<VirtualDisplay> d(new VirtualDisplay);
    d->pid_ = pid;
    // Output of "99" and a newline gives ":99".
    d->name_ = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) {
        d->hadDisplay_ = true;
        d->previousDisplay_ = old;
    }
    setenv("DISPLAY", d->name_.c_str(), 1);
    return d;
}

VirtualDisplay::~VirtualDisplay() {
    Stop(pid_);
    if (hadDisplay_)
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace rc
