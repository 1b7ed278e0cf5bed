// The immediate-mode GUI's managed event, styles, skins and settings over the native GUI state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Qorvax/Heap.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Textures/Texture2D.h"

using TovraEngine::Event;
using TovraEngine::GUISkin;

namespace
{
std::string RaisedExceptionClass(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

InputEvent& NativeEvent(Event* event)
{
    return *reinterpret_cast<InputEvent*>(event->m_Ptr.value);
}

::GUIStyle& NativeStyle(TovraEngine::GUIStyle* style)
{
    return *reinterpret_cast<::GUIStyle*>(style->m_Ptr.value);
}

// Display 0 in a GUI pass (the mouse inside its root clip) on a clock moved by hand.
class GUIApi : public imgui_tests::GUIWorld
{
protected:
    static uint64_t Ticks() { return uint64_t(std::llround(s_Now * 1e9)); }
    static bool Timebase(uint32_t* numerator, uint32_t* denominator)
    {
        *numerator = *denominator = 1;
        return true;
    }
    void SetUp() override
    {
        GUIWorld::SetUp();
        m_Layer = GetDefaultPlatformLayer();
        m_Layer.GetTicks = &Ticks;
        m_Layer.GetTimebase = &Timebase;
        s_Now = 100.0;
        SetPlatformLayer(&m_Layer);
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        m_Time->Reset();
        m_Time->ResetClocks(true);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        m_SavedSkin = GUISkin::s_Current;
        m_Probe.type = kInputEventRepaint;
        m_Probe.mousePosition = Vector2f(3, 4);
        GetIMGUIState(0).clipStack.BeginOnGUI(m_Probe);
    }
    void TearDown() override
    {
        GetIMGUIState(0).clipStack.EndOnGUI(m_Probe);
        GUISkin::s_Current = m_SavedSkin;
        SetGlobalManagerSlot(kTimeManager, nullptr);
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
        SetPlatformLayer(nullptr);
        GUIWorld::TearDown();
    }
    GUISkin* NewSkin()
    {
        GUISkin* skin = TovraEngine::ScriptableObject::CreateInstance<GUISkin>();
        EXPECT_NE(skin, nullptr);
        m_Objects.push_back(skin->GetInstanceID());
        return skin;
    }
    Event* ManagedEvent(int type, int modifiers = 0, uint16_t keyCode = 0, Vector2f mouse = Vector2f())
    {
        Event* event = qorvax::New<Event>(0);
        InputEvent& native = NativeEvent(event);
        native.type = type;
        native.modifiers = modifiers;
        native.keyCode = keyCode;
        native.mousePosition = mouse;
        return event;
    }
    static double s_Now;
    PlatformLayer m_Layer;
    TimeManager* m_Time = nullptr;
    GUISkin* m_SavedSkin = nullptr;
    InputEvent m_Probe;
};
double GUIApi::s_Now = 0.0;
} // namespace

TEST_F(GUIApi, EventEqualityIgnoresOnlyModifier0x20AndNeedsAKeyOrMouseKind)
{
    Event* repaint = ManagedEvent(kInputEventRepaint);
    EXPECT_TRUE(repaint->Equals(repaint));
    EXPECT_FALSE(repaint->Equals(ManagedEvent(kInputEventRepaint)));
    EXPECT_FALSE(repaint->Equals(nullptr));
    EXPECT_FALSE(repaint->Equals(qorvax::StringNew("7")));

    Event* press = ManagedEvent(kInputEventMouseDown, 0x1, 0, Vector2f(3, 4));
    EXPECT_TRUE(press->Equals(ManagedEvent(kInputEventMouseDown, 0x21, 0, Vector2f(3, 4))));
    EXPECT_FALSE(press->Equals(ManagedEvent(kInputEventMouseDown, 0x3, 0, Vector2f(3, 4))));
    EXPECT_FALSE(press->Equals(ManagedEvent(kInputEventMouseDown, 0x1, 0, Vector2f(3, 4.01f))));
    EXPECT_FALSE(press->Equals(ManagedEvent(kInputEventMouseUp, 0x1, 0, Vector2f(3, 4))));
    EXPECT_TRUE(ManagedEvent(kInputEventKeyDown, 0, 32)->Equals(ManagedEvent(kInputEventKeyDown, 0x20, 32)));
    EXPECT_FALSE(ManagedEvent(kInputEventKeyDown, 0, 32)->Equals(ManagedEvent(kInputEventKeyDown, 0, 33)));
}

TEST_F(GUIApi, EventHashesAndTextForms)
{
    EXPECT_EQ(ManagedEvent(kInputEventKeyDown, 1, 32)->GetHashCode(), 1185);
    EXPECT_EQ(ManagedEvent(kInputEventRepaint, 0)->GetHashCode(), 37);
    Event* key = ManagedEvent(kInputEventKeyDown, 2, 97);
    NativeEvent(key).character = 'a';
    EXPECT_EQ(key->ToString()->ToUTF8(), "Event:4   Character:97   Modifiers:2   KeyCode:97");
    Event* command = ManagedEvent(13);
    NativeEvent(command).SetCommandName("Copy");
    EXPECT_EQ(command->get_commandName()->ToUTF8(), "Copy");
    EXPECT_NE(command->ToString()->ToUTF8().find("Copy"), std::string::npos);
    EXPECT_EQ(ManagedEvent(kInputEventLayout)->ToString()->ToUTF8(), "8");
    Event* moved = ManagedEvent(kInputEventMouseDrag, 0, 0, Vector2f(1.5f, 2));
    EXPECT_TRUE(moved->get_isMouseEvent());
    EXPECT_FALSE(moved->get_isKeyEvent());
    EXPECT_EQ(moved->get_mousePosition().x, 1.5f);
}

TEST_F(GUIApi, TheMasterEventIsMadeOnceAndBecomesTheDisplaysCurrentEvent)
{
    Event::Internal_MakeMasterEventCurrent(0);
    Event* master = Event::get_current();
    ASSERT_NE(master, nullptr);
    Event::Internal_MakeMasterEventCurrent(1);
    EXPECT_EQ(Event::get_current(), master);
    EXPECT_EQ(NativeEvent(master).displayIndex, 1);
    EXPECT_EQ(&GetIMGUIState(1).GetCurrentEvent(), &NativeEvent(master));
    Event::Internal_MakeMasterEventCurrent(0);
}

TEST_F(GUIApi, ASetNativeEventHandleNamesOnlyEventsTheGUIMade)
{
    static qorvax::InternalCall<void(intptr_t)> s_Set("TovraEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
    InputEvent* before = &GetIMGUIState(0).GetCurrentEvent();
    InputEvent stranger(0);
    EXPECT_EQ(RaisedExceptionClass([&] { s_Set(reinterpret_cast<intptr_t>(&stranger)); }),
              "System.ArgumentException");
    EXPECT_EQ(RaisedExceptionClass([&] { s_Set(0); }), "System.ArgumentException");
    EXPECT_EQ(&GetIMGUIState(0).GetCurrentEvent(), before);
    // An event made by script and made current is dropped from the state when it is freed.
    Event* own = ManagedEvent(kInputEventKeyDown);
    s_Set(own->m_Ptr.value);
    EXPECT_EQ(&GetIMGUIState(0).GetCurrentEvent(), &NativeEvent(own));
    own->Finalize();
    EXPECT_NE(&GetIMGUIState(0).GetCurrentEvent(), nullptr);
    EXPECT_EQ(GetIMGUIState(0).GetCurrentEvent().type, kInputEventIgnore);
    EXPECT_EQ(RaisedExceptionClass([&] { own->get_type(); }), "System.NullReferenceException");
    Event::Internal_MakeMasterEventCurrent(0);
}

TEST_F(GUIApi, ADisabledGUIFiltersInputButNotRepaints)
{
    Event* key = ManagedEvent(kInputEventKeyDown);
    Event* repaint = ManagedEvent(kInputEventRepaint);
    EXPECT_EQ(key->get_type(), kInputEventKeyDown);
    GetIMGUIState(0).onGUIState.enabled = 0;
    EXPECT_EQ(key->get_type(), kInputEventIgnore);
    EXPECT_EQ(key->get_rawType(), kInputEventKeyDown);
    EXPECT_EQ(key->GetTypeForControl(5), kInputEventIgnore);
    EXPECT_EQ(repaint->get_type(), kInputEventRepaint);
    EXPECT_FALSE(key->get_isKeyEvent());
    key->Use();
    EXPECT_EQ(key->get_rawType(), kInputEventUsed);
}

TEST_F(GUIApi, PopEventTakesTheOldestQueuedEventOrChangesNothing)
{
    GUIEventManager& queue = GetGUIEventManager();
    queue.Clear();
    Event* event = ManagedEvent(kInputEventRepaint, 3);
    EXPECT_FALSE(Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), kInputEventRepaint);
    EXPECT_EQ(event->get_modifiers(), 3);
    InputEvent queued(0);
    queued.type = kInputEventKeyDown;
    queued.keyCode = 13;
    queue.QueueEvent(queued);
    EXPECT_TRUE(Event::PopEvent(event));
    EXPECT_EQ(event->get_keyCode(), 13);
    EXPECT_EQ(queue.GetEventCount(), 0);
    EXPECT_EQ(RaisedExceptionClass([] { Event::PopEvent(nullptr); }), "System.NullReferenceException");
}

TEST_F(GUIApi, LineHeightRoundsHalvesToEven)
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(
        ::Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TovraEngine::GUIStyle* style = qorvax::New<TovraEngine::GUIStyle>();
    NativeStyle(style).m_Font.SetInstanceID(font->GetInstanceID());
    font->SetLineSpacing(12.5f);
    EXPECT_EQ(style->get_lineHeight(), 12.0f);
    font->SetLineSpacing(13.5f);
    EXPECT_EQ(style->get_lineHeight(), 14.0f);
    EXPECT_EQ(style->get_font()->GetInstanceID(), font->GetInstanceID());
    DestroyObjectWithChecks(font, true);
}

TEST_F(GUIApi, StylePropertiesOffsetsAndOuterSize)
{
    TovraEngine::GUIStyle* style = qorvax::New<TovraEngine::GUIStyle>();
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_TRUE(style->get_richText());
    TovraEngine::RectOffset* padding = style->get_padding();
    EXPECT_EQ(style->get_padding(), padding);
    padding->set_left(1);
    padding->set_right(2);
    padding->set_top(3);
    padding->set_bottom(4);
    EXPECT_EQ(NativeStyle(style).m_Insets[::GUIStyle::kPadding].GetVertical(), 7);
    const TovraEngine::Vector2 outer = style->CalcOuterSize({10.2f, 5.0f});
    EXPECT_EQ(outer.x, 14.0f);
    EXPECT_EQ(outer.y, 12.0f);
    style->set_fixedHeight(30.0f);
    EXPECT_EQ(style->CalcOuterSize({10.2f, 5.0f}).y, 30.0f);
    EXPECT_FALSE(style->get_heightDependsOnWidth());
    style->set_fixedHeight(0.0f);
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_heightDependsOnWidth());
    style->set_imagePosition(2);
    EXPECT_FALSE(style->get_heightDependsOnWidth());
    style->set_contentOffset({2.0f, -1.0f});
    EXPECT_EQ(style->get_contentOffset().y, -1.0f);
    style->set_clipOffset({5.0f, 6.0f});
    EXPECT_EQ(NativeStyle(style).m_ClipOffset.y, 6.0f);
    style->set_name(qorvax::StringNew("panel"));
    EXPECT_EQ(style->ToString()->ToUTF8(), "GUIStyle 'panel'");
    EXPECT_EQ(padding->ToString()->ToUTF8(), "RectOffset (l:1 r:2 t:3 b:4)");
}

