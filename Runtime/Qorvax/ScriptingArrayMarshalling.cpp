#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/InstanceIDToScriptingObject.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

namespace
{
const char* const kArrayMarshallingSource = "Runtime/Qorvax/ScriptingArrayMarshalling";

// The element object at i, made (and its constructor run) when the element is null. Null when it
// cannot be made, which is logged: the element is then left null.
ScriptingObjectPtr GetOrCreateElementObject(ScriptingArrayPtr array, size_t i, ScriptingClassPtr elementClass)
{
    ScriptingObjectPtr element = ScriptingArrayGetRef(array, i);
    if (element != nullptr) return element;
    element = ScriptingObjectNewOrNull(elementClass);
    if (element != nullptr) ScriptingRuntimeObjectInitLogged(element);
    if (element == nullptr || ScriptingObjectGetNativeRecord(element) == nullptr)
    {
        WriteLogMessage(FormatString("Could not create an element of class '%s' at index %d of a script array.",
                                     elementClass != nullptr ? ScriptingClassGetName(elementClass) : "",
                                     int(i))
                            .c_str(),
                        0, kArrayMarshallingSource, 0, kLogModeError, 0);
        return nullptr;
    }
    ScriptingArraySetRef(array, i, element);
    return element;
}

template <class T>
void CopyNativeValuesToElementObjects(const ScriptingNativeBuffer<T>& buffer, ScriptingArraySlot& slot,
                                      ScriptingClassPtr elementClass)
{
    PrepareScriptingArraySlot(slot, buffer.size(), elementClass, sizeof(void*));
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        ScriptingObjectPtr element = GetOrCreateElementObject(slot.array, i, elementClass);
        T* native = element != nullptr ? static_cast<T*>(ScriptingObjectGetNativeRecord(element)) : nullptr;
        if (native != nullptr) *native = buffer[i];
    }
}

template <class T>
void CopyElementObjectsToNativeValues(ScriptingNativeBuffer<T>& buffer, const ScriptingArraySlot& slot)
{
    const size_t count = slot.count > 0 ? size_t(slot.count) : 0;
    // Shrinking drops elements from the end; growing gives new elements their default value.
    buffer.resize_initialized(count, T());
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = ScriptingArrayGetRef(slot.array, i);
        const T* native = static_cast<const T*>(ScriptingObjectGetNativeRecord(element));
        buffer[i] = native != nullptr ? *native : T();
    }
}

ScriptingArrayPtr NewArrayOf(ScriptingClassPtr elementClass, size_t elementSize, size_t count)
{
    return ScriptingArrayNew(elementClass, int(elementSize), count);
}
} // namespace

void PrepareScriptingArraySlot(ScriptingArraySlot& slot, size_t count, ScriptingClassPtr elementClass,
                               size_t elementSize)
{
    if (slot.array != nullptr && slot.count == int32_t(count)) return;
    slot.array = NewArrayOf(elementClass, elementSize, count);
    slot.count = int32_t(count);
}

void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<std::string>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass)
{
    PrepareScriptingArraySlot(slot, buffer.size(), elementClass, sizeof(void*));
    for (size_t i = 0; i < buffer.size(); ++i)
        ScriptingArraySetRef(slot.array, i, ScriptingStringNew(buffer[i].c_str()));
}

void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<std::string>& buffer, const ScriptingArraySlot& slot)
{
    const size_t count = slot.count > 0 ? size_t(slot.count) : 0;
    buffer.resize_initialized(count, std::string());
    for (size_t i = 0; i < count; ++i)
    {
        std::string text = ScriptingStringToUTF8(ScriptingArrayGetRef(slot.array, i));
        text.resize(std::strlen(text.c_str()));
        buffer[i] = std::move(text);
    }
}

void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<AnimationCurve>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass)
{
    CopyNativeValuesToElementObjects(buffer, slot, elementClass);
}

void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<AnimationCurve>& buffer, const ScriptingArraySlot& slot)
{
    CopyElementObjectsToNativeValues(buffer, slot);
}

void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<Gradient>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass)
{
    CopyNativeValuesToElementObjects(buffer, slot, elementClass);
}

void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<Gradient>& buffer, const ScriptingArraySlot& slot)
{
    CopyElementObjectsToNativeValues(buffer, slot);
}

void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<RectOffset>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass)
{
    CopyNativeValuesToElementObjects(buffer, slot, elementClass);
}

void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<RectOffset>& buffer, const ScriptingArraySlot& slot)
{
    CopyElementObjectsToNativeValues(buffer, slot);
}

void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<GUIStyle>& buffer, ScriptingArraySlot& slot,
                                     ScriptingClassPtr elementClass)
{
    CopyNativeValuesToElementObjects(buffer, slot, elementClass);
}

void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<GUIStyle>& buffer, const ScriptingArraySlot& slot)
{
    CopyElementObjectsToNativeValues(buffer, slot);
}

