#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"

// One halo the rendering core draws around a light.
struct Halo
{
    Vector3f position;
    // Kept by the rendering core; the update below leaves them alone.
    uint32_t reserved[3];
    ColorRGBA32 color;
    float size;
    // The identifier the manager gave when the entry was added.
    int32_t handle;
    uint32_t layers;
};

// The rendering core's list of halos. The rendering core adds and removes entries; lights keep
// their entry current every frame through UpdateHalo.
class HaloManager
{
public:
    HaloManager() : m_Halos(kMemRenderer) {}
    virtual ~HaloManager() = default;

    // Appends a slot (position 0, colour (0, 0, 0, 255), size 1, layers 1) and answers its handle:
    // one more than the last slot's, 1 for an empty list, so handles grow along the list.
    int32_t AddHalo();
    // Erases the first slot with the handle, keeping the order of the rest; an unknown handle
    // changes nothing.
    void RemoveHalo(int32_t handle);
    // Stores position, colour, size and layers in the first entry with the handle; an unknown
    // handle changes nothing.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers);

    dynamic_array<Halo>& GetHalos() { return m_Halos; }
    const dynamic_array<Halo>& GetHalos() const { return m_Halos; }

private:
    dynamic_array<Halo> m_Halos;
};

// The process-wide halo manager; null until the rendering core creates one.
HaloManager* GetHaloManager();
void SetHaloManager(HaloManager* manager);
