// The value handlers of the binary read, binary write and reference remapping kinds: what each of
// the 26 value slots puts into or takes out of a transfer, for plain fields and for arrays and
// lists, plus the kinds' own array-field and nested-array commands.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Kits/Qorvax/String.h"
#include "Runtime/Qorvax/InstanceIDToScriptingObject.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
// Element types of the slots, in slot order.
template <int Slot> struct SlotElement;
#define SCRIPT_SLOT_ELEMENT(slot, type)                                                                                \
    template <> struct SlotElement<slot>                                                                               \
    {                                                                                                                  \
        typedef type Type;                                                                                             \
    };
SCRIPT_SLOT_ELEMENT(kScriptSlotString, std::string)
SCRIPT_SLOT_ELEMENT(kScriptSlotSByte, int8_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotByte, uint8_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotInt16, int16_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotUInt16, uint16_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotInt32, int32_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotUInt32, uint32_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotInt64, int64_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotUInt64, uint64_t)
SCRIPT_SLOT_ELEMENT(kScriptSlotSingle, float)
SCRIPT_SLOT_ELEMENT(kScriptSlotDouble, double)
SCRIPT_SLOT_ELEMENT(kScriptSlotVector3, Vector3f)
SCRIPT_SLOT_ELEMENT(kScriptSlotVector2, Vector2f)
SCRIPT_SLOT_ELEMENT(kScriptSlotVector4, Vector4f)
SCRIPT_SLOT_ELEMENT(kScriptSlotRect, Rectf)
SCRIPT_SLOT_ELEMENT(kScriptSlotQuaternion, Quaternionf)
SCRIPT_SLOT_ELEMENT(kScriptSlotMatrix4x4, Matrix4x4f)
SCRIPT_SLOT_ELEMENT(kScriptSlotBounds, AABB)
SCRIPT_SLOT_ELEMENT(kScriptSlotColor, ColorRGBAf)
SCRIPT_SLOT_ELEMENT(kScriptSlotColor32, ColorRGBA32)
SCRIPT_SLOT_ELEMENT(kScriptSlotLayerMask, BitField)
SCRIPT_SLOT_ELEMENT(kScriptSlotAnimationCurve, AnimationCurve)
SCRIPT_SLOT_ELEMENT(kScriptSlotGradient, Gradient)
SCRIPT_SLOT_ELEMENT(kScriptSlotRectOffset, RectOffset)
SCRIPT_SLOT_ELEMENT(kScriptSlotGUIStyle, GUIStyle)
SCRIPT_SLOT_ELEMENT(kScriptSlotObjectReference, PPtrBase)
#undef SCRIPT_SLOT_ELEMENT

// Values stored in the field itself and copied byte for byte; the matrix keeps its own
// (row-by-row) stream order.
template <class T> constexpr bool kIsRawFieldValue = kIsBitwiseScriptingElement<T> && !std::is_same_v<T, Matrix4x4f>;
// Values held by a managed object that owns a native record.
template <class T>
constexpr bool kIsValueObject = std::is_same_v<T, AnimationCurve> || std::is_same_v<T, Gradient> ||
                                std::is_same_v<T, RectOffset> || std::is_same_v<T, GUIStyle>;

// The fewest stream bytes one element can take, which bounds a stored count before anything is
// sized by it. A style takes at least its name's length word.
template <class T> constexpr size_t MinimumStoredSize()
{
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, GUIStyle>) return 4;
    else if constexpr (std::is_same_v<T, AnimationCurve>) return 16;
    else if constexpr (std::is_same_v<T, Gradient>) return 68;
    else if constexpr (std::is_same_v<T, PPtrBase>) return 12;
    else return sizeof(T);
}

template <class Reader = BinaryReadTransfer> Reader& ReaderOf(const CommandExecutionContext& context)
{
    return *static_cast<Reader*>(context.transfer);
}
BinaryWriteTransfer& WriterOf(const CommandExecutionContext& context)
{
    return *static_cast<BinaryWriteTransfer*>(context.transfer);
}
PPtrRemapTransfer& RemapperOf(const CommandExecutionContext& context)
{
    return *static_cast<PPtrRemapTransfer*>(context.transfer);
}

