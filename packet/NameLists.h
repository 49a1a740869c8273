// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/FieldTexts.h"
#include "packet/MessageLines.h"
#include "platform/ListModel.h"

namespace packet {

// The names and subjects lists (536, 537) hold the To and From names and the subjects of the
// first file scanned in a run. Only the query and Send Message dialogs read them, so they are
// made when first asked for, from the distinct texts that the message list keeps: at the
// latest before those are let go for the next file.
class NameLists {
  public:
    // The first scan is done: the texts the lines hold now are its own.
    void keep(const MessageLines& lines);
    // Adds to the lists the names and subjects of the first scan, once.
    // A reader of the lists may be one that only reads (const): to it they were always there.
    void fill(const MessageLines& lines, platform::ListModel& names, platform::ListModel& subjects) const;
    bool pending() const { return m_pending; }

  private:
    mutable bool m_pending = false;
    FieldTexts::Id m_names = 0;
    FieldTexts::Id m_subjects = 0;
};

}  // namespace packet
