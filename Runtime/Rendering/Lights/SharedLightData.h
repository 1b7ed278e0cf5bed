#pragma once
#include <cstdint>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Textures/Texture.h"

class Transform;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeForcePixel = 1,
    kLightRenderModeForceVertex = 2,
};

// A reference to a lens-flare asset; no flare class is loaded in this program, so it stays a
// plain stored reference.
struct FlareReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Flare>"; }
};

struct ShadowSettings
{
    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    void Reset() { *this = ShadowSettings(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
        transfer.Transfer(m_NearPlane, "m_NearPlane");
    }
};

// What the vertex-lit and forward passes read of a light, precomputed on every refresh.
struct VertexLightRecord
{
    Vector4f position = Vector4f(0, 0, 0, 1);
    Vector4f spotDirection = Vector4f(1, 0, 0, 0);
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    float range = 10.0f;
    float quadAtten = 0.25f;
    float spotAngle = -1.0f;
    int32_t type = kLightPoint;
};

// A light's settings, shared by reference with culling, shadow and drawing code (also on worker
// threads) for the length of a frame. The owning light changes only a block it holds alone; a
// block others still hold is copied first (Light::UnshareLightData).
class SharedLightData : public ThreadSharedObject
{
public:
    explicit SharedLightData(MemoryLabel label);
    // A private copy of another block, reference count 1.
    SharedLightData(MemoryLabel label, const SharedLightData& other);

    static SharedLightData* Create(MemoryLabel label);
    static SharedLightData* CreateCopy(MemoryLabel label, const SharedLightData& other);
    ~SharedLightData() override;

    void Reset();
    void CheckConsistency();
    void SetTransform(const Transform& transform);
    void ComputeDerivedValues();

    MemoryLabel GetMemoryLabel() const { return m_Label; }

    int32_t m_OwnerID = 0;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    BitField m_CullingMask = BitField(~0u);
    int32_t m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_SpotCotangent = 3.7320508f;
    float m_SpotSecant = 1.0352762f;
    int32_t m_RenderMode = kLightRenderModeAuto;
    int32_t m_Lightmapping = 4;
    uint8_t m_HasCookie = 0;
    uint8_t m_DrawHalo = 0;
    uint8_t m_ActuallyLightmapped = 0;
    FlareReference m_Flare;
    PPtr<Texture> m_Cookie;
    ShadowSettings m_Shadows;
    VertexLightRecord m_VertexLight;
    ColorRGBAf m_LinearColor = ColorRGBAf(1, 1, 1, 1);
    Matrix4x4f m_LocalToWorld;
    Matrix4x4f m_WorldToLocal;
    // The command buffers of the 4 light events; a copy of the block copies them deeply.
    CommandBufferEventLists m_CommandBuffers = CommandBufferEventLists(kLightEventCount);

protected:
    void DeleteSelf() override;

private:
    MemoryLabel m_Label;
};
