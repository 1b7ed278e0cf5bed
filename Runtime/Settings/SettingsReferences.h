#pragma once
#include "Runtime/Serialize/PersistentReference.h"

// References to classes that are not built yet (PPtr<T> needs the class); each stores as
// "m_FileID" and "m_PathID" under its serialized type name. They become PPtr<T> when the classes
// arrive.
#define DECLARE_SETTINGS_REFERENCE(Name, TypeText)                                                           \
    struct Name : public PPtrBase                                                                            \
    {                                                                                                        \
        static const char* GetTypeString() { return TypeText; }                                              \
        bool operator==(const Name& other) const { return m_InstanceID == other.m_InstanceID; }              \
    };

DECLARE_SETTINGS_REFERENCE(Texture2DReference, "PPtr<Texture2D>")
DECLARE_SETTINGS_REFERENCE(ShaderReference, "PPtr<Shader>")
DECLARE_SETTINGS_REFERENCE(ShaderVariantCollectionReference, "PPtr<ShaderVariantCollection>")
DECLARE_SETTINGS_REFERENCE(LightProbesReference, "PPtr<LightProbes>")

#undef DECLARE_SETTINGS_REFERENCE
