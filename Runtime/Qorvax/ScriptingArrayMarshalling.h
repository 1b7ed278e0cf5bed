#pragma once
// Sequences crossing between native arrays and managed arrays: the copy step every serialization
// handler of an array or list field shares (one pair of copies per element kind), and the array
// conventions of internal calls.
#include <cstring>
#include <string>
#include <type_traits>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Qorvax/ScriptingArraySlot.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/PersistentReference.h"

class Object;

// A native element buffer of one kind. Its storage is temporary: it lives for one transfer step.
template <class T> using ScriptingNativeBuffer = dynamic_array<T, 16>;
template <class T> ScriptingNativeBuffer<T> MakeScriptingNativeBuffer()
{
    return ScriptingNativeBuffer<T>(kMemTempAlloc);
}

// The element kinds copied byte for byte: native and managed layouts are identical.
template <class T>
inline constexpr bool kIsBitwiseScriptingElement =
    std::is_arithmetic_v<T> || std::is_same_v<T, Vector3f> || std::is_same_v<T, Vector2f> ||
    std::is_same_v<T, Vector4f> || std::is_same_v<T, Rectf> || std::is_same_v<T, Quaternionf> ||
    std::is_same_v<T, Matrix4x4f> || std::is_same_v<T, AABB> || std::is_same_v<T, ColorRGBAf> ||
    std::is_same_v<T, ColorRGBA32> || std::is_same_v<T, BitField>;

// What kind 26 needs to find the managed object of a stored reference.
struct ScriptingReferenceLookup
{
    ScriptingClassPtr expectedClass = nullptr;
    uint32_t transferFlags = 0;
};

// Makes the slot hold an array of exactly `count` elements: an array of that length is kept (its
// elements are overwritten in place), anything else (null included) is replaced by a new one.
void PrepareScriptingArraySlot(ScriptingArraySlot& slot, size_t count, ScriptingClassPtr elementClass,
                               size_t elementSize);

// Kinds 2 to 21.
template <class T>
void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<T>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass)
{
    static_assert(kIsBitwiseScriptingElement<T>);
    PrepareScriptingArraySlot(slot, buffer.size(), elementClass, sizeof(T));
    if (!buffer.empty())
        std::memcpy(ScriptingArrayElementAddress(slot.array, 0, sizeof(T)), buffer.data(), buffer.size() * sizeof(T));
}

template <class T>
void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<T>& buffer, const ScriptingArraySlot& slot)
{
    static_assert(kIsBitwiseScriptingElement<T>);
    const size_t count = slot.count > 0 ? size_t(slot.count) : 0;
    buffer.resize_initialized(count, T());
    if (count != 0)
        std::memcpy(buffer.data(), ScriptingArrayElementAddress(slot.array, 0, sizeof(T)), count * sizeof(T));
}

// Kind 1: text is cut at its first zero character in both directions; a null element reads as "".
void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<std::string>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass);
void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<std::string>& buffer, const ScriptingArraySlot& slot);

// Kinds 22 to 25: each element object owns a native value, which takes the buffer's element; a null
// element gets a new object first. An element object that cannot be made stays null (logged).
void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<AnimationCurve>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass);
void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<AnimationCurve>& buffer, const ScriptingArraySlot& slot);
void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<Gradient>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass);
void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<Gradient>& buffer, const ScriptingArraySlot& slot);
void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<RectOffset>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass);
void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<RectOffset>& buffer, const ScriptingArraySlot& slot);

void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<GUIStyle>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass);
void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<GUIStyle>& buffer, const ScriptingArraySlot& slot);

// Kind 26: references by instance ID; a null element is ID 0 and an unresolved ID reads as null.
void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<PPtrBase>& buffer, ScriptingArraySlot& slot,
                                     const ScriptingReferenceLookup& lookup);
void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<PPtrBase>& buffer, const ScriptingArraySlot& slot);

// Internal-call arrays.
// A new array of `count` values laid out contiguously (one copy) or `stride` bytes apart (one
// copy per element); absent data gives an empty array, never null.
ScriptingArrayPtr CreateScriptingArrayFromValues(ScriptingClassPtr elementClass, const void* data, size_t count,
                                                 size_t elementSize);
ScriptingArrayPtr CreateScriptingArrayFromStridedValues(ScriptingClassPtr elementClass, const void* data,
                                                        size_t count, size_t elementSize, size_t stride);
// A new array of the managed objects of engine objects; an object that cannot be resolved is null.
ScriptingArrayPtr CreateScriptingArrayFromObjects(ScriptingClassPtr elementClass, Object* const* objects, size_t count);
// A value-type array taken in place: its first element and length (null and 0 for a null array).
const void* GetScriptingArrayValues(ScriptingArrayPtr array, size_t elementSize, size_t& count);
// A managed list taken in place: its backing array's first element and the list's item count (null
// and 0 for a null list). An item count past the backing array's length is refused with a logged
// error: false, null and 0, so nothing is read past the array.
bool GetScriptingListValues(ScriptingObjectPtr list, size_t elementSize, const void*& values, size_t& count);
// The list's backing array; null for a null list.
ScriptingArrayPtr GetScriptingListBackingArray(ScriptingObjectPtr list);
// A managed List<T>'s fields in place: the backing array, then the 32-bit item count and version.
struct ScriptingListFields
{
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};
// Null for a null list and for an object that is not a generic list.
ScriptingListFields* GetScriptingListFields(ScriptingObjectPtr list);
// Replaces a list's items with `count` values: a backing array shorter than that becomes a new one
// of exactly `count` elements of the class (a longer one is kept, its items past the count left as
// they are); the count is set and the version advances. False, with nothing written, when the
// object is not a generic list.
bool SetScriptingListValues(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const void* data, size_t count,
                            size_t elementSize);
// Fills a script's array with the managed objects of engine objects: a null array raises
// System.NullReferenceException "(null)"; at most the array's length is filled, the rest is set to
// null; answers the number filled.
int FillScriptingArrayWithObjects(ScriptingArrayPtr array, Object* const* objects, size_t count);
