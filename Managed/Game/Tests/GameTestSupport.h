#pragma once
// The runtime of the managed-API tests with "Game.dll" open as well.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace game_tests
{
inline void EnsureGameRuntime()
{
    managed_api_tests::EnsureManagedRuntime();
    static const bool opened = [] {
        RegisterGameAssembly();
        qorvax::AssemblyOpen(qorvax::GetRootDomain(), "Game.dll");
        return true;
    }();
    (void)opened;
}
} // namespace game_tests
