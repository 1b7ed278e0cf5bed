#include "Runtime/Qorvax/ScriptSerialization.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingTypeCodes.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/MainThread.h"

#include "Kits/Qorvax/Object.h"

namespace
{
const char* const kSerializationSourceName = "Runtime/Qorvax/ScriptSerialization";

enum : int
{
    kFieldAttributeStatic = 0x10,
    kFieldAttributeInitOnly = 0x20,
    kFieldAttributeNotSerialized = 0x80,
    kFieldAttributePublic = 6,
};

constexpr int32_t kMaxSerializationDepth = 8;
constexpr uint32_t kTypeAttributeSerializable = 0x2000;

void LogSerializationError(const std::string& message, int context)
{
    WriteLogMessage(message.c_str(), 0, kSerializationSourceName, 0, kLogModeError, context);
}

int TypeCodeOfClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingTypeGetTypeEnum(ScriptingClassGetType(klass)) : 0;
}

// Which kinds run which callback: the before-serialize command while writing or remapping, the
// after-deserialize command after reading (remapping: only when it writes identifiers back).
template <uint8_t Kind> bool RunsCallback(const FieldCommandData& data, const CommandExecutionContext& context)
{
    if (data.beforeSerialize) return Kind == kScriptBinaryWrite || Kind == kScriptPPtrRemap;
    if (Kind == kScriptPPtrRemap)
        return context.transfer != nullptr && static_cast<PPtrRemapTransfer*>(context.transfer)->GetWriteBack();
    return Kind == kScriptBinaryRead || Kind == kScriptSwappedBinaryRead || Kind == kScriptTypeTreeRead;
}

template <uint8_t Kind> void InvokeSerializationCallback(const FieldCommandData& data, CommandExecutionContext& context)
{
    if (context.base == nullptr || !RunsCallback<Kind>(data, context)) return;
    ScriptingInvocationNoArgs invocation(data.callback);
    // A struct's method runs on its unboxed data.
    invocation.object = static_cast<ScriptingObjectPtr>(context.base);
    invocation.InvokeDefault();
}

template <uint8_t Kind> ScriptTransferHandlers MakeDefaultHandlers()
{
    ScriptTransferHandlers handlers;
    handlers.nestedClass = &RunNestedClassCommands;
    handlers.nestedClassArray = &RunNestedClassArrayCommands;
    handlers.arrayField = &RunArrayFieldCommand;
    handlers.callback = &InvokeSerializationCallback<Kind>;
    InstallScriptFieldTransferHandlers(Kind, handlers);
    return handlers;
}

struct SerializedFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr typeClass = nullptr;
    ScriptingTypePtr type = nullptr;
    int typeCode = 0;
    int attributes = 0;
    const char* name = nullptr;
    CommandListKey key;
    uintptr_t metaFlags = 0;
    int32_t depth = 0;
    const CoreScriptingClasses* core = nullptr;
    ScriptingClassPtr declaringClass = nullptr;
};

void PrepareSerializedField(ScriptingFieldPtr field, const CommandBuildContext& context, SerializedFieldInfo& info)
{
    info.field = field;
    info.type = ScriptingFieldGetType(field);
    info.typeClass = ScriptingClassFromType(info.type);
    info.typeCode = ScriptingTypeGetTypeEnum(info.type);
    info.attributes = ScriptingFieldGetFlags(field);
    info.name = ScriptingFieldGetName(field);
    info.key = context.key;
    info.depth = context.depth;
    info.core = context.core;
    info.declaringClass = context.klass;
}

std::string QualifiedClassName(ScriptingClassPtr klass)
{
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    if (nameSpace == nullptr || *nameSpace == '\0') return name;
    return FormatString("%s::%s", nameSpace, name);
}

int DepthMessageContext(ScriptingClassPtr klass)
{
    if (!CurrentThreadIsMainThread()) return 0;
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr) return 0;
    QorvaxScript* script = FindQorvaxScriptByClass(manager->m_Scripts, klass);
    return script != nullptr ? script->GetInstanceID() : 0;
}

