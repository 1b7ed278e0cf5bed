#include "Runtime/Math/ActiveColorSpace.h"

static int s_CachedActiveColorSpace = -1;
static ActiveColorSpaceSource s_ActiveColorSpaceSource = nullptr;

ActiveColorSpaceSource SetActiveColorSpaceSource(ActiveColorSpaceSource source)
{
    const ActiveColorSpaceSource previous = s_ActiveColorSpaceSource;
    s_ActiveColorSpaceSource = source;
    return previous;
}

int GetActiveColorSpace()
{
    int colorSpace = -1;
    if (s_ActiveColorSpaceSource == nullptr || !s_ActiveColorSpaceSource(colorSpace))
        return -1;
    s_CachedActiveColorSpace = colorSpace;
    return s_CachedActiveColorSpace;
}

int GetCachedActiveColorSpace()
{
    return s_CachedActiveColorSpace;
}
