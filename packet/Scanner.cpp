#include "packet/Scanner.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageLine.h"
#include "packet/MessageWalk.h"
#include "platform/Text.h"

namespace packet {

namespace {

// Header texts already seen, ignoring case: a flat table of 32-byte slots holding the folded
// text, so that a lookup costs one probe in one small array. A slot keeps 25 bytes, the width
// of a name or subject field; a longer text is told apart by its first 25 and its length.
class FoldedSet {
  public:
    static constexpr std::size_t kKey = 25;

    struct Probe {
        std::uint64_t w[3];
        std::uint8_t last;
        std::uint8_t length;
        std::uint32_t tag;
        std::uint64_t hash;
    };

    // Folds and hashes a text and starts fetching its slot, so that the memory is on its way
    // while the caller does other work before insert(). `readable` says whether 32 bytes may
    // be read from the text's start (true inside a header record), which saves a copy.
    Probe prepare(std::string_view text, bool readable = false) {
        const std::size_t n = std::min(text.size(), kKey);
        char copy[32] = {};
        const char* from = text.data();
        if (!readable) {
            std::memcpy(copy, text.data(), n);
            from = copy;
        }
        Probe p{};
        std::uint64_t words[4];
        for (std::size_t i = 0; i < 4; ++i) {
            std::memcpy(&words[i], from + 8 * i, 8);
            const std::size_t valid = n > 8 * i ? std::min<std::size_t>(8, n - 8 * i) : 0;
            words[i] &= valid >= 8 ? ~0ull : ((1ull << (8 * valid)) - 1);
            words[i] = fold(words[i]);
        }
        p.w[0] = words[0];
        p.w[1] = words[1];
        p.w[2] = words[2];
        p.last = static_cast<std::uint8_t>(words[3] & 0xFF);
        p.length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255));
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(p.length) << 8) ^ p.last;
        for (std::uint64_t w : p.w) {
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        p.hash = h;
        p.tag = static_cast<std::uint32_t>(h >> 32) | 1u;  // 0 marks an empty slot
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[h & (m_slots.size() - 1)]);
        return p;
    }

    // True when the text was not in the set before.
    bool insert(const Probe& p) {
        if ((m_used + 1) * 2 > m_slots.size()) grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = p.hash & mask;; at = (at + 1) & mask) {
            Slot& s = m_slots[at];
            if (s.tag == 0) {
                s = {{p.w[0], p.w[1], p.w[2]}, p.last, p.length, 0, p.tag, p.hash};
                ++m_used;
                return true;
            }
            if (s.tag == p.tag && s.w[0] == p.w[0] && s.w[1] == p.w[1] && s.w[2] == p.w[2] &&
                s.last == p.last && s.length == p.length) {
                return false;
            }
        }
    }
    bool insert(std::string_view text) { return insert(prepare(text)); }

  private:
    struct Slot {
        std::uint64_t w[3];
        std::uint8_t last;
        std::uint8_t length;
        std::uint16_t unused;
        std::uint32_t tag;
        std::uint64_t hash;
    };

    // Every byte from 'A' to 'Z' gets its 0x20 bit, eight at a time.
    static std::uint64_t fold(std::uint64_t w) {
        constexpr std::uint64_t k01 = 0x0101010101010101ull;
        constexpr std::uint64_t k80 = k01 * 0x80;
        const std::uint64_t low = w & ~k80;
        const std::uint64_t upper = ~w & (low + k01 * (0x80 - 'A')) & ~(low + k01 * (0x80 - 'Z' - 1)) & k80;
        return w | (upper >> 2);
    }
    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.tag == 0) continue;
            std::size_t at = s.hash & mask;
            while (m_slots[at].tag != 0) at = (at + 1) & mask;
            m_slots[at] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// The texts a list holds, ignoring case, and those still to be added to it in one go.
class DistinctTexts {
  public:
    explicit DistinctTexts(const platform::ListModel& list) {
        for (int i = 0; i < list.count(); ++i) m_seen.insert(list.textAt(i));
    }
    FoldedSet::Probe prepare(std::string_view text, bool readable) { return m_seen.prepare(text, readable); }
    void offer(const FoldedSet::Probe& probe, std::string_view text) {
        if (m_seen.insert(probe)) m_pending.emplace_back(text);
    }
    void addTo(platform::ListModel& list) { list.addMany(m_pending); }