bool IsFieldSerialized(SerializationCommandList& list, SerializedFieldInfo& info)
{
    info.metaFlags = kScriptFieldMetaFlags;
    if (info.attributes & (kFieldAttributeStatic | kFieldAttributeInitOnly | kFieldAttributeNotSerialized))
        return false;
    const CoreScriptingClasses& core = *info.core;
    if (info.typeCode == kTypeClass)
    {
        ScriptingManager* manager = GetScriptingManager();
        ScriptingClassPtr multicastDelegate = manager != nullptr ? manager->GetCommonClasses().multicastDelegate : nullptr;
        if (multicastDelegate != nullptr && ScriptingClassIsSubclassOf(info.typeClass, multicastDelegate)) return false;
        if (info.typeClass == info.declaringClass &&
            (core.object == nullptr || !ScriptingClassIsSubclassOf(info.typeClass, core.object)))
            return false;
    }
    if (info.depth < kMaxSerializationDepth || (info.typeCode != kTypeClass && !IsArrayOrList(info.typeClass)))
    {
        if (std::strchr(info.name, '.') != nullptr) return false;
        if ((info.attributes & 0xF) == kFieldAttributePublic) return true;
        return (core.serializePrivateVariables != nullptr &&
                ScriptingClassHasAttribute(info.declaringClass, core.serializePrivateVariables)) ||
               (core.serializeField != nullptr && ScriptingFieldHasAttribute(info.field, core.serializeField));
    }
    if (!list.depthReported)
    {
        LogSerializationError(
            FormatString("Serialization depth limit exceeded at '%s'. There may be an object composition cycle in "
                         "one or more of your serialized classes.",
                         QualifiedClassName(info.declaringClass).c_str()),
            DepthMessageContext(info.declaringClass));
        list.depthReported = true;
    }
    return false;
}

void FillFieldCommandHeader(const SerializedFieldInfo& info, FieldCommandData& data)
{
    data.field = info.field;
    data.fieldName = info.name;
    data.typeName = info.typeClass != nullptr ? ScriptingClassGetName(info.typeClass) : nullptr;
    data.typeClass = info.typeClass;
    data.typeCode = info.typeCode;
    data.fieldOffset = ScriptingFieldGetOffset(info.field);
}

void AppendCommands(SerializationCommandList& list, const SerializationCommandList& nested)
{
    for (const SerializationCommand& command : nested.commands)
        list.PushCommand() = command;
}

ScriptingClassPtr GUIStyleClass()
{
    IIMGUI* module = GetIMGUIModule();
    return module != nullptr ? module->GetGUIStyleClass() : nullptr;
}

ScriptingFieldPtr ArrayFieldOf(ScriptingFieldPtr field, ScriptingClassPtr fieldClass)
{
    return TypeCodeOfClass(fieldClass) == kTypeSzArray ? field : ScriptingGenericListItemsField(fieldClass);
}

ScriptingClassPtr ArrayElementClass(ScriptingFieldPtr arrayField)
{
    return arrayField != nullptr ? ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(arrayField)) : nullptr;
}

void EmitNestedClassArrayCommands(const SerializedFieldInfo& info, SerializationCommandList& list,
                                  SerializationCommand& command, ScriptingClassPtr elementClass)
{
    if (!IsSerializableCustomClass(elementClass)) return;
    CommandBuildContext nestedContext{elementClass, elementClass, info.core, info.depth + 1, info.key};
    SerializationCommandList nested;
    BuildTransferCommands(nestedContext, nested, false);
    if (info.key.referencesOnly && nested.empty()) return;
    const ScriptTransferHandlers& handlers = GetScriptTransferHandlers(info.key.kind);
    command.handler = handlers.arrayField;
    command.data.arrayHandler = handlers.nestedClassArray;
    command.data.elementClassName = ScriptingClassGetName(elementClass);
    command.data.nestedCount = intptr_t(nested.size());
    list.PushCommand() = command;
    AppendCommands(list, nested);
}

