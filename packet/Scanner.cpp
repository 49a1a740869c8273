// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Scanner.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "packet/HeaderRecord.h"
#include "packet/MessageLine.h"
#include "packet/MessageText.h"
#include "packet/ScannerPieces.h"
#include "platform/Text.h"

namespace packet {

namespace {

// Mail to the user's name or to one of the other names, or listed in PERSONAL.NDX.
bool isPersonal(std::string_view to, std::string_view userName, const ScanExtras& extras,
                std::int64_t offset) {
    if (isAddressedTo(to, userName)) return true;
    for (const std::string& name : extras.otherNames) {
        if (isAddressedTo(to, name)) return true;
    }
    return std::binary_search(extras.personalOffsets.begin(), extras.personalOffsets.end(), offset);
}

// A piece of the file on its way to the scan.
struct Piece {
    std::unique_ptr<FilePiece> file;
    // By message, its section of HEADERS.DAT in `sections`, or -1 (empty without HEADERS.DAT):
    // each as the stream gave it, its texts copied into `sectionTexts`, and the line hashed where
    // the stream hashed it in `sectionProbes`.
    std::vector<int> sectionOf;
    std::vector<HeadersDat::Section> sections;
    std::string sectionTexts;
    std::vector<MessageLines::Probes> sectionProbes;
    // By message, as the thread that looked at the piece left them: its record and its line (the
    // longer texts in `texts`).
    std::vector<MessageRecord> records;
    std::vector<MessageLines::Hashed> lines;
    std::string texts;
    bool sectioned = false;  // its sections found (or none to find)
    bool taken = false;      // by a thread that looks at it
    bool ready = false;      // looked at
    bool unread = false;     // its bytes could not be read again: the file went bad there
};

// What a piece holds of HEADERS.DAT for the threads that look at it alone: handed on to the
// next piece once it is looked at, so that the pieces that wait for the scan hold none of it.
struct SectionRoom {
    std::vector<int> sectionOf;
    std::vector<HeadersDat::Section> sections;
    std::string sectionTexts;
    std::vector<MessageLines::Probes> sectionProbes;

