// The player's start-up and shut-down from Data folders written with the sample bundle writer:
// each case runs this program again as the player (PlayerScenarios.h) and reads what it printed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/PathUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Player/Lifecycle/Tests/ChildProcessOutput.h"
#include "Runtime/Player/Lifecycle/Tests/LifecycleTestSupport.h"
#include "Runtime/Player/Lifecycle/Tests/PlayerScenarios.h"
#include "tools/sample_bundle_writer/Physics2DSceneLayout.h"
#include "tools/sample_bundle_writer/PhysicsSceneLayout.h"
#include "tools/sample_bundle_writer/SampleBundle.h"

namespace
{
struct PlayerRun
{
    int exitCode = -1;
    std::string output;
    std::vector<std::string> lines;
    std::vector<std::string> events;

    int Count(const std::string& line) const
    {
        int count = 0;
        for (const std::string& l : lines)
            count += l == line;
        return count;
    }
    int CountEvents(const std::string& event) const
    {
        int count = 0;
        for (const std::string& e : events)
            count += e == event;
        return count;
    }
    // The events that start with the prefix, in order.
    std::vector<std::string> EventsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
};

class PlayerStartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tovra-lifecycle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Bundle = pattern;
    }
    void TearDown() override
    {
        if (!m_Bundle.empty()) std::system(("rm -rf '" + m_Bundle + "'").c_str());
    }

    std::string DataFolder() const { return JoinPath(m_Bundle, "Data"); }

    void WriteData(const SampleBundleOptions& options)
    {
        std::string error;
        ASSERT_TRUE(WriteSampleDataFolder(DataFolder(), options, error)) << error;
    }

    // Runs the player on the bundle; standard output only (sanitizer reports stay on stderr).
    PlayerRun Run(int quitAfterUpdates = 0, const std::string& scenario = "player") const
    {
        const std::string command = std::string(kScenarioVariable) + "=" + scenario + " " + kBundleVariable + "='" +
                                    m_Bundle + "' " + kQuitAfterUpdatesVariable + "=" +
                                    std::to_string(quitAfterUpdates) + " /proc/" + std::to_string(getpid()) +
                                    "/exe";
        const ChildProcessOutput child = RunChildProcess(command);
        PlayerRun run;
        run.exitCode = child.exitCode;
        run.output = child.output;
        run.lines = child.lines;
        for (const std::string& line : run.lines)
            if (line.rfind("event: ", 0) == 0) run.events.push_back(line.substr(7));
        return run;
    }

    std::string m_Bundle;
};

SampleBundleOptions ContentWithBehaviours()
{
    SampleBundleOptions options;
    options.gameObjectCount = 5;
    options.behaviourClassID = TestBehaviour::kClassID;
    return options;
}
} // namespace

TEST_F(PlayerStartupTest, EmptyDataFolderFailsBeforeAnyManagerLoads)
{
    ASSERT_TRUE(CreateDirectoryAtPath(DataFolder().c_str()));
    const PlayerRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(
                  "No GlobalGameManagers file was found, quitting player!\n   engine intialization failed\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Initialize engine version"), std::string::npos);
}

// A start that fails has stopped every thread it started (the managed runtime's, the deletion and
// read threads, the workers) before the process exits: one still running would meet the static
// objects while they are destroyed.
TEST_F(PlayerStartupTest, EntryPointStartFailsWithStatusOneAndItsLine)
{
    struct Case
    {
        const char* name;
        bool writeData;
        double keptFraction; // of the global managers' file, when the data is written
    };
    const Case cases[] = {{"empty data folder", false, 1.0}, {"global managers cut short", true, 0.3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf '" + DataFolder() + "'").c_str());
        if (c.writeData)
        {
            WriteData(ContentWithBehaviours());
            const std::string managers = JoinPath(DataFolder(), "globalgamemanagers");
            std::string bytes;
            ASSERT_TRUE(ReadStringFromFile(&bytes, managers.c_str()));
            bytes.resize(size_t(double(bytes.size()) * c.keptFraction));
            ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), managers.c_str()));
        }
        else
            ASSERT_TRUE(CreateDirectoryAtPath(DataFolder().c_str()));
        const PlayerRun run = Run(0, "entry-points");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(run.Count("   engine intialization failed"), 1) << run.output;
        EXPECT_EQ(run.Count("started without graphics"), 0) << run.output;
        int before = -1;
        int atExit = -1;
        for (const std::string& line : run.lines)
            std::sscanf(line.c_str(), "threads before the start %d, at exit %d", &before, &atExit);
        ASSERT_GT(before, 0) << run.output;
        EXPECT_EQ(atExit, before) << run.output;
    }
}

