// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebase/Content.h"

// The trainer with its parameters given: the default one tries several and trains again with each.
#define ZDICT_STATIC_LINKING_ONLY
#include <zdict.h>
#include <zstd.h>

#include <new>

namespace messagebase {

namespace {

// Turns a message's id, In-Reply-To, kludges and text into one byte string for storage, and back.
// encode() joins the parts into a plain form, compresses it with zstd and puts a form byte in
// front; decode() goes by that byte to undo this and splits the plain form again. New values use
// the dictionary last given to useDictionary(), while a stored value names its own, found among
// those loaded or asked of the source. The contexts and the buffers m_plain and m_frame are used
// again by each call, so calls on one codec must not overlap.
constexpr int kLevel = 1;
constexpr std::size_t kDictionarySize = 64 * 1024;
// A plain form larger than this is no content of ours: a message is at most some megabytes.
constexpr unsigned long long kPlainMax = 64ull << 20;
// encode() drops these bytes from the front of a frame and decode() puts them back before zstd
// sees it; both must use the same four.
constexpr char kMagic[4] = {'\x28', '\xB5', '\x2F', '\xFD'};
// The numbers are the first byte of stored values, so changing one makes existing values
// unreadable.
enum Form : unsigned char { kAsIs = 0, kFrame = 1, kFrameWithDictionary = 2 };

// Seven bits a byte, the lowest first, the top bit set on all but the last byte. 300 gives 0xAC
// (its low bits 44, plus 0x80) and then 0x02. Zero still takes one byte.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (v & 0x7F)));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Takes the number off the front of `in`. False when the bytes run out before one without the top
// bit, or when ten in a row have it set; what was read is gone from `in` even then.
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
    // The length is compared as 64 bits, before the casts below, so one from damaged bytes is
    // refused and not cut to a smaller number.
    if (!getVarint(in, n) || n > in.size()) return false;
    part.assign(in.substr(0, static_cast<std::size_t>(n)));
    in.remove_prefix(static_cast<std::size_t>(n));
    return true;
}

}  // namespace

ContentCodec::ContentCodec() : m_cctx(ZSTD_createCCtx()), m_dctx(ZSTD_createDCtx()) {
    if (!m_cctx || !m_dctx) throw std::bad_alloc();
    ZSTD_CCtx_setParameter(m_cctx, ZSTD_c_compressionLevel, kLevel);
    // Which dictionary is said beside the frame; a checksum the database's pages do not need.
    ZSTD_CCtx_setParameter(m_cctx, ZSTD_c_dictIDFlag, 0);
    ZSTD_CCtx_setParameter(m_cctx, ZSTD_c_checksumFlag, 0);
}

ContentCodec::~ContentCodec() {
    forgetDictionaries();
    ZSTD_freeCCtx(m_cctx);
    ZSTD_freeDCtx(m_dctx);
}

void ContentCodec::forgetDictionaries() {
    // The context only refers to the dictionary, so it must let go before the dictionary is freed.
    ZSTD_CCtx_refCDict(m_cctx, nullptr);
    ZSTD_freeCDict(m_cdict);
    m_cdict = nullptr;
    m_encodeWith = 0;
    for (auto& [id, d] : m_ddicts) ZSTD_freeDDict(d);
    m_ddicts.clear();
}

// On false the former dictionary stays in use. The id must not be 0, which stands for no
// dictionary in m_encodeWith and would make encode() leave the number out.
bool ContentCodec::useDictionary(std::int64_t id, std::string_view bytes) {
    ZSTD_CDict* cdict = ZSTD_createCDict(bytes.data(), bytes.size(), kLevel);
    if (!cdict) return false;
    ZSTD_CCtx_refCDict(m_cctx, nullptr);
    ZSTD_freeCDict(m_cdict);
    m_cdict = cdict;
    m_encodeWith = id;
    ZSTD_CCtx_refCDict(m_cctx, m_cdict);
    // One already loaded under this id is kept. If none can be made here, decodingDictionary()
    // asks the source when a value needs it.
    if (!m_ddicts.count(id)) {
        if (ZSTD_DDict* d = ZSTD_createDDict(bytes.data(), bytes.size())) m_ddicts[id] = d;
    }
    return true;
}

