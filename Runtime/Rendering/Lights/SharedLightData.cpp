#include "Runtime/Rendering/Lights/SharedLightData.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const double kTwoPi = 6.283185307179586;
} // namespace

SharedLightData::SharedLightData(MemoryLabel label) : m_Label(label) {}

SharedLightData::SharedLightData(MemoryLabel label, const SharedLightData& other)
    : m_OwnerID(other.m_OwnerID), m_Color(other.m_Color), m_CullingMask(other.m_CullingMask),
      m_Type(other.m_Type), m_Intensity(other.m_Intensity), m_Range(other.m_Range),
      m_SpotAngle(other.m_SpotAngle), m_CookieSize(other.m_CookieSize),
      m_SpotCotangent(other.m_SpotCotangent), m_SpotSecant(other.m_SpotSecant),
      m_RenderMode(other.m_RenderMode), m_Lightmapping(other.m_Lightmapping), m_HasCookie(other.m_HasCookie),
      m_DrawHalo(other.m_DrawHalo), m_ActuallyLightmapped(other.m_ActuallyLightmapped),
      m_Flare(other.m_Flare), m_Cookie(other.m_Cookie), m_Shadows(other.m_Shadows),
      m_VertexLight(other.m_VertexLight), m_LinearColor(other.m_LinearColor),
      m_LocalToWorld(other.m_LocalToWorld), m_WorldToLocal(other.m_WorldToLocal),
      m_CommandBuffers(other.m_CommandBuffers), m_Label(label)
{
}

SharedLightData::~SharedLightData()
{
    // Buffers go with the last holder of the block, so no shadow job still reads them.
    m_CommandBuffers.ReleaseAll();
}

SharedLightData* SharedLightData::Create(MemoryLabel label)
{
    return NewObjectWithLabel<SharedLightData>(label, label);
}

SharedLightData* SharedLightData::CreateCopy(MemoryLabel label, const SharedLightData& other)
{
    return NewObjectWithLabel<SharedLightData>(label, label, other);
}

// The block goes back under the label it was taken with, whichever light made it.
void SharedLightData::DeleteSelf()
{
    DeleteObjectWithLabel(this, m_Label);
}

void SharedLightData::Reset()
{
    m_Shadows.Reset();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_SpotCotangent = 3.7320508f;
    m_SpotSecant = 1.0352762f;
    m_RenderMode = kLightRenderModeAuto;
    m_Lightmapping = 4;
    m_HasCookie = 0;
    m_DrawHalo = 0;
    m_CullingMask = BitField(~0u);
    m_LinearColor = ColorRGBAf(1, 1, 1, 1);
}

void SharedLightData::CheckConsistency()
{
    if (Texture* cookie = m_Cookie.Resolve())
    {
        const bool isCube = Object::IsDerivedFrom(cookie->GetClassID(), kCubemapClassID);
        if ((m_Type == kLightPoint) != isCube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringWithInstanceID("Spotlight cookies must be square (width and height must be equal)",
                                      m_OwnerID);
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    const uint32_t bits = uint32_t(m_Lightmapping);
    if ((bits & 7u) == 0 || (bits & (bits - 1)) != 0) m_Lightmapping = 4;
    m_Range = std::max(m_Range, 0.0f);
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    m_Shadows.m_NearPlane = std::clamp(m_Shadows.m_NearPlane, std::min(0.01f * m_Range, 0.1f), 10.0f);
}

void SharedLightData::SetTransform(const Transform& transform)
{
    transform.GetLocalToWorldMatrixNoScale(m_LocalToWorld);
    transform.GetWorldToLocalMatrixNoScale(m_WorldToLocal);
}

void SharedLightData::ComputeDerivedValues()
{
    m_HasCookie = m_Cookie.Resolve() != nullptr ? 1 : 0;

    const float intensity = m_Intensity;
    m_LinearColor =
        ColorRGBAf(GammaToLinearSpace(m_Color.r * intensity), GammaToLinearSpace(m_Color.g * intensity),
                   GammaToLinearSpace(m_Color.b * intensity), m_Color.a * intensity);

    const float halfAngle = float((m_SpotAngle * 0.5f / 360.0f) * kTwoPi);
    m_SpotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    m_SpotSecant = 1.0f / std::cos(halfAngle);

    VertexLightRecord& record = m_VertexLight;
    ColorRGBAf color(m_Color.r * intensity, m_Color.g * intensity, m_Color.b * intensity,
                     m_Color.a * intensity);
    if (GetActiveColorSpace() == 1)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                           GammaToLinearSpace(color.b), color.a);
    record.type = m_Type;
    record.color = color;
    record.range = m_Range;
    const Vector3f position = m_LocalToWorld.GetPosition();
    const Vector3f forward = m_LocalToWorld.GetAxisZ();
    const float quadAtten = m_Range != 0.0f ? 25.0f / (m_Range * m_Range) : 0.0f;
    switch (m_Type)
    {
    case kLightSpot:
        record.position = Vector4f(position, 1.0f);
        record.spotDirection = Vector4f(forward, 0.0f);
        record.quadAtten = quadAtten;
        record.spotAngle = m_SpotAngle;
        break;
    case kLightDirectional:
        record.position = Vector4f(forward, 0.0f);
        record.spotDirection = Vector4f(1, 0, 0, 0);
        record.quadAtten = 0.0f;
        record.spotAngle = -1.0f;
        break;
    case kLightPoint:
        record.position = Vector4f(position, 1.0f);
        record.spotDirection = Vector4f(1, 0, 0, 0);
        record.quadAtten = quadAtten;
        record.spotAngle = -1.0f;
        break;
    case kLightArea:
        break;
    default:
        ErrorStringWithInstanceID("Unsupported light type", m_OwnerID);
        break;
    }
}
