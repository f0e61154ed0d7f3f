/*
 * Reads movies through FFmpeg and converts them to MPEG-4. The reader and the export both begin
 * with openInput, which loads the library, opens the file and sets up a decoder for each wanted
 * stream. The reader pulls: each request for a picture reads packets until the decoder yields a
 * frame, which is then converted to RGBA, so demuxer, decoder and end-of-file flag together form
 * one reading position. The export pushes: one pass over the source sends each packet through its
 * decoder, a scaler or resampler, and an encoder into the output. It writes to a temporary file
 * beside the target, and renames it only after the trailer is written.
 */
#include "platform/media/Movie.h"

#include "platform/modules/FfmpegLibrary.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <system_error>

namespace platform::media {

namespace {

// FFmpeg's functions. Everything here runs after openInput(), which loads them (or fails).
const modules::FfmpegLibrary& av() { return **modules::ffmpegLibrary(); }

// av_strerror fills the buffer with a generic text even for a code it does not know, so the result
// can be used in a message either way.
std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av().av_strerror(code, text, sizeof text);
    return text;
}

// Only a missing file (ENOENT) becomes NotFound; every other FFmpeg code is reported as
// InvalidArgument, with FFmpeg's own text after the colon.
Error movieError(const std::string& what, int code) {
    return Error(code == AVERROR(ENOENT) ? ErrorCode::NotFound : ErrorCode::InvalidArgument, what + ": " + averror(code));
}

// FFmpeg's closing calls of this kind take the pointer's address in order to null it. Here that
// nulls only the parameter's copy, which is enough because unique_ptr drops its own. unique_ptr
// skips the deleter for null, so an empty handle makes no FFmpeg call.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { av().avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { av().avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av().av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av().av_packet_free(&p); }
};
// Unlike most of its neighbours, this context is freed through the plain pointer, not the
// pointer's address.
struct ScaleCloser {
    void operator()(SwsContext* s) const { av().sws_freeContext(s); }
};
struct ResampleCloser {
    void operator()(SwrContext* s) const { av().swr_free(&s); }
};
struct FifoCloser {
    void operator()(AVAudioFifo* f) const { av().av_audio_fifo_free(f); }
};
// An output context does not close its file when it is freed, so the file is closed first, which
// also writes out what is still buffered. pb is null when the export failed before opening the
// file.
struct OutputCloser {
    void operator()(AVFormatContext* f) const {
        if (f->pb) av().avio_closep(&f->pb);
        av().avformat_free_context(f);
    }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleCloser>;
using ResamplePtr = std::unique_ptr<SwrContext, ResampleCloser>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoCloser>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

// A movie opened for reading, with a decoder for each of its first video and audio streams.
struct Input {
    // Declared before the decoders, so it is destroyed after them.
    FormatPtr format;
    // Index into format->streams, negative when the movie has no such stream. It is set even when
    // no decoder was asked for, so test the decoder pointer before decoding.
    int videoStream = -1;
    int audioStream = -1;
    CodecPtr video;
    CodecPtr audio;
};

// Builds a decoder from the parameters the demuxer found. The context is owned from the moment it
// is allocated, so every error return frees it.
Result<CodecPtr> openDecoder(AVStream* stream) {
    const AVCodec* codec = av().avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return Error(ErrorCode::Unsupported, std::string("no decoder for ") + av().avcodec_get_name(stream->codecpar->codec_id));
    CodecPtr context(av().avcodec_alloc_context3(codec));
    if (!context) return Error(ErrorCode::Unknown, "no memory for a decoder");
    if (int r = av().avcodec_parameters_to_context(context.get(), stream->codecpar); r < 0) return movieError("decoder", r);
    // The codec parameters carry no time base, so the decoder is told separately which unit the
    // packets' timestamps are in.
    context->pkt_timebase = stream->time_base;
    if (int r = av().avcodec_open2(context.get(), codec, nullptr); r < 0) return movieError("decoder", r);
    return context;
}

// Fails only if the file has neither pictures nor sound, or if a wanted stream that exists cannot
// be decoded. A wanted stream that is absent is no error: its decoder stays null, and callers
// check for that.
Result<Input> openInput(const std::filesystem::path& file, bool wantVideo, bool wantAudio) {
    // The codecs are loaded with the first movie.
    if (auto library = modules::ffmpegLibrary(); !library) return library.error();
    // The libraries' own console chatter (the encoder's greeting, a damaged packet's complaint)
    // stays out of the client's console: what fails is returned.
    static const bool quiet = [] {
        av().av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    // The error_code overload keeps the check from throwing; a directory or an unreadable path
    // ends up as NotFound too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Error(ErrorCode::NotFound, "no movie at " + file.string());
    AVFormatContext* raw = nullptr;
    if (int r = av().avformat_open_input(&raw, file.c_str(), nullptr, nullptr); r < 0) return movieError(file.filename().string(), r);
    Input in;
    // Owned from here on, so the returns below close the file. When avformat_open_input itself
    // fails it has already freed the context.
    in.format.reset(raw);
    if (int r = av().avformat_find_stream_info(raw, nullptr); r < 0) return movieError(file.filename().string(), r);
    // A missing stream comes back as a negative error code, not specifically -1, hence the
    // comparisons with zero below.
    in.videoStream = av().av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    in.audioStream = av().av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (in.videoStream < 0 && in.audioStream < 0)
        return Error(ErrorCode::InvalidArgument, file.filename().string() + " holds neither pictures nor sound");
    if (wantVideo && in.videoStream >= 0) {
        auto decoder = openDecoder(raw->streams[in.videoStream]);
        if (!decoder) return decoder.error();
        in.video = std::move(*decoder);
    }
    if (wantAudio && in.audioStream >= 0) {
        auto decoder = openDecoder(raw->streams[in.audioStream]);
        if (!decoder) return decoder.error();
        in.audio = std::move(*decoder);
    }
    return in;
}

// Uses only what the demuxer found, so it works whether or not decoders were opened. Values the
// file does not give keep MovieInfo's defaults.
MovieInfo describe(const Input& in) {
    MovieInfo info;
    const AVFormatContext* f = in.format.get();
    info.format = f->iformat ? f->iformat->name : "";
    // The container's duration is in units of 1/AV_TIME_BASE second: 2,500,000 gives 2.5 seconds.
    if (f->duration > 0) info.duration = static_cast<double>(f->duration) / AV_TIME_BASE;
    if (in.videoStream >= 0) {
        const AVStream* s = f->streams[in.videoStream];
        info.hasVideo = true;
        info.width = s->codecpar->width;
        info.height = s->codecpar->height;
        // The average rate is preferred, with the stream's base rate as fallback. A rate of
        // 30000/1001 is reported as about 29.97; a zero denominator gives 0 instead of a division
        // by zero.
        const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
        info.frameRate = rate.den > 0 ? av_q2d(rate) : 0;
        info.videoCodec = av().avcodec_get_name(s->codecpar->codec_id);
        // Some files give a duration only per stream, counted in the stream's own unit: 75,000 at
        // 1/30000 is 2.5 seconds.
        if (info.duration <= 0 && s->duration > 0) info.duration = static_cast<double>(s->duration) * av_q2d(s->time_base);
    }
    if (in.audioStream >= 0) {
        info.hasAudio = true;
        info.audioCodec = av().avcodec_get_name(f->streams[in.audioStream]->codecpar->codec_id);
    }
    return info;
}

// Pulls decoded frames of one stream: packets are read and sent as the decoder asks, the end
// of the file drains it. Returns false at the end or on an error it cannot read past.
bool receiveFrame(AVFormatContext* format, int stream, AVCodecContext* decoder, AVPacket* packet, AVFrame* frame,
                  bool& drained) {
    // The decoder is asked first, since one packet can yield several frames. Only when it answers
    // EAGAIN, meaning it needs input, does the inner loop read on to the next packet of this
    // stream.
    for (;;) {
        const int r = av().avcodec_receive_frame(decoder, frame);
        if (r == 0) return true;
        if (r != AVERROR(EAGAIN)) return false;   // the end, or a decoder that gave up
        if (drained) return false;
        for (;;) {
            const int read = av().av_read_frame(format, packet);
            if (read < 0) {
                // A null packet tells the decoder that no more input follows, so it releases the
                // frames it held back for reordering. The flag belongs to the caller and outlives
                // this call, so the file's end is signalled once.
                drained = true;
                av().avcodec_send_packet(decoder, nullptr);
                break;
            }
            const bool ours = packet->stream_index == stream;
            const int sent = ours ? av().avcodec_send_packet(decoder, packet) : 0;
            // The decoder keeps its own reference to what it needs, so the packet is released here
            // whether it was sent or belongs to another stream.
            av().av_packet_unref(packet);
            if (ours && sent < 0 && sent != AVERROR(EAGAIN)) continue;   // a damaged packet: on to the next
            if (ours) break;
        }
    }
}

// Falls back to one channel when the decoder does not know its layout, so buffer sizes computed
// from the count never become zero.
int layoutChannels(const AVCodecContext* c) { return c->ch_layout.nb_channels > 0 ? c->ch_layout.nb_channels : 1; }

}  // namespace

// Reader ------------------------------------------------------------------------------------------

struct MovieReader::Impl {
    Input in;
    MovieInfo info;
    // Allocated through av() while Impl is constructed, so an Impl may be created only after
    // openInput has succeeded. open() checks both pointers afterwards.
    PacketPtr packet{av().av_packet_alloc()};
    FramePtr frame{av().av_frame_alloc()};
    ScalePtr scale;
    // Set once the end of the file has been signalled to the decoder; rewind() must clear it or no
    // more packets would be read.
    bool drained = false;
    // Kept so that readAudio() can open the movie a second time.
    std::filesystem::path file;
};

MovieReader::MovieReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
MovieReader::~MovieReader() = default;

Result<std::unique_ptr<MovieReader>> MovieReader::open(const std::filesystem::path& file) {
    auto in = openInput(file, true, false);
    if (!in) return in.error();
    auto impl = std::make_unique<Impl>();
    // Must come before the move on the next line, which empties *in.
    impl->info = describe(*in);
    impl->in = std::move(*in);
    impl->file = file;
    if (!impl->packet || !impl->frame) return Error(ErrorCode::Unknown, "no memory for a movie");
    return std::unique_ptr<MovieReader>(new MovieReader(std::move(impl)));
}

const MovieInfo& MovieReader::info() const { return impl_->info; }

// Gives the next picture in display order, or nullopt at the end, for a movie without pictures, or
// when decoding or scaling cannot go on. Each call advances the position shared with rewind().
std::optional<MovieFrame> MovieReader::nextFrame() {
    Impl& m = *impl_;
    if (!m.in.video) return std::nullopt;
    AVFrame* f = m.frame.get();
    if (!receiveFrame(m.in.format.get(), m.in.videoStream, m.in.video.get(), m.packet.get(), f, m.drained))
        return std::nullopt;
    MovieFrame out;
    const AVStream* stream = m.in.format->streams[m.in.videoStream];
    const std::int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Time counts from the stream's own start, in seconds. With a start of 3000 and a unit of
    // 1/30000, a timestamp of 18000 gives 0.5. Frames stamped before the start are clamped to 0,
    // and frames with no timestamp get 0.
    out.time = pts != AV_NOPTS_VALUE ? std::max(0.0, static_cast<double>(pts - start) * av_q2d(stream->time_base)) : 0;
    // sws_getCachedContext returns the old context if size and format still match, otherwise frees
    // it and makes a new one. Ownership is therefore given up with release(); keeping it would
    // free the old context twice. Asking again for every frame also covers a stream that changes
    // size midway.
    m.scale.reset(av().sws_getCachedContext(m.scale.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                       f->width, f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m.scale) return std::nullopt;
    out.image.width = f->width;
    out.image.height = f->height;
    // Widened before multiplying, so a large picture does not overflow int. A 640 by 480 frame
    // takes 1,228,800 bytes.
    out.image.rgba.resize(static_cast<std::size_t>(f->width) * static_cast<std::size_t>(f->height) * 4);
    std::uint8_t* planes[4] = {out.image.rgba.data(), nullptr, nullptr, nullptr};
    // RGBA is one packed plane with no padding between rows, as Bitmap requires: 640 pixels make a
    // stride of 2560.
    int strides[4] = {f->width * 4, 0, 0, 0};
    av().sws_scale(m.scale.get(), f->data, f->linesize, 0, f->height, planes, strides);
    av().av_frame_unref(f);
    return out;
}

void MovieReader::rewind() {
    Impl& m = *impl_;
    if (!m.in.video) return;
    av().av_seek_frame(m.in.format.get(), m.in.videoStream, 0, AVSEEK_FLAG_BACKWARD);
    // Drops frames left from the old position. It is also what lets a drained decoder accept
    // packets again, so seeking alone would not be enough after the end was reached.
    av().avcodec_flush_buffers(m.in.video.get());
    m.drained = false;
}

Result<AudioClip> MovieReader::readAudio() {
    // A demuxer of its own, so that the pictures read so far keep their place.
    auto in = openInput(impl_->file, false, true);
    if (!in) return in.error();
    AudioClip clip;
    // A movie without sound gives an empty clip, not an error.
    if (!in->audio) return clip;
    AVCodecContext* decoder = in->audio.get();
    clip.sampleRate = decoder->sample_rate > 0 ? decoder->sample_rate : 44100;
    // Mono stays mono, and anything wider is mixed down to stereo: 5.1 sound with six channels
    // gives 2.
    clip.channels = std::min(2, layoutChannels(decoder));
    AVChannelLayout outLayout;
    av().av_channel_layout_default(&outLayout, clip.channels);
    SwrContext* raw = nullptr;
    if (int r = av().swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, clip.sampleRate, &decoder->ch_layout,
                                    decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        r < 0)
        return movieError("sound", r);
    ResamplePtr resample(raw);
    if (int r = av().swr_init(resample.get()); r < 0) return movieError("sound", r);
    PacketPtr packet(av().av_packet_alloc());
    FramePtr frame(av().av_frame_alloc());
    bool drained = false;
    while (receiveFrame(in->format.get(), in->audioStream, decoder, packet.get(), frame.get(), drained)) {
        // An upper bound in samples per channel, so the vector is grown first and trimmed after
        // conversion. In stereo, a room of 1056 adds 2112 values; if 1024 were made, 2048 of them
        // stay.
        const int room = av().swr_get_out_samples(resample.get(), frame->nb_samples);
        const std::size_t before = clip.samples.size();
        clip.samples.resize(before + static_cast<std::size_t>(std::max(0, room)) * static_cast<std::size_t>(clip.channels));
        // S16 is an interleaved format, so the converter needs just one output pointer, set where
        // the earlier samples end.
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(clip.samples.data() + before);
        const int made = av().swr_convert(resample.get(), &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        clip.samples.resize(before + static_cast<std::size_t>(std::max(0, made)) * static_cast<std::size_t>(clip.channels));
        av().av_frame_unref(frame.get());
    }
    return clip;
}

// Export ------------------------------------------------------------------------------------------

namespace {

// Writes one stream's encoded packets (after `frame`, or the encoder's rest when null).
int writeEncoded(AVFormatContext* out, AVCodecContext* encoder, AVStream* stream, AVFrame* frame, AVPacket* packet) {
    int r = av().avcodec_send_frame(encoder, frame);
    if (r < 0 && r != AVERROR_EOF) return r;
    for (;;) {
        r = av().avcodec_receive_packet(encoder, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
        if (r < 0) return r;
        // The encoder counts in its own unit, while the muxer may have picked another for the
        // stream. With an encoder unit of 1/25 and a stream unit of 1/12800, timestamp 3 becomes
        // 1536.
        av().av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so it can be reused
        // without an unref.
        r = av().av_interleaved_write_frame(out, packet);
        if (r < 0) return r;
    }
}

// Same directory as the target, so the final rename stays within one file system. For clip.mp4 and
// the random number 123 the name is .clip.mp4.123.part.
std::filesystem::path besideTarget(const std::filesystem::path& target) {
    std::random_device device;
    return target.parent_path() / ("." + target.filename().string() + "." + std::to_string(device()) + ".part");
}

// The order matters: encoders are opened and their streams added, then the file is opened and the
// header written, then packets, then the trailer. On failure a partial file may remain at target,
// which the caller removes.
Result<void> writeMpeg4(const std::filesystem::path& source, const std::filesystem::path& target) {
    auto opened = openInput(source, true, true);
    if (!opened) return opened.error();
    Input& in = *opened;
    AVFormatContext* rawOut = nullptr;
    // The format is named outright because the temporary name ends in .part, from which FFmpeg
    // could not tell it.
    if (int r = av().avformat_alloc_output_context2(&rawOut, nullptr, "mp4", target.c_str()); r < 0 || !rawOut)
        return movieError("MPEG-4 output", r);
    OutputPtr out(rawOut);

    // Pictures: H.264 where the system has it, else MPEG-4 Part 2; 4:2:0 at the source's size
    // (even sides) and frame rate.
    CodecPtr videoEncoder;
    AVStream* videoOut = nullptr;
    ScalePtr scale;
    FramePtr videoFrame(av().av_frame_alloc());
    if (in.video) {
        const AVCodec* codec = av().avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec) codec = av().avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec) return Error(ErrorCode::Unsupported, "no MPEG-4 picture encoder");
        videoEncoder.reset(av().avcodec_alloc_context3(codec));
        const AVStream* s = in.format->streams[in.videoStream];
        AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = {25, 1};
        // 4:2:0 stores colour at half the width and height, so odd sides lose one pixel: 641
        // becomes 640. A side of 1 would become 0 and is raised to 2.
        videoEncoder->width = std::max(2, in.video->width & ~1);
        videoEncoder->height = std::max(2, in.video->height & ~1);
        videoEncoder->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, which is why encodeVideo can use a plain frame counter as the
        // timestamp: at 25 frames a second, frame 50 stands at 2 seconds.
        videoEncoder->time_base = av_inv_q(rate);
        videoEncoder->framerate = rate;
        videoEncoder->gop_size = 12;
        videoEncoder->bit_rate = 1'000'000;
        // MP4 keeps the codec's setup data in the file header, not in the stream. The encoder has
        // to know this before it is opened.
        if (out->oformat->flags & AVFMT_GLOBALHEADER) videoEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (codec->id == AV_CODEC_ID_H264) {
            av().av_opt_set(videoEncoder->priv_data, "preset", "veryfast", 0);
            av().av_opt_set(videoEncoder->priv_data, "profile", "main", 0);
        }
        if (int r = av().avcodec_open2(videoEncoder.get(), codec, nullptr); r < 0) return movieError("picture encoder", r);
        videoOut = av().avformat_new_stream(out.get(), nullptr);
        av().avcodec_parameters_from_context(videoOut->codecpar, videoEncoder.get());
        videoOut->time_base = videoEncoder->time_base;
        // av_frame_get_buffer sizes the planes from format, width and height, so these are set
        // first.
        videoFrame->format = videoEncoder->pix_fmt;
        videoFrame->width = videoEncoder->width;
        videoFrame->height = videoEncoder->height;
        if (int r = av().av_frame_get_buffer(videoFrame.get(), 0); r < 0) return movieError("picture buffer", r);
    }

    // Sound: AAC at the source's rate, at most two channels, in the encoder's frames.
    CodecPtr audioEncoder;
    AVStream* audioOut = nullptr;
    ResamplePtr resample;
    FifoPtr fifo;
    if (in.audio) {
        const AVCodec* codec = av().avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return Error(ErrorCode::Unsupported, "no AAC encoder");
        audioEncoder.reset(av().avcodec_alloc_context3(codec));
        audioEncoder->sample_rate = in.audio->sample_rate > 0 ? in.audio->sample_rate : 44100;
        av().av_channel_layout_default(&audioEncoder->ch_layout, std::min(2, layoutChannels(in.audio.get())));
        audioEncoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        audioEncoder->bit_rate = 96'000;
        // One tick is one sample, so sound timestamps are simply the count of samples sent so far.
        audioEncoder->time_base = {1, audioEncoder->sample_rate};
        if (out->oformat->flags & AVFMT_GLOBALHEADER) audioEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int r = av().avcodec_open2(audioEncoder.get(), codec, nullptr); r < 0) return movieError("sound encoder", r);
        audioOut = av().avformat_new_stream(out.get(), nullptr);
        av().avcodec_parameters_from_context(audioOut->codecpar, audioEncoder.get());
        audioOut->time_base = audioEncoder->time_base;
        SwrContext* raw = nullptr;
        if (int r = av().swr_alloc_set_opts2(&raw, &audioEncoder->ch_layout, audioEncoder->sample_fmt, audioEncoder->sample_rate,
                                        &in.audio->ch_layout, in.audio->sample_fmt, in.audio->sample_rate, 0, nullptr);
            r < 0)
            return movieError("sound", r);
        resample.reset(raw);
        if (int r = av().swr_init(resample.get()); r < 0) return movieError("sound", r);
        // Decoded frames and encoder frames seldom have the same length, for example 1152 against
        // 1024 samples, so the queue bridges them. The initial size of 1 is no limit, as writing
        // enlarges it.
        fifo.reset(av().av_audio_fifo_alloc(audioEncoder->sample_fmt, audioEncoder->ch_layout.nb_channels, 1));
    }

    // Opened only once every encoder is ready, so a source that cannot be encoded leaves no file
    // behind.
    if (int r = av().avio_open(&out->pb, target.c_str(), AVIO_FLAG_WRITE); r < 0) return movieError("MPEG-4 output", r);
    AVDictionary* options = nullptr;
    av().av_dict_set(&options, "movflags", "+faststart", 0);   // the index first: plays while it downloads
    const int header = av().avformat_write_header(out.get(), &options);
    av().av_dict_free(&options);
    if (header < 0) return movieError("MPEG-4 header", header);

    PacketPtr packet(av().av_packet_alloc());
    PacketPtr encoded(av().av_packet_alloc());
    FramePtr decoded(av().av_frame_alloc());
    FramePtr audioFrame(av().av_frame_alloc());
    std::int64_t videoIndex = 0, audioSamples = 0;

    auto encodeVideo = [&](AVFrame* source) -> int {
        scale.reset(av().sws_getCachedContext(scale.release(), source->width, source->height,
                                         static_cast<AVPixelFormat>(source->format), videoEncoder->width,
                                         videoEncoder->height, videoEncoder->pix_fmt, SWS_BILINEAR, nullptr, nullptr,
                                         nullptr));
        if (!scale) return AVERROR(EINVAL);
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame a fresh one in that case, so drawing does not alter a picture still waiting to be
        // encoded.
        if (int r = av().av_frame_make_writable(videoFrame.get()); r < 0) return r;
        av().sws_scale(scale.get(), source->data, source->linesize, 0, source->height, videoFrame->data, videoFrame->linesize);
        videoFrame->pts = videoIndex++;
        return writeEncoded(out.get(), videoEncoder.get(), videoOut, videoFrame.get(), encoded.get());
    };
    // Sends whole encoder frames from the queue; a short one goes out only when `all` is set, at
    // the end. With 2500 samples queued and a size of 1024, two frames are sent and 452 samples
    // wait for more sound.
    auto flushSound = [&](bool all) -> int {
        const int size = audioEncoder->frame_size > 0 ? audioEncoder->frame_size : 1024;
        while (av().av_audio_fifo_size(fifo.get()) >= size || (all && av().av_audio_fifo_size(fifo.get()) > 0)) {
            const int n = std::min(size, av().av_audio_fifo_size(fifo.get()));
            // The frame must be blank before a new buffer is attached. The encoder holds its own
            // reference to the previous one if it still needs it.
            av().av_frame_unref(audioFrame.get());
            audioFrame->nb_samples = n;
            audioFrame->format = audioEncoder->sample_fmt;
            audioFrame->sample_rate = audioEncoder->sample_rate;
            av().av_channel_layout_copy(&audioFrame->ch_layout, &audioEncoder->ch_layout);
            if (int r = av().av_frame_get_buffer(audioFrame.get(), 0); r < 0) return r;
            av().av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(audioFrame->data), n);
            audioFrame->pts = audioSamples;
            audioSamples += n;
            if (int r = writeEncoded(out.get(), audioEncoder.get(), audioOut, audioFrame.get(), encoded.get()); r < 0) return r;
        }
        return 0;
    };
    // Converts one decoded frame to the encoder's format and queues it. A null source means the
    // end: the resampler hands over what it held back, and the queue is then emptied completely.
    auto encodeSound = [&](AVFrame* source) -> int {
        const int room = av().swr_get_out_samples(resample.get(), source ? source->nb_samples : 0);
        if (room <= 0) return flushSound(source == nullptr);
        std::uint8_t** buffer = nullptr;
        if (int r = av().av_samples_alloc_array_and_samples(&buffer, nullptr, audioEncoder->ch_layout.nb_channels, room,
                                                       audioEncoder->sample_fmt, 0);
            r < 0)
            return r;
        const int made = av().swr_convert(resample.get(), buffer, room,
                                     source ? const_cast<const std::uint8_t**>(source->extended_data) : nullptr,
                                     source ? source->nb_samples : 0);
        if (made > 0) av().av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(buffer), made);
        // Two allocations to free: the sample block, which the first entry points to, and then the
        // array of plane pointers.
        av().av_freep(&buffer[0]);
        av().av_freep(&buffer);
        return flushSound(source == nullptr);
    };

