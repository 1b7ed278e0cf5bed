#include "Runtime/AssetBundles/CacheInfoFiles.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"

namespace
{
// On the device: excluded from backup.
const uint32_t kCacheFileFlags = 10;
// Bounds the list a damaged count could ask for; an entry holds a handful of files.
const long kMaxEntryFiles = 4096;

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool ParseNumber(const std::string& line, long long* value)
{
    errno = 0;
    char* end = nullptr;
    *value = strtoll(line.c_str(), &end, 10);
    return end != line.c_str() && errno == 0;
}

// The times are written as the unsigned form of sign-extended values, so the full 64-bit range
// comes back.
bool ParseUnsigned(const std::string& line, uint64_t* value)
{
    errno = 0;
    char* end = nullptr;
    *value = strtoull(line.c_str(), &end, 10);
    return end != line.c_str() && errno == 0;
}

size_t WriteCacheText(const std::string& path, const std::string& text)
{
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kFileWriteMode))
    {
        file.Close();
        return 0;
    }
    SetFileFlagsAtPath(path.c_str(), kCacheFileFlags, kCacheFileFlags);
    uint64_t written = 0;
    const bool ok = file.Write(text.size(), text.data(), &written) && written == text.size();
    return file.Close() && ok ? text.size() : 0;
}
}

bool ParseIndexFileText(const std::string& text, uint64_t* expiration, uint64_t* leastRecentlyUsed)
{
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return false;
    uint64_t value = 0;
    if (!ParseUnsigned(lines[0], &value))
        return false;
    if (expiration != nullptr)
        *expiration = value;
    if (lines.size() == 1)
        return true;
    long long version = 0;
    if (!ParseNumber(lines[1], &version) || version < 1 || lines.size() < 3)
        return false;
    if (!ParseUnsigned(lines[2], &value))
        return false;
    if (leastRecentlyUsed != nullptr)
        *leastRecentlyUsed = value;
    return true;
}

bool ReadIndexFile(const std::string& folder, uint64_t* expiration, uint64_t* leastRecentlyUsed)
{
    std::string text;
    if (!ReadStringFromFile(&text, (folder + "/__info").c_str()))
        return false;
    return ParseIndexFileText(text, expiration, leastRecentlyUsed);
}

std::string FormatIndexFileText(int32_t expiration, int32_t leastRecentlyUsed)
{
    // Sign-extended, as the stored form has always been.
    return FormatString("%llu\n%d\n%llu\n", (unsigned long long)(int64_t)expiration, 1,
                        (unsigned long long)(int64_t)leastRecentlyUsed);
}

bool WriteIndexFile(const std::string& folder, int32_t expiration, int32_t leastRecentlyUsed)
{
    const std::string text = FormatIndexFileText(expiration, leastRecentlyUsed);
    return WriteCacheText(folder + "/__info", text) == text.size();
}

bool ParseEntryInfoText(const std::string& text, int32_t* time, std::vector<std::string>* files)
{
    std::vector<std::string> lines = SplitLines(text);
    long long marker = 0;
    if (lines.empty() || !ParseNumber(lines[0], &marker) || marker >= 0 || lines.size() < 2)
        return false;
    long long stored = 0;
    if (!ParseNumber(lines[1], &stored) || stored < INT32_MIN || stored > INT32_MAX)
        return false;
    if (time != nullptr)
        *time = int32_t(stored);
    if (lines.size() < 3)
        return false;
    if (files == nullptr)
        return true;
    long long count = 0;
    if (!ParseNumber(lines[2], &count) || count > kMaxEntryFiles)
        return false;
    files->clear();
    if (lines.size() < 4)
        return false;
    if (count < 1)
        return true;
    // A count larger than the names present fails, without reading past them.
    if (size_t(count) > lines.size() - 3)
        return false;
    files->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

bool ReadEntryInfoFile(const std::string& folder, int32_t* time, std::vector<std::string>* files)
{
    std::string text;
    if (!ReadStringFromFile(&text, (folder + "/__info").c_str()) || text.empty())
        return false;
    return ParseEntryInfoText(text, time, files);
}

size_t WriteEntryInfoFile(const std::string& folder, const std::vector<std::string>& files, int32_t time)
{
    std::string text = FormatString("%i\n%i\n%i\n", -1, time, int(files.size()));
    for (const std::string& name : files)
        text += name + "\n";
    return WriteCacheText(folder + "/__info", text);
}

size_t WriteEntryInfoFileNow(const std::string& folder, const std::vector<std::string>& files)
{
    return WriteEntryInfoFile(folder, files, int32_t(::time(nullptr)));
}
