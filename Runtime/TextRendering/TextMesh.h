#pragma once
#include "Runtime/Core/EngineString.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"

class Mesh;

namespace TextRenderingPrivate
{
class Font;

// A text in the 3D scene: its laid-out mesh, scaled by the character size and placed by the
// anchor and alignment, drawn by the game object's MeshRenderer.
class TextMesh : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Tovra::Component, 102, "TextMesh")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit TextMesh(MemoryLabel label);

    static void InitializeClass();

    void Reset() override;
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The owned mesh, made on first use.
    Mesh* GetMesh();
    // m_Font, else the built-in font.
    Font* GetFont() const;
    // An equal text changes nothing; another one rebuilds the mesh.
    void SetText(const char* utf8, size_t length);
    const EngineString& GetText() const { return m_Text; }
    void UpdateMesh();
    // Gives the MeshRenderer the mesh, and the font's material when its first slot is empty.
    void ApplyToMeshRenderer();

    void SetFont(PPtr<Font> font) { m_Font = font; }
    PPtr<Font> GetFontReference() const { return m_Font; }
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset) { m_OffsetZ = offset; }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = SInt16(alignment); }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = SInt16(anchor); }
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool rich) { m_RichText = rich; }

private:
    EngineString m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    SInt16 m_Alignment = 0;
    SInt16 m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
};

template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}
} // namespace TextRenderingPrivate
