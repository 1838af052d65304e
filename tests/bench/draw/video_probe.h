// Reads a video back with FFmpeg's own demuxers and decoders, for the tests
// of the bench's videos: its size, its frames as RGBA pictures and the frame
// rate its timestamps give.
#pragma once

#if !defined(_WIN32)

#include "bench/draw/render.h"

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace gaugetest {

// Demuxes a file, feeds the packets of its best video stream to a decoder and keeps each picture
// that comes out as tightly packed RGBA. Frames stay in the order the decoder returns them, all in
// memory at once. Timing comes from the packets rather than the pictures, so the rate is an
// average over the whole stream.
struct DecodedVideo {
    std::string codec;
    int width = 0, height = 0;
    std::vector<gaugebench::Image> frames;
    double seconds = 0;  // from the first frame's start to the last one's end
    // Eleven frames spanning 11/18 s give 18; with no frames seconds stays 0 and so does the rate.
    double frames_per_second() const { return seconds > 0 ? static_cast<double>(frames.size()) / seconds : 0; }
};

inline DecodedVideo decode_video(const std::string& path)
{
    using gaugebench::BenchError;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        throw BenchError(path + ": FFmpeg cannot open it");
    // Takes ownership only after a successful open, since FFmpeg frees the context itself when
    // opening fails.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> keep_input(input, [](AVFormatContext* c) {
        avformat_close_input(&c);
    });
    if (avformat_find_stream_info(input, nullptr) < 0)
        throw BenchError(path + ": no stream information");
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || codec == nullptr)
        throw BenchError(path + ": no video stream");
    const AVStream* stream = input->streams[index];
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(avcodec_alloc_context3(codec),
                                                                       [](AVCodecContext* c) { avcodec_free_context(&c); });
    // Must come before avcodec_open2: it hands over the codec's setup data, which H.264 in MP4
    // keeps outside the packets.
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        throw BenchError(path + ": the decoder does not open");

    DecodedVideo video;
    video.codec = codec->name;
    video.width = stream->codecpar->width;
    video.height = stream->codecpar->height;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    // Packets come in decoding order, so times can go backwards: 0, 2, 1, each lasting 1, must
    // still give the span 0 to 3.
    int64_t first_pts = INT64_MAX, end_pts = 0;
    // One packet may yield no picture or several, so this takes pictures until the decoder has
    // none ready.
    auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            gaugebench::Image image{frame->width, frame->height,
                                    std::vector<uint8_t>(static_cast<size_t>(frame->width) * frame->height * 4)};
            // Source and target sizes are equal, so only the pixel format changes.
            SwsContext* to_rgba = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                                 frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr,
                                                 nullptr, nullptr);
            uint8_t* planes[1] = {image.rgba.data()};
            const int strides[1] = {frame->width * 4};
            sws_scale(to_rgba, frame->data, frame->linesize, 0, frame->height, planes, strides);
            sws_freeContext(to_rgba);
            video.frames.push_back(std::move(image));
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            first_pts = std::min(first_pts, packet->pts);
            end_pts = std::max(end_pts, packet->pts + packet->duration);
            avcodec_send_packet(decoder.get(), packet.get());
            receive();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts draining: pictures the decoder held back for reordering come out in the
    // last receive().
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    // Without this check a stream with no packets would subtract from INT64_MAX. The time base
    // turns ticks into seconds.
    if (!video.frames.empty())
        video.seconds = static_cast<double>(end_pts - first_pts) * av_q2d(stream->time_base);
    return video;
}

}  // namespace gaugetest

#endif
