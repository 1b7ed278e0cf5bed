#pragma once
// Script classes of the script-field serialization tests: "SerializationTests.dll" for the command
// lists and handler selection, "FieldTransferTests.dll" for the binary, stored-tree, byte-swapped
// and remapping transfers. EnsureSerializationTestWorld registers both.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace SerializationTests
{
enum class IntEnum : int32_t { A = 1 };
QORVAX_ENUM(IntEnum, "SerializationTests.dll", "SerializationTests", "IntEnum") { c.Value("A", IntEnum::A); }
enum class ByteEnum : uint8_t { A = 1 };
QORVAX_ENUM(ByteEnum, "SerializationTests.dll", "SerializationTests", "ByteEnum") { c.Value("A", ByteEnum::A); }
enum class ShortEnum : int16_t { A = 1 };
QORVAX_ENUM(ShortEnum, "SerializationTests.dll", "SerializationTests", "ShortEnum") { c.Value("A", ShortEnum::A); }
enum class LongEnum : int64_t { A = 1 };
QORVAX_ENUM(LongEnum, "SerializationTests.dll", "SerializationTests", "LongEnum") { c.Value("A", LongEnum::A); }

class Callback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(Callback, qorvax::MulticastDelegate, "SerializationTests.dll", "SerializationTests", "Callback") {}
};

// An asset class marked serializable: still a reference, never a nested class.
class SerializableAsset : public TovraEngine::ScriptableObject
{
    QORVAX_CLASS(SerializableAsset, TovraEngine::ScriptableObject, "SerializationTests.dll", "SerializationTests",
                 "SerializableAsset")
    {
        c.Serializable();
    }
};

// Holds only plain values.
class Plain : public qorvax::Object
{
public:
    int32_t value;
    QORVAX_CLASS(Plain, qorvax::Object, "SerializationTests.dll", "SerializationTests", "Plain")
    {
        c.Serializable();
        c.Field("value", &Plain::value);
    }
};

// Holds one reference among plain values; `self` points at its own class and is skipped.
class WithReference : public qorvax::Object
{
public:
    int32_t count;
    TovraEngine::Object* target;
    WithReference* self;
    QORVAX_CLASS(WithReference, qorvax::Object, "SerializationTests.dll", "SerializationTests", "WithReference")
    {
        c.Serializable();
        c.Field("count", &WithReference::count);
        c.Field("target", &WithReference::target);
        c.Field("self", &WithReference::self);
    }
};

// A class without the serializable mark.
class NotSerializable : public qorvax::Object
{
public:
    int32_t value;
    QORVAX_CLASS(NotSerializable, qorvax::Object, "SerializationTests.dll", "SerializationTests", "NotSerializable")
    {
        c.Field("value", &NotSerializable::value);
    }
};

// A style class as the immediate-mode GUI module would report it.
class TestStyle : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;
    QORVAX_CLASS(TestStyle, qorvax::Object, "SerializationTests.dll", "SerializationTests", "TestStyle")
    {
        c.Field("m_Ptr", &TestStyle::m_Ptr, qorvax::kFieldPrivate);
    }
};

class Zoo : public TovraEngine::QorvaxBehaviour
{
public:
    static inline int32_t s_Static;
    int32_t readOnly;
    int32_t notSerialized;
    int32_t dotted;
    int32_t privateField;
    int32_t privateMarked;
    Callback* callback;
    Zoo* selfTyped;
    IntEnum intEnum;
    ByteEnum byteEnum;
    ShortEnum shortEnum;
    LongEnum longEnum;
    SerializableAsset* asset;
    qorvax::List<qorvax::List<int32_t>*>* listOfLists;
    qorvax::Array<qorvax::Array<int32_t>*>* arrayOfArrays;
    bool flag;
    char16_t letter;
    int8_t sbyteValue;
    uint8_t byteValue;
    int16_t shortValue;
    uint16_t ushortValue;
    int32_t intValue;
    uint32_t uintValue;
    int64_t longValue;
    uint64_t ulongValue;
    float floatValue;
    double doubleValue;
    qorvax::String* text;
    TovraEngine::Vector3 vector3;
    TovraEngine::Vector2 vector2;
    TovraEngine::Vector4 vector4;
    TovraEngine::Rect rect;
    TovraEngine::Quaternion rotation;
    TovraEngine::Matrix4x4 matrix;
    TovraEngine::Bounds bounds;
    TovraEngine::Color color;
    TovraEngine::Color32 color32;
    TovraEngine::LayerMask mask;
    TovraEngine::AnimationCurve* curve;
    TovraEngine::Gradient* gradient;
    TovraEngine::RectOffset* offset;
    TestStyle* style;
    TovraEngine::Object* reference;
    Plain* plain;
    NotSerializable* notSerializable;
    qorvax::Array<int32_t>* ints;
    qorvax::List<TovraEngine::Object*>* references;
    qorvax::List<Plain*>* plainList;
    qorvax::Array<Plain*>* plainArray;