ScriptingObjectPtr& ObjectField(const FieldCommandData& data, const CommandExecutionContext& context)
{
    return *static_cast<ScriptingObjectPtr*>(context.FieldAddress(data));
}

size_t ElementSizeOf(ScriptingClassPtr elementClass)
{
    return ScriptingClassIsValueType(elementClass) ? size_t(ScriptingClassGetElementSize(elementClass)) : sizeof(void*);
}

// A list's item count never passes its backing array.
void ClampSlotToArray(ScriptingArraySlot& slot)
{
    if (slot.array == nullptr) return;
    const size_t length = ScriptingArrayLength(slot.array);
    if (slot.count > 0 && size_t(slot.count) > length) slot.count = int32_t(length);
}

} // namespace

// The style's own step after its values changed, when the style class has it.
void InvokeStyleAfterDeserialize(ScriptingObjectPtr style)
{
    if (style == nullptr) return;
    IIMGUI* module = GetIMGUIModule();
    ScriptingClassPtr styleClass = module != nullptr ? module->GetGUIStyleClass() : nullptr;
    if (styleClass == nullptr) styleClass = ScriptingObjectGetClass(style);
    ScriptingMethodHandle method = ScriptingFindMethod(styleClass, "InternalOnAfterDeserialize", 0);
    if (method.IsNull()) return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = style;
    invocation.InvokeDefault();
}

void InvokeStyleAfterDeserializeOnElements(const ScriptingArraySlot& slot)
{
    for (int32_t i = 0; i < slot.count; ++i)
        InvokeStyleAfterDeserialize(ScriptingArrayGetRef(slot.array, size_t(i)));
}

namespace
{
// ---- binary read ----

// A stored count of elements that take at least elementSize bytes each, checked against the bytes
// left before anything is sized by it. A negative or impossible count is logged and taken as the
// end of the data: the cursor moves to the end of its range, so every later read yields zeros, and
// the count is 0.
template <class Reader> [[gnu::noinline]] size_t ReadStoredCountPastBlock(Reader& transfer, UInt32 count, size_t needed)
{
    CacheReadCursor& cursor = transfer.GetCursor();
    const size_t remaining = cursor.GetRemaining();
    if (needed <= remaining) return count;
    const size_t position = cursor.GetPosition();
    cursor.SetPosition(position + remaining);
    // Logs the damaged data once and marks the cursor out of range.
    cursor.CheckRange(position, needed);
    return 0;
}

template <class Reader> [[gnu::always_inline]] inline size_t ReadStoredCount(Reader& transfer, size_t elementSize)
{
    CacheReadCursor& cursor = transfer.GetCursor();
    UInt32 count = 0;
    cursor.ReadValue(count);
    if constexpr (Reader::NeedsByteSwap()) SwapEndianBytes(count);
    if (count == 0) return 0;
    // A 32-bit count times a small element size cannot overflow, so the bound needs no division.
    const size_t needed = size_t(count) * elementSize;
    // Counts whose elements fit in the locked block (nearly all) need no look at the stream's length.
    if (needed <= cursor.GetBytesInBlock()) return count;
    return ReadStoredCountPastBlock(transfer, count, needed);
}

inline bool HasZeroByte(uint64_t word)
{
    return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

// Stored texts almost never hold a zero and are mostly short: two overlapping word loads show a
// short one has none without a library call.
[[gnu::always_inline]] inline size_t LengthBeforeZero(const char* bytes, size_t count)
{
    uint64_t head = 0;
    uint64_t tail = 0;
    if (count >= 8 && count <= 16)
    {
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + count - 8, 8);
    }
    else if (count >= 4 && count < 8)
    {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + count - 4, 4);
        // The high halves are kept non-zero so that only the loaded bytes can show a zero.
        head = first | 0xFFFFFFFF00000000ull;
        tail = last | 0xFFFFFFFF00000000ull;
    }
    else
    {
        if (count == 0) return 0;
        const void* zero = std::memchr(bytes, 0, count);
        return zero != nullptr ? size_t(static_cast<const char*>(zero) - bytes) : count;
    }
    if (!HasZeroByte(head) && !HasZeroByte(tail)) return count;
    return size_t(static_cast<const char*>(std::memchr(bytes, 0, count)) - bytes);
}

