#include "Managed/TovraEngine.UI/Tests/FixedSizeFont.h"

#include "Managed/TovraEngine/TextRendering.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/TextRendering/Font.h"

namespace ui_tests
{
TextRenderingPrivate::Font* NewFixedSizeFont(int size, int first, int last, const Rectf& quad, float advance)
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(
        Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetFontSize(size);
    font->SetLineSpacing(12.0f);
    font->SetAscent(8.0f);
    dynamic_array<CharacterInfo> records;
    for (int ch = first; ch <= last; ++ch)
    {
        CharacterInfo info;
        info.index = ch;
        info.vert = quad;
        info.uv = Rectf(0.01f * float(ch), 0.5f, 0.01f, -0.02f);
        info.advance = advance;
        records.push_back(info);
    }
    font->SetCharacterRects(records);
    return font;
}

TovraEngine::Font* ManagedFont(TextRenderingPrivate::Font* font)
{
    return static_cast<TovraEngine::Font*>(reinterpret_cast<qorvax::Object*>(GetOrCreateScriptingWrapper(font)));
}
} // namespace ui_tests
