#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The small text files of the bundle cache: "__info" in a cache folder (the index) and "__info" in
// each entry folder. Both come from the device and may be damaged: every reader checks what it
// reads and fails instead of guessing.

// The index text: expiration time, format version (at least 1), time of the least recently used
// entry. A text of one line passes with the expiration time only.
bool ParseIndexFileText(const std::string& text, uint64_t* expiration, uint64_t* leastRecentlyUsed);
bool ReadIndexFile(const std::string& folder, uint64_t* expiration, uint64_t* leastRecentlyUsed);
std::string FormatIndexFileText(int32_t expiration, int32_t leastRecentlyUsed);
// Writes the index text as "__info" in folder; false when it cannot be written whole.
bool WriteIndexFile(const std::string& folder, int32_t expiration, int32_t leastRecentlyUsed);

// The entry text: "-1", the time of last use, the count of files and their names.
bool ParseEntryInfoText(const std::string& text, int32_t* time, std::vector<std::string>* files);
bool ReadEntryInfoFile(const std::string& folder, int32_t* time, std::vector<std::string>* files);
// Bytes written, 0 on failure.
size_t WriteEntryInfoFile(const std::string& folder, const std::vector<std::string>& files, int32_t time);
size_t WriteEntryInfoFileNow(const std::string& folder, const std::vector<std::string>& files);
