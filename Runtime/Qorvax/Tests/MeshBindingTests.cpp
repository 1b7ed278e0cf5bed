// The Mesh, MeshFilter and SkinnedMeshRenderer classes scripts use, through their internal calls to
// the engine's meshes: arrays of the right element class, the readability rule, lists read in place
// (a count past the array refused), sub-meshes, bones and combination.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

using namespace bridge_tests;

namespace
{
namespace te = TovraEngine;

ScriptingObjectPtr MeshScripting(qorvax::Object* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

template <class T> qorvax::List<T>* ListOf(const std::vector<T>& items, int32_t capacity)
{
    auto* list = qorvax::New<qorvax::List<T>>();
    list->set_Capacity(capacity);
    for (const T& item : items) list->Add(item);
    return list;
}

class MeshBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
    }
    void TearDown() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* native = PPtrToObject(*it)) Object::DeleteObjectNow(native);
        m_Manager.reset();
    }

    // A script-made mesh with a quad's four positions and two triangles.
    te::Mesh* NewQuadMesh()
    {
        auto* mesh = qorvax::New<te::Mesh>();
        Mesh* native = NativeMesh(mesh);
        m_Created.push_back(native->GetInstanceID());
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
        native->SetVertices(positions, 4);
        const int32_t indices[6] = {0, 2, 1, 2, 3, 1};
        native->SetIndices(indices, 6, 0, kMeshTopologyTriangles, 0);
        return mesh;
    }
    static Mesh* NativeMesh(te::Mesh* mesh) { return dynamic_cast<Mesh*>(ScriptingObjectGetCachedPtr(MeshScripting(mesh))); }
    template <class T> T* Produced()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Created.push_back(object->GetInstanceID());
        return object;
    }
    template <class M> M* Managed(Object* native)
    {
        return reinterpret_cast<M*>(GetOrCreateScriptingWrapper(native));
    }

    std::unique_ptr<ReadyManager> m_Manager;
    std::vector<int> m_Created;
};
} // namespace

TEST_F(MeshBindings, EveryVertexAndIndexCallRefusesAnUnreadableMeshByName)
{
    te::Mesh* mesh = NewQuadMesh();
    mesh->set_name(qorvax::StringNew(std::string("Cube")));
    NativeMesh(mesh)->SetIsReadable(false);
    auto* three = qorvax::NewArray<te::Vector3>(4);
    struct Case
    {
        const char* message;
        std::function<qorvax::ArrayBase*()> call; // the answer of a getter, null for the others
        qorvax::Class* elementClass;
    };
    using qorvax::ClassOf;
    const Case cases[] = {
        {"Not allowed to access vertices on mesh 'Cube'", [&] { return mesh->get_vertices(); }, ClassOf<te::Vector3>()},
        {"Not allowed to access vertices on mesh 'Cube'", [&] { mesh->set_vertices(three); return nullptr; }, nullptr},
        {"Not allowed to access vertices on mesh 'Cube'", [&] { mesh->SetVertices(ListOf<te::Vector3>({{}}, 1)); return nullptr; }, nullptr},
        {"Not allowed to access normals on mesh 'Cube'", [&] { return mesh->get_normals(); }, ClassOf<te::Vector3>()},
        {"Not allowed to access normals on mesh 'Cube'", [&] { mesh->set_normals(three); return nullptr; }, nullptr},
        {"Not allowed to access tangents on mesh 'Cube'", [&] { return mesh->get_tangents(); }, ClassOf<te::Vector4>()},
        {"Not allowed to access uv on mesh 'Cube'", [&] { return mesh->get_uv(); }, ClassOf<te::Vector2>()},
        {"Not allowed to access uv on mesh 'Cube'", [&] { return mesh->get_uv2(); }, ClassOf<te::Vector2>()},
        {"Not allowed to access uv on mesh 'Cube'", [&] { mesh->set_uv4(qorvax::NewArray<te::Vector2>(4)); return nullptr; }, nullptr},
        {"Not allowed to access colors on mesh 'Cube'", [&] { return mesh->get_colors(); }, ClassOf<te::Color>()},
        {"Not allowed to access colors on mesh 'Cube'", [&] { return mesh->get_colors32(); }, ClassOf<te::Color32>()},
        {"Not allowed to access colors on mesh 'Cube'", [&] { mesh->SetColors(ListOf<te::Color32>({{}}, 1)); return nullptr; }, nullptr},
        {"Not allowed to access triangles on mesh 'Cube'", [&] { return mesh->get_triangles(); }, ClassOf<int32_t>()},
        {"Not allowed to call SetTriangles() on mesh 'Cube'", [&] { mesh->SetTriangles(ListOf<int32_t>({0, 1, 2}, 3), 0); return nullptr; }, nullptr},
        {"Not allowed to call GetIndices() on mesh 'Cube'", [&] { return mesh->GetIndices(0); }, ClassOf<int32_t>()},
        {"Not allowed to call RecalculateBounds() on mesh 'Cube'", [&] { mesh->RecalculateBounds(); return nullptr; }, nullptr},
        {"Not allowed to call RecalculateNormals() on mesh 'Cube'", [&] { mesh->RecalculateNormals(); return nullptr; }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        qorvax::ArrayBase* answer = c.call();
        EXPECT_EQ(log.Count(c.message), 1);
        EXPECT_EQ(log.Size(), 1u);
        if (c.elementClass == nullptr) continue;
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->GetLength(), 0u);
        EXPECT_EQ(answer->GetClass()->GetElementClass(), c.elementClass);
    }
    EXPECT_EQ(NativeMesh(mesh)->GetVertexCount(), 4u);

    // Clearing and combining skip the rule: the combination reports its own refusal.
    LogCapture log;
    mesh->CombineMeshes(nullptr, true, false);
    EXPECT_EQ(log.Count("Cannot combine into mesh that does not allow access: Cube"), 1);
    mesh->Clear();
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_EQ(NativeMesh(mesh)->GetVertexCount(), 0u);
}

