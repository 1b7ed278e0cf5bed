#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptSerializationTestClasses.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

using namespace SerializationTests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;

namespace
{
class ArrayMarshalling : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializationTestWorld();
        m_Manager = std::make_unique<bridge_tests::ReadyManager>(
            std::vector<std::string>{"TovraEngine.dll", "SerializationTests.dll"});
    }
    void TearDown() override { m_Manager.reset(); }

    std::unique_ptr<bridge_tests::ReadyManager> m_Manager;
};

template <class T> qorvax::Object* AsObject(T* object)
{
    return object;
}
qorvax::Object* AsObject(ScriptingObjectPtr object)
{
    return reinterpret_cast<qorvax::Object*>(object);
}
ScriptingObjectPtr AsScriptingArrayItem(qorvax::Object* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

// Fills a buffer of n values whose bytes differ element to element, copies it into a new managed
// array and back, and compares bytes both ways.
template <class Native, class Managed> void ExpectBitwiseRoundTrip(size_t count)
{
    static_assert(sizeof(Native) == sizeof(Managed), "identical native and managed layouts");
    ScriptingNativeBuffer<Native> buffer = MakeScriptingNativeBuffer<Native>();
    buffer.resize_initialized(count, Native());
    unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    for (size_t i = 0; i < count * sizeof(Native); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    ScriptingArraySlot slot;
    CopyNativeArrayToScriptingArray(buffer, slot, ClassPtr<Managed>());
    ASSERT_NE(slot.array, nullptr);
    ASSERT_EQ(slot.count, int32_t(count));
    EXPECT_EQ(ScriptingArrayLength(slot.array), count);
    EXPECT_EQ(ScriptingObjectGetClass(slot.array), ScriptingArrayClassGet(ClassPtr<Managed>(), 1));
    if (count == 0) return;
    EXPECT_EQ(std::memcmp(ScriptingArrayElementAddress(slot.array, 0, sizeof(Managed)), buffer.data(),
                          count * sizeof(Native)),
              0)
        << typeid(Native).name();

    ScriptingNativeBuffer<Native> back = MakeScriptingNativeBuffer<Native>();
    back.resize_initialized(count + 4, Native()); // surplus elements are dropped
    CopyScriptingArrayToNativeArray(back, slot);
    ASSERT_EQ(back.size(), count);
    EXPECT_EQ(std::memcmp(back.data(), buffer.data(), count * sizeof(Native)), 0) << typeid(Native).name();
}
} // namespace

TEST_F(ArrayMarshalling, BitwiseKindsCopyByteForByteBothWays)
{
    ExpectBitwiseRoundTrip<int8_t, int8_t>(5);
    ExpectBitwiseRoundTrip<uint8_t, uint8_t>(5);
    ExpectBitwiseRoundTrip<uint8_t, bool>(0);
    ExpectBitwiseRoundTrip<int16_t, int16_t>(3);
    ExpectBitwiseRoundTrip<uint16_t, char16_t>(3);
    ExpectBitwiseRoundTrip<int32_t, int32_t>(3);
    ExpectBitwiseRoundTrip<uint32_t, uint32_t>(3);
    ExpectBitwiseRoundTrip<int64_t, int64_t>(3);
    ExpectBitwiseRoundTrip<uint64_t, uint64_t>(3);
    ExpectBitwiseRoundTrip<float, float>(3);
    ExpectBitwiseRoundTrip<double, double>(3);
    ExpectBitwiseRoundTrip<Vector3f, TovraEngine::Vector3>(3);
    ExpectBitwiseRoundTrip<Vector2f, TovraEngine::Vector2>(3);
    ExpectBitwiseRoundTrip<Vector4f, TovraEngine::Vector4>(3);
    ExpectBitwiseRoundTrip<Rectf, TovraEngine::Rect>(3);
    ExpectBitwiseRoundTrip<Quaternionf, TovraEngine::Quaternion>(3);
    ExpectBitwiseRoundTrip<Matrix4x4f, TovraEngine::Matrix4x4>(2);
    ExpectBitwiseRoundTrip<AABB, TovraEngine::Bounds>(3);
    ExpectBitwiseRoundTrip<ColorRGBAf, TovraEngine::Color>(3);
    ExpectBitwiseRoundTrip<ColorRGBA32, TovraEngine::Color32>(3);
    ExpectBitwiseRoundTrip<BitField, TovraEngine::LayerMask>(3);
}

TEST_F(ArrayMarshalling, AnArrayOfTheSameLengthIsReusedAndAnyOtherReplaced)
{
    ScriptingNativeBuffer<int32_t> three = MakeScriptingNativeBuffer<int32_t>();
    for (int32_t v : {7, 8, 9})
        three.push_back(v);

    qorvax::Array<int32_t>* same = qorvax::NewArray<int32_t>(3);
    ScriptingArraySlot slot{AsScriptingArrayItem(same), 3};
    CopyNativeArrayToScriptingArray(three, slot, ClassPtr<int32_t>());
    EXPECT_EQ(slot.array, AsScriptingArrayItem(same));
    EXPECT_EQ((std::vector<int32_t>(same->begin(), same->end())), (std::vector<int32_t>{7, 8, 9}));

    qorvax::Array<int32_t>* five = qorvax::NewArray<int32_t>(5);
    slot = {AsScriptingArrayItem(five), 5};
    CopyNativeArrayToScriptingArray(three, slot, ClassPtr<int32_t>());
    ASSERT_NE(slot.array, AsScriptingArrayItem(five));
    EXPECT_EQ(slot.count, 3);
    EXPECT_EQ(ScriptingArrayLength(slot.array), 3u);
    EXPECT_EQ((std::vector<int32_t>(five->begin(), five->end())), (std::vector<int32_t>(5, 0)));

    ScriptingArraySlot empty; // a null field
    CopyNativeArrayToScriptingArray(MakeScriptingNativeBuffer<int32_t>(), empty, ClassPtr<int32_t>());
    ASSERT_NE(empty.array, nullptr);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(ScriptingArrayLength(empty.array), 0u);
}

TEST_F(ArrayMarshalling, AListKeepsItsBackingArrayOnlyWhileTheItemCountHolds)
{
    ListScript* script = qorvax::New<ListScript>();
    script->numbers = qorvax::New<qorvax::List<int32_t>>();
    script->numbers->set_Capacity(8);
    script->numbers->Add(1);
    script->numbers->Add(2);
    (*script->numbers->_items)[5] = 55;
    qorvax::Array<int32_t>* backing = script->numbers->_items;

    FieldCommandData field;
    ScriptingFieldPtr numbers = ScriptingClassGetField(ClassPtr<ListScript>(), "numbers");
    field.field = numbers;
    field.typeClass = ScriptingClassFromType(ScriptingFieldGetType(numbers));
    field.typeCode = ScriptingTypeGetTypeEnum(ScriptingFieldGetType(numbers));
    field.fieldOffset = ScriptingFieldGetOffset(numbers);
    CommandExecutionContext context;
    context.base = script;
    context.klass = ClassPtr<ListScript>();

    auto read = [&](std::vector<int32_t> values) {
        ScriptArrayFieldAccessor accessor;
        accessor.Init(context, field);
        ScriptingArraySlot slot = accessor.Get();
        ScriptingNativeBuffer<int32_t> buffer = MakeScriptingNativeBuffer<int32_t>();
        for (int32_t v : values)
            buffer.push_back(v);
        CopyNativeArrayToScriptingArray(buffer, slot, accessor.GetElementClass());
        accessor.Set(slot);
    };

    read({10, 20});
    EXPECT_EQ(script->numbers->_items, backing);
    EXPECT_EQ(script->numbers->_size, 2);
    EXPECT_EQ((std::vector<int32_t>(backing->begin(), backing->begin() + 6)),
              (std::vector<int32_t>{10, 20, 0, 0, 0, 55}));

    read({10, 20, 30});
    ASSERT_NE(script->numbers->_items, backing);
    EXPECT_EQ(script->numbers->_items->Length(), 3);
    EXPECT_EQ(script->numbers->_size, 3);
    EXPECT_EQ(script->numbers->get_Item(2), 30);

    // A null list field gets a list of its own once its array is set.
    script->numbers = nullptr;
    read({4});
    ASSERT_NE(script->numbers, nullptr);
    EXPECT_EQ(script->numbers->_size, 1);
    EXPECT_EQ(script->numbers->get_Item(0), 4);
}

TEST_F(ArrayMarshalling, StringsStopAtTheirFirstZeroAndNullElementsReadEmpty)
{
    ScriptingNativeBuffer<std::string> buffer = MakeScriptingNativeBuffer<std::string>();
    buffer.push_back("plain");
    buffer.push_back(std::string("cut\0here", 8));
    buffer.push_back("\xC3\xA9t\xC3\xA9");
    ScriptingArraySlot slot;
    CopyNativeArrayToScriptingArray(buffer, slot, ClassPtr<qorvax::String>());
    ASSERT_EQ(slot.count, 3);
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingArrayGetRef(slot.array, 1)), "cut");
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingArrayGetRef(slot.array, 2)), "\xC3\xA9t\xC3\xA9");

    ScriptingArraySetRef(slot.array, 0, nullptr);
    ScriptingArraySetRef(slot.array, 1, ScriptingStringNewLength("a\0b", 3));
    ScriptingNativeBuffer<std::string> back = MakeScriptingNativeBuffer<std::string>();
    CopyScriptingArrayToNativeArray(back, slot);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], "");
    EXPECT_EQ(back[1], "a");
    EXPECT_EQ(back[2], "\xC3\xA9t\xC3\xA9");
}

