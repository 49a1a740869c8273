// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct ZSTD_CCtx_s ZSTD_CCtx;
typedef struct ZSTD_DCtx_s ZSTD_DCtx;
typedef struct ZSTD_CDict_s ZSTD_CDict;
typedef struct ZSTD_DDict_s ZSTD_DDict;

namespace messagebase {

// What the base keeps of a message besides its header texts, in one compressed value.
struct Content {
    std::string messageId;
    std::string inReplyTo;
    std::string kludges;
    std::string text;
};

// The same as views of texts kept elsewhere, to encode without copying them first.
struct ContentParts {
    ContentParts(std::string_view id, std::string_view reply, std::string_view kludgeLines,
                 std::string_view lines)
        : messageId(id), inReplyTo(reply), kludges(kludgeLines), text(lines) {}
    ContentParts(const Content& c)  // NOLINT: a content is its parts
        : ContentParts(c.messageId, c.inReplyTo, c.kludges, c.text) {}
    std::string_view messageId;
    std::string_view inReplyTo;
    std::string_view kludges;
    std::string_view text;
};

// The stored form of a content. Its plain form is the message id, the In-Reply-To and the kludges,
// each after its length as a varint, then the text to the end. Stored: a byte that says how (0 as
// it is; 1 a zstd frame; 2 a zstd frame made with a dictionary, whose number follows as a varint),
// then the bytes, a frame without the four bytes of its magic number, which every frame has.
//
// Messages are short, and alone each compresses poorly; a dictionary trained on a few thousand of
// them, kept in the base, makes them about half their size, and compresses them fast.
class ContentCodec {
  public:
    ContentCodec();
    ~ContentCodec();
    ContentCodec(const ContentCodec&) = delete;
    ContentCodec& operator=(const ContentCodec&) = delete;

    // A stored dictionary by its number; nullopt when there is none of it.
    using Dictionaries = std::function<std::optional<std::string>(std::int64_t id)>;
    void setDictionaries(Dictionaries source) { m_source = std::move(source); }
    // Compresses with this stored dictionary from now on.
    bool useDictionary(std::int64_t id, std::string_view bytes);
    // Forgets the dictionaries loaded (one made in a transaction that was rolled back).
    void forgetDictionaries();
    bool hasDictionary() const { return m_encodeWith != 0; }

    // A dictionary trained on these plain forms (as plainForm() makes them); empty when there
    // are too few of them to train one.
    static std::string train(const std::vector<std::string>& samples);
    static void plainForm(const ContentParts& content, std::string& plain);

    void encode(const ContentParts& content, std::string& stored);
    // False for bytes that are no stored content (a damaged base).
    bool decode(std::string_view stored, Content& content);

  private:
    const ZSTD_DDict* decodingDictionary(std::int64_t id);

    ZSTD_CCtx* m_cctx;
    ZSTD_DCtx* m_dctx;
    std::int64_t m_encodeWith = 0;
    ZSTD_CDict* m_cdict = nullptr;
    std::map<std::int64_t, ZSTD_DDict*> m_ddicts;
    Dictionaries m_source;
    std::string m_plain;
    std::string m_frame;
};

}  // namespace messagebase
