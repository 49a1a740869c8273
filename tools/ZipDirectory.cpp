// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ZipDirectory.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/Text.h"

namespace tools {

namespace {

// Parses a ZIP archive's central directory and hands out members either as views into a mapping or
// as checked, unpacked strings. Both routes share parseDirectory and packedStart, which reach the
// archive through an `at(offset, length)` callable: MappedZip passes its mapping, readZipMember a
// ReadZip. The directory is parsed first, and a member's local header is looked at when its bytes
// are wanted. Sizes and offsets are compared by subtraction from a known larger value, so that a
// large field cannot wrap a sum past the check.
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The bytes 50 4b 05 06 give 0x06054b50.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

namespace {

// Bytes of an archive by their offsets: `at(offset, length)` is null where they do not lie in it.
template <typename At>
std::optional<std::unordered_map<std::string, ZipMember>> parseDirectory(const At& at, std::size_t size) {
    // The end record lies in the last 64 KiB and some bytes (its comment may run to 65,535).
    if (size < 22) return std::nullopt;
    // The lowest offset at which the end record can start. For 100,000 bytes it is 34,443, and the
    // search runs down to it from 99,978; for 65,557 bytes or fewer it is 0, where stopping also
    // keeps `end` from going below zero.
    const std::size_t floor = size > 22 + 65535 ? size - 22 - 65535 : 0;
    std::size_t end = size - 22;
    for (;; --end) {
        const unsigned char* p = at(end, 4);
        if (!p) return std::nullopt;
        if (le32(p) == 0x06054b50) break;
        if (end == floor) return std::nullopt;
    }
    const unsigned char* e = at(end, 22);
    if (le16(e + 4) != 0 || le16(e + 6) != 0) return std::nullopt;  // spanned
    const std::uint64_t count = le16(e + 10);
    const std::uint64_t dirSize = le32(e + 12);
    const std::uint64_t dirStart = le32(e + 16);
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirStart == 0xFFFFFFFF) return std::nullopt;  // ZIP64
    // Testing `dirStart > end` first keeps the subtraction from wrapping. Past this line the
    // directory is known to lie wholly before the end record.
    if (dirStart > end || end - dirStart < dirSize) return std::nullopt;
    std::size_t offset = static_cast<std::size_t>(dirStart);
    const std::size_t stop = offset + static_cast<std::size_t>(dirSize);
    std::unordered_map<std::string, ZipMember> members;
    members.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // `offset` never passes `stop`, because an entry is stepped over only after its 46 fixed
        // bytes and its `rest` were found to fit, so this difference cannot wrap.
        if (stop - offset < 46) return std::nullopt;
        const unsigned char* c = at(offset, 46);
        if (!c || le32(c) != 0x02014b50) return std::nullopt;
        ZipMember m;
        m.flags = le16(c + 8);
        m.method = le16(c + 10);
        m.crc = le32(c + 16);
        m.packedSize = le32(c + 20);
        m.size = le32(c + 24);
        const std::size_t nameLength = le16(c + 28);
        const std::size_t rest = nameLength + le16(c + 30) + le16(c + 32);
        m.localHeader = le32(c + 42);
        if (stop - offset - 46 < rest) return std::nullopt;
        if (m.packedSize == 0xFFFFFFFF || m.size == 0xFFFFFFFF || m.localHeader == 0xFFFFFFFF)
            return std::nullopt;
        // With ReadZip this call may refill the buffer that `c` points into, so every field of the
        // fixed part is copied into `m` or a local before it.
        const unsigned char* n = at(offset + 46, nameLength);
        if (!n && nameLength > 0) return std::nullopt;
        std::string name(reinterpret_cast<const char*>(n), nameLength);
        // One repeated name, compared byte for byte, rejects the whole directory, so a lookup
        // never has to choose between two entries.
        if (!members.emplace(std::move(name), m).second) return std::nullopt;  // the same name twice
        offset += 46 + rest;
    }
    return members;
}

// Where a member's packed bytes begin, from its local header, or nothing when the header does
// not hold together with what the directory says.
template <typename At>
std::optional<std::uint64_t> packedStart(const At& at, std::size_t size, const ZipMember& m) {
    if (m.localHeader > size || size - m.localHeader < 30) return std::nullopt;
    const unsigned char* h = at(static_cast<std::size_t>(m.localHeader), 30);
    if (!h || le32(h) != 0x04034b50 || le16(h + 8) != m.method) return std::nullopt;
    // The name and extra lengths come from the local header, as its extra field may differ in
    // length from the directory's. A header at 0 with an 8-byte name and 28 extra bytes puts the
    // data at 66.
    const std::uint64_t start = m.localHeader + 30 + le16(h + 26) + le16(h + 28);
    if (start > size || size - start < m.packedSize) return std::nullopt;
    return start;
}

}  // namespace

// Any failure leaves `m_data` null and the member map empty, so a caller notices it only by `find`
// returning null. An empty file is passed over because mmap refuses a length of zero.
MappedZip::MappedZip(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            m_data = static_cast<const unsigned char*>(p);
            m_size = static_cast<std::size_t>(st.st_size);
        }
    }
    ::close(fd);
    // The mapping outlives the closed descriptor, and parsing needs `m_data` and `m_size` already
    // set.
    if (m_data) readDirectory();
}

const unsigned char* MappedZip::bytesAt(std::size_t offset, std::size_t length) const {
    return offset <= m_size && m_size - offset >= length ? m_data + offset : nullptr;
}

MappedZip::~MappedZip() {
    if (m_data) ::munmap(const_cast<unsigned char*>(m_data), m_size);
}

