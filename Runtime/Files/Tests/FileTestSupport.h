#pragma once
#include <string>
#include <vector>

#include "Runtime/Files/Tests/TempDirectory.h"

void WriteTextFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);

// Collects everything printed to the console (log entries included) while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    std::string Text() const;
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
};
