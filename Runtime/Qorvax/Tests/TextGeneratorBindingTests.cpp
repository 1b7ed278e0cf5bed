// TextGenerator, Font and the canvas vertex streams as scripts use them, through their internal
// calls to the engine's generator and a static font of fixed metrics: size 10, lines 12 high,
// ascent 8; each of "a" to "z" has the quad (1, 7, 6, -9) and advances 8.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/TextGenerator.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontSystem.h"
#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/TextRendering/TextScriptingClasses.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"

using namespace bridge_tests;
namespace te = TovraEngine;

bool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(ScriptingObjectPtr self, ScriptingStringArg str, ScriptingObjectPtr font, const ColorRGBAf* color, int fontSize, float scaleFactor, float lineSpacing, int style, bool richText, bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize, int verticalOverflow, int horizontalOverflow, bool generateOutOfBounds, int anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool keepOverflowingLines, bool alignByGeometry);
int TextGenerator_Get_Custom_PropVertexCount(ScriptingObjectPtr self);
void TextGenerator_CUSTOM_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices);
void TextGenerator_CUSTOM_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters);
void TextGenerator_CUSTOM_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines);
void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents);
void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr indicies);
void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents, ScriptingObjectPtr indicies);

namespace
{
struct TextCallRaised
{
    std::string className;
    std::string message;
};

TextCallRaised RaisedWith(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return {e.Get()->GetClass()->GetFullName(), e.Get()->GetMessage()};
    }
    return {};
}

// The engine's population, counted, with the size it was given; and the vertex count, replaceable.
struct NativeCalls
{
    int populations = 0;
    int lastFontSize = -1;
    int vertexCountOverride = -1;
};
NativeCalls gNative;

bool CountedPopulate(ScriptingObjectPtr self, ScriptingStringArg str, ScriptingObjectPtr font, const ColorRGBAf* color, int fontSize, float scaleFactor, float lineSpacing, int style, bool richText, bool bestFit, int minSize, int maxSize, int verticalOverflow, int horizontalOverflow, bool computeExtents, int anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool keepOverflowingLines, bool alignByGeometry)
{
    ++gNative.populations;
    gNative.lastFontSize = fontSize;
    return TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
        self, str, font, color, fontSize, scaleFactor, lineSpacing, style, richText, bestFit, minSize, maxSize,
        verticalOverflow, horizontalOverflow, computeExtents, anchor, extentsX, extentsY, pivotX, pivotY,
        keepOverflowingLines, alignByGeometry);
}

int OverriddenVertexCount(ScriptingObjectPtr self)
{
    return gNative.vertexCountOverride >= 0 ? gNative.vertexCountOverride : TextGenerator_Get_Custom_PropVertexCount(self);
}

// The order in which font-rebuild handlers ran.
std::vector<std::string>& RebuildCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class FontRebuildListener : public qorvax::Object
{
public:
    static void First(te::Font* font) { RebuildCalls().push_back("first " + std::to_string(font->instanceID)); }
    static void Second(te::Font* font) { RebuildCalls().push_back("second " + std::to_string(font->instanceID)); }
    static void Own() { RebuildCalls().push_back("own"); }

    QORVAX_CLASS(FontRebuildListener, qorvax::Object, "TextGeneratorTests.dll", "TextGeneratorTests",
                 "FontRebuildListener")
    {
        c.Method("First", &FontRebuildListener::First);
        c.Method("Second", &FontRebuildListener::Second);
        c.Method("Own", &FontRebuildListener::Own);
    }
};

template <class D> D* ListenerDelegate(const char* method)
{
    return static_cast<D*>(qorvax::DelegateCreate(qorvax::ClassOf<D>(), nullptr,
                                                  qorvax::ClassOf<FontRebuildListener>()->GetMethod(method)));
}

template <class T> qorvax::List<T>* ListWithCapacity(int32_t capacity)
{
    auto* list = qorvax::New<qorvax::List<T>>();
    list->ctorWithCapacity(capacity);
    return list;
}

class TextGeneratorBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        // Registered under the wrappers' full signatures, which win over the engine's short names;
        // both forward to the engine.
        static const bool counted = [] {
            qorvax::RegisterInternalCall(
                "TovraEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(TovraEngine.TextGenerator,"
                "System.String,TovraEngine.Font,TovraEngine.Color&,System.Int32,System.Single,System.Single,"
                "TovraEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,"
                "System.Int32,System.Boolean,TovraEngine.TextAnchor,System.Single,System.Single,System.Single,"
                "System.Single,System.Boolean,System.Boolean)",
                &CountedPopulate);
            qorvax::RegisterInternalCall("TovraEngine.TextGenerator::get_vertexCount()", &OverriddenVertexCount);
            return true;
        }();
        (void)counted;
        gNative = NativeCalls();
        RebuildCalls().clear();
        InitializeFontSystem();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        m_Font = ProduceEngineObject<TextRenderingPrivate::Font>();
        m_Font->SetFontSize(10);
        m_Font->SetLineSpacing(12.0f);
        m_Font->SetAscent(8.0f);
        dynamic_array<CharacterInfo> records;
        for (int ch = 'a'; ch <= 'z'; ++ch)
        {
            CharacterInfo info;
            info.index = ch;
            info.vert = Rectf(1.0f, 7.0f, 6.0f, -9.0f);
            info.uv = Rectf(0.01f * float(ch), 0.5f, 0.01f, -0.02f);
            info.advance = 8.0f;
            records.push_back(info);
        }
        m_Font->SetCharacterRects(records);
        m_ManagedFont = static_cast<te::Font*>(reinterpret_cast<qorvax::Object*>(GetOrCreateScriptingWrapper(m_Font)));
        m_Generator = qorvax::New<te::TextGenerator>();
    }
    void TearDown() override
    {
        te::Font::s_TextureRebuilt = nullptr;
        m_Generator->Dispose();
        if (m_Font != nullptr)
            Object::DeleteObjectNow(m_Font);
        m_Manager.reset();
        CleanupFontSystem();
    }

    te::TextLayoutSettings Settings() const
    {
        te::TextLayoutSettings settings{};
        settings.font = m_ManagedFont;
        settings.color = te::Color{0.5f, 0.25f, 1.0f, 1.0f};
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.extents = te::Vector2{100.0f, 50.0f};
        return settings;
    }
    static qorvax::String* Text(const char* text) { return qorvax::StringNew(text); }
    NativeTextGenerator& Native() const { return **reinterpret_cast<NativeTextGenerator**>(&m_Generator->m_Ptr); }

    std::unique_ptr<ReadyManager> m_Manager;
    TextRenderingPrivate::Font* m_Font = nullptr;
    te::Font* m_ManagedFont = nullptr;
    te::TextGenerator* m_Generator = nullptr;
};
} // namespace

TEST_F(TextGeneratorBindings, APopulationReadsBackAsTheLayoutsNumbers)
{
    ASSERT_TRUE(m_Generator->Populate(Text("ab"), Settings()));
    EXPECT_EQ(m_Generator->get_vertexCount(), 12);
    EXPECT_EQ(m_Generator->get_characterCount(), 3);
    EXPECT_EQ(m_Generator->get_lineCount(), 1);
    const te::Rect extents = m_Generator->get_rectExtents();
    EXPECT_EQ(extents.m_XMin, 0.0f);
    EXPECT_FLOAT_EQ(extents.m_Width, 100.0001f);
    EXPECT_FLOAT_EQ(extents.m_Height, 50.0001f);
    // Upper left, pivot (0, 0): the block hangs from y = 50.0001; "b" starts at x 8.
    qorvax::List<te::UICharInfo>* characters = m_Generator->get_characters();
    ASSERT_EQ(characters->get_Count(), 3);
    EXPECT_FLOAT_EQ(characters->get_Item(1).position.x, 8.0f);
    EXPECT_FLOAT_EQ(characters->get_Item(1).position.y, 50.0001f);
    EXPECT_FLOAT_EQ(characters->get_Item(1).advance, 8.0f);
    qorvax::List<te::UIVertex>* vertices = m_Generator->get_verts();
    ASSERT_EQ(vertices->get_Count(), 12);
    EXPECT_FLOAT_EQ(vertices->get_Item(0).position.x, 1.0f);
    EXPECT_FLOAT_EQ(vertices->get_Item(0).position.y, 49.0001f);
    EXPECT_EQ(vertices->get_Item(0).color.r, 128);
    EXPECT_EQ(vertices->get_Item(0).color.g, 64);
    EXPECT_EQ(m_Generator->get_lines()->get_Item(0).height, 12);
    // The cached lists are the same objects, filled once per population.
    const int32_t version = vertices->_version;
    EXPECT_EQ(m_Generator->get_verts(), vertices);
    EXPECT_EQ(vertices->_version, version);
}

