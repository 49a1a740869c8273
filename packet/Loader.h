// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/RunState.h"
#include "packet/Scanner.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Services.h"

namespace packet {

// "PARUSE": scans the current message file while it shows, with a red bar for progress,
// then waits with its OK button shown pressed until the user clicks it.
class Loader final : public platform::Dialog {
  public:
    static constexpr platform::Rgb kBarColour{255, 0, 0};
    static constexpr int kBarLeft = 17;
    static constexpr int kBarTop = 22;
    static constexpr int kBarBottom = 88;

    Loader(RunState& run, const platform::Services& services);
    const ScanResult& result() const { return m_result; }

  protected:
    void setUp() override;

  private:
    RunState& m_run;
    platform::Services m_services;
    ScanResult m_result;
};

// Builds the loader and runs it; on return the header lists describe the current file.
ScanResult runLoader(RunState& run, const platform::Services& services);

// What lies beside a message file for its scan: for an inbox, the packet's HEADERS.DAT (which
// `headers` streams as the scan asks) and PERSONAL.NDX in `dir`; for our own files (the outbox, folders), the
// UTF-8 reading. False, and `why`, when one of those files cannot be read. `messagesPath`, the
// message file's (empty when it is not scanned), lets the stream look at each section's message
// beside the scan.
bool besideTheFile(platform::Files& files, const std::string& dir, bool inbox, std::int64_t messagesSize,
                   const std::string& messagesPath, HeadersDat& headers, ScanExtras& extras,
                   std::string& why);

// The scan of the current message file as the loader runs it, without the dialog: the lists,
// the message count and the packet information's count; a read error is fatal.
ScanResult scanCurrentFile(RunState& run, platform::Files& files, const Scanner::Progress& progress);

}  // namespace packet
