#pragma once
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"

// Player settings in global slot 0 asking for the given colour space on an sRGB-capable device.
// On leaving, the frame's cached colour space is read back to what it was (a cache never set reads
// as gamma, as -1 does everywhere) and the slot gets its earlier contents.
class ColorSpaceScope
{
public:
    explicit ColorSpaceScope(int colorSpace)
        : m_PreviousSlot(GetGlobalManagerSlot(kPlayerSettings)), m_PreviousCached(GetCachedActiveColorSpace())
    {
        PlayerSettings::InitializeClass();
        m_Settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(m_Settings);
        m_Settings->m_ActiveColorSpace = colorSpace;
        SetGlobalManagerSlot(kPlayerSettings, m_Settings);
        SetSRGBSupportQuery([] { return true; });
    }
    ~ColorSpaceScope()
    {
        m_Settings->m_ActiveColorSpace = m_PreviousCached == 1 ? 1 : 0;
        GetActiveColorSpace();
        SetGlobalManagerSlot(kPlayerSettings, m_PreviousSlot);
        SetSRGBSupportQuery(nullptr);
        Object::DeleteObjectNow(m_Settings);
    }
    ColorSpaceScope(const ColorSpaceScope&) = delete;
    ColorSpaceScope& operator=(const ColorSpaceScope&) = delete;

private:
    Object* m_PreviousSlot;
    int m_PreviousCached;
    PlayerSettings* m_Settings;
};
