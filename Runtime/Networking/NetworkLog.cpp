#include "Runtime/Networking/NetworkLog.h"

#include "Runtime/Core/Log.h"

bool IsNetworkLogWritten(NetworkLogLevel level, int debugLevel)
{
    switch (level)
    {
    case kNetworkLogError:
        return debugLevel >= 0;
    case kNetworkLogInfo:
        return debugLevel >= 1;
    case kNetworkLogFull:
        return debugLevel >= 2;
    case kNetworkLogAlways:
    case kNetworkLogPlainError:
        return true;
    }
    return false;
}

void WriteNetworkLog(int debugLevel, NetworkLogLevel level, const std::string& text, int context)
{
    if (!IsNetworkLogWritten(level, debugLevel)) return;
    const bool error = level == kNetworkLogError || level == kNetworkLogPlainError;
    const bool withContext = level == kNetworkLogError || level == kNetworkLogInfo;
    WriteLogMessage(text.c_str(), 0, __FILE__, __LINE__, error ? kLogModeError : kLogModeLog, withContext ? context : 0);
}
