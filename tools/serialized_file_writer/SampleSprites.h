#pragma once
// Sprite and SpriteRenderer objects in their stored layouts, for fixtures of their readers and for
// scenes that draw sprites. Sprite vertices may be written in the first layout, which stored the
// texture coordinates too.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/ClassIDs.h"
#include "tools/serialized_file_writer/SampleRenderers.h"

namespace sample_sprites
{
inline constexpr char kTexture2DReference[] = "PPtr<Texture2D>";
inline constexpr char kSpriteReference[] = "PPtr<Sprite>";
using TextureReference = sample_renderers::StoredReference<kTexture2DReference>;
using SpriteReference = sample_renderers::StoredReference<kSpriteReference>;

struct StoredSpriteVertex
{
    Vector3f pos = Vector3f(0, 0, 0);
    Vector2f uv = Vector2f(0, 0);
    // One layout for every vertex of a write (the type tree is built from a default element).
    static inline int writeVersion = 2;

    StoredSpriteVertex() = default;
    StoredSpriteVertex(const Vector3f& p, const Vector2f& t) : pos(p), uv(t) {}
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(writeVersion);
        transfer.Transfer(pos, "pos");
        if (writeVersion == 1) transfer.Transfer(uv, "uv");
    }
};

struct StoredSpriteRenderData
{
    TextureReference texture;
    TextureReference alphaTexture;
    std::vector<StoredSpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0, 0);
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(alphaTexture, "alphaTexture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
    }
};

struct StoredSprite
{
    std::string name;
    Rectf rect;
    Vector2f offset = Vector2f(0, 0);
    Vector4f border = Vector4f(0, 0, 0, 0);
    float pixelsToUnits = 100;
    uint32_t extrude = 0;
    bool isPolygon = false;
    int vertexVersion = 2;
    TextureReference texture;
    std::vector<StoredSpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0, 0);
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);

    static const char* GetTypeString() { return "Sprite"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.TransferString(name, "m_Name", 1);
        transfer.Align();
        transfer.Transfer(rect, "m_Rect");
        transfer.Transfer(offset, "m_Offset");
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(pixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(extrude, "m_Extrude");
        transfer.Transfer(isPolygon, "m_IsPolygon");
        transfer.Align();
        StoredSpriteRenderData rd;
        rd.texture = texture;
        rd.vertices = vertices;
        StoredSpriteVertex::writeVersion = vertexVersion;
        rd.indices = indices;
        rd.textureRect = textureRect;
        rd.textureRectOffset = textureRectOffset;
        rd.settingsRaw = settingsRaw;
        rd.uvTransform = uvTransform;
        transfer.Transfer(rd, "m_RD");
        transfer.Align();
        StoredSpriteVertex::writeVersion = 2;
    }
};

// A sprite made as creation does for a quad over the whole rectangle, pivot in its centre.
inline StoredSprite MakeQuadSprite(const char* name, SInt32 textureID, const Rectf& rect, float pixelsToUnits)
{
    StoredSprite sprite;
    sprite.name = name;
    sprite.rect = rect;
    sprite.pixelsToUnits = pixelsToUnits;
    sprite.texture = TextureReference(textureID);
    const float a = rect.width / 2, b = rect.height / 2;
    sprite.uvTransform = Vector4f(pixelsToUnits, a + rect.x, pixelsToUnits, b + rect.y);
    sprite.vertices = {{Vector3f(-a / pixelsToUnits, b / pixelsToUnits, 0), Vector2f(0, 0)},
                       {Vector3f(a / pixelsToUnits, b / pixelsToUnits, 0), Vector2f(0, 0)},
                       {Vector3f(-a / pixelsToUnits, -b / pixelsToUnits, 0), Vector2f(0, 0)},
                       {Vector3f(a / pixelsToUnits, -b / pixelsToUnits, 0), Vector2f(0, 0)}};
    sprite.indices = {0, 1, 2, 2, 1, 3};
    sprite.textureRect = rect;
    return sprite;
}

struct StoredSpriteRenderer : sample_renderers::StoredRendererBase
{
    SpriteReference sprite;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    bool flipX = false;
    bool flipY = false;

    static const char* GetTypeString() { return "SpriteRenderer"; }
    template <class T> void Transfer(T& transfer)
    {
        TransferRendererBase(transfer);
        transfer.Transfer(sprite, "m_Sprite");
        transfer.Transfer(color, "m_Color");
        transfer.Align();
        transfer.Transfer(flipX, "m_FlipX");
        transfer.Transfer(flipY, "m_FlipY");
    }
};


inline void AddSampleSprite(SerializedFileWriter& writer, SInt64 pathID, StoredSprite& sprite)
{
    writer.AddObjectFromTransfer(pathID, kSpriteClassID, sprite, "Sprite");
}

inline void AddSampleSpriteRenderer(SerializedFileWriter& writer, SInt64 pathID, StoredSpriteRenderer& renderer)
{
    writer.AddObjectFromTransfer(pathID, kSpriteRendererClassID, renderer, "SpriteRenderer");
}
} // namespace sample_sprites