TEST_F(TextGeneratorBindings, PreferredSizesAreTheTextsOwnOnTheAxesThatOverflow)
{
    // Each glyph advances 8, each line is 12 high.
    EXPECT_FLOAT_EQ(m_Generator->GetPreferredWidth(Text("abc"), Settings()), 24.0f);
    EXPECT_FLOAT_EQ(m_Generator->GetPreferredHeight(Text("ab\nab\nab"), Settings()), 36.0f);
    // The height keeps the horizontal mode: 20 wide wraps "ab ab" into two lines.
    te::TextLayoutSettings narrow = Settings();
    narrow.extents.x = 20.0f;
    EXPECT_FLOAT_EQ(m_Generator->GetPreferredHeight(Text("ab ab"), narrow), 24.0f);
    narrow.horizontalOverflowMode = 1;
    EXPECT_FLOAT_EQ(m_Generator->GetPreferredHeight(Text("ab ab"), narrow), 12.0f);
    // The settings passed are the caller's: the rectangle still reports its own size after them.
    m_Generator->Populate(Text("abc"), Settings());
    EXPECT_FLOAT_EQ(m_Generator->get_rectExtents().m_Width, 100.0001f);
}

TEST_F(TextGeneratorBindings, ListCopiesSizeTheBackingArrayToTheResults)
{
    ASSERT_TRUE(m_Generator->Populate(Text("abc"), Settings()));
    ScriptingObjectPtr self = scripting_detail::Engine(m_Generator);
    struct Copy
    {
        const char* name;
        std::function<qorvax::Object*(int32_t capacity)> make;
        void (*copy)(ScriptingObjectPtr, ScriptingObjectPtr);
        const void* native;
        size_t count, elementSize;
    };
    const NativeTextGenerator& native = Native();
    const Copy copies[] = {
        {"vertices", [](int32_t n) { return ListWithCapacity<te::UIVertex>(n); }, &TextGenerator_CUSTOM_GetVerticesInternal,
         native.GetVertices().data(), 16, sizeof(te::UIVertex)},
        {"characters", [](int32_t n) { return ListWithCapacity<te::UICharInfo>(n); },
         &TextGenerator_CUSTOM_GetCharactersInternal, native.GetCharacters().data(), 4, sizeof(te::UICharInfo)},
        {"lines", [](int32_t n) { return ListWithCapacity<te::UILineInfo>(n); }, &TextGenerator_CUSTOM_GetLinesInternal,
         native.GetLines().data(), 1, sizeof(te::UILineInfo)},
    };
    for (const Copy& c : copies)
        for (int32_t capacity : {0, 2, 100})
        {
            qorvax::Object* list = c.make(capacity);
            ScriptingListFields& fields = *GetScriptingListFields(scripting_detail::Engine(list));
            const ScriptingArrayPtr before = fields.items;
            const int32_t version = fields.version;
            c.copy(self, scripting_detail::Engine(list));
            ASSERT_EQ(fields.size, int32_t(c.count)) << c.name;
            EXPECT_EQ(fields.version, version + 1) << c.name;
            const size_t length = ScriptingArrayLength(fields.items);
            if (size_t(capacity) < c.count)
                EXPECT_EQ(length, c.count) << c.name << " from " << capacity;
            else
                EXPECT_EQ(fields.items, before) << c.name << " from " << capacity;
            EXPECT_EQ(std::memcmp(ScriptingArrayElementAddress(fields.items, 0, c.elementSize), c.native,
                                  c.count * c.elementSize),
                      0)
                << c.name;
        }
}

