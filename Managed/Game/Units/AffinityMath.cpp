#include "Managed/Game/Units/AffinityMath.h"

#include <algorithm>

namespace Game
{
namespace
{
int32_t WrappingMultiply(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) * uint32_t(b));
}

int32_t WrappingSubtract(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}
} // namespace

int32_t AffinityMath::Affinity(int32_t typeA, int32_t typeB)
{
    if (typeA == typeB || typeA == 0 || typeB == 0)
        return 100;
    return typeA == 1 || typeA == 2 ? 50 : 100;
}

int32_t AffinityMath::ScaledAmount(int32_t a, int32_t b, int32_t reduction, int32_t typeA, int32_t typeB)
{
    const int32_t product = WrappingMultiply(WrappingMultiply(a, b), Affinity(typeA, typeB));
    return std::max(1, WrappingSubtract(product / 10000, reduction));
}

int32_t AffinityMath::PercentOf(int32_t a, int32_t b)
{
    const int32_t product = WrappingMultiply(a, b);
    return product >= 100 ? product / 100 : 1;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::AffinityMath);
