#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The checkout comes from the test environment (CTest sets TOVRA_SOURCE_DIR) rather than a path
// compiled in, so test objects read alike in every checkout and the compiler cache shares them.
inline std::string TextureFixturePath(const std::string& name)
{
    const char* root = std::getenv("TOVRA_SOURCE_DIR");
    if (root == nullptr || *root == '\0')
    {
        ADD_FAILURE() << "TOVRA_SOURCE_DIR is not set: run the tests through ctest or set it to the checkout";
        return name;
    }
    return std::string(root) + "/Runtime/Textures/Tests/Fixtures/" + name;
}