// The id "ab", no In-Reply-To, kludges "k" and text "hi" become 2 a b 0 1 k h i. The text has no
// length, so it must stay last.
void ContentCodec::plainForm(const ContentParts& c, std::string& plain) {
    plain.clear();
    for (const std::string_view part : {c.messageId, c.inReplyTo, c.kludges}) {
        putVarint(plain, part.size());
        plain += part;
    }
    plain += c.text;
}

std::string ContentCodec::train(const std::vector<std::string>& samples) {
    std::string all;
    std::vector<std::size_t> sizes;
    for (const std::string& s : samples) {
        all += s;
        sizes.push_back(s.size());
    }
    std::string dictionary(kDictionarySize, '\0');
    // Segments of 200 bytes, told by their 8-byte parts: on mail these compress as well as the
    // parameters that the trainer's own search picks, which trains again for each it tries, in a
    // sixth of its time.
    ZDICT_fastCover_params_t parameters{};
    parameters.k = 200;
    parameters.d = 8;
    parameters.f = 20;
    parameters.accel = 1;
    const std::size_t n =
        ZDICT_trainFromBuffer_fastCover(dictionary.data(), dictionary.size(), all.data(), sizes.data(),
                                        static_cast<unsigned>(sizes.size()), parameters);
    if (ZDICT_isError(n)) return {};
    dictionary.resize(n);
    return dictionary;
}

void ContentCodec::encode(const ContentParts& c, std::string& stored) {
    plainForm(c, m_plain);
    stored.clear();
    if (m_encodeWith != 0) {
        stored.push_back(static_cast<char>(kFrameWithDictionary));
        putVarint(stored, static_cast<std::uint64_t>(m_encodeWith));
    } else {
        stored.push_back(static_cast<char>(kFrame));
    }
    m_frame.resize(ZSTD_compressBound(m_plain.size()));
    const std::size_t n =
        ZSTD_compress2(m_cctx, m_frame.data(), m_frame.size(), m_plain.data(), m_plain.size());
    // The first size test keeps the unsigned subtraction from wrapping. A plain form of 20 bytes
    // with a frame of 24 leaves 20 without the magic, no gain, and is stored as it is; a frame of
    // 23 is kept.
    if (ZSTD_isError(n) || n <= sizeof kMagic || n - sizeof kMagic >= m_plain.size()) {
        stored.assign(1, static_cast<char>(kAsIs));
        stored += m_plain;
        return;
    }
    stored.append(m_frame, sizeof kMagic, n - sizeof kMagic);
}

// The codec owns the result, which lasts until forgetDictionaries(). A failure is not remembered:
// the next value with this number asks the source again.
const ZSTD_DDict* ContentCodec::decodingDictionary(std::int64_t id) {
    if (const auto it = m_ddicts.find(id); it != m_ddicts.end()) return it->second;
    const std::optional<std::string> bytes = m_source ? m_source(id) : std::nullopt;
    if (!bytes) return nullptr;
    ZSTD_DDict* d = ZSTD_createDDict(bytes->data(), bytes->size());
    if (d) m_ddicts[id] = d;
    return d;
}

// On false, `c` may already hold some of the parts.
bool ContentCodec::decode(std::string_view stored, Content& c) {
    if (stored.empty()) return false;
    const auto form = static_cast<unsigned char>(stored.front());
    stored.remove_prefix(1);
    std::string_view plain;
    if (form == kAsIs) {
        plain = stored;
    } else if (form == kFrame || form == kFrameWithDictionary) {
        const ZSTD_DDict* dictionary = nullptr;
        if (form == kFrameWithDictionary) {
            std::uint64_t id = 0;
            if (!getVarint(stored, id) || !(dictionary = decodingDictionary(static_cast<std::int64_t>(id))))
                return false;
        }
        m_frame.assign(kMagic, sizeof kMagic);
        m_frame.append(stored);
        // The frame's own header tells the size, which is checked before memory is taken for it.
        const unsigned long long size = ZSTD_getFrameContentSize(m_frame.data(), m_frame.size());
        if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR || size > kPlainMax)
            return false;
        m_plain.resize(static_cast<std::size_t>(size));
        const std::size_t got =
            dictionary
                ? ZSTD_decompress_usingDDict(m_dctx, m_plain.data(), m_plain.size(), m_frame.data(),
                                             m_frame.size(), dictionary)
                : ZSTD_decompressDCtx(m_dctx, m_plain.data(), m_plain.size(), m_frame.data(), m_frame.size());
        if (ZSTD_isError(got) || got != size) return false;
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
