#pragma once
// Script data laid out by hand from a list of (name, kind, value), as a build would store a script
// component's fields after its own: native byte order, alignment to 4 after 1- and 2-byte values,
// after strings and after arrays of 1- and 2-byte elements, matrices row by row, references as a
// file index and a path identifier.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class StoredFieldKind
{
    Byte,      // 1 byte (bool, byte, sbyte)
    Int16,     // 2 bytes (short, ushort, char)
    Int32,     // 4 bytes, also unsigned
    Int64,     // 8 bytes, also unsigned
    Single,
    Double,
    String,
    Singles,   // one float per number: vectors, rectangles, quaternions, row-by-row matrices, bounds, colours
    Int32s,    // one 32-bit integer per number: rectangle offsets, layer masks
    Color32,   // four bytes
    Curve,     // keys as (time, value, in slope, out slope) quadruples, then pre, post and rotation order
    Gradient,  // the default two-key white gradient
    Reference, // a reference to an object of the same file, by local identifier (0: none)
    Array,     // an array or list: the count, then the elements
    Nested,    // a nested serializable class or struct: its fields
};

struct StoredField
{
    std::string name;
    StoredFieldKind kind = StoredFieldKind::Int32;
    std::vector<double> numbers;     // the values of numeric kinds; the keys of a curve
    std::string text;                // String
    int64_t localIdentifier = 0;     // Reference
    StoredFieldKind elementKind = StoredFieldKind::Int32; // Array
    std::vector<StoredField> items;  // Array elements, Nested fields
};

// Appends the fields in list order.
void LayOutStoredFields(const std::vector<StoredField>& fields, std::vector<uint8_t>& out);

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

// The field list of a sample script class by full name; empty for a class without stored fields.
std::vector<StoredField> SampleScriptFields(const std::string& className, const ScriptFieldReferences& references);

// An older version of a sample script class's fields: for FieldReporter some fields retyped
// ("flag", "octet" and "title" as int, "number" as float, "ratio" as int, "wide" as sbyte,
// "position" as a Vector2, "scores" as short[], "weights" as int[]), one it no longer has
// ("retired"), one under its former name ("oldPrecise" for "precise"), and the rest not yet there. Each field's stored type name and size, for its layout,
// is in `storedType` and `storedSize` (0: as the current version stores it).
struct OlderStoredField
{
    StoredField field;
    const char* storedType = nullptr; // the number's type, or an array's element type
    int storedSize = 0;
    const char* sameLayoutAs = nullptr; // a field of the current version laid out the same way
};
std::vector<OlderStoredField> SampleOlderScriptFields(const std::string& className);
