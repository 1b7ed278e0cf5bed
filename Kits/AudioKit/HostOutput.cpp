#include "Kits/AudioKit/HostOutput.h"

#include <mutex>

namespace audiokit
{
namespace
{
std::mutex gHostOutputLock;
HostOutput gHostOutput;
bool gHasHostOutput = false;
} // namespace

void SetHostOutput(HostOutput output)
{
    std::lock_guard<std::mutex> lock(gHostOutputLock);
    gHostOutput = std::move(output);
    gHasHostOutput = true;
}

void ClearHostOutput()
{
    std::lock_guard<std::mutex> lock(gHostOutputLock);
    gHostOutput = {};
    gHasHostOutput = false;
}

bool HasHostOutput()
{
    std::lock_guard<std::mutex> lock(gHostOutputLock);
    return gHasHostOutput;
}

HostOutput GetHostOutput()
{
    std::lock_guard<std::mutex> lock(gHostOutputLock);
    return gHostOutput;
}
} // namespace audiokit