// Whether `held` is a string of exactly these ASCII characters. Strings never change, so a field
// that already holds the stored text may keep it, as an array of the stored length is kept.
bool HoldsAsciiText(ScriptingObjectPtr held, const char* bytes, size_t length)
{
    qorvax::Object* object = scripting_detail::Kit(held);
    if (object == nullptr || object->GetClass() != qorvax::ClassOf<qorvax::String>()) return false;
    const auto* text = static_cast<const qorvax::String*>(object);
    if (size_t(text->GetLength()) != length) return false;
    const char16_t* chars = text->GetChars();
    for (size_t i = 0; i < length; ++i)
        if (chars[i] != char16_t(static_cast<unsigned char>(bytes[i])) || (bytes[i] & 0x80) != 0) return false;
    return true;
}

// Text is cut at its first zero character; `held` is the field's string, kept when equal.
template <class Reader> ScriptingObjectPtr ReadScriptingString(Reader& transfer, ScriptingObjectPtr held)
{
    const size_t count = ReadStoredCount(transfer, 1);
    // Texts inside the locked block (nearly all) are made from the stored bytes where they lie.
    const char* bytes = reinterpret_cast<const char*>(transfer.GetCursor().ReadInPlace(count));
    std::string copy;
    if (bytes == nullptr)
    {
        copy.resize(count);
        if (count != 0) transfer.GetCursor().Read(copy.data(), count);
        bytes = copy.data();
    }
    const size_t length = LengthBeforeZero(bytes, count);
    ScriptingObjectPtr text = HoldsAsciiText(held, bytes, length) ? held : ScriptingStringNewLength(bytes, length);
    transfer.Align();
    return text;
}

template <class Reader> void ReadString(Reader& transfer, std::string& text)
{
    const size_t count = ReadStoredCount(transfer, 1);
    text.resize(count);
    if (count != 0) transfer.GetCursor().Read(text.data(), count);
    transfer.Align();
}

// The binary form of a float curve: the key count, the keys as one raw block, the two wrap modes
// and the rotation order. The caches are dropped so that the next evaluation sees the new keys.
template <class Reader> void ReadCurve(Reader& transfer, AnimationCurve& curve)
{
    typedef AnimationCurve::Key Key;
    static_assert(sizeof(Key) == 16, "float keys are stored as raw 16-byte records");
    const size_t count = ReadStoredCount(transfer, sizeof(Key));
    dynamic_array<Key> keys(transfer.GetMemoryLabel());
    keys.resize_initialized(count, Key());
    if (count != 0) transfer.GetCursor().Read(keys.data(), count * sizeof(Key));
    int modes[3] = {};
    transfer.GetCursor().Read(modes, sizeof modes);
    if constexpr (Reader::NeedsByteSwap())
    {
        for (Key& key : keys)
        {
            SwapEndianBytes(key.time);
            SwapEndianBytes(key.value);
            SwapEndianBytes(key.inSlope);
            SwapEndianBytes(key.outSlope);
        }
        for (int& mode : modes) SwapEndianBytes(mode);
    }
    curve.AssignKeys(keys.begin(), keys.end());
    curve.SetPreInfinity(modes[0]);
    curve.SetPostInfinity(modes[1]);
    curve.SetRotationOrder(modes[2]);
    curve.ResetEvaluationCache();
}

// Data of the other byte order reverses every multi-byte number; engine values read member by
// member, so that a colour's bytes keep their stored order.
template <class Reader, class T> void ReadElement(Reader& transfer, T& value)
{
    if constexpr (std::is_same_v<T, std::string>) ReadString(transfer, value);
    else if constexpr (std::is_same_v<T, AnimationCurve>) ReadCurve(transfer, value);
    else if constexpr (std::is_same_v<T, PPtrBase>) transfer.TransferPPtr(value);
    else if constexpr (std::is_arithmetic_v<T>)
    {
        transfer.GetCursor().ReadValue(value);
        if constexpr (Reader::NeedsByteSwap()) SwapEndianBytes(value);
    }
    else if constexpr (kIsRawFieldValue<T> && !Reader::NeedsByteSwap()) transfer.GetCursor().ReadValue(value);
    else value.Transfer(transfer);
}