TEST_F(MeshBindings, ArraysAndListsReachTheMeshAndCountsNeverRunPastTheirArray)
{
    te::Mesh* mesh = NewQuadMesh();
    Mesh* native = NativeMesh(mesh);
    LogCapture log;
    // No normals yet: an empty array and no message.
    EXPECT_EQ(mesh->get_normals()->GetLength(), 0u);
    qorvax::Array<te::Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->Length(), 4);
    EXPECT_EQ((*vertices)[3].x, 1.0f);
    EXPECT_EQ((*vertices)[3].y, 1.0f);
    // Each read is an array of its own, filled from the mesh.
    qorvax::Array<te::Vector3>* again = mesh->get_vertices();
    ASSERT_NE(again, vertices);
    ASSERT_EQ(again->Length(), 4);
    (*again)[3].x = 9.0f;
    EXPECT_EQ((*vertices)[3].x, 1.0f);
    EXPECT_EQ((*mesh->get_vertices())[3].x, 1.0f);

    auto* uv = qorvax::NewArray<te::Vector2>(4);
    for (int i = 0; i < 4; ++i) (*uv)[i] = te::Vector2{0.25f * i, 1.0f - 0.25f * i};
    mesh->set_uv(uv);
    mesh->set_uv4(uv);
    EXPECT_TRUE(native->GetVertexData().HasChannel(kShaderChannelTexCoord0));
    EXPECT_TRUE(native->GetVertexData().HasChannel(ShaderChannel(kShaderChannelTexCoord0 + 3)));
    EXPECT_FALSE(native->GetVertexData().HasChannel(ShaderChannel(kShaderChannelTexCoord0 + 2)));
    EXPECT_EQ((*mesh->get_uv())[2].x, 0.5f);
    mesh->set_uv(nullptr);
    EXPECT_FALSE(native->GetVertexData().HasChannel(kShaderChannelTexCoord0));

    // A list whose capacity exceeds its count passes only its count: four coordinates for four
    // vertices, where its eight-element array would be refused as a wrong length.
    auto* uvList = ListOf<te::Vector2>({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 8);
    mesh->SetUVs(1, uvList);
    ASSERT_EQ(mesh->get_uv2()->Length(), 4);
    EXPECT_EQ((*mesh->get_uv2())[3].y, 1.0f);
    EXPECT_EQ(log.Size(), 0u);

    static qorvax::InternalCall<void(te::Mesh*, qorvax::ArrayBase*, int32_t, int32_t, int32_t)> setUVs(
        "TovraEngine.Mesh::SetUVsInternal(System.Array,System.Int32,System.Int32,System.Int32)");
    auto* wide = qorvax::NewArray<te::Vector4>(4);
    setUVs(mesh, wide, 2, 5, 4); // no such dimension: nothing, silently
    EXPECT_FALSE(native->GetVertexData().HasChannel(ShaderChannel(kShaderChannelTexCoord0 + 2)));
    EXPECT_EQ(log.Size(), 0u);
    setUVs(mesh, wide, 2, 4, 5); // five asked of four
    EXPECT_FALSE(native->GetVertexData().HasChannel(ShaderChannel(kShaderChannelTexCoord0 + 2)));
    EXPECT_EQ(log.Size(), 1u);
    setUVs(mesh, wide, 2, 4, 4);
    EXPECT_TRUE(native->GetVertexData().HasChannel(ShaderChannel(kShaderChannelTexCoord0 + 2)));

    // A list whose item count runs past its array changes nothing.
    auto* moved = ListOf<te::Vector3>({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {1, 1, 5}}, 4);
    moved->_size = 6;
    mesh->SetVertices(moved);
    EXPECT_EQ(log.Size(), 2u);
    EXPECT_EQ((*mesh->get_vertices())[0].z, 0.0f);
    moved->_size = 4;
    mesh->SetVertices(moved);
    EXPECT_EQ((*mesh->get_vertices())[0].z, 5.0f);

    EXPECT_THROW(mesh->SetUVs(0, nullptr), qorvax::ManagedException);
}

