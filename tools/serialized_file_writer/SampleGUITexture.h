#pragma once
// A GUI texture in its stored form (binary, this machine's byte order): no texture, a colour, a pixel
// inset and borders 5, 6, 7, 8. Header only: tests and fuzz seeds use the same object.
#include <vector>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

namespace sample_gui_texture
{
inline const ColorRGBAf kColor(0.25f, 0.5f, 0.75f, 1.0f);
inline const Rectf kInset(-4.0f, 2.5f, 16.0f, -8.0f);

inline std::vector<uint8_t> StoredBytes()
{
    GUITexture* texture =
        static_cast<GUITexture*>(Object::Produce(GUITexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetColor(kColor);
    texture->SetPixelInset(kInset);
    texture->SetBorders(5, 6, 7, 8);
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    texture->TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    Object::DeleteObjectNow(texture);
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}
} // namespace sample_gui_texture
