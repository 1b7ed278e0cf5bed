// The value handlers of the two kinds that deal with stored layouts: building the type tree that
// describes a script's fields, and reading fields by name under a stored tree (data written by
// another build or under an older version of the script class). Both walk the engine values with
// the values' own Transfer routines, so that their node shapes are the native types' shapes.
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "Runtime/Qorvax/InstanceIDToScriptingObject.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
template <int Slot> struct StoredSlot;
#define STORED_SLOT(slot, type)                                                                                        \
    template <> struct StoredSlot<slot>                                                                                \
    {                                                                                                                  \
        typedef type Type;                                                                                             \
    };
STORED_SLOT(kScriptSlotString, std::string)
STORED_SLOT(kScriptSlotSByte, int8_t)
STORED_SLOT(kScriptSlotByte, uint8_t)
STORED_SLOT(kScriptSlotInt16, int16_t)
STORED_SLOT(kScriptSlotUInt16, uint16_t)
STORED_SLOT(kScriptSlotInt32, int32_t)
STORED_SLOT(kScriptSlotUInt32, uint32_t)
STORED_SLOT(kScriptSlotInt64, int64_t)
STORED_SLOT(kScriptSlotUInt64, uint64_t)
STORED_SLOT(kScriptSlotSingle, float)
STORED_SLOT(kScriptSlotDouble, double)
STORED_SLOT(kScriptSlotVector3, Vector3f)
STORED_SLOT(kScriptSlotVector2, Vector2f)
STORED_SLOT(kScriptSlotVector4, Vector4f)
STORED_SLOT(kScriptSlotRect, Rectf)
STORED_SLOT(kScriptSlotQuaternion, Quaternionf)
STORED_SLOT(kScriptSlotMatrix4x4, Matrix4x4f)
STORED_SLOT(kScriptSlotBounds, AABB)
STORED_SLOT(kScriptSlotColor, ColorRGBAf)
STORED_SLOT(kScriptSlotColor32, ColorRGBA32)
STORED_SLOT(kScriptSlotLayerMask, BitField)
STORED_SLOT(kScriptSlotAnimationCurve, AnimationCurve)
STORED_SLOT(kScriptSlotGradient, Gradient)
STORED_SLOT(kScriptSlotRectOffset, RectOffset)
STORED_SLOT(kScriptSlotGUIStyle, GUIStyle)
STORED_SLOT(kScriptSlotObjectReference, PPtrBase)
#undef STORED_SLOT

// Values held in the field's own storage.
template <class T> constexpr bool kIsInPlaceValue = kIsBitwiseScriptingElement<T>;

void* FieldAddressOrNull(const FieldCommandData& data, const CommandExecutionContext& context)
{
    return context.base != nullptr ? context.FieldAddress(data) : nullptr;
}
ScriptingObjectPtr& ObjectFieldOf(const FieldCommandData& data, const CommandExecutionContext& context)
{
    return *static_cast<ScriptingObjectPtr*>(context.FieldAddress(data));
}
std::string ReferenceTypeName(ScriptingClassPtr klass)
{
    return std::string("PPtr<$") + (klass != nullptr ? ScriptingClassGetName(klass) : "Object") + ">";
}
size_t ElementSize(ScriptingClassPtr elementClass)
{
    return ScriptingClassIsValueType(elementClass) ? size_t(ScriptingClassGetElementSize(elementClass)) : sizeof(void*);
}

// ---- type-tree building ----

TypeTreeBuildTransfer& BuilderOf(const CommandExecutionContext& context)
{
    return *static_cast<TypeTreeBuildTransfer*>(context.transfer);
}

