// The spinner on a live game object: it turns about the world's up axis at its rate whatever the
// frames' lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Units/Spinner.h"
#include "Managed/TovraEngine/Transform.h"

namespace
{
namespace te = TovraEngine;

class SpinnerOnObjects : public game_tests::GameWorld
{
};

TEST_F(SpinnerOnObjects, TurnsTenDegreesASecondAboutTheWorldsUpAxisWhateverTheFrameTime)
{
    Game::Spinner* spinner = AddScript<Game::Spinner>(NewGameObject("Spinner"));
    EXPECT_EQ(spinner->degreesPerSecond, 10.0f);
    te::Transform* transform = spinner->get_transform();
    game_tests::EngineClock clock;
    const std::vector<std::vector<double>> seconds = {
        {1.0}, {0.25, 0.25, 0.25, 0.25}, {0.1, 0.4, 0.0625, 0.4375}, std::vector<double>(60, 1.0 / 60.0)};
    const double pitch = 30.0 * M_PI / 180.0;
    for (const std::vector<double>& frames : seconds)
    {
        // Pitched first, so that a turn about the object's own up axis would show.
        transform->set_eulerAngles({30.0f, 0.0f, 0.0f});
        for (double frame : frames)
        {
            clock.Frame(frame);
            spinner->Update();
        }
        // The forward axis (0, -sin 30°, cos 30°) turned 10° about the world's y.
        const double turn = 10.0 * M_PI / 180.0;
        const te::Vector3 forward = transform->get_forward();
        EXPECT_NEAR(forward.x, std::cos(pitch) * std::sin(turn), 1e-5) << frames.size() << " frames";
        EXPECT_NEAR(forward.y, -std::sin(pitch), 1e-5) << frames.size() << " frames";
        EXPECT_NEAR(forward.z, std::cos(pitch) * std::cos(turn), 1e-5) << frames.size() << " frames";
    }
}
} // namespace
