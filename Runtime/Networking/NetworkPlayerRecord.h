#pragma once
// One connected system as the network manager keeps it, in connection order.
#include <cstdint>
#include <string>

#include "Kits/NetKit/SystemAddress.h"

struct NetworkPlayerRecord
{
    int32_t playerID = -1;
    // The player's bit in every view's scope set (server); 0 for the server's record on a client.
    int32_t initIndex = 0;
    // For a proxied player its own address behind the proxy.
    netkit::SystemAddress address;
    // Bit g: state updates and instantiations of group g from this player are accepted.
    uint32_t receivingEnabledGroups = ~0u;
    // Bit g: RPCs of group g are sent to this player.
    uint32_t sendingEnabledGroups = ~0u;
    // Set while the player is being removed: it gets no RPCs any more.
    uint8_t leaving = 0;
    uint8_t proxied = 0;
    // Decimal text of the player's peer identifier; empty for the server's record on a client.
    std::string guid;
};

// Group bits of the 32-bit masks; a group outside 0 to 31 has none.
inline bool IsGroupEnabled(uint32_t mask, int group)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}
