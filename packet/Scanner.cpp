#include "packet/Scanner.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "packet/BlockStream.h"
#include "packet/ControlFile.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageLine.h"
#include "platform/Text.h"

namespace packet {

namespace {

struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (char c : s) h = (h ^ platform::text::foldAscii(static_cast<unsigned char>(c))) * 1099511628211ull;
        return h;
    }
};
struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return platform::text::equalsIgnoringCase(a, b);
    }
};

// The texts a list holds, ignoring case, and those still to be added to it in one go.
class DistinctTexts {
public:
    explicit DistinctTexts(const platform::ListModel& list) {
        for (const std::string& s : list.items()) m_seen.emplace(s);
    }
    void offer(std::string_view text) {
        if (m_seen.find(text) != m_seen.end()) return;
        m_seen.emplace(text);
        m_pending.emplace_back(text);
    }
    void addTo(platform::ListModel& list) { list.addMany(std::move(m_pending)); }

private:
    std::unordered_set<std::string, FoldedHash, FoldedEqual> m_seen;
    std::vector<std::string> m_pending;
};

std::string_view trimmedView(std::string_view t) {
    const std::size_t end = t.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : t.substr(0, end + 1);
}

}  // namespace

ScanResult Scanner::scan(platform::InFile* file, std::string_view userName, const Progress& progress) {
    namespace h = header;
    ScanResult result;
    auto finish = [&] {
        m_state.firstScan = false;
        return result;
    };
    if (!file || file->size() <= h::kSize) return finish();
    BlockStream in(*file);
    result.found = true;
    result.fileSize = in.size();
    const std::int64_t size = in.size();

    const bool listNames = m_state.firstScan;
    DistinctTexts names(m_lists.names);
    DistinctTexts subjects(m_lists.subjects);
    std::unordered_map<int, int> numberIndex;  // conference number -> its entry in 531, or -1

    std::int64_t count = 0;
    int previousConference = -1;
    std::int64_t lastHeader = -1;
    int lastWidth = -1;
    std::vector<bool>& toUser = m_state.addressedToUser;
    toUser.clear();
    auto drawBar = [&](std::int64_t position) {
        const int w = static_cast<int>(position * kBarWidth / size);
        // Drawing the same bar again changes nothing on screen.
        if (w != lastWidth && progress) progress(w);
        lastWidth = w;
    };

    std::int64_t pos = h::kSize;  // block 0 is the file's own header
    while (pos + h::kSize <= size) {
        const unsigned char* rec = in.at(pos, h::kSize);
        if (!rec) {
            result.readError = true;
            break;
        }
        const int blocks = h::blockCount(rec);
        if (blocks < 1) {
            // No block count: filler between messages, not a header.
            pos += h::kSize;
            continue;
        }
        const std::int64_t length = static_cast<std::int64_t>(blocks) * h::kBlockSize;
        if (pos + length > size) {
            result.cutShort = true;
            break;
        }
        const std::string offset = std::to_string(pos);
        const std::string_view to = h::fieldView(rec, h::kTo);
        const std::string_view from = h::fieldView(rec, h::kFrom);
        const std::string_view subject = h::fieldView(rec, h::kSubject);

        const int conference = h::conference(rec);
        if (conference != previousConference) {
            previousConference = conference;
            const std::string number = std::to_string(conference);
            auto found = numberIndex.find(conference);
            if (found == numberIndex.end()) {
                found = numberIndex.emplace(conference, m_lists.confNumbers.indexOfExact(number)).first;
            }
            // An unknown number keeps the earlier selection, as the list does.
            if (found->second >= 0) m_lists.confNumbers.setSelection(found->second);
            const int selected = m_lists.confNumbers.selectedIndex();
            const std::string description = selected < 0 ? number : m_lists.confDescriptions.textAt(selected);
            if (m_lists.conferences.indexOfExact(description) < 0) {
                const int at = m_lists.conferences.add(description);
                m_lists.firstMessages.insert(at, offset);
            }
        }
        m_lists.messages.insert(-1, messageLine(from, to, subject));
        m_lists.offsets.insert(-1, offset);
        toUser.push_back(isAddressedTo(to, userName));
        if (listNames) {
            names.offer(trimmedView(to));
            names.offer(trimmedView(from));
            subjects.offer(trimmedView(subject));
        }
        lastHeader = pos;
        pos += length;
        ++count;
        if (count % 10 == 0) drawBar(pos);
    }
    drawBar(pos > size ? size : pos);
    if (listNames) {
        names.addTo(m_lists.names);
        subjects.addTo(m_lists.subjects);
    }

    // The last message scanned stays behind as the current message.
    if (lastHeader >= 0) {
        const unsigned char* rec = in.at(lastHeader, h::kSize);
        CurrentMessage& cur = m_state.current;
        if (rec) {
            std::memcpy(cur.header.data(), rec, h::kSize);
            cur.fields[CurrentMessage::kTo] = h::fieldText(rec, h::kTo);
            cur.fields[CurrentMessage::kFrom] = h::fieldText(rec, h::kFrom);
            cur.fields[CurrentMessage::kSubject] = h::fieldText(rec, h::kSubject);
            cur.fields[CurrentMessage::kBlocks] = h::fieldText(rec, h::kBlocks);
            cur.blockCount = h::blockCount(rec);
            cur.conference = h::conference(rec);
            const std::int64_t bodyBlocks = std::min<std::int64_t>(cur.blockCount - 1, CurrentMessage::kBodyBlocks);
            cur.body = m_state.blankBody.empty() ? std::string(CurrentMessage::kBodySize, ' ') : m_state.blankBody;
            if (const unsigned char* body = in.at(lastHeader + h::kSize, bodyBlocks * h::kBlockSize)) {
                std::memcpy(cur.body.data(), body, static_cast<std::size_t>(bodyBlocks * h::kBlockSize));
            }
        }
    }
    m_lists.messages.compact();
    m_lists.offsets.compact();
    m_state.messageCount = count;
    result.messages = count;
    return finish();
}

std::string currentFilePath(platform::Files& files, const Paths& paths, const ReaderState& state) {
    const std::string dir = state.source == SourceKind::Folder ? paths.home() : paths.text(Paths::kWork);
    if (auto found = files.lookup(dir, state.currentFile)) return *found;
    return platform::joinPath(dir, state.currentFile);
}

void resetHeaderLists(HeaderLists& lists, ReaderState& state) {
    lists.conferences.clear();
    lists.messages.clear();
    lists.firstMessages.clear();
    lists.offsets.clear();
    lists.personal.clear();
    state.position = 1;
    state.messageCount = 0;
    state.personalCount = 0;
    state.personalView = false;
}

void countPersonalMail(HeaderLists& lists, ReaderState& state) {
    state.personalCount = 0;
    // The flags belong to the messages the last scan appended, at the end of the list.
    const auto& toUser = state.addressedToUser;
    const std::int64_t base = lists.messages.count() - static_cast<std::int64_t>(toUser.size());
    for (std::size_t i = 0; i < toUser.size(); ++i) {
        if (!toUser[i] || base + static_cast<std::int64_t>(i) < 0) continue;
        lists.personal.insert(-1, lists.offsets.textAt(static_cast<int>(base + static_cast<std::int64_t>(i))));
        ++state.personalCount;
    }
}

}  // namespace packet
