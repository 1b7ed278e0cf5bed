#pragma once
// Serialization of a script instance's fields. For each script class and transfer kind a flat list
// of commands is built once: every command is a handler with a fixed argument block that already
// knows its field's offset, type and handler, and the fields of nested serializable classes follow
// the command standing for them in the same list. Running a list does no reflection at all.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Qorvax/ScriptingArraySlot.h"
#include "Runtime/Qorvax/ScriptingTypes.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"

struct CoreScriptingClasses;
struct QorvaxScriptCache;
class BinaryReadTransfer;
class SwappedBinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeReadTransfer;
class TypeTreeBuildTransfer;
class PPtrRemapTransfer;

// Transfer kind codes; 4 is unused.
enum ScriptTransferKind : uint8_t
{
    kScriptBinaryRead = 1,
    kScriptSwappedBinaryRead = 2,
    kScriptBinaryWrite = 3,
    kScriptTypeTreeRead = 5,
    kScriptTypeTreeBuild = 6,
    kScriptPPtrRemap = 7,
};
constexpr int kScriptTransferKindLimit = 8;

// Identifies a command list: the kind, and whether the list keeps only what can reach a reference.
struct CommandListKey
{
    uint8_t kind = 0;
    uint8_t referencesOnly = 0;
    bool operator==(const CommandListKey& o) const { return kind == o.kind && referencesOnly == o.referencesOnly; }
};
// The key a kind's transfers use: reference remapping visits references only.
CommandListKey ScriptTransferKey(uint8_t kind);

// The handler slots of a kind, one per served field type, in the handler tables' order.
enum ScriptFieldSlot
{
    kScriptSlotNone = -1,
    kScriptSlotString = 0,
    kScriptSlotSByte,
    kScriptSlotByte,
    kScriptSlotInt16,
    kScriptSlotUInt16,
    kScriptSlotInt32,
    kScriptSlotUInt32,
    kScriptSlotInt64,
    kScriptSlotUInt64,
    kScriptSlotSingle,
    kScriptSlotDouble,
    kScriptSlotVector3,
    kScriptSlotVector2,
    kScriptSlotVector4,
    kScriptSlotRect,
    kScriptSlotQuaternion,
    kScriptSlotMatrix4x4,
    kScriptSlotBounds,
    kScriptSlotColor,
    kScriptSlotColor32,
    kScriptSlotLayerMask,
    kScriptSlotAnimationCurve,
    kScriptSlotGradient,
    kScriptSlotRectOffset,
    kScriptSlotGUIStyle,
    kScriptSlotObjectReference,
    kScriptFieldSlotCount,
};
bool ScriptFieldSlotHoldsReferences(int slot);

// Meta flags a command carries.
enum : uint32_t
{
    kScriptFieldMetaFlags = 0x800,
    kScriptBooleanMetaFlag = 0x100,
    kScriptCharMetaFlag = 0x2000000,
};

// A managed bool holds 0 or 1 and nothing else; stored bytes of a bool field are read as that.
inline void StoreBooleansAsZeroOrOne(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = bytes[i] != 0 ? 1 : 0;
}

// The bytes before a managed object's first field, and the type code of one-dimensional arrays
// (both checked against the runtime's own).
constexpr intptr_t kScriptObjectHeaderSize = 16;
constexpr intptr_t kScriptArrayTypeCode = 29;

struct FieldCommandData;
struct CommandExecutionContext;
typedef void (*SerializationCommandHandler)(const FieldCommandData& data, CommandExecutionContext& context);

// The argument block of a command. Every word is pointer-sized; a handler reads the words its
// command uses.
struct FieldCommandData
{
    ScriptingFieldPtr field = nullptr;
    const char* fieldName = nullptr;
    const char* typeName = nullptr;  // name of the class of the field's type
    ScriptingClassPtr typeClass = nullptr;
    intptr_t typeCode = 0;           // element-type code of the field's type
    intptr_t fieldOffset = 0;        // from the start of an object of the declaring class, header included
    uintptr_t metaFlags = 0;
    ScriptingClassPtr klass = nullptr;        // the field's class; the element class for arrays and lists
    intptr_t elementTypeCode = 0;             // the field's type code; the element's for arrays and lists
    const char* elementClassName = nullptr;   // arrays of nested classes
    SerializationCommandHandler arrayHandler = nullptr; // array commands
    intptr_t nestedCount = 0;                 // commands that follow and belong to this one
    intptr_t listItemsOffset = 0;             // lists: where the list object keeps its array; 0 when not known
    ScriptingMethodHandle callback;           // serialization-callback commands
    uint8_t beforeSerialize = 0;
    uint8_t afterDeserialize = 0;
};

struct SerializationCommand
{
    SerializationCommandHandler handler = nullptr;
    FieldCommandData data;
};

