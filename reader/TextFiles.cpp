// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/TextFiles.h"

#include <algorithm>

#include "packet/ControlFile.h"
#include "packet/MessageBody.h"
#include "packet/Scanner.h"
#include "platform/DiscardQuestion.h"
#include "reader/BulletinsDialog.h"
#include "reader/MessageView.h"
#include "reader/PrintDialog.h"
#include "resources/Ids.h"
#include "settings/SystemSettings.h"

namespace reader {

using platform::Buttons;
using settings::Paths;

namespace {

// Counted in bytes, not characters. A line of 600 bytes becomes three lines of 255, 255 and 90
// bytes.
constexpr std::size_t kLineWidth = 255;
constexpr char kEndOfText = '\x1A';
constexpr const char* kCrLf = "\r\n";
constexpr const char* kFormFeed = "\f";

// Puts a line end after the last line too, so text inserted from a file leaves the caret's
// following text on a line of its own.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + kCrLf;
    return out;
}

// The area's text as a text file: every line with its line end, and the last line too when
// it is not empty (a line typed at the end has no break yet).
std::string savedText(const platform::EditArea& area) {
    std::string text = area.text();
    // Finds where the last line begins: for "a\r\nb" that is 3, below the size of 4, so a line end
    // is added. For "a\r\n" it is 3, equal to the size, and nothing is added. An empty area stays
    // an empty text.
    const std::size_t lastBreak = text.rfind(kCrLf);
    const std::size_t lastLine = lastBreak == std::string::npos ? 0 : lastBreak + 2;
    if (lastLine < text.size()) text += kCrLf;
    return text;
}

}  // namespace

std::vector<std::string> textFileLines(std::string_view bytes) {
    // Without the mark, find gives npos and substr keeps the whole view.
    bytes = bytes.substr(0, bytes.find(kEndOfText));
    std::vector<std::string> out;
    const auto add = [&out](std::string_view line) {
        std::string text(line);
        for (char& c : text) {
            if (c == '\0') c = ' ';
        }
        std::size_t at = 0;
        // The body runs once even for an empty line, so blank lines of the file are kept. A line
        // of exactly 255 bytes gives one piece with no empty one after it, since at then equals
        // the size; 256 bytes give pieces of 255 and 1.
        do {
            out.push_back(text.substr(at, kLineWidth));
            at += kLineWidth;
        } while (at < text.size());
    };
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            add(bytes.substr(start));
            break;
        }
        add(bytes.substr(start, end - start));
        // The bound is tested before the byte after the CR is looked at, as the CR may be the last
        // byte. Only CR LF counts as one end: "a\r\n\r\nb" gives a, an empty line and b, and so
        // does "a\n\rb".
        const bool pair = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        start = end + (pair ? 2 : 1);
    }
    // Reached also when the first byte is the end mark. Callers can count on at least one line.
    if (out.empty()) out.emplace_back();
    return out;
}

void TextFiles::bind(platform::CommandTable& commands) {
    namespace cmd = resources::cmd;
    namespace ctl = resources::ctl;
    // The handlers hold a plain pointer to this object, so it must outlive the calls the table
    // makes to them.
    commands.on(cmd::kImportAscii, [this] { importAscii(); });
    commands.on(cmd::kSaveAscii, [this] { saveAscii(); });
    commands.on(cmd::kPrintBuffer, [this] { printBuffer(); });
    commands.on(cmd::kPrintToPdf, [this] { printToPdf(); });
    // The message area's, whichever control has the focus and also while it is hidden.
    commands.on(cmd::kCut, [this] { area().cut(); });
    commands.on(cmd::kCopy, [this] { area().copy(); });
    commands.on(cmd::kPaste, [this] { area().paste(); });
    commands.on(cmd::kWelcome, [this] { showPacketText(PacketText::Welcome); });
    commands.on(cmd::kNewFiles, [this] { showPacketText(PacketText::News); });
    commands.on(cmd::kGoodbye, [this] { showPacketText(PacketText::Goodbye); });
    commands.on(cmd::kBulletins, [this] { showBulletins(); });
    commands.on(ctl::kSave, [this] { saveMessage(); });
    commands.on(ctl::kLoad, [this] { importAscii(); });
}

std::string TextFiles::askFileName(platform::FileDialogMode mode, const std::string& pattern) {
    // The dialog is handed the pattern in the same string in which it leaves the chosen name. On
    // cancel that string is dropped, and the callers take an empty name as the sign to do nothing.
    std::string name = pattern;
    if (platform::fileDialog(m_services.ui, m_services.files, mode, m_run.paths.home(), name) !=
        platform::Dialog::kOk) {
        return {};
    }
    return name;
}