void EmitArrayFieldCommand(const SerializedFieldInfo& info, SerializationCommandList& list)
{
    ScriptingClassPtr elementClass = ArrayElementClass(ArrayFieldOf(info.field, info.typeClass));
    if (elementClass == nullptr) return;
    const int elementCode = TypeCodeOfClass(elementClass);
    SerializationCommand command;
    FillFieldCommandHeader(info, command.data);
    command.data.metaFlags = info.metaFlags;
    command.data.klass = elementClass;
    command.data.elementTypeCode = elementCode;
    if (TypeCodeOfClass(info.typeClass) != kTypeSzArray)
        command.data.listItemsOffset = ScriptingFieldGetOffset(ScriptingGenericListItemsField(info.typeClass));
    bool holdsReferences = false;
    const int slot = SelectFieldHandlerSlot(elementClass, elementCode, info.field, command.data.metaFlags, holdsReferences);
    if (slot != kScriptSlotNone)
    {
        if (info.key.referencesOnly && !holdsReferences) return;
        const ScriptTransferHandlers& handlers = GetScriptTransferHandlers(info.key.kind);
        command.handler = handlers.arrayField;
        command.data.arrayHandler = handlers.array[slot];
        list.PushCommand() = command;
    }
    else if (elementCode == kTypeValueType || elementCode == kTypeClass)
        EmitNestedClassArrayCommands(info, list, command, elementClass);
}

void EmitFieldCommand(const SerializedFieldInfo& info, SerializationCommandList& list)
{
    if (IsArrayOrList(info.typeClass))
    {
        EmitArrayFieldCommand(info, list);
        return;
    }
    SerializationCommand command;
    FillFieldCommandHeader(info, command.data);
    command.data.metaFlags = info.metaFlags;
    command.data.klass = info.typeClass;
    command.data.elementTypeCode = info.typeCode;
    bool holdsReferences = false;
    const int slot = SelectFieldHandlerSlot(info.typeClass, info.typeCode, info.field, command.data.metaFlags, holdsReferences);
    const ScriptTransferHandlers& handlers = GetScriptTransferHandlers(info.key.kind);
    if (slot != kScriptSlotNone)
    {
        if (info.key.referencesOnly && !holdsReferences) return;
        command.handler = handlers.field[slot];
        list.PushCommand() = command;
        return;
    }
    if ((info.typeCode == kTypeValueType || info.typeCode == kTypeClass) && IsSerializableCustomClass(info.typeClass))
    {
        CommandBuildContext nestedContext{info.typeClass, info.typeClass, info.core, info.depth + 1, info.key};
        SerializationCommandList nested;
        nested.depthReported = list.depthReported;
        BuildTransferCommands(nestedContext, nested, false);
        if (info.key.referencesOnly && nested.empty()) return;
        command.handler = handlers.nestedClass;
        command.data.nestedCount = intptr_t(nested.size());
        list.PushCommand() = command;
        AppendCommands(list, nested);
        if (nested.depthReported) list.depthReported = true;
    }
}

void EmitSerializationCallbackCommand(const CommandBuildContext& context, SerializationCommandList& list, bool before)
{
    const CoreScriptingClasses& core = *context.core;
    if (core.iSerializationCallbackReceiver == nullptr ||
        !ScriptingClassIsSubclassOf(context.klass, core.iSerializationCallbackReceiver))
        return;
    const ScriptingMethodHandle& declared =
        before ? core.iSerializationCallbackReceiverOnBeforeSerialize : core.iSerializationCallbackReceiverOnAfterDeserialize;
    if (declared.IsNull()) return;
    // The implementation an instance runs, found on an instance made without its constructor.
    ScriptingObjectPtr probe = ScriptingObjectNew(context.klass);
    ScriptingMethodPtr method = probe != nullptr ? ScriptingObjectGetVirtualMethod(probe, declared.method) : nullptr;
    if (method == nullptr) return;
    SerializationCommand& command = list.PushCommand();
    command.handler = GetScriptTransferHandlers(context.key.kind).callback;
    command.data.callback = ScriptingMethodHandle(method);
    command.data.beforeSerialize = before ? 1 : 0;
    command.data.afterDeserialize = before ? 0 : 1;
}

