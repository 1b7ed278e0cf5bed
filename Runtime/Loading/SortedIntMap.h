#pragma once
#include <algorithm>
#include <utility>
#include <vector>

// A map from int to int kept as a sorted vector: built once per file open, then searched for every
// reference read.
class SortedIntMap
{
public:
    // Null when absent.
    const int* Find(int key) const
    {
        auto it = LowerBound(key);
        return it != m_Pairs.end() && it->first == key ? &it->second : nullptr;
    }
    void Set(int key, int value)
    {
        auto it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                                   [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
        if (it != m_Pairs.end() && it->first == key)
            it->second = value;
        else
            m_Pairs.insert(it, std::make_pair(key, value));
    }
    void Clear() { m_Pairs.clear(); }
    size_t Size() const { return m_Pairs.size(); }

private:
    std::vector<std::pair<int, int>>::const_iterator LowerBound(int key) const
    {
        return std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                                [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    }
    std::vector<std::pair<int, int>> m_Pairs;
};
