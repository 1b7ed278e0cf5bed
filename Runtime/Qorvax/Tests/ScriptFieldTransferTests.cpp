// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/Tests/FieldScriptWorld.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptSerializationTestClasses.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

using namespace FieldTransferTests;
using bridge_tests::ClassPtr;

namespace
{
typedef std::vector<uint8_t> Bytes;

// Stored data laid out by hand, field by field.
class StreamBuilder
{
public:
    template <class T> StreamBuilder& Value(T value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
        return *this;
    }
    StreamBuilder& Raw(std::initializer_list<uint8_t> raw)
    {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    StreamBuilder& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    StreamBuilder& Text(const std::string& text)
    {
        Value(int32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Align();
    }
    StreamBuilder& Reference(int32_t instanceID) { return Value(instanceID).Value(int64_t(0)); }
    Bytes bytes;
};

template <class T> T* MakeObject()
{
    ScriptingObjectPtr object = ScriptingObjectNew(ClassPtr<T>());
    ScriptingRuntimeObjectInitLogged(object);
    return reinterpret_cast<T*>(object);
}

qorvax::String* Text(const char* text) { return reinterpret_cast<qorvax::String*>(ScriptingStringNew(text)); }
std::string Utf8(qorvax::String* text) { return ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(text)); }
template <class T> ScriptingObjectPtr Managed(T* object) { return reinterpret_cast<ScriptingObjectPtr>(object); }
template <class Native, class T> Native& NativeOf(T* object)
{
    return *static_cast<Native*>(ScriptingObjectGetNativeRecord(Managed(object)));
}

template <class T> Bytes WriteScript(T* script, UInt32 flags = 0)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    TransferScriptData(transfer, Managed(script), ClassPtr<T>(), nullptr);
    transfer.CompleteWriting();
    return Bytes(buffer.begin(), buffer.end());
}

// Answers where reading stopped.
template <class T> size_t ReadScript(T* script, const Bytes& bytes, UInt32 flags = 0)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(flags);
    transfer.SetupRead(reader, 0, data.size());
    TransferScriptData(transfer, Managed(script), ClassPtr<T>(), nullptr);
    return transfer.EndReading();
}

class ManagedStyleModule : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override { return ClassPtr<TovraEngine::GUIStyle>(); }
};

// Counts loads: an unused-asset pass must not cause any.
class CountingLoads : public PersistentManagerInterface
{
public:
    CountingLoads() : m_Previous(GetPersistentManagerInterface()) { SetPersistentManagerInterface(this); }
    ~CountingLoads() override { SetPersistentManagerInterface(m_Previous); }
    Object* LoadObject(int) override
    {
        ++loads;
        return nullptr;
    }
    int loads = 0;

private:
    PersistentManagerInterface* m_Previous;
};

class ScriptFieldTransfer : public testing::Test
{
protected:
    void SetUp() override
    {
        SerializationTests::EnsureSerializationTestWorld();
        m_Manager = std::make_unique<bridge_tests::ReadyManager>(
            std::vector<std::string>{"TovraEngine.dll", "SerializationTests.dll", "FieldTransferTests.dll"});
        SetIMGUIModule(&m_Styles);
        GetCoreScriptingClasses();
        SerializationTests::ReceivedCallbacks().clear();
    }
    void TearDown() override
    {
        SetIMGUIModule(nullptr);
        for (int id : m_Assets)
            if (Object* object = FindInstanceIDInMap(id)) Object::DeleteObjectNow(object);
        m_Manager.reset();
    }

public:
    // An engine object with its managed counterpart.
    TovraEngine::Object* NewAsset()
    {
        TextAsset* asset = bridge_tests::ProduceEngineObject<TextAsset>();
        m_Assets.push_back(asset->GetInstanceID());
        return reinterpret_cast<TovraEngine::Object*>(GetOrCreateScriptingWrapper(asset));
    }

    ManagedStyleModule m_Styles;
    std::unique_ptr<bridge_tests::ReadyManager> m_Manager;
    std::vector<int> m_Assets;
};

TovraEngine::Matrix4x4 MatrixFromRows(float first)
{
    TovraEngine::Matrix4x4 m;
    float* columns = &m.m00;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            columns[column * 4 + row] = first + float(row * 4 + column);
    return m;
}

TEST_F(ScriptFieldTransfer, WritesTheStoredLayoutByteForByteAndReadsItBack)
{
    Layouts* script = MakeObject<Layouts>();
    script->flag = true;
    script->number = 0x11223344;
    script->text = Text("abc");
    script->bytes = qorvax::NewArray<uint8_t>(5);
    for (int i = 0; i < 5; ++i)
        (*script->bytes)[i] = uint8_t(i + 1);
    script->ints = qorvax::NewArray<int32_t>(5);
    for (int i = 0; i < 5; ++i)
        (*script->ints)[i] = 10 * (i + 1);
    script->shorts = qorvax::NewArray<int16_t>(3);
    (*script->shorts)[0] = -1;
    (*script->shorts)[1] = 2;
    (*script->shorts)[2] = 3;
    script->gap = 6;
    script->wide = int64_t(0x0102030405060708);
    script->curve = MakeObject<TovraEngine::AnimationCurve>();
    script->list = qorvax::New<qorvax::List<int32_t>>();
    script->list->set_Capacity(8);
    for (int value : {7, 8, 9})
        script->list->Add(value);
    script->none = nullptr;
    script->matrix = MatrixFromRows(1.0f);
    script->reference = nullptr;
    script->last = -5;

    StreamBuilder expected;
    expected.Raw({0x01, 0, 0, 0})                                    // bool, then 3 pad
        .Value(int32_t(0x11223344))                                  // int, no pad
        .Raw({3, 0, 0, 0, 'a', 'b', 'c', 0})                         // "abc" and 1 pad
        .Value(int32_t(5)).Raw({1, 2, 3, 4, 5, 0, 0, 0})             // byte[5] and 3 pad
        .Value(int32_t(5)).Value(10).Value(20).Value(30).Value(40).Value(50) // int[5]: 24 bytes
        .Value(int32_t(3)).Value(int16_t(-1)).Value(int16_t(2)).Value(int16_t(3)).Raw({0, 0}) // short[3], 2 pad
        .Value(int32_t(6));
    ASSERT_NE(expected.bytes.size() % 8, 0u) << "the Int64 must sit off a multiple of 8";
    expected.Value(int64_t(0x0102030405060708))
        .Value(int32_t(0)).Value(int32_t(2)).Value(int32_t(2)).Value(int32_t(4)) // 0-key curve: 16 bytes
        .Value(int32_t(3)).Value(7).Value(8).Value(9)                             // list: size, not capacity
        .Value(int32_t(0));                                                       // null array
    for (int i = 1; i <= 16; ++i)
        expected.Value(float(i)); // row by row
    expected.Reference(0).Value(int32_t(-5));

    const Bytes written = WriteScript(script);
    EXPECT_EQ(written, expected.bytes);
    EXPECT_EQ(script->none, nullptr) << "writing leaves a null array null";

    Layouts* copy = MakeObject<Layouts>();
    EXPECT_EQ(ReadScript(copy, expected.bytes), expected.bytes.size());
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(Utf8(copy->text), "abc");
    EXPECT_EQ(copy->wide, int64_t(0x0102030405060708));
    ASSERT_NE(copy->list, nullptr);
    EXPECT_EQ(copy->list->get_Count(), 3);
    ASSERT_NE(copy->none, nullptr) << "a null array reads as a new empty array";
    EXPECT_EQ(copy->none->Length(), 0);
    EXPECT_EQ(copy->matrix.m00, 1.0f);
    EXPECT_EQ(copy->matrix.m01, 2.0f) << "row 0, column 1";
    EXPECT_EQ(copy->last, -5);
    EXPECT_EQ(WriteScript(copy), expected.bytes) << "written back byte for byte";
}

