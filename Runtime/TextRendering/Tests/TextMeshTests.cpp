#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/TextRendering/Tests/TextMeshGeneratorTestSupport.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Transform/Transform.h"

using TextRenderingPrivate::GetTextMeshGeneratorCount;
using TextRenderingPrivate::TextMesh;

namespace
{
// Text meshes on game objects over the synthetic font, whose default material the test makes.
class TextMeshTest : public TextMeshGeneratorTest
{
protected:
    void SetUp() override
    {
        TextMeshGeneratorTest::SetUp();
        static bool handlers = false;
        if (!handlers)
        {
            handlers = true;
            CreateMessageRegistry();
            TextMesh::InitializeClass();
            BuildMessageHandlerTable();
        }
        m_FontMaterial = Make<Material>();
        m_Font->SetMaterial(PPtr<Material>(m_FontMaterial));
    }

    template <class T> T* Make()
    {
        return Track(static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    }
    template <class T> T* Add(GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }

    // An active game object with a transform, optionally a renderer with one material slot
    // holding material, and a text mesh on the synthetic font, awakened as loading does.
    TextMesh* MakeTextMesh(bool withRenderer = true, Material* material = nullptr)
    {
        GameObject* gameObject = NewGameObject();
        Add<Transform>(*gameObject);
        if (withRenderer)
        {
            MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Material>(material), 0);
        }
        TextMesh* textMesh = Add<TextMesh>(*gameObject);
        textMesh->SetFont(PPtr<Font>(m_Font));
        gameObject->Activate();
        textMesh->AwakeAfterLoad(0);
        return textMesh;
    }
    static MeshRenderer* RendererOf(TextMesh& textMesh)
    {
        return static_cast<MeshRenderer*>(
            textMesh.GetGameObject().QueryComponentExactClassID(MeshRenderer::kClassID));
    }

    Material* m_FontMaterial = nullptr;
};

TEST_F(TextMeshTest, AnEqualTextRebuildsNothing)
{
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetText("abc", 3);
    TextRenderingPrivate::FlushTextMeshGenerators();
    textMesh->SetText("abc", 3);
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0);
    textMesh->SetText("abd", 3);
    EXPECT_EQ(GetTextMeshGeneratorCount(), 1);
    EXPECT_EQ(textMesh->GetText(), "abd");
}

TEST_F(TextMeshTest, EmptyTextIsFourVerticesWithoutTriangles)
{
    TextMesh* textMesh = MakeTextMesh();
    Mesh* mesh = textMesh->GetMesh();
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 0u);
    EXPECT_EQ(mesh->GetHideFlags(), 61);
}

TEST_F(TextMeshTest, MiddleCentreAnchorCentresTheTextOnTheOrigin)
{
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetAnchor(4);
    textMesh->SetAlignment(1);
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetText("ab\nabcd", 7);
    // Font pixel scale 0.1 times character size 2: 32 x 24 layout units become 6.4 x 4.8.
    const AABB& bounds = textMesh->GetMesh()->GetLocalAABB();
    EXPECT_NEAR(bounds.m_Center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Center.y, 0.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.x, 3.2f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.y, 2.4f, 1e-5f);
    // The y axis points up: the first line lies above the origin.
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_uninitialized(textMesh->GetMesh()->GetVertexCount());
    ASSERT_TRUE(textMesh->GetMesh()->GetVertices(positions.data()));
    EXPECT_GT(positions[0].y, 0.0f);
}

TEST_F(TextMeshTest, AnEmptyFirstMaterialSlotGetsTheFontsMaterial)
{
    TextMesh* bare = MakeTextMesh();
    EXPECT_EQ(RendererOf(*bare)->GetMaterialPPtr(0).Resolve(), m_FontMaterial);
    EXPECT_EQ(RendererOf(*bare)->GetSharedMeshID(), bare->GetMesh()->GetInstanceID());

    Material* own = Make<Material>();
    TextMesh* dressed = MakeTextMesh(true, own);
    EXPECT_EQ(RendererOf(*dressed)->GetMaterialPPtr(0).Resolve(), own);
}

TEST_F(TextMeshTest, ARendererAddedLaterReceivesTheMesh)
{
    TextMesh* textMesh = MakeTextMesh(false);
    EngineString error;
    Tovra::Component* added = AddComponent(textMesh->GetGameObject(), MeshRenderer::kClassID, nullptr, &error);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(static_cast<MeshRenderer*>(added)->GetSharedMeshID(), textMesh->GetMesh()->GetInstanceID());
}

TEST_F(TextMeshTest, AFontTextureRebuildRebuildsEveryTextMesh)
{
    TextMesh* first = MakeTextMesh();
    first->SetText("one", 3);
    TextMesh* second = MakeTextMesh();
    second->SetText("two", 3);
    TextRenderingPrivate::FlushTextMeshGenerators();
    TextRenderingPrivate::RebuildAllTextMeshes();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 2);
    EXPECT_EQ(first->GetMesh()->GetVertexCount(), 16u);
}
} // namespace