ScriptingObjectPtr NewConstructedObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object != nullptr) ScriptingRuntimeObjectInitLogged(object);
    return object;
}
} // namespace

CommandListKey ScriptTransferKey(uint8_t kind)
{
    CommandListKey key;
    key.kind = kind;
    key.referencesOnly = kind == kScriptPPtrRemap ? 1 : 0;
    return key;
}

bool ScriptFieldSlotHoldsReferences(int slot)
{
    return slot == kScriptSlotGUIStyle || slot == kScriptSlotObjectReference;
}

static_assert(kScriptObjectHeaderSize == intptr_t(qorvax::kObjectHeaderSize));
static_assert(kScriptArrayTypeCode == kTypeSzArray);

SerializationCommandList::SerializationCommandList() : commands(kMemDynamicArray) {}

SerializationCommandCacheEntry::SerializationCommandCacheEntry() : commands(kMemDynamicArray) {}

ScriptTransferHandlers& GetScriptTransferHandlers(uint8_t kind)
{
    static ScriptTransferHandlers tables[kScriptTransferKindLimit] = {
        ScriptTransferHandlers(),
        MakeDefaultHandlers<kScriptBinaryRead>(),
        MakeDefaultHandlers<kScriptSwappedBinaryRead>(),
        MakeDefaultHandlers<kScriptBinaryWrite>(),
        ScriptTransferHandlers(),
        MakeDefaultHandlers<kScriptTypeTreeRead>(),
        MakeDefaultHandlers<kScriptTypeTreeBuild>(),
        MakeDefaultHandlers<kScriptPPtrRemap>(),
    };
    return tables[kind < kScriptTransferKindLimit ? kind : 0];
}

bool IsArrayOrList(ScriptingClassPtr klass)
{
    return klass != nullptr && (TypeCodeOfClass(klass) == kTypeSzArray || ScriptingClassIsGenericList(klass));
}

bool IsSerializableCustomClass(ScriptingClassPtr klass)
{
    if (klass == nullptr) return false;
    if ((ScriptingClassGetFlags(klass) & kTypeAttributeSerializable) == 0) return false;
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass)) return false;
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    if (image == ScriptingGetCorlibImage()) return false;
    QorvaxManager* manager = GetQorvaxManager();
    return manager != nullptr && manager->GetAssemblyIndex(image) != -1;
}

int SelectFieldHandlerSlot(ScriptingClassPtr klass, int typeCode, ScriptingFieldPtr field, uintptr_t& metaFlags,
                           bool& holdsReferences)
{
    holdsReferences = false;
    switch (typeCode)
    {
    case kTypeBoolean: metaFlags |= kScriptBooleanMetaFlag; return kScriptSlotByte;
    case kTypeByte: return kScriptSlotByte;
    case kTypeChar: metaFlags |= kScriptCharMetaFlag; return kScriptSlotUInt16;
    case kTypeUInt16: return kScriptSlotUInt16;
    case kTypeSByte: return kScriptSlotSByte;
    case kTypeInt16: return kScriptSlotInt16;
    case kTypeInt32: return kScriptSlotInt32;
    case kTypeUInt32: return kScriptSlotUInt32;
    case kTypeInt64: return kScriptSlotInt64;
    case kTypeUInt64: return kScriptSlotUInt64;
    case kTypeSingle: return kScriptSlotSingle;
    case kTypeDouble: return kScriptSlotDouble;
    case kTypeString: return kScriptSlotString;
    default: break;
    }
    if (klass == nullptr) return kScriptSlotNone;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const std::pair<ScriptingClassPtr, int> values[] = {
        {core.vector3, kScriptSlotVector3},       {core.vector2, kScriptSlotVector2},
        {core.vector4, kScriptSlotVector4},       {core.rect, kScriptSlotRect},
        {core.quaternion, kScriptSlotQuaternion}, {core.matrix4x4, kScriptSlotMatrix4x4},
        {core.bounds, kScriptSlotBounds},         {core.color, kScriptSlotColor},
        {core.color32, kScriptSlotColor32},       {core.layerMask, kScriptSlotLayerMask},
    };
    for (const auto& [valueClass, slot] : values)
        if (valueClass != nullptr && klass == valueClass) return slot;
    if (ScriptingClassIsEnum(klass))
    {
        const int underlying = TypeCodeOfClass(ScriptingClassGetEnumBaseType(klass));
        if (underlying == kTypeInt32) return kScriptSlotInt32;
        if (underlying == kTypeByte) return kScriptSlotByte;
        std::string message;
        FormatUnsupportedEnumFieldMessage(field, message);
        LogSerializationError(message, 0);
        return kScriptSlotNone;
    }
    const std::pair<ScriptingClassPtr, int> objects[] = {
        {core.animationCurve, kScriptSlotAnimationCurve},
        {core.gradient, kScriptSlotGradient},
        {core.rectOffset, kScriptSlotRectOffset},
    };
    for (const auto& [objectClass, slot] : objects)
        if (objectClass != nullptr && klass == objectClass) return slot;
    ScriptingClassPtr style = GUIStyleClass();
    if (style != nullptr && klass == style)
    {
        holdsReferences = true;
        return kScriptSlotGUIStyle;
    }
    if (typeCode == kTypeClass && core.object != nullptr && ScriptingClassIsSubclassOf(klass, core.object))
    {
        holdsReferences = true;
        return kScriptSlotObjectReference;
    }
    return kScriptSlotNone;
}