TEST_F(PlayerStartupTest, ManagerOfTheWrongClassFailsTheSettingsLoad)
{
    SampleBundleOptions options = ContentWithBehaviours();
    options.wrongClassSlot = 1;
    WriteData(options);
    const PlayerRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(
                  "PlayerInitEngineNoGraphics settings: Failed to load InputManager (internal index #1).\r\n"
                  "Most likely data file is corrupted, or built with mismatching\r\n"
                  "editor and platform support versions.\n"
                  "   engine intialization failed\n"),
              std::string::npos)
        << run.output;
}

TEST_F(PlayerStartupTest, MissingManagerAssetsFailTheGraphicsStartUp)
{
    SampleBundleOptions options = ContentWithBehaviours();
    options.writeGlobalManagerAssets = false;
    WriteData(options);
    const PlayerRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.Count("Initialize engine version: 5.3.5f1 (960ebf59018a)"), 1) << run.output;
    EXPECT_NE(run.output.find("PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n"
                              "   gfx intialization failed\n"),
              std::string::npos)
        << run.output;
}

TEST_F(PlayerStartupTest, PlayerStartsRunsFramesAndShutsDownInPhases)
{
    WriteData(ContentWithBehaviours());
    const PlayerRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_EQ(run.Count("Initialize engine version: 5.3.5f1 (960ebf59018a)"), 1) << run.output;
    EXPECT_EQ(run.CountEvents("first level loaded"), 1);
    EXPECT_EQ(run.CountEvents("frames presented 100"), 1) << run.output;
    EXPECT_EQ(run.CountEvents("behaviour updates 500"), 1) << run.output;

    // Focus reaches every behaviour; a repeated pause request acts once.
    EXPECT_EQ(run.CountEvents("OnApplicationFocus false"), 5);
    EXPECT_EQ(run.CountEvents("OnApplicationFocus true"), 5);
    EXPECT_EQ(run.CountEvents("audio pause"), 1);
    EXPECT_EQ(run.CountEvents("paused callback true"), 1);
    EXPECT_EQ(run.CountEvents("paused callback false"), 1);
    EXPECT_EQ(run.CountEvents("OnApplicationQuit"), 5);
    EXPECT_EQ(run.CountEvents("usage report hook registered"), 1);
    EXPECT_EQ(run.CountEvents("usage report hook removed"), 1);

    // Managers from the last slot down, PlayerSettings last; then the modules shut down.
    const std::vector<std::string> destroyed = run.EventsStartingWith("destroyed slot");
    ASSERT_GE(destroyed.size(), 2u) << run.output;
    EXPECT_EQ(destroyed.back(), "destroyed slot 0 PlayerSettings");
    for (size_t i = 1; i + 1 < destroyed.size(); ++i)
        EXPECT_GT(std::atoi(destroyed[i - 1].c_str() + 15), std::atoi(destroyed[i].c_str() + 15))
            << destroyed[i];
    const std::vector<std::string>& events = run.events;
    auto position = [&events](const std::string& e)
    { return std::find(events.begin(), events.end(), e) - events.begin(); };
    EXPECT_LT(position("OnApplicationQuit"), position("shutdown objects begin"));
    EXPECT_LT(position("shutdown objects middle"), position(destroyed.front()));
    EXPECT_LT(position(destroyed.back()), position("audio module destroyed"));
}

TEST_F(PlayerStartupTest, DataBuiltByTheOldestVersionGetsNoFocusMessages)
{
    SampleBundleOptions options = ContentWithBehaviours();
    options.buildVersion = "2.6.1f3";
    WriteData(options);
    const PlayerRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.CountEvents("OnApplicationFocus false"), 0);
    EXPECT_EQ(run.CountEvents("OnApplicationFocus true"), 0);
    EXPECT_EQ(run.CountEvents("OnApplicationQuit"), 5);
}

TEST_F(PlayerStartupTest, NeighbourServicesRunAtTheirStepsOfStartUpAndShutDown)
{
    WriteData(ContentWithBehaviours());
    const PlayerRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<std::string> steps;
    for (const std::string& event : run.events)
        if (event.rfind("service ", 0) == 0 || event == "graphics initialized" ||
            event == "graphics started" || event == "cleanup" || event == "shutdown objects begin" ||
            event == "audio module destroyed")
            steps.push_back(event);
    const std::vector<std::string> expected = {
        "service createScreenManager",
        "service setupShaderGlobalState",
        "service loadErrorShader",
        "graphics initialized",
        "service buildHardwareReport",
        "service setupBuiltinShaderGlobals clock",
        "graphics started",
        "service setCursorLock false", // pause
        "cleanup",
        "service setCursorLock false", // quit
        "service savePreferenceStore",
        "shutdown objects begin",
        "service forgetCachedTemporaryTexture",
        "audio module destroyed",
        "service releaseSharedDeviceBuffers",
        "service releaseErrorShaderAndGlobalState",
        "service destroyScreenManager",
        "service shutdownManagedRuntime",
        "service releaseInputState",
        "service releaseHardwareReport",
    };
    EXPECT_EQ(steps, expected) << run.output;
}

