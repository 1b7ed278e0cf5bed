#pragma once
#include <set>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/PersistentReference.h"

class Object;

// An object's serialized fields in a byte buffer and back. The buffer is emptied first.
void WriteObjectToVector(Object& object, dynamic_array<UInt8>& buffer, UInt32 transferFlags);
void ReadObjectFromVector(Object& object, const dynamic_array<UInt8>& buffer, UInt32 transferFlags);

// Copies the serialized data of one live object into another of the same class; a component keeps
// its own game object. Refused, leaving the destination untouched, when the classes (or a script
// component's layouts) differ.
void CopySerialized(Object& source, Object& destination);

// Collects the instance IDs reached through references flagged kMetaFollowReference, visiting
// every object once (cycles included).
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<SInt32>& collected) : m_Collected(&collected) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;

private:
    std::set<SInt32>* m_Collected;
};

// Adds the object and everything it strongly references, recursively, to the set.
void CollectReferences(Object& object, std::set<SInt32>& collected);
