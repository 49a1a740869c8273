// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "messagebase/ImportQueue.h"
#include "platform/Dialog.h"

namespace app {

// "IMPORT", caption "Import Old Packets": the import of packets kept, which runs on the message
// base's thread, with a bar for the packets done and Stop. It closes by itself when the import
// has ended, stopped or not.
class ImportDialog final : public platform::Dialog {
  public:
    static constexpr platform::Rgb kBarColour{0, 0, 160};

    explicit ImportDialog(messagebase::ImportQueue& queue);
    // Told by the window as the import goes on, and when it has ended.
    void progress(const messagebase::FilesProgress& progress);
    void finished(const messagebase::ImportDone& done);
    const std::optional<messagebase::ImportDone>& outcome() const { return m_outcome; }

  private:
    void stop();
    messagebase::ImportQueue& m_queue;
    std::optional<messagebase::ImportDone> m_outcome;
    bool m_stopping = false;
};

}  // namespace app