template <class Reader, int Slot> void ReadField(const FieldCommandData& data, CommandExecutionContext& context)
{
    typedef typename SlotElement<Slot>::Type T;
    Reader& transfer = ReaderOf<Reader>(context);
    if constexpr (std::is_same_v<T, std::string>)
    {
        // Made straight from the stored bytes; the field holds it at once, so nothing else
        // allocated meanwhile can lose it.
        if (context.base == nullptr)
            ReadScriptingString(transfer, nullptr);
        else
            ObjectField(data, context) = ReadScriptingString(transfer, ObjectField(data, context));
        return;
    }
    if constexpr (kIsRawFieldValue<T> && !Reader::NeedsByteSwap())
    {
        // Straight from the stream into the field; data past the end reads as zeros either way.
        if (context.base != nullptr)
        {
            transfer.GetCursor().Read(context.FieldAddress(data), sizeof(T));
            if constexpr (sizeof(T) < 4) transfer.Align();
            if constexpr (Slot == kScriptSlotByte)
                if (data.metaFlags & kScriptBooleanMetaFlag)
                    StoreBooleansAsZeroOrOne(static_cast<uint8_t*>(context.FieldAddress(data)), 1);
            return;
        }
    }
    T value{};
    ReadElement(transfer, value);
    if constexpr (kIsBitwiseScriptingElement<T> && sizeof(T) < 4) transfer.Align();
    if (context.base == nullptr) return;
    if constexpr (Slot == kScriptSlotByte)
        if (data.metaFlags & kScriptBooleanMetaFlag) StoreBooleansAsZeroOrOne(&value, 1);
    if constexpr (kIsBitwiseScriptingElement<T>) std::memcpy(context.FieldAddress(data), &value, sizeof(T));
    else if constexpr (std::is_same_v<T, std::string>) ObjectField(data, context) = ScriptingStringNew(value.c_str());
    else if constexpr (std::is_same_v<T, PPtrBase>)
        ObjectField(data, context) = InstanceIDToScriptingObject(value.GetInstanceID(), data.klass, transfer.GetFlags());
    else
    {
        ScriptingObjectPtr object = GetOrCreateFieldObject(data, context);
        T* native = object != nullptr ? static_cast<T*>(ScriptingObjectGetNativeRecord(object)) : nullptr;
        if (native != nullptr) *native = value;
        if constexpr (std::is_same_v<T, GUIStyle>) InvokeStyleAfterDeserialize(object);
    }
}

template <class Reader, int Slot> void ReadArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    typedef typename SlotElement<Slot>::Type T;
    Reader& transfer = ReaderOf<Reader>(context);
    const size_t count = ReadStoredCount(transfer, MinimumStoredSize<T>());
    if constexpr (kIsRawFieldValue<T> && !Reader::NeedsByteSwap())
    {
        // Raw values go straight into the managed array (kept when its length matches).
        if (context.arraySlot != nullptr)
        {
            ScriptingArraySlot& slot = *context.arraySlot;
            // An array of the stored length is kept (the common case) without a call.
            if (slot.array == nullptr || slot.count != int32_t(count))
                PrepareScriptingArraySlot(slot, count, data.klass, sizeof(T));
            if (count != 0)
                transfer.GetCursor().Read(ScriptingArrayElementAddress(slot.array, 0, sizeof(T)), count * sizeof(T));
            if constexpr (sizeof(T) < 4) transfer.Align();
            if constexpr (Slot == kScriptSlotByte)
                if (count != 0 && (data.metaFlags & kScriptBooleanMetaFlag))
                    StoreBooleansAsZeroOrOne(
                        static_cast<uint8_t*>(ScriptingArrayElementAddress(slot.array, 0, sizeof(T))), count);
            return;
        }
    }
    ScriptingNativeBuffer<T> buffer = MakeScriptingNativeBuffer<T>();
    if constexpr (kIsRawFieldValue<T> && !Reader::NeedsByteSwap())
    {
        buffer.resize_uninitialized(count);
        if (count != 0) transfer.GetCursor().Read(buffer.data(), count * sizeof(T));
        if constexpr (sizeof(T) < 4) transfer.Align();
    }
    else
    {
        buffer.resize_initialized(count, T());
        for (T& element : buffer)
            ReadElement(transfer, element);
        if constexpr (kIsRawFieldValue<T> && sizeof(T) < 4) transfer.Align();
    }
    if (context.arraySlot == nullptr) return;
    if constexpr (Slot == kScriptSlotByte)
        if (data.metaFlags & kScriptBooleanMetaFlag) StoreBooleansAsZeroOrOne(buffer.data(), buffer.size());
    ScriptingArraySlot& slot = *context.arraySlot;
    if constexpr (std::is_same_v<T, PPtrBase>)
        CopyNativeArrayToScriptingArray(buffer, slot, ScriptingReferenceLookup{data.klass, transfer.GetFlags()});
    else
        CopyNativeArrayToScriptingArray(buffer, slot, data.klass);
    if constexpr (std::is_same_v<T, GUIStyle>) InvokeStyleAfterDeserializeOnElements(slot);
}

} // namespace

