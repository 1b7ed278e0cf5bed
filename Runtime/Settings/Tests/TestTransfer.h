#pragma once
// Small transfer visitors in the engine's Transfer convention, standing in for the serialization
// layer's binary transfers in these tests: a writer and a reader of the plain binary form
// (little-endian numbers, 32-bit counts, strings padded to 4, Align to 4) and a recorder of the
// field sequence ("name:type:meta").
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/dynamic_array.h"

namespace TestTransfer
{
template <class T>
struct IsArray : std::false_type
{
};
template <class T, class A>
struct IsArray<std::vector<T, A>> : std::true_type
{
};
template <class T, size_t Align>
struct IsArray<dynamic_array<T, Align>> : std::true_type
{
};

template <class T>
const char* BasicTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, uint8_t>)
        return "UInt8";
    else if constexpr (std::is_same_v<T, uint16_t>)
        return "UInt16";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, unsigned int>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else
        return "?";
}

class Writer
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    void SetVersion(int) {}
    bool IsStoredVersionAtMost(int) const { return false; }

    template <class T>
    void Transfer(T& value, const char* = nullptr, int = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
            Write(&value, sizeof(T));
        else if constexpr (std::is_same_v<T, std::string>)
        {
            WriteCount(value.size());
            Write(value.data(), value.size());
            Align();
        }
        else if constexpr (IsArray<T>::value)
        {
            WriteCount(value.size());
            for (auto& element : value)
                Transfer(element);
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(*value.begin())>>)
                Align();
        }
        else
            value.Transfer(*this);
    }
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<uint8_t> bytes;

private:
    void WriteCount(size_t count)
    {
        const uint32_t stored = uint32_t(count);
        Write(&stored, 4);
    }
    void Write(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};

// Reads are bounded by the data: a count or length beyond what remains fails the read and leaves
// the field as it was; reading on after a failure does nothing.
class Reader
{
public:
    explicit Reader(const std::vector<uint8_t>& data, int storedVersion = -1)
        : m_Data(data.data()), m_Size(data.size()), m_StoredVersion(storedVersion)
    {
    }
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size), m_StoredVersion(-1) {}

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    void SetVersion(int version) { m_Version = version; }
    bool IsStoredVersionAtMost(int version) const
    {
        return (m_StoredVersion < 0 ? m_Version : m_StoredVersion) <= version;
    }

    template <class T>
    void Transfer(T& value, const char* = nullptr, int = 0)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            if (Read(&byte, 1))
                value = byte != 0;
        }
        else if constexpr (std::is_arithmetic_v<T>)
            Read(&value, sizeof(T));
        else if constexpr (std::is_same_v<T, std::string>)
        {
            uint32_t length = 0;
            if (!ReadCount(length, 1))
                return;
            value.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
            m_Position += length;
            Align();
        }
        else if constexpr (IsArray<T>::value)
        {
            uint32_t count = 0;
            if (!ReadCount(count, 1))
                return;
            value.clear();
            value.resize(count);
            for (auto& element : value)
                Transfer(element);
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(*value.begin())>>)
                Align();
        }
        else
            value.Transfer(*this);
    }
    void Align()
    {
        m_Position = std::min(m_Size, (m_Position + 3) & ~size_t(3));
    }

    bool Failed() const { return m_Failed; }
    bool AtEnd() const { return m_Position == m_Size; }

private:
    bool Read(void* out, size_t size)
    {
        if (m_Failed || m_Size - m_Position < size)
        {
            m_Failed = true;
            return false;
        }
        std::memcpy(out, m_Data + m_Position, size);
        m_Position += size;
        return true;
    }
    bool ReadCount(uint32_t& count, size_t minimumElementSize)
    {
        if (!Read(&count, 4))
            return false;
        if (count > (m_Size - m_Position) / minimumElementSize)
        {
            m_Failed = true;
            return false;
        }
        return true;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    int m_StoredVersion;
    int m_Version = 1;
    bool m_Failed = false;
};

class Recorder
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    void SetVersion(int version) { fields.push_back(std::string(size_t(m_Depth) * 2, ' ') + "version " + std::to_string(version)); }
    bool IsStoredVersionAtMost(int) const { return false; }

    template <class T>
    void Transfer(T& value, const char* name, int meta = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
            Record(name, BasicTypeName<T>(), meta);
        else if constexpr (std::is_same_v<T, std::string>)
            Record(name, "string", meta);
        else if constexpr (IsArray<T>::value)
        {
            Record(name, "vector", meta);
            typename T::value_type element{};
            ++m_Depth;
            Transfer(element, "data");
            --m_Depth;
        }
        else
        {
            Record(name, T::GetTypeString(), meta);
            ++m_Depth;
            value.Transfer(*this);
            --m_Depth;
        }
    }
    void Align() { fields.push_back(std::string(size_t(m_Depth) * 2, ' ') + "align"); }

    std::vector<std::string> fields;

private:
    void Record(const char* name, const std::string& type, int meta)
    {
        fields.push_back(std::string(size_t(m_Depth) * 2, ' ') + name + ":" + type + ":" + std::to_string(meta));
    }
    int m_Depth = 0;
};
// Reads fields by name as a read under a stored type tree does: a field the stored data lacks
// leaves the member unchanged. Holds strings and string lists only.
class NamedFieldReader
{
public:
    explicit NamedFieldReader(int storedVersion) : m_StoredVersion(storedVersion) {}

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    void SetVersion(int) {}
    bool IsStoredVersionAtMost(int version) const { return m_StoredVersion <= version; }

    template <class T>
    void Transfer(T& value, const char* name, int = 0)
    {
        if constexpr (std::is_same_v<T, std::string>)
        {
            auto found = strings.find(name);
            if (found != strings.end())
                value = found->second;
        }
        else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        {
            auto found = lists.find(name);
            if (found != lists.end())
                value = found->second;
        }
    }
    void Align() {}

    std::map<std::string, std::string> strings;
    std::map<std::string, std::vector<std::string>> lists;

private:
    int m_StoredVersion;
};
} // namespace TestTransfer