TEST_F(ArrayMarshalling, ValueObjectElementsAreMadeWhenNullAndDefaultWhenWrittenNull)
{
    ScriptingNativeBuffer<RectOffset> offsets = MakeScriptingNativeBuffer<RectOffset>();
    offsets.push_back(RectOffset{1, 2, 3, 4});
    offsets.push_back(RectOffset{5, 6, 7, 8});
    TovraEngine::RectOffset* existing = qorvax::New<TovraEngine::RectOffset>();
    qorvax::Array<TovraEngine::RectOffset*>* array = qorvax::NewArray<TovraEngine::RectOffset*>(2);
    (*array)[0] = existing;
    ScriptingArraySlot slot{AsScriptingArrayItem(array), 2};
    CopyNativeArrayToScriptingArray(offsets, slot, ClassPtr<TovraEngine::RectOffset>());
    EXPECT_EQ(slot.array, AsScriptingArrayItem(array));
    EXPECT_EQ((*array)[0], existing);
    ASSERT_NE((*array)[1], nullptr);
    EXPECT_EQ(*reinterpret_cast<RectOffset*>((*array)[0]->m_Ptr.value), (RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(*reinterpret_cast<RectOffset*>((*array)[1]->m_Ptr.value), (RectOffset{5, 6, 7, 8}));

    (*array)[0] = nullptr;
    ScriptingNativeBuffer<RectOffset> back = MakeScriptingNativeBuffer<RectOffset>();
    CopyScriptingArrayToNativeArray(back, slot);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], RectOffset());
    EXPECT_EQ(back[1], (RectOffset{5, 6, 7, 8}));

    // Gradients and curves: a null element gives the default value; values travel whole.
    ScriptingNativeBuffer<Gradient> gradients = MakeScriptingNativeBuffer<Gradient>();
    gradients.resize_initialized(1, Gradient());
    gradients[0].m_NumColorKeys = 3;
    gradients[0].m_ColorTimes[2] = 1234;
    ScriptingArraySlot gradientSlot;
    CopyNativeArrayToScriptingArray(gradients, gradientSlot, ClassPtr<TovraEngine::Gradient>());
    const Gradient* made = static_cast<const Gradient*>(ScriptingObjectGetNativeRecord(ScriptingArrayGetRef(gradientSlot.array, 0)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::memcmp(made, &gradients[0], sizeof(Gradient)), 0);
    ScriptingArraySetRef(gradientSlot.array, 0, nullptr);
    ScriptingNativeBuffer<Gradient> gradientsBack = MakeScriptingNativeBuffer<Gradient>();
    CopyScriptingArrayToNativeArray(gradientsBack, gradientSlot);
    ASSERT_EQ(gradientsBack.size(), 1u);
    const Gradient defaultGradient;
    EXPECT_EQ(std::memcmp(&gradientsBack[0], &defaultGradient, sizeof(Gradient)), 0);

    ScriptingNativeBuffer<AnimationCurve> curves = MakeScriptingNativeBuffer<AnimationCurve>();
    curves.resize_initialized(1, AnimationCurve());
    curves[0].AddKey(AnimationCurve::Key(0.0f, 1.0f));
    curves[0].AddKey(AnimationCurve::Key(1.0f, 3.0f));
    curves[0].SetPostInfinity(1);
    ScriptingArraySlot curveSlot;
    CopyNativeArrayToScriptingArray(curves, curveSlot, ClassPtr<TovraEngine::AnimationCurve>());
    ScriptingNativeBuffer<AnimationCurve> curvesBack = MakeScriptingNativeBuffer<AnimationCurve>();
    CopyScriptingArrayToNativeArray(curvesBack, curveSlot);
    ASSERT_EQ(curvesBack.size(), 1u);
    EXPECT_EQ(curvesBack[0].GetKeyCount(), 2);
    EXPECT_EQ(curvesBack[0].GetPostInfinity(), 1);
    EXPECT_FLOAT_EQ(curvesBack[0].Evaluate(0.5f), curves[0].Evaluate(0.5f));
}

TEST_F(ArrayMarshalling, AnElementObjectThatCannotBeMadeStaysNullAndIsLogged)
{
    LogRecorder log;
    ScriptingNativeBuffer<RectOffset> offsets = MakeScriptingNativeBuffer<RectOffset>();
    offsets.push_back(RectOffset{1, 2, 3, 4});
    ScriptingArraySlot slot;
    // A class whose objects own no native value.
    CopyNativeArrayToScriptingArray(offsets, slot, ClassPtr<TestStyle>());
    ASSERT_EQ(slot.count, 1);
    EXPECT_EQ(ScriptingArrayGetRef(slot.array, 0), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NE(log.entries[0].message.find("TestStyle"), std::string::npos);
}

TEST_F(ArrayMarshalling, ReferencesTravelAsInstanceIDs)
{
    TextAsset* asset = bridge_tests::ProduceEngineObject<TextAsset>();
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    ASSERT_NE(wrapper, nullptr);
    qorvax::Array<TovraEngine::Object*>* array = qorvax::NewArray<TovraEngine::Object*>(2);
    (*array)[1] = static_cast<TovraEngine::Object*>(AsObject(wrapper));
    ScriptingArraySlot slot{AsScriptingArrayItem(array), 2};
    ScriptingNativeBuffer<PPtrBase> ids = MakeScriptingNativeBuffer<PPtrBase>();
    CopyScriptingArrayToNativeArray(ids, slot);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].GetInstanceID(), 0);
    EXPECT_EQ(ids[1].GetInstanceID(), asset->GetInstanceID());

    ScriptingArraySlot fresh;
    CopyNativeArrayToScriptingArray(ids, fresh, ScriptingReferenceLookup{GetCoreScriptingClasses().object, 0});
    ASSERT_EQ(fresh.count, 2);
    EXPECT_EQ(ScriptingArrayGetRef(fresh.array, 0), nullptr);
    EXPECT_EQ(ScriptingArrayGetRef(fresh.array, 1), wrapper);
    Object::DeleteObjectNow(asset);
}

