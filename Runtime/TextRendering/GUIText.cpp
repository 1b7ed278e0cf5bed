#include "Runtime/TextRendering/GUIText.h"

#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/UTF16String.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Transform/Transform.h"

namespace TextRenderingPrivate
{
namespace
{
const uint32_t kGUITextChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(GUIText)

void GUIText::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GUIText, GUIElement, &ProduceHelper<GUIText>, false);
}

GUIText::GUIText(MemoryLabel label) : GUIElement(label)
{
}

void GUIText::Reset()
{
    GUIElement::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

void GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font.Resolve();
    material = m_Material.Resolve();
    if (material == nullptr && font != nullptr)
        material = font->GetMaterial().Resolve();
    if (font != nullptr && material != nullptr)
        return;
    Font* builtin = GetBuiltinFont();
    if (builtin == nullptr)
    {
        ErrorStringWithInstanceID("Couldn't load default font!", GetInstanceID());
        font = nullptr, material = nullptr;
        return;
    }
    Material* builtinMaterial = builtin->GetMaterial().Resolve();
    if (builtinMaterial == nullptr)
    {
        ErrorStringWithInstanceID("Couldn't load default font material!", GetInstanceID());
        font = nullptr, material = nullptr;
        return;
    }
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = font->GetMaterial().Resolve() != nullptr ? font->GetMaterial().Resolve() : builtinMaterial;
}

Material* GUIText::GetMaterial()
{
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    return material;
}

Vector3f GUIText::Position() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        if (const Transform* transform = static_cast<const Transform*>(gameObject->QueryTransform()))
            return transform->GetPosition();
    return Vector3f(0.0f, 0.0f, 0.0f);
}

Vector2f GUIText::NormalisedScale(const Font& font) const
{
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (GameObject* gameObject = GetGameObjectPtr())
        if (const Transform* transform = static_cast<const Transform*>(gameObject->QueryTransform()))
            scale = transform->GetWorldScaleDiagonal();
    const float k = font.GetPixelScale() * 0.05f;
    return Vector2f(scale.x * k, -scale.y * k);
}

Vector2f GUIText::GetPixelPosition(const Vector2f& size) const
{
    const Vector3f p = Position();
    return Vector2f(RoundHalfUp(p.x * size.x + m_PixelOffset.x), RoundHalfUp(p.y * size.y + m_PixelOffset.y));
}

TextMeshGenerator* GUIText::LookUpGenerator(Font* font)
{
    if (m_Text.empty() || font == nullptr)
        return nullptr;
    TextMeshSettings settings;
    settings.text = UTF16String(m_Text.c_str());
    settings.font = font;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.richText = m_RichText;
    settings.pixelCorrect = m_PixelCorrect;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.fontStyle = m_FontStyle;
    return &GetTextMeshGenerator(settings);
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    TextMeshGenerator* generator = material != nullptr ? LookUpGenerator(font) : nullptr;
    PassRenderContext* context = GetPassRenderContext();
    if (generator == nullptr || context == nullptr || !HasGfxDevice())
        return;
    Mesh* mesh = generator->GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMesh(0).indexCount == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    const float w = generator->GetTextWidth();
    const float h = generator->GetTextHeight();
    Vector2f offset = generator->GetAnchorOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? RoundHalfUp(w / 2.0f) : w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;

    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
        const Vector2f at = GetPixelPosition(Vector2f(cameraRect.width, cameraRect.height));
        view = Matrix4x4f::MakeTranslation(Vector3f(at.x, at.y, 0.0f)) *
               Matrix4x4f::MakeScale(Vector3f(1.0f, -1.0f, 1.0f)) *
               Matrix4x4f::MakeTranslation(Vector3f(offset.x, -offset.y, 0.0f));
    }
    else
    {
        device.SetProjectionMatrix(Matrix4x4f::MakeOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f));
        const Vector3f p = Position();
        const Vector2f ef = NormalisedScale(*font);
        const float e = ef.x, f = ef.y;
        view = Matrix4x4f::MakeTranslation(Vector3f(p.x + offset.x * e, p.y - offset.y * f, 0.0f)) *
               Matrix4x4f::MakeScale(Vector3f(e, f, 1.0f));
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f());
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    // Sub-mesh 0 only: the text's own material; other rich-text materials are not drawn here.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass, *context, subShader))
            DrawMeshFirstSubset(*channels, *mesh, kGUITextChannels);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GetFontAndMaterial(font, material);
    TextMeshGenerator* generator = LookUpGenerator(font);
    if (generator == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    ScreenManager* screen = GetScreenManagerPtr();
    const float W = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float H = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    const float w = generator->GetTextWidth();
    const float h = generator->GetTextHeight();
    // Not corrected for the alignment: the rectangle's left edge is the text block's.
    const Vector2f offset = generator->GetAnchorOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (m_PixelCorrect)
    {
        const Vector2f at = GetPixelPosition(Vector2f(W, H));
        return Rectf(offset.x + at.x, offset.y + at.y - h, w, h);
    }
    const Vector3f p = Position();
    const Vector2f ef = NormalisedScale(*font);
    const float e = ef.x, f = ef.y;
    const float x0 = (p.x + offset.x * e) * W;
    const float y1 = (p.y - offset.y * f) * H;
    const float height = h * f * H;
    if (height < 0.0f)
        return Rectf(x0, y1 + height, w * e * W, -height);
    return Rectf(x0, y1, w * e * W, height);
}
} // namespace TextRenderingPrivate
