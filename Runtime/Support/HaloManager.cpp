#include "Runtime/Support/HaloManager.h"

static HaloManager* s_HaloManager = nullptr;

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers)
{
    for (Halo& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.position = position;
        halo.color = color;
        halo.size = size;
        halo.layers = layers;
        return;
    }
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

void SetHaloManager(HaloManager* manager)
{
    s_HaloManager = manager;
}