// One value's node: the field's node, or an array's "data" node (meta flags 0). The address only
// places the node inside the object, which gives it its offset.
template <class T>
void DescribeValue(TypeTreeBuildTransfer& transfer, const char* name, UInt32 metaFlags, void* address,
                   ScriptingClassPtr klass)
{
    if constexpr (std::is_same_v<T, PPtrBase>)
    {
        const std::string typeName = ReferenceTypeName(klass);
        transfer.BeginTransfer(name, typeName.c_str(), address, metaFlags);
        SInt32 fileID = 0;
        SInt64 pathID = 0;
        transfer.TransferBasicData(fileID, "m_FileID", kMetaHideInEditor);
        transfer.TransferBasicData(pathID, "m_PathID", kMetaHideInEditor);
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        std::string text;
        transfer.TransferString(text, name, metaFlags);
    }
    else if constexpr (std::is_arithmetic_v<T>)
    {
        T value{};
        T& target = address != nullptr ? *static_cast<T*>(address) : value;
        transfer.TransferBasicData(target, name, metaFlags);
    }
    else
    {
        // Structures read their members from the value; a node records the offset of its address.
        T value{};
        if constexpr (kIsInPlaceValue<T>)
        {
            T& target = address != nullptr ? *static_cast<T*>(address) : value;
            transfer.TransferStructure(target, name, metaFlags);
        }
        else
            transfer.TransferStructure(value, name, metaFlags);
    }
}

template <int Slot> void BuildField(const FieldCommandData& data, CommandExecutionContext& context)
{
    typedef typename StoredSlot<Slot>::Type T;
    TypeTreeBuildTransfer& transfer = BuilderOf(context);
    DescribeValue<T>(transfer, data.fieldName, UInt32(data.metaFlags), FieldAddressOrNull(data, context), data.klass);
    if constexpr (std::is_arithmetic_v<T> && sizeof(T) < 4) transfer.Align();
}

template <int Slot> void BuildArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    typedef typename StoredSlot<Slot>::Type T;
    TypeTreeBuildTransfer& transfer = BuilderOf(context);
    transfer.BeginTransfer(data.fieldName, "vector", FieldAddressOrNull(data, context), UInt32(data.metaFlags));
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    DescribeValue<T>(transfer, "data", 0, nullptr, data.klass);
    transfer.EndArrayTransfer();
    if constexpr (Slot == kScriptSlotByte) transfer.Align();
    transfer.EndTransfer();
    if constexpr (std::is_arithmetic_v<T> && sizeof(T) < 4) transfer.Align();
}

void BuildNestedClass(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t count = size_t(context.cursor->next - nested);
    bool isManagedObject = true;
    void* target = ResolveNestedTarget(data, context, isManagedObject);
    TypeTreeBuildTransfer& transfer = BuilderOf(context);
    transfer.BeginTransfer(data.fieldName, data.typeName != nullptr ? data.typeName : "", FieldAddressOrNull(data, context),
                           UInt32(data.metaFlags));
    ExecuteTransferCommands(nested, count, context.transfer, isManagedObject, target, data.klass);
    transfer.EndTransfer();
}

// One "data" node stands for every element; the element class's commands run once, on no object.
void BuildNestedClassArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t count = size_t(context.cursor->next - nested);
    TypeTreeBuildTransfer& transfer = BuilderOf(context);
    transfer.BeginTransfer(data.fieldName, data.elementClassName != nullptr ? data.elementClassName : "",
                           FieldAddressOrNull(data, context), UInt32(data.metaFlags));
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    transfer.BeginTransfer("data", "Generic Qorvax", nullptr, 0);
    ExecuteTransferCommands(nested, count, context.transfer, !ScriptingClassIsValueType(data.klass), nullptr, data.klass);
    transfer.EndTransfer();
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
}

// Describes the field whether or not there is an object, and never stores into it.
void BuildArrayFieldCommand(const FieldCommandData& data, CommandExecutionContext& context)
{
    if (data.arrayHandler == nullptr)
    {
        SkipNestedCommands(data, context);
        return;
    }
    ScriptArrayFieldAccessor accessor;
    if (context.base != nullptr) accessor.Init(context, data);
    ScriptingArraySlot slot;
    if (accessor.IsValid()) slot = accessor.Get();
    CommandExecutionContext arrayContext = context;
    arrayContext.arraySlot = &slot;
    data.arrayHandler(data, arrayContext);
}

// ---- reading under a stored tree ----

