// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

using platform::WaveSound;

namespace {

// Low byte first, as RIFF stores numbers: le(22050, 4) is 0x5622 and gives 22 56 00 00. At most 4
// bytes, since a shift by 32 or more is undefined for this type.
std::string le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A size given here changes only the header's number, not the body, so a chunk can claim more than
// it holds. An odd body gets a pad byte that the size leaves out: "INFOabc" is written as size 7
// followed by 8 bytes.
std::string chunk(const std::string& id, const std::string& body, std::optional<std::uint32_t> size = {}) {
    std::string c = id + le(size.value_or(static_cast<std::uint32_t>(body.size())), 4) + body;
    if (body.size() % 2) c.push_back('\0');
    return c;
}

// The 16 bytes of a plain "fmt " body. The frame is one sample for every channel: 2 channels of 32
// bits make 8 bytes, and at 44100 frames a second 352800 bytes. With 4 bits and one channel the
// division gives 0.
std::string fmt(int tag, int channels, int rate, int bits) {
    const int frame = channels * bits / 8;
    return le(static_cast<std::uint32_t>(tag), 2) + le(static_cast<std::uint32_t>(channels), 2) +
           le(static_cast<std::uint32_t>(rate), 4) + le(static_cast<std::uint32_t>(rate * frame), 4) +
           le(static_cast<std::uint32_t>(frame), 2) + le(static_cast<std::uint32_t>(bits), 2);
}

// The extensible form of "fmt ", its sub-format naming the plain tag.
std::string extensible(int tag, int channels, int rate, int bits) {
    // 0xFFFE sends the reader on to the sub-format for the real tag. 22 counts the bytes after the
    // size field, 2 + 4 + 2 + 14, so the body is 40 bytes long with the tag at offset 24.
    return fmt(0xFFFE, channels, rate, bits) + le(22, 2) + le(static_cast<std::uint32_t>(bits), 2) +
           le(0, 4) + le(static_cast<std::uint32_t>(tag), 2) + std::string(14, 'g');
}

std::string riff(const std::string& chunks) {
    // The RIFF size counts the "WAVE" and the chunks, but not the eight bytes before them.
    return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// Eight bytes are whole frames in each full case below: four of 16-bit mono or 8-bit stereo, two
// of 32-bit mono, one of stereo float.
const std::string kSamples = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

}  // namespace

TEST(WaveFile, TheFormatsASoundDeviceTakesAsTheyAre) {
    struct Case {
        const char* what;
        std::string file;
        WaveSound::Sample sample;
        int channels;
        int rate;
        std::string data;
    };
    // Three cases bend the sizes. The odd "LIST" is found past only if its pad byte is skipped
    // too. Data that claims 4000 bytes but has 7 gives one frame of 4, the other 3 being no whole
    // frame. In the case beyond the RIFF size, that size covers only "WAVE" and the "fmt " chunk,
    // yet the data after it is still read.
    const Case cases[] = {
        {"16-bit mono", riff(chunk("fmt ", fmt(1, 1, 22050, 16)) + chunk("data", kSamples)),
         WaveSound::Sample::Int16, 1, 22050, kSamples},
        {"8-bit stereo", riff(chunk("fmt ", fmt(1, 2, 11025, 8)) + chunk("data", kSamples)),
         WaveSound::Sample::UInt8, 2, 11025, kSamples},
        {"32-bit integer", riff(chunk("fmt ", fmt(1, 1, 48000, 32)) + chunk("data", kSamples)),
         WaveSound::Sample::Int32, 1, 48000, kSamples},
        {"32-bit float", riff(chunk("fmt ", fmt(3, 2, 44100, 32)) + chunk("data", kSamples)),
         WaveSound::Sample::Float, 2, 44100, kSamples},
        {"extensible PCM", riff(chunk("fmt ", extensible(1, 2, 44100, 16)) + chunk("data", kSamples)),
         WaveSound::Sample::Int16, 2, 44100, kSamples},
        {"a longer fmt chunk and other chunks around",
         riff(chunk("LIST", "INFOabc") + chunk("fmt ", fmt(1, 1, 8000, 16) + "xx") + chunk("fact", "1234") +
              chunk("data", kSamples) + chunk("LIST", "after")),
         WaveSound::Sample::Int16, 1, 8000, kSamples},
        {"data cut short: the whole frames that are there",
         riff(chunk("fmt ", fmt(1, 2, 8000, 16)) + "data" + le(4000, 4) + kSamples.substr(0, 7)),
         WaveSound::Sample::Int16, 2, 8000, kSamples.substr(0, 4)},
        {"data larger than the RIFF size says",
         riff(chunk("fmt ", fmt(1, 1, 8000, 16))) + chunk("data", kSamples), WaveSound::Sample::Int16, 1,
         8000, kSamples},
        {"empty data", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + chunk("data", "")), WaveSound::Sample::Int16,
         1, 8000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = platform::parseWave(c.file);
        // Stops the test here, since the lines below read through w.
        ASSERT_TRUE(w);
        EXPECT_EQ(w->sample, c.sample);
        EXPECT_EQ(w->channels, c.channels);
        EXPECT_EQ(w->rate, c.rate);
        EXPECT_EQ(std::string(w->data), c.data);
        // The result points into the file's bytes and does not own them, so those bytes must
        // outlive it. Empty data need not point anywhere, so its place is not checked.
        EXPECT_TRUE(w->data.empty() || (w->data.data() >= c.file.data() &&
                                        w->data.data() + w->data.size() <= c.file.data() + c.file.size()))
            << "the samples lie inside the file's bytes";
    }
}

TEST(WaveFile, WhatIsNoSoundOfThatKindGivesNothing) {
    // Damage is forgiven in the data's length only. A "fmt " cut to 14 bytes lacks its bits, and
    // the extensible one cut to 30 ends inside the sub-format. The claim of 0xFFFFFFF0 also tries
    // the arithmetic: the body starts at 12 + 24 + 8 = 44, and 44 plus that size wraps in 32 bits
    // to 28, back inside the file. A missing data chunk gives nothing, unlike an empty one, which
    // is a sound without samples.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "hello, this is no wave file at all"},
        {"RIFF of another kind", "RIFF" + le(4, 4) + "AVI " + chunk("fmt ", fmt(1, 1, 8000, 16))},
        {"no fmt before the data", riff(chunk("data", kSamples) + chunk("fmt ", fmt(1, 1, 8000, 16)))},
        {"no data", riff(chunk("fmt ", fmt(1, 1, 8000, 16)))},
        {"fmt too short", riff(chunk("fmt ", fmt(1, 1, 8000, 16).substr(0, 14)) + chunk("data", kSamples))},
        {"compressed (ADPCM)", riff(chunk("fmt ", fmt(2, 1, 8000, 4)) + chunk("data", kSamples))},
        {"24-bit", riff(chunk("fmt ", fmt(1, 1, 8000, 24)) + chunk("data", kSamples))},
        {"64-bit float", riff(chunk("fmt ", fmt(3, 1, 8000, 64)) + chunk("data", kSamples))},
        {"no channels", riff(chunk("fmt ", fmt(1, 0, 8000, 16)) + chunk("data", kSamples))},
        {"nine channels", riff(chunk("fmt ", fmt(1, 9, 8000, 16)) + chunk("data", kSamples))},
        {"rate 0", riff(chunk("fmt ", fmt(1, 1, 0, 16)) + chunk("data", kSamples))},
        {"extensible cut short",
         riff(chunk("fmt ", extensible(1, 1, 8000, 16).substr(0, 30)) + chunk("data", kSamples))},
        {"extensible of a compressed kind",
         riff(chunk("fmt ", extensible(2, 1, 8000, 16)) + chunk("data", kSamples))},
        {"a chunk before the data claims more than the file holds",
         riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + chunk("LIST", "abcd", 0xFFFFFFF0u) +
              chunk("data", kSamples))},
        {"a chunk header cut short", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + "dat")},
    };
    for (const auto& [what, file] : cases) EXPECT_FALSE(platform::parseWave(file)) << what;
}