    QORVAX_CLASS(Zoo, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "SerializationTests", "Zoo")
    {
        c.StaticField("s_Static", &Zoo::s_Static);
        c.Constant("kConstant", int32_t(3));
        c.Field("readOnly", &Zoo::readOnly, qorvax::kFieldPublic | qorvax::kFieldInitOnly);
        c.Field("notSerialized", &Zoo::notSerialized, qorvax::kFieldPublic | qorvax::kFieldNotSerialized);
        c.Field("<dotted>k.BackingField", &Zoo::dotted);
        c.Field("privateField", &Zoo::privateField, qorvax::kFieldPrivate);
        c.Field("privateMarked", &Zoo::privateMarked, qorvax::kFieldPrivate).Attribute(qorvax::type<TovraEngine::SerializeField>);
        c.Field("callback", &Zoo::callback);
        c.Field("selfTyped", &Zoo::selfTyped);
        c.Field("intEnum", &Zoo::intEnum);
        c.Field("byteEnum", &Zoo::byteEnum);
        c.Field("shortEnum", &Zoo::shortEnum);
        c.Field("longEnum", &Zoo::longEnum);
        c.Field("asset", &Zoo::asset);
        c.Field("listOfLists", &Zoo::listOfLists);
        c.Field("arrayOfArrays", &Zoo::arrayOfArrays);
        c.Field("flag", &Zoo::flag);
        c.Field("letter", &Zoo::letter);
        c.Field("sbyteValue", &Zoo::sbyteValue);
        c.Field("byteValue", &Zoo::byteValue);
        c.Field("shortValue", &Zoo::shortValue);
        c.Field("ushortValue", &Zoo::ushortValue);
        c.Field("intValue", &Zoo::intValue);
        c.Field("uintValue", &Zoo::uintValue);
        c.Field("longValue", &Zoo::longValue);
        c.Field("ulongValue", &Zoo::ulongValue);
        c.Field("floatValue", &Zoo::floatValue);
        c.Field("doubleValue", &Zoo::doubleValue);
        c.Field("text", &Zoo::text);
        c.Field("vector3", &Zoo::vector3);
        c.Field("vector2", &Zoo::vector2);
        c.Field("vector4", &Zoo::vector4);
        c.Field("rect", &Zoo::rect);
        c.Field("rotation", &Zoo::rotation);
        c.Field("matrix", &Zoo::matrix);
        c.Field("bounds", &Zoo::bounds);
        c.Field("color", &Zoo::color);
        c.Field("color32", &Zoo::color32);
        c.Field("mask", &Zoo::mask);
        c.Field("curve", &Zoo::curve);
        c.Field("gradient", &Zoo::gradient);
        c.Field("offset", &Zoo::offset);
        c.Field("style", &Zoo::style);
        c.Field("reference", &Zoo::reference);
        c.Field("plain", &Zoo::plain);
        c.Field("notSerializable", &Zoo::notSerializable);
        c.Field("ints", &Zoo::ints);
        c.Field("references", &Zoo::references);
        c.Field("plainList", &Zoo::plainList);
        c.Field("plainArray", &Zoo::plainArray);
    }
};

class PrivateVariables : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t hidden;
    QORVAX_CLASS(PrivateVariables, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "SerializationTests",
                 "PrivateVariables")
    {
        c.Attribute(qorvax::type<TovraEngine::SerializePrivateVariables>);
        c.Field("hidden", &PrivateVariables::hidden, qorvax::kFieldPrivate);
    }
};

