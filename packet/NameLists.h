#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "packet/MessageIndex.h"
#include "platform/Files.h"
#include "platform/ListModel.h"

namespace packet {

// The names and subjects lists (536, 537) hold the To and From names and the subjects of the
// first file scanned in a run. Only the query and Send Message dialogs read them, so they are
// made when first asked for, not by the scan: the first scan hands over its file, which stays
// open until then, so that they come from that file even when it has since been replaced.
class NameLists {
  public:
    // The first scan's file, how many messages it listed, and what its index knows of their
    // texts (long To, From and Subject, UTF-8), which the lists use too.
    void keep(std::shared_ptr<platform::InFile> file, std::int64_t messages, const MessageIndex& index);
    // Adds to the lists the names and subjects of the file kept, once, and lets the file go.
    // A reader of the lists may be one that only reads (const): to it they were always there.
    void fill(platform::ListModel& names, platform::ListModel& subjects) const;
    bool pending() const { return m_file != nullptr; }

  private:
    mutable std::shared_ptr<platform::InFile> m_file;
    std::int64_t m_messages = 0;
    mutable std::vector<bool> m_utf8;  // by ordinal
    mutable LongTable m_long;
};

}  // namespace packet
