// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace messagebase {

// What the base keeps of a message besides its header texts, in one compressed value.
struct Content {
    std::string messageId;
    std::string inReplyTo;
    std::string kludges;
    std::string text;
};

// The stored form of a content: a byte that says how it is kept (0 as it is, 1 raw DEFLATE), the
// length of its plain form as a varint, then its bytes. The plain form is the message id, the
// In-Reply-To and the kludges, each after its length as a varint, then the text to the end.
class ContentCodec {
  public:
    ContentCodec();
    ~ContentCodec();
    ContentCodec(const ContentCodec&) = delete;
    ContentCodec& operator=(const ContentCodec&) = delete;

    void encode(const Content& content, std::string& stored);
    // False for bytes that are no stored content (a damaged base).
    bool decode(std::string_view stored, Content& content);

  private:
    libdeflate_compressor* m_compressor;
    libdeflate_decompressor* m_decompressor;
    std::string m_plain;
};

}  // namespace messagebase