    // Only between looking at one piece and finding the sections of another: the sections'
    // texts are read from where they lie.
    void swap(Piece& piece) {
        sectionOf.swap(piece.sectionOf);
        sections.swap(piece.sections);
        sectionTexts.swap(piece.sectionTexts);
        sectionProbes.swap(piece.sectionProbes);
    }
};

struct Work {
    std::string_view userName;
    const ScanExtras& extras;
};

std::string_view bodyOf(const unsigned char* rec, int blocks) {
    namespace h = header;
    return {reinterpret_cast<const char*>(rec) + h::kSize,
            static_cast<std::size_t>(std::int64_t{blocks} * h::kBlockSize - h::kSize)};
}

// The flags a message's texts give it.
std::uint8_t textFlags(const MessageTexts& texts, std::string_view to, const Work& work,
                       std::int64_t offset) {
    std::uint8_t flags = isPersonal(to, work.userName, work.extras, offset) ? flag::kPersonal : 0;
    if (texts.encoding == platform::Encoding::Utf8) flags |= flag::kUtf8;
    if (!texts.text[0].empty() || !texts.text[1].empty() || !texts.text[2].empty())
        flags |= flag::kLongFields;
    return flags;
}

MessageRecord recordOf(const unsigned char* rec, std::int64_t offset, int blocks) {
    namespace h = header;
    MessageRecord r;
    r.block = static_cast<std::uint32_t>(offset / h::kBlockSize);
    r.blocks = static_cast<std::uint32_t>(blocks);
    r.number = h::number(rec, h::kNumber);
    r.reference = h::number(rec, h::kReference);
    r.conference = static_cast<std::uint16_t>(h::conference(rec));
    r.status = rec[h::kStatus.offset];
    return r;
}

// The sections of a piece's messages, in file order, as the stream of HEADERS.DAT is asked;
// `asked` counts the messages asked for.
void findSections(Piece& piece, HeadersDat* headers, std::int64_t& asked) {
    piece.sectionOf.clear();
    piece.sections.clear();
    piece.sectionTexts.clear();
    piece.sectionProbes.clear();
    if (!headers) return;
    const std::vector<FilePiece::Message>& messages = piece.file->messages;
    piece.sectionOf.assign(messages.size(), -1);
    // Where each section's texts lie in `sectionTexts`, and its probes in `sectionProbes`, until
    // they have stopped growing.
    std::vector<std::array<std::size_t, 4>> at;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::int64_t offset = messages[i].offset;
        if (const HeadersDat::Section* s = headers->find(offset)) {
            piece.sectionOf[i] = static_cast<int>(piece.sections.size());
            piece.sections.push_back(*s);
            std::array<std::size_t, 4>& starts = at.emplace_back();
            starts[3] = piece.sectionProbes.size();
            if (s->probes) piece.sectionProbes.push_back(*s->probes);
            for (std::size_t t = 0; t < 3; ++t) {
                starts[t] = piece.sectionTexts.size();
                piece.sectionTexts.append(s->field[t]);
            }
        }
        // What HEADERS.DAT says of the messages passed is needed no more.
        if (++asked % 4096 == 0) headers->release(offset);
    }
    const std::string_view texts = piece.sectionTexts;
    for (std::size_t k = 0; k < piece.sections.size(); ++k) {
        HeadersDat::Section& s = piece.sections[k];
        for (std::size_t t = 0; t < 3; ++t) s.field[t] = texts.substr(at[k][t], s.field[t].size());
        if (s.probes) s.probes = &piece.sectionProbes[at[k][3]];
    }
}

// Looks at the messages of a piece, whose bytes from the first message on are at `bytes`; the
// longer texts of their lines are copied into the piece, so that nothing of the bytes is needed
// after.
void prepare(Piece& piece, const unsigned char* bytes, const Work& work) {
    const FilePiece& file = *piece.file;
    piece.records.resize(file.messages.size());
    piece.lines.resize(file.messages.size());
    piece.texts.clear();
    const std::int64_t first = file.first();
    for (std::size_t i = 0; i < file.messages.size(); ++i) {
        const FilePiece::Message& m = file.messages[i];
        const unsigned char* rec = bytes + (m.offset - first);
        const std::string_view body = bodyOf(rec, m.blocks);
        const HeadersDat::Section* section =
            piece.sectionOf.empty() || piece.sectionOf[i] < 0
                ? nullptr
                : &piece.sections[static_cast<std::size_t>(piece.sectionOf[i])];
        const MessageTexts texts = messageTexts(rec, body, section, work.extras.detectUtf8 || section);
        const MessageLines::Shown line = shownLine(rec, texts);
        // The stream hashed the line's fields of what it looked at, on a thread of its own.
        MessageLines::hash(
            line, piece.lines[i], piece.texts,
            section && section->probes && foundOfThisBody(section, body) ? section->probes : nullptr);
        MessageRecord& record = piece.records[i];
        record = recordOf(rec, m.offset, m.blocks);
        record.flags = textFlags(texts, line.text[LongFields::kTo], work, m.offset);
    }
}

// The pieces of a file walked and looked at ahead of the scan, in file order: a thread walks the
// file, others read each piece again and look at its messages, a piece each, while the scan lists
// what is ready. A small file, or one that threads cannot read at once, is walked and looked at
// on the scan's own thread.
class Pieces {
  public:
    Pieces(platform::InFile& file, std::size_t listed, const Work& work, const Scanner::Reading& reading)
        : m_file(file),
          m_work(work),
          m_threads(threads(file, reading)),
          // A message with a section carries twice as much to the scan: its pieces are half as long;
          // so are the pieces of a scan on its own thread, whose two buffers take the place of one.
          m_walk(file,
                 work.extras.headers || !m_threads ? std::max<std::size_t>(reading.pieceBytes / 2, 1)
                                                   : reading.pieceBytes,
                 !m_threads, listed, MessageLines::kMostMessages) {
        if (!m_threads) return;
        m_walker = std::thread([this] { guarded([this] { walk(); }); });
        // The sections are found in file order beside the walk, which stays as fast as without them.
        if (m_work.extras.headers) m_finder = std::thread([this] { guarded([this] { findAll(); }); });
        for (unsigned i = 0; i < m_threads; ++i)
            m_lookers.emplace_back([this] { guarded([this] { lookAll(); }); });
    }
    ~Pieces() {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        notifyAll();
        if (m_walker.joinable()) m_walker.join();
        if (m_finder.joinable()) m_finder.join();
        for (std::thread& t : m_lookers) t.join();
    }
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;

