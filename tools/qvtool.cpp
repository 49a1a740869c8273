// SPDX-License-Identifier: GPL-3.0-or-later
// qvtool: looks into message files and packets with the same code the reader uses.
//   qvtool list FILE          the message list of a message file, one line per message
//   qvtool info DIR           the packet information and conference lists of a work directory
//   qvtool show FILE OFFSET   the lines the message area holds for the message listed at that offset
//   qvtool search FILE [--from TEXT] [--to TEXT] [--subject TEXT] [--body TEXT] [--and]
//                             the messages the search dialogs would find in the file
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "packet/ControlFile.h"
#include "packet/HeaderRecord.h"
#include "packet/HeadersDat.h"
#include "packet/Intake.h"
#include "packet/MessageBody.h"
#include "packet/MessageText.h"
#include "packet/Scanner.h"
#include "platform/Cp437.h"
#include "platform/DiskFiles.h"
#include "platform/Encoding.h"
#include "platform/Text.h"
#include "search/Finder.h"

namespace {

// The exit status of list and search when the message file is damaged: what lies whole in it
// was printed all the same.
constexpr int kDamaged = 3;

int usage() {
    std::fprintf(
        stderr,
        "usage: qvtool list FILE | qvtool info DIR | qvtool show FILE OFFSET\n"
        "       qvtool search FILE [--from TEXT] [--to TEXT] [--subject TEXT] [--body TEXT] [--and]\n");
    return 2;
}

void printBytes(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
}

// A message file opened and scanned as Quorvale scans it: MESSAGES.DAT with the packet's
// HEADERS.DAT and PERSONAL.NDX beside it, any other (an outbox, a folder) as one of our own
// files.
struct Scanned {
    platform::DiskFiles files;
    std::shared_ptr<platform::InFile> in;
    packet::StandaloneLists own;
    packet::Place state;
    packet::ScanResult result;

    // False after saying why on stderr.
    bool open(const std::string& path) {
        std::string why;
        in = files.openRead(path, why);
        if (!in) {
            std::fprintf(stderr, "qvtool: %s: %s\n", path.c_str(), why.c_str());
            return false;
        }
        const std::size_t slash = path.rfind('/');
        const std::string dir =
            slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
        packet::ScanRequest request;
        request.messageFile = path;
        request.directory = dir;
        request.inbox = platform::text::equalsIgnoringCase(platform::fileName(path), "MESSAGES.DAT");
        const packet::ScanOutcome outcome = packet::scanMessageFile(files, request, own.lists.target());
        packet::showScan(own.lists, state, outcome.result);
        result = outcome.result;
        // A read error of the file itself is told by the verb, with what was listed before it.
        if (!outcome.failure.empty() && !result.readError) {
            std::fprintf(stderr, "qvtool: %s\n", outcome.failure.c_str());
            return false;
        }
        return true;
    }
};

// Says on stderr what the scan found damaged in the file; true when it found anything.
bool damaged(const std::string& path, const packet::ScanResult& result) {
    if (result.cutShort) std::fprintf(stderr, "qvtool: %s ends inside a message\n", path.c_str());
    if (result.skippedBlocks > 0) {
        std::fprintf(stderr, "qvtool: %s holds %lld block%s without a block count, skipped\n", path.c_str(),
                     static_cast<long long>(result.skippedBlocks), result.skippedBlocks == 1 ? "" : "s");
    }
    return result.cutShort || result.skippedBlocks > 0;
}

int list(const std::string& path) {
    Scanned s;
    if (!s.open(path)) return 1;
    for (int i = 0; i < s.own.lists.index.size(); ++i) {
        printBytes(std::to_string(s.own.lists.index[i].offset()) + "\t" +
                   std::string(s.own.messages.textAt(i)) + "\n");
    }
    if (s.result.readError) return 1;
    return damaged(path, s.result) ? kDamaged : 0;
}

int info(const std::string& dir) {
    platform::DiskFiles files;
    const packet::ControlRead control = packet::readControlFile(files, dir);
    if (!control.present) {
        std::fprintf(stderr, "qvtool: no CONTROL.DAT in %s\n", dir.c_str());
        return 1;
    }
    const std::optional<packet::ControlData>& data = control.data;
    if (!data) {
        std::fprintf(stderr, "qvtool: %s\n", control.why.c_str());
        return 1;
    }
    std::string why;
    static const char* kLabels[] = {"BBS Name", "Location",  "Data Number", "SysOp Name", "Packet ID",
                                    "Creation", "User Name", "Messages",    "Conferences"};
    for (std::size_t i = 0; i < 9; ++i) printBytes(std::string(kLabels[i]) + ": " + data->info[i] + "\n");
    printBytes("Board identifier: " + packet::boardIdentifier(data->info[packet::PacketInfo::kPacketId]) +
               "\n");
    for (const packet::Conference& c : data->conferences.entries()) {
        printBytes(c.numberText + "\t" + c.description + "\n");
    }
    // What today's boards add beside the message file.
    const auto messages = files.lookup(dir, "MESSAGES.DAT");
    std::int64_t size = 0;
    if (messages) {
        if (auto in = files.openRead(*messages, why)) size = in->size();
    }
    packet::HeadersDat headers;
    packet::ScanExtras extras;
    if (!packet::besideTheFile(files, dir, true, size, {}, headers, extras, why)) {
        std::fprintf(stderr, "qvtool: %s\n", why.c_str());
        return 1;
    }
    if (extras.headers)
        printBytes("HEADERS.DAT: " + std::to_string(headers.described()) + " messages described\n");
    if (files.lookup(dir, "PERSONAL.NDX"))
        printBytes("PERSONAL.NDX: " + std::to_string(extras.personalOffsets.size()) + " personal messages\n");
    return 0;
}

int show(const std::string& path, const std::string& offsetText) {
    // Only a message the scan lists: an offset inside one or past the end shows nothing.
    Scanned s;
    if (!s.open(path)) return 1;
    std::int64_t offset = -1;
    const auto [end, err] = std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
    if (err != std::errc() || end != offsetText.data() + offsetText.size() || offset < 0) {
        std::fprintf(stderr, "qvtool: the offset must be a whole number of bytes, 0 or more, not \"%s\"\n",
                     offsetText.c_str());
        return 2;
    }
    packet::CurrentMessage message;
    const int ordinal = s.own.lists.index.find(offset);
    if (ordinal < 0 || packet::readMessageAt(*s.in, offset, message) < 0) {
        std::fprintf(stderr, "qvtool: no message at offset %s\n", offsetText.c_str());
        return 1;
    }
    // The lines as the message area holds them: every line of the body in its character set,
    // the kludge lines left out, long lines wrapped, and the empty line after the last break.
    const platform::Encoding encoding = s.own.lists.index[ordinal].has(packet::flag::kUtf8)
                                            ? platform::Encoding::Utf8
                                            : platform::Encoding::Cp437;
    const std::string text = packet::shownText(
        packet::visibleLines(packet::splitBody(message.body, encoding).lines, encoding, false), encoding);
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t lineEnd = text.find("\r\n", at);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        printBytes(text.substr(at, lineEnd - at) + "\n");
        at = lineEnd + 2;
    }
    return 0;
}

