#include "Runtime/Rendering/Lights/LightSetup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/ForwardLightSelection.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Serialize/ShaderPropertyID.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
ShaderPropertyID s_LightTexture0;

// The built-ins the light set-up writes, found by name once: it runs for every draw that changes
// lights.
struct LightBuiltinIndices
{
    int worldSpaceLightPos0 = BuiltinVectorIndex("_WorldSpaceLightPos0");
    int lightColor0 = BuiltinVectorIndex("_LightColor0");
    int lightMatrix0 = BuiltinMatrixIndex("_LightMatrix0");
    int fourLightPosX0 = BuiltinVectorIndex("tovra_4LightPosX0");
    int fourLightPosY0 = BuiltinVectorIndex("tovra_4LightPosY0");
    int fourLightPosZ0 = BuiltinVectorIndex("tovra_4LightPosZ0");
    int fourLightAtten0 = BuiltinVectorIndex("tovra_4LightAtten0");
    int vertexLightParams = BuiltinVectorIndex("tovra_VertexLightParams");
    int lightColor[8], lightPosition[8], spotDirection[8], lightAtten[8];

    LightBuiltinIndices()
    {
        for (int i = 0; i < 8; ++i)
        {
            const std::string n = std::to_string(i);
            lightColor[i] = BuiltinVectorIndex(("tovra_LightColor" + n).c_str());
            lightPosition[i] = BuiltinVectorIndex(("tovra_LightPosition" + n).c_str());
            spotDirection[i] = BuiltinVectorIndex(("tovra_SpotDirection" + n).c_str());
            lightAtten[i] = BuiltinVectorIndex(("tovra_LightAtten" + n).c_str());
        }
    }
};

const LightBuiltinIndices& Indices()
{
    static const LightBuiltinIndices indices;
    return indices;
}

BuiltinShaderParamValues& Builtins()
{
    return GetGfxDevice().GetBuiltinParamValues();
}

void SetVector(int index, float x, float y, float z, float w)
{
    SetBuiltinVector(Builtins(), index, {x, y, z, w});
}

void SetColor(int index, const ColorRGBAf& color)
{
    SetVector(index, color.r, color.g, color.b, color.a);
}

void ClearLightKeywords(ShaderKeywordSet& keywords)
{
    for (int bit = kLightKeywordSpot; bit <= kLightKeywordPointCookie; ++bit)
        keywords.Disable(bit);
}

ShaderPropertyID LightTexture0()
{
    if (!s_LightTexture0.IsInitialized()) ShaderPropertyID::Init(s_LightTexture0, "_LightTexture0");
    return s_LightTexture0;
}

// Direction towards a directional light, or the light's position, as the passes want it.
void SetWorldSpaceLightPosition(const SharedLightData& light)
{
    if (light.m_Type == kLightDirectional)
    {
        const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
        SetVector(Indices().worldSpaceLightPos0, -forward.x, -forward.y, -forward.z, 0.0f);
    }
    else
    {
        const Vector3f position = light.m_LocalToWorld.GetPosition();
        SetVector(Indices().worldSpaceLightPos0, position.x, position.y, position.z, 1.0f);
    }
}

void SetLightMatrixAndKeywords(const SharedLightData& light, float fade, PassRenderContext& pass)
{
    Matrix4x4f matrix;
    if (ComputeLightMatrix(light, matrix)) SetBuiltinMatrix(Builtins(), Indices().lightMatrix0, matrix);
    LightKeywordsForLight(light, pass.keywords);
    SetLightTextureAndColor(light, fade, pass.properties);
}
} // namespace

void InitializeLightSetupPropertyIDs()
{
    LightTexture0();
}

void LightKeywordsForLight(const SharedLightData& light, ShaderKeywordSet& keywords)
{
    ClearLightKeywords(keywords);
    switch (light.m_Type)
    {
    case kLightPoint:
        keywords.Enable(light.m_HasCookie ? kLightKeywordPointCookie : kLightKeywordPoint);
        break;
    case kLightDirectional:
        keywords.Enable(light.m_HasCookie ? kLightKeywordDirectionalCookie : kLightKeywordDirectional);
        break;
    case kLightSpot:
        keywords.Enable(kLightKeywordSpot);
        break;
    default:
        break;
    }
}