void FillAllSlots(AllSlots* s, TovraEngine::Object* first, TovraEngine::Object* second)
{
    s->flag = true;
    s->letter = u'\u00e9';
    s->text = Text("h\u00e9llo");
    s->sbyteValue = -7;
    s->byteValue = 200;
    s->shortValue = -30000;
    s->ushortValue = 60000;
    s->intValue = -123456;
    s->uintValue = 4000000000u;
    s->longValue = -(int64_t(1) << 40);
    s->ulongValue = ~uint64_t(0) - 5;
    s->floatValue = 1.5f;
    s->doubleValue = -2.25;
    s->vector3 = {1, 2, 3};
    s->vector2 = {4, 5};
    s->vector4 = {6, 7, 8, 9};
    s->rect = {10, 11, 12, 13};
    s->rotation = {0.5f, 0.5f, 0.5f, 0.5f};
    s->matrix = MatrixFromRows(20.0f);
    s->bounds = {{1, 1, 1}, {2, 2, 2}};
    s->color = {0.1f, 0.2f, 0.3f, 0.4f};
    s->color32 = {1, 2, 3, 4};
    s->mask = {0x55};
    s->curve = MakeObject<TovraEngine::AnimationCurve>();
    NativeOf<AnimationCurve>(s->curve).AddKey(Keyframe(0.0f, 1.0f));
    NativeOf<AnimationCurve>(s->curve).AddKey(Keyframe(2.0f, 3.0f));
    s->gradient = MakeObject<TovraEngine::Gradient>();
    s->offset = MakeObject<TovraEngine::RectOffset>();
    NativeOf<RectOffset>(s->offset) = RectOffset{1, 2, 3, 4};
    s->style = MakeObject<TovraEngine::GUIStyle>();
    NativeOf<GUIStyle>(s->style).m_Name = "box";
    NativeOf<GUIStyle>(s->style).m_FontSize = 14;
    NativeOf<GUIStyle>(s->style).m_States[GUIStyle::kHover].m_Background.SetInstanceID(
        ScriptingObjectGetInstanceID(Managed(first)));
    s->reference = first;

    s->texts = qorvax::NewArray<qorvax::String*>(3);
    (*s->texts)[0] = Text("one");
    (*s->texts)[2] = Text("three");
    auto fill = [](auto*& array, int length, auto value)
    {
        typedef std::remove_reference_t<decltype((*array)[0])> Element;
        array = qorvax::NewArray<Element>(length);
        for (int i = 0; i < length; ++i)
            (*array)[i] = value(i);
    };
    fill(s->sbytes, 5, [](int i) { return int8_t(-i); });
    fill(s->bytes, 6, [](int i) { return uint8_t(i * 3); });
    fill(s->shorts, 3, [](int i) { return int16_t(-1000 * i); });
    fill(s->ushorts, 1, [](int i) { return uint16_t(40000 + i); });
    fill(s->ints, 4, [](int i) { return int32_t(i * 7); });
    fill(s->uints, 2, [](int i) { return uint32_t(3000000000u + unsigned(i)); });
    fill(s->longs, 2, [](int i) { return int64_t(i) << 33; });
    fill(s->ulongs, 2, [](int i) { return uint64_t(i) << 63; });
    fill(s->floats, 3, [](int i) { return 0.25f * float(i); });
    fill(s->doubles, 2, [](int i) { return 1e100 * i; });
    fill(s->vector3s, 2, [](int i) { return TovraEngine::Vector3{float(i), 1, 2}; });
    fill(s->vector2s, 2, [](int i) { return TovraEngine::Vector2{float(i), 3}; });
    fill(s->vector4s, 1, [](int i) { return TovraEngine::Vector4{float(i), 1, 2, 3}; });
    fill(s->rects, 2, [](int i) { return TovraEngine::Rect{float(i), 1, 2, 3}; });
    fill(s->rotations, 1, [](int) { return TovraEngine::Quaternion{0, 0, 0, 1}; });
    fill(s->matrices, 2, [](int i) { return MatrixFromRows(100.0f * float(i)); });
    fill(s->boundsArray, 1, [](int) { return TovraEngine::Bounds{{1, 2, 3}, {4, 5, 6}}; });
    fill(s->colors, 2, [](int i) { return TovraEngine::Color{float(i), 0, 0, 1}; });
    fill(s->color32s, 3, [](int i) { return TovraEngine::Color32{uint8_t(i), 0, 0, 255}; });
    fill(s->masks, 2, [](int i) { return TovraEngine::LayerMask{1 << i}; });
    s->curves = qorvax::NewArray<TovraEngine::AnimationCurve*>(2);
    (*s->curves)[0] = MakeObject<TovraEngine::AnimationCurve>();
    NativeOf<AnimationCurve>((*s->curves)[0]).AddKey(Keyframe(1.0f, 9.0f));
    s->gradients = qorvax::NewArray<TovraEngine::Gradient*>(1);
    s->offsets = qorvax::NewArray<TovraEngine::RectOffset*>(2);
    (*s->offsets)[1] = MakeObject<TovraEngine::RectOffset>();
    NativeOf<RectOffset>((*s->offsets)[1]) = RectOffset{5, 6, 7, 8};
    s->styles = qorvax::NewArray<TovraEngine::GUIStyle*>(2);
    (*s->styles)[0] = MakeObject<TovraEngine::GUIStyle>();
    NativeOf<GUIStyle>((*s->styles)[0]).m_Font.SetInstanceID(ScriptingObjectGetInstanceID(Managed(second)));
    s->references = qorvax::NewArray<TovraEngine::Object*>(3);
    (*s->references)[0] = second;
    (*s->references)[2] = first;

    s->intList = qorvax::New<qorvax::List<int32_t>>();
    for (int value : {4, 5, 6})
        s->intList->Add(value);
    s->textList = qorvax::New<qorvax::List<qorvax::String*>>();
    s->textList->Add(Text("listed"));
    s->referenceList = qorvax::New<qorvax::List<TovraEngine::Object*>>();
    s->referenceList->Add(second);
    s->levelList = qorvax::New<qorvax::List<Level1>>();
    Level1 listed{};
    listed.weight = 0.75f;
    s->levelList->Add(listed);
    s->level.weight = 2.5f;
    s->level.middle = qorvax::New<Level2>();
    s->level.middle->inner.leaf = 99;
    s->level.middle->inner.name = Text("deep");
    s->level.middle->inner.weights = qorvax::NewArray<float>(2);
    (*s->level.middle->inner.weights)[1] = 8.5f;
    s->level.middle->target = second;
    s->levelArray = qorvax::NewArray<Level2*>(2);
    (*s->levelArray)[1] = qorvax::New<Level2>();
    (*s->levelArray)[1]->inner.leaf = 77;
    s->last = 31337;
}

TEST_F(ScriptFieldTransfer, EverySlotArraysListsAndNestedLevelsSurviveWriteThenRead)
{
    TovraEngine::Object* first = NewAsset();
    TovraEngine::Object* second = NewAsset();
    AllSlots* source = MakeObject<AllSlots>();
    FillAllSlots(source, first, second);
    const Bytes written = WriteScript(source);

    AllSlots* copy = MakeObject<AllSlots>();
    EXPECT_EQ(ReadScript(copy, written), written.size());
    EXPECT_EQ(WriteScript(copy), written) << "what was read writes the same stream";

    EXPECT_EQ(Utf8(copy->text), Utf8(source->text));
    EXPECT_EQ(copy->letter, source->letter);
    EXPECT_EQ(copy->ulongValue, source->ulongValue);
    EXPECT_EQ(std::memcmp(&copy->matrix, &source->matrix, sizeof copy->matrix), 0);
    EXPECT_EQ(copy->reference, first);
    EXPECT_EQ(NativeOf<AnimationCurve>(copy->curve).GetKeyCount(), 2);
    EXPECT_EQ(NativeOf<AnimationCurve>(copy->curve).Evaluate(2.0f), 3.0f);
    EXPECT_EQ(NativeOf<GUIStyle>(copy->style).m_Name, "box");
    EXPECT_EQ(NativeOf<GUIStyle>(copy->style).m_States[GUIStyle::kHover].m_Background.GetInstanceID(),
              ScriptingObjectGetInstanceID(Managed(first)));
    EXPECT_EQ(NativeOf<RectOffset>(copy->offset).bottom, 4);
    EXPECT_EQ(Utf8((*copy->texts)[1]), "") << "a null string element is written empty";
    EXPECT_NE((*copy->curves)[1], nullptr);
    EXPECT_EQ(NativeOf<AnimationCurve>((*copy->curves)[1]).GetPostInfinity(), 2);
    EXPECT_EQ((*copy->references)[0], second);
    EXPECT_EQ((*copy->references)[1], nullptr);
    EXPECT_EQ((*copy->matrices)[1].m00, 100.0f);
    EXPECT_EQ(copy->intList->get_Count(), 3);
    EXPECT_EQ(copy->referenceList->get_Item(0), second);
    EXPECT_EQ(copy->levelList->get_Item(0).weight, 0.75f);
    ASSERT_NE(copy->level.middle, nullptr);
    EXPECT_NE(copy->level.middle, source->level.middle);
    EXPECT_EQ(copy->level.middle->inner.leaf, 99);
    EXPECT_EQ(Utf8(copy->level.middle->inner.name), "deep");
    EXPECT_EQ((*copy->level.middle->inner.weights)[1], 8.5f);
    EXPECT_EQ(copy->level.middle->target, second);
    ASSERT_NE((*copy->levelArray)[0], nullptr) << "a null element was written as a new object";
    EXPECT_EQ((*copy->levelArray)[1]->inner.leaf, 77);
    EXPECT_EQ(copy->last, 31337);
}

