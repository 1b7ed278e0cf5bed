#pragma once
#include <string>
#include <vector>

// What Metal's validation layer would report. The kit prints each misuse ("Metal validation: ...",
// on the standard error), records it here and goes on as far as the call allows (a command to an ended encoder is dropped, a second commit does nothing), as
// Metal without validation would; tests read the record. Safe from any thread.
namespace mtl
{
void ReportMetalMisuse(std::string message);
std::vector<std::string> MetalMisuseReports();
void ClearMetalMisuseReports();
} // namespace mtl
