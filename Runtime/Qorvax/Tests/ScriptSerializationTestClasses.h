#pragma once
// Script classes of the script-field serialization tests ("SerializationTests.dll").
#include <string>
#include <vector>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Serialization.h"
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
// The engine side, the internal calls and "SerializationTests.dll", registered once.
void EnsureSerializationTestWorld();
} // namespace SerializationTests
