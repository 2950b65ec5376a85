/*
 * Encodes interleaved 16-bit stereo samples into an OGG Vorbis file held in memory, using
 * libvorbis: the three header packets are flushed to pages first, then the audio is analysed block
 * by block into packets that are paged into the same byte string.
 */
#include "tests/runtime/vorbis_file.h"

#include <vorbis/vorbisenc.h>

namespace qrv2::test {
namespace {

// An Ogg page is stored as its header bytes followed by its body bytes.
void append_page(std::string& bytes, const ogg_page& page)
{
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

std::string stereo_ogg(const std::vector<Sint16>& samples)
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, 44100, 0.5f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string bytes;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) append_page(bytes, page);

    // The samples in one go, then the end of the stream (no samples).
    const int frames = static_cast<int>(samples.size() / 2);
    // Frames are whole left/right pairs, so an odd trailing sample is dropped (5 samples give 2
    // frames), and no samples skip the buffer entirely.
    if (frames > 0) {
        float** channels = vorbis_analysis_buffer(&dsp, frames);
        for (int i = 0; i < frames; ++i) {
            // Dividing by 32768 maps Sint16 onto [-1, 1): for example, -32768 becomes -1.0 and
            // 16384 becomes 0.5.
            channels[0][i] = samples[2 * static_cast<size_t>(i)] / 32768.0f;
            channels[1][i] = samples[2 * static_cast<size_t>(i) + 1] / 32768.0f;
        }
    }
    vorbis_analysis_wrote(&dsp, frames);
    // Writing zero frames marks the end of the stream, so the last blocks come out and the final
    // page is flagged.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page)) append_page(bytes, page);
        }
    }
    while (ogg_stream_flush(&stream, &page)) append_page(bytes, page);

    // Clears in the reverse order of initialisation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

}  // namespace qrv2::test
