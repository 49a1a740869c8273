// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// A ZIP archive's central directory: the unpacker maps the archive into memory and inflates the
// members it states by itself; the window reads one member alone with plain reads, since a
// packet cut short while it is looked at must not end the program.
namespace tools {

// A member of a ZIP archive as its central directory states it.
struct ZipMember {
    std::uint64_t localHeader = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
};

// The archive mapped into memory, and its ZIP central directory by member name when it has one
// that can be read plainly (no ZIP64, no spanning); otherwise no members.
class MappedZip {
  public:
    explicit MappedZip(const std::string& path);
    ~MappedZip();
    MappedZip(const MappedZip&) = delete;
    MappedZip& operator=(const MappedZip&) = delete;

    const ZipMember* find(const std::string& name) const;
    // The packed bytes of `m`, or empty when its local header does not hold together.
    std::string_view packed(const ZipMember& m) const;

  private:
    void readDirectory();
    // The mapped bytes at this offset, or null where they do not lie in the archive.
    const unsigned char* bytesAt(std::size_t offset, std::size_t length) const;

    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::unordered_map<std::string, ZipMember> m_members;
};

// The bytes of the member named `name` (ignoring case), stored or deflated, checked against its
// CRC-32. Nothing, with the reason in `why`, when the archive is no ZIP whose directory reads
// plainly, holds no such member, or the member is larger than `maxSize`, encrypted, packed in
// another way or damaged. Only the directory and that member are read, never mapped.
std::optional<std::string> readZipMember(const std::string& archive, std::string_view name,
                                         std::size_t maxSize, std::string& why);

}  // namespace tools
