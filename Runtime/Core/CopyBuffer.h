#pragma once
#include <string>

// The process-wide copy buffer of the immediate-mode GUI; empty at start. No lock: main thread.
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);