    // The next piece looked at, or nullptr at the end; the one before it is done with.
    Piece* next() {
        if (m_threads) return nextFromThreads();
        auto file = m_walk.next(m_current ? std::move(m_current->file) : nullptr);
        if (!file) return nullptr;
        if (!m_current) m_current = std::make_unique<Piece>();
        m_current->file = std::move(file);
        findSections(*m_current, m_work.extras.headers, m_asked);
        prepare(*m_current, m_current->file->at(m_current->file->first()), m_work);
        return m_current.get();
    }
    // Once next() has given nullptr.
    const WalkEnd& end() const { return m_walk.end(); }

    // The threads that look at pieces beside the walk's; 0 for none.
    static unsigned lookers(std::int64_t fileSize, const Scanner::Reading& reading) {
        const unsigned cores = std::thread::hardware_concurrency();
        // A smaller file is scanned on the scan's thread alone: the threads would cost more than
        // they save.
        if (cores < 2 || fileSize < reading.threadsFrom) return 0;
        return std::clamp(cores - 2, 1u, kMostLookers);
    }

  private:
    static constexpr unsigned kMostLookers = 3;
    // Pieces walked ahead of the scan at most, so that what is read ahead stays small.
    static constexpr std::size_t kAhead = 10;
    // A walk that has filled the pieces ahead goes on once this many are free again: a thread is
    // woken for several pieces, not for each, since each waking costs the scan's thread (which
    // wakes it) more than its listing of a piece's first messages.
    static constexpr std::size_t kRefill = 7;

    unsigned threads(const platform::InFile& file, const Scanner::Reading& reading) const {
        if (!file.readsAt()) return 0;
        return lookers(file.size(), reading);
    }

    template <typename F>
    void guarded(const F& f) {
        try {
            f();
        } catch (...) {
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                if (!m_failure) m_failure = std::current_exception();
            }
            notifyAll();
        }
    }

    void notifyAll() {
        m_room.notify_all();
        m_toFind.notify_all();
        m_toLook.notify_all();
        m_ready.notify_all();
    }

