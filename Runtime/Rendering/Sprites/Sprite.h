#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include "Runtime/Textures/Texture2D.h"

struct SpriteVertex
{
    Vector3f pos = Vector3f(0, 0, 0);
    Vector2f uv = Vector2f(0, 0);

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        // Only the type-tree reader meets the first layout, which also stored the coordinates.
        if constexpr (requires { transfer.DidReadLastField(); })
            if (transfer.IsStoredVersionAtMost(1)) transfer.Transfer(uv, "uv");
    }
};

// A sprite's mesh, read by drawing threads under their own reference; never changed while shared.
class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    dynamic_array<SpriteVertex> vertices = dynamic_array<SpriteVertex>(kMemSprites);
    dynamic_array<uint16_t> indices = dynamic_array<uint16_t>(kMemSprites);
};

enum SpriteSettingsBits : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpritePackingModeRectangle = 1u << 1,
    kSpritePackingRotationShift = 2,
    kSpritePackingRotationMask = 0xFu << 2,
    kSpriteSettingsTightMesh = 1u << 6,
};

enum SpritePackingRotation
{
    kSpriteRotationNone = 0,
    kSpriteRotationFlipHorizontal = 1,
    kSpriteRotationFlipVertical = 2,
    kSpriteRotation180 = 3,
    kSpriteRotation90 = 4,
};

struct SpriteRenderData
{
    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0, 0);
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);
    bool uvStale = true;

    SharedSpriteRenderData* GetSharedData();
    const SharedSpriteRenderData* GetSharedData() const { return m_Shared; }
    // Before every change of the mesh: a private copy while anyone else reads it.
    void UnshareData();

    int GetPackingRotation() const { return int((settingsRaw & kSpritePackingRotationMask) >> kSpritePackingRotationShift); }
    void UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect);
    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits);
    // The texture area the outlines cover, in pixels of the rectangle; zero when nothing was made.
    Rectf GenerateTightMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits, uint32_t extrude);

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    SharedSpriteRenderData* m_Shared;
};

// A rectangle of a texture shown as a small mesh in world space.
class Sprite : public NamedObject
{
    DECLARE_OBJECT_CLASS(Sprite, NamedObject, 213, "Sprite")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum MeshType
    {
        kSpriteMeshTypeFullRect = 0,
        kSpriteMeshTypeTight = 1,
    };

    explicit Sprite(MemoryLabel label);
    ~Sprite() override;

    void AwakeAfterLoad(int mode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
                    int meshType, const Vector4f& border);

    AABB GetBounds(bool flipX = false, bool flipY = false) const;
    Vector4f GetOuterUVs() const;
    Vector4f GetInnerUVs() const;
    Vector4f GetPadding() const;
    Vector2f GetMinSize() const;

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }
    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }

    static void MarkAllUVsStale();
    // Textures reloaded at once (a new texture limit, a device reset) mark every sprite's UVs stale.
    static void InitializeClass();
    static void CleanupClass();

private:
    Rectf m_Rect;
    Vector2f m_Offset = Vector2f(0, 0);
    Vector4f m_Border = Vector4f(0, 0, 0, 0);
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
};

// The scripting Sprite.Create: null for a missing texture; a rectangle outside the texture fails
// with the message it would raise as an argument exception (outError set, null answered).
Sprite* CreateSpriteFromTexture(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit,
                                uint32_t extrude, int meshType, const Vector4f& border, std::string* outError);

template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (TransferFunction::IsReading())
    {
        UnshareData();
        SharedSpriteRenderData& shared = *GetSharedData();
        transfer.Transfer(shared.vertices, "vertices");
        transfer.Transfer(shared.indices, "indices");
    }
    else
    {
        // Writers and type-tree builders read the current mesh; nothing changes it meanwhile.
        SharedSpriteRenderData& shared = *GetSharedData();
        transfer.Transfer(shared.vertices, "vertices");
        transfer.Transfer(shared.indices, "indices");
    }
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::IsReading()) m_RD.uvStale = true;
}
