#pragma once
#include <array>
#include <map>
#include <string>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"

// Puts a counter in front of every entry point of a live GL function table: each call is counted
// under its name and passed on to the driver's entry point, so a test on Mesa sees which GL calls
// an operation makes while the frame still draws. One at a time per process; the destructor puts
// the driver's entry points back.
class CountingGLTable
{
public:
    explicit CountingGLTable(GLApiGLES& api);
    ~CountingGLTable();
    CountingGLTable(const CountingGLTable&) = delete;
    CountingGLTable& operator=(const CountingGLTable&) = delete;

    void Reset();
    int Total() const;
    // Calls by name since the last reset; names not called are absent.
    std::map<std::string, int> Counts() const;

private:
    GLApiGLES& m_Api;
    GLFunctionsGLES m_Driver;
};

// "glDrawElements x1, glUniform4fv x2" for a failure message.
std::string DescribeGLCounts(const std::map<std::string, int>& counts);

// Header only, so that every test program that counts GL calls can include it.
namespace counting_gl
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

inline const char* const kCountedNames[kCountedEntryPointCount] = {
#define TOVRA_COUNTED_NAME(name) #name,
#define TOVRA_COUNTED_TYPED_NAME(name, type) #name,
    TOVRA_GLES_FUNCTIONS(TOVRA_COUNTED_NAME, TOVRA_COUNTED_TYPED_NAME, TOVRA_COUNTED_TYPED_NAME)
#undef TOVRA_COUNTED_NAME
#undef TOVRA_COUNTED_TYPED_NAME
};

inline std::array<int, kCountedEntryPointCount> s_Counts{};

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
template <int Id, class Function> inline void Wrap(Function& slot)
{
    if (slot == nullptr) return;
    CountingEntry<Function, Id>::driver = slot;
    slot = &CountingEntry<Function, Id>::Call;
}
} // namespace counting_gl

inline CountingGLTable::CountingGLTable(GLApiGLES& api) : m_Api(api), m_Driver(api)
{
#define TOVRA_COUNTED_WRAP(name) counting_gl::Wrap<counting_gl::kCounted_##name>(api.name);
#define TOVRA_COUNTED_TYPED_WRAP(name, type) counting_gl::Wrap<counting_gl::kCounted_##name>(api.name);
    TOVRA_GLES_FUNCTIONS(TOVRA_COUNTED_WRAP, TOVRA_COUNTED_TYPED_WRAP, TOVRA_COUNTED_TYPED_WRAP)
#undef TOVRA_COUNTED_WRAP
#undef TOVRA_COUNTED_TYPED_WRAP
    Reset();
}

inline CountingGLTable::~CountingGLTable()
{
    static_cast<GLFunctionsGLES&>(m_Api) = m_Driver;
}

inline void CountingGLTable::Reset()
{
    counting_gl::s_Counts.fill(0);
}

inline int CountingGLTable::Total() const
{
    int total = 0;
    for (int count : counting_gl::s_Counts) total += count;
    return total;
}

inline std::map<std::string, int> CountingGLTable::Counts() const
{
    std::map<std::string, int> counts;
    for (int i = 0; i < counting_gl::kCountedEntryPointCount; ++i)
        if (counting_gl::s_Counts[size_t(i)] != 0)
            counts[counting_gl::kCountedNames[i]] = counting_gl::s_Counts[size_t(i)];
    return counts;
}

inline std::string DescribeGLCounts(const std::map<std::string, int>& counts)
{
    std::string text;
    for (const auto& [name, count] : counts)
        text += (text.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    return text.empty() ? "no GL call" : text;
}
