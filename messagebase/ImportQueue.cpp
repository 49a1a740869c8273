// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebase/ImportQueue.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "messagebase/PacketDirectory.h"
#include "platform/DiskFiles.h"

namespace messagebase {

namespace {

// A packet's messages passed on as they come, with the span of numbers each conference has.
class SpansOf final : public MessageFeed {
  public:
    // Keeps a reference, so the feed must outlive this object.
    explicit SpansOf(MessageFeed& feed) : m_feed(feed) {}
    bool next(Message& m) override {
        if (!m_feed.next(m)) return false;
        if (m.number != 0) {
            // Numbers 7, 3 and 9 in one conference give the span 3 to 9, gaps included. Replies,
            // with number 0, are left out, as they would pull the start down to 0.
            auto [it, fresh] = m_spans.try_emplace(m.conference, Span{m.conference, m.number, m.number});
            if (!fresh) {
                it->second.first = std::min(it->second.first, m.number);
                it->second.last = std::max(it->second.last, m.number);
            }
        }
        return true;
    }
    double done() const override { return m_feed.done(); }
    std::string error() const override { return m_feed.error(); }
    // One span for each conference with a numbered message, by ascending conference; whole only
    // after the feed has been read to its end.
    std::vector<Span> spans() const {
        std::vector<Span> out;
        for (const auto& [conference, span] : m_spans) out.push_back(span);
        return out;
    }

  private:
    MessageFeed& m_feed;
    std::map<int, Span> m_spans;
};

}  // namespace

// The thread starts in the body, when all members exist, because run() uses them at once. `opened`
// may therefore be called before the constructor has returned.
ImportQueue::ImportQueue(std::string basePath, Unpack unpack, std::string scratch, Done done,
                         Progress progress, OpenOptions options, Opened opened)
    : m_basePath(std::move(basePath)),
      m_unpack(std::move(unpack)),
      m_scratch(std::move(scratch)),
      m_done(std::move(done)),
      m_progress(std::move(progress)),
      m_options(std::move(options)),
      m_opened(std::move(opened)) {
    m_thread = std::thread([this] { run(); });
}

// Jobs still waiting are worked off before the join returns, and their callbacks still come, so
// what those use must live until then. It must not run on the queue's own thread, which cannot
// join itself.
ImportQueue::~ImportQueue() {
    stopFiles();
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex: otherwise the thread could find it false, miss the wake-up and then
        // sleep for good.
        m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ImportQueue::add(ImportJob job) {
    {
        const std::lock_guard lock(m_mutex);
        if (job.kind == ImportJob::Kind::Files) m_stopFiles = false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void ImportQueue::stopFiles() {
    // A job of files that waits still runs, to be stopped at its first packet and told.
    m_stopFiles = true;
}

// An empty queue is not enough, since run() takes a job out before it works on it.
bool ImportQueue::idle() {
    const std::lock_guard lock(m_mutex);
    return m_jobs.empty() && !m_busy;
}

// Must not be called from the callbacks: m_busy stays true while they run, so the wait would never
// end.
void ImportQueue::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

// m_base is used only here and in work(), both on this thread, so it needs no lock. The mutex is
// held just for the queue and its flags, not during work or callbacks, which may therefore call
// add().
void ImportQueue::run() {
    const OpenResult opened = m_base.open(m_basePath, m_options);
    // Its marks are taken; a base made again later takes none a second time.
    m_options.oldMarks.clear();
    if (m_opened) m_opened(opened);
    {
        const std::lock_guard lock(m_mutex);
        m_busy = false;
    }
    m_idle.notify_all();
    for (;;) {
        ImportJob job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            // Waking without a job means the queue is ending; while jobs are left, m_ending alone
            // does not end the loop.
            if (m_jobs.empty()) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock that took the job out, so no one sees an empty queue and an
            // idle thread while it is still to be done.
            m_busy = true;
        }
        const ImportDone done = work(job);
        // Told before the queue says it is idle, so that whoever waits for it sees what came.
        if (m_done) m_done(done);
        {
            const std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
    m_base.close();
}

ImportDone ImportQueue::work(ImportJob& job) {
    ImportDone done;
    done.kind = job.kind;
    done.tag = job.tag;
    platform::DiskFiles files;
    std::string why;
    // The base is closed here when its first open failed or an earlier job found it damaged; each
    // job then tries once more.
    if (!m_base.isOpen()) {
        const OpenResult opened = m_base.open(m_basePath, m_options);
        if (!opened.ok) {
            done.result.status = ImportResult::Status::Failed;
            done.result.error = opened.error;
            // The job's directory is removed even though its import never began.
            if (job.kind == ImportJob::Kind::Packet && !job.directory.empty())
                files.removeTree(job.directory, why);
            return done;
        }
    }
    switch (job.kind) {
        case ImportJob::Kind::Packet: {
            PacketDirectory packet;
            if (packet.open(files, job.directory, job.packetName, why)) {
                SpansOf spans(packet);
                done.result = m_base.import(packet.head(), spans);
                // The spans are asked for only after the import, which fills them as it draws
                // messages through the feed.
                if (done.result.ok() && !job.board.empty())
                    done.read = m_base.readIn(job.board, spans.spans());
            } else {
                done.result.status = ImportResult::Status::Failed;
                done.result.error = why;
            }
            // The result has its own copy of `why` by now, so an error in removing the directory
            // does not replace it.
            files.removeTree(job.directory, why);
            break;
        }
        case ImportJob::Kind::Marks:
            done.result.status = m_base.setRead(job.board, job.marks) ? ImportResult::Status::Done
                                                                      : ImportResult::Status::Failed;
            if (!done.result.ok()) done.result.error = m_base.lastError();
            break;
        case ImportJob::Kind::Files: {
            using Clock = std::chrono::steady_clock;
            Clock::time_point told{};
            FilesProgress where;
            where.files = job.paths.size();
            done.filesGiven = job.paths.size();
            ImportOptions options;
            // The flag itself is handed over, not its value, so stopFiles() can reach an import
            // that is under way.
            options.stop = &m_stopFiles;
            options.progress = [&](const ImportProgress& p) {
                where.done = p.done;
                // A bar needs no more than a few changes a second.
                if (m_progress && Clock::now() - told > std::chrono::milliseconds(100)) {
                    told = Clock::now();
                    // The running packet's count goes into a copy; added to `where` it would be
                    // counted again at every call. With 120 from earlier packets and 30 so far,
                    // 150 is shown.
                    FilesProgress shown = where;
                    shown.added += p.added;
                    m_progress(shown);
                }
                return true;
            };
            done.files =
                importFiles(m_base, files, job.paths, m_unpack, m_scratch, options, [&](const FileImport& f) {
                    ++where.file;
                    where.done = 0;
                    where.added += f.result.added;
                    // Not held back by the 100 ms limit, so the end of each file is told.
                    if (m_progress) m_progress(where);
                });
            done.result.status =
                done.files.stopped ? ImportResult::Status::Stopped : ImportResult::Status::Done;
            // A packet that merely failed is told in done.files and leaves the job Done. A full
            // disk or a damaged base becomes the result of the whole job, and Damaged also closes
            // the base below.
            for (const FileImport& f : done.files.files) {
                if (f.result.status == ImportResult::Status::DiskFull ||
                    f.result.status == ImportResult::Status::Damaged) {
                    done.result = f.result;
                    break;
                }
            }
            break;
        }
    }
    // A damaged file is opened again (moved aside first) by the window; this connection lets go.
    if (done.result.status == ImportResult::Status::Damaged) m_base.close();
    return done;
}

}  // namespace messagebase
