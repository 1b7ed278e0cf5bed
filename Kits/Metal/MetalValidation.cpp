#include "Kits/Metal/MetalValidation.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace mtl
{
namespace
{
std::mutex& ReportsLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}
} // namespace

void ReportMetalMisuse(std::string message)
{
    // Printed as the validation layer prints, so a run shows it.
    std::fprintf(stderr, "Metal validation: %s\n", message.c_str());
    const std::lock_guard<std::mutex> hold(ReportsLock());
    Reports().push_back(std::move(message));
}

std::vector<std::string> MetalMisuseReports()
{
    const std::lock_guard<std::mutex> hold(ReportsLock());
    return Reports();
}

void ClearMetalMisuseReports()
{
    const std::lock_guard<std::mutex> hold(ReportsLock());
    Reports().clear();
}
} // namespace mtl
