#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Rendering/Camera/Renderable.h"

class Material;

// One halo around a light, as the light keeps it current.
struct HaloSlot
{
    Vector3f position;
    // Where the halo sits for the camera being drawn; written while drawing.
    Vector3f cameraSpacePosition;
    // Already scaled by the light's intensity and the halo strength.
    ColorRGBA32 color;
    // Half the side of the halo square, world units.
    float size;
    // Never 0.
    int32_t handle;
    uint32_t layerMask;
};

// One geometry job's halos: the output record comes first so the job can find its halos from the
// output the device hands it.
struct HaloJobRecord
{
    enum { kCapacity = 64 };
    GeometryJobOutput output;
    int32_t count;
    HaloSlot slots[kCapacity];
};

// Every halo of the process, drawn by the forward loop once per camera under key 3000: camera-space
// squares built on worker jobs into one dynamic-VBO chunk and drawn with one pass and one draw.
class HaloManager : public Renderable
{
public:
    enum
    {
        kRenderableKey = 3000,
        kVerticesPerHalo = 21,
        kVertexStride = 24,
    };

    HaloManager() : m_Halos(kMemRenderer) {}

    // Appends a slot (position 0, colour (0, 0, 0, 255), size 1, layers 1) and answers its handle:
    // one more than the last slot's, 1 for an empty list, so handles grow along the list.
    int32_t AddHalo();
    // Erases the first slot with the handle, keeping the order of the rest; an unknown handle
    // changes nothing.
    void RemoveHalo(int32_t handle);
    // Stores position, colour, size and layers in the first slot with the handle; an unknown
    // handle changes nothing.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);

    // Draws the visible halos of the render manager's current camera.
    void RenderRenderable(const CullResults& results, PassRenderContext& context) override;

    dynamic_array<HaloSlot>& GetHalos() { return m_Halos; }
    const dynamic_array<HaloSlot>& GetHalos() const { return m_Halos; }

private:
    dynamic_array<HaloSlot> m_Halos;
};

// The process-wide halo manager: made with the render manager and registered as its renderable.
HaloManager* GetHaloManager();
void CreateHaloManager();
void DestroyHaloManager();
// Makes another manager the process-wide one without registering it (tests of the lights).
void SetHaloManager(HaloManager* manager);

// The material of "Hidden/Internal-Halo", made once the shader can be found; null until then.
Material* InitializeHaloMaterial();
// Destroys the material (with the manager); the next render looks for the shader again.
void CleanupHaloMaterial();

// The geometry job body: writes the 21 vertices of every halo of one record, then frees it.
void HaloGeometryJob(void* output, uint32_t index);
// The colour a halo is drawn with at camera-space depth z: faded over the last size in front of
// the camera, then decoded to linear when the colour space is.
ColorRGBA32 HaloVertexColor(ColorRGBA32 color, float z, float size, bool linear);