// A terminal's texts are UTF-8: a header text is matched so, and the body text (matched as CP437)
// is taken in CP437 where each of its characters has a printable byte there (the PC's glyphs of
// control bytes would stand for line ends and tabs).
void headerText(const std::string& text, std::string& out, platform::Encoding& encoding) {
    encoding = platform::utf8::isValidMultiByte(text) ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
    out = std::string(platform::fitBytes(text, encoding, search::Query::kMax));
}

std::string bodyText(const std::string& text) {
    if (!platform::utf8::isValidMultiByte(text)) return text.substr(0, search::Query::kBodyMax);
    const std::optional<std::string> cp437 = platform::cp437::fromUtf8(text);
    const bool printable = cp437 && std::none_of(cp437->begin(), cp437->end(), [](char c) {
                               return static_cast<unsigned char>(c) < 0x20 || c == packet::kLineSeparator;
                           });
    if (printable) return cp437->substr(0, search::Query::kBodyMax);
    return std::string(platform::fitBytes(text, platform::Encoding::Utf8, search::Query::kBodyMax));
}

// The query of the arguments after FILE, as the query dialog would leave it with Search ALL
// on; false when they are not such arguments.
bool parseQuery(int argc, char** argv, search::Query& q) {
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--and") {
            q.matchEvery = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string text = argv[++i];
        if (option == "--from") {
            headerText(text, q.from, q.fromEncoding);
        } else if (option == "--to") {
            headerText(text, q.to, q.toEncoding);
        } else if (option == "--subject") {
            headerText(text, q.subject, q.subjectEncoding);
        } else if (option == "--body") {
            q.body = bodyText(text);
        } else {
            return false;
        }
    }
    return true;
}

int searchFile(const std::string& path, const search::Query& query) {
    Scanned s;
    if (!s.open(path)) return 1;
    if (s.result.readError) {
        std::fprintf(stderr, "qvtool: %s cannot be read\n", path.c_str());
        return 1;
    }
    const search::ListedSource listed{path, path, s.own.messages, s.own.lists.index};
    const search::Found found = search::Finder(s.files, query).run(&listed, {});
    for (const search::Hit& hit : found.hits) printBytes(std::to_string(hit.offset) + "\t" + hit.line + "\n");
    const bool damage = damaged(path, s.result);
    if (!found.error.empty() || !found.missing.empty()) {
        std::fprintf(stderr, "qvtool: %s cannot be read\n", path.c_str());
        return 1;
    }
    return damage ? kDamaged : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string verb = argv[1];
    if (verb == "list" && argc == 3) return list(argv[2]);
    if (verb == "info" && argc == 3) return info(argv[2]);
    if (verb == "show" && argc == 4) return show(argv[2], argv[3]);
    search::Query query;
    if (verb == "search" && parseQuery(argc, argv, query)) return searchFile(argv[2], query);
    return usage();
}