TypeTreeReadTransfer& StoredReaderOf(const CommandExecutionContext& context)
{
    return *static_cast<TypeTreeReadTransfer*>(context.transfer);
}

// A reference found under the name: file-local pairs become instance IDs; an absent m_FileID
// leaves ID 0 (a null reference).
bool ReadStoredObjectReference(TypeTreeReadTransfer& transfer, PPtrBase& reference, const char* name)
{
    if (transfer.BeginTransfer(name, "PPtr<$>", nullptr, true) == TypeTreeReadTransfer::kNotFound) return false;
    FileReference stored;
    transfer.TransferBasicData(stored.fileID, "m_FileID", 0);
    transfer.TransferBasicData(stored.pathID, "m_PathID", 0);
    if (transfer.NeedsInstanceIDRemapping())
        reference.SetInstanceID(FileReferenceToInstanceID(stored, transfer.GetFlags()));
    else
        reference.SetInstanceID(stored.fileID);
    transfer.EndTransfer();
    return true;
}

// Reads the value stored under the name into value, which keeps what the stored data lacks.
// Answers whether the name was found. Engine values take any stored type and match their members
// by name one level down.
template <class T> bool ReadStoredValue(TypeTreeReadTransfer& transfer, T& value, const char* name)
{
    if constexpr (std::is_same_v<T, PPtrBase>) return ReadStoredObjectReference(transfer, value, name);
    else if constexpr (std::is_same_v<T, std::string>)
    {
        transfer.TransferString(value, name);
        return transfer.DidReadLastField();
    }
    else if constexpr (std::is_arithmetic_v<T>)
    {
        transfer.TransferBasicData(value, name, 0);
        return transfer.DidReadLastField();
    }
    else
    {
        if (transfer.BeginTransfer(name, T::GetTypeString(), nullptr, true) == TypeTreeReadTransfer::kNotFound)
            return false;
        value.Transfer(transfer);
        transfer.EndTransfer();
        return true;
    }
}

template <int Slot> void ReadStoredField(const FieldCommandData& data, CommandExecutionContext& context)
{
    typedef typename StoredSlot<Slot>::Type T;
    TypeTreeReadTransfer& transfer = StoredReaderOf(context);
    if constexpr (Slot == kScriptSlotByte)
    {
        // A bool stored under another number type converts as a bool: any non-zero value is true.
        if (data.metaFlags & kScriptBooleanMetaFlag)
        {
            TypeConverter converter = nullptr;
            const int found = transfer.BeginTransfer(data.fieldName, "UInt8", &converter, false);
            if (found == TypeTreeReadTransfer::kNotFound) return;
            uint8_t stored = 0;
            bool read = true;
            if (found == TypeTreeReadTransfer::kNeedConversion)
            {
                bool flag = false;
                converter = FindTypeConverter(transfer.GetStoredField().GetType(), "bool");
                read = converter != nullptr && converter(&flag, transfer);
                stored = flag ? 1 : 0;
            }
            else
                transfer.ReadStoredValue(stored);
            transfer.EndTransfer();
            if (read && context.base != nullptr) *static_cast<uint8_t*>(context.FieldAddress(data)) = stored != 0 ? 1 : 0;
            return;
        }
    }
    if constexpr (kIsInPlaceValue<T>)
    {
        T value{};
        if (context.base != nullptr) std::memcpy(&value, context.FieldAddress(data), sizeof(T));
        ReadStoredValue(transfer, value, data.fieldName);
        if (context.base != nullptr) std::memcpy(context.FieldAddress(data), &value, sizeof(T));
    }
    else
    {
        T value{};
        const bool found = ReadStoredValue(transfer, value, data.fieldName);
        if (!found || context.base == nullptr) return;
        if constexpr (std::is_same_v<T, std::string>) ObjectFieldOf(data, context) = ScriptingStringNew(value.c_str());
        else if constexpr (std::is_same_v<T, PPtrBase>)
            ObjectFieldOf(data, context) =
                InstanceIDToScriptingObject(value.GetInstanceID(), data.klass, transfer.GetFlags());
        else
        {
            ScriptingObjectPtr object = GetOrCreateFieldObject(data, context);
            T* native = object != nullptr ? static_cast<T*>(ScriptingObjectGetNativeRecord(object)) : nullptr;
            if (native != nullptr) *native = value;
            if constexpr (std::is_same_v<T, GUIStyle>) InvokeStyleAfterDeserialize(object);
        }
    }
}