// Stores the slot back whenever the element handler settled it (a null field thus receives what
// was read, an empty array included).
void ReadArrayFieldCommand(const FieldCommandData& data, CommandExecutionContext& context)
{
    ScriptArrayFieldAccessor accessor;
    if (context.base != nullptr) accessor.Init(context, data);
    if (data.arrayHandler == nullptr)
    {
        SkipNestedCommands(data, context);
        return;
    }
    ScriptingArraySlot slot;
    if (accessor.IsValid()) slot = accessor.Get();
    if (accessor.IsList()) ClampSlotToArray(slot);
    CommandExecutionContext arrayContext = context;
    arrayContext.arraySlot = &slot;
    data.arrayHandler(data, arrayContext);
    if (slot.count != -1 && accessor.IsValid()) accessor.Set(slot);
}

namespace
{
template <class Reader> void ReadNestedClassArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t nestedCount = size_t(context.cursor->next - nested);
    // Every element takes at least a byte unless its class stores nothing at all.
    const size_t count = ReadStoredCount(ReaderOf<Reader>(context), 1);
    if (context.arraySlot == nullptr) return;
    ScriptingArraySlot& slot = *context.arraySlot;
    if (slot.array == nullptr || slot.count != int32_t(count))
    {
        slot.array = ScriptingArrayNew(data.klass, int(ElementSizeOf(data.klass)), count);
        slot.count = int32_t(count);
    }
    RunNestedClassArrayElements(nested, nestedCount, data.klass, slot, context.transfer);
}

// ---- binary write ----

template <class T> void WriteElement(BinaryWriteTransfer& transfer, T& value)
{
    if constexpr (std::is_same_v<T, std::string>) transfer.TransferString(value);
    else if constexpr (std::is_same_v<T, PPtrBase>) transfer.TransferPPtr(value);
    else if constexpr (kIsRawFieldValue<T>) transfer.GetCursor().Write(&value, sizeof(T));
    else value.Transfer(transfer);
}

template <int Slot> void WriteField(const FieldCommandData& data, CommandExecutionContext& context)
{
    typedef typename SlotElement<Slot>::Type T;
    BinaryWriteTransfer& transfer = WriterOf(context);
    if constexpr (kIsBitwiseScriptingElement<T>)
    {
        T value{};
        if (context.base != nullptr) std::memcpy(&value, context.FieldAddress(data), sizeof(T));
        WriteElement(transfer, value);
        if constexpr (sizeof(T) < 4) transfer.Align();
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        std::string text = context.base != nullptr ? ScriptingStringToUTF8(ObjectField(data, context)) : std::string();
        text.resize(std::strlen(text.c_str()));
        WriteElement(transfer, text);
    }
    else if constexpr (std::is_same_v<T, PPtrBase>)
    {
        PPtrBase reference;
        if (context.base != nullptr) reference.SetInstanceID(ScriptingObjectGetInstanceID(ObjectField(data, context)));
        WriteElement(transfer, reference);
    }
    else
    {
        // A null field is given a new object, which is then written.
        ScriptingObjectPtr object = context.base != nullptr ? GetOrCreateFieldObject(data, context) : nullptr;
        T* native = object != nullptr ? static_cast<T*>(ScriptingObjectGetNativeRecord(object)) : nullptr;
        T fallback;
        WriteElement(transfer, native != nullptr ? *native : fallback);
    }
}

