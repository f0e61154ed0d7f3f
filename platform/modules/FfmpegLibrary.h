/*
 * Declares a table of pointers to FFmpeg functions and the accessor that fetches it from its
 * module. One X-list makes both the members here and the addresses in the module's source, so the
 * two agree in order. The loaded table arrives as a bare pointer and is cast without a check, so
 * after a change to the list the module and its callers must be built again together. FFmpeg's
 * headers do not declare C linkage themselves, hence the extern "C" around them.
 */
#pragma once

#include "platform/modules/Module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// FFmpeg's libraries: reading and playing movies, and writing them as MPEG-4
// (platform/media/Movie.h). Loaded by the first movie opened or exported.
#define TSR_FFMPEG_FUNCTIONS(X) \
    X(av_audio_fifo_alloc) X(av_audio_fifo_free) X(av_audio_fifo_read) X(av_audio_fifo_size) \
    X(av_audio_fifo_write) X(av_channel_layout_copy) X(av_channel_layout_default) X(av_dict_free) \
    X(av_dict_set) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) \
    X(av_frame_make_writable) X(av_frame_unref) X(av_freep) X(av_interleaved_write_frame) \
    X(av_log_set_level) X(av_opt_set) X(av_packet_alloc) X(av_packet_free) X(av_packet_rescale_ts) \
    X(av_packet_unref) X(av_read_frame) X(av_samples_alloc_array_and_samples) X(av_seek_frame) \
    X(av_strerror) X(av_write_trailer) X(avcodec_alloc_context3) X(avcodec_find_decoder) \
    X(avcodec_find_encoder) X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_get_name) \
    X(avcodec_open2) X(avcodec_parameters_from_context) X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) X(avcodec_receive_packet) X(avcodec_send_frame) X(avcodec_send_packet) \
    X(avformat_alloc_output_context2) X(avformat_close_input) X(avformat_find_stream_info) \
    X(avformat_free_context) X(avformat_new_stream) X(avformat_open_input) X(avformat_write_header) \
    X(avio_closep) X(avio_open) X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) \
    X(swr_get_out_samples) X(swr_init) X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)

namespace platform::modules {

struct FfmpegLibrary {
    // Each member takes its type from FFmpeg's own declaration, so calls through it are checked
    // like direct ones.
    TSR_MODULE_TABLE(TSR_FFMPEG_FUNCTIONS)
};

// The name must match the module's file, here libtsr-ffmpeg.so.
inline Result<const FfmpegLibrary*> ffmpegLibrary() { return table<FfmpegLibrary>("ffmpeg"); }

}  // namespace platform::modules