TEST_F(ScriptFieldTransfer, CallbacksRunOncePerObjectAfterItsFieldsAndBeforeSerializeOnlyWhenWriting)
{
    using namespace SerializationTests;
    DerivedScript* source = MakeObject<DerivedScript>();
    source->baseValue = 1;
    source->derivedValue = 2;
    source->receiver = qorvax::New<Receiver>();
    source->receiver->received = 3;
    const Bytes written = WriteScript(source);
    EXPECT_EQ(ReceivedCallbacks(), (std::vector<std::string>{"Script.before", "Receiver.before"}));
    EXPECT_EQ(written, StreamBuilder().Value(1).Value(2).Value(3).bytes);

    ReceivedCallbacks().clear();
    DerivedScript* copy = MakeObject<DerivedScript>();
    ReadScript(copy, written);
    EXPECT_EQ(ReceivedCallbacks(), (std::vector<std::string>{"Receiver.after", "Script.after"}));
    ASSERT_NE(copy->receiver, nullptr);
    EXPECT_EQ(copy->receiver->received, 3);
}

TEST_F(ScriptFieldTransfer, ReadingKeepsOrReplacesArraysAndListsByTheirStoredCount)
{
    struct Case
    {
        const char* name;
        int fieldLength; // -1: null field
        int listCapacity; // 0: the array field; else the list field with 3 items
        int stored;
        bool keeps;
    };
    const Case cases[] = {
        {"array, equal length", 4, 0, 4, true},
        {"array, other length", 4, 0, 3, false},
        {"array, null field and 0 stored", -1, 0, 0, false},
        {"list, 3 into capacity 8", 0, 8, 3, true},
        {"list, 5 into capacity 8", 0, 8, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializationTests::ListScript* script = MakeObject<SerializationTests::ListScript>();
        qorvax::Array<int32_t>* before = nullptr;
        StreamBuilder data;
        if (c.listCapacity != 0)
        {
            script->numbers = qorvax::New<qorvax::List<int32_t>>();
            script->numbers->set_Capacity(c.listCapacity);
            for (int i = 0; i < 3; ++i)
                script->numbers->Add(-1);
            before = script->numbers->_items;
            data.Value(int32_t(c.stored));
            for (int i = 0; i < c.stored; ++i)
                data.Value(int32_t(i + 1));
            data.Value(int32_t(0));
        }
        else
        {
            if (c.fieldLength >= 0) script->values = before = qorvax::NewArray<int32_t>(c.fieldLength);
            data.Value(int32_t(0)).Value(int32_t(c.stored));
            for (int i = 0; i < c.stored; ++i)
                data.Value(int32_t(i + 1));
        }
        EXPECT_EQ(ReadScript(script, data.bytes), data.bytes.size());
        qorvax::Array<int32_t>* after = c.listCapacity != 0 ? script->numbers->_items : script->values;
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after == before, c.keeps);
        if (!c.keeps)
        {
            EXPECT_EQ(after->Length(), c.stored) << "a new array has exactly the stored count";
        }
        if (c.listCapacity != 0)
        {
            EXPECT_EQ(script->numbers->get_Count(), c.stored);
        }
        for (int i = 0; i < c.stored; ++i)
            EXPECT_EQ((*after)[i], i + 1);
    }
}

TEST_F(ScriptFieldTransfer, ReadingEngineValuesAndReferences)
{
    TovraEngine::Object* held = NewAsset();
    Layouts* script = MakeObject<Layouts>();
    script->reference = held;
    script->curve = MakeObject<TovraEngine::AnimationCurve>();
    AnimationCurve& curve = NativeOf<AnimationCurve>(script->curve);
    for (int i = 0; i < 5; ++i)
        curve.AddKey(Keyframe(float(i), 100.0f));
    EXPECT_EQ(curve.Evaluate(0.5f), 100.0f); // fills the evaluation cache with an old segment

    StreamBuilder data;
    data.Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)) // flag, number, empty text
        .Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)) // bytes, ints, shorts
        .Value(int32_t(0)).Value(int64_t(0));                  // gap, wide
    data.Value(int32_t(3)); // three keys: (0, 1), (1, 2), (2, 3), flat
    for (int i = 0; i < 3; ++i)
        data.Value(float(i)).Value(float(i + 1)).Value(0.0f).Value(0.0f);
    data.Value(int32_t(1)).Value(int32_t(2)).Value(int32_t(4)) // repeat, clamp, order 4
        .Value(int32_t(0)).Value(int32_t(0));                  // list, none
    for (int i = 1; i <= 16; ++i)
        data.Value(float(i));
    data.Reference(0).Value(int32_t(12));

    EXPECT_EQ(ReadScript(script, data.bytes), data.bytes.size());
    EXPECT_EQ(&NativeOf<AnimationCurve>(script->curve), &curve) << "the field's object is reused";
    EXPECT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetPreInfinity(), 1);
    EXPECT_EQ(curve.Evaluate(0.0f), 1.0f) << "evaluated on the new keys, not the cached segment";
    EXPECT_EQ(curve.Evaluate(2.0f), 3.0f);
    const float column0[] = {script->matrix.m00, script->matrix.m10, script->matrix.m20, script->matrix.m30};
    EXPECT_EQ(std::vector<float>(column0, column0 + 4), (std::vector<float>{1, 5, 9, 13}));
    EXPECT_EQ(script->reference, nullptr) << "ID 0 nulls a field that held an object";
    EXPECT_EQ(script->last, 12);
    ASSERT_NE(script->text, nullptr) << "an empty string reads as an empty string, not null";
    EXPECT_EQ(Utf8(script->text), "");
}

// A Layouts record whose text is `stored`, every other field zero or empty and `last` 77.
StreamBuilder LayoutsWithText(const std::string& stored)
{
    StreamBuilder data;
    data.Value(int32_t(0)).Value(int32_t(0)).Text(stored);
    data.Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)).Value(int64_t(0));
    data.Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)); // empty curve
    data.Value(int32_t(0)).Value(int32_t(0));
    for (int i = 0; i < 16; ++i)
        data.Value(0.0f);
    data.Reference(0).Value(int32_t(77));
    return data;
}

TEST_F(ScriptFieldTransfer, StoredTextIsCutAtItsFirstZeroAndKeepsItsPadding)
{
    const struct
    {
        std::string stored;
        std::string read;
    } cases[] = {
        {"abc", "abc"},
        {std::string("ab\0cd", 5), "ab"},
        {"h\xC3\xA9llo", "h\xC3\xA9llo"},
        {std::string(300, 'x'), std::string(300, 'x')},
        // Short texts are checked a word or two at a time: a zero at either end of each band.
        {std::string("ab\0", 3), "ab"},
        {"abcd", "abcd"},
        {std::string("abc\0", 4), "abc"},
        {std::string("\0bcdefg", 7), ""},
        {std::string("abcdef\0", 7), "abcdef"},
        {"abcdefgh", "abcdefgh"},
        {std::string("abcdefg\0", 8), "abcdefg"},
        {std::string("abcdefgh\0jklmnop", 16), "abcdefgh"},
        {std::string("abcdefghijklmno\0", 16), "abcdefghijklmno"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},
        {std::string("abcdefghijklmnop\0", 17), "abcdefghijklmnop"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.read.size());
        const StreamBuilder data = LayoutsWithText(row.stored);
        Layouts* script = MakeObject<Layouts>();
        script->curve = MakeObject<TovraEngine::AnimationCurve>();
        EXPECT_EQ(ReadScript(script, data.bytes), data.bytes.size());
        EXPECT_EQ(Utf8(script->text), row.read);
        EXPECT_EQ(script->last, 77) << "the fields after the text stay in step";
    }
}

