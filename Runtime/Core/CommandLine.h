#pragma once
#include <string>
#include <vector>

// The process's command line as the shell hands it over at launch. An option is an argument
// "-name"; its values are the arguments after it up to the next one that starts with '-'.
// Written once before any other engine thread exists, read from any thread afterwards.

// Stores the arguments (the first is the program path), computes the batch-mode, automated and
// native-test flags and applies "-stackTraceLogType".
void SetupCommandLine(int argc, const char* const* argv);

bool HasCommandLineArgument(const char* name);
// The values of the first occurrence of the option; empty when absent or without values.
std::vector<std::string> GetCommandLineValues(const char* name);
std::string GetFirstCommandLineValue(const char* name);

// False under "-batchmode" or "-automated".
bool IsInteractiveRun();
bool IsRunningNativeTests();
