#include "Runtime/Support/HaloManager.h"

static HaloManager* s_HaloManager = nullptr;

int32_t HaloManager::AddHalo()
{
    Halo halo = {};
    halo.color = ColorRGBA32(0, 0, 0, 255);
    halo.size = 1.0f;
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    halo.layers = 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::RemoveHalo(int32_t handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle != handle)
            continue;
        for (size_t j = i + 1; j < m_Halos.size(); ++j)
            m_Halos[j - 1] = m_Halos[j];
        m_Halos.pop_back();
        return;
    }
}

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
