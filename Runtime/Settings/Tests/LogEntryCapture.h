#pragma once
// Captures log entries with their file, line, mode and context through the preprocess hook.
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

struct CapturedLogEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
    int context;
};

class LogEntryCapture
{
public:
    LogEntryCapture()
    {
        Entries().clear();
        SetLogPreprocessCallback(Record);
    }
    ~LogEntryCapture() { SetLogPreprocessCallback(nullptr); }

    const std::vector<CapturedLogEntry>& entries() const { return Entries(); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const CapturedLogEntry& entry : Entries())
            texts.push_back(entry.message);
        return texts;
    }
    void clear() { Entries().clear(); }

private:
    static std::vector<CapturedLogEntry>& Entries()
    {
        static std::vector<CapturedLogEntry> s_Entries;
        return s_Entries;
    }
    static void Record(const std::string& message, std::string&, std::string&, int, std::string& file, int& line,
                       int mode, int context)
    {
        Entries().push_back({message, file, line, mode, context});
    }
};
