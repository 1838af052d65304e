// Which video a file name asks for, so that a name the bench cannot write
// is refused before a run starts.
#include "bench/draw/video.h"

#include <algorithm>
#include <cctype>

namespace gaugebench {

VideoFormat video_format(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mp4")
        return VideoFormat::Mp4;
    if (extension == ".gif")
        return VideoFormat::Gif;
    throw BenchError(path + ": a video is written as .mp4 (H.264) or .gif, not " +
                     (extension.empty() ? std::string("a name without an extension") : "'" + extension + "'"));
}

}  // namespace gaugebench
