#pragma once
// What an arriving call or state update tells about its origin; scripts receive it as the managed
// NetworkMessageInfo, whose fields lie exactly so.
#include <cstddef>
#include <cstdint>

#include "Runtime/Networking/NetworkViewID.h"

struct NetworkMessageInfo
{
    // Seconds of the sender's time stamp; -1 when the message carried none.
    double timestamp = -1.0;
    // The sender's player ID; -1 when it is not a known player.
    int32_t sender = -1;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, sender) == 8 &&
                  offsetof(NetworkMessageInfo, viewID) == 12,
              "the managed NetworkMessageInfo's layout");
