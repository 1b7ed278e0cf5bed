#pragma once
// One host of the master server's host list. Scripts see it as the managed HostData, whose ten
// fields carry these values in this order.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Qorvax/ScriptingTypes.h"

struct HostData
{
    int32_t natAssisted = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ipAddresses;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string hostLabel;
};

// A new managed HostData with new strings and a new string array. The texts come from peers: each
// is cut to the string compressor's limit (4096 bytes) before a managed string is made. Null when
// the managed class is missing.
ScriptingObjectPtr HostDataToScripting(const HostData& host);
// The managed record's values; null strings read as empty, flags as any non-zero value.
void HostDataFromScripting(ScriptingObjectPtr managed, HostData& host);