    // Read the source once, packet by packet, decoding each into its own encoder.
    int failure = 0;
    while (failure >= 0 && av().av_read_frame(in.format.get(), packet.get()) >= 0) {
        AVCodecContext* decoder = packet->stream_index == in.videoStream ? in.video.get()
                                  : packet->stream_index == in.audioStream ? in.audio.get() : nullptr;
        // Packets of other streams have no decoder and are dropped. A packet the decoder refuses
        // is skipped as well, so a damaged spot does not end the export.
        if (decoder && av().avcodec_send_packet(decoder, packet.get()) >= 0) {
            while (failure >= 0 && av().avcodec_receive_frame(decoder, decoded.get()) == 0) {
                failure = decoder == in.video.get() ? encodeVideo(decoded.get()) : encodeSound(decoded.get());
                av().av_frame_unref(decoded.get());
            }
        }
        av().av_packet_unref(packet.get());
    }
    // The decoders' and encoders' rest.
    for (AVCodecContext* decoder : {in.video.get(), in.audio.get()}) {
        if (!decoder || failure < 0) continue;
        av().avcodec_send_packet(decoder, nullptr);
        while (failure >= 0 && av().avcodec_receive_frame(decoder, decoded.get()) == 0) {
            failure = decoder == in.video.get() ? encodeVideo(decoded.get()) : encodeSound(decoded.get());
            av().av_frame_unref(decoded.get());
        }
    }
    if (failure >= 0 && audioEncoder) failure = encodeSound(nullptr);
    if (failure >= 0 && videoEncoder) failure = writeEncoded(out.get(), videoEncoder.get(), videoOut, nullptr, encoded.get());
    if (failure >= 0 && audioEncoder) failure = writeEncoded(out.get(), audioEncoder.get(), audioOut, nullptr, encoded.get());
    if (failure < 0) return movieError("MPEG-4 export", failure);
    // Writes the index that players need to find the samples, and with faststart moves it to the
    // front, so the file is not playable before this succeeds.
    if (int r = av().av_write_trailer(out.get()); r < 0) return movieError("MPEG-4 trailer", r);
    return {};
}

}  // namespace

// The target is touched only by the final rename, so a failed export leaves any earlier file there
// as it was.
Result<void> exportMpeg4(const std::filesystem::path& source, const std::filesystem::path& target) {
    const auto part = besideTarget(target);
    // The output is closed when writeMpeg4 returns, so the rename below moves a file that is no
    // longer being written.
    auto written = writeMpeg4(source, part);
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(part, ec);
        return written;
    }
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return Error(ErrorCode::IoError, "cannot move the MPEG-4 file into place: " + ec.message());
    }
    return {};
}

}  // namespace platform::media
