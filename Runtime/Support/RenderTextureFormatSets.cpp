#include "Runtime/Support/RenderTextureFormatSets.h"

bool IsDepthRTFormat(int32_t format)
{
    return format == 1 || format == 3;
}

bool RTFormatNeedsHalfFiltering(int32_t format)
{
    return format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
}

bool RTFormatNeedsFloatFiltering(int32_t format)
{
    return format == 11 || format == 12 || format == 14;
}
