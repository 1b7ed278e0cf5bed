#include "Platform/iOS/PlayerPlatformLayer.h"

#include "Platform/iOS/PreferenceStore.h"

const PlatformLayer& GetPlayerPlatformLayer()
{
    static const PlatformLayer s_Layer = [] {
        PlatformLayer layer = GetDefaultPlatformLayer();
        layer.preferences = &kUserDefaultsPreferenceStore;
        return layer;
    }();
    return s_Layer;
}

void InstallPlayerPlatformLayer()
{
    SetPlatformLayer(&GetPlayerPlatformLayer());
}
