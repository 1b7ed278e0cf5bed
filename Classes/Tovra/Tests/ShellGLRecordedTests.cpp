#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Tovra/GlesHelper.h"
#include "EngineShell/DisplaySurfaces.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLFunctionsGLES.h"

namespace
{
// The shell's GL calls as names, with the framebuffer target where the call has one.
std::vector<std::string>& ShellGLLog()
{
    static std::vector<std::string> log;
    return log;
}

std::string TargetName(GLenum target)
{
    switch (target)
    {
    case GL_FRAMEBUFFER: return "FRAMEBUFFER";
    case GL_READ_FRAMEBUFFER: return "READ";
    case GL_DRAW_FRAMEBUFFER: return "DRAW";
    default: return std::to_string(target);
    }
}

// A table that draws nothing and writes every call the shell's surface code makes into the log.
GLFunctionsGLES ShellRecordingTable()
{
    GLFunctionsGLES gl;
    gl.glGetError = [] { return GLenum(GL_NO_ERROR); };
    gl.glGetIntegerv = [](GLenum, GLint* value) { *value = 0; };
    gl.glGenRenderbuffers = [](GLsizei, GLuint* names) {
        static GLuint next = 10;
        *names = next++;
    };
    gl.glGenFramebuffers = [](GLsizei, GLuint* names) {
        static GLuint next = 100;
        *names = next++;
    };
    gl.glGenTextures = [](GLsizei, GLuint* names) { *names = 7; };
    gl.glBindRenderbuffer = [](GLenum, GLuint) {};
    gl.glBindTexture = [](GLenum, GLuint) {};
    gl.glTexParameteri = [](GLenum, GLenum, GLint) {};
    gl.glTexImage2D = [](GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {};
    gl.glFramebufferTexture2D = [](GLenum, GLenum, GLenum, GLuint, GLint) {};
    gl.glFramebufferRenderbuffer = [](GLenum, GLenum attachment, GLenum, GLuint) {
        ShellGLLog().push_back(attachment == GL_DEPTH_ATTACHMENT     ? "attach depth"
                               : attachment == GL_STENCIL_ATTACHMENT ? "attach stencil"
                                                                     : "attach colour");
    };
    gl.glDeleteRenderbuffers = [](GLsizei, const GLuint*) {};
    gl.glDeleteFramebuffers = [](GLsizei, const GLuint*) {};
    gl.glDeleteTextures = [](GLsizei, const GLuint*) {};
    gl.glBindFramebuffer = [](GLenum target, GLuint name) {
        ShellGLLog().push_back("bind " + TargetName(target) + " " + std::to_string(name));
    };
    gl.glRenderbufferStorage = [](GLenum, GLenum, GLsizei, GLsizei) { ShellGLLog().push_back("storage"); };
    gl.glRenderbufferStorageMultisample = [](GLenum, GLsizei samples, GLenum, GLsizei, GLsizei) {
        ShellGLLog().push_back("storage x" + std::to_string(samples));
    };
    gl.glInvalidateFramebuffer = [](GLenum target, GLsizei count, const GLenum*) {
        ShellGLLog().push_back("invalidate " + TargetName(target) + " " + std::to_string(count));
    };
    gl.glDiscardFramebufferEXT = [](GLenum target, GLsizei count, const GLenum*) {
        ShellGLLog().push_back("discard " + TargetName(target) + " " + std::to_string(count));
    };
    gl.glBlitFramebuffer = [](GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) {
        ShellGLLog().push_back("blit");
    };
    gl.glResolveMultisampleFramebufferAPPLE = [] { ShellGLLog().push_back("resolve"); };
    return gl;
}

// The shell's GL goes to the recording table for one test; the feature flags come back after.
class ShellGLRecording
{
public:
    ShellGLRecording() : m_Table(ShellRecordingTable())
    {
        ShellGLLog().clear();
        SetShellGLTable(&m_Table);
    }
    ~ShellGLRecording()
    {
        SetShellGLTable(nullptr);
        SupportsDiscardFramebuffer = SupportsMultisample = SupportsPackedDepthStencil = false;
    }
    ShellGLRecording(const ShellGLRecording&) = delete;
    ShellGLRecording& operator=(const ShellGLRecording&) = delete;

private:
    GLFunctionsGLES m_Table;
};

// A multisampled record at system size (no target texture) of the given API, its framebuffers
// named as the creation steps would have named them.
void FillMultisampledRecord(TovraDisplaySurfaceGLES& surface, int api)
{
    surface.api = api;
    surface.targetW = surface.systemW = 16;
    surface.targetH = surface.systemH = 8;
    surface.msaaSamples = 4;
    surface.systemFB = 1;
    surface.systemColorRB = 2;
    surface.msaaFB = 3;
    surface.msaaColorRB = 4;
    surface.colorFormat = 0x8058;
}
} // namespace

TEST(ShellGLRecorded, PresentResolvesAndDiscardsByApiAndExtension)
{
    struct Case
    {
        const char* name;
        int api;
        bool discard;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"ES3 invalidates", apiOpenGLES3, true,
         {"bind READ 3", "bind DRAW 1", "invalidate READ 2", "blit", "invalidate READ 3", "bind DRAW 1",
          "invalidate FRAMEBUFFER 2"}},
        {"ES2 with the discard extension", apiOpenGLES2, true,
         {"bind READ 3", "bind DRAW 1", "discard READ 2", "resolve", "discard READ 3", "bind DRAW 1",
          "discard FRAMEBUFFER 2"}},
        // Without the extension nothing is discarded at all, the resolve still happens.
        {"ES2 without the discard extension", apiOpenGLES2, false, {"bind READ 3", "bind DRAW 1", "resolve"}},
    };
    for (const Case& c : cases)
    {
        ShellGLRecording recording;
        SupportsMultisample = true;
        SupportsDiscardFramebuffer = c.discard;
        TovraDisplaySurfaceGLES surface;
        FillMultisampledRecord(surface, c.api);
        PreparePresentGLES(&surface);
        EXPECT_EQ(ShellGLLog(), c.calls) << c.name;
    }
}

TEST(ShellGLRecorded, ES2MultisampleBuffersGetStorageWithoutTheDiscardExtension)
{
    for (const bool discard : {false, true})
    {
        ShellGLRecording recording;
        SupportsMultisample = true;
        SupportsPackedDepthStencil = true;
        SupportsDiscardFramebuffer = discard;
        TovraDisplaySurfaceGLES surface;
        FillMultisampledRecord(surface, apiOpenGLES2);
        surface.msaaFB = surface.msaaColorRB = 0;
        CreateTargetSurfaceGLES(&surface);
        CreateDepthSurfaceGLES(&surface);
        const std::vector<std::string> expected = {
            "bind DRAW 0",       "bind READ 0",    "bind DRAW " + std::to_string(surface.msaaFB),
            "storage x4",        "attach colour",  "storage x4",
            "bind DRAW " + std::to_string(surface.msaaFB), "attach depth", "attach stencil"};
        EXPECT_EQ(ShellGLLog(), expected) << "discard extension " << discard;
    }
}
