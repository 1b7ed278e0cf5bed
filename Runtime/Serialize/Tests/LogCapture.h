#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

// Its own namespace: test programs link several areas' log captures, which differ.
namespace serialize_test
{
// Keeps every console line written while it lives, and keeps it off the console.
class LogCapture
{
public:
    LogCapture()
    {
        Lines().clear();
        SetConsoleCallback(&Capture);
    }
    ~LogCapture() { SetConsoleCallback(nullptr); }

    int Count(const std::string& part) const
    {
        int count = 0;
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) ++count;
        return count;
    }
    size_t Total() const { return Lines().size(); }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static int Capture(int, const char* format, va_list args)
    {
        char buffer[2048];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Lines().push_back(buffer);
        return 0;
    }
};
} // namespace serialize_test
using serialize_test::LogCapture;
