#include "Runtime/Animation/Legacy/MaterialCurveAttribute.h"

#include <cstring>

namespace
{
constexpr int kMaxMaterialIndex = 1 << 20;

// "[digits]" of `begin`..`end`, into `index`.
bool ParseMaterialIndex(const char* begin, const char* end, int& index)
{
    if (end - begin < 3 || end[-1] != ']')
        return false;
    index = 0;
    for (const char* p = begin + 1; p < end - 1; ++p)
    {
        if (*p < '0' || *p > '9' || index >= kMaxMaterialIndex)
            return false;
        index = index * 10 + (*p - '0');
    }
    return true;
}

bool ParseComponent(char selector, bool selectorIsLast, char last, MaterialCurveAttribute& out)
{
    out.kind = kCurveMaterialVectorComponent;
    switch (selector)
    {
    case 'a':
    case 'w': out.component = 3; return true;
    case 'b':
    case 'z': out.component = 2; return true;
    case 'g':
    case 'y': out.component = 1; return true;
    case 'x': out.component = 0; return true;
    case 'r': out.component = 0; return selectorIsLast;
    case 'o':
        out.kind = kCurveMaterialScaleOffsetComponent;
        out.component = last == 'x' ? 2 : 3;
        return true;
    case 's':
        out.kind = kCurveMaterialScaleOffsetComponent;
        out.component = last == 'x' ? 0 : 1;
        return true;
    default: return false;
    }
}
} // namespace

bool ParseMaterialCurveAttribute(const char* attribute, MaterialCurveAttribute& out)
{
    out = MaterialCurveAttribute();
    MaterialCurveAttribute parsed;
    const char* rest = attribute;
    if (*rest == '[')
    {
        const char* dot = std::strchr(rest, '.');
        if (dot == nullptr || !ParseMaterialIndex(rest, dot, parsed.materialIndex))
            return false;
        rest = dot + 1;
    }
    const char* dot = std::strchr(rest, '.');
    if (dot == nullptr)
    {
        if (*rest == '\0')
            return false;
        parsed.property = rest;
        parsed.kind = kCurveMaterialFloat;
    }
    else
    {
        const size_t length = std::strlen(attribute);
        if (dot == rest || dot[1] == '\0' || !ParseComponent(dot[1], dot[2] == '\0', attribute[length - 1], parsed))
            return false;
        parsed.property.assign(rest, dot);
    }
    out = parsed;
    return true;
}
