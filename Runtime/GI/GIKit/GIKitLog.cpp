#include "Runtime/GI/GIKit/GIKitLog.h"

#include <string>

#include "Kits/GIKit/Log.h"
#include "Runtime/Core/Log.h"

namespace
{
void LogKitMessage(const char* message)
{
    ErrorString(std::string("GIKit: ") + message);
}
} // namespace

void InstallGIKitLogHandler()
{
    gikit::SetLogHandler(&LogKitMessage);
}

void RemoveGIKitLogHandler()
{
    gikit::SetLogHandler(nullptr);
}