  private:
    FoldedSet m_seen;
    std::vector<std::string> m_pending;
};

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
    // Per conference number: its entry in the number list (-1 none, -2 not looked up yet),
    // and whether its description is known to be listed.
    std::vector<int> numberIndex(65536, -2);
    std::vector<bool> listed(65536, false);

    std::int64_t count = 0;
    int previousConference = -1;
    std::int64_t lastHeader = -1;
    int lastWidth = -1;
    auto drawBar = [&](std::int64_t position) {
        const int w = static_cast<int>(position * kBarWidth / size);
        // Drawing the same bar again changes nothing on screen.
        if (w != lastWidth && progress) progress(w);
        lastWidth = w;
    };

    // Most messages are a header and two blocks of text: room for that many, given back at the end.
    const auto expected = static_cast<std::size_t>(m_lists.messages.count() + size / (3 * h::kBlockSize) + 1);
    m_lists.messages.reserve(expected, expected * 56);
    MessageIndex& index = m_lists.index;
    index.reserve(expected);

    MessageWalk walk(in);
    MessageWalk::Message m;
    while (walk.next(m)) {
        // The index counts in blocks and entries: past what they can count, nothing is listed.
        if (m.offset / h::kBlockSize > std::numeric_limits<std::uint32_t>::max() ||
            index.size() == std::numeric_limits<MessageIndex::Index>::max()) {
            result.cutShort = true;
            break;
        }
        const unsigned char* rec = m.header;
        const std::string_view to = h::fieldView(rec, h::kTo);
        const std::string_view from = h::fieldView(rec, h::kFrom);
        const std::string_view subject = h::fieldView(rec, h::kSubject);

        // The names are looked up last; their slots are fetched while the rest is done.
        FoldedSet::Probe toProbe{}, fromProbe{}, subjectProbe{};
        std::string_view toName, fromName, subjectText;
        if (listNames) {
            toName = platform::text::withoutTrailingBlanks(to);
            fromName = platform::text::withoutTrailingBlanks(from);
            subjectText = platform::text::withoutTrailingBlanks(subject);
            // Each field lies in the 128-byte record with at least 32 bytes after its start.
            toProbe = names.prepare(toName, true);
            fromProbe = names.prepare(fromName, true);
            subjectProbe = subjects.prepare(subjectText, true);
        }

        const int conference = h::conference(rec);
        if (conference != previousConference) {
            previousConference = conference;
            const auto c = static_cast<std::size_t>(conference);
            if (numberIndex[c] == -2)
                numberIndex[c] = m_lists.confNumbers.indexOfExact(std::to_string(conference));
            // An unknown number keeps the earlier selection, as the list does.
            if (numberIndex[c] >= 0) m_lists.confNumbers.setSelection(numberIndex[c]);
            if (!listed[c]) {
                const int selected = m_lists.confNumbers.selectedIndex();
                const std::string description = selected < 0
                                                    ? std::to_string(conference)
                                                    : std::string(m_lists.confDescriptions.textAt(selected));
                if (m_lists.conferences.indexOfExact(description) < 0) {
                    index.insertConferenceFirst(m_lists.conferences.add(description), index.size());
                }
                // A number of the control file always has the same description.
                if (numberIndex[c] >= 0) listed[c] = true;
            }
        }
        m_lists.messages.insert(-1, messageLine(from, to, subject));
        MessageRecord record;
        record.block = static_cast<std::uint32_t>(m.offset / h::kBlockSize);
        record.blocks = static_cast<std::uint32_t>(m.blocks);
        record.number = h::number(rec, h::kNumber);
        record.reference = h::number(rec, h::kReference);
        record.conference = static_cast<std::uint16_t>(conference);
        record.status = rec[h::kStatus.offset];
        record.flags = isAddressedTo(to, userName) ? flag::kPersonal : 0;
        index.add(record);
        if (listNames) {
            names.offer(toProbe, toName);
            names.offer(fromProbe, fromName);
            subjects.offer(subjectProbe, subjectText);
        }
        lastHeader = m.offset;
        ++count;
        if (count % 10 == 0) drawBar(walk.position());
    }
    result.cutShort = result.cutShort || walk.cutShort();
    result.readError = walk.readError();
    const std::int64_t pos = walk.position();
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
            const std::int64_t bodyLength = std::int64_t{std::max(cur.blockCount - 1, 0)} * h::kBlockSize;
            const unsigned char* body = in.at(lastHeader + h::kSize, bodyLength);
            cur.body.clear();
            if (body)
                cur.body.assign(reinterpret_cast<const char*>(body), static_cast<std::size_t>(bodyLength));
        }
    }
    m_lists.messages.compact();
    index.compact();
    m_state.setMessageCount(static_cast<ReaderState::Index>(count));
    result.messages = count;
    return finish();
}

std::string currentFilePath(platform::Files& files, const Paths& paths, const ReaderState& state) {
    if (state.currentFile.empty()) return {};
    const std::string dir = state.source == SourceKind::Folder ? paths.home() : paths.text(Paths::kWork);
    if (auto found = files.lookup(dir, state.currentFile)) return *found;
    return platform::joinPath(dir, state.currentFile);
}

void resetHeaderLists(HeaderLists& lists, ReaderState& state) {
    lists.conferences.clear();
    lists.messages.clear();
    lists.index.clear();
    for (platform::ListModel* view : {&lists.firstMessages, &lists.offsets, &lists.personal})
        view->setSelection(-1);
    state.reset();
}

void countPersonalMail(HeaderLists& lists, ReaderState& state) {
    lists.index.listPersonal();
    state.setPersonalCount(static_cast<ReaderState::Index>(lists.index.personal().size()));
}

}  // namespace packet
