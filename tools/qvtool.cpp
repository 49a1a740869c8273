// SPDX-License-Identifier: GPL-3.0-or-later
// qvtool: looks into message files and packets with the same code the reader uses.
//   qvtool list FILE          the message list of a message file, one line per message
//   qvtool info DIR           the packet information and conference lists of a work directory
//   qvtool show FILE OFFSET   the lines the message area holds for the message listed at that offset
//   qvtool search FILE [--from TEXT] [--to TEXT] [--subject TEXT] [--body TEXT] [--and]
//                             the messages the search dialogs would find in the file
//   qvtool base BASE import PACKET...
//                             imports packets (QWK or REP files, or unpacked directories) into a
//                             message base, and says how many of their messages were new
//   qvtool base BASE find QUERY [--board ID] [--conference N] [--from TEXT] [--to TEXT]
//                             [--subject TEXT] [--since YYYY-MM-DD] [--until YYYY-MM-DD]
//                             the messages of the base that match, newest first
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "messagebase/Base.h"
#include "messagebase/ImportFiles.h"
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
#include "tools/Archive.h"

namespace {

// The exit status of list and search when the message file is damaged: what lies whole in it
// was printed all the same.
constexpr int kDamaged = 3;

int usage() {
    std::fprintf(
        stderr,
        "usage: qvtool list FILE | qvtool info DIR | qvtool show FILE OFFSET\n"
        "       qvtool search FILE [--from TEXT] [--to TEXT] [--subject TEXT] [--body TEXT] [--and]\n"
        "       qvtool base BASE import PACKET...\n"
        "       qvtool base BASE find QUERY [--board ID] [--conference N] [--from TEXT] [--to TEXT]\n"
        "                                   [--subject TEXT] [--since YYYY-MM-DD] [--until YYYY-MM-DD]\n");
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

// Lines "offset TAB line" of listed messages, gathered and written a large piece at a time.
class OffsetLines {
  public:
    OffsetLines() { m_out.reserve(kPiece + 4096); }
    ~OffsetLines() { printBytes(m_out); }
    OffsetLines(const OffsetLines&) = delete;
    OffsetLines& operator=(const OffsetLines&) = delete;
    void add(std::int64_t offset, std::string_view line) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, offset).ptr;
        m_out.append(digits, end).append(1, '\t').append(line).append(1, '\n');
        if (m_out.size() >= kPiece) {
            printBytes(m_out);
            m_out.clear();
        }
    }

  private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string m_out;
};

int list(const std::string& path) {
    Scanned s;
    if (!s.open(path)) return 1;
    {
        OffsetLines out;
        std::string line;
        for (int i = 0; i < s.own.lists.index.size(); ++i) {
            s.own.lists.lines.text(i, line);
            out.add(s.own.lists.index[i].offset(), line);
        }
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
    {
        OffsetLines out;
        for (const search::Hit& hit : found.hits) out.add(hit.offset, hit.line);
    }
    const bool damage = damaged(path, s.result);
    if (!found.error.empty() || !found.missing.empty()) {
        std::fprintf(stderr, "qvtool: %s cannot be read\n", path.c_str());
        return 1;
    }
    return damage ? kDamaged : 0;
}

// ---- the message base ----

// False after saying why on stderr.
bool openBase(messagebase::Base& base, const std::string& path) {
    const messagebase::OpenResult opened = base.open(path);
    if (!opened.movedAside.empty()) {
        std::fprintf(stderr, "qvtool: %s %s: it was moved to %s, and a new base made\n", path.c_str(),
                     opened.whyMoved.c_str(), opened.movedAside.c_str());
    }
    if (!opened.ok) std::fprintf(stderr, "qvtool: %s\n", opened.error.c_str());
    return opened.ok;
}

int baseImport(const std::string& basePath, const std::vector<std::string>& packets) {
    messagebase::Base base;
    if (!openBase(base, basePath)) return 1;
    platform::DiskFiles files;
    std::error_code ec;
    const std::string scratch = std::filesystem::temp_directory_path(ec).string();
    const auto unpack = [](const std::string& packet, const std::string& into, std::string& why) {
        return tools::extractAll(packet, into, why);
    };
    const messagebase::FilesImported imported = messagebase::importFiles(
        base, files, packets, unpack, ec ? std::string("/tmp") : scratch, {},
        [](const messagebase::FileImport& f) {
            if (f.result.ok()) {
                printBytes(f.path + ": " + std::to_string(f.result.added) + " new of " +
                           std::to_string(f.result.messages) + " messages\n");
            } else {
                std::fprintf(stderr, "qvtool: %s: %s\n", f.path.c_str(), f.result.error.c_str());
            }
        });
    printBytes(std::to_string(imported.added) + " new messages\n");
    return imported.done() == packets.size() ? 0 : 1;
}

bool parseDay(const std::string& text, messagebase::Day& day) {
    return std::sscanf(text.c_str(), "%4d-%2d-%2d", &day.year, &day.month, &day.day) == 3 && day.month >= 1 &&
           day.month <= 12 && day.day >= 1 && day.day <= 31;
}

int baseFind(const std::string& basePath, int argc, char** argv) {
    messagebase::SearchQuery q;
    q.text = argv[4];
    q.limit = 100000000;
    for (int i = 5; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[i + 1];
        messagebase::Day day;
        if (option == "--board") {
            q.board = value;
        } else if (option == "--from") {
            q.from = value;
        } else if (option == "--to") {
            q.to = value;
        } else if (option == "--subject") {
            q.subject = value;
        } else if (option == "--conference") {
            int n = 0;
            const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (err != std::errc() || end != value.data() + value.size()) return usage();
            q.conference = n;
        } else if ((option == "--since" || option == "--until") && parseDay(value, day)) {
            (option == "--since" ? q.since : q.until) = day;
        } else {
            return usage();
        }
    }
    if (!std::filesystem::exists(basePath)) {
        std::fprintf(stderr, "qvtool: there is no message base %s\n", basePath.c_str());
        return 1;
    }
    messagebase::Base base;
    if (!openBase(base, basePath)) return 1;
    const messagebase::SearchResult found = base.search(q);
    if (!found.error.empty()) {
        std::fprintf(stderr, "qvtool: %s\n", found.error.c_str());
        return 2;
    }
    for (const messagebase::Hit& h : found.hits) {
        printBytes(h.board + "\t" + std::to_string(h.conference) + "\t" + std::to_string(h.number) + "\t" +
                   h.from + " > " + h.to + " : " + h.subject + "\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string verb = argv[1];
    if (verb == "list" && argc == 3) return list(argv[2]);
    if (verb == "info" && argc == 3) return info(argv[2]);
    if (verb == "show" && argc == 4) return show(argv[2], argv[3]);
    if (verb == "base" && argc >= 5 && std::string(argv[3]) == "import")
        return baseImport(argv[2], std::vector<std::string>(argv + 4, argv + argc));
    if (verb == "base" && argc >= 5 && std::string(argv[3]) == "find") return baseFind(argv[2], argc, argv);
    search::Query query;
    if (verb == "search" && parseQuery(argc, argv, query)) return searchFile(argv[2], query);
    return usage();
}
