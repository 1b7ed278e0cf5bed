#include "Managed/TovraEngine/Networking.h"

#include <string>

namespace TovraEngine
{
bool NetworkPlayer::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<NetworkPlayer>()) return false;
    return qorvax::UnboxValue<NetworkPlayer>(other).index == index;
}

qorvax::String* NetworkPlayer::ToString() const
{
    return qorvax::StringNew(std::to_string(index));
}
} // namespace TovraEngine