TEST_F(TextGeneratorBindings, ANullListIsRefusedBeforeTheGenerator)
{
    m_Generator->Dispose();
    for (auto copy : {&TextGenerator_CUSTOM_GetVerticesInternal, &TextGenerator_CUSTOM_GetCharactersInternal,
                      &TextGenerator_CUSTOM_GetLinesInternal})
    {
        const TextCallRaised raised = RaisedWith([&] { copy(scripting_detail::Engine(m_Generator), nullptr); });
        EXPECT_EQ(raised.className, "System.ArgumentException");
        EXPECT_EQ(raised.message, "The results list cannot be null");
    }
}

TEST_F(TextGeneratorBindings, ADisposedGeneratorRaisesGetRefAndDisposesOnce)
{
    // The finaliser disposes through the disposable interface.
    auto* finalized = qorvax::New<te::TextGenerator>();
    ASSERT_NE(finalized->m_Ptr.value, 0);
    finalized->Finalize();
    EXPECT_EQ(finalized->m_Ptr.value, 0);

    m_Generator->Dispose();
    EXPECT_EQ(m_Generator->m_Ptr.value, 0);
    m_Generator->Dispose();
    const std::function<void()> calls[] = {
        [&] { m_Generator->get_vertexCount(); },
        [&] { m_Generator->get_characterCount(); },
        [&] { m_Generator->get_lineCount(); },
        [&] { m_Generator->get_rectExtents(); },
        [&] { m_Generator->GetVertices(ListWithCapacity<te::UIVertex>(0)); },
        [&] { m_Generator->GetCharacters(ListWithCapacity<te::UICharInfo>(0)); },
        [&] { m_Generator->GetLines(ListWithCapacity<te::UILineInfo>(0)); },
        [&] { m_Generator->Populate(Text("a"), Settings()); },
    };
    for (const auto& call : calls)
    {
        const TextCallRaised raised = RaisedWith(call);
        EXPECT_EQ(raised.className, "System.NullReferenceException");
        EXPECT_EQ(raised.message, "GetRef");
    }
}

TEST_F(TextGeneratorBindings, PopulateLaysOutAgainOnlyWhenTheLayoutWouldDiffer)
{
    te::TextLayoutSettings settings = Settings();
    qorvax::String* text = Text("abc");
    EXPECT_TRUE(m_Generator->Populate(text, settings));
    struct Case
    {
        const char* change;
        std::function<void(te::TextLayoutSettings&)> apply;
        bool populates;
    };
    const Case cases[] = {
        {"nothing", [](te::TextLayoutSettings&) {}, false},
        {"emitOutOfBounds", [](te::TextLayoutSettings& s) { s.emitOutOfBounds = !s.emitOutOfBounds; }, false},
        {"colour within tolerance", [](te::TextLayoutSettings& s) { s.color.r += 1e-8f; }, false},
        {"colour", [](te::TextLayoutSettings& s) { s.color.r += 1e-3f; }, true},
        {"pivot", [](te::TextLayoutSettings& s) { s.pivot.y = 0.5f; }, true},
        {"anchor", [](te::TextLayoutSettings& s) { s.anchor = te::TextAnchor::MiddleCenter; }, true},
        {"font", [](te::TextLayoutSettings& s) { s.font = nullptr; }, true},
    };
    for (const Case& c : cases)
    {
        te::TextLayoutSettings changed = Settings();
        c.apply(changed);
        gNative.populations = 0;
        m_Generator->Populate(text, changed);
        EXPECT_EQ(gNative.populations, c.populates ? 1 : 0) << c.change;
        m_Generator->Populate(text, settings);
    }
    gNative.populations = 0;
    m_Generator->Populate(Text("abc"), settings);
    EXPECT_EQ(gNative.populations, 0) << "an equal string";
    m_Generator->Invalidate();
    m_Generator->Populate(text, settings);
    EXPECT_EQ(gNative.populations, 1) << "after Invalidate";
    m_Generator->Populate(nullptr, settings);
    m_Generator->Populate(nullptr, settings);
    EXPECT_EQ(gNative.populations, 2) << "two nulls are equal";
}

