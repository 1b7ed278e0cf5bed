#pragma once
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
