#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Transform/Transform.h"

// Visibility messages seen by game objects' transforms: "<game object id> OnBecameVisible".
inline std::vector<std::string>& RendererVisibilityMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

template <MessageIdentifier* Message> void RecordRendererVisibility(Object* receiver, int, MessageData&)
{
    const auto* transform = static_cast<Transform*>(receiver);
    RendererVisibilityMessages().push_back(std::to_string(transform->GetGameObject().GetInstanceID()) + " " +
                                           Message->messageName);
}

// Re-queues itself whenever its bounds are recomputed, as a renderer whose update changes its
// own geometry would; counts the recomputations.
class RequeueingMeshRenderer : public MeshRenderer
{
public:
    explicit RequeueingMeshRenderer(MemoryLabel label) : MeshRenderer(label) {}
    bool requeue = false;
    int boundsUpdates = 0;

protected:
    void UpdateLocalAABB() override
    {
        MeshRenderer::UpdateLocalAABB();
        ++boundsUpdates;
        if (requeue) SetPendingUpdate(true);
    }
};

class RenderersTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        // Transforms stand in for the scripts that listen for visibility changes.
        RegisterMessageHandler(Transform::kClassID, kBecameVisible, &RecordRendererVisibility<&kBecameVisible>, 0);
        RegisterMessageHandler(Transform::kClassID, kBecameInvisible, &RecordRendererVisibility<&kBecameInvisible>,
                               0);
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
    }
    void TearDown() override
    {
        // The shared default materials made by instancing stay with the registry until here.
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::CollectObjectsOfClass(Material::kClassID, materials, 0);
        for (Object* material : materials)
            Object::DeleteObjectNow(material);
        CleanupAllClasses();
    }
};

// Game objects with a transform and renderer components, meshes and a recording device; all of them
// go after the test.
class RendererComponentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
        RendererVisibilityMessages().clear();
        // Nothing queued by an earlier test stays behind.
        Renderer::ProcessPendingRenderers(true);
        Renderer::ProcessPendingRenderers(true);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObject(gameObject);
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr) DestroyMesh(mesh);
        m_GameObjects.clear();
        m_Meshes.clear();
        Renderer::ProcessPendingRenderers(true);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    static void DestroyComponent(GameObject& gameObject, Tovra::Component& component)
    {
        auto& container = gameObject.GetComponentContainerInternal();
        for (auto it = container.begin(); it != container.end(); ++it)
            if (it->component == &component)
            {
                container.erase(it);
                break;
            }
        Object::DeleteObjectNow(&component);
    }

    static void DestroyGameObject(GameObject* gameObject)
    {
        while (gameObject->GetComponentCount() > 0)
            DestroyComponent(*gameObject, gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1));
        Object::DeleteObjectNow(gameObject);
    }

    void DestroyMesh(Mesh*& mesh)
    {
        Object::DeleteObjectNow(mesh);
        for (Mesh*& kept : m_Meshes)
            if (kept == mesh) kept = nullptr;
        mesh = nullptr;
    }

    template <class T> static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // A game object with a transform (inactive until Activate) at a position.
    GameObject* MakeGameObject(const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* gameObject = Produce<GameObject>();
        Transform* transform = Produce<Transform>();
        gameObject->AddComponentInternal(transform);
        transform->SetPosition(position);
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }

    // A game object with a filter on the mesh and a renderer, awakened as loading does.
    MeshRenderer* MakeMeshRenderer(Mesh* mesh, bool active = true, const Vector3f& position = Vector3f(0, 0, 0),
                                   bool withFilter = true)
    {
        GameObject* gameObject = MakeGameObject(position);
        MeshFilter* filter = nullptr;
        if (withFilter)
        {
            filter = Produce<MeshFilter>();
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
            gameObject->AddComponentInternal(filter);
        }
        MeshRenderer* renderer = Produce<MeshRenderer>();
        renderer->FullReset();
        gameObject->AddComponentInternal(renderer);
        if (active) gameObject->Activate();
        if (filter != nullptr) filter->AwakeAfterLoad(0);
        renderer->AwakeAfterLoad(0);
        return renderer;
    }

    RequeueingMeshRenderer* MakeRequeueingRenderer(Mesh* mesh)
    {
        GameObject* gameObject = MakeGameObject();
        auto* renderer = NewObjectWithLabel<RequeueingMeshRenderer>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(renderer);
        renderer->FullReset();
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer->AwakeAfterLoad(0);
        return renderer;
    }

    static void DestroyObjectForTest(Object* object)
    {
        Object::DeleteObjectNow(object);
    }

    // Three vertices along x, the given sub-meshes' triangle indices and bounds.
    Mesh* MakeMesh(const std::vector<AABB>& subMeshBounds, const AABB& meshBounds)
    {
        Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        mesh->SetName("RendererTestMesh");
        m_Meshes.push_back(mesh);
        const uint32_t count = 3;
        mesh->ResizeVertices(count, 1u << kShaderChannelVertex);
        float* pos = reinterpret_cast<float*>(mesh->GetWritableMeshData().m_VertexData.GetDataPtr());
        for (uint32_t v = 0; v < count; ++v)
            pos[3 * v] = float(v);
        const uint16_t indices[3] = {0, 1, 2};
        mesh->SetIndexData(indices, 3);
        std::vector<SubMesh> subMeshes(subMeshBounds.size());
        for (size_t i = 0; i < subMeshes.size(); ++i)
        {
            subMeshes[i].indexCount = 3;
            subMeshes[i].vertexCount = count;
            subMeshes[i].localAABB = subMeshBounds[i];
        }
        mesh->SetSubMeshes(subMeshes.data(), uint32_t(subMeshes.size()));
        mesh->SetLocalAABB(meshBounds);
        return mesh;
    }

    static Renderer* FirstRendererOf(GameObject& gameObject)
    {
        return static_cast<Renderer*>(gameObject.QueryComponentDerivedFrom(Renderer::kClassID));
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Mesh*> m_Meshes;
};
