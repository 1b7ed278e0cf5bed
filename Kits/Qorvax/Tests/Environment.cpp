#include "Kits/Qorvax/Qorvax.h"

#include <gtest/gtest.h>

namespace
{

// One runtime for the whole test program, started before the first test.
class RuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override { qorvax::Initialize("Tests"); }
};

const auto* const g_Environment = testing::AddGlobalTestEnvironment(new RuntimeEnvironment());

} // namespace
