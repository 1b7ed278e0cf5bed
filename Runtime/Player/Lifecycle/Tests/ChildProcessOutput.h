#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

// A program run through the shell: its exit status (-1 when it did not exit) and its standard
// output, whole and as lines. Standard error stays the caller's, so sanitizer reports reach the
// test's log.
struct ChildProcessOutput
{
    int exitCode = -1;
    std::string output;
    std::vector<std::string> lines;
};

inline ChildProcessOutput RunChildProcess(const std::string& command)
{
    ChildProcessOutput run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    while (start < run.output.size())
    {
        size_t end = run.output.find('\n', start);
        if (end == std::string::npos) end = run.output.size();
        run.lines.push_back(run.output.substr(start, end - start));
        start = end + 1;
    }
    return run;
}
