#pragma once
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class GfxDevice;

// Draws one sprite with a tint and optional mirroring: every draw writes the sprite's shared mesh,
// transformed and coloured, into the device's dynamic vertex buffer; runs of sprite renderers go
// into one buffer chunk filled by jobs and drawn at once.
class SpriteRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer, 212, "SpriteRenderer")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kRendererType = 4,
        kSpriteBindingKind = 23,
        kMaxSpritesPerJob = 64,
        kMaxJobsPerBatch = 128,
        kMaxBatchVertices = 32768,
    };

    explicit SpriteRenderer(MemoryLabel label);
    ~SpriteRenderer() override;

    static void InitializeClass();
    static void CleanupClass();
    // Looks up the default sprite material among the built-in resources (null when absent).
    static void LoadDefaultSpriteMaterial();

    void AwakeAfterLoad(int mode) override;
    void FullReset() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // BaseRenderer.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool SupportsBatching() const override { return true; }
    void RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels) override;

    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void RefreshSpriteProperties();
    // A counted reference to the sprite's mesh, or null without a drawable sprite.
    SharedSpriteRenderData* AcquireRenderData() const;

    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

protected:
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    bool m_FlipX = false;
    bool m_FlipY = false;
};

// The tint as written into sprite vertices: converted from gamma when rendering in linear space,
// clamped to [0, 1] and packed as bytes (r first in memory).
uint32_t PackSpriteColor(const ColorRGBAf& color, bool linear);
// Vertex channels written for a pass: position, colour, first texture coordinate, and the pass's
// normal (and tangent, only with the normal).
uint32_t GetSpriteChannelMask(uint32_t passChannels);
uint32_t GetSpriteVertexStride(uint32_t channelMask);
// Writes vertices (through the matrix, with the colour) for the channel mask.
void TransformSpriteVertices(const SpriteVertex* vertices, size_t count, const Matrix4x4f& matrix, uint32_t channelMask,
                             uint32_t packedColor, void* output);

// Lets animation clips swap a sprite renderer's sprite.
class SpriteRendererAnimationBinding : public ReferenceAnimationBinding
{
public:
    void WriteReference(const BoundCurve& curve, int instanceID) const override;
    int ReadReference(const BoundCurve& curve) const override;
    bool MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const override;
    int ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const override;
};

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
}