// Receives the callbacks; a base class of scripts and itself nested.
class Receiver : public qorvax::Object, public TovraEngine::ISerializationCallbackReceiver
{
public:
    int32_t received;
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    QORVAX_CLASS(Receiver, qorvax::Object, "SerializationTests.dll", "SerializationTests", "Receiver")
    {
        c.Serializable();
        c.Implements(qorvax::type<TovraEngine::ISerializationCallbackReceiver>);
        c.Field("received", &Receiver::received);
        c.VirtualMethod("OnBeforeSerialize", &Receiver::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &Receiver::OnAfterDeserialize);
    }
};

class BaseScript : public TovraEngine::QorvaxBehaviour, public TovraEngine::ISerializationCallbackReceiver
{
public:
    int32_t baseValue;
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    QORVAX_CLASS(BaseScript, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "SerializationTests", "BaseScript")
    {
        c.Implements(qorvax::type<TovraEngine::ISerializationCallbackReceiver>);
        c.Field("baseValue", &BaseScript::baseValue);
        c.VirtualMethod("OnBeforeSerialize", &BaseScript::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &BaseScript::OnAfterDeserialize);
    }
};

class DerivedScript : public BaseScript
{
public:
    int32_t derivedValue;
    Receiver* receiver;
    QORVAX_CLASS(DerivedScript, BaseScript, "SerializationTests.dll", "SerializationTests", "DerivedScript")
    {
        c.Field("derivedValue", &DerivedScript::derivedValue);
        c.Field("receiver", &DerivedScript::receiver);
    }
};

// References-only lists: which fields a remapping list keeps.
class RemapScript : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t number;
    Plain* plain;
    WithReference* withReference;
    qorvax::Array<int32_t>* ints;
    qorvax::Array<TovraEngine::Object*>* objects;
    qorvax::Array<Plain*>* plains;
    qorvax::List<WithReference*>* withReferences;
    QORVAX_CLASS(RemapScript, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "SerializationTests", "RemapScript")
    {
        c.Field("number", &RemapScript::number);
        c.Field("plain", &RemapScript::plain);
        c.Field("withReference", &RemapScript::withReference);
        c.Field("ints", &RemapScript::ints);
        c.Field("objects", &RemapScript::objects);
        c.Field("plains", &RemapScript::plains);
        c.Field("withReferences", &RemapScript::withReferences);
    }
};

// Ten levels of nesting: Level0 is the script, LevelN holds a LevelN+1 and a struct.
struct DeepStruct
{
    int32_t depthValue;
    QORVAX_STRUCT(DeepStruct, "SerializationTests.dll", "Deep", "DeepStruct")
    {
        c.Serializable();
        c.Field("depthValue", &DeepStruct::depthValue);
    }
};

class Level10 : public qorvax::Object
{
public:
    int32_t leaf;
    QORVAX_CLASS(Level10, qorvax::Object, "SerializationTests.dll", "Deep", "Level10")
    {
        c.Serializable();
        c.Field("leaf", &Level10::leaf);
    }
};

