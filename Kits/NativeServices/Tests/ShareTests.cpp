// The share sheet's pictures: each a PNG of the picture's own pixels under a name the plug-in
// counts, read back here with the PNG library; pictures whose bytes do not match their size and
// folders that cannot be written are refused, logged, and leave no file.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kits/NativeServices/NativeServices.h"
#include "Kits/UIKit/SystemLog.h"

namespace
{
namespace fs = std::filesystem;

class ShareTest : public testing::Test
{
protected:
    void SetUp() override
    {
        uikit::SetSystemLogSink([this](const std::string& line) { logged.push_back(line); });
        services.Reset();
        folder = fs::temp_directory_path() / ("tovra-share-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        services.SetShareFolder(folder.string());
    }
    void TearDown() override
    {
        services.Reset();
        fs::remove_all(folder);
        uikit::SetSystemLogSink(nullptr);
    }
    // A picture whose every byte is a function of its place, so a swapped row or channel shows.
    static nativeservices::SharedImage Picture(int width, int height)
    {
        nativeservices::SharedImage image{width, height, {}};
        for (int i = 0; i < width * height * 4; ++i)
            image.rgba.push_back(static_cast<uint8_t>(i * 37 + 11));
        return image;
    }
    static bool ReadPng(const fs::path& path, nativeservices::SharedImage& image)
    {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
            return false;
        png.format = PNG_FORMAT_RGBA;
        image.width = int(png.width);
        image.height = int(png.height);
        image.rgba.resize(PNG_IMAGE_SIZE(png));
        return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
    }
    nativeservices::NativeServices& services = nativeservices::NativeServices::Shared();
    fs::path folder;
    std::vector<std::string> logged;
};

TEST_F(ShareTest, EachShareIsAPngOfThePicturesPixels)
{
    const nativeservices::SharedImage first = Picture(3, 2);
    const nativeservices::SharedImage second = Picture(1, 5);
    ASSERT_TRUE(services.Share("Look", std::nullopt, first));
    ASSERT_TRUE(services.Share("Again", std::string("link"), second));
    for (const auto& [name, expected] : {std::pair{"share-1.png", first}, std::pair{"share-2.png", second}})
    {
        SCOPED_TRACE(name);
        nativeservices::SharedImage read;
        ASSERT_TRUE(ReadPng(folder / name, read));
        EXPECT_EQ(read.width, expected.width);
        EXPECT_EQ(read.height, expected.height);
        EXPECT_EQ(read.rgba, expected.rgba);
    }
    EXPECT_EQ(services.Calls(), (std::vector<std::string>{"share 'Look' extra none 3x2 as share-1.png",
                                                          "share 'Again' extra 'link' 1x5 as share-2.png"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(ShareTest, APictureThatDoesNotMatchItsBytesIsRefused)
{
    nativeservices::SharedImage shortRow = Picture(2, 2);
    shortRow.rgba.pop_back();
    nativeservices::SharedImage longer = Picture(2, 2);
    longer.rgba.resize(longer.rgba.size() + 8);
    const nativeservices::SharedImage cases[] = {Picture(0, 0), {2, -1, {}}, {-2, -2, std::vector<uint8_t>(16)},
                                                 shortRow, longer};
    for (const nativeservices::SharedImage& image : cases)
    {
        logged.clear();
        EXPECT_FALSE(services.Share("Bad", std::nullopt, image)) << image.width << "x" << image.height;
        EXPECT_EQ(logged.size(), 1u);
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ShareTest, AFolderThatCannotBeMadeFailsLoggedAndTheNextShareStillWrites)
{
    // A file where the folder should be.
    std::ofstream(folder.string()) << "x";
    EXPECT_FALSE(services.Share("Blocked", std::nullopt, Picture(1, 1)));
    EXPECT_FALSE(logged.empty());
    fs::remove(folder);
    EXPECT_TRUE(services.Share("Open", std::nullopt, Picture(1, 1)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
} // namespace