TEST_F(GUIApi, ACopiedStyleIsIndependentAndStatesAssignByValue)
{
    TovraEngine::GUIStyle* original = qorvax::New<TovraEngine::GUIStyle>();
    original->set_name(qorvax::StringNew("first"));
    original->get_margin()->set_left(9);
    TovraEngine::GUIStyle* copy = qorvax::New<TovraEngine::GUIStyle>(original);
    copy->set_name(qorvax::StringNew("second"));
    copy->get_margin()->set_left(1);
    EXPECT_EQ(original->get_name()->ToUTF8(), "first");
    EXPECT_EQ(original->get_margin()->get_left(), 9);
    EXPECT_EQ(RaisedExceptionClass([] { qorvax::New<TovraEngine::GUIStyle>(static_cast<TovraEngine::GUIStyle*>(nullptr)); }),
              "System.NullReferenceException");

    TovraEngine::GUIStyleState* own = qorvax::New<TovraEngine::GUIStyleState>();
    own->set_textColor({0.25f, 0.5f, 0.75f, 1.0f});
    copy->set_hover(own);
    EXPECT_EQ(NativeStyle(copy).m_States[::GUIStyle::kHover].m_TextColor.g, 0.5f);
    own->set_textColor({1, 1, 1, 1});
    EXPECT_EQ(NativeStyle(copy).m_States[::GUIStyle::kHover].m_TextColor.g, 0.5f);
    EXPECT_EQ(RaisedExceptionClass([&] { copy->set_normal(nullptr); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedExceptionClass([&] { copy->set_border(nullptr); }), "System.NullReferenceException");
}

TEST_F(GUIApi, StateAndInsetIndexesOutsideTheirRangesAreRefused)
{
    static qorvax::InternalCall<intptr_t(TovraEngine::GUIStyle*, int32_t)> s_StatePtr(
        "TovraEngine.GUIStyle::GetStyleStatePtr(System.Int32)");
    static qorvax::InternalCall<void(TovraEngine::GUIStyle*, int32_t, intptr_t)> s_AssignState(
        "TovraEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)");
    static qorvax::InternalCall<intptr_t(TovraEngine::GUIStyle*, int32_t)> s_OffsetPtr(
        "TovraEngine.GUIStyle::GetRectOffsetPtr(System.Int32)");
    static qorvax::InternalCall<void(TovraEngine::GUIStyle*, int32_t, intptr_t)> s_AssignOffset(
        "TovraEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)");
    TovraEngine::GUIStyle* style = qorvax::New<TovraEngine::GUIStyle>();
    const ::GUIStyle before = NativeStyle(style);
    EXPECT_EQ(s_StatePtr(style, 8), 0);
    EXPECT_EQ(s_StatePtr(style, -1), 0);
    EXPECT_EQ(s_OffsetPtr(style, 4), 0);
    EXPECT_EQ(style->GetState(8), nullptr);
    EXPECT_EQ(style->GetOffset(4), nullptr);
    TovraEngine::GUIStyleState* red = qorvax::New<TovraEngine::GUIStyleState>();
    red->set_textColor({1, 0, 0, 1});
    TovraEngine::RectOffset* wide = qorvax::New<TovraEngine::RectOffset>();
    wide->set_left(50);
    s_AssignState(style, 8, red->m_Ptr.value);
    s_AssignOffset(style, 4, wide->m_Ptr.value);
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
        EXPECT_EQ(NativeStyle(style).m_States[i].m_TextColor.r, before.m_States[i].m_TextColor.r);
    for (int i = 0; i < ::GUIStyle::kInsetCount; ++i)
        EXPECT_TRUE(NativeStyle(style).m_Insets[i] == before.m_Insets[i]);
}

// Under AddressSanitizer a borrowed offset freed by its finaliser is a bad free, and an own one
// left unfreed is a leak.
TEST_F(GUIApi, OnlyOffsetsAndStatesOwningTheirDataFreeItWhenCollected)
{
    TovraEngine::GUIStyle* style = qorvax::New<TovraEngine::GUIStyle>();
    qorvax::GCHandle keep = qorvax::GCHandleNew(style);
    style->get_border()->set_top(6);
    for (int i = 0; i < 4; ++i)
    {
        qorvax::New<TovraEngine::RectOffset>(static_cast<qorvax::Object*>(style), style->get_border()->m_Ptr);
        qorvax::New<TovraEngine::RectOffset>()->set_left(i);
        TovraEngine::GUIStyleState::FromStyle(style, {reinterpret_cast<intptr_t>(&NativeStyle(style).m_States[0])});
        qorvax::New<TovraEngine::GUIStyleState>();
    }
    qorvax::GCCollect();
    qorvax::WaitForPendingFinalizers();
    EXPECT_EQ(style->get_border()->get_top(), 6);
    EXPECT_EQ(NativeStyle(style).m_Insets[::GUIStyle::kBorder].top, 6);
    qorvax::GCHandleFree(keep);
}

TEST_F(GUIApi, TheSkinTableTakesBuiltInNamesThenCustomStylesInAnyCase)
{
    GUISkin* skin = NewSkin();
    TovraEngine::GUIStyle* custom = qorvax::New<TovraEngine::GUIStyle>();
    custom->set_name(qorvax::StringNew("BUTTON"));
    TovraEngine::GUIStyle* extra = qorvax::New<TovraEngine::GUIStyle>();
    extra->set_name(qorvax::StringNew("Badge"));
    auto* customs = qorvax::NewArray<TovraEngine::GUIStyle*>(3);
    customs->Data()[0] = custom;
    customs->Data()[2] = extra;
    skin->set_customStyles(customs);
    EXPECT_EQ(skin->FindStyle(qorvax::StringNew("button")), custom);
    EXPECT_EQ(skin->FindStyle(qorvax::StringNew("bAdGe")), extra);
    EXPECT_EQ(skin->FindStyle(qorvax::StringNew("Label")), skin->get_label());
    EXPECT_EQ(skin->get_label()->get_name()->ToUTF8(), "label");
    EXPECT_EQ(skin->get_window()->get_name()->ToUTF8(), "window");
    EXPECT_EQ(skin->GetStyles()->Length(), GUISkin::kSlotCount + 1);
    for (int slot = 0; slot < GUISkin::kSlotCount; ++slot)
        EXPECT_NE(skin->GetSlot(slot), nullptr) << slot;
    EXPECT_EQ(std::string(GUISkin::kSlotNames[1]), "button");
    EXPECT_EQ(std::string(GUISkin::kSlotNames[2]), "toggle");
    EXPECT_EQ(std::string(GUISkin::kSlotNames[3]), "label");
    EXPECT_EQ(std::string(GUISkin::kSlotNames[6]), "window");
    // A new built-in slot value is entered under the slot's name.
    TovraEngine::GUIStyle* toggle = qorvax::New<TovraEngine::GUIStyle>();
    skin->set_toggle(toggle);
    EXPECT_EQ(skin->FindStyle(qorvax::StringNew("Toggle")), toggle);
}

TEST_F(GUIApi, AnUnknownStyleNameWarnsAndGivesTheRedErrorStyle)
{
    GUISkin* skin = NewSkin();
    device_test::LogCapture log;
    TovraEngine::GUIStyle* style = skin->GetStyle(qorvax::StringNew("nothing"));
    EXPECT_EQ(style, GUISkin::get_errorStyle());
    EXPECT_EQ(log.CountContaining("nothing"), 1);
    EXPECT_TRUE(style->get_stretchHeight());
    const ColorRGBAf red = NativeStyle(style).m_States[::GUIStyle::kNormal].m_TextColor;
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(skin->FindStyle(qorvax::StringNew("nothing")), nullptr);

    // By name: through the current skin, or the error style without one.
    GUISkin::s_Current = nullptr;
    EXPECT_EQ(TovraEngine::GUIStyle::FromName(qorvax::StringNew("label")), GUISkin::get_errorStyle());
    skin->Activate();
    EXPECT_EQ(GUISkin::get_current(), skin);
    EXPECT_EQ(TovraEngine::GUIStyle::FromName(qorvax::StringNew("LABEL")), skin->get_label());

    // A destroyed skin finds nothing.
    DestroyObjectWithChecks(FindInstanceIDInMap(skin->GetInstanceID()), true);
    EXPECT_EQ(skin->FindStyle(qorvax::StringNew("label")), nullptr);
    EXPECT_EQ(log.CountContaining("GUISkin is NULL"), 1);
}

TEST_F(GUIApi, TheSkinsFontBecomesTheDefaultFontWhenItIsCurrent)
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(
        ::Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(font->GetInstanceID());
    const int savedDefault = GetGUIDefaultFont();
    GUISkin* skin = NewSkin();
    auto* managedFont = static_cast<TovraEngine::Font*>(scripting_detail::Kit(GetOrCreateScriptingWrapper(font)));
    skin->set_font(managedFont);
    EXPECT_EQ(GetGUIDefaultFont(), savedDefault);
    skin->Activate();
    EXPECT_EQ(GetGUIDefaultFont(), font->GetInstanceID());
    skin->set_font(nullptr);
    EXPECT_EQ(GetGUIDefaultFont(), 0);
    SetGUIDefaultFont(savedDefault);
}

TEST_F(GUIApi, TheCursorShowsInTheFirstHalfOfEachBlinkPeriod)
{
    GUISkin* skin = NewSkin();
    skin->get_settings()->m_CursorFlashSpeed = 1.0f;
    skin->get_settings()->m_CursorColor = {0.0f, 1.0f, 0.0f, 1.0f};
    skin->Activate();
    const struct
    {
        double seconds;
        float alpha;
    } cases[] = {{0.2, 1.0f}, {0.49, 1.0f}, {0.51, 0.0f}, {0.9, 0.0f}, {1.3, 1.0f}, {7.75, 0.0f}};
    for (const auto& c : cases)
    {
        s_Now = 100.0 + c.seconds;
        EXPECT_EQ(TovraEngine::GUIStyle::CursorColorNow().a, c.alpha) << c.seconds;
    }
    // Speed 0 never blinks; a negative one falls back to the platform's two seconds.
    skin->get_settings()->m_CursorFlashSpeed = 0.0f;
    EXPECT_EQ(TovraEngine::GUIStyle::CursorColorNow().g, 1.0f);
    skin->get_settings()->m_CursorFlashSpeed = -1.0f;
    EXPECT_EQ(skin->get_settings()->get_cursorFlashSpeed(), 2.0f);
    s_Now = 102.5;
    EXPECT_EQ(TovraEngine::GUIStyle::CursorColorNow().a, 1.0f);
}

TEST_F(GUIApi, TheAfterLoadingHookTakesTheStoredFontAndBackgrounds)
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(
        ::Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(font->GetInstanceID());
    auto* texture = static_cast<Texture2D*>(
        ::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(texture->GetInstanceID());
    TovraEngine::GUIStyle* style = qorvax::New<TovraEngine::GUIStyle>();
    NativeStyle(style).m_Font.SetInstanceID(font->GetInstanceID());
    NativeStyle(style).m_States[::GUIStyle::kHover].m_Background.SetInstanceID(texture->GetInstanceID());
    style->InternalOnAfterDeserialize();
    ASSERT_NE(style->m_FontInternal, nullptr);
    EXPECT_EQ(style->m_FontInternal->GetInstanceID(), font->GetInstanceID());
    ASSERT_NE(style->get_hover()->get_background(), nullptr);
    EXPECT_EQ(style->get_hover()->get_background()->GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(style->get_normal()->get_background(), nullptr);
}

TEST_F(GUIApi, DrawingWithoutContentLogsAndDrawsNothing)
{
    TovraEngine::GUIStyle* style = qorvax::New<TovraEngine::GUIStyle>();
    device_test::LogCapture log;
    style->DrawForControlOn({0, 0, 10, 10}, nullptr, 1, false);
    EXPECT_EQ(log.CountContaining("GUIContent that is null"), 1);
    // Empty content draws and measures nothing, and is no null content.
    style->Draw({0, 0, 10, 10}, false, false, false, false);
    EXPECT_EQ(style->CalcSize(TovraEngine::GUIContent::get_none()).x, 0.0f);
    EXPECT_EQ(log.CountContaining("GUIContent"), 1);
}

TEST_F(GUIApi, ASkinsStoredFieldsSurviveWriteThenRead)
{
    GUISkin* stored = NewSkin();
    TovraEngine::GUIStyle* badge = qorvax::New<TovraEngine::GUIStyle>();
    badge->set_name(qorvax::StringNew("Badge"));
    badge->get_margin()->set_left(3);
    badge->get_hover()->set_textColor({0.0f, 0.5f, 1.0f, 1.0f});
    auto* customs = qorvax::NewArray<TovraEngine::GUIStyle*>(1);
    customs->Data()[0] = badge;
    stored->set_customStyles(customs);
    stored->get_button()->set_fixedHeight(22.0f);
    stored->get_settings()->m_CursorFlashSpeed = 1.5f;

    ScriptingClassPtr skinClass = scripting_detail::Engine(qorvax::ClassOf<GUISkin>());
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    TransferScriptData(write, scripting_detail::Engine(stored), skinClass, nullptr);
    write.CompleteWriting();

    GUISkin* loaded = NewSkin();
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, buffer.size());
    TransferScriptData(read, scripting_detail::Engine(loaded), skinClass, nullptr);
    EXPECT_EQ(read.EndReading(), buffer.size());
    loaded->OnEnable();
    TovraEngine::GUIStyle* found = loaded->FindStyle(qorvax::StringNew("BADGE"));
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, badge);
    EXPECT_EQ(found->get_margin()->get_left(), 3);
    EXPECT_EQ(NativeStyle(found).m_States[::GUIStyle::kHover].m_TextColor.b, 1.0f);
    EXPECT_EQ(loaded->get_button()->get_fixedHeight(), 22.0f);
    EXPECT_EQ(loaded->get_settings()->get_cursorFlashSpeed(), 1.5f);
}
