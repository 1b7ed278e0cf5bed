#include "Runtime/Player/PlayerShellServices.h"

static constinit PlayerShellServices s_PlayerShellServices;

PlayerShellServices& GetPlayerShellServices()
{
    return s_PlayerShellServices;
}