// A field already holding the stored text keeps its string; anything else gets a new one with the
// text read (non-ASCII text is decoded afresh even when equal).
TEST_F(ScriptFieldTransfer, ReadingKeepsTheFieldsStringOnlyWhenItHoldsTheStoredText)
{
    const struct
    {
        const char16_t* held; // null: a null field
        std::string stored;
        std::string read;
        bool keeps;
    } cases[] = {
        {u"abc", "abc", "abc", true},
        {u"", "", "", true},
        {u"ab", std::string("ab\0cd", 5), "ab", true},
        {u"abd", "abc", "abc", false},
        {u"ab", "abc", "abc", false},
        {u"abcd", "abc", "abc", false},
        {u"h\u00e9llo", "h\xC3\xA9llo", "h\xC3\xA9llo", false},
        // The stored bytes widened one by one are not the text they encode.
        {u"h\u00c3\u00a9llo", "h\xC3\xA9llo", "h\xC3\xA9llo", false},
        {nullptr, "", "", false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.read);
        const StreamBuilder data = LayoutsWithText(row.stored);
        Layouts* script = MakeObject<Layouts>();
        script->curve = MakeObject<TovraEngine::AnimationCurve>();
        qorvax::String* before = row.held != nullptr ? qorvax::StringNew(std::u16string_view(row.held)) : nullptr;
        script->text = before;
        EXPECT_EQ(ReadScript(script, data.bytes), data.bytes.size());
        ASSERT_NE(script->text, nullptr);
        EXPECT_EQ(script->text == before, row.keeps);
        EXPECT_EQ(Utf8(script->text), row.read);
        EXPECT_EQ(script->last, 77);
    }
}

TEST_F(ScriptFieldTransfer, HostileCountsAreRefusedBeforeAnyAllocationAndEndTheData)
{
    struct Case
    {
        const char* name;
        int skipBefore; // zero words before the hostile count (flag, number, text, bytes, ints)
        int32_t count;
    };
    // Words before each counted field of Layouts: flag, number, then the text's count; then the
    // byte array's count; then the int array's count.
    const Case cases[] = {
        {"string, negative", 2, -1},
        {"string, 2^31-1", 2, std::numeric_limits<int32_t>::max()},
        {"byte array, past the end", 3, 64},
        {"int array, 2^31-1", 4, std::numeric_limits<int32_t>::max()},
        {"int array, negative", 4, int32_t(0x80000000)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layouts* script = MakeObject<Layouts>();
        script->last = 77;
        StreamBuilder data;
        data.Value(int32_t(1)); // flag
        for (int i = 1; i < c.skipBefore; ++i)
            data.Value(int32_t(i == 1 ? 5 : 0));
        data.Value(c.count);
        for (int i = 0; i < 8; ++i)
            data.Value(int32_t(0x41414141)); // what must not be read as later fields
        bridge_tests::LogRecorder log;
        ReadScript(script, data.bytes);
        EXPECT_FALSE(log.entries.empty()) << "the refusal is logged";
        EXPECT_EQ(script->wide, 0) << "later fields read as past the end";
        EXPECT_EQ(script->last, 0);
        ASSERT_NE(script->ints, nullptr);
        EXPECT_EQ(script->ints->Length(), 0);
    }

    // A curve's key count.
    Layouts* script = MakeObject<Layouts>();
    StreamBuilder data;
    data.Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0)).Value(int32_t(0))
        .Value(int32_t(0)).Value(int64_t(0))
        .Value(std::numeric_limits<int32_t>::max()).Value(0.0f).Value(0.0f).Value(0.0f).Value(0.0f);
    bridge_tests::LogRecorder log;
    ReadScript(script, data.bytes);
    ASSERT_NE(script->curve, nullptr);
    EXPECT_EQ(NativeOf<AnimationCurve>(script->curve).GetKeyCount(), 0);
}

TEST_F(ScriptFieldTransfer, ACollectionForcedInsideAnArrayReadFreesNothingTheReadHolds)
{
    CollectionsForced() = 0;
    CollectingScript* script = MakeObject<CollectingScript>();
    StreamBuilder data;
    data.Value(int32_t(3));
    for (int i = 0; i < 3; ++i)
    {
        data.Text("item" + std::to_string(i)).Value(int32_t(2)).Value(i).Value(i * 10);
    }
    data.Value(int32_t(2)).Text("first").Text("second");
    EXPECT_EQ(ReadScript(script, data.bytes), data.bytes.size());
    EXPECT_EQ(CollectionsForced(), 3);
    ScriptingGCCollect();
    ASSERT_NE(script->items, nullptr);
    ASSERT_EQ(script->items->Length(), 3);
    for (int i = 0; i < 3; ++i)
    {
        Collecting* item = (*script->items)[i];
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Utf8(item->label), "item" + std::to_string(i));
        EXPECT_EQ((*item->values)[1], i * 10);
    }
    EXPECT_EQ(Utf8(script->names->get_Item(1)), "second");
}

class MapIDs : public GenerateIDFunctor
{
public:
    MapIDs(int from, int to) : m_From(from), m_To(to) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override
    {
        seen.push_back(instanceID);
        flags.push_back(metaFlags);
        return instanceID == m_From ? m_To : instanceID;
    }
    std::vector<int> seen;
    std::vector<UInt32> flags;

private:
    int m_From;
    int m_To;
};

template <class T> void Remap(T* script, GenerateIDFunctor& functor, bool writeBack)
{
    PPtrRemapTransfer transfer(0, functor, writeBack);
    TransferScriptData(transfer, Managed(script), ClassPtr<T>(), nullptr);
}

TEST_F(ScriptFieldTransfer, RemappingWritesBackOnlyWhenTold)
{
    TovraEngine::Object* five = NewAsset();
    TovraEngine::Object* nine = NewAsset();
    const int fiveID = ScriptingObjectGetInstanceID(Managed(five));
    const int nineID = ScriptingObjectGetInstanceID(Managed(nine));
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        SerializationTests::RemapScript* script = MakeObject<SerializationTests::RemapScript>();
        script->withReference = qorvax::New<SerializationTests::WithReference>();
        script->withReference->target = five;
        script->objects = nullptr;
        script->ints = nullptr;
        MapIDs functor(fiveID, nineID);
        Remap(script, functor, writeBack);
        EXPECT_EQ(functor.seen, std::vector<int>{fiveID});
        EXPECT_EQ(functor.flags[0] & kScriptFieldMetaFlags, kScriptFieldMetaFlags);
        EXPECT_EQ(script->withReference->target, writeBack ? nine : five);
        EXPECT_EQ(script->objects != nullptr, writeBack) << "a null reference array becomes empty only on write-back";
        if (writeBack)
        {
            EXPECT_EQ(script->objects->Length(), 0);
        }
        EXPECT_EQ(script->ints, nullptr) << "value arrays are not in the remapping list";
    }
}

TEST_F(ScriptFieldTransfer, RemappingPassesTheNineStyleReferencesInOrder)
{
    AllSlots* script = MakeObject<AllSlots>();
    script->style = MakeObject<TovraEngine::GUIStyle>();
    GUIStyle& style = NativeOf<GUIStyle>(script->style);
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        style.m_States[i].m_Background.SetInstanceID(1000 + i);
    style.m_Font.SetInstanceID(2000);
    MapIDs functor(2000, 2001);
    Remap(script, functor, true);
    const std::vector<int> styleIDs(functor.seen.begin(), functor.seen.begin() + 9);
    EXPECT_EQ(styleIDs, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 2000}));
    EXPECT_EQ(NativeOf<GUIStyle>(script->style).m_Font.GetInstanceID(), 2001);
}

TEST_F(ScriptFieldTransfer, AnUnusedAssetPassLoadsNothing)
{
    TovraEngine::Object* held = NewAsset();
    const int heldID = ScriptingObjectGetInstanceID(Managed(held));
    const int unloadedID = 0x7ff0;
    ASSERT_EQ(FindInstanceIDInMap(unloadedID), nullptr);
    Linked* script = MakeObject<Linked>();
    script->asset = held;
    script->all = qorvax::NewArray<TovraEngine::Object*>(1);
    (*script->all)[0] = held;
    CountingLoads loads;
    MapIDs functor(heldID, unloadedID);
    Remap(script, functor, false);
    EXPECT_EQ(loads.loads, 0);
    EXPECT_EQ(script->asset, held);
    EXPECT_EQ((*script->all)[0], held);
    EXPECT_EQ(functor.seen, (std::vector<int>{0, 0, heldID, heldID})) << "partner, child, asset, all[0]";
    // The same pass with write-back looks the new identifier up.
    Remap(script, functor, true);
    EXPECT_GT(loads.loads, 0);
    EXPECT_EQ(script->asset, nullptr);
}
class ScriptFieldClone : public script_tests::FieldScriptWorld
{
};