#define SERIALIZATION_TEST_LEVEL(N, Next)                                                                      \
    class Level##N : public qorvax::Object                                                                     \
    {                                                                                                          \
    public:                                                                                                    \
        DeepStruct deep;                                                                                       \
        Next* next;                                                                                            \
        QORVAX_CLASS(Level##N, qorvax::Object, "SerializationTests.dll", "Deep", "Level" #N)                   \
        {                                                                                                      \
            c.Serializable();                                                                                  \
            c.Field("deep", &Level##N::deep);                                                                  \
            c.Field("next", &Level##N::next);                                                                  \
        }                                                                                                      \
    };
SERIALIZATION_TEST_LEVEL(9, Level10)
SERIALIZATION_TEST_LEVEL(8, Level9)
SERIALIZATION_TEST_LEVEL(7, Level8)
SERIALIZATION_TEST_LEVEL(6, Level7)
SERIALIZATION_TEST_LEVEL(5, Level6)
SERIALIZATION_TEST_LEVEL(4, Level5)
SERIALIZATION_TEST_LEVEL(3, Level4)
SERIALIZATION_TEST_LEVEL(2, Level3)
SERIALIZATION_TEST_LEVEL(1, Level2)
#undef SERIALIZATION_TEST_LEVEL

class Level0 : public TovraEngine::QorvaxBehaviour
{
public:
    Level1* next;
    QORVAX_CLASS(Level0, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "Deep", "Level0")
    {
        c.Field("next", &Level0::next);
    }
};

// An array of classes holding structs holding classes.
class Leaf : public qorvax::Object
{
public:
    int32_t value;
    void ctor() { value = 7; }
    QORVAX_CLASS(Leaf, qorvax::Object, "SerializationTests.dll", "SerializationTests", "Leaf")
    {
        c.Serializable();
        c.Field("value", &Leaf::value);
        c.Constructor(&Leaf::ctor);
    }
};

struct Pair
{
    int32_t first;
    Leaf* leaf;
    QORVAX_STRUCT(Pair, "SerializationTests.dll", "SerializationTests", "Pair")
    {
        c.Serializable();
        c.Field("first", &Pair::first);
        c.Field("leaf", &Pair::leaf);
    }
};

class Holder : public qorvax::Object
{
public:
    int32_t id;
    Pair pair;
    void ctor() { id = 100; }
    QORVAX_CLASS(Holder, qorvax::Object, "SerializationTests.dll", "SerializationTests", "Holder")
    {
        c.Serializable();
        c.Field("id", &Holder::id);
        c.Field("pair", &Holder::pair);
        c.Constructor(&Holder::ctor);
    }
};

class HolderScript : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::Array<Holder*>* holders;
    qorvax::List<Pair>* pairs;
    Holder* single;
    int32_t last;
    QORVAX_CLASS(HolderScript, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "SerializationTests",
                 "HolderScript")
    {
        c.Field("holders", &HolderScript::holders);
        c.Field("pairs", &HolderScript::pairs);
        c.Field("single", &HolderScript::single);
        c.Field("last", &HolderScript::last);
    }
};

class StyleScript : public TovraEngine::QorvaxBehaviour
{
public:
    TestStyle* style;
    int32_t number;
    QORVAX_CLASS(StyleScript, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "SerializationTests", "StyleScript")
    {
        c.Field("style", &StyleScript::style);
        c.Field("number", &StyleScript::number);
    }
};

class ListScript : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::List<int32_t>* numbers;
    qorvax::Array<int32_t>* values;
    QORVAX_CLASS(ListScript, TovraEngine::QorvaxBehaviour, "SerializationTests.dll", "SerializationTests", "ListScript")
    {
        c.Field("numbers", &ListScript::numbers);
        c.Field("values", &ListScript::values);
    }
};

std::vector<std::string>& ReceivedCallbacks();
// The engine side, the internal calls and both assemblies, registered once.
void EnsureSerializationTestWorld();
} // namespace SerializationTests

namespace FieldTransferTests
{
// Three levels below the script: a struct holding a class holding a struct.
struct Level3
{
    int32_t leaf;
    qorvax::String* name;
    qorvax::Array<float>* weights;
    QORVAX_STRUCT(Level3, "FieldTransferTests.dll", "FieldTransferTests", "Level3")
    {
        c.Serializable();
        c.Field("leaf", &Level3::leaf);
        c.Field("name", &Level3::name);
        c.Field("weights", &Level3::weights);
    }
};

class Level2 : public qorvax::Object
{
public:
    Level3 inner;
    TovraEngine::Object* target;
    QORVAX_CLASS(Level2, qorvax::Object, "FieldTransferTests.dll", "FieldTransferTests", "Level2")
    {
        c.Serializable();
        c.Field("inner", &Level2::inner);
        c.Field("target", &Level2::target);
    }
};

struct Level1
{
    float weight;
    Level2* middle;
    QORVAX_STRUCT(Level1, "FieldTransferTests.dll", "FieldTransferTests", "Level1")
    {
        c.Serializable();
        c.Field("weight", &Level1::weight);
        c.Field("middle", &Level1::middle);
    }
};

// Every value slot as a field and as an array, lists, and nested classes and structs.
class AllSlots : public TovraEngine::QorvaxBehaviour
{
public:
    bool flag;
    char16_t letter;
    qorvax::String* text;
    int8_t sbyteValue;
    uint8_t byteValue;
    int16_t shortValue;
    uint16_t ushortValue;
    int32_t intValue;
    uint32_t uintValue;
    int64_t longValue;
    uint64_t ulongValue;
    float floatValue;
    double doubleValue;
    TovraEngine::Vector3 vector3;
    TovraEngine::Vector2 vector2;
    TovraEngine::Vector4 vector4;
    TovraEngine::Rect rect;
    TovraEngine::Quaternion rotation;
    TovraEngine::Matrix4x4 matrix;
    TovraEngine::Bounds bounds;
    TovraEngine::Color color;
    TovraEngine::Color32 color32;
    TovraEngine::LayerMask mask;
    TovraEngine::AnimationCurve* curve;
    TovraEngine::Gradient* gradient;
    TovraEngine::RectOffset* offset;
    TovraEngine::GUIStyle* style;
    TovraEngine::Object* reference;

