#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

namespace TextRenderingPrivate
{
// The engine's way to text layout without depending on the text code: the generator cache, its
// cursor queries and the width fitting of the immediate-mode GUI.
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    TextMeshGenerator& GetTextMeshGenerator(const TextMeshSettings& settings) override;
    Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int index) override;
    int GetCursorIndex(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point) override;
    void FlushTextMeshGenerators() override;
    int CountCharactersInWidth(Font& font, const UTF16String& text, float width, int fontSize,
                               int fontStyle) override;
};

// Puts the module's creation and destruction into the engine-module lists; once.
void RegisterTextRenderingModule();
// Publishes the module and installs its per-frame collection, the flush after a scene load, the
// device-event hooks and the clean-up before objects are deleted.
void CreateTextRenderingModule();
// Withdraws the module, then drops every generator.
void DestroyTextRenderingModule();
} // namespace TextRenderingPrivate
