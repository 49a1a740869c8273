// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ZipDirectory.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Text.h"

namespace tools {

namespace {

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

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
    if (m_data) readDirectory();
}

MappedZip::~MappedZip() {
    if (m_data) ::munmap(const_cast<unsigned char*>(m_data), m_size);
}

const ZipMember* MappedZip::find(const std::string& name) const {
    const auto it = m_members.find(name);
    return it == m_members.end() ? nullptr : &it->second;
}

const ZipMember* MappedZip::findIgnoringCase(std::string_view name) const {
    for (const auto& [member, m] : m_members) {
        if (platform::text::equalsIgnoringCase(member, name)) return &m;
    }
    return nullptr;
}

std::string_view MappedZip::packed(const ZipMember& m) const {
    if (m.localHeader > m_size || m_size - m.localHeader < 30) return {};
    const unsigned char* h = m_data + m.localHeader;
    if (le32(h) != 0x04034b50 || le16(h + 8) != m.method) return {};
    const std::uint64_t start = m.localHeader + 30 + le16(h + 26) + le16(h + 28);
    if (start > m_size || m_size - start < m.packedSize) return {};
    return {reinterpret_cast<const char*>(m_data + start), static_cast<std::size_t>(m.packedSize)};
}

void MappedZip::readDirectory() {
    // The end record lies in the last 64 KiB and some bytes (its comment may run to 65,535).
    const std::size_t floor = m_size > 22 + 65535 ? m_size - 22 - 65535 : 0;
    if (m_size < 22) return;
    std::size_t end = m_size - 22;
    for (;; --end) {
        if (le32(m_data + end) == 0x06054b50) break;
        if (end == floor) return;
    }
    const unsigned char* e = m_data + end;
    if (le16(e + 4) != 0 || le16(e + 6) != 0) return;  // spanned
    const std::uint64_t count = le16(e + 10);
    const std::uint64_t dirSize = le32(e + 12);
    const std::uint64_t dirStart = le32(e + 16);
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirStart == 0xFFFFFFFF) return;  // ZIP64
    if (dirStart > end || end - dirStart < dirSize) return;
    std::size_t at = static_cast<std::size_t>(dirStart);
    const std::size_t stop = at + static_cast<std::size_t>(dirSize);
    std::unordered_map<std::string, ZipMember> members;
    members.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (stop - at < 46) return;
        const unsigned char* c = m_data + at;
        if (le32(c) != 0x02014b50) return;
        ZipMember m;
        m.flags = le16(c + 8);
        m.method = le16(c + 10);
        m.crc = le32(c + 16);
        m.packedSize = le32(c + 20);
        m.size = le32(c + 24);
        const std::size_t nameLength = le16(c + 28);
        const std::size_t rest = nameLength + le16(c + 30) + le16(c + 32);
        m.localHeader = le32(c + 42);
        if (stop - at - 46 < rest) return;
        if (m.packedSize == 0xFFFFFFFF || m.size == 0xFFFFFFFF || m.localHeader == 0xFFFFFFFF) return;
        std::string name(reinterpret_cast<const char*>(c + 46), nameLength);
        if (!members.emplace(std::move(name), m).second) return;  // the same name twice
        at += 46 + rest;
    }
    m_members = std::move(members);
}

std::optional<std::string> readZipMember(const std::string& archive, std::string_view name,
                                         std::size_t maxSize, std::string& why) {
    const MappedZip zip(archive);
    const ZipMember* m = zip.findIgnoringCase(name);
    if (!m) {
        why = "no member " + std::string(name) + " in a ZIP directory that can be read";
        return std::nullopt;
    }
    if (m->size > maxSize) {
        why = std::string(name) + " is larger than " + std::to_string(maxSize) + " bytes";
        return std::nullopt;
    }
    if ((m->flags & 1) || (m->method != 0 && m->method != 8)) {
        why = std::string(name) + " is encrypted or packed in a way not read here";
        return std::nullopt;
    }
    const std::string_view packedBytes = zip.packed(*m);
    if (packedBytes.size() != m->packedSize || (m->method == 0 && m->packedSize != m->size)) {
        why = "the archive is damaged";
        return std::nullopt;
    }
    std::string out;
    if (m->method == 0) {
        out.assign(packedBytes);
    } else {
        out.resize(static_cast<std::size_t>(m->size));
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        const bool ok =
            d && libdeflate_deflate_decompress(d, packedBytes.data(), packedBytes.size(), out.data(),
                                               out.size(), nullptr) == LIBDEFLATE_SUCCESS;
        libdeflate_free_decompressor(d);
        if (!ok) {
            why = "the archive is damaged (bad deflated data)";
            return std::nullopt;
        }
    }
    if (libdeflate_crc32(0, out.data(), out.size()) != m->crc) {
        why = "the archive is damaged (CRC-32 does not match)";
        return std::nullopt;
    }
    return out;
}

}  // namespace tools
