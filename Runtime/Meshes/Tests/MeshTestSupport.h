#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"

#include "Runtime/Objects/MessageIdentifiers.h"

// The mesh messages meshes received as users of other meshes: (receiver, message, argument: the
// instance identifier of an object argument, else the integer).
struct ReceivedMeshMessage
{
    int receiver;
    std::string message;
    int argument;
    bool operator==(const ReceivedMeshMessage&) const = default;
};
inline std::vector<ReceivedMeshMessage>& ReceivedMeshMessages()
{
    static std::vector<ReceivedMeshMessage> messages;
    return messages;
}
template <MessageIdentifier* Message>
void RecordMeshMessage(Object* receiver, int, MessageData& data)
{
    const int argument = data.GetObject() != nullptr ? data.GetObject()->GetInstanceID() : data.GetInt();
    ReceivedMeshMessages().push_back({receiver->GetInstanceID(), Message->messageName, argument});
}

inline void EnsureEngineClassesRegistered()
{
    if (Object::FindClassRecord(Tovra::GameObject::kClassID) != nullptr)
        return;
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    // Meshes stand in for the components that use a mesh.
    RegisterMessageHandler(Mesh::kClassID, kDidModifyMesh, &RecordMeshMessage<&kDidModifyMesh>, 0);
    RegisterMessageHandler(Mesh::kClassID, kDidModifyMeshBounds, &RecordMeshMessage<&kDidModifyMeshBounds>, 0);
    RegisterMessageHandler(Mesh::kClassID, kDidModifyMeshDelete, &RecordMeshMessage<&kDidModifyMeshDelete>,
                           Mesh::kClassID);
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
}

// The recording device with declarations that remember their layout (one token per layout).
class MeshTestDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::GetVertexDeclaration;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& channels) override
    {
        for (const auto& known : m_Layouts)
            if (*known == channels)
                return reinterpret_cast<VertexDeclaration*>(known.get());
        m_Layouts.push_back(std::make_unique<VertexChannelLayout>(channels));
        Record("GetVertexDeclaration");
        return reinterpret_cast<VertexDeclaration*>(m_Layouts.back().get());
    }
    static const VertexChannelLayout& GetDeclarationLayout(const VertexDeclaration* declaration)
    {
        return *reinterpret_cast<const VertexChannelLayout*>(declaration);
    }

private:
    std::vector<std::unique_ptr<VertexChannelLayout>> m_Layouts;
};

// A recording device installed as the current one, and meshes that are destroyed with the test.
class MeshFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesRegistered();
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            Object::DeleteObjectNow(mesh);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    Mesh* NewMesh(const char* name = "TestMesh")
    {
        Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        mesh->SetName(name);
        m_Meshes.push_back(mesh);
        return mesh;
    }

    // Positions (x = index) for count vertices, the given indices and one sub-mesh over them.
    Mesh* MakeMesh(uint32_t count, std::vector<uint16_t> indices, int topology = kMeshTopologyTriangles)
    {
        Mesh* mesh = NewMesh();
        mesh->ResizeVertices(count, 1u << kShaderChannelVertex);
        float* pos = reinterpret_cast<float*>(mesh->GetWritableMeshData().m_VertexData.GetDataPtr());
        for (uint32_t v = 0; v < count; ++v)
            pos[3 * v] = float(v);
        mesh->SetIndexData(indices.data(), uint32_t(indices.size()));
        SubMesh subMesh;
        subMesh.topology = topology;
        subMesh.indexCount = uint32_t(indices.size());
        subMesh.vertexCount = count;
        mesh->SetSubMeshes(&subMesh, 1);
        return mesh;
    }

    static std::vector<uint8_t>& Bytes(const GfxBuffer* buffer)
    {
        return *RecordingGfxDevice::GetBufferBytes(const_cast<GfxBuffer*>(buffer));
    }
    static std::vector<uint16_t> Indices(const GfxBuffer* buffer)
    {
        const std::vector<uint8_t>& bytes = Bytes(buffer);
        std::vector<uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }

    MeshTestDevice m_Device;
    std::vector<Mesh*> m_Meshes;
    GraphicsCaps m_SavedCaps;
};
