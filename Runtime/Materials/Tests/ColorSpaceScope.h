#pragma once
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"

// Player settings in global slot 0 asking for the given colour space on an sRGB-capable device.
class ColorSpaceScope
{
public:
    explicit ColorSpaceScope(int colorSpace)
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
        SetGlobalManagerSlot(kPlayerSettings, nullptr);
        SetSRGBSupportQuery(nullptr);
        Object::DeleteObjectNow(m_Settings);
    }
    ColorSpaceScope(const ColorSpaceScope&) = delete;
    ColorSpaceScope& operator=(const ColorSpaceScope&) = delete;

private:
    PlayerSettings* m_Settings;
};
