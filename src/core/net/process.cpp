/*
 * Starts an external program with POSIX spawn and waits for its end by polling. The text form of
 * startProgram splits its parameter text with splitParameters and forwards to the vector form. The
 * vector form builds argv with the program path first, optionally sends stdout and stderr to
 * /dev/null, then polls waitpid without blocking until the child ends or the timeout passes.
 * Between polls it calls the caller's idle hook.
 */
#include "core/net/process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace mosaicor {

// A quote toggles grouping and also marks an argument as started, so `a "b c" ""` yields "a", "b
// c" and one empty argument. There is no escape character, and an unclosed quote groups the rest
// of the text.
std::vector<std::string> splitParameters(std::string_view parameters) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) arguments.push_back(std::move(current));
            // After the move, current holds an unspecified value, so it must be cleared before the
            // next argument collects into it.
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

ProgramWait startProgram(const std::filesystem::path& program, std::string_view parameters,
                         const ProgramOptions& options) {
    return startProgram(program, splitParameters(parameters), options);
}

ProgramWait startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const ProgramOptions& options) {
    std::vector<std::string> all = arguments;
    // The program path becomes argv[0], ahead of the caller's arguments.
    all.insert(all.begin(), program.string());
    std::vector<char*> argv;
    // The argv pointers point into `all`, which must stay alive until posix_spawn has returned.
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.hidden) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    // posix_spawn takes the path as given and does no PATH search; stdin is inherited unchanged.
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return ProgramWait::NotStarted;

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // A waitpid error other than EINTR, such as ECHILD, is also reported as Ended, with exit
        // status -1.
        if (done == pid || (done < 0 && errno != EINTR)) {
            if (options.exitStatus) *options.exitStatus = done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return ProgramWait::Ended;
        }
        // On a time-out the child keeps running and is not waited for again.
        if (std::chrono::steady_clock::now() - start > options.timeout) return ProgramWait::TimedOut;
        if (options.idle) options.idle();
        std::this_thread::sleep_for(options.poll);
    }
}

} // namespace mosaicor
