#pragma once
#include "Runtime/Serialize/PersistentReference.h"

// The typed references the lightmap settings store, each an instance identifier in memory.
// TODO(objects): the object model's PPtr<Object>, PPtr<LightProbes> and PPtr<Texture2D> once
// they exist; the stored form is the same.
struct ObjectReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
};

struct LightProbesReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<LightProbes>"; }
};

struct Texture2DReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
};