// Where an execution stands; each execution keeps its own on the stack, so threads may share a list.
struct CommandCursor
{
    const SerializationCommand* first;
    const SerializationCommand* next;
    const SerializationCommand* end;
    size_t remaining; // commands after `next`, as SkipNestedCommands last counted them
};

struct CommandExecutionContext
{
    // False when `base` is the data of an unboxed value (an embedded struct or a struct element).
    bool isManagedObject = true;
    void* base = nullptr;
    ScriptingClassPtr klass = nullptr;
    CommandCursor* cursor = nullptr;
    void* transfer = nullptr;
    ScriptingArraySlot* arraySlot = nullptr; // array handlers only

    // Offsets count the object header, which struct data has not. Inline: every field handler asks.
    void* FieldAddress(const FieldCommandData& data) const
    {
        return static_cast<char*>(base) + data.fieldOffset - (isManagedObject ? 0 : kScriptObjectHeaderSize);
    }
};

struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands;
    // Set once the depth-limit error was reported for this list.
    bool depthReported = false;

    SerializationCommandList();
    SerializationCommand& PushCommand() { return commands.emplace_back(); }
    size_t size() const { return commands.size(); }
    bool empty() const { return commands.empty(); }
};

// Every slot's handler of a kind: `Handler<Slot>::Run`, one instantiation per slot.
template <template <int> class Handler, size_t... I>
void FillHandlerSlots(SerializationCommandHandler (&slots)[kScriptFieldSlotCount], std::index_sequence<I...>)
{
    ((slots[I] = &Handler<int(I)>::Run), ...);
}

// The handlers one transfer kind puts into its commands. A slot left null serves its fields
// with no command run.
struct ScriptTransferHandlers
{
    SerializationCommandHandler field[kScriptFieldSlotCount] = {};
    SerializationCommandHandler array[kScriptFieldSlotCount] = {};
    SerializationCommandHandler nestedClass = nullptr;      // RunNestedClassCommands
    SerializationCommandHandler nestedClassArray = nullptr; // RunNestedClassArrayCommands
    SerializationCommandHandler arrayField = nullptr;       // RunArrayFieldCommand
    SerializationCommandHandler callback = nullptr;         // the kind's InvokeSerializationCallback
};
// The table of a kind: the shared nested, array and callback handlers, then the kind's own value
// handlers where they exist (binary read, binary write, reference remapping).
ScriptTransferHandlers& GetScriptTransferHandlers(uint8_t kind);
// Puts a kind's value handlers and its own array commands into its table (ScriptFieldTransfers.cpp).
void InstallScriptFieldTransferHandlers(uint8_t kind, ScriptTransferHandlers& handlers);
// The same for the kinds of stored layouts: type-tree building and reading (ScriptFieldStoredForms.cpp).
void InstallStoredFormTransferHandlers(uint8_t kind, ScriptTransferHandlers& handlers);
// Stores the slot back whenever the element handler settled it: the array-field command of every
// reading kind.
void ReadArrayFieldCommand(const FieldCommandData& data, CommandExecutionContext& context);
// A struct's own data or the object in a class-typed field (a null one gets a new object).
void* ResolveNestedTarget(const FieldCommandData& data, const CommandExecutionContext& context, bool& isManagedObject);
// The style's own step after its values changed, when the style class has it.
void InvokeStyleAfterDeserialize(ScriptingObjectPtr style);
void InvokeStyleAfterDeserializeOnElements(const ScriptingArraySlot& slot);

struct CommandBuildContext
{
    ScriptingClassPtr klass = nullptr;    // the class being walked
    ScriptingClassPtr topClass = nullptr; // the class the list is for
    const CoreScriptingClasses* core = nullptr;
    int32_t depth = 0;                    // 0 for the script class, +1 per nested class
    CommandListKey key;
};

// Appends the commands of the context's class; isBaseClass is set only for the pass over a base.
void BuildTransferCommands(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass);
// Runs commands on the instance or struct data at `base` whose fields they describe.
void ExecuteTransferCommands(const SerializationCommand* commands, size_t count, void* transfer, bool isManagedObject,
                             void* base, ScriptingClassPtr klass);

bool IsArrayOrList(ScriptingClassPtr klass);
bool IsSerializableCustomClass(ScriptingClassPtr klass);
// The handler slot serving a field (or element) of this class and type code; may add meta flags.
// Logs and answers kScriptSlotNone for an enum over an unsupported type.
int SelectFieldHandlerSlot(ScriptingClassPtr klass, int typeCode, ScriptingFieldPtr field, uintptr_t& metaFlags,
                           bool& holdsReferences);

// The shared handlers.
void RunNestedClassCommands(const FieldCommandData& data, CommandExecutionContext& context);
void RunNestedClassArrayCommands(const FieldCommandData& data, CommandExecutionContext& context);
void RunArrayFieldCommand(const FieldCommandData& data, CommandExecutionContext& context);
// Steps the cursor over a command's nested commands; answers where they start.
const SerializationCommand* SkipNestedCommands(const FieldCommandData& data, CommandExecutionContext& context);
// Runs nested commands on every element of the slot's array; null class elements get new objects.
void RunNestedClassArrayElements(const SerializationCommand* nested, size_t count, ScriptingClassPtr elementClass,
                                 const ScriptingArraySlot& slot, void* transfer);
