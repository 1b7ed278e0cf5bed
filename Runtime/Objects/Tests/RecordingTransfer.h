#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/PersistentReference.h"

// A transfer visitor that records the field sequence a class routine produces ("name:type:meta",
// "align" for alignments); in reading mode it also stores given values into basic fields.
class RecordingTransfer
{
public:
    explicit RecordingTransfer(int flags = 0, int storedVersion = -1) : m_Flags(flags), m_StoredVersion(storedVersion)
    {
    }

    int GetFlags() const { return m_Flags; }
    void SetVersion(int version) { m_Version = version; }
    int GetVersion() const { return m_Version; }
    bool IsStoredVersionAtMost(int version) const
    {
        return (m_StoredVersion < 0 ? m_Version : m_StoredVersion) <= version;
    }

    template <class T>
    void Transfer(T& value, const char* name, int meta = 0)
    {
        if constexpr (std::is_base_of_v<PPtrBase, T>)
        {
            TransferPPtr(value, name, meta);
        }
        else if constexpr (std::is_class_v<T>)
        {
            Record(name, T::GetTypeString(), meta);
            value.Transfer(*this);
        }
        else
        {
            Record(name, TypeName<T>(), meta);
            if (m_ReadValue != nullptr)
                value = T(*m_ReadValue);
        }
    }
    template <class T>
    void TransferArray(dynamic_array<T>& array, const char* name, int meta = 0)
    {
        Record(name, "vector", meta);
        for (T& element : array)
            Transfer(element, "data");
    }
    void TransferString(EngineString& text, const char* name, int meta = 0)
    {
        Record(name, "string", meta);
        if (m_ReadString != nullptr)
            text = m_ReadString;
    }
    template <class Reference>
    void TransferPPtr(Reference& reference, const char* name, int meta = 0)
    {
        Record(name, Reference::GetTypeString(), meta);
        references.push_back(reference.GetInstanceID());
    }
    void Align() { fields.push_back("align"); }

    // Reading mode: every basic field takes this value, every string this text.
    void ReadValues(const int* value, const char* text)
    {
        m_ReadValue = value;
        m_ReadString = text;
    }

    std::vector<std::string> fields;
    std::vector<int> references;

private:
    void Record(const char* name, const std::string& type, int meta)
    {
        fields.push_back(std::string(name) + ":" + type + ":" + std::to_string(meta));
    }
    template <class T>
    static const char* TypeName()
    {
        if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_same_v<T, uint16_t>)
            return "UInt16";
        else if constexpr (std::is_same_v<T, uint32_t>)
            return "unsigned int";
        else if constexpr (std::is_same_v<T, int>)
            return "int";
        else
            return "?";
    }

    int m_Flags;
    int m_StoredVersion;
    int m_Version = 1;
    const int* m_ReadValue = nullptr;
    const char* m_ReadString = nullptr;
};