TEST_F(TextGeneratorBindings, AStaticFontDropsOverridesWithAWarningAtEveryLayout)
{
    te::TextLayoutSettings settings = Settings();
    settings.fontSize = 20;
    settings.bestFit = true;
    LogCapture log;
    for (const char* text : {"ab", "ab", "abc"})
        m_Generator->Populate(Text(text), settings);
    EXPECT_EQ(gNative.populations, 2);
    EXPECT_EQ(gNative.lastFontSize, 0);
    EXPECT_EQ(log.CountContaining("Font size and style overrides need a dynamic font."), 2);
    EXPECT_EQ(log.CountContaining("Best fit needs a dynamic font."), 2);

    m_Font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    m_Generator->Populate(Text("abcd"), settings);
    EXPECT_EQ(gNative.lastFontSize, 20);
    EXPECT_EQ(log.CountContaining("Font size and style overrides need a dynamic font."), 2);
}

TEST_F(TextGeneratorBindings, VisibleCharactersAreTheQuadsOfTheLastText)
{
    struct Case
    {
        const char* text;
        int vertexCount, visible;
    };
    const Case cases[] = {{"abcdefghij", 4, 0},  {"abcdefghij", 44, 10}, {"abcdefghij", 0, 0},
                          {"abcdefghij", 48, 10}, {"abcdefghij", 12, 2},  {"", 44, 0}};
    for (const Case& c : cases)
    {
        m_Generator->Populate(Text(c.text), Settings());
        gNative.vertexCountOverride = c.vertexCount;
        EXPECT_EQ(m_Generator->get_visibleCharacterCount(), c.visible) << c.text << " " << c.vertexCount;
        gNative.vertexCountOverride = -1;
    }
    m_Generator->Populate(nullptr, Settings());
    EXPECT_EQ(m_Generator->get_visibleCharacterCount(), 0);
}

TEST_F(TextGeneratorBindings, FontCallsReadTheFontAndRaiseOnceItIsGone)
{
    EXPECT_EQ(m_ManagedFont->get_fontSize(), 10);
    EXPECT_FALSE(m_ManagedFont->get_dynamic());
    EXPECT_TRUE(m_ManagedFont->HasCharacter(u'q'));
    EXPECT_FALSE(m_ManagedFont->HasCharacter(u'Q'));
    EXPECT_EQ(m_ManagedFont->get_material(), nullptr);
    Material* material = ProduceEngineObject<Material>();
    m_Font->SetMaterial(PPtr<Material>(material));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(m_ManagedFont->get_material()), GetOrCreateScriptingWrapper(material));
    Object::DeleteObjectNow(material);

    Object::DeleteObjectNow(m_Font);
    m_Font = nullptr;
    const TextCallRaised raised = RaisedWith([&] { m_ManagedFont->get_fontSize(); });
    EXPECT_EQ(raised.className, "System.NullReferenceException");
    EXPECT_EQ(raised.message, "");
    // A destroyed font populates nothing.
    EXPECT_FALSE(m_Generator->Populate(Text("ab"), Settings()));
    EXPECT_EQ(m_Generator->get_vertexCount(), 0);
    EXPECT_EQ(m_Generator->get_verts()->get_Count(), 0);
}

TEST_F(TextGeneratorBindings, ATextureRebuildRunsTheClassHandlersThenTheFontsOwn)
{
    using Handler = te::Font::TextureRebuiltHandler;
    te::Font::add_textureRebuilt(ListenerDelegate<Handler>("First"));
    te::Font::add_textureRebuilt(ListenerDelegate<Handler>("Second"));
    m_ManagedFont->textureRebuildCallback = ListenerDelegate<te::Font::TextureRebuildCallback>("Own");
    m_Font->NotifyTextureRebuilt();
    const std::string id = std::to_string(m_Font->GetInstanceID());
    EXPECT_EQ(RebuildCalls(), (std::vector<std::string>{"first " + id, "second " + id, "own"}));

    RebuildCalls().clear();
    te::Font::remove_textureRebuilt(ListenerDelegate<Handler>("First"));
    te::Font::InvokeTextureRebuilt_Internal(m_ManagedFont);
    EXPECT_EQ(RebuildCalls(), (std::vector<std::string>{"second " + id, "own"}));
}