void BuildTransferCommands(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass)
{
    if (!isBaseClass) EmitSerializationCallbackCommand(context, list, true);
    const CoreScriptingClasses& core = *context.core;
    ScriptingClassPtr parent = ScriptingClassGetParent(context.klass);
    if (parent != nullptr && parent != core.qorvaxBehaviour && parent != core.scriptableObject && parent != core.object)
    {
        CommandBuildContext baseContext = context;
        baseContext.klass = parent;
        BuildTransferCommands(baseContext, list, true);
    }
    std::vector<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(context.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        SerializedFieldInfo info;
        PrepareSerializedField(field, context, info);
        if (IsFieldSerialized(list, info)) EmitFieldCommand(info, list);
    }
    if (!isBaseClass) EmitSerializationCallbackCommand(context, list, false);
}

void ExecuteTransferCommands(const SerializationCommand* commands, size_t count, void* transfer, bool isManagedObject,
                             void* base, ScriptingClassPtr klass)
{
    CommandCursor cursor{commands, commands, commands + count, count};
    CommandExecutionContext context;
    context.isManagedObject = isManagedObject;
    context.base = base;
    context.klass = klass;
    context.cursor = &cursor;
    context.transfer = transfer;
    while (cursor.next != cursor.end)
    {
        const SerializationCommand& command = *cursor.next++;
        if (command.handler != nullptr) command.handler(command.data, context);
    }
}

const SerializationCommand* SkipNestedCommands(const FieldCommandData& data, CommandExecutionContext& context)
{
    CommandCursor& cursor = *context.cursor;
    const SerializationCommand* nested = cursor.next;
    // Counted here rather than per command run: few commands own others.
    cursor.remaining = size_t(cursor.end - cursor.next);
    const size_t count = data.nestedCount > 0 ? size_t(data.nestedCount) : 0;
    cursor.next += count < cursor.remaining ? count : cursor.remaining;
    cursor.remaining = size_t(cursor.end - cursor.next);
    return nested;
}

ScriptingObjectPtr GetOrCreateFieldObject(const FieldCommandData& data, const CommandExecutionContext& context)
{
    ScriptingObjectPtr* slot = static_cast<ScriptingObjectPtr*>(context.FieldAddress(data));
    if (*slot == nullptr) *slot = NewConstructedObject(data.klass);
    return *slot;
}

void RunNestedClassCommands(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t count = size_t(context.cursor->next - nested);
    if (context.base == nullptr) return;
    bool isManagedObject = true;
    void* target = ResolveNestedTarget(data, context, isManagedObject);
    if (target != nullptr) ExecuteTransferCommands(nested, count, context.transfer, isManagedObject, target, data.klass);
}

