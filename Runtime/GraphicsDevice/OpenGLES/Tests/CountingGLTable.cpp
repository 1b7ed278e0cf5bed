#include "Runtime/GraphicsDevice/OpenGLES/Tests/CountingGLTable.h"

#include <array>

namespace
{
// One index per entry point, in the table's order.
enum CountedEntryPoint
{
#define TOVRA_COUNTED_ID(name) kCounted_##name,
#define TOVRA_COUNTED_TYPED_ID(name, type) kCounted_##name,
    TOVRA_GLES_FUNCTIONS(TOVRA_COUNTED_ID, TOVRA_COUNTED_TYPED_ID, TOVRA_COUNTED_TYPED_ID)
#undef TOVRA_COUNTED_ID
#undef TOVRA_COUNTED_TYPED_ID
    kCountedEntryPointCount
};

const char* const kCountedNames[kCountedEntryPointCount] = {
#define TOVRA_COUNTED_NAME(name) #name,
#define TOVRA_COUNTED_TYPED_NAME(name, type) #name,
    TOVRA_GLES_FUNCTIONS(TOVRA_COUNTED_NAME, TOVRA_COUNTED_TYPED_NAME, TOVRA_COUNTED_TYPED_NAME)
#undef TOVRA_COUNTED_NAME
#undef TOVRA_COUNTED_TYPED_NAME
};

std::array<int, kCountedEntryPointCount> s_Counts{};

// The counting stand-in of entry point `Id`, whose driver function is kept in `driver`.
template <class Function, int Id> struct CountingEntry;
template <class Result, class... Args, int Id> struct CountingEntry<Result (*)(Args...), Id>
{
    static inline Result (*driver)(Args...) = nullptr;
    static Result GL_APIENTRY Call(Args... args)
    {
        ++s_Counts[Id];
        return driver(args...);
    }
};

// Entry points the driver lacks stay null.
template <int Id, class Function> void Wrap(Function& slot)
{
    if (slot == nullptr) return;
    CountingEntry<Function, Id>::driver = slot;
    slot = &CountingEntry<Function, Id>::Call;
}
} // namespace

CountingGLTable::CountingGLTable(GLApiGLES& api) : m_Api(api), m_Driver(api)
{
#define TOVRA_COUNTED_WRAP(name) Wrap<kCounted_##name>(api.name);
#define TOVRA_COUNTED_TYPED_WRAP(name, type) Wrap<kCounted_##name>(api.name);
    TOVRA_GLES_FUNCTIONS(TOVRA_COUNTED_WRAP, TOVRA_COUNTED_TYPED_WRAP, TOVRA_COUNTED_TYPED_WRAP)
#undef TOVRA_COUNTED_WRAP
#undef TOVRA_COUNTED_TYPED_WRAP
    Reset();
}

CountingGLTable::~CountingGLTable()
{
    static_cast<GLFunctionsGLES&>(m_Api) = m_Driver;
}

void CountingGLTable::Reset()
{
    s_Counts.fill(0);
}

int CountingGLTable::Total() const
{
    int total = 0;
    for (int count : s_Counts) total += count;
    return total;
}

std::map<std::string, int> CountingGLTable::Counts() const
{
    std::map<std::string, int> counts;
    for (int i = 0; i < kCountedEntryPointCount; ++i)
        if (s_Counts[size_t(i)] != 0) counts[kCountedNames[i]] = s_Counts[size_t(i)];
    return counts;
}

std::string DescribeGLCounts(const std::map<std::string, int>& counts)
{
    std::string text;
    for (const auto& [name, count] : counts)
        text += (text.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    return text.empty() ? "no GL call" : text;
}
