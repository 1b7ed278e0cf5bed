#include "tools/sample_bundle_writer/ScriptFieldLayout.h"

#include <cmath>
#include <cstring>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

namespace
{
bool IsAlignedAfter(const TypeTreeIterator& node)
{
    return (node.GetNode().m_MetaFlag & kMetaAlignAfter) != 0;
}

bool IsString(const TypeTreeIterator& node)
{
    return std::strcmp(node.GetType(), "string") == 0;
}

bool IsReference(const TypeTreeIterator& node)
{
    return std::strncmp(node.GetType(), "PPtr<", 5) == 0;
}

bool IsArray(const TypeTreeIterator& node)
{
    return node.GetNode().m_IsArray != 0;
}

bool IsLeaf(const TypeTreeIterator& node)
{
    return node.FirstChild().IsNull();
}

void Align(std::vector<uint8_t>& out)
{
    while (out.size() % 4 != 0) out.push_back(0);
}

template <class T> void Put(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

std::string Describe(const TypeTreeIterator& node)
{
    return std::string(node.GetName()) + " (" + node.GetType() + ")";
}

// A number into a leaf of its stored width: floats by their type's name, every other leaf as an
// integer of its byte size (two's complement whatever its signedness).
bool PutLeaf(const TypeTreeIterator& leaf, double value, std::vector<uint8_t>& out, std::string& error)
{
    const char* type = leaf.GetType();
    const SInt32 size = leaf.GetNode().m_ByteSize;
    if (std::strcmp(type, "float") == 0)
        Put(out, float(value));
    else if (std::strcmp(type, "double") == 0)
        Put(out, value);
    else if (size == 1)
        out.push_back(uint8_t(int64_t(value)));
    else if (size == 2)
        Put(out, uint16_t(int64_t(value)));
    else if (size == 4)
        Put(out, uint32_t(int64_t(value)));
    else if (size == 8)
        Put(out, value >= 9223372036854775808.0 ? uint64_t(value) : uint64_t(int64_t(value)));
    else
    {
        error = "the field " + Describe(leaf) + " has no number layout";
        return false;
    }
    if (IsAlignedAfter(leaf)) Align(out);
    return true;
}

bool LayOut(const TypeTreeIterator& node, const StoredValue* value, std::vector<uint8_t>& out, std::string& error);

// The leaves of the node's subtree from the numbers, depth-first; missing numbers are 0.
bool LayOutNumbers(const TypeTreeIterator& node, const std::vector<double>& numbers, size_t& next,
                   std::vector<uint8_t>& out, std::string& error)
{
    if (IsLeaf(node))
        return PutLeaf(node, next < numbers.size() ? numbers[next++] : 0.0, out, error);
    if (IsString(node) || IsArray(node) || IsReference(node))
    {
        error = "the field " + Describe(node) + " takes no numbers";
        return false;
    }
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (!LayOutNumbers(child, numbers, next, out, error)) return false;
    if (IsAlignedAfter(node)) Align(out);
    return true;
}

bool LayOutString(const TypeTreeIterator& node, const std::string& text, std::vector<uint8_t>& out)
{
    Put(out, int32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    const TypeTreeIterator array = node.FirstChild();
    if (!array.IsNull() && IsAlignedAfter(array)) Align(out);
    if (IsAlignedAfter(node)) Align(out);
    return true;
}

bool LayOutReference(const TypeTreeIterator& node, const StoredReference& reference, std::vector<uint8_t>& out,
                     std::string& error)
{
    if (!reference.target.empty())
    {
        error = "the field " + Describe(node) + " refers to " + reference.target + ", which was not resolved";
        return false;
    }
    const TypeTreeIterator fileID = node.FirstChild();
    const TypeTreeIterator pathID = fileID.IsNull() ? fileID : fileID.NextSibling();
    if (pathID.IsNull())
    {
        error = "the reference " + Describe(node) + " has no file and path fields";
        return false;
    }
    if (!PutLeaf(fileID, reference.fileIndex, out, error) || !PutLeaf(pathID, double(reference.localIdentifier), out, error))
        return false;
    if (IsAlignedAfter(node)) Align(out);
    return true;
}

// An array node: its count, then each element under the element node.
bool LayOutArray(const TypeTreeIterator& node, const std::vector<StoredValue>& items, std::vector<uint8_t>& out,
                 std::string& error)
{
    const TypeTreeIterator size = node.FirstChild();
    const TypeTreeIterator element = size.IsNull() ? size : size.NextSibling();
    if (element.IsNull())
    {
        error = "the array " + Describe(node) + " has no element layout";
        return false;
    }
    Put(out, int32_t(items.size()));
    for (const StoredValue& item : items)
        if (!LayOut(element, &item, out, error)) return false;
    if (IsAlignedAfter(node)) Align(out);
    return true;
}

const StoredValue* FindValue(const NamedValues& values, const char* name)
{
    for (const NamedValue& value : values)
        if (value.name == name) return &value.value;
    return nullptr;
}

bool LayOutChildren(const TypeTreeIterator& first, const NamedValues* values, std::vector<uint8_t>& out,
                    std::string& error)
{
    for (TypeTreeIterator child = first; !child.IsNull(); child = child.NextSibling())
        if (!LayOut(child, values != nullptr ? FindValue(*values, child.GetName()) : nullptr, out, error)) return false;
    return true;
}

bool HasChild(const TypeTreeIterator& node, const std::string& name)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (name == child.GetName()) return true;
    return false;
}

// The zero value of a node: 0, the empty text, no reference, no elements.
bool LayOutZero(const TypeTreeIterator& node, std::vector<uint8_t>& out, std::string& error)
{
    if (IsString(node)) return LayOutString(node, std::string(), out);
    if (IsReference(node)) return LayOutReference(node, StoredReference(), out, error);
    if (IsArray(node)) return LayOutArray(node, {}, out, error);
    if (IsLeaf(node)) return PutLeaf(node, 0.0, out, error);
    if (!LayOutChildren(node.FirstChild(), nullptr, out, error)) return false;
    if (IsAlignedAfter(node)) Align(out);
    return true;
}

bool Refuse(const TypeTreeIterator& node, const char* what, std::string& error)
{
    error = "the field " + Describe(node) + " takes " + what;
    return false;
}

// A node with its value; a missing value lays out the node's zero value.
bool LayOut(const TypeTreeIterator& node, const StoredValue* value, std::vector<uint8_t>& out, std::string& error)
{
    if (value == nullptr) return LayOutZero(node, out, error);
    using K = StoredValue::Kind;
    if (IsString(node))
        return value->kind == K::Text ? LayOutString(node, value->text, out) : Refuse(node, "a text", error);
    if (IsReference(node))
        return value->kind == K::Reference ? LayOutReference(node, value->reference, out, error)
                                           : Refuse(node, "a reference", error);
    if (IsArray(node))
        return value->kind == K::Items ? LayOutArray(node, value->items, out, error) : Refuse(node, "elements", error);
    bool laidOut = false;
    switch (value->kind)
    {
    case K::Numbers:
    {
        size_t next = 0;
        return LayOutNumbers(node, value->numbers, next, out, error);
    }
    case K::Items:
    {
        // A list or array field: its elements under its array node.
        const TypeTreeIterator array = node.FirstChild();
        if (array.IsNull() || !IsArray(array)) return Refuse(node, "no elements", error);
        laidOut = LayOutArray(array, value->items, out, error);
        break;
    }
    case K::Fields:
        if (IsLeaf(node)) return Refuse(node, "a number", error);
        for (const NamedValue& field : value->fields)
            if (!HasChild(node, field.name))
            {
                error = "the field " + Describe(node) + " has no field " + field.name;
                return false;
            }
        laidOut = LayOutChildren(node.FirstChild(), &value->fields, out, error);
        break;
    case K::Text: return Refuse(node, "no text", error);
    case K::Reference: return Refuse(node, "no reference", error);
    }
    if (!laidOut) return false;
    if (IsAlignedAfter(node)) Align(out);
    return true;
}

// Reading bytes stored under a tree, the inverse of the layout above.
class StoredBytes
{
public:
    explicit StoredBytes(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool Read(const TypeTreeIterator& node, StoredValue& value, std::string& error)
    {
        if (IsString(node))
        {
            int32_t length = 0;
            if (!Take(length, error)) return false;
            if (length < 0 || size_t(length) > m_Bytes.size() - m_Position) return Short(node, error);
            value.kind = StoredValue::Kind::Text;
            value.text.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_Position), size_t(length));
            m_Position += size_t(length);
            const TypeTreeIterator array = node.FirstChild();
            if (!array.IsNull() && IsAlignedAfter(array)) Align();
        }
        else if (IsReference(node))
        {
            const TypeTreeIterator fileID = node.FirstChild();
            const TypeTreeIterator pathID = fileID.IsNull() ? fileID : fileID.NextSibling();
            double file = 0, path = 0;
            if (pathID.IsNull() || !ReadLeaf(fileID, file, error) || !ReadLeaf(pathID, path, error)) return Short(node, error);
            value.kind = StoredValue::Kind::Reference;
            value.reference.fileIndex = int32_t(file);
            value.reference.localIdentifier = int64_t(path);
        }
        else if (IsArray(node))
        {
            const TypeTreeIterator size = node.FirstChild();
            const TypeTreeIterator element = size.IsNull() ? size : size.NextSibling();
            int32_t count = 0;
            if (element.IsNull() || !Take(count, error)) return Short(node, error);
            // Every element takes a byte at least, so a count beyond the bytes left is damage.
            if (count < 0 || size_t(count) > m_Bytes.size() - m_Position) return Short(node, error);
            value.kind = StoredValue::Kind::Items;
            value.items.resize(size_t(count));
            for (StoredValue& item : value.items)
                if (!Read(element, item, error)) return false;
        }
        else if (IsLeaf(node))
        {
            double number = 0;
            if (!ReadLeaf(node, number, error)) return false;
            value.kind = StoredValue::Kind::Numbers;
            value.numbers = {number};
        }
        else
        {
            value.kind = StoredValue::Kind::Fields;
            for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            {
                value.fields.push_back({child.GetName(), StoredValue()});
                if (!Read(child, value.fields.back().value, error)) return false;
            }
            // A list or array field reads as its elements.
            if (value.fields.size() == 1 && IsArray(node.FirstChild()))
            {
                StoredValue items = std::move(value.fields.front().value);
                value = std::move(items);
            }
        }
        if (IsAlignedAfter(node)) Align();
        return true;
    }

private:
    template <class T> bool Take(T& out, std::string& error)
    {
        if (m_Bytes.size() - m_Position < sizeof(T))
        {
            error = "the stored bytes end early";
            return false;
        }
        std::memcpy(&out, m_Bytes.data() + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return true;
    }

    bool ReadLeaf(const TypeTreeIterator& leaf, double& number, std::string& error)
    {
        const char* type = leaf.GetType();
        const SInt32 size = leaf.GetNode().m_ByteSize;
        const bool isSigned = std::strncmp(type, "SInt", 4) == 0 || std::strcmp(type, "int") == 0 ||
                              std::strcmp(type, "char") == 0 || std::strcmp(type, "short") == 0;
        bool taken = false;
        if (std::strcmp(type, "float") == 0)
        {
            float f = 0;
            taken = Take(f, error);
            number = f;
        }
        else if (std::strcmp(type, "double") == 0)
            taken = Take(number, error);
        else if (size == 1)
        {
            uint8_t b = 0;
            taken = Take(b, error);
            number = isSigned ? double(int8_t(b)) : double(b);
        }
        else if (size == 2)
        {
            uint16_t s = 0;
            taken = Take(s, error);
            number = isSigned ? double(int16_t(s)) : double(s);
        }
        else if (size == 4)
        {
            uint32_t i = 0;
            taken = Take(i, error);
            number = isSigned ? double(int32_t(i)) : double(i);
        }
        else if (size == 8)
        {
            uint64_t l = 0;
            taken = Take(l, error);
            number = isSigned ? double(int64_t(l)) : double(l);
        }
        else
            error = "the field " + Describe(leaf) + " has no number layout";
        if (taken && IsAlignedAfter(leaf)) Align();
        return taken;
    }

    bool Short(const TypeTreeIterator& node, std::string& error)
    {
        if (error.empty()) error = "the stored bytes of " + Describe(node) + " end early";
        return false;
    }

    void Align()
    {
        m_Position = std::min(m_Bytes.size(), (m_Position + 3) & ~size_t(3));
    }

    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
};
} // namespace

namespace stored
{
StoredValue Number(double value)
{
    return Numbers({value});
}

StoredValue Numbers(std::vector<double> values)
{
    StoredValue value;
    value.numbers = std::move(values);
    return value;
}

StoredValue Text(std::string text)
{
    StoredValue value;
    value.kind = StoredValue::Kind::Text;
    value.text = std::move(text);
    return value;
}

StoredValue Reference(int64_t localIdentifier, int32_t fileIndex)
{
    StoredValue value;
    value.kind = StoredValue::Kind::Reference;
    value.reference.localIdentifier = localIdentifier;
    value.reference.fileIndex = fileIndex;
    return value;
}

StoredValue ReferenceTo(std::string target)
{
    StoredValue value = Reference(0);
    value.reference.target = std::move(target);
    return value;
}

StoredValue Items(std::vector<StoredValue> items)
{
    StoredValue value;
    value.kind = StoredValue::Kind::Items;
    value.items = std::move(items);
    return value;
}

StoredValue Fields(NamedValues fields)
{
    StoredValue value;
    value.kind = StoredValue::Kind::Fields;
    value.fields = std::move(fields);
    return value;
}

StoredValue Gradient(std::vector<double> colours, std::vector<double> colourTimes, std::vector<double> alphaTimes)
{
    NamedValues fields;
    for (size_t i = 0; i < 8; ++i)
        fields.push_back({"key" + std::to_string(i), Number(i < colours.size() ? colours[i] : 0.0)});
    for (size_t i = 0; i < 8; ++i)
        fields.push_back({"ctime" + std::to_string(i), Number(i < colourTimes.size() ? colourTimes[i] : 0.0)});
    for (size_t i = 0; i < 8; ++i)
        fields.push_back({"atime" + std::to_string(i), Number(i < alphaTimes.size() ? alphaTimes[i] : 0.0)});
    fields.push_back({"m_NumColorKeys", Number(double(colours.size()))});
    fields.push_back({"m_NumAlphaKeys", Number(double(alphaTimes.size()))});
    return Fields(std::move(fields));
}

StoredValue Curve(const std::vector<double>& keys)
{
    std::vector<StoredValue> frames;
    for (size_t i = 0; i + 3 < keys.size(); i += 4)
        frames.push_back(Numbers({keys[i], keys[i + 1], keys[i + 2], keys[i + 3]}));
    // Clamped before and after; rotations in the default order.
    return Fields({{"m_Curve", Items(std::move(frames))},
                   {"m_PreInfinity", Number(2)},
                   {"m_PostInfinity", Number(2)},
                   {"m_RotationOrder", Number(4)}});
}

double PackedColor32(int r, int g, int b, int a)
{
    return double(uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16 | uint32_t(a & 0xFF) << 24);
}
} // namespace stored

TypeTreeIterator FirstScriptField(const TypeTree& tree)
{
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::strcmp(child.GetName(), "m_Name") == 0) return child.NextSibling();
    return {};
}