void* ResolveNestedTarget(const FieldCommandData& data, const CommandExecutionContext& context, bool& isManagedObject)
{
    isManagedObject = data.typeCode != kTypeValueType;
    if (context.base == nullptr) return nullptr;
    if (!isManagedObject) return context.FieldAddress(data);
    return GetOrCreateFieldObject(data, context);
}

void RunNestedClassArrayElements(const SerializationCommand* nested, size_t count, ScriptingClassPtr elementClass,
                                 const ScriptingArraySlot& slot, void* transfer)
{
    if (slot.array == nullptr || slot.count <= 0) return;
    const bool isStruct = ScriptingClassIsValueType(elementClass);
    const size_t elementSize = size_t(ScriptingClassGetElementSize(elementClass));
    for (int32_t i = 0; i < slot.count; ++i)
    {
        if (isStruct)
        {
            ExecuteTransferCommands(nested, count, transfer, false, ScriptingArrayElementAddress(slot.array, i, elementSize),
                                    elementClass);
            continue;
        }
        ScriptingObjectPtr element = ScriptingArrayGetRef(slot.array, i);
        if (element == nullptr)
        {
            element = NewConstructedObject(elementClass);
            if (element == nullptr) continue;
            ScriptingArraySetRef(slot.array, i, element);
        }
        ExecuteTransferCommands(nested, count, transfer, true, element, elementClass);
    }
}

void RunNestedClassArrayCommands(const FieldCommandData& data, CommandExecutionContext& context)
{
    const SerializationCommand* nested = SkipNestedCommands(data, context);
    const size_t count = size_t(context.cursor->next - nested);
    if (context.arraySlot != nullptr)
        RunNestedClassArrayElements(nested, count, data.klass, *context.arraySlot, context.transfer);
}

void RunArrayFieldCommand(const FieldCommandData& data, CommandExecutionContext& context)
{
    ScriptArrayFieldAccessor accessor;
    if (context.base != nullptr) accessor.Init(context, data);
    if (!accessor.IsValid() || data.arrayHandler == nullptr)
    {
        SkipNestedCommands(data, context);
        return;
    }
    const ScriptingArraySlot before = accessor.Get();
    ScriptingArraySlot slot = before;
    CommandExecutionContext arrayContext = context;
    arrayContext.arraySlot = &slot;
    data.arrayHandler(data, arrayContext);
    if (slot.array != before.array || slot.count != before.count) accessor.Set(slot);
}

void ScriptArrayFieldAccessor::InitLookingUp(const CommandExecutionContext& context, const FieldCommandData& data)
{
    *this = ScriptArrayFieldAccessor();
    if (context.base == nullptr) return;
    ScriptingFieldPtr arrayField = data.field;
    if (data.typeCode == kTypeSzArray)
        m_ArrayAddress = static_cast<ScriptingArrayPtr*>(context.FieldAddress(data));
    else
    {
        // Commands built from a class know where the list keeps its array; others look it up.
        intptr_t itemsOffset = data.listItemsOffset;
        if (itemsOffset == 0 || data.klass == nullptr)
        {
            arrayField = ScriptingGenericListItemsField(data.typeClass);
            if (arrayField == nullptr) return;
            itemsOffset = ScriptingFieldGetOffset(arrayField);
        }
        m_ListField = static_cast<ScriptingObjectPtr*>(context.FieldAddress(data));
        m_List = *m_ListField != nullptr ? *m_ListField : NewConstructedObject(data.typeClass);
        if (m_List == nullptr)
        {
            m_ListField = nullptr;
            return;
        }
        m_ArrayAddress = reinterpret_cast<ScriptingArrayPtr*>(reinterpret_cast<char*>(m_List) + itemsOffset);
    }
    m_ElementClass = data.klass != nullptr ? data.klass : ArrayElementClass(arrayField);
}