// Matches the exact bytes of the name, unlike readZipMember. The map is filled only during
// construction, so the pointer holds as long as this object does.
const ZipMember* MappedZip::find(const std::string& name) const {
    const auto it = m_members.find(name);
    return it == m_members.end() ? nullptr : &it->second;
}

// The view points into the mapping and must not outlive this object. A member with no packed bytes
// also gives an empty view, but with a non-null `data()`.
std::string_view MappedZip::packed(const ZipMember& m) const {
    const auto at = [this](std::size_t offset, std::size_t length) { return bytesAt(offset, length); };
    const auto start = packedStart(at, m_size, m);
    if (!start) return {};
    return {reinterpret_cast<const char*>(m_data + *start), static_cast<std::size_t>(m.packedSize)};
}

void MappedZip::readDirectory() {
    const auto at = [this](std::size_t offset, std::size_t length) { return bytesAt(offset, length); };
    if (auto members = parseDirectory(at, m_size)) m_members = std::move(*members);
}

namespace {

// An archive read with pread, a piece at a time: a file cut short while it is read gives a
// read that comes back short, where a mapping would end the program.
class ReadZip {
  public:
    explicit ReadZip(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            m_size = static_cast<std::size_t>(st.st_size);
    }
    ~ReadZip() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    ReadZip(const ReadZip&) = delete;
    ReadZip& operator=(const ReadZip&) = delete;

    std::size_t size() const { return m_size; }
    // The bytes at this offset, valid until the next call; null where they cannot be read.
    const unsigned char* at(std::size_t offset, std::size_t length) const {
        if (offset > m_size || m_size - offset < length) return nullptr;
        // The end of the file is read once, since the directory's records lie there.
        if (offset < m_base || offset + length > m_base + m_piece.size()) {
            // A piece is at least 65,558 bytes. Near the end of the file it is the last such
            // stretch instead of one starting at `offset`: in 100,000 bytes a request at 99,978
            // loads from 34,442 on, which covers the whole backward search for the end record.
            const std::size_t want = std::max<std::size_t>(length, 64 * 1024 + 22);
            m_base = m_size - offset >= want ? offset : m_size > want ? m_size - want : 0;
            m_base = std::min(m_base, offset);
            m_piece.resize(std::min(want, m_size - m_base));
            if (!readAt(m_piece.data(), m_piece.size(), m_base)) {
                // An emptied piece makes the next request read again instead of handing out bytes
                // from a failed read.
                m_piece.clear();
                return nullptr;
            }
        }
        return m_piece.data() + (offset - m_base);
    }
    // pread may return fewer bytes than asked, so it is repeated until all have come. Zero,
    // meaning the file now ends earlier than its size at opening, counts as failure just as an
    // error does.
    bool readAt(unsigned char* into, std::size_t length, std::size_t offset) const {
        for (std::size_t done = 0; done < length;) {
            const ssize_t n = ::pread(m_fd, into + done, length - done, static_cast<off_t>(offset + done));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    int m_fd;
    std::size_t m_size = 0;
    // Mutable so that the const `at` can move its piece; calls on one object therefore affect each
    // other and must not run at the same time.
    mutable std::size_t m_base = 0;
    mutable std::vector<unsigned char> m_piece;
};

}  // namespace

std::optional<std::string> readZipMember(const std::string& archive, std::string_view name,
                                         std::size_t maxSize, std::string& why) {
    const ReadZip zip(archive);
    const auto at = [&zip](std::size_t offset, std::size_t length) { return zip.at(offset, length); };
    const auto members = parseDirectory(at, zip.size());
    const ZipMember* m = nullptr;
    if (members) {
        // The map is keyed by exact bytes, so ignoring case takes a walk over all members.
        for (const auto& [member, found] : *members) {
            if (platform::text::equalsIgnoringCase(member, name)) m = &found;
        }
    }
    if (!m) {
        why = "no member " + std::string(name) + " in a ZIP directory that can be read";
        return std::nullopt;
    }
    // Tested before `out` is given the stated size, which keeps the unpacked result within
    // `maxSize`.
    if (m->size > maxSize) {
        why = std::string(name) + " is larger than " + std::to_string(maxSize) + " bytes";
        return std::nullopt;
    }
    if ((m->flags & 1) || (m->method != 0 && m->method != 8)) {
        why = std::string(name) + " is encrypted or packed in a way not read here";
        return std::nullopt;
    }
    const auto start = packedStart(at, zip.size(), *m);
    std::string packedBytes(static_cast<std::size_t>(m->packedSize), '\0');
    // `start` is tested before it is dereferenced in the read. A stored member must state equal
    // sizes, since its packed bytes become the result as they are.
    if (!start || (m->method == 0 && m->packedSize != m->size) ||
        !zip.readAt(reinterpret_cast<unsigned char*>(packedBytes.data()), packedBytes.size(),
                    static_cast<std::size_t>(*start))) {
        why = "the archive is damaged";
        return std::nullopt;
    }
    std::string out;
    if (m->method == 0) {
        out = std::move(packedBytes);
    } else {
        out.resize(static_cast<std::size_t>(m->size));
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        // With a null last argument libdeflate succeeds only if the output fills `out` exactly, so
        // a stated size that is too small or too large fails here.
        const bool ok =
            d && libdeflate_deflate_decompress(d, packedBytes.data(), packedBytes.size(), out.data(),
                                               out.size(), nullptr) == LIBDEFLATE_SUCCESS;
        libdeflate_free_decompressor(d);
        if (!ok) {
            why = "the archive is damaged (bad deflated data)";
            return std::nullopt;
        }
    }
    // Taken over the unpacked bytes, for stored and deflated members alike.
    if (libdeflate_crc32(0, out.data(), out.size()) != m->crc) {
        why = "the archive is damaged (CRC-32 does not match)";
        return std::nullopt;
    }
    return out;
}

}  // namespace tools
