#pragma once
// The stored values of the sample scripts' fields by name; their layout comes from each class's
// declared field metadata (ScriptFieldLayout.h).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/ScriptFieldLayout.h"

// The local identifiers of what a sample script's fields may refer to: the game object that holds
// it, that object's transform, the first such script of the file, the material the object's
// renderer draws with (0 without one), and the game objects added before it (and itself) by name
// with the first script component and the audio source of each, and the assets added before it by
// name.
struct ScriptFieldReferences
{
    int64_t gameObject = 0;
    int64_t transform = 0;
    int64_t firstScript = 0;
    int64_t drawnMaterial = 0;
    std::map<std::string, int64_t> gameObjects;
    std::map<std::string, int64_t> firstScriptOf;
    std::map<std::string, int64_t> audioSourceOf;
    std::map<std::string, int64_t> assets;
    // The WebFetcher's server URL.
    std::string webFetcherUrl;
};

// The field values of a sample script class by full name; empty for a class without stored fields.
NamedValues SampleScriptFields(const std::string& className, const ScriptFieldReferences& references);

// An older version of a sample script class's fields: for FieldReporter some fields retyped
// ("flag", "octet" and "title" as int, "number" as float, "ratio" as int, "wide" as sbyte,
// "position" as a Vector2, "scores" as short[], "weights" as int[]), one it no longer has
// ("retired"), one under its former name ("oldPrecise" for "precise"), and the rest not yet there. Each field's stored type name and size, for its layout,
// is in `storedType` and `storedSize` (0: as the current version stores it).
struct OlderStoredField
{
    std::string name;
    StoredValue value;
    const char* storedType = nullptr; // the number's type, or an array's element type
    int storedSize = 0;
    const char* sameLayoutAs = nullptr; // a field of the current version laid out the same way
};
std::vector<OlderStoredField> SampleOlderScriptFields(const std::string& className);
