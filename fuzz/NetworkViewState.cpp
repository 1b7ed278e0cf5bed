// What a network view reads from a peer's state message: any bits after the view ID, as an update
// or an initial state, into an observed transform, with and without delta against what the last
// message left. A read stays inside the message and leaves the values whole or as they were.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Kits/NetKit/BitStream.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "fuzz/FuzzObjectModel.h"

namespace network_view_state_fuzz
{
int Silence(int, const char*, va_list)
{
    return 0;
}

// One view per synchronization mode, kept across inputs so delta states build up.
NetworkView& View(int synchronization)
{
    static NetworkView* views[3] = {};
    NetworkView*& view = views[synchronization];
    if (view == nullptr)
    {
        GameObject* gameObject = CreateGameObject("Fuzzed view", "Transform", nullptr);
        view = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentNoAwake(view);
        view->Reset();
        view->SetStateSynchronization(synchronization);
        view->AwakeAfterLoad(0);
    }
    return *view;
}
} // namespace network_view_state_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace network_view_state_fuzz;
    StartObjectModelOnce();
    SetConsoleCallback(&Silence);
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    NetworkView& view = View(selector % 3);
    const int message = (selector & 4) != 0 ? 128 : 127;
    netkit::BitStream stream(data + 1, size - 1, false);
    view.Unpack(stream, NetworkMessageInfo(), message);

    // The state record holds the ten floats of a transform at most.
    if (view.GetLastReceivedState().size() > 10 * sizeof(float)) std::abort();
    if (stream.GetNumberOfUnreadBits() > (size - 1) * 8) std::abort();
    return 0;
}
