#include "Runtime/Animation/Evaluation/ControllerStateBlob.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/BlobWriter.h"

namespace
{
// Places a record's fields at their in-memory offsets inside the writer's innermost block, the
// gaps zeroed, so that the block reads back as the record and equal records give equal bytes.
class RecordWriter
{
public:
    explicit RecordWriter(BlobWriter& writer) : m_Writer(writer) {}

    template <class T> void Field(size_t offset, const T& value)
    {
        PadTo(offset);
        m_Ok = m_Ok && m_Writer.WriteBytes(&value, sizeof(T));
        m_Position = offset + sizeof(T);
    }
    // An OffsetPtr to the data the writer appends next.
    void Pointer(size_t offset, bool nonNull, size_t targetAlignment)
    {
        PadTo(offset);
        m_Ok = m_Ok && m_Writer.WriteRelativePointer(nonNull, nullptr, targetAlignment);
        m_Position = offset + sizeof(OffsetPtr<uint8_t>);
    }
    bool Ok() const { return m_Ok; }

private:
    void PadTo(size_t offset)
    {
        static const uint8_t kZeros[16] = {};
        while (m_Ok && m_Position < offset)
        {
            const size_t n = offset - m_Position < sizeof(kZeros) ? offset - m_Position : sizeof(kZeros);
            m_Ok = m_Writer.WriteBytes(kZeros, n);
            m_Position += n;
        }
    }

    BlobWriter& m_Writer;
    size_t m_Position = 0;
    bool m_Ok = true;
};

template <class T> bool WriteArray(BlobWriter& writer, const T* items, uint32_t count, size_t alignment)
{
    if (items == nullptr || count == 0) return true;
    return writer.BeginBlock(size_t(count) * sizeof(T), items, alignment) &&
           writer.WriteBytes(items, size_t(count) * sizeof(T)) && writer.EndBlock();
}

// A (count, OffsetPtr) pair and, right after the pointer, its array.
template <class T>
bool WriteCountedArray(RecordWriter& record, BlobWriter& writer, size_t countOffset, size_t pointerOffset,
                       uint32_t count, const T* items, size_t alignment)
{
    const bool present = items != nullptr && count != 0;
    record.Field(countOffset, count);
    record.Pointer(pointerOffset, present, alignment);
    return WriteArray(writer, items, present ? count : 0, alignment);
}

// Size walks: each field aligned, then its size; the total rounded to the record's alignment.
class SizeCounter
{
public:
    template <class T> void Field() { Add(sizeof(T), alignof(T)); }
    size_t Total(size_t alignment) const { return (m_Size + alignment - 1) / alignment * alignment; }

private:
    void Add(size_t size, size_t alignment)
    {
        m_Size = (m_Size + alignment - 1) / alignment * alignment + size;
    }
    size_t m_Size = 0;
};

// Checks a blob's links before it is used in place: every target lies inside the blob, aligned,
// with room for its count, and every stored bool is 0 or 1.
class BlobChecker
{
public:
    BlobChecker(const uint8_t* blob, size_t size) : m_Blob(blob), m_Size(size) {}

    template <class T> bool Target(const OffsetPtr<T>& pointer, uint64_t count, const char* what)
    {
        if (m_Error != nullptr) return false;
        if (pointer.IsNull()) return count == 0 || Fail(what);
        const uint64_t field = uint64_t(reinterpret_cast<const uint8_t*>(&pointer) - m_Blob);
        const int64_t offset = pointer.GetOffset();
        if (offset < -int64_t(field) || offset > int64_t(m_Size)) return Fail(what);
        const uint64_t target = field + uint64_t(offset);
        if (target % alignof(T) != 0 || count > (m_Size - target) / sizeof(T)) return Fail(what);
        return true;
    }
    bool Bools(const bool* values, size_t count, const char* what)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
        for (size_t i = 0; i < count; ++i)
            if (bytes[i] > 1) return Fail(what);
        return m_Error == nullptr;
    }
    const char* Error() const { return m_Error; }

private:
    bool Fail(const char* what)
    {
        if (m_Error == nullptr) m_Error = what;
        return false;
    }

    const uint8_t* m_Blob;
    size_t m_Size;
    const char* m_Error = nullptr;
};

bool CheckValueArray(BlobChecker& check, const ValueArray& values)
{
    return check.Target(values.m_BoolValues, values.m_BoolCount, "the bool values lie outside it") &&
           check.Bools(values.m_BoolValues.Get(), values.m_BoolValues.IsNull() ? 0 : values.m_BoolCount,
                       "a bool value is neither 0 nor 1") &&
           check.Target(values.m_IntValues, values.m_IntCount, "the int values lie outside it") &&
           check.Target(values.m_FloatValues, values.m_FloatCount, "the float values lie outside it") &&
           check.Target(values.m_PositionValues, values.m_PositionCount,
                        "the position values lie outside it") &&
           check.Target(values.m_QuaternionValues, values.m_QuaternionCount,
                        "the quaternion values lie outside it") &&
           check.Target(values.m_ScaleValues, values.m_ScaleCount, "the scale values lie outside it");
}