SerializationCommandCache* BuildSerializationCommandCache(ScriptingClassPtr klass, bool* reportByte)
{
    static const uint8_t kCachedKinds[] = {kScriptBinaryRead, kScriptBinaryWrite, kScriptTypeTreeBuild,
                                           kScriptPPtrRemap, kScriptTypeTreeRead};
    SerializationCommandCache* block = NewObjectWithLabel<SerializationCommandCache>(kMemQorvax);
    bool report = reportByte != nullptr && *reportByte;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (uint8_t kind : kCachedKinds)
    {
        CommandBuildContext context{klass, klass, &core, 0, ScriptTransferKey(kind)};
        SerializationCommandList list;
        list.depthReported = report;
        BuildTransferCommands(context, list, false);
        SerializationCommandCacheEntry& entry = block->entries[block->count++];
        entry.key = context.key;
        entry.commands.reserve(list.size());
        entry.commands.assign(list.commands.begin(), list.commands.end());
        if (list.depthReported) report = true;
        if (kind == kScriptTypeTreeRead)
            block->hasRenames = GatherFieldRenames(entry.commands.data(), entry.commands.size(),
                                                   ScriptingClassGetName(klass), block->renames);
    }
    if (reportByte != nullptr) *reportByte = report;
    return block;
}

const dynamic_array<SerializationCommand>* FindCommandList(const SerializationCommandCache& block, CommandListKey key)
{
    for (int32_t i = 0; i < block.count; ++i)
        if (block.entries[i].key == key) return &block.entries[i].commands;
    return nullptr;
}

void DestroySerializationCommandCache(SerializationCommandCache* block)
{
    if (block != nullptr) DeleteObjectWithLabel(block, kMemQorvax);
}

SerializationCommandCache* GetSerializationCommandCache(QorvaxScriptCache* cache, bool* reportByte)
{
    if (cache == nullptr) return nullptr;
    SerializationCommandCache* block = cache->serializationCommands.load(std::memory_order_acquire);
    while (block == nullptr)
    {
        SerializationCommandCache* built = BuildSerializationCommandCache(cache->klass, reportByte);
        SerializationCommandCache* expected = nullptr;
        if (cache->serializationCommands.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            block = built;
        else
        {
            DestroySerializationCommandCache(built);
            block = expected;
        }
    }
    return block;
}

const dynamic_array<SerializationCommand>* GetCachedTransferCommands(QorvaxScriptCache* cache, CommandListKey key,
                                                                     bool* reportByte)
{
    SerializationCommandCache* block = GetSerializationCommandCache(cache, reportByte);
    return block != nullptr ? FindCommandList(*block, key) : nullptr;
}

bool GatherFieldRenames(const SerializationCommand* commands, size_t count, const char* className,
                        FieldRenameTable& renames)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.formerlySerializedAsAttribute == nullptr) return false;
    ScriptingFieldPtr oldNameField = ScriptingClassGetField(core.formerlySerializedAsAttribute, "m_oldName");
    if (oldNameField == nullptr) return false;
    bool found = false;
    std::vector<ScriptingObjectPtr> attributes;
    for (size_t i = 0; i < count; ++i)
    {
        const FieldCommandData& data = commands[i].data;
        if (data.field != nullptr && data.fieldName != nullptr)
        {
            attributes.clear();
            ScriptingFieldGetAttributeInstances(data.field, core.formerlySerializedAsAttribute, attributes);
            for (ScriptingObjectPtr attribute : attributes)
            {
                ScriptingObjectPtr oldName = *reinterpret_cast<ScriptingObjectPtr*>(
                    reinterpret_cast<char*>(attribute) + ScriptingFieldGetOffset(oldNameField));
                if (oldName == nullptr) continue;
                const std::string former = ScriptingStringToUTF8(oldName);
                if (former.empty()) continue;
                renames.Add(className, former.c_str(), data.fieldName);
                found = true;
            }
        }
        if (data.nestedCount <= 0) continue;
        // A nested class's fields are looked up under its own name, an array's elements under the
        // element class's.
        const size_t nestedCount = std::min(size_t(data.nestedCount), count - i - 1);
        const char* nestedName = data.elementClassName != nullptr ? data.elementClassName : data.typeName;
        if (nestedName != nullptr && GatherFieldRenames(commands + i + 1, nestedCount, nestedName, renames)) found = true;
        i += nestedCount;
    }
    return found;
}