Linked* LinkedOf(Tovra::GameObject& gameObject)
{
    auto* behaviour = static_cast<QorvaxBehaviour*>(gameObject.QueryComponentExactClassID(QorvaxBehaviour::kClassID));
    return behaviour != nullptr ? reinterpret_cast<Linked*>(behaviour->GetInstance()) : nullptr;
}

template <class T> TovraEngine::Object* WrapperOf(T& object)
{
    return reinterpret_cast<TovraEngine::Object*>(GetOrCreateScriptingWrapper(&object));
}

TEST_F(ScriptFieldClone, ScriptsReferencingEachOtherAChildAndAnAssetCloneTogether)
{
    Tovra::GameObject& root = NewGameObject("Root");
    Tovra::GameObject& child = NewGameObject("Child");
    auto* rootTransform = static_cast<Transform*>(root.QueryTransform());
    auto* childTransform = static_cast<Transform*>(child.QueryTransform());
    childTransform->SetParent(rootTransform);
    QorvaxScript& script = ScriptFor(ClassPtr<Linked>());
    LoadBehaviour(root, &script);
    LoadBehaviour(child, &script);
    TextAsset* asset = bridge_tests::ProduceEngineObject<TextAsset>();
    m_Objects.push_back(asset->GetInstanceID());

    Linked* outer = LinkedOf(root);
    Linked* inner = LinkedOf(child);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    outer->number = 1;
    outer->partner = inner;
    outer->child = WrapperOf(*childTransform);
    outer->asset = WrapperOf(*asset);
    outer->all = qorvax::NewArray<TovraEngine::Object*>(3);
    (*outer->all)[0] = inner;
    (*outer->all)[1] = WrapperOf(child);
    (*outer->all)[2] = WrapperOf(*asset);
    inner->number = 2;
    inner->partner = outer;
    inner->asset = WrapperOf(*asset);

    Object* cloned = CloneObject(root);
    ASSERT_NE(cloned, nullptr);
    m_Objects.push_back(cloned->GetInstanceID());
    auto& rootCopy = *static_cast<Tovra::GameObject*>(cloned);
    auto* rootCopyTransform = static_cast<Transform*>(rootCopy.QueryTransform());
    ASSERT_EQ(rootCopyTransform->GetChildrenCount(), 1);
    Transform& childCopyTransform = rootCopyTransform->GetChild(0);
    Tovra::GameObject& childCopy = childCopyTransform.GetGameObject();
    Linked* outerCopy = LinkedOf(rootCopy);
    Linked* innerCopy = LinkedOf(childCopy);
    ASSERT_NE(outerCopy, nullptr);
    ASSERT_NE(innerCopy, nullptr);
    ASSERT_NE(outerCopy, outer);

    EXPECT_EQ(outerCopy->number, 1);
    EXPECT_EQ(innerCopy->number, 2);
    EXPECT_EQ(outerCopy->partner, innerCopy) << "references inside the clone point at the copies";
    EXPECT_EQ(innerCopy->partner, outerCopy);
    EXPECT_EQ(outerCopy->child, WrapperOf(childCopyTransform));
    EXPECT_EQ(outerCopy->asset, WrapperOf(*asset)) << "the asset is shared, not copied";
    EXPECT_EQ(innerCopy->asset, WrapperOf(*asset));
    ASSERT_NE(outerCopy->all, outer->all);
    EXPECT_EQ((*outerCopy->all)[0], innerCopy);
    EXPECT_EQ((*outerCopy->all)[1], WrapperOf(childCopy));
    EXPECT_EQ((*outerCopy->all)[2], WrapperOf(*asset));
    EXPECT_EQ(outer->partner, inner) << "the source keeps its own references";
}
} // namespace

TEST(ScriptFieldTransferConcurrency, TwoLoadingThreadsReadOneClassAtOnce)
{
    SerializationTests::EnsureSerializationTestWorld();
    bridge_tests::ReadyManager manager({"TovraEngine.dll", "SerializationTests.dll", "FieldTransferTests.dll"});
    GetCoreScriptingClasses();
    ManagedStyleModule styles;
    SetIMGUIModule(&styles);
    AllSlots* source = MakeObject<AllSlots>();
    FillAllSlots(source, nullptr, nullptr);
    const Bytes written = WriteScript(source);
    QorvaxScriptCache* cache = AcquireQorvaxScriptCache(ClassPtr<AllSlots>());
    ScriptingGCHandle handles[2];
    AllSlots* copies[2];
    for (int i = 0; i < 2; ++i)
    {
        copies[i] = MakeObject<AllSlots>();
        handles[i] = ScriptingGCHandleNew(Managed(copies[i]));
    }
    size_t ends[2] = {};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread(
            [&, i]
            {
                ScriptingAttachCurrentThreadCounted(ScriptingGetRootDomain());
                dynamic_array<UInt8> data(kMemTempAlloc);
                data.assign(written.data(), written.data() + written.size());
                MemoryCacheReader reader(data);
                BinaryReadTransfer transfer(kTransferLoadingThread);
                transfer.SetupRead(reader, 0, data.size());
                TransferScriptData(transfer, Managed(copies[i]), ClassPtr<AllSlots>(), cache);
                ends[i] = transfer.EndReading();
                ScriptingDetachCurrentThreadCounted();
            });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(ends[i], written.size());
        EXPECT_EQ(WriteScript(copies[i]), written);
        ScriptingGCHandleFree(handles[i]);
    }
    QorvaxScriptCache::Release(cache);
    SetIMGUIModule(nullptr);
}

namespace
{
// The tree of a script's fields under a root node named after its class.
template <class T> void BuildScriptTree(T* script, TypeTree& tree)
{
    tree.Clear();
    TypeTreeBuildTransfer transfer(tree, 0);
    transfer.BeginTransfer("Base", ScriptingClassGetName(ClassPtr<T>()), nullptr, 0);
    TransferScriptData(transfer, Managed(script), ClassPtr<T>(), nullptr);
    transfer.EndTransfer();
}

template <class T> void ReadUnderTree(T* script, const TypeTree& tree, const Bytes& bytes, UInt32 flags = 0)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    if (transfer.BeginTransfer("Base", ScriptingClassGetName(ClassPtr<T>()), nullptr, true) ==
        TypeTreeReadTransfer::kNotFound)
        return;
    TransferScriptData(transfer, Managed(script), ClassPtr<T>(), nullptr);
    transfer.EndTransfer();
}

template <class T> size_t ReadSwapped(T* script, const Bytes& bytes)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(data);
    SwappedBinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, data.size());
    TransferScriptData(transfer, Managed(script), ClassPtr<T>(), nullptr);
    return transfer.EndReading();
}

// Rewrites a native stream in the other byte order, walking the layout its tree describes: every
// 2-, 4- and 8-byte value reversed, except colour words, whose bytes keep their order in files
// of both byte orders.
size_t ReverseByTree(const TypeTreeIterator& node, Bytes& bytes, size_t position)
{
    const TypeTreeNode& info = node.GetNode();
    auto reverse = [&](size_t size)
    {
        if (position + size <= bytes.size()) std::reverse(bytes.begin() + long(position), bytes.begin() + long(position + size));
    };
    if (info.m_IsArray)
    {
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + position, 4);
        reverse(4);
        position += 4;
        const TypeTreeIterator element = node.FirstChild().NextSibling();
        for (int32_t i = 0; i < count; ++i)
            position = ReverseByTree(element, bytes, position);
    }
    else if (!node.FirstChild().IsNull())
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            position = ReverseByTree(child, bytes, position);
    }
    else
    {
        const size_t size = size_t(info.m_ByteSize);
        if (std::strcmp(node.GetName(), "rgba") != 0 && size > 1) reverse(size);
        position += size;
    }
    if (info.m_MetaFlag & kMetaAlignAfter) position = (position + 3) & ~size_t(3);
    return position;
}

Bytes OtherByteOrder(const TypeTree& tree, Bytes bytes)
{
    ReverseByTree(tree.Root(), bytes, 0);
    return bytes;
}

TypeTreeIterator Child(const TypeTreeIterator& parent, const char* name)
{
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::strcmp(child.GetName(), name) == 0) return child;
    return TypeTreeIterator();
}
} // namespace

