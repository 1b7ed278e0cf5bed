#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/UTF16String.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Loading/SceneWorld.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
TextRenderingModule* s_TextModule = nullptr;

void FlushThroughModule()
{
    if (TextRendering::ITextRendering* module = GetTextRenderingModule())
        module->FlushTextMeshGenerators();
}

// Generator meshes hold device buffers of the device that goes; font textures are remade for the
// device that comes.
void OnGraphicsDeviceEvent(int eventType)
{
    if (eventType == kGfxDeviceEventShutdown)
        FlushThroughModule();
    else if (eventType == kGfxDeviceEventInitialize)
        ResetAllFontTextures();
}

void EmptyStage() {}

template <class Function>
void RegisterOnce(CallbackArray<Function>& list, Function function)
{
    if (!list.IsRegistered(function))
        list.Register(function);
}
} // namespace

TextMeshGenerator& TextRenderingModule::GetTextMeshGenerator(const TextMeshSettings& settings)
{
    return TextRenderingPrivate::GetTextMeshGenerator(settings);
}

Vector2f TextRenderingModule::GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int index)
{
    return generator.GetCursorPosition(rect, index);
}

int TextRenderingModule::GetCursorIndex(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    return generator.GetCursorIndex(rect, point);
}

void TextRenderingModule::FlushTextMeshGenerators()
{
    TextRenderingPrivate::FlushTextMeshGenerators();
}

int TextRenderingModule::CountCharactersInWidth(Font& font, const UTF16String& text, float width, int fontSize,
                                                int fontStyle)
{
    const FormatChanges none(kMemTempAlloc);
    font.RequestCharacters(text.data(), text.length(), fontSize, 1.0f, fontStyle, none);
    float sum = 0.0f;
    for (int i = 0; i < text.length(); ++i)
    {
        const float advance = font.GetCharacterAdvance(text.data()[i], fontSize, fontStyle);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return text.length();
}

void CreateTextRenderingModule()
{
    if (s_TextModule != nullptr)
        return;
    s_TextModule = new TextRenderingModule();
    SetTextRenderingModule(s_TextModule);
    GetPlayerLoopCallbacks().TextRenderingCacheCleanup = &CollectUnusedTextMeshGenerators;
    RegisterOnce(GetSceneLoadedCallbacks(), &FlushThroughModule);
    RegisterOnce(GetGlobalCallbacks().graphicsDeviceEvent, &OnGraphicsDeviceEvent);
    GetEngineLifecycleServices().cleanupTextRendering = &FlushThroughModule;
}

void DestroyTextRenderingModule()
{
    if (GetTextRenderingModule() == s_TextModule)
        SetTextRenderingModule(nullptr);
    delete s_TextModule;
    s_TextModule = nullptr;
    FlushTextMeshGenerators();
}

void RegisterTextRenderingModule()
{
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    if (callbacks.initialize.IsRegistered(&CreateTextRenderingModule))
        return;
    callbacks.initialize.Register(&CreateTextRenderingModule);
    callbacks.stage.Register(&EmptyStage);
    callbacks.shutdown.Register(&DestroyTextRenderingModule);
}
} // namespace TextRenderingPrivate
