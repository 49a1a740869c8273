// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CommandTable.h"
#include "platform/CommonDialogs.h"
#include "platform/EditArea.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"
#include "reader/Reader.h"
#include "reader/ReaderRun.h"

namespace reader {

// A text file's bytes as the lines the message area takes: the text ends at the first 0x1A
// (the old end-of-file mark); CR LF, LF and a lone CR each end a line; a last line without an
// end counts; a zero byte becomes a blank; a line longer than 255 bytes goes on in the lines
// after it, 255 bytes each. An empty file is one empty line.
std::vector<std::string> textFileLines(std::string_view bytes);

// temp.txt of a print: every line with its line end, and a form feed before each part after
// the first, which starts a page on a printer of the PC's characters.
std::string printFileText(const platform::Spooler::Document& document);

// The commands on plain text: import, save and print the message area, the clipboard, the
// packet's welcome, news, goodbye and bulletin files, and Save and Load.
class TextFiles {
  public:
    static constexpr const char* kPrintFile = "temp.txt";
    static constexpr const char* kJobName = "Quorvale";

    TextFiles(const ReaderRun& run, const platform::Services& services, platform::WindowHost& window,
              Reader& reader)
        : m_run(run), m_services(services), m_window(window), m_reader(reader) {}

    void bind(platform::CommandTable& commands);

    // File, Import Ascii and the Load button: a text file at the caret.
    void importAscii();
    // File, Save Ascii: the message area to a text file.
    void saveAscii();
    // The Save button: the message shown, its header lines above the message area's text.
    void saveMessage();
    // File, Print Buffer: the print drawn in the PC font, or temp.txt to a raw queue.
    void printBuffer();
    // File, Print to PDF: the same pages into a PDF file.
    void printToPdf();
    // View, Welcome, New Files and Goodbye.
    enum class PacketText { Welcome, News, Goodbye };
    void showPacketText(PacketText which);
    // View, Bulletins.
    void showBulletins();
    // The file's text in place of the message area's, after the discard question when the user
    // has changed the text; the header panel stays as it is.
    void showTextFile(const std::string& path);

  private:
    platform::EditArea& area() { return m_window.editArea(); }
    // The text file's lines, or nothing after telling the user why it could not be read.
    std::optional<std::vector<std::string>> readTextFile(const std::string& path);
    // Inserts the lines at the caret, as the user's own change or as the program's text; says
    // so when the area cannot take them all.
    void insertLines(const std::string& path, const std::vector<std::string>& lines, bool usersOwn);
    // Asks for a file name in the home directory; empty when cancelled.
    std::string askFileName(platform::FileDialogMode mode, const std::string& pattern);
    bool writeFile(const std::string& path, const std::string& bytes, const std::string& failure);
    void print(bool toPdf);
    // What goes to the printer; nullopt and the reason when the messages cannot be read.
    std::optional<platform::Spooler::Document> printDocument(bool header, bool body, bool all,
                                                             std::string& why);
    std::string packetTextPath(PacketText which);

    ReaderRun m_run;
    platform::Services m_services;
    platform::WindowHost& m_window;
    Reader& m_reader;
};

}  // namespace reader