TEST_F(ScriptFieldTransfer, TypeTreeNodesCarryTheStoredTypesFlagsVersionsAndAlignMarks)
{
    AllSlots* script = MakeObject<AllSlots>();
    TypeTree tree;
    BuildScriptTree(script, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_TRUE(root.GetNode().m_MetaFlag & kMetaChildAligns);

    struct Case
    {
        const char* path;
        const char* type;
        UInt32 setFlags;
        UInt32 clearFlags;
        SInt32 byteSize;
    };
    const Case cases[] = {
        {"flag", "UInt8", 0x100 | 0x800 | kMetaAlignAfter, 0, 1},
        {"intValue", "int", 0x800, kMetaAlignAfter, 4},
        {"byteValue", "UInt8", 0x800 | kMetaAlignAfter, 0x100, 1},
        {"letter", "UInt16", 0x2000000 | 0x800 | kMetaAlignAfter, 0, 2},
        {"sbyteValue", "SInt8", 0x800 | kMetaAlignAfter, 0, 1},
        {"text", "string", 0x800, 0, -1},
        {"text.Array", "Array", 1 | kMetaAlignAfter, 0, -1},
        {"color", "ColorRGBA", 0x200000, 0, 16},
        {"color32", "ColorRGBA", 0, 0x200000, 4},
        {"color32.rgba", "unsigned int", 1, 0, 4},
        {"rect", "Rectf", 0, 0x200000, 16},
        {"vector2", "Vector2f", 0x200000, 0, 8},
        {"rotation", "Quaternionf", 0x200000, 0, 16},
        {"bounds", "AABB", 0, 0x200000, 24},
        {"bounds.m_Extent", "Vector3f", 0x200000, 0, 12},
        {"matrix", "Matrix4x4f", 0, 0, 64},
        {"mask", "BitField", 0, 0, 4},
        {"gradient", "GradientNEW", 0, 0, 66},
        {"offset", "RectOffset", 0, 0, 16},
        {"reference", "PPtr<$Object>", 0x800, 0, 12},
        {"reference.m_PathID", "SInt64", 1, 0, 8},
        {"bytes", "vector", 0x800 | kMetaAlignAfter, 0, -1},
        {"bytes.Array", "Array", kMetaAlignAfter, 0, -1},
        {"bytes.Array.data", "UInt8", 0x800, kMetaAlignAfter, 1},
        {"sbytes", "vector", kMetaAlignAfter, 0, -1},
        {"sbytes.Array", "Array", 0, kMetaAlignAfter, -1},
        {"ints", "vector", 0x800, kMetaAlignAfter, -1},
        {"texts.Array.data", "string", 0x800, kMetaAlignAfter, -1},
        {"texts.Array.data.Array.data", "char", 0, 0, 1},
        {"levelArray", "Level2", 0x800, 0, -1},
        {"levelArray.Array.data", "Generic Qorvax", 0, 0, -1},
        {"levelArray.Array.data.inner.leaf", "int", 0, 0, 4},
        {"level", "Level1", 0x800, 0, -1},
        {"level.middle.target", "PPtr<$Object>", 0, 0, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTreeIterator node = root.FindByPath(c.path);
        ASSERT_FALSE(node.IsNull());
        EXPECT_STREQ(node.GetType(), c.type);
        EXPECT_EQ(node.GetNode().m_MetaFlag & c.setFlags, c.setFlags);
        EXPECT_EQ(node.GetNode().m_MetaFlag & c.clearFlags, 0u);
        EXPECT_EQ(node.GetNode().m_ByteSize, c.byteSize);
    }
    EXPECT_EQ(root.FindByPath("color32").GetNode().m_Version, 2);
    EXPECT_EQ(root.FindByPath("mask").GetNode().m_Version, 2);
    EXPECT_EQ(root.FindByPath("curve").GetNode().m_Version, 2);
    EXPECT_TRUE(Child(root.FindByPath("color32"), "r").IsNull());
    EXPECT_FALSE(Child(root.FindByPath("color"), "a").IsNull());
    EXPECT_TRUE(root.FindByPath("bytes.Array").GetNode().m_IsArray);
    EXPECT_EQ(SerializationTests::ReceivedCallbacks().size(), 0u) << "no callback while a tree is built";
}

TEST_F(ScriptFieldTransfer, StoredTreeAndOtherByteOrderReadTheSameValuesAsTheBinaryReader)
{
    RegisterBuiltinTypeConverters();
    TovraEngine::Object* first = NewAsset();
    TovraEngine::Object* second = NewAsset();
    AllSlots* source = MakeObject<AllSlots>();
    FillAllSlots(source, first, second);
    const Bytes written = WriteScript(source);
    TypeTree tree;
    BuildScriptTree(source, tree);
    const Bytes swapped = OtherByteOrder(tree, written);
    ASSERT_NE(swapped, written);

    AllSlots* stored = MakeObject<AllSlots>();
    ReadUnderTree(stored, tree, written);
    EXPECT_EQ(WriteScript(stored), written) << "the stored-tree reader";

    AllSlots* reversed = MakeObject<AllSlots>();
    EXPECT_EQ(ReadSwapped(reversed, swapped), swapped.size());
    EXPECT_EQ(WriteScript(reversed), written) << "the byte-swapped reader";

    AllSlots* storedReversed = MakeObject<AllSlots>();
    ReadUnderTree(storedReversed, tree, swapped, kTransferSwapBytes);
    EXPECT_EQ(WriteScript(storedReversed), written) << "the stored-tree reader on the other byte order";
    EXPECT_EQ(storedReversed->color32.r, 1);
    EXPECT_EQ(storedReversed->color32.a, 4);
    EXPECT_EQ(storedReversed->reference, first);

    // The swapped kind is not cached: two reads build two lists and leave the class's block alone.
    QorvaxScriptCache* cache = AcquireQorvaxScriptCache(ClassPtr<AllSlots>());
    for (int i = 0; i < 2; ++i)
    {
        AllSlots* again = MakeObject<AllSlots>();
        dynamic_array<UInt8> data(kMemTempAlloc);
        data.assign(swapped.data(), swapped.data() + swapped.size());
        MemoryCacheReader reader(data);
        SwappedBinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, data.size());
        TransferScriptData(transfer, Managed(again), ClassPtr<AllSlots>(), cache);
        EXPECT_EQ(again->last, 31337);
    }
    SerializationCommandCache* block = cache->serializationCommands.load();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(FindCommandList(*block, ScriptTransferKey(kScriptSwappedBinaryRead)), nullptr);
    QorvaxScriptCache::Release(cache);
}

TEST_F(ScriptFieldTransfer, OtherByteOrderBytesByHand)
{
    // int 42, a double 1.0, a colour 01 02 03 04, short[3] and its 2 bytes of padding.
    Layouts* script = MakeObject<Layouts>();
    script->number = 42;
    script->shorts = qorvax::NewArray<int16_t>(3);
    (*script->shorts)[0] = 1;
    (*script->shorts)[1] = -2;
    (*script->shorts)[2] = 3;
    script->curve = MakeObject<TovraEngine::AnimationCurve>();
    script->wide = 1;
    TypeTree tree;
    BuildScriptTree(script, tree);
    const Bytes swapped = OtherByteOrder(tree, WriteScript(script));
    // number follows the bool and its padding.
    EXPECT_EQ(Bytes(swapped.begin() + 4, swapped.begin() + 8), (Bytes{0, 0, 0, 0x2A}));
    Layouts* copy = MakeObject<Layouts>();
    EXPECT_EQ(ReadSwapped(copy, swapped), swapped.size());
    EXPECT_EQ(copy->number, 42);
    ASSERT_NE(copy->shorts, nullptr);
    EXPECT_EQ((*copy->shorts)[1], -2);
    EXPECT_EQ(copy->wide, 1);
}

// A managed bool holds 0 or 1: stored bytes of any other value (a damaged file's) read as 1, through
// every reader, in a field, an array and a list alike.
TEST_F(ScriptFieldTransfer, StoredBoolsReadAsZeroOrOneWhateverTheByte)
{
    const StreamBuilder data = StreamBuilder()
                                   .Raw({100})
                                   .Align()
                                   .Value(int32_t(3))
                                   .Raw({0, 98, 1})
                                   .Align()
                                   .Value(int32_t(2))
                                   .Raw({255, 0})
                                   .Align()
                                   .Value(int32_t(77));
    auto rawByte = [](const bool& value)
    {
        uint8_t raw = 0;
        std::memcpy(&raw, &value, 1);
        return raw;
    };
    auto check = [&](StoredFlags* script)
    {
        EXPECT_EQ(rawByte(script->flag), 1);
        ASSERT_NE(script->flags, nullptr);
        ASSERT_EQ(script->flags->Length(), 3);
        EXPECT_EQ(rawByte((*script->flags)[0]), 0);
        EXPECT_EQ(rawByte((*script->flags)[1]), 1);
        EXPECT_EQ(rawByte((*script->flags)[2]), 1);
        ASSERT_NE(script->flagList, nullptr);
        ASSERT_EQ(script->flagList->get_Count(), 2);
        EXPECT_EQ(rawByte(script->flagList->get_Item(0)), 1);
        EXPECT_EQ(rawByte(script->flagList->get_Item(1)), 0);
        EXPECT_EQ(script->last, 77);
    };
    {
        SCOPED_TRACE("binary reader");
        StoredFlags* script = MakeObject<StoredFlags>();
        EXPECT_EQ(ReadScript(script, data.bytes), data.bytes.size());
        check(script);
    }
    TypeTree tree;
    BuildScriptTree(MakeObject<StoredFlags>(), tree);
    {
        SCOPED_TRACE("other byte order");
        StoredFlags* script = MakeObject<StoredFlags>();
        EXPECT_EQ(ReadSwapped(script, OtherByteOrder(tree, data.bytes)), data.bytes.size());
        check(script);
    }
    {
        SCOPED_TRACE("stored tree");
        StoredFlags* script = MakeObject<StoredFlags>();
        ReadUnderTree(script, tree, data.bytes);
        check(script);
    }
}

TEST_F(ScriptFieldTransfer, OlderLayoutFieldsAreFoundByNameAndConvertedWhereAConverterExists)
{
    RegisterBuiltinTypeConverters();
    OldLayout* old = MakeObject<OldLayout>();
    old->toFloat = 7;
    old->toInt = 2.5f;
    old->toByte = 0x1234;
    old->toBool = 256;
    old->longToInt = 5;
    old->sbyteToLong = -1;
    old->textFromInt = 9;
    old->vector = {1, 2};
    old->box.m_Center = {4, 5, 6};
    old->removed = 99;
    old->zeroReference = nullptr;
    old->nullNested = qorvax::New<Level2>();
    old->nullNested->inner.leaf = 12;
    old->intsFromFloats = qorvax::NewArray<float>(3);
    (*old->intsFromFloats)[0] = 1.5f;
    old->intsFromShorts = qorvax::NewArray<int16_t>(2);
    (*old->intsFromShorts)[0] = -3;
    (*old->intsFromShorts)[1] = 300;
    old->floatsFromInts = qorvax::NewArray<int32_t>(2);
    (*old->floatsFromInts)[1] = 8;
    old->textsFromInt = 4;
    old->vectors = qorvax::NewArray<TovraEngine::Vector2>(2);
    (*old->vectors)[1] = {7, 8};
    old->twoIntoFive = qorvax::New<qorvax::List<Level2*>>();
    old->fiveIntoFive = qorvax::New<qorvax::List<Level2*>>();
    for (int i = 0; i < 5; ++i)
    {
        Level2* element = qorvax::New<Level2>();
        element->inner.leaf = 100 + i;
        if (i < 2) old->twoIntoFive->Add(element);
        old->fiveIntoFive->Add(element);
    }
    const Bytes bytes = WriteScript(old);
    TypeTree tree;
    BuildScriptTree(old, tree);

    TovraEngine::Object* kept = NewAsset();
    NewLayout* now = MakeObject<NewLayout>();
    now->added = 17;
    now->toInt = 3;
    now->longToInt = 4;
    now->textFromInt = Text("default");
    now->vector = {0, 0, 9};
    now->box = {{0, 0, 0}, {1, 2, 3}};
    now->absentReference = kept;
    now->zeroReference = kept;
    now->absentNested = nullptr;
    now->nullNested = nullptr;
    now->twoIntoFive = qorvax::New<qorvax::List<Level2*>>();
    now->fiveIntoFive = qorvax::New<qorvax::List<Level2*>>();
    std::vector<Level2*> before;
    for (int i = 0; i < 5; ++i)
    {
        before.push_back(qorvax::New<Level2>());
        now->twoIntoFive->Add(before.back());
        now->fiveIntoFive->Add(before.back());
    }
    const int collections = CollectionsForced();
    ReadUnderTree(now, tree, bytes);

    EXPECT_EQ(now->added, 17) << "added: keeps its default";
    EXPECT_EQ(now->toFloat, 7.0f) << "int to float";
    EXPECT_EQ(now->toInt, 3) << "float to int has no converter: kept";
    EXPECT_EQ(now->toByte, 0x34) << "int to byte: the low byte";
    EXPECT_TRUE(now->toBool) << "int 256 to bool";
    EXPECT_EQ(now->longToInt, 4) << "SInt64 to int has no converter: kept";
    EXPECT_EQ(now->sbyteToLong, -1) << "SInt8 -1 to long";
    EXPECT_EQ(Utf8(now->textFromInt), "") << "a string stored as an int";
    EXPECT_EQ(now->vector.x, 1.0f);
    EXPECT_EQ(now->vector.y, 2.0f);
    EXPECT_EQ(now->vector.z, 9.0f) << "Vector3 from Vector2f keeps z";
    EXPECT_EQ(now->box.m_Center.y, 5.0f);
    EXPECT_EQ(now->box.m_Extents.z, 3.0f) << "Bounds without m_Extent keeps its extents";
    EXPECT_EQ(now->absentReference, kept);
    EXPECT_EQ(now->zeroReference, nullptr) << "ID 0 nulls a present reference";
    EXPECT_NE(now->absentNested, nullptr) << "a null class-typed field is made even when absent";
    EXPECT_EQ(CollectionsForced(), collections) << "an absent nested class gets no OnAfterDeserialize";
    ASSERT_NE(now->nullNested, nullptr);
    EXPECT_EQ(now->nullNested->inner.leaf, 12);
    EXPECT_EQ(now->afterDeserializeCalls, 1);

    ASSERT_NE(now->intsFromFloats, nullptr);
    EXPECT_EQ(now->intsFromFloats->Length(), 3) << "the stored length";
    EXPECT_EQ((*now->intsFromFloats)[0], 0) << "no float-to-int converter: zeros";
    ASSERT_NE(now->intsFromShorts, nullptr);
    EXPECT_EQ((*now->intsFromShorts)[0], -3) << "sign-extended";
    EXPECT_EQ((*now->intsFromShorts)[1], 300);
    EXPECT_EQ((*now->floatsFromInts)[1], 8.0f);
    ASSERT_NE(now->textsFromInt, nullptr);
    EXPECT_EQ(now->textsFromInt->Length(), 0) << "string[] stored as an int";
    ASSERT_NE(now->vectors, nullptr);
    EXPECT_EQ((*now->vectors)[1].x, 7.0f);
    EXPECT_EQ((*now->vectors)[1].z, 0.0f);
    EXPECT_EQ(now->twoIntoFive->get_Count(), 2);
    EXPECT_NE(now->twoIntoFive->get_Item(0), before[0]) << "2 stored into 5: new elements";
    EXPECT_EQ(now->twoIntoFive->get_Item(1)->inner.leaf, 101);
    EXPECT_EQ(now->fiveIntoFive->get_Item(4), before[4]) << "5 into 5: elements reused";
    EXPECT_EQ(now->fiveIntoFive->get_Item(4)->inner.leaf, 104);
}

// Older data lacks the text: the value the constructor gave it stays, as an absent number's does.
TEST_F(ScriptFieldTransfer, ATextMissingFromOlderDataKeepsTheConstructorsValue)
{
    LabelBefore* before = MakeObject<LabelBefore>();
    before->count = 3;
    const Bytes bytes = WriteScript(before);
    TypeTree tree;
    BuildScriptTree(before, tree);

    LabelAfter* after = MakeObject<LabelAfter>();
    ASSERT_EQ(Utf8(after->label), "unnamed");
    ReadUnderTree(after, tree, bytes);
    EXPECT_EQ(after->count, 3);
    ASSERT_NE(after->label, nullptr);
    EXPECT_EQ(Utf8(after->label), "unnamed");
}

TEST_F(ScriptFieldTransfer, RenamedFieldsAreFoundUnderTheirFormerNamesForTheReadOnly)
{
    RenamedBefore* old = MakeObject<RenamedBefore>();
    old->hp = 40;
    old->magic = 7;
    old->unchanged = 3;
    old->pair = qorvax::New<PairBefore>();
    old->pair->first = 11;
    old->pairs = qorvax::New<qorvax::List<PairBefore*>>();
    for (int i = 0; i < 2; ++i)
    {
        PairBefore* element = qorvax::New<PairBefore>();
        element->first = 20 + i;
        old->pairs->Add(element);
    }
    const Bytes bytes = WriteScript(old);
    TypeTree tree;
    BuildScriptTree(old, tree);

    // Once with the class's cached block, once with a list built for the read alone.
    QorvaxScriptCache* cache = AcquireQorvaxScriptCache(ClassPtr<RenamedAfter>());
    for (QorvaxScriptCache* used : {cache, static_cast<QorvaxScriptCache*>(nullptr)})
    {
        SCOPED_TRACE(used != nullptr ? "cached" : "uncached");
        RenamedAfter* now = MakeObject<RenamedAfter>();
        dynamic_array<UInt8> data(kMemTempAlloc);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader reader(data);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, tree.Root(), 0, data.size());
        ASSERT_NE(transfer.BeginTransfer("Base", "QorvaxBehaviour", nullptr, true), TypeTreeReadTransfer::kNotFound);
        TransferScriptData(transfer, Managed(now), ClassPtr<RenamedAfter>(), used);
        transfer.EndTransfer();

        EXPECT_EQ(now->health, 40) << "a top-level field under its former name";
        EXPECT_EQ(now->mana, 7) << "the second of two former names";
        EXPECT_EQ(now->unchanged, 3);
        ASSERT_NE(now->couple, nullptr);
        EXPECT_EQ(now->couple->one, 11) << "a renamed field of a renamed nested class";
        ASSERT_NE(now->couples, nullptr);
        ASSERT_EQ(now->couples->get_Count(), 2);
        EXPECT_EQ(now->couples->get_Item(1)->one, 21) << "list elements' fields under their former names";
    }
    QorvaxScriptCache::Release(cache);
    EXPECT_FALSE(GetFieldRenameRegistry().IsFormerName("RenamedAfter", "health", "hp"))
        << "script renames stay out of the engine-wide table";
}

