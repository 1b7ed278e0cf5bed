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
    return routes;
}
} // namespace Game
