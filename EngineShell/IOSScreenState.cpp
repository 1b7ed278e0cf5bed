#include "EngineShell/IOSScreenState.h"

namespace
{
IOSScreenState s_ScreenState;
} // namespace

IOSScreenState& GetIOSScreenState()
{
    return s_ScreenState;
}

void ResetIOSScreenState()
{
    s_ScreenState = IOSScreenState();
}