TEST_F(ScriptFieldTransfer, AStoredSizeTheStoredRangeCannotHoldIsRefusedAndTheFieldKeepsItsArray)
{
    Layouts* source = MakeObject<Layouts>();
    source->curve = MakeObject<TovraEngine::AnimationCurve>();
    TypeTree tree;
    BuildScriptTree(source, tree);
    const Bytes written = WriteScript(source);
    // The bool and its padding, the int, the empty string's length, then the byte array's size.
    const size_t bytesSize = 12;
    ASSERT_EQ(std::memcmp(written.data() + bytesSize, "\0\0\0\0", 4), 0);
    for (int32_t hostile : {-1, std::numeric_limits<int32_t>::max(), int32_t(written.size())})
    {
        SCOPED_TRACE(hostile);
        Bytes damaged = written;
        std::memcpy(damaged.data() + bytesSize, &hostile, 4);
        Layouts* copy = MakeObject<Layouts>();
        qorvax::Array<uint8_t>* kept = qorvax::NewArray<uint8_t>(2);
        copy->bytes = kept;
        ReadUnderTree(copy, tree, damaged);
        EXPECT_EQ(copy->bytes, kept);
        EXPECT_EQ(copy->bytes->Length(), 2);
    }
}

namespace
{
// The loader's file name space for one test: a reference is stored as its instance ID, and a stored
// script reference may be pointed at another script, as when a script asset's class changed
// between the build that wrote a file and the player reading it.
class InstanceIDFileReferences : public PersistentManagerInterface
{
public:
    InstanceIDFileReferences() : m_Previous(GetPersistentManagerInterface()) { SetPersistentManagerInterface(this); }
    ~InstanceIDFileReferences() override { SetPersistentManagerInterface(m_Previous); }
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        FileReference reference;
        reference.pathID = instanceID;
        return reference;
    }
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32) override
    {
        auto redirected = redirects.find(SInt32(reference.pathID));
        return redirected != redirects.end() ? redirected->second : SInt32(reference.pathID);
    }
    std::map<SInt32, SInt32> redirects;

