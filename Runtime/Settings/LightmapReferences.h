#pragma once
#include "Runtime/Serialize/PersistentReference.h"

// References to classes the lightmap settings name before those classes are built: each holds an
// instance identifier and stores as the typed reference would.
// TODO(rendering): PPtr<LightProbes> and PPtr<Texture2D> once those classes exist.
struct LightProbesReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<LightProbes>"; }
};

struct Texture2DReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
};