// The object in a class-typed field; a null field gets a new object whose constructor has run.
ScriptingObjectPtr GetOrCreateFieldObject(const FieldCommandData& data, const CommandExecutionContext& context);

// Where an array or list field keeps its array. Init settles the addresses once, so that Get and
// Set are plain loads and stores; every array field of every instance read passes through here.
class ScriptArrayFieldAccessor
{
public:
    void Init(const CommandExecutionContext& context, const FieldCommandData& data)
    {
        if (data.typeCode == kScriptArrayTypeCode && data.klass != nullptr && context.base != nullptr)
        {
            m_ArrayAddress = static_cast<ScriptingArrayPtr*>(context.FieldAddress(data));
            m_ListField = nullptr;
            m_List = nullptr;
            m_ElementClass = data.klass;
            return;
        }
        InitLookingUp(context, data);
    }
    ScriptingArraySlot Get() const
    {
        ScriptingArraySlot slot;
        if (!IsValid()) return slot;
        slot.array = *m_ArrayAddress;
        if (slot.array == nullptr) slot.count = -1;
        else if (!IsList()) slot.count = int32_t(ScriptingArrayLength(slot.array));
        else std::memcpy(&slot.count, m_ArrayAddress + 1, sizeof slot.count); // the size word after the array
        return slot;
    }
    void Set(const ScriptingArraySlot& slot)
    {
        if (!IsValid()) return;
        *m_ArrayAddress = slot.array;
        if (!IsList()) return;
        const int32_t count = slot.count < 0 ? 0 : slot.count;
        std::memcpy(m_ArrayAddress + 1, &count, sizeof count);
        *m_ListField = m_List;
    }
    ScriptingClassPtr GetElementClass() const { return m_ElementClass; }
    bool IsValid() const { return m_ArrayAddress != nullptr; }
    // A list's item count may be less than its array's length; an array's never is.
    bool IsList() const { return m_ListField != nullptr; }

private:
    // Lists, and commands not built from a class, whose fields are looked up.
    void InitLookingUp(const CommandExecutionContext& context, const FieldCommandData& data);

    ScriptingArrayPtr* m_ArrayAddress = nullptr; // the array field, or the list's items field
    ScriptingObjectPtr* m_ListField = nullptr;   // lists: the field holding the list
    ScriptingObjectPtr m_List = nullptr;         // lists: stored into the field only when its array is set
    ScriptingClassPtr m_ElementClass = nullptr;
};

// The per-class block of cached lists (binary read, binary write, type-tree build, reference
// remapping, type-tree read), built together the first time any transfer asks.
struct SerializationCommandCacheEntry
{
    CommandListKey key;
    dynamic_array<SerializationCommand> commands;
    SerializationCommandCacheEntry();
};
struct alignas(16) SerializationCommandCache
{
    static constexpr int kMaxEntries = 9;
    int32_t count = 0;
    SerializationCommandCacheEntry entries[kMaxEntries];
    // Former names of the class's fields and of its nested classes' fields, by the class name a
    // stored-tree read looks them up under (the script class's own for its top-level fields).
    FieldRenameTable renames{true};
    bool hasRenames = false;
};
// Collects the former names the fields of a list declare, keyed by the class each level of the
// list reads under; answers whether any were found.
bool GatherFieldRenames(const SerializationCommand* commands, size_t count, const char* className,
                        FieldRenameTable& renames);

SerializationCommandCache* BuildSerializationCommandCache(ScriptingClassPtr klass, bool* reportByte);
const dynamic_array<SerializationCommand>* FindCommandList(const SerializationCommandCache& block, CommandListKey key);
void DestroySerializationCommandCache(SerializationCommandCache* block);
// The class's list for the key, building and installing the block on first use; null without a
// script cache or for a kind that is not cached.
const dynamic_array<SerializationCommand>* GetCachedTransferCommands(QorvaxScriptCache* cache, CommandListKey key,
                                                                     bool* reportByte);
// The class's block, building and installing it on first use; null without a script cache.
SerializationCommandCache* GetSerializationCommandCache(QorvaxScriptCache* cache, bool* reportByte);

// Transfers the fields of a script instance with the kind's list (a temporary one when the class
// has no cached list for the kind).
void TransferScriptData(CommandListKey key, void* transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache);
void TransferScriptData(BinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache);
void TransferScriptData(SwappedBinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache);
void TransferScriptData(BinaryWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache);
void TransferScriptData(TypeTreeReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache);
void TransferScriptData(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache);
void TransferScriptData(PPtrRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache);
