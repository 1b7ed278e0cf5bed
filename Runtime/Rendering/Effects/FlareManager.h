#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"

class Camera;
class Material;
class Texture;

// One quad of a lens flare.
struct FlareElement
{
    int32_t imageIndex = 0;
    // Place on the line from the flare (0) through the screen centre (1).
    float position = 0.0f;
    float size = 0.0f;
    ColorRGBAf color;
    bool useLightColor = false;
    bool rotate = false;
    bool zoom = false;
    bool fade = false;
};

// The lens-flare data a light refers to. No asset class carries it in this player, so references
// resolve only through a resolver that someone installs (FlareManager::SetFlareResolver).
struct Flare
{
    std::vector<FlareElement> elements;
    int32_t textureInstanceID = 0;
    int32_t textureLayout = 0;
    bool useFog = false;
};

struct FlareSlot
{
    ColorRGBAf color;
    Vector3f positionOrDirection;
    int32_t flare = 0;
    uint32_t layerMask = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float strength = 0.0f;
    float fadeSpeed = 3.0f;
    uint8_t directional = 0;
    uint8_t used = 1;
};

// One element of a flare job record, with what the job needs of its flare and slot.
struct FlareJobElement
{
    FlareElement element;
    float intensity;
    ColorRGBAf slotColor;
    int32_t textureLayout;
    Vector3f position;
    float halfTexelX, halfTexelY;
};

// One geometry job's elements; the output record comes first so the job finds the record from the
// output the device hands it.
struct FlareJobRecord
{
    enum { kCapacity = 64 };
    GeometryJobOutput output;
    int32_t count;
    FlareJobElement elements[kCapacity];
};

// The lens flares of the lights: one slot per flare-carrying light and, for every camera with an
// enabled flare layer, one brightness per slot that fades with the flare's visibility.
class FlareManager
{
public:
    enum { kVertexStride = 24 };

    FlareManager();
    ~FlareManager();

    int AddFlare();
    void UpdateFlare(int index, int32_t flare, const Vector3f& positionOrDirection, bool directional, float strength,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers);
    void DeleteFlare(int index);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // Visibility and fade of every used slot for the render manager's current camera.
    void Update();
    // Draws the visible flares of the render manager's current camera.
    void RenderFlares();

    const std::vector<FlareSlot>& GetSlots() const { return m_Slots; }
    // The camera's brightness per slot; null when the camera has no flare layer.
    const std::vector<float>* GetBrightness(const Camera& camera) const;

    // How flare references resolve (null: never). Called on the main thread only.
    typedef const Flare* FlareResolver(int32_t flareInstanceID);
    static void SetFlareResolver(FlareResolver* resolver);
    static const Flare* ResolveFlare(int32_t flareInstanceID);
    // The frame time the fades advance by; null reads the time manager. Tests drive the clock.
    typedef float DeltaTimeSource();
    static void SetDeltaTimeSource(DeltaTimeSource* source);

private:
    Material* GetMaterial();

    std::map<const Camera*, std::vector<float>> m_Cameras;
    std::vector<FlareSlot> m_Slots;
    Material* m_Material = nullptr;
};

// Made on first use, destroyed at engine clean-up.
FlareManager& GetFlareManager();
FlareManager* GetFlareManagerPtr();
void DestroyFlareManager();

// The geometry job body: writes the four vertices of every element of one record, then frees it.
void FlareElementsJob(void* output, uint32_t index);
// The cell [uMin, uMax] x [vMin, vMax] of an image index under a texture layout, inset by the half texel.
void FlareLayoutCell(int32_t layout, int32_t imageIndex, float tx, float ty, float cell[4]);

// The component that makes its camera draw lens flares.
class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124, "FlareLayer")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit FlareLayer(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override;
    void RemoveFromManager() override;
};

// Fills the camera's flare step (start-up).
void InstallFlareRendering();