    Piece* nextFromThreads() {
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_current) m_spares.push_back(std::move(m_current));
        m_ready.wait(hold, [this] {
            return m_failure || (!m_queue.empty() && m_queue.front()->ready) || (m_walked && m_queue.empty());
        });
        if (m_failure) std::rethrow_exception(m_failure);
        if (m_queue.empty()) return nullptr;
        const bool refill = m_queue.size() == kAhead - kRefill + 1;
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        hold.unlock();
        if (refill) m_room.notify_one();
        return m_current.get();
    }

    void walk() {
        for (;;) {
            std::unique_ptr<Piece> piece;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                if (m_queue.size() >= kAhead)
                    m_room.wait(hold, [this] { return m_stop || m_queue.size() <= kAhead - kRefill; });
                if (m_stop) return;
                if (!m_spares.empty()) {
                    piece = std::move(m_spares.back());
                    m_spares.pop_back();
                }
            }
            if (!piece) piece = std::make_unique<Piece>();
            piece->file = m_walk.next(std::move(piece->file));
            piece->taken = piece->ready = piece->unread = false;
            piece->sectioned = !m_work.extras.headers;
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                if (!piece->file) {
                    m_walked = true;
                } else {
                    m_queue.push_back(std::move(piece));
                }
            }
            if (m_walked) {
                notifyAll();
                return;
            }
            if (m_work.extras.headers) {
                m_toFind.notify_one();
            } else {
                m_toLook.notify_one();
            }
        }
    }

    void findAll() {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            Piece* piece = nullptr;
            m_toFind.wait(hold, [this, &piece] {
                if (m_stop || m_failure) return true;
                for (const auto& p : m_queue) {
                    if (!p->sectioned) {
                        piece = p.get();
                        return true;
                    }
                }
                return m_walked;
            });
            if (!piece) return;
            if (!m_rooms.empty()) {
                m_rooms.back().swap(*piece);
                m_rooms.pop_back();
            }
            hold.unlock();
            findSections(*piece, m_work.extras.headers, m_asked);
            hold.lock();
            piece->sectioned = true;
            // Told with the lock let go, so that the thread woken does not wait for it at once.
            hold.unlock();
            m_toLook.notify_one();
            hold.lock();
        }
    }

    void lookAll() {
        // Room for a piece, as it comes: only what is read into it is touched.
        std::unique_ptr<char[]> bytes;
        std::size_t room = 0;
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            Piece* piece = nullptr;
            m_toLook.wait(hold, [this, &piece] {
                if (m_stop || m_failure) return true;
                for (const auto& p : m_queue) {
                    if (p->sectioned && !p->taken) {
                        piece = p.get();
                        return true;
                    }
                }
                return m_walked &&
                       std::all_of(m_queue.begin(), m_queue.end(), [](const auto& p) { return p->taken; });
            });
            if (!piece) return;
            piece->taken = true;
            hold.unlock();
            const std::int64_t from = piece->file->first();
            const std::int64_t n = piece->file->end() - from;
            if (room < static_cast<std::size_t>(n)) {
                room = static_cast<std::size_t>(n);
                bytes.reset(new char[room]);
            }
            if (m_file.readAt(from, bytes.get(), n) == n) {
                prepare(*piece, reinterpret_cast<const unsigned char*>(bytes.get()), m_work);
            } else {
                piece->unread = true;
            }
            hold.lock();
            if (m_work.extras.headers) m_rooms.emplace_back().swap(*piece);
            piece->ready = true;
            // The scan waits for the first piece alone.
            if (piece == m_queue.front().get()) {
                hold.unlock();
                m_ready.notify_one();
                hold.lock();
            }
        }
    }

    platform::InFile& m_file;
    const Work& m_work;
    unsigned m_threads;  // that look at pieces, beside the walk's; 0 for none
    PieceWalk m_walk;
    std::int64_t m_asked = 0;          // the finder's: messages whose sections were asked for
    std::unique_ptr<Piece> m_current;  // the scan's

    std::mutex m_lock;
    // For the walk: room ahead of the scan; for the finder and the lookers: a piece to work on;
    // for the scan: its next piece ready. Each also when the walk has ended or all stop.
    std::condition_variable m_room;
    std::condition_variable m_toFind;
    std::condition_variable m_toLook;
    std::condition_variable m_ready;
    std::deque<std::unique_ptr<Piece>> m_queue;    // walked, in file order, not yet the scan's
    std::vector<std::unique_ptr<Piece>> m_spares;  // the scan is done with them
    std::vector<SectionRoom> m_rooms;              // of pieces looked at, for the finder
    bool m_walked = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_walker;
    std::thread m_finder;
    std::vector<std::thread> m_lookers;
};

}  // namespace

bool Scanner::readsOnThreads(std::int64_t fileSize) {
    return Pieces::lookers(fileSize, Reading{}) > 0;
}

