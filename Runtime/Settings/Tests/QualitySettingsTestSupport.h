#pragma once
// Helpers of the settings tests: hand-built byte fixtures, the binary transfers over memory, reads
// under a stored layout, and a capture of logged messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"

// Little-endian bytes as the binary transfers store them.
struct Bytes
{
    std::vector<UInt8> data;
    // Numbers in the other byte order, as the byte-swapped read expects them.
    bool bigEndian = false;
    void Int(SInt32 value) { Number(&value, 4); }
    void Float(float value) { Number(&value, 4); }
    void Number(const void* bytes, size_t count)
    {
        const size_t at = data.size();
        Raw(bytes, count);
        if (bigEndian) std::reverse(data.begin() + long(at), data.end());
    }
    void Bool(bool value) { data.push_back(value ? 1 : 0); }
    void Bools(std::initializer_list<bool> values)
    {
        for (bool value : values)
            Bool(value);
    }
    void Ints(std::initializer_list<SInt32> values)
    {
        for (SInt32 value : values)
            Int(value);
    }
    // A reference written outside a file: the instance identifier, then a zero path identifier.
    void Reference(SInt32 instanceID)
    {
        const SInt64 none = 0;
        Int(instanceID);
        Number(&none, 8);
    }
    void Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
    }
    void String(const char* text)
    {
        Int(SInt32(std::strlen(text)));
        Raw(text, std::strlen(text));
        Align();
    }
    void Raw(const void* bytes, size_t count)
    {
        const UInt8* begin = static_cast<const UInt8*>(bytes);
        data.insert(data.end(), begin, begin + count);
    }
};

template <class T> inline std::vector<UInt8> Write(T& object, const char* className)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer;
    transfer.SetupWrite(writer);
    transfer.TransferRoot(object, className);
    transfer.CompleteWriting();
    return std::vector<UInt8>(buffer.begin(), buffer.end());
}

template <class T, class ReadTransfer = BinaryReadTransfer>
inline size_t Read(const std::vector<UInt8>& bytes, T& object, const char* className)
{
    dynamic_array<UInt8> buffer;
    for (UInt8 byte : bytes)
        buffer.push_back(byte);
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    transfer.TransferRoot(object, className);
    return transfer.EndReading();
}

// Stores old as className in its own layout and reads it into target under the stored tree.
template <class Old, class New>
inline void ReadUnderStoredLayout(Old& old, New& target, const char* className)
{
    dynamic_array<UInt8> stream;
    MemoryCacheWriter writer(stream);
    BinaryWriteTransfer write;
    write.SetupWrite(writer);
    write.TransferRoot(old, className);
    write.CompleteWriting();
    TypeTree tree;
    GenerateTypeTree(old, className, tree, 0);
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer read;
    read.SetupRead(reader, tree.Root(), 0, stream.size());
    read.TransferRoot(target, className);
    EXPECT_EQ(read.EndReading(), stream.size());
}

// Every message logged while it lives.
class MessageLog
{
public:
    MessageLog()
    {
        GetGlobalCallbacks().logMessage.Register(&Callback);
        Messages().clear();
    }
    ~MessageLog() { GetGlobalCallbacks().logMessage.Unregister(&Callback); }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Callback(const char* message, const char*, int, bool) { Messages().push_back(message); }
};