bool CheckStateMachineMemory(BlobChecker& check, const StateMachineMemory& memory)
{
    return check.Target(memory.m_MotionSetAutoWeightArray, memory.m_MotionSetCount,
                        "a state machine's motion set weights lie outside it") &&
           check.Bools(&memory.m_InInterruptedTransition,
                       offsetof(StateMachineMemory, m_SwapPending) + 1 -
                           offsetof(StateMachineMemory, m_InInterruptedTransition),
                       "a state machine flag is neither 0 nor 1");
}
} // namespace

size_t SizeControllerMemoryBlob(const ControllerMemory&)
{
    SizeCounter size;
    size.Field<uint32_t>();
    size.Field<OffsetPtr<OffsetPtr<StateMachineMemory>>>();
    size.Field<uint32_t>();
    size.Field<OffsetPtr<float>>();
    size.Field<OffsetPtr<ValueArray>>();
    size.Field<uint32_t>();
    size.Field<bool>();
    return size.Total(alignof(ControllerMemory));
}

size_t SizeStateMachineMemoryBlob(const StateMachineMemory&)
{
    SizeCounter size;
    size.Field<uint32_t>();
    size.Field<OffsetPtr<float>>();
    for (int i = 0; i < 18; ++i)
        size.Field<uint32_t>();
    for (int i = 0; i < 6; ++i) // the five kept flags and the swap flag's place
        size.Field<bool>();
    return size.Total(alignof(StateMachineMemory));
}

size_t SizeValueArrayBlob(const ValueArray&)
{
    SizeCounter size;
    for (int i = 0; i < 6; ++i)
    {
        size.Field<uint32_t>();
        size.Field<OffsetPtr<uint8_t>>();
    }
    return size.Total(alignof(ValueArray));
}

bool WriteValueArrayBlob(const ValueArray& v, BlobWriter& writer)
{
    if (!writer.BeginBlock(SizeValueArrayBlob(v), &v, alignof(ValueArray))) return false;
    RecordWriter record(writer);
    const bool ok =
        WriteCountedArray(record, writer, offsetof(ValueArray, m_BoolCount),
                          offsetof(ValueArray, m_BoolValues), v.m_BoolCount, v.m_BoolValues.Get(), 1) &&
        WriteCountedArray(record, writer, offsetof(ValueArray, m_IntCount), offsetof(ValueArray, m_IntValues),
                          v.m_IntCount, v.m_IntValues.Get(), 4) &&
        WriteCountedArray(record, writer, offsetof(ValueArray, m_FloatCount),
                          offsetof(ValueArray, m_FloatValues), v.m_FloatCount, v.m_FloatValues.Get(), 4) &&
        WriteCountedArray(record, writer, offsetof(ValueArray, m_PositionCount),
                          offsetof(ValueArray, m_PositionValues), v.m_PositionCount, v.m_PositionValues.Get(),
                          16) &&
        WriteCountedArray(record, writer, offsetof(ValueArray, m_QuaternionCount),
                          offsetof(ValueArray, m_QuaternionValues), v.m_QuaternionCount,
                          v.m_QuaternionValues.Get(), 16) &&
        WriteCountedArray(record, writer, offsetof(ValueArray, m_ScaleCount),
                          offsetof(ValueArray, m_ScaleValues), v.m_ScaleCount, v.m_ScaleValues.Get(), 16);
    return writer.EndBlock() && ok && record.Ok();
}

#define TOVRA_BLOB_FIELD(Record, record, name) (record).Field(offsetof(Record, name), source.name)

bool WriteStateMachineMemoryBlob(const StateMachineMemory& source, BlobWriter& writer)
{
    if (!writer.BeginBlock(SizeStateMachineMemoryBlob(source), &source, alignof(StateMachineMemory)))
        return false;
    RecordWriter record(writer);
    const bool weights =
        WriteCountedArray(record, writer, offsetof(StateMachineMemory, m_MotionSetCount),
                          offsetof(StateMachineMemory, m_MotionSetAutoWeightArray), source.m_MotionSetCount,
                          source.m_MotionSetAutoWeightArray.Get(), 4);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_CurrentStateIndex);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_NextStateIndex);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_ExitStateIndex);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_TransitionIndex);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_TransitionSourceStateIndex);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_TransitionType);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_CurrentStatePreviousTime);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_NextStatePreviousTime);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_CurrentStateDuration);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_NextStateDuration);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_ExitStateDuration);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_CurrentStateSpeedModifier);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_NextStateSpeedModifier);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_ExitStateSpeedModifier);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_TransitionStartTime);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_TransitionTime);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_TransitionDuration);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_TransitionOffset);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_InInterruptedTransition);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_InTransition);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_InDynamicTransition);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_ActiveGotoState);
    TOVRA_BLOB_FIELD(StateMachineMemory, record, m_FixedTransition);
    return writer.EndBlock() && weights && record.Ok();
}