// Enters the stored "Array" of the current node. The transfer refuses (and logs) a stored size the
// stored range cannot hold, before anything is sized by it; refused is then set, so that the
// field keeps what it holds.
int BeginStoredArray(TypeTreeReadTransfer& transfer, SInt32& count, bool& refused)
{
    const bool wasOutOfRange = transfer.GetCursor().IsOutOfRange();
    const int found = transfer.BeginArrayTransfer("Array", "Array", count);
    refused = found == TypeTreeReadTransfer::kMatchesType && count == 0 && !wasOutOfRange &&
              transfer.GetCursor().IsOutOfRange();
    if (count < 0) count = 0;
    return found;
}

// The stored "Array" of the current node into the vector: its stored "size" elements, each found
// by the transfer at the next stored element. No "Array" (a field stored as a single value)
// leaves the vector as it is.
template <class T> void ReadStoredVector(TypeTreeReadTransfer& transfer, ScriptingNativeBuffer<T>& vector, bool& refused)
{
    SInt32 count = SInt32(vector.size());
    if (BeginStoredArray(transfer, count, refused) != TypeTreeReadTransfer::kMatchesType) return;
    vector.resize_initialized(size_t(count), T());
    for (T& element : vector)
        ReadStoredValue(transfer, element, "data");
    transfer.EndArrayTransfer();
}

template <int Slot> void ReadStoredArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    typedef typename StoredSlot<Slot>::Type T;
    TypeTreeReadTransfer& transfer = StoredReaderOf(context);
    if (transfer.BeginTransfer(data.fieldName, "vector", nullptr, true) == TypeTreeReadTransfer::kNotFound) return;
    ScriptingNativeBuffer<T> buffer = MakeScriptingNativeBuffer<T>();
    bool refused = false;
    ReadStoredVector(transfer, buffer, refused);
    transfer.EndTransfer();
    if (context.arraySlot == nullptr || refused) return;
    if constexpr (Slot == kScriptSlotByte)
        if (data.metaFlags & kScriptBooleanMetaFlag) StoreBooleansAsZeroOrOne(buffer.data(), buffer.size());
    ScriptingArraySlot& slot = *context.arraySlot;
    if constexpr (std::is_same_v<T, PPtrBase>)
        CopyNativeArrayToScriptingArray(buffer, slot, ScriptingReferenceLookup{data.klass, transfer.GetFlags()});
    else
        CopyNativeArrayToScriptingArray(buffer, slot, data.klass);
    if constexpr (std::is_same_v<T, GUIStyle>) InvokeStyleAfterDeserializeOnElements(slot);
}

// Absent: the nested commands do not run, so the class gets no after-deserialize call either; a
// null class-typed field still receives its new default object first.
void ReadStoredNestedClass(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t count = size_t(context.cursor->next - nested);
    bool isManagedObject = true;
    void* target = ResolveNestedTarget(data, context, isManagedObject);
    TypeTreeReadTransfer& transfer = StoredReaderOf(context);
    if (transfer.BeginTransfer(data.fieldName, data.typeName != nullptr ? data.typeName : "", nullptr, true) ==
        TypeTreeReadTransfer::kNotFound)
        return;
    if (target != nullptr) ExecuteTransferCommands(nested, count, context.transfer, isManagedObject, target, data.klass);
    transfer.EndTransfer();
}