template <int Slot> void WriteArray(const FieldCommandData&, CommandExecutionContext& context)
{
    typedef typename SlotElement<Slot>::Type T;
    BinaryWriteTransfer& transfer = WriterOf(context);
    ScriptingArraySlot slot;
    if (context.arraySlot != nullptr) slot = *context.arraySlot;
    if (slot.array == nullptr || slot.count < 0) slot.count = 0;
    ClampSlotToArray(slot);
    ScriptingNativeBuffer<T> buffer = MakeScriptingNativeBuffer<T>();
    CopyScriptingArrayToNativeArray(buffer, slot);
    const UInt32 count = UInt32(buffer.size());
    transfer.GetCursor().WriteValue(count);
    if constexpr (kIsRawFieldValue<T>)
    {
        if (count != 0) transfer.GetCursor().Write(buffer.data(), count * sizeof(T));
        if constexpr (sizeof(T) < 4) transfer.Align();
    }
    else
        for (T& element : buffer)
            WriteElement(transfer, element);
}

void WriteNestedClassArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t nestedCount = size_t(context.cursor->next - nested);
    ScriptingArraySlot slot;
    if (context.arraySlot != nullptr) slot = *context.arraySlot;
    if (slot.array == nullptr || slot.count < 0) slot.count = 0;
    ClampSlotToArray(slot);
    const UInt32 count = UInt32(slot.count);
    WriterOf(context).GetCursor().WriteValue(count);
    RunNestedClassArrayElements(nested, nestedCount, data.klass, slot, context.transfer);
}

// ---- reference remapping ----

void RemapStyleReferences(GUIStyle& style, PPtrRemapTransfer& transfer, UInt32 metaFlags)
{
    for (GUIStyleState& state : style.m_States)
        transfer.TransferPPtr(state.m_Background, nullptr, metaFlags);
    transfer.TransferPPtr(style.m_Font, nullptr, metaFlags);
}

void RemapReferenceField(const FieldCommandData& data, CommandExecutionContext& context)
{
    if (context.base == nullptr) return;
    PPtrRemapTransfer& transfer = RemapperOf(context);
    ScriptingObjectPtr& field = ObjectField(data, context);
    PPtrBase reference;
    reference.SetInstanceID(ScriptingObjectGetInstanceID(field));
    transfer.TransferPPtr(reference, nullptr, UInt32(data.metaFlags));
    // A pass that only reports must not look the object up again: that could load an asset in the
    // middle of an unused-asset pass.
    if (transfer.GetWriteBack())
        field = InstanceIDToScriptingObject(reference.GetInstanceID(), data.klass, transfer.GetFlags());
}

void RemapStyleField(const FieldCommandData& data, CommandExecutionContext& context)
{
    if (context.base == nullptr) return;
    ScriptingObjectPtr object = GetOrCreateFieldObject(data, context);
    GUIStyle* native = object != nullptr ? static_cast<GUIStyle*>(ScriptingObjectGetNativeRecord(object)) : nullptr;
    if (native == nullptr) return;
    GUIStyle style = *native;
    RemapStyleReferences(style, RemapperOf(context), UInt32(data.metaFlags));
    *native = style;
    InvokeStyleAfterDeserialize(object);
}

void RemapReferenceArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    if (context.arraySlot == nullptr) return;
    PPtrRemapTransfer& transfer = RemapperOf(context);
    ScriptingArraySlot& slot = *context.arraySlot;
    ScriptingNativeBuffer<PPtrBase> buffer = MakeScriptingNativeBuffer<PPtrBase>();
    CopyScriptingArrayToNativeArray(buffer, slot);
    for (PPtrBase& reference : buffer)
        transfer.TransferPPtr(reference, nullptr, UInt32(data.metaFlags));
    if (transfer.GetWriteBack())
        CopyNativeArrayToScriptingArray(buffer, slot, ScriptingReferenceLookup{data.klass, transfer.GetFlags()});
}

