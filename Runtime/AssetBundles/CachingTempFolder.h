#pragma once
#include <string>

// "Temp" below the cache root holds downloads still being written, one folder each, with a
// "__lock" file held by its writer.

// A new folder of 32 lower-case hexadecimal digits in "Temp", with a trailing-less path; empty
// (and logged) when "Temp" cannot be had.
std::string CreateCachingTempFolder();
// Removes leftovers of earlier runs: every member whose "__lock" is missing or held by no one.
void CleanCachingTempFolder();
