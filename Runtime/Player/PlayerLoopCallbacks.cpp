#include "Runtime/Player/PlayerLoopCallbacks.h"

// Static storage: modules may fill entries from their static initialisers.
static PlayerLoopCallbacks s_PlayerLoopCallbacks;

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_PlayerLoopCallbacks;
}