bool LayOutStoredValues(const TypeTreeIterator& first, const NamedValues& values, std::vector<uint8_t>& out,
                        std::string& error)
{
    for (const NamedValue& value : values)
    {
        bool found = false;
        for (TypeTreeIterator field = first; !field.IsNull() && !found; field = field.NextSibling())
            found = value.name == field.GetName();
        if (!found)
        {
            error = "no stored field " + value.name;
            return false;
        }
    }
    return LayOutChildren(first, &values, out, error);
}

bool ReadStoredValues(const TypeTree& tree, const std::vector<uint8_t>& bytes, NamedValues& out, std::string& error)
{
    StoredBytes stored(bytes);
    out.clear();
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        out.push_back({child.GetName(), StoredValue()});
        if (!stored.Read(child, out.back().value, error)) return false;
    }
    return true;
}

bool OverlayValues(NamedValues& defaults, const NamedValues& given, std::string& error)
{
    for (const NamedValue& value : given)
    {
        StoredValue* slot = nullptr;
        for (NamedValue& stored : defaults)
            if (stored.name == value.name) slot = &stored.value;
        if (slot == nullptr)
        {
            error = "no stored field " + value.name;
            return false;
        }
        if (value.value.kind == StoredValue::Kind::Fields && slot->kind == StoredValue::Kind::Fields)
        {
            if (!OverlayValues(slot->fields, value.value.fields, error))
            {
                error = value.name + ": " + error;
                return false;
            }
        }
        else
            *slot = value.value;
    }
    return true;
}

