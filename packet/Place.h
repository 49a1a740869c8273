// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/ListModel.h"

namespace packet {

// Base: the message base, whose messages lie in no message file.
enum class SourceKind : std::uint8_t { Folder = 0, Inbox = 1, Outbox = 2, Base = 3 };

// The inbox's message file in the work directory: one spelling wherever it is named, so that
// every command reads the same file when the directory holds it in two cases.
inline constexpr const char* kInboxFile = "MESSAGES.DAT";

// Which message file the header lists index and where in it the user is: its source, the view
// (the personal view or all messages) and the entry in it, and what the scan listed. The
// place changes only through the transitions at the end. The reader moves it; the scan, the
// folders and Trash set it too.
class Place {
  public:
    using Index = platform::ListIndex;

    SourceKind source = SourceKind::Inbox;
    std::string currentFile = kInboxFile;
    // The source list's entry last chosen, which the folder dialog starts on.
    int rememberedFolder = 0;

    // 1 for the first entry of the current view (the personal view or all messages).
    Index position() const { return m_position; }
    // The same place counted from 0, as the lists count.
    Index entry() const { return m_position - 1; }
    bool personalView() const { return m_personalView; }
    Index messageCount() const { return m_messageCount; }
    Index personalCount() const { return m_personalCount; }
    // What the scan listed and what of it is personal mail.
    void setMessageCount(Index n) { m_messageCount = n; }
    void setPersonalCount(Index n) { m_personalCount = n; }

    // Nothing listed: the first place of the all view.
    void reset();
    // An entry of the current view, counting from 0.
    void goTo(Index entry) { m_position = entry + 1; }
    // An entry (the first unless told) of the personal view or of all messages.
    void switchView(bool personal, Index entry = 0);

  private:
    Index m_position = 1;
    bool m_personalView = true;
    Index m_messageCount = 0;
    Index m_personalCount = 0;
};

}  // namespace packet