void CopyNativeArrayToScriptingArray(const ScriptingNativeBuffer<PPtrBase>& buffer, ScriptingArraySlot& slot,
                                     const ScriptingReferenceLookup& lookup)
{
    PrepareScriptingArraySlot(slot, buffer.size(), lookup.expectedClass, sizeof(void*));
    for (size_t i = 0; i < buffer.size(); ++i)
        ScriptingArraySetRef(slot.array, i,
                             InstanceIDToScriptingObject(buffer[i].GetInstanceID(), lookup.expectedClass,
                                                         lookup.transferFlags));
}

void CopyScriptingArrayToNativeArray(ScriptingNativeBuffer<PPtrBase>& buffer, const ScriptingArraySlot& slot)
{
    const size_t count = slot.count > 0 ? size_t(slot.count) : 0;
    buffer.resize_initialized(count, PPtrBase());
    for (size_t i = 0; i < count; ++i)
        buffer[i].SetInstanceID(ScriptingObjectGetInstanceID(ScriptingArrayGetRef(slot.array, i)));
}

ScriptingArrayPtr CreateScriptingArrayFromValues(ScriptingClassPtr elementClass, const void* data, size_t count,
                                                 size_t elementSize)
{
    if (data == nullptr) count = 0;
    ScriptingArrayPtr array = NewArrayOf(elementClass, elementSize, count);
    if (count != 0) std::memcpy(ScriptingArrayElementAddress(array, 0, elementSize), data, count * elementSize);
    return array;
}

ScriptingArrayPtr CreateScriptingArrayFromStridedValues(ScriptingClassPtr elementClass, const void* data,
                                                        size_t count, size_t elementSize, size_t stride)
{
    if (data == nullptr) count = 0;
    ScriptingArrayPtr array = NewArrayOf(elementClass, elementSize, count);
    const char* source = static_cast<const char*>(data);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(ScriptingArrayElementAddress(array, i, elementSize), source + i * stride, elementSize);
    return array;
}

ScriptingArrayPtr CreateScriptingArrayFromObjects(ScriptingClassPtr elementClass, Object* const* objects, size_t count)
{
    if (objects == nullptr) count = 0;
    ScriptingArrayPtr array = NewArrayOf(elementClass, sizeof(void*), count);
    for (size_t i = 0; i < count; ++i)
        ScriptingArraySetRef(array, i, objects[i] != nullptr ? GetOrCreateScriptingWrapper(objects[i]) : nullptr);
    return array;
}

const void* GetScriptingArrayValues(ScriptingArrayPtr array, size_t elementSize, size_t& count)
{
    count = ScriptingArrayLength(array);
    return count != 0 ? ScriptingArrayElementAddress(array, 0, elementSize) : nullptr;
}

ScriptingListFields* GetScriptingListFields(ScriptingObjectPtr list)
{
    if (list == nullptr) return nullptr;
    ScriptingFieldPtr items = ScriptingGenericListItemsField(ScriptingObjectGetClass(list));
    if (items == nullptr) return nullptr;
    return reinterpret_cast<ScriptingListFields*>(reinterpret_cast<char*>(list) + ScriptingFieldGetOffset(items));
}

ScriptingArrayPtr GetScriptingListBackingArray(ScriptingObjectPtr list)
{
    const ScriptingListFields* fields = GetScriptingListFields(list);
    return fields != nullptr ? fields->items : nullptr;
}

bool GetScriptingListValues(ScriptingObjectPtr list, size_t elementSize, const void*& values, size_t& count)
{
    values = nullptr;
    count = 0;
    const ScriptingListFields* fields = GetScriptingListFields(list);
    if (fields == nullptr || fields->items == nullptr) return true;
    const size_t length = ScriptingArrayLength(fields->items);
    if (fields->size > 0 && size_t(fields->size) > length)
    {
        ErrorString(FormatString("A list of %d items holds an array of only %zu", fields->size, length));
        return false;
    }
    count = fields->size > 0 ? size_t(fields->size) : 0;
    values = count != 0 ? ScriptingArrayElementAddress(fields->items, 0, elementSize) : nullptr;
    return true;
}

bool SetScriptingListValues(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const void* data, size_t count,
                            size_t elementSize)
{
    ScriptingListFields* fields = GetScriptingListFields(list);
    if (fields == nullptr) return false;
    if (data == nullptr) count = 0;
    if (fields->items == nullptr || ScriptingArrayLength(fields->items) < count)
        fields->items = NewArrayOf(elementClass, elementSize, count);
    if (count != 0) std::memcpy(ScriptingArrayElementAddress(fields->items, 0, elementSize), data, count * elementSize);
    fields->size = int32_t(count);
    ++fields->version;
    return true;
}

int FillScriptingArrayWithObjects(ScriptingArrayPtr array, Object* const* objects, size_t count)
{
    if (array == nullptr) RaiseNullReferenceException("(null)");
    const size_t length = ScriptingArrayLength(array);
    const size_t filled = objects != nullptr ? (count < length ? count : length) : 0;
    for (size_t i = 0; i < filled; ++i)
        ScriptingArraySetRef(array, i, objects[i] != nullptr ? GetOrCreateScriptingWrapper(objects[i]) : nullptr);
    for (size_t i = filled; i < length; ++i)
        ScriptingArraySetRef(array, i, nullptr);
    return int(filled);
}
