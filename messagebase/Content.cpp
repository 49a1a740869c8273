// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebase/Content.h"

#include <libdeflate.h>

#include <cstdint>
#include <new>

namespace messagebase {

namespace {

// Level 6: near the best that level 12 would give a short text, at several times its speed.
constexpr int kLevel = 6;
// A plain form larger than this is no content of ours: a message is at most some megabytes.
constexpr std::uint64_t kPlainMax = std::uint64_t{1} << 30;
enum Form : unsigned char { kAsIs = 0, kDeflate = 1 };

void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (v & 0x7F)));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

bool getVarint(std::string_view& in, std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (in.empty()) return false;
        const auto b = static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
        v |= std::uint64_t{b & 0x7Fu} << shift;
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

bool getPart(std::string_view& in, std::string& part) {
    std::uint64_t n = 0;
    if (!getVarint(in, n) || n > in.size()) return false;
    part.assign(in.substr(0, static_cast<std::size_t>(n)));
    in.remove_prefix(static_cast<std::size_t>(n));
    return true;
}

}  // namespace

ContentCodec::ContentCodec()
    : m_compressor(libdeflate_alloc_compressor(kLevel)), m_decompressor(libdeflate_alloc_decompressor()) {
    if (!m_compressor || !m_decompressor) throw std::bad_alloc();
}

ContentCodec::~ContentCodec() {
    libdeflate_free_compressor(m_compressor);
    libdeflate_free_decompressor(m_decompressor);
}

void ContentCodec::encode(const Content& c, std::string& stored) {
    m_plain.clear();
    for (const std::string* part : {&c.messageId, &c.inReplyTo, &c.kludges}) {
        putVarint(m_plain, part->size());
        m_plain += *part;
    }
    m_plain += c.text;
    stored.clear();
    stored.push_back(static_cast<char>(kDeflate));
    putVarint(stored, m_plain.size());
    const std::size_t head = stored.size();
    // Room for the plain form alone: what does not come out smaller is kept as it is.
    stored.resize(head + m_plain.size());
    const std::size_t packed = m_plain.size() < 16
                                   ? 0
                                   : libdeflate_deflate_compress(m_compressor, m_plain.data(), m_plain.size(),
                                                                 stored.data() + head, m_plain.size() - 1);
    if (packed == 0) {
        stored[0] = static_cast<char>(kAsIs);
        stored.replace(head, std::string::npos, m_plain);
        return;
    }
    stored.resize(head + packed);
}

bool ContentCodec::decode(std::string_view stored, Content& c) {
    if (stored.empty()) return false;
    const auto form = static_cast<unsigned char>(stored.front());
    stored.remove_prefix(1);
    std::uint64_t plainSize = 0;
    if (!getVarint(stored, plainSize) || plainSize > kPlainMax) return false;
    std::string_view plain;
    if (form == kAsIs) {
        if (stored.size() != plainSize) return false;
        plain = stored;
    } else if (form == kDeflate) {
        m_plain.resize(static_cast<std::size_t>(plainSize));
        std::size_t got = 0;
        if (libdeflate_deflate_decompress(m_decompressor, stored.data(), stored.size(), m_plain.data(),
                                          m_plain.size(), &got) != LIBDEFLATE_SUCCESS ||
            got != plainSize)
            return false;
        plain = m_plain;
    } else {
        return false;
    }
    if (!getPart(plain, c.messageId) || !getPart(plain, c.inReplyTo) || !getPart(plain, c.kludges))
        return false;
    c.text.assign(plain);
    return true;
}

}  // namespace messagebase
