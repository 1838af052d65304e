// compare_screenshots NATIVE.png WINDOWS.png TOLERANCE MAX_SHARE [X,Y,W,H]:
// two screenshots of the window at one frame compared (screenshot_compare.h)
// within the rectangle X,Y,W,H (default: all of them). Prints how many
// pixels differ by more than TOLERANCE in a colour channel; exit 0 when at
// most MAX_SHARE (0 to 1) of them do, 1 when more, 2 when a file cannot be
// read or the sizes differ.
#include "tests/crossbuild/screenshot_compare.h"

#include <png.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

crossbuild::Picture read_png(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(path + ": cannot read a PNG: " + image.message);
    image.format = PNG_FORMAT_RGBA;
    crossbuild::Picture p;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
        throw std::runtime_error(path + ": cannot read a PNG: " + image.message);
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
}

crossbuild::Region parse_region(const std::string& text)
{
    crossbuild::Region r;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &r.x, &r.y, &r.width, &r.height, &end) != 4 || r.width <= 0 ||
        r.height <= 0)
        throw std::runtime_error("the region wants X,Y,W,H with W and H above 0, got '" + text + "'");
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: compare_screenshots NATIVE.png WINDOWS.png TOLERANCE MAX_SHARE [X,Y,W,H]\n";
        return 2;
    }
    try {
        const int tolerance = std::stoi(argv[3]);
        const double max_share = std::stod(argv[4]);
        const crossbuild::Region region = argc == 6 ? parse_region(argv[5]) : crossbuild::Region{};
        const crossbuild::PictureDifference d =
            crossbuild::compare_pictures(read_png(argv[1]), read_png(argv[2]), tolerance, region);
        std::cout << d.differing << " of " << d.compared << " pixels (" << d.share() * 100
                  << " %) differ by more than " << tolerance << " in a channel; the largest difference is "
                  << d.largest << "\n";
        return d.share() <= max_share ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "compare_screenshots: " << e.what() << "\n";
        return 2;
    }
}