// A stored count other than the slot's gives a new array of that length (the old elements are
// not carried over); null class elements get new objects; each element runs the class's commands
// under its stored "data", or keeps what its constructor gave it when none is found.
void ReadStoredElements(const FieldCommandData& data, TypeTreeReadTransfer& transfer, const char* typeName,
                        const SerializationCommand* nested, size_t nestedCount, ScriptingArraySlot& slot, SInt32 count)
{
    if (slot.array == nullptr || count != slot.count)
    {
        slot.array = ScriptingArrayNew(data.klass, int(ElementSize(data.klass)), size_t(count));
        slot.count = count;
    }
    const bool isStruct = ScriptingClassIsValueType(data.klass);
    const size_t elementSize = size_t(ScriptingClassGetElementSize(data.klass));
    for (SInt32 i = 0; i < count; ++i)
    {
        void* element = nullptr;
        if (isStruct)
            element = ScriptingArrayElementAddress(slot.array, i, elementSize);
        else
        {
            ScriptingObjectPtr object = ScriptingArrayGetRef(slot.array, size_t(i));
            if (object == nullptr)
            {
                object = ScriptingObjectNew(data.klass);
                if (object != nullptr) ScriptingRuntimeObjectInitLogged(object);
                if (object != nullptr) ScriptingArraySetRef(slot.array, size_t(i), object);
            }
            element = object;
        }
        if (transfer.BeginTransfer("data", typeName, nullptr, true) == TypeTreeReadTransfer::kNotFound) continue;
        if (element != nullptr) ExecuteTransferCommands(nested, nestedCount, &transfer, !isStruct, element, data.klass);
        transfer.EndTransfer();
    }
}

void ReadStoredNestedClassArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t nestedCount = size_t(context.cursor->next - nested);
    TypeTreeReadTransfer& transfer = StoredReaderOf(context);
    const char* typeName = data.elementClassName != nullptr ? data.elementClassName : "Generic Qorvax";
    if (transfer.BeginTransfer(data.fieldName, typeName, nullptr, true) == TypeTreeReadTransfer::kNotFound) return;
    ScriptingArraySlot unused;
    ScriptingArraySlot& slot = context.arraySlot != nullptr ? *context.arraySlot : unused;
    SInt32 count = slot.count;
    bool refused = false;
    if (BeginStoredArray(transfer, count, refused) == TypeTreeReadTransfer::kMatchesType)
    {
        if (!refused) ReadStoredElements(data, transfer, typeName, nested, nestedCount, slot, count);
        transfer.EndArrayTransfer();
    }
    transfer.EndTransfer();
}

template <int Slot> struct BuildFieldOf
{
    static void Run(const FieldCommandData& d, CommandExecutionContext& c) { BuildField<Slot>(d, c); }
};
template <int Slot> struct BuildArrayOf
{
    static void Run(const FieldCommandData& d, CommandExecutionContext& c) { BuildArray<Slot>(d, c); }
};
template <int Slot> struct ReadStoredFieldOf
{
    static void Run(const FieldCommandData& d, CommandExecutionContext& c) { ReadStoredField<Slot>(d, c); }
};
template <int Slot> struct ReadStoredArrayOf
{
    static void Run(const FieldCommandData& d, CommandExecutionContext& c) { ReadStoredArray<Slot>(d, c); }
};
} // namespace

void InstallStoredFormTransferHandlers(uint8_t kind, ScriptTransferHandlers& handlers)
{
    const auto slots = std::make_index_sequence<kScriptFieldSlotCount>();
    switch (kind)
    {
    case kScriptTypeTreeBuild:
        FillHandlerSlots<BuildFieldOf>(handlers.field, slots);
        FillHandlerSlots<BuildArrayOf>(handlers.array, slots);
        handlers.nestedClass = &BuildNestedClass;
        handlers.nestedClassArray = &BuildNestedClassArray;
        handlers.arrayField = &BuildArrayFieldCommand;
        break;
    case kScriptTypeTreeRead:
        FillHandlerSlots<ReadStoredFieldOf>(handlers.field, slots);
        FillHandlerSlots<ReadStoredArrayOf>(handlers.array, slots);
        handlers.nestedClass = &ReadStoredNestedClass;
        handlers.nestedClassArray = &ReadStoredNestedClassArray;
        handlers.arrayField = &ReadArrayFieldCommand;
        break;
    default: break;
    }
}
