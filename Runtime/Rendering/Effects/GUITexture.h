#pragma once
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Effects/GUILayer.h"

class Material;
class Texture;

// A texture shown in screen space: its rectangle follows the transform in viewport space, widened
// by a pixel inset, drawn with four fixed-size borders (nine slices).
class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement, 131, "GUITexture")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit GUITexture(MemoryLabel label);
    // Deletes the element's drawing material: here, on the thread that destroys the element, and
    // not in the destructor, which a batch deletion runs later on its own thread, when the
    // engine's shutdown may have deleted the material already.
    void CleanupBeforeDestroy() override;
    static void CleanupClass();

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetBorders(int left, int right, int top, int bottom)
    {
        m_LeftBorder = left, m_RightBorder = right, m_TopBorder = top, m_BottomBorder = bottom;
    }
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }

    void BuildSheet();
    void DrawNineSlice(const Rectf& rect);
    // The element's own copy of the GUI material with "_MainTex" set; null until built.
    Material* GetSheet() const { return m_Sheet; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    int32_t m_LeftBorder = 0, m_RightBorder = 0, m_TopBorder = 0, m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    Material* m_Sheet = nullptr;
    int m_CachedWidth = 0, m_CachedHeight = 0, m_CachedTextureLimit = 0;
};

template <class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

// The "_MainTex" scale of a texture drawn at its data size (w, h) where the device holds it at
// another size: (1, 1) unless the texture is 2D, not a power of two, cannot be sampled at its own
// size and is not padded.
Vector2f GUITextureScale(const Texture& texture, int dataWidth, int dataHeight);

// Immediate GUI drawing of a texture into a pixel rectangle whose y grows downwards; null material
// draws with the GUI material. A texture drawn with all borders 0 is one quad.
void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& source, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& rect, Texture* texture, ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& rect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material);

// The material of "Internal-GUITexture.shader", made on first use; null while the shader is missing.
Material* GetGUITextureMaterial();