std::optional<std::vector<std::string>> TextFiles::readTextFile(const std::string& path) {
    std::string why;
    std::string bytes;
    auto in = m_services.files.openRead(path, why);
    if (in) {
        // Each byte read shows as one at least, so what lies past the area's limit cannot show:
        // a huge file is not read whole.
        bytes.resize(
            static_cast<std::size_t>(std::min<std::int64_t>(in->size(), platform::EditArea::kLimit + 1)));
        const std::int64_t got = in->read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        if (got < 0) {
            // Dropping the file sends a failed read through the same message as a failed open,
            // below.
            in.reset();
            why = "read error";
        } else {
            // A read may give fewer bytes than asked for. The rest of the buffer is zeros, which
            // textFileLines would turn into blanks at the end of the text.
            bytes.resize(static_cast<std::size_t>(got));
        }
    }
    if (!in) {
        m_services.ui.messageBox("Cannot read " + path + ":\r\n" + why, "Quorvale", Buttons::Ok);
        return std::nullopt;
    }
    return textFileLines(bytes);
}

void TextFiles::insertLines(const std::string& path, const std::vector<std::string>& lines, bool usersOwn) {
    platform::EditArea& a = area();
    const platform::EditArea::Selection sel = a.selection();
    // The length outside the selection, which the new text replaces. It has to be worked out
    // before the insertion: with 100 in the area and 10 to 30 selected, 80 is kept.
    const int kept = a.length() - (sel.end - sel.start);
    if (usersOwn) {
        a.type(joined(lines));
    } else {
        a.insert(joined(lines));
    }
    // What the area really took is the growth over the kept part: a length of 95 afterwards, with
    // 80 kept, means 15 went in.
    const std::size_t taken = static_cast<std::size_t>(a.length() - kept);
    std::size_t whole = 0;
    // Counts the lines that went in with their line ends, two bytes each. With 15 taken and lines
    // of 5 and 10 bytes, the first needs 7 and the second would bring it to 19, so whole is 1. A
    // line cut short is not counted, though its beginning may be in the area.
    for (std::size_t used = 0; whole < lines.size() && used + lines[whole].size() + 2 <= taken; ++whole) {
        used += lines[whole].size() + 2;
    }
    if (whole < lines.size()) {
        m_services.ui.messageBox(platform::fileName(path) + " does not fit in the message area whole:\r\n" +
                                     "only its first " + std::to_string(whole) + " lines are in.",
                                 "Quorvale", Buttons::Ok);
    }
}

void TextFiles::importAscii() {
    const std::string path = askFileName(platform::FileDialogMode::Open, "*.*");
    if (path.empty()) return;
    const auto lines = readTextFile(path);
    // A failed read has been reported by readTextFile already. The true marks the text as the
    // user's change, unlike the packet's files in showTextFile.
    if (lines) insertLines(path, *lines, true);
}

// The reason is put straight after failure, so the caller's text must end with its own separator.
// When this returns false the user has been told, and the caller only has to stop.
bool TextFiles::writeFile(const std::string& path, const std::string& bytes, const std::string& failure) {
    std::string why;
    if (platform::writeWhole(m_services.files, path, bytes, why)) return true;
    m_services.ui.messageBox(failure + why, "Quorvale", Buttons::Ok);
    return false;
}

void TextFiles::saveAscii() {
    const std::string path = askFileName(platform::FileDialogMode::Save, "*.txt");
    if (path.empty()) return;
    writeFile(path, savedText(area()), "Cannot save " + path + ":\r\n");
}

void TextFiles::saveMessage() {
    const std::string path = askFileName(platform::FileDialogMode::Save, "*.txt");
    if (path.empty()) return;
    const std::vector<std::string> header = view::headerLines(m_run.place, m_run.current);
    // The empty line parts the header from the text. With no header lines it is left out too, so
    // the file begins with the area's text.
    const std::string text = (header.empty() ? std::string() : joined(header) + kCrLf) + savedText(area());
    writeFile(path, text, "Cannot save " + path + ":\r\n");
}

std::string printFileText(const platform::Spooler::Document& document) {
    std::string out;
    for (const platform::Spooler::Part& part : document.parts) {
        // The first part is known by its address, so the loop must go by reference; a copy would
        // never match. Parts holding A and B give "A\r\n\fB\r\n".
        if (&part != &document.parts.front()) out += kFormFeed;
        for (const platform::Spooler::Line& line : part) out += line.bytes + kCrLf;
    }
    return out;
}

