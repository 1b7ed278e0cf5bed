// A game object's stored form (component list, layer, name, tag, active switch) read from damaged
// data, in either byte order, then repaired and woken as a loaded game object would be. Cameras,
// lights, GUI textures, canvases, canvas groups, canvas renderers and text meshes are read the same way.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "fuzz/FuzzObjectModel.h"

namespace
{
// Reads a loose object of the class from the bytes after the first, swapped when bit 0 asks.
Object* ReadStoredFields(int classID, const uint8_t* data, size_t size)
{
    dynamic_array<UInt8> bytes;
    bytes.assign(data + 1, data + size);
    MemoryCacheReader reader(bytes);
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (data[0] & 1)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, bytes.size());
        object->TransferSwappedBinaryRead(transfer);
    }
    else
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, bytes.size());
        object->TransferBinaryRead(transfer);
    }
    return object;
}

// The same, then repaired and woken as a loaded object would be.
Object* ReadLooseObject(int classID, const uint8_t* data, size_t size)
{
    Object* object = ReadStoredFields(classID, data, size);
    object->CheckConsistency();
    object->AwakeAfterLoad(0);
    return object;
}

// A canvas, a canvas group or a canvas renderer; repaired, their values are in range.
void ReadCanvasObject(int classID, const uint8_t* data, size_t size)
{
    Object* object = ReadLooseObject(classID, data, size);
    if (auto* canvas = dynamic_cast<UI::Canvas*>(object))
        if (!(canvas->GetScaleFactor() >= 0.001f))
            std::abort();
    if (auto* group = dynamic_cast<UI::CanvasGroup*>(object))
        if (!(group->GetAlpha() >= 0.0f && group->GetAlpha() <= 1.0f))
            std::abort();
    Object::DeleteObjectNow(object);
}

// A text mesh, then lays out whatever text it holds.
void ReadTextMesh(const uint8_t* data, size_t size)
{
    auto* textMesh = static_cast<TextRenderingPrivate::TextMesh*>(
        ReadStoredFields(TextRenderingPrivate::TextMesh::kClassID, data, size));
    textMesh->UpdateMesh();
    Object::DeleteObjectNow(textMesh);
    TextRenderingPrivate::FlushTextMeshGenerators();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartObjectModelOnce();
    if (size == 0)
        return 0;

    // Bit 4 of the first byte reads an object of the canvas UI or a text mesh, as bits 5 and 6 pick.
    if (data[0] & 16)
    {
        const int kind = (data[0] >> 5) % 4;
        const int canvasKinds[] = {UI::Canvas::kClassID, UI::CanvasGroup::kClassID, UI::CanvasRenderer::kClassID};
        if (kind < 3)
            ReadCanvasObject(canvasKinds[kind], data, size);
        else
            ReadTextMesh(data, size);
        return 0;
    }

    // Bit 3 of the first byte reads a GUI texture, then asks it for its rectangle.
    if (data[0] & 8)
    {
        dynamic_array<UInt8> bytes;
        bytes.assign(data + 1, data + size);
        MemoryCacheReader textureReader(bytes);
        GUITexture* texture =
            static_cast<GUITexture*>(Object::Produce(GUITexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (data[0] & 1)
        {
            SwappedBinaryReadTransfer transfer;
            transfer.SetupRead(textureReader, 0, bytes.size());
            texture->TransferSwappedBinaryRead(transfer);
        }
        else
        {
            BinaryReadTransfer transfer;
            transfer.SetupRead(textureReader, 0, bytes.size());
            texture->TransferBinaryRead(transfer);
        }
        texture->CheckConsistency();
        texture->AwakeAfterLoad(0);
        texture->GetScreenRect(Rectf(0, 0, 320, 240));
        Object::DeleteObjectNow(texture);
        return 0;
    }

    // Bit 2 of the first byte reads a light: repaired, every value is back in range.
    if (data[0] & 4)
    {
        dynamic_array<UInt8> bytes;
        bytes.assign(data + 1, data + size);
        MemoryCacheReader lightReader(bytes);
        Light* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (data[0] & 1)
        {
            SwappedBinaryReadTransfer transfer;
            transfer.SetupRead(lightReader, 0, bytes.size());
            light->TransferSwappedBinaryRead(transfer);
        }
        else
        {
            BinaryReadTransfer transfer;
            transfer.SetupRead(lightReader, 0, bytes.size());
            light->TransferBinaryRead(transfer);
        }
        light->CheckConsistency();
        light->AwakeAfterLoad(0);
        const SharedLightData& d = light->GetLightData();
        // A stored NaN stays NaN: the clamps compare, they do not invent a value.
        if (d.m_Type < 0 || d.m_Type > 3 || d.m_SpotAngle < 1.0f || d.m_SpotAngle > 179.0f ||
            (d.m_Lightmapping != 1 && d.m_Lightmapping != 2 && d.m_Lightmapping != 4))
            std::abort();
        Object::DeleteObjectNow(light);
        return 0;
    }

    // Bit 1 of the first byte reads a camera instead of a game object.
    if (data[0] & 2)
    {
        dynamic_array<UInt8> bytes;
        bytes.assign(data + 1, data + size);
        MemoryCacheReader cameraReader(bytes);
        Camera* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (data[0] & 1)
        {
            SwappedBinaryReadTransfer transfer;
            transfer.SetupRead(cameraReader, 0, bytes.size());
            camera->TransferSwappedBinaryRead(transfer);
        }
        else
        {
            BinaryReadTransfer transfer;
            transfer.SetupRead(cameraReader, 0, bytes.size());
            camera->TransferBinaryRead(transfer);
        }
        camera->CheckConsistency();
        if (camera->GetRenderingPath() < -1 || camera->GetRenderingPath() > 3)
            std::abort();
        Object::DeleteObjectNow(camera);
        return 0;
    }

    dynamic_array<UInt8> buffer;
    buffer.assign(data + 1, data + size);
    MemoryCacheReader reader(buffer);
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    if (data[0] & 1)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        gameObject->TransferSwappedBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size())
            std::abort();
    }
    else
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        gameObject->TransferBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size())
            std::abort();
    }

    // After the repair every entry is a live component that belongs to this game object.
    gameObject->CheckConsistency();
    for (const ComponentPair& pair : gameObject->GetComponentContainer())
        if (pair.component == nullptr || pair.component->GetGameObjectPtr() != gameObject)
            std::abort();
    gameObject->AwakeAfterLoad(3);
    gameObject->GetComponentContainerInternal().clear();
    Object::DeleteObjectNow(gameObject);
    return 0;
}