bool WriteControllerMemoryBlob(const ControllerMemory& source, BlobWriter& writer)
{
    if (!writer.BeginBlock(SizeControllerMemoryBlob(source), &source, alignof(ControllerMemory)))
        return false;
    RecordWriter record(writer);
    bool ok = true;
    TOVRA_BLOB_FIELD(ControllerMemory, record, m_StateMachineCount);
    const OffsetPtr<StateMachineMemory>* machines = source.m_StateMachineMemory.Get();
    const uint32_t machineCount = machines != nullptr ? source.m_StateMachineCount : 0;
    record.Pointer(offsetof(ControllerMemory, m_StateMachineMemory), machineCount != 0,
                   alignof(OffsetPtr<StateMachineMemory>));
    if (machineCount != 0)
    {
        ok = writer.BeginBlock(machineCount * sizeof(OffsetPtr<StateMachineMemory>), machines,
                               alignof(OffsetPtr<StateMachineMemory>));
        RecordWriter array(writer);
        for (uint32_t i = 0; ok && i < machineCount; ++i)
        {
            const StateMachineMemory* machine = machines[i].Get();
            array.Pointer(i * sizeof(OffsetPtr<StateMachineMemory>), machine != nullptr,
                          alignof(StateMachineMemory));
            ok = array.Ok() && (machine == nullptr || WriteStateMachineMemoryBlob(*machine, writer));
        }
        ok = writer.EndBlock() && ok;
    }
    TOVRA_BLOB_FIELD(ControllerMemory, record, m_LayerCount);
    const float* weights = source.m_LayerWeights.Get();
    record.Pointer(offsetof(ControllerMemory, m_LayerWeights), weights != nullptr && source.m_LayerCount != 0,
                   4);
    ok = ok && WriteArray(writer, weights, source.m_LayerCount, 4);
    const ValueArray* values = source.m_Values.Get();
    record.Pointer(offsetof(ControllerMemory, m_Values), values != nullptr, alignof(ValueArray));
    ok = ok && (values == nullptr || WriteValueArrayBlob(*values, writer));
    TOVRA_BLOB_FIELD(ControllerMemory, record, m_FirstEval);
    TOVRA_BLOB_FIELD(ControllerMemory, record, m_InPlayback);
    return writer.EndBlock() && ok && record.Ok();
}

#undef TOVRA_BLOB_FIELD

bool WriteControllerStateBlob(const ControllerMemory& memory, BlobWriter& writer)
{
    if (!writer.GetBuffer().empty() || writer.SwapsBytes() ||
        writer.HasWideOffsets() != (sizeof(OffsetPtr<uint8_t>) == 8))
    {
        ErrorString("Controller state blob: the writer must be empty and write this build's offsets");
        return false;
    }
    return WriteControllerMemoryBlob(memory, writer);
}

ControllerMemory* CreateControllerStateBlob(const ControllerMemory& memory,
                                            pravik::memory::Allocator& allocator, size_t& size)
{
    size = 0;
    BlobWriter writer(0, kControllerStateBlobPlatform, false, kMemTempAlloc);
    if (!WriteControllerStateBlob(memory, writer)) return nullptr;
    const dynamic_array<uint8_t>& bytes = writer.GetBuffer();
    void* blob = allocator.Allocate(bytes.size(), 16);
    if (blob == nullptr) return nullptr;
    std::memcpy(blob, bytes.data(), bytes.size());
    size = bytes.size();
    return static_cast<ControllerMemory*>(blob);
}

ControllerMemory* ReadControllerStateBlob(void* blob, size_t size)
{
    const char* error = nullptr;
    if (blob == nullptr || size < sizeof(ControllerMemory) ||
        reinterpret_cast<uintptr_t>(blob) % alignof(ControllerMemory) != 0)
        error = "it is smaller than its root or not aligned";
    BlobChecker check(static_cast<const uint8_t*>(blob), size);
    ControllerMemory* memory = static_cast<ControllerMemory*>(blob);
    if (error == nullptr && check.Target(memory->m_StateMachineMemory, memory->m_StateMachineCount,
                                         "the state machine list lies outside it"))
        for (uint32_t i = 0; i < memory->m_StateMachineCount && check.Error() == nullptr; ++i)
            if (check.Target(memory->m_StateMachineMemory[i], 1, "a state machine lies outside it"))
                CheckStateMachineMemory(check, *memory->m_StateMachineMemory[i]);
    if (error == nullptr && check.Error() == nullptr &&
        check.Target(memory->m_LayerWeights, memory->m_LayerCount, "the layer weights lie outside it") &&
        check.Target(memory->m_Values, 1, "the values lie outside it") && !memory->m_Values.IsNull())
        CheckValueArray(check, *memory->m_Values);
    if (error == nullptr && check.Error() == nullptr)
        check.Bools(&memory->m_InPlayback, 1, "the playback flag is neither 0 nor 1");
    if (error == nullptr) error = check.Error();
    if (error == nullptr) return memory;
    ErrorString(FormatString("Controller state blob is damaged: %s", error));
    return nullptr;
}
