#pragma once
// A sample script whose stored fields come from the scene file: it prints what it was given in
// Start, one line per group of fields.
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace SampleScripts
{
struct Stat
{
    int32_t value;
    qorvax::String* label;
    QORVAX_STRUCT(Stat, "SampleScripts.dll", "SampleScripts", "Stat")
    {
        c.Serializable();
        c.Field("value", &Stat::value);
        c.Field("label", &Stat::label);
    }
};

class Loadout : public qorvax::Object
{
public:
    qorvax::String* name;
    Stat stat;
    qorvax::List<int32_t>* ids;
    QORVAX_CLASS(Loadout, qorvax::Object, "SampleScripts.dll", "SampleScripts", "Loadout")
    {
        c.Serializable();
        c.Field("name", &Loadout::name);
        c.Field("stat", &Loadout::stat);
        c.Field("ids", &Loadout::ids);
    }
};

class FieldReporter : public TovraEngine::QorvaxBehaviour
{
public:
    bool flag;
    char16_t letter;
    int8_t small;
    uint8_t octet;
    int16_t shortValue;
    uint16_t ushortValue;
    int32_t number;
    uint32_t unsignedNumber;
    int64_t wide;
    uint64_t unsignedWide;
    float ratio;
    double precise;
    qorvax::String* title;
    TovraEngine::Vector3 position;
    TovraEngine::Vector2 size;
    TovraEngine::Vector4 weights4;
    TovraEngine::Rect area;
    TovraEngine::Quaternion turn;
    TovraEngine::Matrix4x4 matrix;
    TovraEngine::Bounds box;
    TovraEngine::Color color;
    TovraEngine::Color32 color32;
    TovraEngine::LayerMask mask;
    TovraEngine::AnimationCurve* curve;
    TovraEngine::Gradient* gradient;
    TovraEngine::RectOffset* padding;
    TovraEngine::Object* owner;
    TovraEngine::Object* ownerTransform;
    FieldReporter* partner;
    qorvax::Array<int32_t>* scores;
    qorvax::Array<qorvax::String*>* names;
    qorvax::Array<uint8_t>* bits;
    qorvax::Array<TovraEngine::Object*>* targets;
    qorvax::List<float>* weights;
    Stat stat;
    Loadout* loadout;
    qorvax::Array<Loadout*>* loadouts;

    void Start();

    QORVAX_CLASS(FieldReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "FieldReporter")
    {
        c.Field("flag", &FieldReporter::flag);
        c.Field("letter", &FieldReporter::letter);
        c.Field("small", &FieldReporter::small);
        c.Field("octet", &FieldReporter::octet);
        c.Field("shortValue", &FieldReporter::shortValue);
        c.Field("ushortValue", &FieldReporter::ushortValue);
        c.Field("number", &FieldReporter::number);
        c.Field("unsignedNumber", &FieldReporter::unsignedNumber);
        c.Field("wide", &FieldReporter::wide);
        c.Field("unsignedWide", &FieldReporter::unsignedWide);
        c.Field("ratio", &FieldReporter::ratio);
        // Older versions of the class stored it as "oldPrecise".
        c.Field("precise", &FieldReporter::precise)
            .Attribute(qorvax::type<TovraEngine::Serialization::FormerlySerializedAsAttribute>, "oldPrecise");
        c.Field("title", &FieldReporter::title);
        c.Field("position", &FieldReporter::position);
        c.Field("size", &FieldReporter::size);
        c.Field("weights4", &FieldReporter::weights4);
        c.Field("area", &FieldReporter::area);
        c.Field("turn", &FieldReporter::turn);
        c.Field("matrix", &FieldReporter::matrix);
        c.Field("box", &FieldReporter::box);
        c.Field("color", &FieldReporter::color);
        c.Field("color32", &FieldReporter::color32);
        c.Field("mask", &FieldReporter::mask);
        c.Field("curve", &FieldReporter::curve);
        c.Field("gradient", &FieldReporter::gradient);
        c.Field("padding", &FieldReporter::padding);
        c.Field("owner", &FieldReporter::owner);
        c.Field("ownerTransform", &FieldReporter::ownerTransform);
        c.Field("partner", &FieldReporter::partner);
        c.Field("scores", &FieldReporter::scores);
        c.Field("names", &FieldReporter::names);
        c.Field("bits", &FieldReporter::bits);
        c.Field("targets", &FieldReporter::targets);
        c.Field("weights", &FieldReporter::weights);
        c.Field("stat", &FieldReporter::stat);
        c.Field("loadout", &FieldReporter::loadout);
        c.Field("loadouts", &FieldReporter::loadouts);
        c.Method("Start", &FieldReporter::Start);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::Stat);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::Loadout);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::FieldReporter);