namespace
{
// First use of a class's block, or a kind the block does not keep: kept out of the per-instance path.
[[gnu::noinline]] void TransferScriptDataSlow(CommandListKey key, void* transfer, ScriptingObjectPtr instance,
                                              ScriptingClassPtr klass, QorvaxScriptCache* cache)
{
    bool report = false;
    if (const dynamic_array<SerializationCommand>* cached = GetCachedTransferCommands(cache, key, &report))
    {
        ExecuteTransferCommands(cached->data(), cached->size(), transfer, true, instance, klass);
        return;
    }
    CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(), 0, key};
    SerializationCommandList list;
    BuildTransferCommands(context, list, false);
    ExecuteTransferCommands(list.commands.data(), list.size(), transfer, true, instance, klass);
}
} // namespace

void TransferScriptData(CommandListKey key, void* transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache)
{
    if (instance == nullptr || klass == nullptr) return;
    // Every instance of a loaded class finds its list here.
    const SerializationCommandCache* block =
        cache != nullptr ? cache->serializationCommands.load(std::memory_order_acquire) : nullptr;
    if (const dynamic_array<SerializationCommand>* cached = block != nullptr ? FindCommandList(*block, key) : nullptr)
    {
        ExecuteTransferCommands(cached->data(), cached->size(), transfer, true, instance, klass);
        return;
    }
    TransferScriptDataSlow(key, transfer, instance, klass, cache);
}

void TransferScriptData(BinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache)
{
    TransferScriptData(ScriptTransferKey(kScriptBinaryRead), &transfer, instance, klass, cache);
}

void TransferScriptData(SwappedBinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache)
{
    TransferScriptData(ScriptTransferKey(kScriptSwappedBinaryRead), &transfer, instance, klass, cache);
}

void TransferScriptData(BinaryWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache)
{
    TransferScriptData(ScriptTransferKey(kScriptBinaryWrite), &transfer, instance, klass, cache);
}

void TransferScriptData(TypeTreeReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache)
{
    if (instance == nullptr || klass == nullptr) return;
    const CommandListKey key = ScriptTransferKey(kScriptTypeTreeRead);
    // A class without a cached block gets its list and former names built for this read alone.
    const dynamic_array<SerializationCommand>* commands = nullptr;
    const FieldRenameTable* renames = nullptr;
    SerializationCommandList temporary;
    FieldRenameTable temporaryRenames(true);
    if (SerializationCommandCache* block = GetSerializationCommandCache(cache, nullptr))
    {
        commands = FindCommandList(*block, key);
        if (block->hasRenames) renames = &block->renames;
    }
    if (commands == nullptr)
    {
        CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(), 0, key};
        BuildTransferCommands(context, temporary, false);
        commands = &temporary.commands;
        if (GatherFieldRenames(commands->data(), commands->size(), ScriptingClassGetName(klass), temporaryRenames))
            renames = &temporaryRenames;
    }
    if (renames == nullptr)
    {
        ExecuteTransferCommands(commands->data(), commands->size(), &transfer, true, instance, klass);
        return;
    }
    // The former names hold for this read only, the top-level ones under the script class's name.
    // The script's fields are the last of its behaviour, so the level needs no restoring.
    transfer.SetRenameTable(renames);
    transfer.SetRequestedTypeName(ScriptingClassGetName(klass));
    ExecuteTransferCommands(commands->data(), commands->size(), &transfer, true, instance, klass);
    transfer.SetRenameTable(nullptr);
}

void TransferScriptData(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache)
{
    TransferScriptData(ScriptTransferKey(kScriptTypeTreeBuild), &transfer, instance, klass, cache);
}

void TransferScriptData(PPtrRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        QorvaxScriptCache* cache)
{
    TransferScriptData(ScriptTransferKey(kScriptPPtrRemap), &transfer, instance, klass, cache);
}