    qorvax::Array<qorvax::String*>* texts;
    qorvax::Array<int8_t>* sbytes;
    qorvax::Array<uint8_t>* bytes;
    qorvax::Array<int16_t>* shorts;
    qorvax::Array<uint16_t>* ushorts;
    qorvax::Array<int32_t>* ints;
    qorvax::Array<uint32_t>* uints;
    qorvax::Array<int64_t>* longs;
    qorvax::Array<uint64_t>* ulongs;
    qorvax::Array<float>* floats;
    qorvax::Array<double>* doubles;
    qorvax::Array<TovraEngine::Vector3>* vector3s;
    qorvax::Array<TovraEngine::Vector2>* vector2s;
    qorvax::Array<TovraEngine::Vector4>* vector4s;
    qorvax::Array<TovraEngine::Rect>* rects;
    qorvax::Array<TovraEngine::Quaternion>* rotations;
    qorvax::Array<TovraEngine::Matrix4x4>* matrices;
    qorvax::Array<TovraEngine::Bounds>* boundsArray;
    qorvax::Array<TovraEngine::Color>* colors;
    qorvax::Array<TovraEngine::Color32>* color32s;
    qorvax::Array<TovraEngine::LayerMask>* masks;
    qorvax::Array<TovraEngine::AnimationCurve*>* curves;
    qorvax::Array<TovraEngine::Gradient*>* gradients;
    qorvax::Array<TovraEngine::RectOffset*>* offsets;
    qorvax::Array<TovraEngine::GUIStyle*>* styles;
    qorvax::Array<TovraEngine::Object*>* references;

    qorvax::List<int32_t>* intList;
    qorvax::List<qorvax::String*>* textList;
    qorvax::List<TovraEngine::Object*>* referenceList;
    qorvax::List<Level1>* levelList;
    Level1 level;
    qorvax::Array<Level2*>* levelArray;
    int32_t last;

