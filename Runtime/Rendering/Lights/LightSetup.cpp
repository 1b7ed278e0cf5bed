#include "Runtime/Rendering/Lights/LightSetup.h"

#include <algorithm>
#include <cmath>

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

const char* const kLightColorNames[8] = {"tovra_LightColor0", "tovra_LightColor1", "tovra_LightColor2",
                                         "tovra_LightColor3", "tovra_LightColor4", "tovra_LightColor5",
                                         "tovra_LightColor6", "tovra_LightColor7"};
const char* const kLightPositionNames[8] = {"tovra_LightPosition0", "tovra_LightPosition1", "tovra_LightPosition2",
                                            "tovra_LightPosition3", "tovra_LightPosition4", "tovra_LightPosition5",
                                            "tovra_LightPosition6", "tovra_LightPosition7"};
const char* const kSpotDirectionNames[8] = {"tovra_SpotDirection0", "tovra_SpotDirection1", "tovra_SpotDirection2",
                                            "tovra_SpotDirection3", "tovra_SpotDirection4", "tovra_SpotDirection5",
                                            "tovra_SpotDirection6", "tovra_SpotDirection7"};
const char* const kLightAttenNames[8] = {"tovra_LightAtten0", "tovra_LightAtten1", "tovra_LightAtten2",
                                         "tovra_LightAtten3", "tovra_LightAtten4", "tovra_LightAtten5",
                                         "tovra_LightAtten6", "tovra_LightAtten7"};

BuiltinShaderParamValues& Builtins()
{
    return GetGfxDevice().GetBuiltinParamValues();
}

void SetVector(const char* name, float x, float y, float z, float w)
{
    SetBuiltinVectorByName(Builtins(), name, {x, y, z, w});
}

void SetColor(const char* name, const ColorRGBAf& color)
{
    SetVector(name, color.r, color.g, color.b, color.a);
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
        SetVector("_WorldSpaceLightPos0", -forward.x, -forward.y, -forward.z, 0.0f);
    }
    else
    {
        const Vector3f position = light.m_LocalToWorld.GetPosition();
        SetVector("_WorldSpaceLightPos0", position.x, position.y, position.z, 1.0f);
    }
}

void SetLightMatrixAndKeywords(const SharedLightData& light, float fade, PassRenderContext& pass)
{
    Matrix4x4f matrix;
    if (ComputeLightMatrix(light, matrix)) SetBuiltinMatrixByName(Builtins(), "_LightMatrix0", matrix);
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
    SetColor("_LightColor0", light.m_VertexLight.color * fade);
    Texture* texture = nullptr;
    switch (light.m_Type)
    {
    case kLightPoint:
        texture = light.m_Cookie.Resolve();
        if (texture == nullptr) texture = GetAttenuationTexture();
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
                SetColor(kLightColorNames[i], ColorRGBAf(0, 0, 0, 0));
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
            SetColor(kLightColorNames[i], record.color * factor);
        }
        SetVector("tovra_4LightPosX0", x[0], x[1], x[2], x[3]);
        SetVector("tovra_4LightPosY0", y[0], y[1], y[2], y[3]);
        SetVector("tovra_4LightPosZ0", z[0], z[1], z[2], z[3]);
        SetVector("tovra_4LightAtten0", atten[0], atten[1], atten[2], atten[3]);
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
        SetVector("_WorldSpaceLightPos0", -forward.x, -forward.y, -forward.z, 0.0f);
        SetLightMatrixAndKeywords(light, 1.0f, pass);
    }
    else
    {
        SetVector("_LightColor0", 0.0f, 0.0f, 0.0f, 0.0f);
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
        SetColor(kLightColorNames[i], record.color);
        const Vector3f position(record.position.x, record.position.y, record.position.z);
        if (record.type == kLightDirectional)
        {
            const Vector3f direction = view.MultiplyVector3(position);
            SetVector(kLightPositionNames[i], -direction.x, -direction.y, -direction.z, 0.0f);
        }
        else
        {
            const Vector3f p = view.MultiplyPoint3(position);
            SetVector(kLightPositionNames[i], p.x, p.y, p.z, 1.0f);
            anyNonDirectional = true;
        }
        const float range2 = record.range * record.range;
        if (record.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f d =
                view.MultiplyVector3(Vector3f(record.spotDirection.x, record.spotDirection.y, record.spotDirection.z));
            SetVector(kSpotDirectionNames[i], -d.x, -d.y, -d.z, 0.0f);
            const float theta = record.spotAngle * 0.017453292f;
            const float cosHalf = std::cos(theta * 0.5f);
            const float difference = std::cos(theta * 0.25f) - cosHalf;
            SetVector(kLightAttenNames[i], cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, record.quadAtten,
                      range2);
        }
        else
        {
            SetVector(kSpotDirectionNames[i], 0.0f, 0.0f, 1.0f, 0.0f);
            SetVector(kLightAttenNames[i], -1.0f, 1.0f, record.quadAtten, range2);
        }
    }
    for (int i = count; i < 8; ++i)
    {
        SetVector(kLightColorNames[i], 0.0f, 0.0f, 0.0f, 0.0f);
        SetVector(kLightPositionNames[i], 0.0f, 0.0f, 1.0f, 0.0f);
    }
    SetVector("tovra_VertexLightParams", float(count), 0.0f, 1.0f, 0.0f);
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
