// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageWriter.h"

#include "packet/HeaderRecord.h"

namespace packet {

std::string encodeBody(const std::vector<std::string>& lines, char lineEnd) {
    std::string body;
    for (const std::string& l : lines) {
        body += l;
        body.push_back(lineEnd);
    }
    // The remainder is 0 to 127, so the fill is never zero: 130 bytes get 126 blanks, 256 get 128,
    // and an empty list of lines still gives one whole block.
    body.append(header::kBlockSize - body.size() % header::kBlockSize, ' ');
    return body;
}

std::string encodeMessage(const OutgoingMessage& m) {
    namespace h = header;
    // Encoded before the header, whose block count needs the padded size.
    const std::string body = encodeBody(m.lines, m.lineEnd);
    h::Bytes rec{};
    unsigned char* r = rec.data();
    r[h::kStatus.offset] = static_cast<unsigned char>(m.status);
    h::putText(r, h::kNumber, m.number);
    h::putText(r, h::kDate, m.date);
    h::putText(r, h::kTime, m.time);
    h::putText(r, h::kTo, m.to);
    h::putText(r, h::kFrom, m.from);
    h::putText(r, h::kSubject, m.subject);
    h::putText(r, h::kPassword, m.password);
    h::putText(r, h::kReference, m.reference);
    // The division is exact because of the padding; the 1 is the header's own block: 300 bytes pad
    // to 384, giving 3 + 1 = 4.
    h::putText(r, h::kBlocks, std::to_string(body.size() / h::kBlockSize + 1));
    r[h::kActive.offset] = m.active;
    h::putWord(r, h::kConference, m.conference);
    r[h::kLogical.offset] = m.logical[0];
    r[h::kLogical.offset + 1] = m.logical[1];
    r[h::kNetTag.offset] = m.netTag;
    // The length is passed because the record can hold zero bytes, as `logical` does by default.
    return std::string(reinterpret_cast<const char*>(r), h::kSize) + body;
}

}  // namespace packet