std::optional<platform::Spooler::Document> TextFiles::printDocument(bool header, bool body, bool all,
                                                                    std::string& why) {
    // One copy for now; print sets the number chosen in the dialog.
    platform::Spooler::Document document{kJobName, 1, {}};
    // The header lines, and an empty line before the body.
    const auto addHeader = [body](platform::Spooler::Part& part, const std::vector<std::string>& lines,
                                  const std::vector<platform::Encoding>& encodings) {
        // The two lists run in step: encodings needs an entry for each header line.
        for (std::size_t i = 0; i < lines.size(); ++i) part.push_back({lines[i], encodings[i]});
        if (!lines.empty() && body) part.push_back({});
    };
    const auto addText = [](platform::Spooler::Part& part, std::string_view text,
                            platform::Encoding encoding) {
        for (std::size_t at = 0;;) {
            const std::size_t end = text.find(kCrLf, at);
            // For the last line end is npos, and substr stops at the end of the text. "a\r\nb\r\n"
            // gives a, b and an empty line; an empty text gives one empty line.
            part.push_back({std::string(text.substr(at, end - at)), encoding});
            if (end == std::string_view::npos) break;
            at = end + 2;
        }
    };
    if (!all) {
        platform::Spooler::Part part;
        if (header)
            addHeader(part, view::headerLines(m_run.place, m_run.current),
                      view::headerEncodings(m_run.current));
        // Every line of the area, the empty one after the last break included.
        if (body) addText(part, area().text(), area().encoding());
        document.parts.push_back(std::move(part));
        return document;
    }
    // Every message of the source in file order, read afresh, a part each; the area is left alone.
    const packet::Place& st = m_run.place;
    const packet::MessageIndex& index = m_run.lists.index;
    if (index.size() == 0) {
        why = "this source holds no messages";
        return std::nullopt;
    }
    const std::string path = packet::currentFilePath(m_services.files, m_run.paths, st);
    auto file = m_services.files.openRead(path, why);
    if (!file) {
        // The right side is put together before the assignment, so the reason from openRead is
        // kept inside the longer one.
        why = "cannot read " + path + ": " + why;
        return std::nullopt;
    }
    // A message of its own, filled again on each turn, so the one shown in the reader is not
    // disturbed.
    packet::CurrentMessage message;
    for (platform::ListIndex i = 0; i < index.size(); ++i) {
        // One unreadable message gives up the whole document, so a print with messages left out
        // does not reach the printer.
        if (packet::readMessageAt(*file, index[i].offset(), message) < 0) {
            why = "cannot read the message at offset " + std::to_string(index[i].offset()) + " of " + path;
            return std::nullopt;
        }
        // The encoding and the description come from the lists, and must be set before the header
        // lines and the body are made from the message.
        message.encoding = index[i].encoding();
        message.conferenceDescription = m_run.lists.conferenceTable.description(message.conference);
        platform::Spooler::Part part;
        if (header)
            addHeader(part, view::headerLines(message, i + 1, index.size()), view::headerEncodings(message));
        if (body) {
            // The lines as the message area would show the message, without the line end after the last.
            std::string text =
                packet::shownText(packet::splitBody(message.body, message.encoding).lines, message.encoding);
            // addText would make an empty line of what follows the last break: "a\r\nb\r\n" has to
            // print as two lines here, not three. Only one line end goes, so blank lines the
            // message ends with stay.
            if (text.ends_with(kCrLf)) text.resize(text.size() - 2);
            addText(part, text, message.encoding);
        }
        document.parts.push_back(std::move(part));
    }
    return document;
}

void TextFiles::printBuffer() {
    print(false);
}

void TextFiles::printToPdf() {
    print(true);
}

