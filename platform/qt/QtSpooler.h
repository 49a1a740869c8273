// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Spooler.h"

namespace platform::qt {

// Printing through Qt's print support and the desktop's print system (CUPS): the document drawn
// in the OEM font on the default printer, or into a PDF file, 80 columns of cells 1.5 times as
// high as wide across the page's printable width. A raw job goes to the default
// queue with `lp -o raw -t NAME [-n COPIES]` reading the file on its input, as an argument vector, never a
// shell; it counts as queued when lp exits with 0, and otherwise the reason is lp's own words.
class QtSpooler final : public Spooler {
  public:
    explicit QtSpooler(std::string lp = "lp") : m_program(std::move(lp)) {}
    bool print(const Document& document, std::string& why) override;
    bool printToPdf(const Document& document, const std::string& path, std::string& why) override;
    bool spoolRaw(const Job& job, std::string& why) override;

  private:
    std::string m_program;
};

}  // namespace platform::qt
