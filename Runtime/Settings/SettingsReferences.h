#pragma once
#include "Runtime/Serialize/PersistentReference.h"

// Typed references to classes the settings managers name but whose areas are not built here;
// each stores as "m_FileID" and "m_PathID" under its serialized type name.
#define DECLARE_SETTINGS_REFERENCE(Name, TypeText)                  \
    struct Name : public PPtrBase                                  \
    {                                                              \
        static const char* GetTypeString() { return TypeText; }    \
        bool operator==(const Name& other) const { return m_InstanceID == other.m_InstanceID; } \
    };

DECLARE_SETTINGS_REFERENCE(Texture2DReference, "PPtr<Texture2D>")
DECLARE_SETTINGS_REFERENCE(ObjectReference, "PPtr<Object>")
DECLARE_SETTINGS_REFERENCE(ShaderReference, "PPtr<Shader>")
DECLARE_SETTINGS_REFERENCE(ShaderVariantCollectionReference, "PPtr<ShaderVariantCollection>")

#undef DECLARE_SETTINGS_REFERENCE
