// The player's frame of the cube-grid scene (tools/sample_bundle_writer --cube-grid N: N lit cubes
// of one material, a directional and a point light) at 640x480 on Mesa, through the application
// shell (player loop, camera, forward loop, the present's copy up to the screen), beside a plain
// OpenGL ES loop in the same process that draws the same cubes with the player's own compiled
// Lambert programs: one vertex buffer, the per-cube matrices updated once per cube, a base pass
// over every cube and an additive pass over the cubes the point light reaches, then the same copy
// to the screen. Both end each frame with glFinish, so the rasteriser's threads count too.
// N = 0, 1,000 and 10,000, each in a process of its own (the shell launches once per process).
// Prints the player's time over the plain loop's (target: 1.3 or less at 1,000 and 10,000) and,
// at N = 0, the difference (target: 0.1 ms or less), then the main thread's processor time of
// both; first, the GL calls of one player frame by name, counted through the device's entry
// points. "--grid=N" runs one size only.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/GlesHelper.h"
#include "Classes/TovraAppController.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/CountingGLTable.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Textures/ScreenManager.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"
#include "tools/sample_bundle_writer/CubeGridLayout.h"

namespace
{
// The shell's controller of this program: the frame is rendered at the scene's size.
class CubeGridController : public TovraAppController
{
public:
    void preStartTovra() override { GetScreenManager().RequestResolution(cube_grid::kWidth, cube_grid::kHeight, 1, 0); }
};

// What the plain loop draws with, taken from the player once its frames run.
struct PlainLoop
{
    GLuint programs[2] = {};
    GLint mvp[2] = {-1, -1};
    GLint model[2] = {-1, -1};
    // Every uniform of the two programs but the per-cube matrices, as the player left them.
    struct Uniform
    {
        GLint location;
        GLenum type;
        float value[16];
    };
    std::vector<Uniform> uniforms[2];
    GLuint vertexArray = 0, vertices = 0, indices = 0;
    GLuint targetFramebuffer = 0, systemFramebuffer = 0;
    GLsizei systemWidth = 0, systemHeight = 0;
    Matrix4x4f viewProjection;
    std::vector<Matrix4x4f> models;
    std::vector<int> lampCubes;
};

TovraAppController* g_App = nullptr;
GfxDeviceGLES* g_Device = nullptr;
PlainLoop g_Plain;
int g_Count = 0;

void BM_PlayerFrame(benchmark::State& state)
{
    if (g_App == nullptr)
    {
        state.SkipWithError("the shell did not start");
        return;
    }
    for (auto _ : state)
    {
        g_App->repaint();
        g_Device->FinishRendering();
    }
}

void SetUniform(const PlainLoop::Uniform& uniform)
{
    if (uniform.type == GL_FLOAT_MAT4)
        glUniformMatrix4fv(uniform.location, 1, GL_FALSE, uniform.value);
    else
        glUniform4fv(uniform.location, 1, uniform.value);
}

void DrawPass(int pass, const std::vector<int>& cubes)
{
    const PlainLoop& p = g_Plain;
    glUseProgram(p.programs[pass]);
    for (const PlainLoop::Uniform& uniform : p.uniforms[pass]) SetUniform(uniform);
    for (int cube : cubes)
    {
        const Matrix4x4f& model = p.models[size_t(cube)];
        const Matrix4x4f mvp = p.viewProjection * model;
        glUniformMatrix4fv(p.mvp[pass], 1, GL_FALSE, mvp.GetPtr());
        glUniformMatrix4fv(p.model[pass], 1, GL_FALSE, model.GetPtr());
        glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
    }
}

void PlainFrame(const std::vector<int>& allCubes)
{
    const PlainLoop& p = g_Plain;
    glBindFramebuffer(GL_FRAMEBUFFER, p.targetFramebuffer);
    glViewport(0, 0, cube_grid::kWidth, cube_grid::kHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearColor(cube_grid::kBackground.r, cube_grid::kBackground.g, cube_grid::kBackground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!allCubes.empty())
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glBindVertexArray(p.vertexArray);
        DrawPass(0, allCubes);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        DrawPass(1, p.lampCubes);
        glBindVertexArray(0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.targetFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, p.systemFramebuffer);
    glBlitFramebuffer(0, 0, cube_grid::kWidth, cube_grid::kHeight, 0, 0, p.systemWidth, p.systemHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glFinish();
}

std::vector<int> AllCubes()
{
    std::vector<int> cubes(static_cast<size_t>(g_Count));
    for (int i = 0; i < g_Count; ++i) cubes[size_t(i)] = i;
    return cubes;
}

void BM_PlainGLESFrame(benchmark::State& state)
{
    if (g_App == nullptr || (g_Count > 0 && g_Plain.programs[1] == 0))
    {
        state.SkipWithError("no programs from the player");
        return;
    }
    const std::vector<int> cubes = AllCubes();
    for (auto _ : state) PlainFrame(cubes);
    // The device's binding cache no longer describes GL.
    g_Device->InvalidateState();
}

// The programs one player frame used, in the order it first used them (the base pass's first), and
// its indexed draws.
std::vector<GLuint> g_FramePrograms;
decltype(GLFunctionsGLES::glUseProgram) g_DriverUseProgram = nullptr;
int g_FrameDraws = 0;
decltype(GLFunctionsGLES::glDrawElements) g_DriverDrawElements = nullptr;

void GL_APIENTRY CountDraw(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ++g_FrameDraws;
    g_DriverDrawElements(mode, count, type, indices);
}

void GL_APIENTRY RecordProgram(GLuint program)
{
    bool known = program == 0;
    for (GLuint seen : g_FramePrograms) known = known || seen == program;
    if (!known) g_FramePrograms.push_back(program);
    g_DriverUseProgram(program);
}

bool TakeUniforms(int pass)
{
    PlainLoop& p = g_Plain;
    const GLuint program = p.programs[pass];
    p.mvp[pass] = glGetUniformLocation(program, "glstate_matrix_mvp");
    p.model[pass] = glGetUniformLocation(program, "_Object2World");
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        const GLint location = glGetUniformLocation(program, name);
        if (location == p.mvp[pass] || location == p.model[pass]) continue;
        if (type != GL_FLOAT_VEC4 && type != GL_FLOAT_MAT4) return false;
        PlainLoop::Uniform uniform{location, type, {}};
        glGetUniformfv(program, location, uniform.value);
        p.uniforms[pass].push_back(uniform);
    }
    return p.mvp[pass] >= 0 && p.model[pass] >= 0;
}

// The plain loop's buffers, programs, uniforms and matrices, from one recorded player frame.
bool PreparePlainLoop()
{
    PlainLoop& p = g_Plain;
    TovraDisplaySurfaceGLES* surface = g_App->mainDisplay()->surfaceGLES();
    if (surface == nullptr || surface->targetFB == 0) return false;
    p.targetFramebuffer = surface->targetFB;
    p.systemFramebuffer = surface->systemFB;
    p.systemWidth = GLsizei(surface->systemW);
    p.systemHeight = GLsizei(surface->systemH);

    GLApiGLES& api = g_Device->GetApi();
    g_DriverUseProgram = api.glUseProgram;
    api.glUseProgram = RecordProgram;
    g_DriverDrawElements = api.glDrawElements;
    api.glDrawElements = CountDraw;
    g_Device->InvalidateState();
    g_App->repaint();
    api.glUseProgram = g_DriverUseProgram;
    api.glDrawElements = g_DriverDrawElements;
    if (g_Count == 0) return true;
    // The cubes' two passes, then the copy to the screen.
    if (g_FramePrograms.size() < 2) return false;
    p.programs[0] = g_FramePrograms[0];
    p.programs[1] = g_FramePrograms[1];
    if (!TakeUniforms(0) || !TakeUniforms(1)) return false;

    Camera* camera = GetRenderManager() != nullptr ? GetRenderManager()->GetCurrentCamera() : nullptr;
    for (int id : GetRenderManager()->GetOnscreenCameras())
        if (camera == nullptr) camera = dynamic_cast<Camera*>(FindInstanceIDInMap(id));
    if (camera == nullptr) return false;
    p.viewProjection = camera->GetProjectionMatrix() * camera->GetWorldToCameraMatrix();
    const double half = 0.5 * cube_grid::kCubeSide;
    const cube_grid::Vec3 lamp = cube_grid::kLampPosition;
    for (int i = 0; i < g_Count; ++i)
    {
        const cube_grid::Vec3 c = cube_grid::CubeCentre(i, g_Count);
        p.models.push_back(Matrix4x4f::MakeTranslation(Vector3f(c.x, c.y, c.z)));
        // The cubes whose bounds the lamp's range reaches get its additive pass.
        auto gap = [half](double centre, double at) { return std::fmax(0.0, std::fabs(at - centre) - half); };
        const double dx = gap(c.x, lamp.x), dy = gap(c.y, lamp.y), dz = gap(c.z, lamp.z);
        if (dx * dx + dy * dy + dz * dz <= double(cube_grid::kLampRange) * cube_grid::kLampRange)
            p.lampCubes.push_back(i);
    }

    const cube_grid::CubeMesh cube = cube_grid::MakeCubeMesh();
    float interleaved[24][6];
    for (int v = 0; v < 24; ++v)
    {
        const cube_grid::Vec3 &position = cube.positions[v], &normal = cube.normals[v];
        const float vertex[6] = {position.x, position.y, position.z, normal.x, normal.y, normal.z};
        std::copy(vertex, vertex + 6, interleaved[v]);
    }
    glGenVertexArrays(1, &p.vertexArray);
    glBindVertexArray(p.vertexArray);
    glGenBuffers(1, &p.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, p.vertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof interleaved, interleaved, GL_STATIC_DRAW);
    glGenBuffers(1, &p.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof cube.indices, cube.indices, GL_STATIC_DRAW);
    const GLint position = glGetAttribLocation(p.programs[0], "_glesVertex");
    const GLint normal = glGetAttribLocation(p.programs[0], "_glesNormal");
    if (position < 0 || normal < 0 || glGetAttribLocation(p.programs[1], "_glesVertex") != position ||
        glGetAttribLocation(p.programs[1], "_glesNormal") != normal)
        return false;
    glEnableVertexAttribArray(GLuint(position));
    glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(GLuint(normal));
    glVertexAttribPointer(GLuint(normal), 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    glBindVertexArray(0);
    g_Device->InvalidateState();
    return true;
}

// How many of the target's pixels the plain loop leaves as the player's frame did: a check that
// both draw the same picture.
double MatchingPixelShare()
{
    const size_t size = size_t(cube_grid::kWidth) * cube_grid::kHeight * 4;
    std::vector<uint8_t> player(size), plain(size);
    g_App->repaint();
    g_Device->FinishRendering();
    auto read = [](std::vector<uint8_t>& pixels) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g_Plain.targetFramebuffer);
        glReadPixels(0, 0, cube_grid::kWidth, cube_grid::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    };
    read(player);
    PlainFrame(AllCubes());
    read(plain);
    g_Device->InvalidateState();
    size_t same = 0;
    for (size_t i = 0; i < size; i += 4)
        same += player[i] == plain[i] && player[i + 1] == plain[i + 1] && player[i + 2] == plain[i + 2];
    return double(same) / double(size / 4);
}

bool Launch(int argc, char** argv, const std::string& bundle)
{
    const std::string write = std::string("\"") + TOVRA_SAMPLE_BUNDLE_WRITER + "\" --cube-grid " +
                              std::to_string(g_Count) + " \"" + bundle + "\"";
    if (std::system(write.c_str()) != 0) return false;
    const bool started = bench_world::LaunchShell(argc, argv, bundle, "CubeGridController", [] {
        return std::unique_ptr<TovraAppController>(std::make_unique<CubeGridController>());
    });
    g_App = GetAppController();
    g_Device = started ? dynamic_cast<GfxDeviceGLES*>(&GetRealGfxDevice()) : nullptr;
    if (!started || g_Device == nullptr) return false;
    // The frames draw in the main display's context; the plain loop draws there too.
    MakeMainGLContextCurrent();
    // Programs, uploads and pools settle in the first frames.
    for (int frame = 0; frame < 3; ++frame) g_App->repaint();
    return true;
}

// One N: launches the shell on its scene and runs both frames.
int RunGrid(int count, int argc, char** argv)
{
    g_Count = count;
    std::string pattern = (std::filesystem::temp_directory_path() / "tovra-cube-grid-XXXXXX").string();
    const std::string bundle = mkdtemp(pattern.data());
    bool ready = Launch(argc, argv, bundle);
    if (!ready)
        std::fprintf(stderr, "CubeGridFrame: the cube-grid bundle did not launch\n");
    else if (!PreparePlainLoop())
    {
        std::fprintf(stderr, "CubeGridFrame: the player's programs or target could not be taken\n");
        g_App = nullptr;
    }
    else
    {
        std::printf("N = %d: the player's frame makes %d indexed draws (the copy to the screen one of them), the "
                    "plain loop %zu; %.2f%% of their pixels agree\n",
                    count, g_FrameDraws, g_Plain.models.size() + g_Plain.lampCubes.size(), 100.0 * MatchingPixelShare());
    }
    if (g_App != nullptr)
    {
        // What the player adds to the plain loop's calls (a clear, the two passes' program uses,
        // uniform updates and draws, the blit) shows by name. The frame before puts back what the
        // pixel check's plain frame changed.
        g_App->repaint();
        CountingGLTable counting(g_Device->GetApi());
        g_App->repaint();
        g_Device->FinishRendering();
        std::printf("N = %d: one player frame makes %d GL calls: %s\n", count, counting.Total(),
                    DescribeGLCounts(counting.Counts()).c_str());
    }
    // Appended rather than "/" + std::string, which g++ 12 misreads as an overlapping copy.
    const std::string suffix = std::string("/").append(std::to_string(count));
    benchmark::RegisterBenchmark(("BM_PlayerFrame" + suffix).c_str(), BM_PlayerFrame)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("BM_PlainGLESFrame" + suffix).c_str(), BM_PlainGLESFrame)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    // Interleaved like every other program's runs: the rasteriser's wake-ups and the machine's load
    // swing a frame by tens of percent from one second to the next.
    std::vector<char*> arguments = ArgumentsWithHarnessDefaults(argc, argv);
    int argumentCount = int(arguments.size()) - 1;
    benchmark::Initialize(&argumentCount, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data())) return 1;
    PrintLoadAverage("before the runs");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoadAverage("after the runs");
    const std::string player = "BM_PlayerFrame" + suffix, plain = "BM_PlainGLESFrame" + suffix;
    if (count == 0 && reporter.Cost(player) > 0.0 && reporter.Cost(plain) > 0.0)
    {
        // Costs are in seconds; an empty scene's frames are compared by what the player adds.
        const double difference = (reporter.Cost(player) - reporter.Cost(plain)) * 1e3;
        std::printf("%-6s difference %s - %s: %.3f ms (target 0.1 ms or less; median of 5 runs)\n",
                    difference <= 0.1 ? "met" : "MISSED", player.c_str(), plain.c_str(), difference);
    }
    else if (count != 0)
        reporter.PrintRatio({player, plain, 1.3});
    if (reporter.ProcessorCost(player) > 0.0 && reporter.ProcessorCost(plain) > 0.0)
    {
        // The main thread's processor time, which the rasteriser threads' wake-ups and other work
        // on the machine disturb far less than the wall clock (on llvmpipe an empty frame's wall
        // time swings by milliseconds).
        const double engine = reporter.ProcessorCost(player) * 1e3, baseline = reporter.ProcessorCost(plain) * 1e3;
        std::printf("record main thread's processor time per frame: %s %.3f ms, %s %.3f ms (difference %.3f ms, "
                    "ratio %.3f; no target; median of 5 runs)\n",
                    player.c_str(), engine, plain.c_str(), baseline, engine - baseline, engine / baseline);
    }
    benchmark::Shutdown();
    if (g_App != nullptr) uikit::UIApplication::sharedApplication().Terminate();
    std::filesystem::remove_all(bundle);
    std::fflush(stdout);
    return ready ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    // "--grid=N" runs that size alone (to profile one of them).
    std::vector<int> counts = {0, 1000, 10000};
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--grid=", 0) == 0)
        {
            counts = {std::atoi(argv[i] + 7)};
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    int status = 0;
    for (int count : counts)
    {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) std::_Exit(RunGrid(count, argc, argv));
        int childStatus = 1;
        if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0)
            status = 1;
    }
    return status;
}
