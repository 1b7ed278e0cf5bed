#pragma once
#include <cstdint>

class Object;
class TypeTree;
class TypeTreeIterator;

enum : uint32_t
{
    // An integer field that stores a bool.
    kMetaIntegerIsBool = 0x100,
    kMetaNotAnimatable = 0x800000,
    // An offset with this bit is inside a script component's managed instance.
    kScriptFieldOffsetBit = 0x80000000u,
};

// The serialized layout of the object with each field's byte offset in it; a script component's
// own fields carry kScriptFieldOffsetBit and count from its managed instance.
void GenerateObjectLayout(Object& object, TypeTree& tree);

// What a field holds as an animated value: BoundCurve::kFloatField for "float",
// BoundCurve::kBoolField for "bool" and for "UInt8" flagged as a bool, else 0.
int LayoutValueKind(const TypeTreeIterator& field);

// The address a layout offset names in the object (null for a script field without an instance).
void* LayoutFieldAddress(Object& object, int32_t offset);

// Layouts of engine classes, which every object of a class shares: generated on first use and
// kept until shut-down. A script component's layout depends on its script, so it is generated for
// the one object into `scratch` each time.
const TypeTree& GetClassLayout(Object& object, TypeTree& scratch);
