/*
 * Launches child processes for the desktop tests and supplies the X display they draw on. Spawn
 * starts a program with adjusted environment and logged output; RunProgram polls it to its end or
 * a deadline. The TestDisplay constructor adopts the session's display or looks for Xvfb with
 * FindOnPath, spawns it and waits for its socket. An empty _name means there is no display, while
 * _server holds the pid of a server still to be stopped.
 */
#include "desktop/Display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace hc::testing {

namespace {

// The pointers borrow the strings' buffers, so the vector must outlive them unchanged. The closing
// null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& logFile) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        // An inherited entry gives way to an extra one of the same name: "DISPLAY=:93" displaces
        // "DISPLAY=:0" instead of standing beside it as a duplicate.
        for (const auto& extra : extraEnv)
            if (extra.substr(0, extra.find('=')) == key) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    auto argvPointers = Pointers(argv);
    auto envPointers = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Sharing one open file, and so one write offset, keeps output and errors from overwriting
    // each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, so that result decides, not pid.
    return error == 0 ? pid : -1;
}

bool DisplayInUse(int number) {
    const std::string n = std::to_string(number);
    return std::filesystem::exists("/tmp/.X" + n + "-lock") || std::filesystem::exists("/tmp/.X11-unix/X" + n);
}

}  // namespace

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return dir;
    return "";
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               const std::string& logFile, int timeoutSeconds) {
    const pid_t pid = Spawn(program, args, extraEnv, logFile);
    if (pid < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // A child ended by a signal has no exit status and is reported as -1.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child must still be reaped, or it would stay as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TestDisplay& TestDisplay::Get() {
    static TestDisplay display;
    return display;
}

TestDisplay::TestDisplay() {
    // A DISPLAY that is set but empty counts as none. With the session's display _server stays -1,
    // so the destructor stops nothing.
    if (const char* own = std::getenv("DISPLAY"); own && *own) {
        _name = own;
        return;
    }
    const std::string dir = FindOnPath("Xvfb");
    if (dir.empty()) {
        _reason = "no DISPLAY and no Xvfb on PATH";
        return;
    }
    // Starting from the pid makes parallel test runs unlikely to try the same number: pid 12345
    // gives 135. The search stays within 90 to 189, and 189 wraps to 90.
    int number = 90 + static_cast<int>(getpid() % 100);
    for (int tries = 0; tries < 100 && DisplayInUse(number); ++tries) number = 90 + (number - 90 + 1) % 100;
    const std::string name = ":" + std::to_string(number);
    _server = Spawn(dir + "/Xvfb", {name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
                    (std::filesystem::temp_directory_path() / ("hc_xvfb" + std::to_string(number) + ".log")).string());
    if (_server < 0) {
        _reason = "Xvfb could not be started";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // The name is published only once the socket exists, as clients could not connect before.
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
            _name = name;
            return;
        }
        int status = 0;
        if (waitpid(_server, &status, WNOHANG) == _server) {
            // The server has been reaped here, so its pid is forgotten; the destructor must not
            // signal a process that may have reused it.
            _server = -1;
            _reason = "Xvfb exited at start";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // _server keeps its pid, so the destructor still stops the late server.
    _reason = "Xvfb did not come up within 10 s";
}

TestDisplay::~TestDisplay() {
    if (_server > 0) {
        // SIGTERM lets the server remove its lock file and socket, which DisplayInUse would
        // otherwise find later.
        kill(_server, SIGTERM);
        int status = 0;
        waitpid(_server, &status, 0);
    }
}

}  // namespace hc::testing
