#include "Runtime/TextRendering/TextMesh.h"

#include <cstring>

#include "Runtime/Core/UTF16String.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshScriptOperations.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
const int kTextMeshHideFlags = 61;

void OnTextMeshDidAddComponent(Object* receiver, int, MessageData&)
{
    if (auto* textMesh = dynamic_cast<TextMesh*>(receiver))
        textMesh->ApplyToMeshRenderer();
}

// Exactly a MeshRenderer: a skinned renderer keeps a mesh reference of its own.
MeshRenderer* MeshRendererBeside(const Tovra::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return dynamic_cast<MeshRenderer*>(gameObject->QueryComponentExactClassID(MeshRenderer::kClassID));
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

void TextMesh::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TextMesh, Tovra::Component, &ProduceHelper<TextMesh>, false);
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnTextMeshDidAddComponent, kMessageParameterNone);
}

TextMesh::TextMesh(MemoryLabel label) : Tovra::Component(label)
{
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::CleanupBeforeDestroy()
{
    if (m_Mesh != nullptr)
        Object::DeleteObjectNow(m_Mesh);
    m_Mesh = nullptr;
    Super::CleanupBeforeDestroy();
}

void TextMesh::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (!IsActive())
        return;
    ApplyToMeshRenderer();
    UpdateMesh();
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = MeshScriptOperations::CreateMesh();
        m_Mesh->SetHideFlags(kTextMeshHideFlags);
    }
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetBuiltinFont();
}

void TextMesh::SetText(const char* utf8, size_t length)
{
    if (m_Text.size() == length && (length == 0 || std::memcmp(m_Text.data(), utf8, length) == 0))
        return;
    m_Text.assign(utf8, length);
    UpdateMesh();
}

void TextMesh::UpdateMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    TextMeshSettings settings;
    settings.text = UTF16String(m_Text.c_str());
    settings.font = font;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.richText = m_RichText;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.fontStyle = m_FontStyle;
    TextMeshGenerator& generator = GetTextMeshGenerator(settings);

    const float w = generator.GetTextWidth();
    const float h = generator.GetTextHeight();
    Vector2f offset = generator.GetAnchorOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (m_Alignment == 1)
        offset.x += w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;
    const float s = m_CharacterSize * (font != nullptr ? font->GetPixelScale() : 1.0f);
    // Layout space points down, the mesh's space up.
    const Matrix4x4f placement = Matrix4x4f::MakeTranslation(Vector3f(offset.x * s, offset.y * s, m_OffsetZ)) *
                                 Matrix4x4f::MakeScale(Vector3f(s, -s, s));
    const Mesh& generated = *generator.GetMesh();
    mesh->CopyTransformed(generated, placement);
    mesh->SetLocalAABB(TransformAABB(generated.GetLocalAABB(), placement));

    if (MeshRenderer* renderer = MeshRendererBeside(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::ApplyToMeshRenderer()
{
    if (!IsActive())
        return;
    MeshRenderer* renderer = MeshRendererBeside(*this);
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
    if (renderer->GetMaterialCount() > 0 && renderer->GetMaterialPPtr(0).Resolve() == nullptr)
        if (Font* font = GetFont())
            renderer->SetMaterial(font->GetMaterial(), 0);
}

void RebuildAllTextMeshes()
{
    if (TextRendering::ITextRendering* module = GetTextRenderingModule())
        module->FlushTextMeshGenerators();
    dynamic_array<Object*> textMeshes(kMemTempAlloc);
    Object::CollectObjectsOfClass(TextMesh::kClassID, textMeshes, 0);
    for (Object* textMesh : textMeshes)
        static_cast<TextMesh*>(textMesh)->UpdateMesh();
}
} // namespace TextRenderingPrivate