bool ComputeLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    const float inverseRange = light.m_Range != 0.0f ? 1.0f / light.m_Range : 0.0f;
    switch (light.m_Type)
    {
    case kLightPoint:
        out = Matrix4x4f::MakeScale(Vector3f(inverseRange, inverseRange, inverseRange)) * light.m_WorldToLocal;
        return true;
    case kLightSpot:
    {
        Matrix4x4f projection;
        projection.Get(3, 0) = 0.0f;
        projection.Get(3, 1) = 0.0f;
        projection.Get(3, 2) = 2.0f / light.m_SpotCotangent;
        projection.Get(3, 3) = 0.0f;
        out = projection * Matrix4x4f::MakeScale(Vector3f(inverseRange, inverseRange, inverseRange)) *
              light.m_WorldToLocal;
        return true;
    }
    case kLightDirectional:
    {
        if (!light.m_HasCookie) return false;
        const float inverseSize = light.m_CookieSize != 0.0f ? 1.0f / light.m_CookieSize : 0.0f;
        out = Matrix4x4f::MakeTranslation(Vector3f(0.5f, 0.5f, 0.0f)) *
              Matrix4x4f::MakeScale(Vector3f(inverseSize, inverseSize, 0.0f)) * light.m_WorldToLocal;
        return true;
    }
    default:
        return false;
    }
}