bool LayOutScriptComponentFields(QorvaxBehaviour& behaviour, const NamedValues& given, TypeTree& tree,
                                 std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string className = behaviour.GetFullScriptClassName();
    if (behaviour.GetInstance() == nullptr)
    {
        error = "the script component of " + className + " has no instance";
        return false;
    }
    // References the instance holds are stored as none; this write knows no files.
    PersistentManagerInterface noFiles;
    PersistentManagerInterface* previous = GetPersistentManagerInterface();
    SetPersistentManagerInterface(&noFiles);
    tree = TypeTree();
    TypeTreeBuildTransfer build(tree, kTransferFileReferences, &behaviour,
                                size_t(Object::FindClassRecord(QorvaxBehaviour::kClassID)->size));
    behaviour.TransferTypeTreeBuild(build);
    dynamic_array<UInt8> written(kMemTempAlloc);
    {
        MemoryCacheWriter cache(written);
        BinaryWriteTransfer transfer(kTransferFileReferences);
        transfer.SetupWrite(cache);
        behaviour.TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
    }
    SetPersistentManagerInterface(previous);
    behaviour.SetCachedManagedObject(nullptr);

    NamedValues values;
    const TypeTreeIterator first = FirstScriptField(tree);
    if (!ReadStoredValues(tree, std::vector<uint8_t>(written.begin(), written.end()), values, error))
    {
        error = className + ": " + error;
        return false;
    }
    // The component's own fields come first; the script's follow its name.
    size_t own = 0;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull() && !(child == first); child = child.NextSibling())
        ++own;
    values.erase(values.begin(), values.begin() + std::min(own, values.size()));
    bytes.clear();
    if (!OverlayValues(values, given, error) || (!first.IsNull() && !LayOutStoredValues(first, values, bytes, error)))
    {
        error = className + ": " + error;
        return false;
    }
    return true;
}