void RemapStyleArray(const FieldCommandData& data, CommandExecutionContext& context)
{
    if (context.arraySlot == nullptr) return;
    PPtrRemapTransfer& transfer = RemapperOf(context);
    ScriptingArraySlot& slot = *context.arraySlot;
    ScriptingNativeBuffer<GUIStyle> buffer = MakeScriptingNativeBuffer<GUIStyle>();
    CopyScriptingArrayToNativeArray(buffer, slot);
    for (GUIStyle& style : buffer)
        RemapStyleReferences(style, transfer, UInt32(data.metaFlags));
    if (!transfer.GetWriteBack()) return;
    CopyNativeArrayToScriptingArray(buffer, slot, data.klass);
    InvokeStyleAfterDeserializeOnElements(slot);
}

// A null field is walked as an empty array, which it receives only when the pass writes back.
void RemapArrayFieldCommand(const FieldCommandData& data, CommandExecutionContext& context)
{
    ScriptArrayFieldAccessor accessor;
    if (context.base != nullptr) accessor.Init(context, data);
    if (data.arrayHandler == nullptr)
    {
        SkipNestedCommands(data, context);
        return;
    }
    ScriptingArraySlot slot;
    if (accessor.IsValid()) slot = accessor.Get();
    if (accessor.IsList()) ClampSlotToArray(slot);
    if (slot.array == nullptr)
    {
        slot.array = ScriptingArrayNew(data.klass, int(ElementSizeOf(data.klass)), 0);
        slot.count = 0;
    }
    CommandExecutionContext arrayContext = context;
    arrayContext.arraySlot = &slot;
    data.arrayHandler(data, arrayContext);
    if (RemapperOf(context).GetWriteBack() && accessor.IsValid()) accessor.Set(slot);
}

template <class Reader> struct ReadersOf
{
    template <int Slot> struct Field
    {
        static void Run(const FieldCommandData& d, CommandExecutionContext& c) { ReadField<Reader, Slot>(d, c); }
    };
    template <int Slot> struct Array
    {
        static void Run(const FieldCommandData& d, CommandExecutionContext& c) { ReadArray<Reader, Slot>(d, c); }
    };
};
template <int Slot> struct WriteFieldOf
{
    static void Run(const FieldCommandData& d, CommandExecutionContext& c) { WriteField<Slot>(d, c); }
};
template <int Slot> struct WriteArrayOf
{
    static void Run(const FieldCommandData& d, CommandExecutionContext& c) { WriteArray<Slot>(d, c); }
};
} // namespace

void InstallScriptFieldTransferHandlers(uint8_t kind, ScriptTransferHandlers& handlers)
{
    const auto slots = std::make_index_sequence<kScriptFieldSlotCount>();
    switch (kind)
    {
    case kScriptBinaryRead:
        FillHandlerSlots<ReadersOf<BinaryReadTransfer>::Field>(handlers.field, slots);
        FillHandlerSlots<ReadersOf<BinaryReadTransfer>::Array>(handlers.array, slots);
        handlers.arrayField = &ReadArrayFieldCommand;
        handlers.nestedClassArray = &ReadNestedClassArray<BinaryReadTransfer>;
        break;
    case kScriptSwappedBinaryRead:
        FillHandlerSlots<ReadersOf<SwappedBinaryReadTransfer>::Field>(handlers.field, slots);
        FillHandlerSlots<ReadersOf<SwappedBinaryReadTransfer>::Array>(handlers.array, slots);
        handlers.arrayField = &ReadArrayFieldCommand;
        handlers.nestedClassArray = &ReadNestedClassArray<SwappedBinaryReadTransfer>;
        break;
    case kScriptBinaryWrite:
        FillHandlerSlots<WriteFieldOf>(handlers.field, slots);
        FillHandlerSlots<WriteArrayOf>(handlers.array, slots);
        handlers.nestedClassArray = &WriteNestedClassArray;
        break;
    case kScriptPPtrRemap:
        // Only reference-reaching commands are in this kind's lists; the other slots stay empty.
        handlers.field[kScriptSlotObjectReference] = &RemapReferenceField;
        handlers.field[kScriptSlotGUIStyle] = &RemapStyleField;
        handlers.array[kScriptSlotObjectReference] = &RemapReferenceArray;
        handlers.array[kScriptSlotGUIStyle] = &RemapStyleArray;
        handlers.arrayField = &RemapArrayFieldCommand;
        break;
    default: InstallStoredFormTransferHandlers(kind, handlers); break;
    }
}