void SetLightTextureAndColor(const SharedLightData& light, float fade, ShaderPropertySheet& properties)
{
    SetColor(Indices().lightColor0, light.m_VertexLight.color * fade);
    Texture* texture = nullptr;
    switch (light.m_Type)
    {
    case kLightPoint:
        texture = light.m_Cookie.Resolve();
        // The built-in attenuation texture by its kept identifier: this runs for every draw of the
        // light's additive pass.
        if (texture == nullptr)
        {
            if (const int32_t attenuation = GetAttenuationTextureID(); attenuation != 0)
                properties.SetTextureFromID(LightTexture0(), attenuation, kTexDim2D);
            return;
        }
        break;
    case kLightDirectional:
        texture = light.m_Cookie.Resolve();
        break;
    case kLightSpot:
        texture = light.m_Cookie.Resolve();
        if (texture == nullptr)
        {
            if (RenderSettings* settings = GetRenderSettings()) texture = settings->GetSpotCookie();
        }
        break;
    default:
        break;
    }
    if (texture != nullptr) properties.SetTextureFromID(LightTexture0(), texture->GetTextureID(), texture->GetDimension());
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, PassRenderContext& pass)
{
    const int count = std::min(int(block.vertexLightCount), 4);
    if (count > 0)
    {
        const ActiveLight* const* lights = block.GetVertexLights();
        float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
        for (int i = 0; i < 4; ++i)
        {
            if (i >= count)
            {
                SetColor(Indices().lightColor[i], ColorRGBAf(0, 0, 0, 0));
                continue;
            }
            const VertexLightRecord& record = lights[i]->light->m_VertexLight;
            x[i] = record.position.x;
            y[i] = record.position.y;
            z[i] = record.position.z;
            atten[i] = record.quadAtten;
            float factor = 1.0f;
            if (i == 0 && block.lastAddLightBlend != 1.0f)
                factor = 1.0f - block.lastAddLightBlend;
            else if (i == count - 1)
                factor = block.lastVertexLightBlend;
            SetColor(Indices().lightColor[i], record.color * factor);
        }
        SetVector(Indices().fourLightPosX0, x[0], x[1], x[2], x[3]);
        SetVector(Indices().fourLightPosY0, y[0], y[1], y[2], y[3]);
        SetVector(Indices().fourLightPosZ0, z[0], z[1], z[2], z[3]);
        SetVector(Indices().fourLightAtten0, atten[0], atten[1], atten[2], atten[3]);
        pass.keywords.Enable(kLightKeywordVertexLightOn);
    }
    else
    {
        pass.keywords.Disable(kLightKeywordVertexLightOn);
    }

    if (block.mainLight != nullptr)
    {
        const SharedLightData& light = *block.mainLight->light;
        const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
        SetVector(Indices().worldSpaceLightPos0, -forward.x, -forward.y, -forward.z, 0.0f);
        SetLightMatrixAndKeywords(light, 1.0f, pass);
    }
    else
    {
        SetVector(Indices().lightColor0, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void SetupForwardAddLight(const SharedLightData& light, float fade, PassRenderContext& pass)
{
    SetWorldSpaceLightPosition(light);
    SetLightMatrixAndKeywords(light, fade, pass);
}

void SetupVertexLights(int count, const ActiveLight* const* lights, PassRenderContext& pass)
{
    count = std::clamp(count, 0, 8);
    VertexLightRecord records[8];
    for (int i = 0; i < count; ++i)
    {
        records[i] = lights[i]->light->m_VertexLight;
        const float fade = lights[i]->fade;
        records[i].color = records[i].color * ColorRGBAf(fade, fade, fade, 1.0f);
    }
    WriteVertexLights(count, records, pass.keywords);
}

void WriteVertexLights(int count, const VertexLightRecord* records, ShaderKeywordSet& keywords)
{
    count = std::clamp(count, 0, 8);
    const Matrix4x4f& view = Builtins().GetMatrix(kShaderMatView);
    bool anySpot = false, anyNonDirectional = false;
    for (int i = 0; i < count; ++i)
    {
        const VertexLightRecord& record = records[i];
        SetColor(Indices().lightColor[i], record.color);
        const Vector3f position(record.position.x, record.position.y, record.position.z);
        if (record.type == kLightDirectional)
        {
            const Vector3f direction = view.MultiplyVector3(position);
            SetVector(Indices().lightPosition[i], -direction.x, -direction.y, -direction.z, 0.0f);
        }
        else
        {
            const Vector3f p = view.MultiplyPoint3(position);
            SetVector(Indices().lightPosition[i], p.x, p.y, p.z, 1.0f);
            anyNonDirectional = true;
        }
        const float range2 = record.range * record.range;
        if (record.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f d =
                view.MultiplyVector3(Vector3f(record.spotDirection.x, record.spotDirection.y, record.spotDirection.z));
            SetVector(Indices().spotDirection[i], -d.x, -d.y, -d.z, 0.0f);
            const float theta = record.spotAngle * 0.017453292f;
            const float cosHalf = std::cos(theta * 0.5f);
            const float difference = std::cos(theta * 0.25f) - cosHalf;
            SetVector(Indices().lightAtten[i], cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, record.quadAtten,
                      range2);
        }
        else
        {
            SetVector(Indices().spotDirection[i], 0.0f, 0.0f, 1.0f, 0.0f);
            SetVector(Indices().lightAtten[i], -1.0f, 1.0f, record.quadAtten, range2);
        }
    }
    for (int i = count; i < 8; ++i)
    {
        SetVector(Indices().lightColor[i], 0.0f, 0.0f, 0.0f, 0.0f);
        SetVector(Indices().lightPosition[i], 0.0f, 0.0f, 1.0f, 0.0f);
    }
    SetVector(Indices().vertexLightParams, float(count), 0.0f, 1.0f, 0.0f);
    ClearLightKeywords(keywords);
    if (anySpot)
        keywords.Enable(kLightKeywordSpot);
    else if (anyNonDirectional)
        keywords.Enable(kLightKeywordPoint);
}

RectT<int> ComputeLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool relative)
{
    float x = lightRect.x * viewport.width, y = lightRect.y * viewport.height;
    const float width = lightRect.width * viewport.width, height = lightRect.height * viewport.height;
    if (!relative)
    {
        x += viewport.x;
        y += viewport.y;
    }
    const int x0 = int(std::floor(x + 0.5f)), y0 = int(std::floor(y + 0.5f));
    return RectT<int>(x0, y0, int(std::trunc(x + width + 0.5f)) - x0, int(std::trunc(y + height + 0.5f)) - y0);
}

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool relative)
{
    GetGfxDevice().SetScissorRect(ComputeLightScissorRect(lightRect, viewport, relative));
}

void EnableLightScissor(bool enable, const RectT<int>& rect)
{
    if (enable)
        GetGfxDevice().SetScissorRect(rect);
    else
        GetGfxDevice().DisableScissor();
}
