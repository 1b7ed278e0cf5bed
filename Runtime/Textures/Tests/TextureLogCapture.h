#pragma once
// Log messages seen while it lives. Other areas' capture classes named LogCapture meet in this
// test program with different layouts, so this one has a name of its own.
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

class TextureLogCapture
{
public:
    TextureLogCapture()
    {
        Messages().clear();
        SetLogPreprocessCallback(&Record);
    }
    ~TextureLogCapture() { SetLogPreprocessCallback(nullptr); }
    std::vector<std::string> messages() const { return Messages(); }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Record(const std::string& message, std::string&, std::string&, int, std::string&, int&, int, int)
    {
        Messages().push_back(message);
    }
};