TEST_F(TextGeneratorBindings, AHandlerOfAnotherTypeIsRefused)
{
    auto* other = ListenerDelegate<te::Font::TextureRebuildCallback>("Own");
    const TextCallRaised raised =
        RaisedWith([&] { te::Font::add_textureRebuilt(reinterpret_cast<te::Font::TextureRebuiltHandler*>(other)); });
    EXPECT_EQ(raised.className, "System.InvalidCastException");
    EXPECT_EQ(te::Font::s_TextureRebuilt, nullptr);
}

TEST_F(TextGeneratorBindings, TheTextClassCacheHoldsEveryRecordClassAndTheGlyphRecordCopiesAsItIs)
{
    const TextScriptingClasses& classes = GetTextScriptingClasses();
    for (ScriptingClassPtr klass :
         {classes.characterInfo, classes.textGenerator, classes.uiCharInfo, classes.uiLineInfo, classes.uiVertex})
        EXPECT_NE(klass, nullptr);
    EXPECT_FALSE(classes.invokeTextureRebuilt.IsNull());

    // The glyph record's script fields lie where the engine's record keeps them.
    const qorvax::Class* managed = reinterpret_cast<const qorvax::Class*>(classes.characterInfo);
    ASSERT_NE(managed, nullptr);
    EXPECT_TRUE(managed->IsValueType());
    const struct
    {
        const char* name;
        size_t offset;
    } fields[] = {
        {"index", offsetof(CharacterInfo, index)},   {"uv", offsetof(CharacterInfo, uv)},
        {"vert", offsetof(CharacterInfo, vert)},     {"advance", offsetof(CharacterInfo, advance)},
        {"size", offsetof(CharacterInfo, size)},     {"style", offsetof(CharacterInfo, style)},
        {"lastUsedFrame", offsetof(CharacterInfo, lastUsedFrame)}, {"flipped", offsetof(CharacterInfo, flipped)},
    };
    ASSERT_EQ(managed->GetFields().size(), std::size(fields));
    for (const auto& field : fields)
    {
        const qorvax::Field* found = managed->GetField(field.name);
        ASSERT_NE(found, nullptr) << field.name;
        EXPECT_EQ(size_t(found->GetOffset()) - qorvax::kObjectHeaderSize, field.offset) << field.name;
    }
    EXPECT_EQ(sizeof(te::CharacterInfo), sizeof(CharacterInfo));
}

