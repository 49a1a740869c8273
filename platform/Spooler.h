// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Encoding.h"

namespace platform {

// Printing. A printout is drawn by the desktop in the PC font, 80 columns to the page, so that
// the PC's box and line characters print as they show; a queue that takes the PC's characters
// itself (a raw queue) gets the bytes of a file instead.
class Spooler {
  public:
    static constexpr int kColumns = 80;

    // A line of a printout: its bytes, and the character set they are in.
    struct Line {
        std::string bytes;
        Encoding encoding = Encoding::Cp437;
        bool operator==(const Line&) const = default;
    };
    using Part = std::vector<Line>;
    // What a print job shows. Each part begins on a page of its own (a message of the source
    // a part); a line longer than the page's columns goes on in the row below.
    struct Document {
        std::string title;  // the job's title in the queue, and the PDF's
        int copies = 1;
        std::vector<Part> parts;
    };
    // A file to hand to the queue as it is.
    struct Job {
        std::string path;
        std::string name;  // the job's title in the queue
        int copies = 1;
    };

    virtual ~Spooler() = default;
    // Each is true once done; otherwise `why` says what went wrong, in words a user can act on.
    // The document on the desktop's default printer.
    virtual bool print(const Document& document, std::string& why) = 0;
    // The same pages into a PDF file, which replaces one of that name.
    virtual bool printToPdf(const Document& document, const std::string& path, std::string& why) = 0;
    // The file to the default queue unfiltered, for a printer that has the PC's characters.
    virtual bool spoolRaw(const Job& job, std::string& why) = 0;
};

// For a desktop without printing: every job is refused.
class NoSpooler final : public Spooler {
  public:
    bool print(const Document&, std::string& why) override { return refuse(why); }
    bool printToPdf(const Document&, const std::string&, std::string& why) override { return refuse(why); }
    bool spoolRaw(const Job&, std::string& why) override { return refuse(why); }

  private:
    static bool refuse(std::string& why) {
        why = "this desktop has no printer queue";
        return false;
    }
};

}  // namespace platform
