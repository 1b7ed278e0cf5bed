#include "Runtime/Player/PlayerLoopServices.h"

static PlayerLoopServices s_PlayerLoopServices;

PlayerLoopServices& GetPlayerLoopServices()
{
    return s_PlayerLoopServices;
}
