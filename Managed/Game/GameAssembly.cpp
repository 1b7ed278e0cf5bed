#include "Managed/Game/GameAssembly.h"

#include "Managed/Game/Tween/TweenComponent.h"

namespace
{
void DeclareGameClasses()
{
    qorvax::ClassOf<Game::EaseType>();
    qorvax::ClassOf<Game::LoopType>();
    qorvax::ClassOf<Game::ColorProperty>();
    qorvax::ClassOf<Game::EasingFunction>();
    qorvax::ClassOf<Game::TweenComponent>();
    qorvax::ClassOf<Game::TweenComponent::Path>();
    qorvax::ClassOf<Game::TweenComponent::Routine>();
    qorvax::ClassOf<Game::TweenComponentCopy>();
    qorvax::ClassOf<Game::TweenComponentCopy::Path>();
    qorvax::ClassOf<Game::TweenComponentCopy::Routine>();
}
} // namespace

void RegisterGameAssembly()
{
    qorvax::RegisterAssemblyDefinition("Game.dll", &DeclareGameClasses);
}
