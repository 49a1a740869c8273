// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "packet/HeaderLists.h"
#include "packet/Intake.h"
#include "packet/PacketInfo.h"
#include "packet/Place.h"
#include "packet/ReadMarks.h"
#include "packet/Scanner.h"
#include "platform/Files.h"

namespace packet {

// What the window's scan of its current source reads and sets; the app owns each of them.
struct CurrentSource {
    const settings::Paths& paths;
    PacketInfo& info;
    HeaderLists& lists;
    Place& place;
    ReadMarks& marks;
};

// The scan of the current source's file into the header lists, as the window keeps them: the
// read marks (inbox) laid over the index, and the packet information's message count. What
// went wrong is in the outcome; the caller tells it.
ScanOutcome scanCurrentFile(const CurrentSource& source, platform::Files& files,
                            const Scanner::Progress& progress);

// The scan of the current source where the user sees it, as the app shows it (its loader box).
class ShownScan {
  public:
    virtual ~ShownScan() = default;
    virtual ScanResult scanShown() = 0;
};

// The same scan without a box, for work without a window (tools, tests, benchmarks): what went
// wrong is kept for the caller to look at.
class QuietScan final : public ShownScan {
  public:
    QuietScan(const CurrentSource& source, platform::Files& files) : m_source(source), m_files(files) {}
    ScanResult scanShown() override {
        ScanOutcome outcome = scanCurrentFile(m_source, m_files, {});
        m_failure = std::move(outcome.failure);
        return outcome.result;
    }
    const std::string& failure() const { return m_failure; }

  private:
    CurrentSource m_source;
    platform::Files& m_files;
    std::string m_failure;
};

}  // namespace packet