private:
    PersistentManagerInterface* m_Previous;
};
} // namespace

TEST_F(ScriptFieldTransfer, AStoredTreeEqualToTheBoundScriptsTreeReadsThroughTheBinaryPath)
{
    InstanceIDFileReferences references;
    auto newScript = [&](ScriptingClassPtr klass)
    {
        QorvaxScript* script = CreateQorvaxScriptForClass(klass);
        m_Assets.push_back(script->GetInstanceID());
        return script;
    };
    // A behaviour as the loader produces it: its script bound before its data is read.
    auto newBehaviour = [&](QorvaxScript* script) -> QorvaxBehaviour&
    {
        auto* behaviour = bridge_tests::ProduceEngineObject<QorvaxBehaviour>();
        m_Assets.push_back(behaviour->GetInstanceID());
        behaviour->Reset();
        behaviour->SetScript(PPtr<QorvaxScript>(script));
        return *behaviour;
    };
    auto treeOf = [](QorvaxBehaviour& behaviour)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferFileReferences);
        behaviour.TransferTypeTreeBuild(build);
        return tree;
    };
    auto bytesOf = [](QorvaxBehaviour& behaviour)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer write(kTransferFileReferences);
        write.SetupWrite(cache);
        behaviour.TransferBinaryWrite(write);
        write.CompleteWriting();
        return bytes;
    };

    QorvaxScript* linkedScript = newScript(ClassPtr<Linked>());
    QorvaxScript* beforeScript = newScript(ClassPtr<RenamedBefore>());
    QorvaxScript* afterScript = newScript(ClassPtr<RenamedAfter>());

    QorvaxBehaviour& linked = newBehaviour(linkedScript);
    reinterpret_cast<Linked*>(linked.GetInstance())->number = 42;
    QorvaxBehaviour& before = newBehaviour(beforeScript);
    reinterpret_cast<RenamedBefore*>(before.GetInstance())->hp = 40;
    const TypeTree linkedTree = treeOf(linked), beforeTree = treeOf(before);
    const dynamic_array<UInt8> linkedBytes = bytesOf(linked), beforeBytes = bytesOf(before);

    SerializedFileWriter writer;
    writer.AddType(1, &linkedTree);
    writer.AddType(2, &beforeTree);
    writer.AddScriptType(0, linkedScript->GetInstanceID());
    writer.AddScriptType(0, beforeScript->GetInstanceID());
    writer.AddObject(1, QorvaxBehaviour::kClassID, linkedBytes.data(), linkedBytes.size(), 1, 0);
    writer.AddObject(2, QorvaxBehaviour::kClassID, beforeBytes.data(), beforeBytes.size(), 2, 1);
    writer.AddObject(3, QorvaxBehaviour::kClassID, linkedBytes.data(), linkedBytes.size(), 1, 0);
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    // The script stored with the older data has since become RenamedAfter.
    references.redirects[beforeScript->GetInstanceID()] = afterScript->GetInstanceID();

    struct Case
    {
        SInt64 pathID;
        QorvaxScript* bound;
        bool throughStoredTree;
    };
    const Case cases[] = {
        {1, linkedScript, false}, // the stored tree is the bound script's own
        {2, afterScript, true},   // an older layout of the bound script
        {3, linkedScript, false}, // the layout compared once per script stays equal
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pathID);
        QorvaxBehaviour& read = newBehaviour(c.bound);
        LogCapture log;
        const TypeTree* stored = nullptr;
        bool throughStoredTree = !c.throughStoredTree;
        ASSERT_TRUE(file->ReadObject(c.pathID, 1, true, &stored, &throughStoredTree, read));
        EXPECT_EQ(throughStoredTree, c.throughStoredTree);
        EXPECT_NE(stored, nullptr);
        EXPECT_EQ(log.Count("serialization layout"), 0);
        EXPECT_EQ(read.GetScript().GetInstanceID(), c.bound->GetInstanceID());
        if (c.bound == linkedScript)
            EXPECT_EQ(reinterpret_cast<Linked*>(read.GetInstance())->number, 42);
        else
            EXPECT_EQ(reinterpret_cast<RenamedAfter*>(read.GetInstance())->health, 40);
    }
}
