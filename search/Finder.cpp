// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Finder.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "packet/MessageLine.h"
#include "packet/MessageWalk.h"
#include "platform/Cp437.h"

namespace search {

namespace h = packet::header;
using Index = packet::MessageIndex::Index;

// A row takes part when it has text and is ticked, or when q.all is set; an empty text never does,
// ticked or not. Each header text is kept in both encodings so that a line is searched in its own,
// without converting the line.
Rows::Rows(const Query& q) : m_every(q.matchEvery) {
    const auto takes = [&q](const std::string& text, bool ticked) {
        return !text.empty() && (q.all || ticked);
    };
    const auto take = [this, &takes](const std::string& text, Encoding encoding, bool ticked) {
        if (!takes(text, ticked)) return;
        if (encoding == Encoding::Utf8) {
            m_header.push_back({platform::cp437::fromUtf8(text), text});
        } else {
            m_header.push_back({text, platform::cp437::toUtf8(text)});
        }
    };
    // The order of the test: To, From, Subject.
    take(q.to, q.toEncoding, q.toTicked);
    take(q.from, q.fromEncoding, q.fromTicked);
    take(q.subject, q.subjectEncoding, q.subjectTicked);
    m_body = takes(q.body, q.bodyTicked);
    // The body counts as one row beside the header texts; zero means that there is nothing to look
    // for.
    m_count = static_cast<int>(m_header.size()) + (m_body ? 1 : 0);
}

// The texts are compared byte for byte, case included, and anywhere in the line rather than within
// one field. A text without a CP437 form cannot be found in a CP437 line, so it adds no hit there.
int Rows::headerHits(std::string_view line, Encoding encoding) const {
    int hits = 0;
    for (const Text& t : m_header) {
        const std::string* text = encoding == Encoding::Utf8 ? &t.utf8 : t.cp437 ? &*t.cp437 : nullptr;
        if (text && line.find(*text) != std::string_view::npos) {
            ++hits;
            // Stopping early makes the result 0 or 1, which is enough for matches() when one row
            // suffices; when every row must match, the full count is needed.
            if (!m_every) break;  // one is enough
        }
    }
    return hits;
}

// With To, Subject and a body kept and m_every set, headerHits must be 2 and the body must hit;
// without m_every any one of the three will do.
bool Rows::matches(int headerHits, bool bodyHit) const {
    if (m_count == 0) return false;
    if (m_every) return headerHits == headerRows() && (!m_body || bodyHit);
    return headerHits > 0 || bodyHit;
}

namespace {

// Bodies of a listed source are walked in parts of about this many bytes.
constexpr std::int64_t kPartBytes = 4 << 20;

struct Task {
    int source = 0;
    std::string path;
    // A part of the listed source, by ordinals (first <= ordinal < end); -1: the whole file,
    // walked from its start.
    Index first = -1;
    Index end = -1;
    bool detectUtf8 = false;  // a walked file's: as SourceFile's
};

// There is one result for each task, written only by the worker that took the task, so no lock is
// needed.
struct TaskResult {
    std::vector<std::pair<Index, std::string>> bodyHits;  // a listed part: ordinal, line
    std::vector<Hit> hits;                                // a walked file
    bool missing = false;
    std::string error;
};

// `blocks` counts the header too: 3 gives a body of two blocks. The max keeps a count of 0 from
// turning into a huge size. The view points into the message's bytes and owns nothing.
std::string_view bodyOf(const unsigned char* message, int blocks) {
    return {reinterpret_cast<const char*>(message) + h::kSize,
            static_cast<std::size_t>(std::max(blocks - 1, 0)) * h::kBlockSize};
}

}  // namespace

// A thread count of 0 means one for each hardware thread; hardware_concurrency() may itself return
// 0, hence the lower bound of 1.
Finder::Finder(platform::Files& files, const Query& query, unsigned threads)
    : m_files(files),
      m_rows(query),
      m_pattern(query.body),
      m_threads(threads ? threads : std::max(1u, std::thread::hardware_concurrency())) {}

// The work is cut into tasks, workers read the bodies and files while this thread tests the listed
// header lines, and after the join the results are merged in task order. The listed source comes
// first and the other files follow in the order given, whichever thread finishes first.
Found Finder::run(const ListedSource* current, const std::vector<SourceFile>& others) {
    Found found;
    if (!m_rows.any()) return found;
    std::vector<Task> tasks;
    const packet::MessageIndex* index = current ? &current->index : nullptr;
    // Only ordinals that both the index and the lines have are used, so that either can be read
    // with the same number.
    const Index listed = current ? std::min<Index>(index->size(), current->lines.count()) : 0;
    if (current) {
        found.sources.push_back(current->name);
        // Without a body row the listed source needs no task: its header lines are already in
        // memory.
        if (m_rows.body()) {
            std::int64_t bytes = 0;
            Index first = 0;
            for (Index i = 0; i < listed; ++i) {
                bytes += (*index)[i].blocks * std::int64_t{h::kBlockSize};
                // A part closes with the message that brings it to 4 MiB, so it can be larger by
                // most of that message. Three messages of 3 MiB give the parts 0 to 2 and 2 to 3,
                // with the end left out.
                if (bytes >= kPartBytes || i + 1 == listed) {
                    tasks.push_back({0, current->path, first, i + 1});
                    first = i + 1;
                    bytes = 0;
                }
            }
        }
    }
    for (const SourceFile& other : others) {
        // The source number is the size of found.sources before the name is added, so the push has
        // to come after this line. The -1 marks a file walked whole.
        tasks.push_back({static_cast<int>(found.sources.size()), other.path, -1, -1, other.detectUtf8});
        found.sources.push_back(other.name);
    }

    // Sized before a thread starts and not resized afterwards, since the workers hold references
    // into it.
    std::vector<TaskResult> results(tasks.size());
    const auto work = [&](const Task& task, TaskResult& out) {
        if (!m_files.exists(task.path)) {
            out.missing = true;
            return;
        }
        std::string why;
        auto file = m_files.openRead(task.path, why);
        if (!file) {
            out.error = task.path + ": " + why;
            return;
        }
        const bool part = task.first >= 0;
        const std::int64_t from = part ? (*index)[task.first].offset() : h::kSize;
        // For a part this is where its last message begins, which is why the loop below tests with
        // <=.
        const std::int64_t last = part ? (*index)[task.end - 1].offset() : file->size();
        // The distance between the two offsets leaves out the last message itself, so 64 KiB are
        // added for it; 8 MiB is the upper limit.
        packet::BlockStream in(*file, part ? std::min<std::int64_t>(last - from + (1 << 16), kPartBytes * 2)
                                           : std::int64_t{1} << 20);
        packet::MessageWalk walk = part ? packet::MessageWalk(in, from) : packet::MessageWalk(in);
        packet::MessageWalk::Message m;
        Index ordinal = task.first;
        while (walk.next(m) && m.offset <= last) {
            const unsigned char* bytes = walk.bytes(m);
            if (!bytes) break;
            if (part) {
                // The walk gives what the scan listed; a file changed since is looked up.
                if (ordinal >= task.end || (*index)[ordinal].offset() != m.offset)
                    ordinal = index->find(m.offset);
                if (ordinal < 0) continue;
                const Encoding enc = (*index)[ordinal].encoding();
                const std::string_view body = bodyOf(bytes, m.blocks);
                const std::size_t at = m_pattern.find(body, enc);
                if (at != BodyPattern::kNone) out.bodyHits.emplace_back(ordinal, lineAround(body, at, enc));
                ++ordinal;
                continue;
            }
            const std::string line =
                packet::messageLine(h::fieldView(m.header, h::kFrom), h::fieldView(m.header, h::kTo),
                                    h::fieldView(m.header, h::kSubject));
            const std::string_view body = bodyOf(bytes, m.blocks);
            // The message's character set as its scan judges it, for its header as for its body.
            const Encoding enc =
                task.detectUtf8 && packet::isUtf8Body(body) ? Encoding::Utf8 : Encoding::Cp437;
            const int headerHits = m_rows.headerHits(line, enc);
            // Without a body row `at` stays kNone, which matches() then reads as no body hit.
            std::size_t at = BodyPattern::kNone;
            if (m_rows.body()) at = m_pattern.find(body, enc);
            if (!m_rows.matches(headerHits, at != BodyPattern::kNone)) continue;
            Hit hit;
            hit.source = task.source;
            hit.offset = m.offset;
            hit.line = line;
            hit.lineEncoding = hit.bodyEncoding = enc;
            if (at != BodyPattern::kNone) {
                hit.bodyHit = true;
                hit.bodyLine = lineAround(body, at, enc);
            }
            out.hits.push_back(std::move(hit));
        }
        // Hits collected before the failure stay in the result beside the error.
        if (walk.readError()) out.error = task.path + ": a read failed";
    };

    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        // fetch_add returns the old value, so each index goes to one worker, and a worker ends
        // when it draws one past the last task.
        for (std::size_t t; (t = next.fetch_add(1)) < tasks.size();) {
            try {
                work(tasks[t], results[t]);
            } catch (const std::exception& e) {
                // An exception that left the thread's function would end the program; here it
                // becomes the error of its task and the worker goes on with the next.
                results[t].error = tasks[t].path + ": " + e.what();
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads start than there are tasks, and none when only listed header lines are to be
    // tested.
    const auto count = std::min<std::size_t>(m_threads, tasks.size());
    for (std::size_t i = 0; i < count; ++i) threads.emplace_back(worker);

    // Meanwhile the lines of the listed source, here: they are the list's.
    std::vector<std::uint8_t> headerHits;
    if (current) {
        // At most three header rows exist, so a byte holds the count.
        headerHits.resize(static_cast<std::size_t>(listed));
        for (Index i = 0; i < listed; ++i)
            headerHits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
                m_rows.headerHits(current->lines.textAt(i), current->lines.encodingAt(i)));
    }
    // The merge reads the results without a lock, and the workers use this function's locals by
    // reference, so the join has to come first.
    for (std::thread& t : threads) t.join();

    // One counter serves both loops: the first stops at the first whole file and the second goes
    // on from there.
    std::size_t t = 0;
    if (current) {
        // The parts come in ordinal order, and so do their hits.
        std::vector<std::pair<Index, std::string>*> bodyHits;
        for (; t < tasks.size() && tasks[t].first >= 0; ++t) {
            if (results[t].missing) found.missing.push_back(current->name);
            if (found.error.empty()) found.error = results[t].error;
            for (auto& b : results[t].bodyHits) bodyHits.push_back(&b);
        }
        // Both sides ascend, so b only moves forward. With body hits at ordinals 2 and 5, b passes
        // to the second at i = 3 and waits there until i = 5.
        std::size_t b = 0;
        for (Index i = 0; i < listed; ++i) {
            while (b < bodyHits.size() && bodyHits[b]->first < i) ++b;
            const bool bodyHit = b < bodyHits.size() && bodyHits[b]->first == i;
            if (!m_rows.matches(headerHits[static_cast<std::size_t>(i)], bodyHit)) continue;
            Hit hit;
            hit.offset = (*index)[i].offset();
            hit.line = current->lines.textAt(i);
            hit.lineEncoding = current->lines.encodingAt(i);
            hit.bodyEncoding = (*index)[i].encoding();
            if (bodyHit) {
                hit.bodyHit = true;
                hit.bodyLine = std::move(bodyHits[b]->second);
            }
            found.hits.push_back(std::move(hit));
        }
        // Each part of a source that is gone says so: once is enough.
        if (!found.missing.empty()) found.missing.resize(1);
    }
    for (; t < tasks.size(); ++t) {
        if (results[t].missing)
            found.missing.push_back(found.sources[static_cast<std::size_t>(tasks[t].source)]);
        // Only the first error in task order is kept; hits of the other tasks are still taken
        // over.
        if (found.error.empty()) found.error = results[t].error;
        for (Hit& hit : results[t].hits) found.hits.push_back(std::move(hit));
    }
    return found;
}

}  // namespace search
