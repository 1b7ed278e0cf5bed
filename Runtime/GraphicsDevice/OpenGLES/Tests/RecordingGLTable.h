#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"

// A GL function table that draws nothing: it records every call (name and integer arguments) and
// answers scripted strings, extensions and limits. One recorder per process, reset per test.
struct GLCall
{
    std::string name;
    std::vector<int64_t> args;
};

struct GLScript
{
    std::string vendor = "Imagination Technologies";
    std::string renderer = "Test GPU";
    std::string version = "OpenGL ES 3.0 Test";
    std::vector<std::string> extensions;
    std::map<GLenum, GLint> ints;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    std::string joinedExtensions; // the level-1 string; built from `extensions` when empty
};

class GLRecorder
{
public:
    static GLRecorder& Get();
    void Reset();
    std::vector<GLCall> calls;
    GLScript script;

    int Count(const std::string& name) const;
    int Count(const std::string& name, std::vector<int64_t> args) const;
    std::vector<std::string> Names() const;
};

inline GLRecorder& Rec()
{
    return GLRecorder::Get();
}

// Fills every slot the layer calls with a recorder.
void FillRecordingGLTable(GLApiGLES& api);
// A lookup that answers the recorders for core names and a distinct fake address for every other
// name listed in `image` (exported) or asked of the driver's lookup (`extension`).
GLProcLookup RecordingLookup();
void* FakeEntry(const std::string& name, bool throughDriver);
// Names the fake image exports besides the recorders.
std::vector<std::string>& FakeImageExports();
