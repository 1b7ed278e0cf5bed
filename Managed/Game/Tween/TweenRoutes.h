#pragma once
// The dispatch rows of the families built in; a row left empty retires its tweens with an error.
#include "Managed/Game/Tween/TweenBehaviour.h"

namespace Game
{
template <class State>
std::array<typename TweenBehaviour<State>::Route, kTweenRowCount> TweenBehaviour<State>::FamilyRoutes()
{
    using T = TweenBehaviour;
    std::array<Route, kTweenRowCount> routes{};
    routes[size_t(TweenRow::RotationTo)] = {&Run<&T::PrepareRotationTo>, &Run<&T::ApplyRotationTo>};
    routes[size_t(TweenRow::RotationAdd)] = {&Run<&T::PrepareRotationAdd>, &Run<&T::ApplyRotationAdd>};
    routes[size_t(TweenRow::RotationBy)] = {&Run<&T::PrepareRotationBy>, &Run<&T::ApplyRotationAdd>};
    routes[size_t(TweenRow::FacingTo)] = {&Run<&T::PrepareFacingTo>, &Run<&T::ApplyFacingTo>};
    routes[size_t(TweenRow::ScaleTo)] = {&Run<&T::PrepareScaleTo>, &Run<&T::ApplyScaleTo>};
    routes[size_t(TweenRow::ScaleBy)] = {&Run<&T::PrepareScaleBy>, &Run<&T::ApplyScaleTo>};
    routes[size_t(TweenRow::ScaleAdd)] = {&Run<&T::PrepareScaleAdd>, &Run<&T::ApplyScaleTo>};
    routes[size_t(TweenRow::PositionTo)] = {&Run<&T::PreparePositionTo>, &Run<&T::ApplyPositionTo>};
    routes[size_t(TweenRow::PositionBy)] = {&Run<&T::PreparePositionBy>, &Run<&T::ApplyPositionBy>};
    routes[size_t(TweenRow::PositionPath)] = {&Run<&T::PreparePositionPath>, &Run<&T::ApplyPositionPath>};
    routes[size_t(TweenRow::PositionShake)] = {&Run<&T::PreparePositionShake>, &Run<&T::ApplyPositionShake>};
    routes[size_t(TweenRow::ScaleShake)] = {&Run<&T::PrepareScaleShake>, &Run<&T::ApplyScaleShake>};
    routes[size_t(TweenRow::RotationShake)] = {&Run<&T::PrepareRotationShake>, &Run<&T::ApplyRotationShake>};
    routes[size_t(TweenRow::PositionPunch)] = {&Run<&T::PreparePositionPunch>, &Run<&T::ApplyPositionPunch>};
    routes[size_t(TweenRow::RotationPunch)] = {&Run<&T::PrepareRotationPunch>, &Run<&T::ApplyRotationPunch>};
    routes[size_t(TweenRow::ScalePunch)] = {&Run<&T::PrepareScalePunch>, &Run<&T::ApplyScalePunch>};
    routes[size_t(TweenRow::FloatValue)] = {&Run<&T::PrepareFloatValue>, &Run<&T::ApplyFloatValue>};
    routes[size_t(TweenRow::Vector2Value)] = {&Run<&T::PrepareVector2Value>, &Run<&T::ApplyVector2Value>};
    routes[size_t(TweenRow::Vector3Value)] = {&Run<&T::PrepareVector3Value>, &Run<&T::ApplyVector3Value>};
    routes[size_t(TweenRow::ColorValue)] = {&Run<&T::PrepareColorValue>, &Run<&T::ApplyColorValue>};
    routes[size_t(TweenRow::RectValue)] = {&Run<&T::PrepareRectValue>, &Run<&T::ApplyRectValue>};
    routes[size_t(TweenRow::ColorTo)] = {&Run<&T::PrepareColorTo>, &Run<&T::ApplyColorTo>};
    routes[size_t(TweenRow::AudioTo)] = {&Run<&T::PrepareAudioTo>, &Run<&T::ApplyAudioTo>};
    routes[size_t(TweenRow::OneShot)] = {&Run<&T::PrepareOneShot>, &Run<&T::ApplyOneShot>};
    return routes;
}
} // namespace Game
