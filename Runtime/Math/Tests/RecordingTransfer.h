#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Stand-in transfers for testing the value types' field lists: one records each field's name and
// value in order, the other assigns values from a list in the same order.
struct RecordingTransfer
{
    std::vector<std::string> names;
    std::vector<double> values;
    int version = 1;

    template <class T>
    void Transfer(T& value, const char* name, int = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            names.push_back(name);
            values.push_back(double(value));
        }
        else
        {
            names.push_back(std::string(name) + ":" + T::GetTypeString());
            value.Transfer(*this);
        }
    }

    template <class Container>
    void TransferArray(Container& container, const char* name, int = 0)
    {
        names.push_back(std::string(name) + "[]");
        values.push_back(double(container.size()));
        for (auto& element : container)
            Transfer(element, "data");
    }

    void SetVersion(int v) { version = v; }
    void Align() { names.push_back("<align>"); }
};

struct ReplayTransfer
{
    std::vector<double> values;
    size_t next = 0;
    bool swapBytes = false;
    int storedVersion = 2;

    template <class T>
    void Transfer(T& value, const char*, int = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
            value = next < values.size() ? T(values[next++]) : T();
        else
            value.Transfer(*this);
    }

    template <class Container>
    void TransferArray(Container& container, const char*, int = 0)
    {
        size_t count = 0;
        Transfer(count, "size");
        container.resize(count);
        for (auto& element : container)
            Transfer(element, "data");
    }

    void SetVersion(int) {}
    bool IsStoredVersion(int v) const { return v == storedVersion; }
    bool NeedsByteSwap() const { return swapBytes; }
    void Align() {}
};