TEST_F(ArrayMarshalling, InternalCallArraysAreNeverNullAndListsShowTheirItemCount)
{
    EXPECT_EQ(ScriptingArrayLength(CreateScriptingArrayFromValues(ClassPtr<int32_t>(), nullptr, 4, 4)), 0u);
    EXPECT_NE(CreateScriptingArrayFromValues(ClassPtr<int32_t>(), nullptr, 4, 4), nullptr);

    const float interleaved[] = {1, 100, 2, 200, 3, 300};
    ScriptingArrayPtr strided = CreateScriptingArrayFromStridedValues(ClassPtr<float>(), interleaved, 3, 4, 8);
    ASSERT_EQ(ScriptingArrayLength(strided), 3u);
    const float* values = static_cast<const float*>(ScriptingArrayElementAddress(strided, 0, 4));
    EXPECT_EQ((std::vector<float>(values, values + 3)), (std::vector<float>{1, 2, 3}));

    qorvax::List<int32_t>* list = qorvax::New<qorvax::List<int32_t>>();
    list->set_Capacity(8);
    list->Add(4);
    list->Add(5);
    size_t count = 99;
    const void* items = nullptr;
    ASSERT_TRUE(GetScriptingListValues(AsScriptingArrayItem(list), 4, items, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(static_cast<const int32_t*>(items)[1], 5);
    EXPECT_TRUE(GetScriptingListValues(nullptr, 4, items, count));
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(count, 0u);
    // A count past the backing array (a list whose size word was overwritten) reads nothing.
    list->_size = 9;
    EXPECT_FALSE(GetScriptingListValues(AsScriptingArrayItem(list), 4, items, count));
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(count, 0u);
    list->_size = 2;
    EXPECT_EQ(GetScriptingListBackingArray(AsScriptingArrayItem(list)), AsScriptingArrayItem(list->_items));
    EXPECT_EQ(GetScriptingArrayValues(nullptr, 4, count), nullptr);
    EXPECT_EQ(count, 0u);

    TextAsset* asset = bridge_tests::ProduceEngineObject<TextAsset>();
    Object* objects[] = {asset, nullptr};
    ScriptingArrayPtr made = CreateScriptingArrayFromObjects(GetCoreScriptingClasses().object, objects, 2);
    ASSERT_EQ(ScriptingArrayLength(made), 2u);
    EXPECT_EQ(ScriptingArrayGetRef(made, 0), GetOrCreateScriptingWrapper(asset));
    EXPECT_EQ(ScriptingArrayGetRef(made, 1), nullptr);

    qorvax::Array<TovraEngine::Object*>* target = qorvax::NewArray<TovraEngine::Object*>(3);
    (*target)[2] = static_cast<TovraEngine::Object*>(AsObject(GetOrCreateScriptingWrapper(asset)));
    EXPECT_EQ(FillScriptingArrayWithObjects(AsScriptingArrayItem(target), objects, 1), 1);
    EXPECT_EQ(AsScriptingArrayItem((*target)[0]), GetOrCreateScriptingWrapper(asset));
    EXPECT_EQ((*target)[2], nullptr);
    Object::DeleteObjectNow(asset);
}

TEST_F(ArrayMarshalling, StyleElementsWrittenNullGiveADefaultStyle)
{
    ScriptingNativeBuffer<GUIStyle> styles = MakeScriptingNativeBuffer<GUIStyle>();
    styles.resize_initialized(2, GUIStyle());
    styles[0].m_Name = "first";
    styles[1].m_Name = "second";
    styles[1].m_Insets[GUIStyle::kPadding] = RectOffset{1, 2, 3, 4};
    ScriptingArraySlot slot;
    CopyNativeArrayToScriptingArray(styles, slot, ClassPtr<TovraEngine::GUIStyle>());
    ASSERT_EQ(slot.count, 2);
    const GUIStyle* second = static_cast<const GUIStyle*>(ScriptingObjectGetNativeRecord(ScriptingArrayGetRef(slot.array, 1)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Name, "second");
    EXPECT_EQ(second->m_Insets[GUIStyle::kPadding], (RectOffset{1, 2, 3, 4}));

    ScriptingArraySetRef(slot.array, 1, nullptr);
    ScriptingNativeBuffer<GUIStyle> back = MakeScriptingNativeBuffer<GUIStyle>();
    CopyScriptingArrayToNativeArray(back, slot);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].m_Name, "first");
    EXPECT_EQ(back[1].m_Name, "");
    EXPECT_TRUE(back[1].m_RichText);
    EXPECT_TRUE(back[1].m_StretchWidth);
    EXPECT_FALSE(back[1].m_StretchHeight);
    EXPECT_EQ(back[1].m_States[GUIStyle::kHover].m_TextColor, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(back[1].m_Insets[GUIStyle::kPadding], RectOffset());
}

TEST_F(ArrayMarshalling, ValueClassesOwnTheirNativeValueAndCleanupFreesItOnce)
{
    TovraEngine::AnimationCurve* curve = qorvax::New<TovraEngine::AnimationCurve>();
    TovraEngine::Gradient* gradient = qorvax::New<TovraEngine::Gradient>();
    TovraEngine::RectOffset* offset = qorvax::New<TovraEngine::RectOffset>();
    TovraEngine::GUIStyle* style = qorvax::New<TovraEngine::GUIStyle>();
    const AnimationCurve* native = reinterpret_cast<const AnimationCurve*>(curve->m_Ptr.value);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetKeyCount(), 0);
    EXPECT_EQ(native->GetPreInfinity(), 2);
    EXPECT_EQ(native->GetRotationOrder(), 4);
    const Gradient defaultGradient;
    ASSERT_NE(gradient->m_Ptr.value, 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const Gradient*>(gradient->m_Ptr.value), &defaultGradient, sizeof(Gradient)), 0);
    ASSERT_NE(offset->m_Ptr.value, 0);
    EXPECT_EQ(*reinterpret_cast<const RectOffset*>(offset->m_Ptr.value), RectOffset());
    ASSERT_NE(style->m_Ptr.value, 0);

    // Finalisers may run after an explicit cleanup: the second call finds nothing to free.
    for (int round = 0; round < 2; ++round)
    {
        curve->Finalize();
        gradient->Finalize();
        offset->Finalize();
        style->Finalize();
    }
    EXPECT_EQ(curve->m_Ptr.value, 0);
    EXPECT_EQ(gradient->m_Ptr.value, 0);
    EXPECT_EQ(offset->m_Ptr.value, 0);
    EXPECT_EQ(style->m_Ptr.value, 0);
}

TEST_F(ArrayMarshalling, ACurveMadeFromKeysDropsNonFiniteKeysAndSortsTheRest)
{
    qorvax::Array<TovraEngine::Keyframe>* keys = qorvax::NewArray<TovraEngine::Keyframe>(4);
    (*keys)[0] = {2.0f, 20.0f, 0.0f, 0.0f};
    (*keys)[1] = {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.0f};
    (*keys)[2] = {1.0f, 10.0f, 0.0f, 0.0f};
    (*keys)[3] = {3.0f, std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
    TovraEngine::AnimationCurve* curve = static_cast<TovraEngine::AnimationCurve*>(
        AsObject(ScriptingObjectNew(ClassPtr<TovraEngine::AnimationCurve>())));
    curve->ctorWithKeys(keys);
    const AnimationCurve* native = reinterpret_cast<const AnimationCurve*>(curve->m_Ptr.value);
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->GetKeyCount(), 2);
    EXPECT_EQ(native->GetKey(0).time, 1.0f);
    EXPECT_EQ(native->GetKey(1).time, 2.0f);
    curve->Finalize();
}
