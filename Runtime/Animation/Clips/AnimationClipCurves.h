#pragma once
#include <cstdint>
#include <utility>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/QorvaxScript.h"

// The keyed curves of a clip's legacy form, each addressed by a transform path.

template <class Curve>
struct PathCurve
{
    Curve curve;
    EngineString path;
    // In memory only: the legacy binding hash of the path and attribute, 0 until computed.
    uint32_t bindingHash = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct QuaternionCurve : PathCurve<QuaternionAnimationCurve>
{
    static const char* GetTypeString() { return "QuaternionCurve"; }
};

struct Vector3Curve : PathCurve<VectorAnimationCurve>
{
    static const char* GetTypeString() { return "Vector3Curve"; }
};

// A float property of a component at a path.
struct FloatCurve
{
    AnimationCurve curve;
    EngineString attribute;
    EngineString path;
    int classID = 0;
    PPtr<QorvaxScript> script;
    // In memory only, as PathCurve's.
    uint32_t bindingHash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct PPtrKeyframe
{
    float time = 0;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

// An object-reference property (a sprite, a material ...) of a component at a path.
struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve = dynamic_array<PPtrKeyframe>(kMemAnimation);
    EngineString attribute;
    EngineString path;
    int classID = 0;
    PPtr<QorvaxScript> script;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};