TEST_F(PlayerStartupTest, ScriptQuitRequestLetsTheFrameFinishAndQuitsAfterIt)
{
    WriteData(ContentWithBehaviours());
    // The request comes from the first behaviour of the tenth frame; the other four still update.
    const PlayerRun run = Run(46);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.CountEvents("behaviour updates 50"), 1) << run.output;
    const std::vector<std::string>& events = run.events;
    auto position = [&events](const std::string& e)
    { return std::find(events.begin(), events.end(), e) - events.begin(); };
    EXPECT_LT(position("quit requested"), position("quit after the frame"));
    EXPECT_LT(position("quit after the frame"), position("cleanup"));
    EXPECT_LT(position("cleanup"), position("OnApplicationQuit"));
    EXPECT_EQ(run.CountEvents("OnApplicationQuit"), 5);
}

TEST_F(PlayerStartupTest, OneReplacementPlatformLayerServesStartUpFramesAndPreferences)
{
    WriteData(ContentWithBehaviours());
    const PlayerRun run = Run(0, "platform");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.CountEvents("contents folder from the layer"), 1) << run.output;
    EXPECT_EQ(run.CountEvents("heap from the layer"), 1) << run.output;
    EXPECT_EQ(run.CountEvents("preferences from the layer"), 1) << run.output;
    // The stored level 1 of the six, not the data's own level.
    EXPECT_EQ(run.CountEvents("quality level 1"), 1) << run.output;
    // Each frame advanced the layer's clock by 0.125 s.
    EXPECT_EQ(run.CountEvents("delta time 0.1250"), 1) << run.output;
}

namespace
{
// Lines equal word by word, numbers within a tolerance.
bool SameWords(const std::string& a, const std::string& b)
{
    std::istringstream left(a), right(b);
    std::string x, y;
    while (true)
    {
        const bool moreLeft = bool(left >> x), moreRight = bool(right >> y);
        if (!moreLeft || !moreRight) return moreLeft == moreRight;
        char* endX = nullptr;
        char* endY = nullptr;
        const double numberX = std::strtod(x.c_str(), &endX), numberY = std::strtod(y.c_str(), &endY);
        const bool numbers = *endX == '\0' && *endY == '\0' && endX != x.c_str() && endY != y.c_str();
        if (numbers ? std::fabs(numberX - numberY) > 1e-3 : x != y) return false;
    }
}

std::string StaticShapeLine(const char* name, const std::string& geometry, uint32_t layer, unsigned flags,
                            const physics_scene::Vec3& at, const float (&turned)[4])
{
    char line[320];
    std::snprintf(line, sizeof(line), "static %s %s words %u named 1 0 flags %u at %f %f %f turned %f %f %f %f", name,
                  geometry.c_str(), layer, flags, at.x, at.y, at.z, turned[0], turned[1], turned[2], turned[3]);
    return line;
}
} // namespace