TEST_F(MeshBindings, TrianglesSubMeshesBonesAndCombination)
{
    te::Mesh* mesh = NewQuadMesh();
    Mesh* native = NativeMesh(mesh);
    native->SetSubMeshCount(3, false);
    auto* triangles = qorvax::NewArray<int32_t>(3);
    (*triangles)[0] = 0, (*triangles)[1] = 2, (*triangles)[2] = 1;
    mesh->set_triangles(triangles);
    EXPECT_EQ(native->GetSubMeshCount(), 1u);
    ASSERT_EQ(mesh->get_triangles()->Length(), 3);
    EXPECT_EQ((*mesh->get_triangles())[1], 2);

    native->SetSubMeshCount(2, false);
    mesh->SetTriangles(ListOf<int32_t>({2, 3, 1}, 16), 1);
    EXPECT_EQ(native->GetSubMeshCount(), 2u);
    qorvax::Array<int32_t>* second = mesh->GetIndices(1);
    ASSERT_EQ(second->Length(), 3);
    EXPECT_EQ((*second)[0], 2);

    // Combining nothing leaves an empty mesh; combining the quad copies it through its matrix.
    auto* combined = qorvax::New<te::Mesh>();
    m_Created.push_back(NativeMesh(combined)->GetInstanceID());
    combined->CombineMeshes(nullptr, true, false);
    EXPECT_EQ(NativeMesh(combined)->GetVertexCount(), 0u);
    auto* instances = qorvax::NewArray<te::CombineInstance>(1);
    (*instances)[0].set_mesh(mesh);
    (*instances)[0].set_subMeshIndex(0);
    te::Matrix4x4 shift{};
    shift.m00 = shift.m11 = shift.m22 = shift.m33 = 1.0f;
    shift.m03 = 10.0f;
    (*instances)[0].set_transform(shift);
    combined->CombineMeshes(instances, true, true);
    qorvax::Array<te::Vector3>* moved = combined->get_vertices();
    ASSERT_EQ(moved->Length(), 4);
    EXPECT_EQ((*moved)[1].x, 11.0f);

    // Bones by instance ID; a destroyed bone reads as null at its place.
    auto* renderer = Produced<SkinnedMeshRenderer>();
    Transform* bones[3] = {Produced<Transform>(), Produced<Transform>(), Produced<Transform>()};
    auto* managedBones = qorvax::NewArray<te::Transform*>(3);
    for (int i = 0; i < 3; ++i) (*managedBones)[i] = Managed<te::Transform>(bones[i]);
    auto* skinned = Managed<te::SkinnedMeshRenderer>(renderer);
    skinned->set_bones(managedBones);
    ASSERT_EQ(renderer->GetBones().size(), 3u);
    EXPECT_EQ(renderer->GetBones()[2].GetInstanceID(), bones[2]->GetInstanceID());
    Object::DeleteObjectNow(bones[1]);
    qorvax::Array<te::Transform*>* read = skinned->get_bones();
    ASSERT_EQ(read->Length(), 3);
    EXPECT_EQ((*read)[0], (*managedBones)[0]);
    EXPECT_EQ((*read)[1], nullptr);
    EXPECT_EQ((*read)[2], (*managedBones)[2]);
    skinned->set_bones(nullptr);
    EXPECT_TRUE(renderer->GetBones().empty());

    skinned->set_sharedMesh(mesh);
    EXPECT_EQ(skinned->get_sharedMesh(), mesh);
    skinned->set_sharedMesh(nullptr);
    EXPECT_EQ(skinned->get_sharedMesh(), nullptr);
}
