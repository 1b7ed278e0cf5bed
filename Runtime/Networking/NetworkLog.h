#pragma once
// The network log: every message of the legacy networking goes to the engine log at one of five
// levels, three of which the network manager's debug level gates.
#include <string>

enum NetworkLogLevel
{
    kNetworkLogError,      // an error entry while the debug level is at least 0
    kNetworkLogInfo,       // a log entry while the debug level is at least 1
    kNetworkLogFull,       // a log entry while the debug level is at least 2
    kNetworkLogAlways,     // a log entry whatever the debug level
    kNetworkLogPlainError, // an error entry whatever the debug level
};

bool IsNetworkLogWritten(NetworkLogLevel level, int debugLevel);

// The context is the instance identifier of the object the entry names (a network view), or 0;
// only the error and info levels carry it.
void WriteNetworkLog(int debugLevel, NetworkLogLevel level, const std::string& text, int context = 0);