// The sample physics scene through the player's start-up: the kit's static actors hold the shapes,
// filter words, flags and poses the layout gives, and the pair filter keeps layers 8 and 9 apart.
TEST_F(PlayerStartupTest, PhysicsSceneLoadsIntoTheKitsStaticActors)
{
    using namespace physics_scene;
    SampleBundleOptions options;
    options.physicsScene = true;
    WriteData(options);
    const PlayerRun run = Run(0, "physics");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const float unturned[4] = {0, 0, 0, 1};
    // The capsule lies along the kit's X axis, turned onto Y.
    const float upright[4] = {0, 0, -0.70710677f, 0.70710677f};
    const unsigned solidFlags = 0x1 | 0x2 | 0x8, triggerFlags = 0x2 | 0x4 | 0x8;
    std::vector<std::string> expected;
    char geometry[96];
    std::snprintf(geometry, sizeof(geometry), "box %f %f %f", kGroundSize.x / 2, kGroundSize.y / 2, kGroundSize.z / 2);
    expected.push_back(StaticShapeLine(kGroundName, geometry, kGroundLayer, solidFlags, kGroundPosition, unturned));
    std::snprintf(geometry, sizeof(geometry), "capsule %f %f", kTriggerRadius, (kTriggerHeight - 2 * kTriggerRadius) / 2);
    expected.push_back(StaticShapeLine(kTriggerName, geometry, kTriggerLayer, triggerFlags, kTriggerPosition, upright));
    for (const ScaledBox& box : kScaledBoxes)
    {
        std::snprintf(geometry, sizeof(geometry), "box %f %f %f", std::fabs(box.size.x * box.parentScale.x) / 2,
                      std::fabs(box.size.y * box.parentScale.y) / 2, std::fabs(box.size.z * box.parentScale.z) / 2);
        const Vec3 at{box.parentPosition.x + box.center.x * box.parentScale.x,
                      box.parentPosition.y + box.center.y * box.parentScale.y,
                      box.parentPosition.z + box.center.z * box.parentScale.z};
        expected.push_back(StaticShapeLine(box.name, geometry, box.layer, solidFlags, at, unturned));
    }
    const std::vector<std::string> shapes = run.EventsStartingWith("static ");
    EXPECT_EQ(shapes.size(), expected.size()) << run.output;
    for (const std::string& line : expected)
        EXPECT_EQ(std::count_if(shapes.begin(), shapes.end(), [&](const std::string& s) { return SameWords(s, line); }),
                  1)
            << line << "\n" << run.output;

    // Pairs in either order: layers 8 and 9 never meet, a trigger only reports, solids collide.
    auto pair = [&run](const char* a, const char* b, const std::string& outcome) {
        return run.CountEvents(std::string("pair ") + a + " + " + b + " " + outcome) +
               run.CountEvents(std::string("pair ") + b + " + " + a + " " + outcome);
    };
    EXPECT_EQ(pair(kGroundName, kTriggerName, "suppressed 0"), 1) << run.output;
    EXPECT_EQ(pair(kTriggerName, "Box 0", "flags 20"), 1) << run.output;
    EXPECT_EQ(pair(kGroundName, "Box 31", "flags 1025"), 1) << run.output;
    EXPECT_EQ(run.output.find("PhysicsManager was not found"), std::string::npos) << run.output;
}

// The sample 2D scene through the player's start-up: the ground body holds one circle per collider
// with the radius and centre the layout gives under its scaled parent, the settings' gravity is the
// world's, and a ball dropped onto a circle rests touching it.
TEST_F(PlayerStartupTest, Physics2DSceneLoadsCirclesAndABallRestsOnOne)
{
    using namespace physics2d_scene;
    SampleBundleOptions options;
    options.physics2dScene = true;
    WriteData(options);
    const PlayerRun run = Run(0, "physics2d");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    char line[160];
    std::snprintf(line, sizeof(line), "gravity2d %.4f %.4f", kGravityX, kGravityY);
    EXPECT_EQ(run.CountEvents(line), 1) << run.output;
    const std::vector<std::string> circles = run.EventsStartingWith("circle ");
    EXPECT_EQ(circles.size(), std::size(kScaledCircles)) << run.output;
    float landingRadius = 0.0f, landingX = 0.0f, landingY = 0.0f;
    for (size_t i = 0; i < std::size(kScaledCircles); ++i)
    {
        const ScaledCircle& c = kScaledCircles[i];
        const float radius =
            std::max(std::fabs(c.parentScale.x), std::fabs(c.parentScale.y)) * c.radius;
        const float x = c.parentPosition.x + c.offsetX * c.parentScale.x;
        const float y = c.parentPosition.y + c.offsetY * c.parentScale.y;
        std::snprintf(line, sizeof(line), "circle %s radius %.5f at %.5f %.5f", c.name, radius, x, y);
        EXPECT_EQ(std::count(circles.begin(), circles.end(), std::string(line)), 1) << line << "\n" << run.output;
        if (int(i) == kLandingCircle)
        {
            landingRadius = radius;
            landingX = x;
            landingY = y;
        }
    }

    const std::vector<std::string> rest = run.EventsStartingWith("rest ");
    ASSERT_EQ(rest.size(), 1u) << run.output;
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(rest[0].c_str(), "rest %f %f", &x, &y), 2) << rest[0];
    // Box2D lets resting shapes overlap by up to its linear slop (0.005).
    const float distance = std::hypot(x - landingX, y - landingY);
    EXPECT_NEAR(distance, landingRadius + kDroppedRadius, 0.005f) << rest[0];
    EXPECT_GT(y, landingY);
}
