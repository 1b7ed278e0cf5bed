#pragma once
// The script class of the script-field fuzz targets and the managed runtime they start once: every
// value slot but the style, as fields and as arrays, lists, and nested classes and structs.
#include <cstdint>
#include <cstdlib>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/FuzzObjectModel.h"

namespace FuzzScriptFields
{
struct Pair
{
    int16_t small;
    qorvax::String* name;
    QORVAX_STRUCT(Pair, "FuzzScripts.dll", "FuzzScripts", "Pair")
    {
        c.Serializable();
        c.Field("small", &Pair::small);
        c.Field("name", &Pair::name);
    }
};

class Node : public qorvax::Object
{
public:
    Pair pair;
    qorvax::Array<float>* weights;
    TovraEngine::AnimationCurve* curve;
    QORVAX_CLASS(Node, qorvax::Object, "FuzzScripts.dll", "FuzzScripts", "Node")
    {
        c.Serializable();
        c.Field("pair", &Node::pair);
        c.Field("weights", &Node::weights);
        c.Field("curve", &Node::curve);
    }
};

class Fields : public TovraEngine::QorvaxBehaviour
{
public:
    bool flag;
    qorvax::String* text;
    int64_t wide;
    TovraEngine::Matrix4x4 matrix;
    TovraEngine::Gradient* gradient;
    TovraEngine::RectOffset* offset;
    TovraEngine::Object* reference;
    qorvax::Array<qorvax::String*>* texts;
    qorvax::Array<uint8_t>* bytes;
    qorvax::Array<TovraEngine::Vector3>* points;
    qorvax::Array<TovraEngine::Matrix4x4>* matrices;
    qorvax::Array<TovraEngine::AnimationCurve*>* curves;
    qorvax::Array<TovraEngine::Gradient*>* gradients;
    qorvax::Array<TovraEngine::RectOffset*>* offsets;
    qorvax::Array<TovraEngine::Object*>* references;
    qorvax::List<int32_t>* numbers;
    qorvax::List<Pair>* pairs;
    qorvax::Array<Node*>* nodes;
    Node* node;
    int32_t last;
    QORVAX_CLASS(Fields, TovraEngine::QorvaxBehaviour, "FuzzScripts.dll", "FuzzScripts", "Fields")
    {
        c.Field("flag", &Fields::flag);
        c.Field("text", &Fields::text);
        c.Field("wide", &Fields::wide);
        c.Field("matrix", &Fields::matrix);
        c.Field("gradient", &Fields::gradient);
        c.Field("offset", &Fields::offset);
        c.Field("reference", &Fields::reference);
        c.Field("texts", &Fields::texts);
        c.Field("bytes", &Fields::bytes);
        c.Field("points", &Fields::points);
        c.Field("matrices", &Fields::matrices);
        c.Field("curves", &Fields::curves);
        c.Field("gradients", &Fields::gradients);
        c.Field("offsets", &Fields::offsets);
        c.Field("references", &Fields::references);
        c.Field("numbers", &Fields::numbers);
        c.Field("pairs", &Fields::pairs);
        c.Field("nodes", &Fields::nodes);
        c.Field("node", &Fields::node);
        c.Field("last", &Fields::last);
    }
};

inline void Declare()
{
    qorvax::ClassOf<Fields>();
}

// The object model, the managed runtime and a ready manager over the fuzz assembly, once.
inline QorvaxScriptCache* StartOnce()
{
    static QorvaxScriptCache* cache = [] {
        StartObjectModelOnce();
        InitializeGlobalManagerSlots();
        RegisterTovraEngineAssembly();
        qorvax::RegisterAssemblyDefinition("FuzzScripts.dll", &Declare);
        static const char* const arguments[] = {""};
        QorvaxInitializeRuntime("/tmp", "/tmp", 1, arguments);
        auto* manager = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->m_AssemblyNames = {"TovraEngine.dll", "FuzzScripts.dll"};
        manager->AwakeAfterLoad(0);
        GetCoreScriptingClasses();
        return AcquireQorvaxScriptCache(scripting_detail::Engine(qorvax::ClassOf<Fields>()));
    }();
    return cache;
}
inline ScriptingClassPtr FieldsClass()
{
    return scripting_detail::Engine(qorvax::ClassOf<Fields>());
}

// Nothing read can hold more elements than the data had bytes.
inline void CheckReadSizes(ScriptingObjectPtr instance, size_t size)
{
    const Fields* fields = reinterpret_cast<const Fields*>(scripting_detail::Kit(instance));
    if (fields->bytes != nullptr && size_t(fields->bytes->Length()) > size) std::abort();
    if (fields->nodes != nullptr && size_t(fields->nodes->Length()) > size) std::abort();
    if (fields->numbers != nullptr && size_t(fields->numbers->get_Count()) > size) std::abort();
    if (fields->texts != nullptr && size_t(fields->texts->Length()) > size) std::abort();
}
} // namespace FuzzScriptFields