void TextFiles::print(bool toPdf) {
    PrintDialog dialog(m_services.ui, toPdf);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk) return;
    const PrintDialog::Choice& c = dialog.choice();
    std::string why;
    // The document is made before a PDF name is asked for, so messages that cannot be read are
    // reported first.
    auto document = printDocument(c.header, c.body, c.all, why);
    if (!document) {
        m_services.ui.messageBox("Printing failed: " + why, "Quorvale", Buttons::Ok);
        return;
    }
    document->copies = c.copies;
    if (toPdf) {
        std::string path = askFileName(platform::FileDialogMode::Save, "*.pdf");
        if (path.empty()) return;
        // Only the name is searched, so a dot in a directory does not count. "report" becomes
        // "report.pdf", while "report.txt" is left as typed.
        if (platform::fileName(path).find('.') == std::string::npos) path += ".pdf";
        if (!m_services.spooler.printToPdf(*document, path, why))
            m_services.ui.messageBox("Printing failed: " + why, "Quorvale", Buttons::Ok);
        return;
    }
    const std::string path = platform::joinPath(m_run.paths.home(), kPrintFile);
    // The file is written for both ways of printing, and a failure ends the print even when the
    // pages would be drawn from the document. writeFile has told the user by then.
    if (!writeFile(path, printFileText(*document),
                   "Printing failed: cannot write " + std::string(kPrintFile) + ": "))
        return;
    // Read at each print, so a changed setting holds from the next one on.
    const bool raw = settings::loadSystemSettings(m_services.files, m_run.paths.home()).printRaw;
    // The raw way sends the file just written, whose text says nothing of copies, so the number
    // goes along separately. The other way draws the document, which carries it.
    const bool done = raw ? m_services.spooler.spoolRaw({path, kJobName, c.copies}, why)
                          : m_services.spooler.print(*document, why);
    if (!done) m_services.ui.messageBox("Printing failed: " + why, "Quorvale", Buttons::Ok);
}

std::string TextFiles::packetTextPath(PacketText which) {
    const std::string work = m_run.paths.text(Paths::kWork);
    platform::Files& files = m_services.files;
    // The name the control file gives first, when such a file lies in the work directory; the
    // name may only be a name there, never a path.
    if (const auto control = files.lookup(work, "control.dat")) {
        std::string why;
        const auto bytes = platform::readWhole(files, *control, why);
        // A control file that cannot be read or parsed is passed over without a message, and the
        // search goes on with the patterns below.
        const auto data = bytes ? packet::parseControlFile(*bytes, why) : std::nullopt;
        if (data) {
            const std::string& named = which == PacketText::Welcome ? data->welcomeFile
                                       : which == PacketText::News  ? data->newsFile
                                                                    : data->goodbyeFile;
            // A name such as "sub/hello.txt" is refused here, and the pattern is tried instead, as
            // it is when the named file is not there or is a directory.
            if (!named.empty() && named.find_first_of("/\\") == std::string::npos && named != "." &&
                named != "..") {
                const auto found = files.lookup(work, named);
                if (found && !files.isDirectory(*found)) return *found;
            }
        }
    }
    const char* pattern = which == PacketText::Welcome ? "welcome.*"
                          : which == PacketText::News  ? "newfiles.*"
                                                       : "goodbye.*";
    const std::vector<std::string> found = files.find(work, pattern);
    // With several matches the first one find lists is taken. An empty result makes showPacketText
    // say that there is no such file.
    return found.empty() ? std::string() : platform::joinPath(work, found.front());
}

void TextFiles::showPacketText(PacketText which) {
    const std::string path = packetTextPath(which);
    if (path.empty()) {
        const char* says = which == PacketText::Welcome ? "No welcome file found!"
                           : which == PacketText::News  ? "No newfiles file found!"
                                                        : "No goodbye file found!";
        m_services.ui.messageBox(says, "Quorvale", Buttons::Ok);
        return;
    }
    showTextFile(path);
}

void TextFiles::showBulletins() {
    const std::string work = m_run.paths.text(Paths::kWork);
    BulletinsDialog dialog(m_services.files.find(work, "BLT-*"));
    // OK with no bulletin chosen does the same as cancel.
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk || dialog.chosen().empty()) return;
    showTextFile(platform::joinPath(work, dialog.chosen()));
}

void TextFiles::showTextFile(const std::string& path) {
    // Asked before anything is touched, so a refusal leaves the text and the view as they are.
    if (!platform::mayDiscard(area(), m_services.ui)) return;
    // Read first: a file that cannot be read leaves the area as it was.
    const auto lines = readTextFile(path);
    if (!lines) return;
    area().setVisible(false);
    // Emptied before insertLines, so the file's text replaces the old text whole and has the
    // area's full limit to itself.
    area().clear();
    // A text file of the packet is in the PC character set, whatever the message before it was.
    area().setEncoding(platform::Encoding::Cp437);
    insertLines(path, *lines, false);
    // Set before the view is shown, or the new text would open at the row the last message was
    // scrolled to.
    m_run.reader.colourTop = 0;
    m_reader.showView();
}

}  // namespace reader