TEST_F(TextGeneratorBindings, OnlyTheOutermostFlushingRequestTellsScripts)
{
    // A dynamic font whose texture a request of capitals overflows; the flush rebuilds a text mesh
    // whose small letters, no longer packed, overflow it again from inside that rebuild.
    std::ifstream stream("fixtures/fonts/DejaVuSans.ttf", std::ios::binary);
    ASSERT_TRUE(stream.good()) << "run from the build folder";
    const std::vector<char> file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const int savedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
    GetGraphicsCaps().maxTextureSize = 4096;
    auto* font = ProduceEngineObject<TextRenderingPrivate::Font>();
    font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    font->SetFontSize(16);
    font->SetFontData(file.data(), file.size());
    font->LoadFontData();
    auto* texture = ProduceEngineObject<Texture2D>();
    font->SetTexture(PPtr<Texture>(texture));
    ASSERT_TRUE(font->ResetTexture());
    auto* time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    Object* savedTime = GetGlobalManagerSlot(kTimeManager);
    SetGlobalManagerSlot(kTimeManager, time);
    TextRenderingPrivate::CreateTextRenderingModule();

    auto* textMesh = ProduceEngineObject<TextRenderingPrivate::TextMesh>();
    textMesh->Reset();
    textMesh->SetFont(PPtr<TextRenderingPrivate::Font>(font));
    textMesh->SetFontSize(72);
    const std::string small = "abcdefghijklmnopqrstuvwxyz0123456789!?@#$%&*()[]{}<>+=/";
    textMesh->SetText(small.c_str(), small.size());
    time->Update();
    const UInt32 areaBefore = font->GetTextureWidth() * font->GetTextureHeight();

    te::Font::add_textureRebuilt(ListenerDelegate<te::Font::TextureRebuiltHandler>("First"));
    ASSERT_NE(GetTextScriptingClasses().invokeTextureRebuilt.method, nullptr);
    RebuildCalls().clear();
    const std::u16string capitals = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const FormatChanges none(kMemTempAlloc);
    EXPECT_TRUE(font->RequestCharacters(reinterpret_cast<const UInt16*>(capitals.data()), int(capitals.size()), 64,
                                        1.0f, 0, none));
    // The capitals alone refill the texture at its size; the small letters beside them grow it.
    EXPECT_GT(font->GetTextureWidth() * font->GetTextureHeight(), areaBefore);
    EXPECT_EQ(RebuildCalls(), (std::vector<std::string>{"first " + std::to_string(font->GetInstanceID())}));
    // Both texts are in the texture the inner flush left.
    Rectf vert, uv;
    bool flipped = false;
    for (char16_t ch : capitals)
        EXPECT_TRUE(font->GetCharacterRects(UInt16(ch), 64, 0, vert, uv, flipped)) << char(ch);
    for (char ch : small)
        EXPECT_TRUE(font->GetCharacterRects(UInt16(ch), 72, 0, vert, uv, flipped)) << ch;

    Object::DeleteObjectNow(textMesh);
    TextRenderingPrivate::DestroyTextRenderingModule();
    SetGlobalManagerSlot(kTimeManager, savedTime);
    DeleteObjectWithLabel(time, kMemBaseObject);
    Object::DeleteObjectNow(font);
    Object::DeleteObjectNow(texture);
    GetGraphicsCaps().maxTextureSize = savedMaxTextureSize;
}

namespace
{
te::UIVertex Vertex(float seed)
{
    te::UIVertex v{};
    v.position = te::Vector3{seed, seed + 1.0f, seed + 2.0f};
    v.normal = te::Vector3{seed + 3.0f, seed + 4.0f, seed + 5.0f};
    v.color = te::Color32{uint8_t(seed), uint8_t(seed + 1), uint8_t(seed + 2), uint8_t(seed + 3)};
    v.uv0 = te::Vector2{seed + 6.0f, seed + 7.0f};
    v.uv1 = te::Vector2{seed + 8.0f, seed + 9.0f};
    v.tangent = te::Vector4{seed + 10.0f, seed + 11.0f, seed + 12.0f, seed + 13.0f};
    return v;
}

struct Streams
{
    qorvax::List<te::Vector3>* positions = ListWithCapacity<te::Vector3>(0);
    qorvax::List<te::Color32>* colors = ListWithCapacity<te::Color32>(0);
    qorvax::List<te::Vector2>* uv0 = ListWithCapacity<te::Vector2>(0);
    qorvax::List<te::Vector2>* uv1 = ListWithCapacity<te::Vector2>(0);
    qorvax::List<te::Vector3>* normals = ListWithCapacity<te::Vector3>(0);
    qorvax::List<te::Vector4>* tangents = ListWithCapacity<te::Vector4>(0);
    qorvax::List<int32_t>* indices = ListWithCapacity<int32_t>(0);

    std::vector<qorvax::Object*> Channels() const { return {positions, colors, uv0, uv1, normals, tangents}; }
    void Split(qorvax::List<te::UIVertex>* vertices) const
    {
        CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(scripting_detail::Engine(vertices), scripting_detail::Engine(positions),
                                                           scripting_detail::Engine(colors), scripting_detail::Engine(uv0), scripting_detail::Engine(uv1),
                                                           scripting_detail::Engine(normals), scripting_detail::Engine(tangents));
        CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(scripting_detail::Engine(vertices), scripting_detail::Engine(indices));
    }
    void Create(qorvax::List<te::UIVertex>* vertices) const
    {
        CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(scripting_detail::Engine(vertices), scripting_detail::Engine(positions),
                                                           scripting_detail::Engine(colors), scripting_detail::Engine(uv0), scripting_detail::Engine(uv1),
                                                           scripting_detail::Engine(normals), scripting_detail::Engine(tangents),
                                                           scripting_detail::Engine(indices));
    }
};
} // namespace

