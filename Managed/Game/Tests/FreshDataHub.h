#pragma once
// The game data hub as its constructor leaves it, for a test's lifetime: the singleton's objects
// and flags are swapped with a fresh hub's, and swapped back at the end.
#include <utility>

#include "Managed/Game/Units/GameDataHub.h"

namespace game_tests
{
class FreshDataHub
{
public:
    FreshDataHub() : m_Hub(Game::GameDataHub::get_Instance()), m_Fresh(qorvax::New<Game::GameDataHub>()) { Swap(); }
    ~FreshDataHub() { Swap(); }
    FreshDataHub(const FreshDataHub&) = delete;
    FreshDataHub& operator=(const FreshDataHub&) = delete;

private:
    void Swap()
    {
        std::swap(m_Hub->playerData, m_Fresh->playerData);
        std::swap(m_Hub->dataB, m_Fresh->dataB);
        std::swap(m_Hub->dataC, m_Fresh->dataC);
        std::swap(m_Hub->dataD, m_Fresh->dataD);
        std::swap(m_Hub->dataE, m_Fresh->dataE);
        std::swap(m_Hub->dataF, m_Fresh->dataF);
        std::swap(m_Hub->levelProgress, m_Fresh->levelProgress);
        std::swap(m_Hub->loaded, m_Fresh->loaded);
        std::swap(m_Hub->continueFlag, m_Fresh->continueFlag);
    }
    Game::GameDataHub* m_Hub;
    // Kept reachable by the test's stack while it lives.
    Game::GameDataHub* m_Fresh;
};
} // namespace game_tests