    QORVAX_CLASS(AllSlots, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests", "AllSlots")
    {
        c.Field("flag", &AllSlots::flag);
        c.Field("letter", &AllSlots::letter);
        c.Field("text", &AllSlots::text);
        c.Field("sbyteValue", &AllSlots::sbyteValue);
        c.Field("byteValue", &AllSlots::byteValue);
        c.Field("shortValue", &AllSlots::shortValue);
        c.Field("ushortValue", &AllSlots::ushortValue);
        c.Field("intValue", &AllSlots::intValue);
        c.Field("uintValue", &AllSlots::uintValue);
        c.Field("longValue", &AllSlots::longValue);
        c.Field("ulongValue", &AllSlots::ulongValue);
        c.Field("floatValue", &AllSlots::floatValue);
        c.Field("doubleValue", &AllSlots::doubleValue);
        c.Field("vector3", &AllSlots::vector3);
        c.Field("vector2", &AllSlots::vector2);
        c.Field("vector4", &AllSlots::vector4);
        c.Field("rect", &AllSlots::rect);
        c.Field("rotation", &AllSlots::rotation);
        c.Field("matrix", &AllSlots::matrix);
        c.Field("bounds", &AllSlots::bounds);
        c.Field("color", &AllSlots::color);
        c.Field("color32", &AllSlots::color32);
        c.Field("mask", &AllSlots::mask);
        c.Field("curve", &AllSlots::curve);
        c.Field("gradient", &AllSlots::gradient);
        c.Field("offset", &AllSlots::offset);
        c.Field("style", &AllSlots::style);
        c.Field("reference", &AllSlots::reference);
        c.Field("texts", &AllSlots::texts);
        c.Field("sbytes", &AllSlots::sbytes);
        c.Field("bytes", &AllSlots::bytes);
        c.Field("shorts", &AllSlots::shorts);
        c.Field("ushorts", &AllSlots::ushorts);
        c.Field("ints", &AllSlots::ints);
        c.Field("uints", &AllSlots::uints);
        c.Field("longs", &AllSlots::longs);
        c.Field("ulongs", &AllSlots::ulongs);
        c.Field("floats", &AllSlots::floats);
        c.Field("doubles", &AllSlots::doubles);
        c.Field("vector3s", &AllSlots::vector3s);
        c.Field("vector2s", &AllSlots::vector2s);
        c.Field("vector4s", &AllSlots::vector4s);
        c.Field("rects", &AllSlots::rects);
        c.Field("rotations", &AllSlots::rotations);
        c.Field("matrices", &AllSlots::matrices);
        c.Field("boundsArray", &AllSlots::boundsArray);
        c.Field("colors", &AllSlots::colors);
        c.Field("color32s", &AllSlots::color32s);
        c.Field("masks", &AllSlots::masks);
        c.Field("curves", &AllSlots::curves);
        c.Field("gradients", &AllSlots::gradients);
        c.Field("offsets", &AllSlots::offsets);
        c.Field("styles", &AllSlots::styles);
        c.Field("references", &AllSlots::references);
        c.Field("intList", &AllSlots::intList);
        c.Field("textList", &AllSlots::textList);
        c.Field("referenceList", &AllSlots::referenceList);
        c.Field("levelList", &AllSlots::levelList);
        c.Field("level", &AllSlots::level);
        c.Field("levelArray", &AllSlots::levelArray);
        c.Field("last", &AllSlots::last);
    }
};

// The byte-layout fixture: each field's stored form is known by hand.
class Layouts : public TovraEngine::QorvaxBehaviour
{
public:
    bool flag;
    int32_t number;
    qorvax::String* text;
    qorvax::Array<uint8_t>* bytes;
    qorvax::Array<int32_t>* ints;
    qorvax::Array<int16_t>* shorts;
    int32_t gap; // puts the Int64 off a multiple of 8
    int64_t wide;
    TovraEngine::AnimationCurve* curve;
    qorvax::List<int32_t>* list;
    qorvax::Array<int32_t>* none;
    TovraEngine::Matrix4x4 matrix;
    TovraEngine::Object* reference;
    int32_t last;
    QORVAX_CLASS(Layouts, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests", "Layouts")
    {
        c.Field("flag", &Layouts::flag);
        c.Field("number", &Layouts::number);
        c.Field("text", &Layouts::text);
        c.Field("bytes", &Layouts::bytes);
        c.Field("ints", &Layouts::ints);
        c.Field("shorts", &Layouts::shorts);
        c.Field("gap", &Layouts::gap);
        c.Field("wide", &Layouts::wide);
        c.Field("curve", &Layouts::curve);
        c.Field("list", &Layouts::list);
        c.Field("none", &Layouts::none);
        c.Field("matrix", &Layouts::matrix);
        c.Field("reference", &Layouts::reference);
        c.Field("last", &Layouts::last);
    }
};

// Forces a collection from inside a read, between elements of an array.
class Collecting : public qorvax::Object, public TovraEngine::ISerializationCallbackReceiver
{
public:
    qorvax::String* label;
    qorvax::Array<int32_t>* values;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    QORVAX_CLASS(Collecting, qorvax::Object, "FieldTransferTests.dll", "FieldTransferTests", "Collecting")
    {
        c.Serializable();
        c.Implements(qorvax::type<TovraEngine::ISerializationCallbackReceiver>);
        c.Field("label", &Collecting::label);
        c.Field("values", &Collecting::values);
        c.VirtualMethod("OnBeforeSerialize", &Collecting::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &Collecting::OnAfterDeserialize);
    }
};

class CollectingScript : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::Array<Collecting*>* items;
    qorvax::List<qorvax::String*>* names;
    QORVAX_CLASS(CollectingScript, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests",
                 "CollectingScript")
    {
        c.Field("items", &CollectingScript::items);
        c.Field("names", &CollectingScript::names);
    }
};

// References to other scripts, a child's transform and an asset; cloned together.
class Linked : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t number;
    Linked* partner;
    TovraEngine::Object* child;
    TovraEngine::Object* asset;
    qorvax::Array<TovraEngine::Object*>* all;
    QORVAX_CLASS(Linked, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests", "Linked")
    {
        c.Field("number", &Linked::number);
        c.Field("partner", &Linked::partner);
        c.Field("child", &Linked::child);
        c.Field("asset", &Linked::asset);
        c.Field("all", &Linked::all);
    }
};

int& CollectionsForced();
// A value with a centre only: stored where a Bounds is now, it lacks m_Extent.
struct CenterOnly
{
    TovraEngine::Vector3 m_Center;
    QORVAX_STRUCT(CenterOnly, "FieldTransferTests.dll", "FieldTransferTests", "CenterOnly")
    {
        c.Serializable();
        c.Field("m_Center", &CenterOnly::m_Center);
    }
};

// The same script under an older version: fields of the current version (NewLayout) stored under
// other types, fields since removed, and fields the current version added are absent.
class OldLayout : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t toFloat;
    float toInt;
    int32_t toByte;
    int32_t toBool;
    int64_t longToInt;
    int8_t sbyteToLong;
    int32_t textFromInt;
    TovraEngine::Vector2 vector;
    CenterOnly box;
    int32_t removed;
    TovraEngine::Object* zeroReference;
    Level2* nullNested;
    qorvax::Array<float>* intsFromFloats;
    qorvax::Array<int16_t>* intsFromShorts;
    qorvax::Array<int32_t>* floatsFromInts;
    int32_t textsFromInt;
    qorvax::Array<TovraEngine::Vector2>* vectors;
    qorvax::List<Level2*>* twoIntoFive;
    qorvax::List<Level2*>* fiveIntoFive;
    QORVAX_CLASS(OldLayout, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests", "OldLayout")
    {
        c.Field("toFloat", &OldLayout::toFloat);
        c.Field("toInt", &OldLayout::toInt);
        c.Field("toByte", &OldLayout::toByte);
        c.Field("toBool", &OldLayout::toBool);
        c.Field("longToInt", &OldLayout::longToInt);
        c.Field("sbyteToLong", &OldLayout::sbyteToLong);
        c.Field("textFromInt", &OldLayout::textFromInt);
        c.Field("vector", &OldLayout::vector);
        c.Field("box", &OldLayout::box);
        c.Field("removed", &OldLayout::removed);
        c.Field("zeroReference", &OldLayout::zeroReference);
        c.Field("nullNested", &OldLayout::nullNested);
        c.Field("intsFromFloats", &OldLayout::intsFromFloats);
        c.Field("intsFromShorts", &OldLayout::intsFromShorts);
        c.Field("floatsFromInts", &OldLayout::floatsFromInts);
        c.Field("textsFromInt", &OldLayout::textsFromInt);
        c.Field("vectors", &OldLayout::vectors);
        c.Field("twoIntoFive", &OldLayout::twoIntoFive);
        c.Field("fiveIntoFive", &OldLayout::fiveIntoFive);
    }
};

// Bools as a field, an array and a list, read from whatever bytes a damaged file holds for them.
class StoredFlags : public TovraEngine::QorvaxBehaviour
{
public:
    bool flag;
    qorvax::Array<bool>* flags;
    qorvax::List<bool>* flagList;
    int32_t last;
    QORVAX_CLASS(StoredFlags, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests",
                 "StoredFlags")
    {
        c.Field("flag", &StoredFlags::flag);
        c.Field("flags", &StoredFlags::flags);
        c.Field("flagList", &StoredFlags::flagList);
        c.Field("last", &StoredFlags::last);
    }
};

class NewLayout : public TovraEngine::QorvaxBehaviour, public TovraEngine::ISerializationCallbackReceiver
{
public:
    int32_t added;
    float toFloat;
    int32_t toInt;
    uint8_t toByte;
    bool toBool;
    int32_t longToInt;
    int64_t sbyteToLong;
    qorvax::String* textFromInt;
    TovraEngine::Vector3 vector;
    TovraEngine::Bounds box;
    TovraEngine::Object* absentReference;
    TovraEngine::Object* zeroReference;
    Collecting* absentNested;
    Level2* nullNested;
    qorvax::Array<int32_t>* intsFromFloats;
    qorvax::Array<int32_t>* intsFromShorts;
    qorvax::Array<float>* floatsFromInts;
    qorvax::Array<qorvax::String*>* textsFromInt;
    qorvax::Array<TovraEngine::Vector3>* vectors;
    qorvax::List<Level2*>* twoIntoFive;
    qorvax::List<Level2*>* fiveIntoFive;
    int32_t afterDeserializeCalls;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { ++afterDeserializeCalls; }
    QORVAX_CLASS(NewLayout, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests", "NewLayout")
    {
        c.Implements(qorvax::type<TovraEngine::ISerializationCallbackReceiver>);
        c.Field("added", &NewLayout::added);
        c.Field("toFloat", &NewLayout::toFloat);
        c.Field("toInt", &NewLayout::toInt);
        c.Field("toByte", &NewLayout::toByte);
        c.Field("toBool", &NewLayout::toBool);
        c.Field("longToInt", &NewLayout::longToInt);
        c.Field("sbyteToLong", &NewLayout::sbyteToLong);
        c.Field("textFromInt", &NewLayout::textFromInt);
        c.Field("vector", &NewLayout::vector);
        c.Field("box", &NewLayout::box);
        c.Field("absentReference", &NewLayout::absentReference);
        c.Field("zeroReference", &NewLayout::zeroReference);
        c.Field("absentNested", &NewLayout::absentNested);
        c.Field("nullNested", &NewLayout::nullNested);
        c.Field("intsFromFloats", &NewLayout::intsFromFloats);
        c.Field("intsFromShorts", &NewLayout::intsFromShorts);
        c.Field("floatsFromInts", &NewLayout::floatsFromInts);
        c.Field("textsFromInt", &NewLayout::textsFromInt);
        c.Field("vectors", &NewLayout::vectors);
        c.Field("twoIntoFive", &NewLayout::twoIntoFive);
        c.Field("fiveIntoFive", &NewLayout::fiveIntoFive);
        c.VirtualMethod("OnBeforeSerialize", &NewLayout::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &NewLayout::OnAfterDeserialize);
    }
};

// A script before and after it gained a text whose constructor gives it a value.
class LabelBefore : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t count;
    QORVAX_CLASS(LabelBefore, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests",
                 "LabelBefore")
    {
        c.Field("count", &LabelBefore::count);
    }
};

class LabelAfter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t count;
    qorvax::String* label;
    void ctor() { label = qorvax::StringNew("unnamed"); }
    QORVAX_CLASS(LabelAfter, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests",
                 "LabelAfter")
    {
        c.Field("count", &LabelAfter::count);
        c.Field("label", &LabelAfter::label);
        c.Constructor(&LabelAfter::ctor);
    }
};

// A script before and after its fields were renamed, at the top level, in a nested class and in
// the elements of a list.
class PairBefore : public qorvax::Object
{
public:
    int32_t first;
    QORVAX_CLASS(PairBefore, qorvax::Object, "FieldTransferTests.dll", "FieldTransferTests", "PairBefore")
    {
        c.Serializable();
        c.Field("first", &PairBefore::first);
    }
};

class PairAfter : public qorvax::Object
{
public:
    int32_t one;
    QORVAX_CLASS(PairAfter, qorvax::Object, "FieldTransferTests.dll", "FieldTransferTests", "PairAfter")
    {
        c.Serializable();
        c.Field("one", &PairAfter::one)
            .Attribute(qorvax::type<TovraEngine::Serialization::FormerlySerializedAsAttribute>, "first");
    }
};

class RenamedBefore : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t hp;
    int32_t magic;
    int32_t unchanged;
    PairBefore* pair;
    qorvax::List<PairBefore*>* pairs;
    QORVAX_CLASS(RenamedBefore, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests",
                 "RenamedBefore")
    {
        c.Field("hp", &RenamedBefore::hp);
        c.Field("magic", &RenamedBefore::magic);
        c.Field("unchanged", &RenamedBefore::unchanged);
        c.Field("pair", &RenamedBefore::pair);
        c.Field("pairs", &RenamedBefore::pairs);
    }
};

class RenamedAfter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t health;
    int32_t mana;
    int32_t unchanged;
    PairAfter* couple;
    qorvax::List<PairAfter*>* couples;
    QORVAX_CLASS(RenamedAfter, TovraEngine::QorvaxBehaviour, "FieldTransferTests.dll", "FieldTransferTests",
                 "RenamedAfter")
    {
        using Former = TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Field("health", &RenamedAfter::health).Attribute(qorvax::type<Former>, "hp");
        c.Field("mana", &RenamedAfter::mana).Attribute(qorvax::type<Former>, "mp").Attribute(qorvax::type<Former>, "magic");
        c.Field("unchanged", &RenamedAfter::unchanged);
        c.Field("couple", &RenamedAfter::couple).Attribute(qorvax::type<Former>, "pair");
        c.Field("couples", &RenamedAfter::couples).Attribute(qorvax::type<Former>, "pairs");
    }
};

} // namespace FieldTransferTests