ScanResult Scanner::scan(std::shared_ptr<platform::InFile> file, std::string_view userName,
                         const Progress& progress, const ScanExtras& extras) {
    namespace h = header;
    ScanResult result;
    if (!file || file->size() <= h::kSize) return result;
    result.found = true;
    result.fileSize = file->size();
    const std::int64_t size = file->size();

    // Per conference number: its entry in the conference table (-1 none, -2 not looked up yet),
    // and whether its description is known to be listed.
    std::vector<int> tableEntry(65536, -2);
    std::vector<bool> listed(65536, false);
    ConferenceTable& table = m_target.conferences;
    table.clearCounts();
    std::vector<std::string>& listedConferences = m_target.listedConferences;
    const auto less = [](const std::string& a, const std::string& b) {
        return platform::text::compareIgnoringCase(a, b) < 0;
    };

    std::int64_t count = 0;
    int previousConference = -1;
    // The conference last found in the table: one it does not list is shown under it.
    int found = table.lastFound();
    int lastWidth = -1;
    auto drawBar = [&](std::int64_t position) {
        const int w = static_cast<int>(position * kBarWidth / size);
        // Drawing the same bar again changes nothing on screen.
        if (w != lastWidth && progress) progress(w);
        lastWidth = w;
    };

    // Room for as many messages as the file could hold, a block each: what is not used is never
    // touched, so it costs no memory, and the lists never move to grow or to shrink.
    const auto most = static_cast<std::size_t>(size / h::kBlockSize);
    MessageIndex& index = m_target.index;
    index.reserve(static_cast<std::size_t>(index.size()) + most);
    m_target.lines.reserve(static_cast<std::size_t>(m_target.lines.count()) + most);

    // A message into the index and the conference list.
    const auto list = [&](const MessageRecord& record) {
        const int conference = record.conference;
        if (conference != previousConference) {
            previousConference = conference;
            const auto c = static_cast<std::size_t>(conference);
            if (tableEntry[c] == -2) tableEntry[c] = table.find(conference);
            if (tableEntry[c] >= 0) found = tableEntry[c];
            if (!listed[c]) {
                const std::string description =
                    found < 0 ? std::to_string(conference) : table[found].description;
                // The list is kept in its sorted order: a description listed already, ignoring
                // case, lies where it would be put.
                const auto place =
                    std::lower_bound(listedConferences.begin(), listedConferences.end(), description, less);
                if (place == listedConferences.end() ||
                    !platform::text::equalsIgnoringCase(*place, description)) {
                    const auto at = static_cast<MessageIndex::Index>(place - listedConferences.begin());
                    listedConferences.insert(place, description);
                    index.insertConferenceFirst(at, index.size());
                }
                // A number of the control file always has the same description.
                if (tableEntry[c] >= 0) listed[c] = true;
            }
        }
        index.add(record);
        if (const int entry = tableEntry[static_cast<std::size_t>(conference)]; entry >= 0)
            table.count(entry, record.has(flag::kPersonal));
    };

    const Work work{userName, extras};
    Pieces pieces(*file, static_cast<std::size_t>(index.size()), work, m_reading);
    bool unread = false;
    while (Piece* piece = pieces.next()) {
        if (piece->unread) {
            unread = true;
            break;
        }
        const std::vector<FilePiece::Message>& messages = piece->file->messages;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            list(piece->records[i]);
            ++count;
            if (count % 10 == 0) drawBar(messages[i].end());
        }
        m_target.lines.add(piece->lines, piece->texts);
    }
    table.setLastFound(found);
    // Which message answers which is known once HEADERS.DAT is read to its end.
    if (extras.headers) {
        for (const HeadersDat::Answer& a : extras.headers->answers())
            index.setInReplyTo(index.find(a.from), a.to);
    }
    if (unread) {
        result.readError = true;
    } else {
        const WalkEnd& end = pieces.end();
        result.cutShort = end.cutShort;
        result.skippedBlocks = end.skipped;
        result.readError = end.readError;
        drawBar(end.position > size ? size : end.position);
    }
    result.messages = count;
    return result;
}

ScanResult scanInto(HeaderLists& lists, Place& state, std::shared_ptr<platform::InFile> file,
                    std::string_view userName, const Scanner::Progress& progress, const ScanExtras& extras) {
    const ScanResult result = Scanner(lists.target()).scan(std::move(file), userName, progress, extras);
    showScan(lists, state, result);
    return result;
}

void showScan(HeaderLists& lists, Place& state, const ScanResult& result) {
    lists.showConferences();
    if (lists.firstScan) lists.pendingNames.keep(lists.lines);
    lists.firstScan = false;
    state.setMessageCount(static_cast<Place::Index>(result.messages));
}

std::string currentFilePath(platform::Files& files, const settings::Paths& paths, const Place& state) {
    return sourceFilePath(files, paths, state.source, state.currentFile);
}

std::string sourceFilePath(platform::Files& files, const settings::Paths& paths, SourceKind kind,
                           const std::string& file) {
    if (file.empty()) return {};
    const std::string dir = kind == SourceKind::Folder ? paths.home() : paths.text(settings::Paths::kWork);
    if (auto found = files.lookup(dir, file)) return *found;
    return platform::joinPath(dir, file);
}

void resetHeaderLists(HeaderLists& lists, Place& state) {
    lists.conferences.clear();
    lists.listedConferences.clear();
    // The first scan's names and subjects are made before its texts go.
    lists.fillNameLists();
    lists.lines.clear();
    lists.index.clear();
    for (platform::ListModel* view : {&lists.messages, &lists.firstMessages, &lists.offsets, &lists.personal})
        view->setSelection(-1);
    state.reset();
}

void countPersonalMail(HeaderLists& lists, Place& state) {
    lists.index.listPersonal();
    state.setPersonalCount(static_cast<Place::Index>(lists.index.personal().size()));
}

}  // namespace packet