TEST_F(TextGeneratorBindings, SplittingAnEmptyListEmptiesEveryStream)
{
    Streams streams;
    for (qorvax::Object* channel : streams.Channels())
        GetScriptingListFields(scripting_detail::Engine(channel))->size = 0;
    std::vector<int32_t> versions;
    for (qorvax::Object* channel : streams.Channels())
        versions.push_back(GetScriptingListFields(scripting_detail::Engine(channel))->version);
    streams.Split(ListWithCapacity<te::UIVertex>(0));
    const std::vector<qorvax::Object*> channels = streams.Channels();
    for (size_t i = 0; i < channels.size(); ++i)
    {
        EXPECT_EQ(GetScriptingListFields(scripting_detail::Engine(channels[i]))->size, 0) << i;
        EXPECT_EQ(GetScriptingListFields(scripting_detail::Engine(channels[i]))->version, versions[i] + 1) << i;
    }
    EXPECT_EQ(streams.indices->get_Count(), 0);
}

TEST_F(TextGeneratorBindings, SplitThenExpandGivesTheSameVertices)
{
    auto* vertices = ListWithCapacity<te::UIVertex>(0);
    for (float seed : {1.0f, 20.0f, 40.0f, 60.0f, 80.0f})
        vertices->Add(Vertex(seed));
    Streams streams;
    // A larger backing array is kept.
    auto* positions = ListWithCapacity<te::Vector3>(32);
    streams.positions = positions;
    qorvax::Array<te::Vector3>* kept = positions->_items;
    streams.Split(vertices);
    EXPECT_EQ(positions->_items, kept);
    EXPECT_EQ(positions->get_Count(), 5);
    EXPECT_EQ(streams.colors->_items->Length(), 5);
    ASSERT_EQ(streams.indices->get_Count(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(streams.indices->get_Item(i), i);
    EXPECT_FLOAT_EQ(streams.tangents->get_Item(2).w, 53.0f);

    auto* rebuilt = ListWithCapacity<te::UIVertex>(0);
    streams.Create(rebuilt);
    ASSERT_EQ(rebuilt->get_Count(), 5);
    EXPECT_EQ(std::memcmp(rebuilt->_items->Data(), vertices->_items->Data(), 5 * sizeof(te::UIVertex)), 0);

    // Indices pick stream items in their order.
    streams.indices->Clear();
    for (int32_t i : {4, 0, 4})
        streams.indices->Add(i);
    streams.Create(rebuilt);
    ASSERT_EQ(rebuilt->get_Count(), 3);
    EXPECT_EQ(std::memcmp(&rebuilt->_items->Data()[0], &vertices->_items->Data()[4], sizeof(te::UIVertex)), 0);
    EXPECT_EQ(std::memcmp(&rebuilt->_items->Data()[1], &vertices->_items->Data()[0], sizeof(te::UIVertex)), 0);
}

TEST_F(TextGeneratorBindings, AnIndexPastAStreamIsRefusedAndChangesNothing)
{
    auto* vertices = ListWithCapacity<te::UIVertex>(0);
    for (float seed : {1.0f, 20.0f, 40.0f})
        vertices->Add(Vertex(seed));
    Streams streams;
    streams.Split(vertices);
    streams.uv1->RemoveAt(2);
    for (int32_t bad : {2, -1, 3})
    {
        streams.indices->Clear();
        streams.indices->Add(0);
        streams.indices->Add(bad);
        const int32_t version = vertices->_version;
        const TextCallRaised raised = RaisedWith([&] { streams.Create(vertices); });
        EXPECT_EQ(raised.className, "System.ArgumentOutOfRangeException") << bad;
        EXPECT_EQ(vertices->_version, version);
        EXPECT_EQ(vertices->get_Count(), 3);
    }
}
