// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BaseKeeper.h"

#include <algorithm>
#include <set>

#include "app/ImportDialog.h"
#include "packet/Intake.h"
#include "platform/DiskFiles.h"
#include "platform/Leftovers.h"
#include "platform/WaitingLauncher.h"
#include "resources/Ids.h"

namespace app {

using platform::Buttons;
using settings::Paths;

namespace {

// The directory the work directory lies in, where the base's private copies go.
std::string besideWork(const settings::Paths& paths) {
    // Trailing slashes go first, so that "/a/work/" and "/a/work" both give "/a"; the size test
    // keeps a lone "/" from being emptied.
    std::string work = paths.text(Paths::kWork);
    while (work.size() > 1 && work.back() == '/') work.pop_back();
    const std::size_t slash = work.rfind('/');
    // "/a/work" gives "/a", "/work" gives "/" rather than an empty string, and a bare "work" or an
    // empty setting gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : work.substr(0, slash);
}

// The unarchiver on a packet file, waited for on the calling thread, with nothing shown.
messagebase::Unpack unpackWith(std::string unarchiver) {
    // The function owns its copy of the unarchiver setting and holds nothing of the keeper, so the
    // queue's thread can call it without touching the window's state. A setting changed later does
    // not reach it.
    return [unarchiver = std::move(unarchiver)](const std::string& packet, const std::string& into,
                                                std::string& why) {
        // Made anew for each call, so that no file or launcher object is shared with the window's
        // thread.
        platform::DiskFiles files;
        platform::WaitingLauncher launcher;
        const auto started = packet::startUnpacking(files, launcher, unarchiver, packet, into, why);
        if (!started) return false;
        const platform::Launcher::Ended ended = launcher.waitForEnd(started->handle);
        if (ended.ok()) return true;
        // The command may be empty, and front() on an empty one would be undefined, hence the
        // test.
        why = platform::endReason(ended, started->command.empty() ? std::string() : started->command.front());
        return false;
    };
}

// Packet tags count up from 1, so these negative tags can never equal m_packetTag.
constexpr int kFilesTag = -1;
constexpr int kMarksTag = -2;

}  // namespace

// The run and the host are held by reference and must outlive the keeper; the services are copied.
BaseKeeper::BaseKeeper(RunState& run, const platform::Services& services, platform::WindowHost& host)
    : m_run(run), m_services(services), m_host(host) {}

// The flag falls first: reports already posted to the window but not yet run hold a share of it,
// find it false and leave the destroyed keeper alone.
BaseKeeper::~BaseKeeper() {
    *m_alive = false;
    // This must come before the queue goes, because passMarks does nothing without one, and the
    // last marks would be lost.
    passMarks();
    // The queue finishes the packets and marks it was given before its thread ends.
    m_queue.reset();
}

void BaseKeeper::bind(platform::CommandTable& commands) {
    commands.on(resources::cmd::kImportOldPackets, [this] { importOldPackets(); });
}

// Returns before the base is open. The result comes later through opened(), and until then jobs
// can already be added to the queue.
void BaseKeeper::open() {
    if (leftOut) return;
    const std::string home = m_run.paths.home();
    // The base's thread opens it, and makes it when it is new: the start goes on meanwhile.
    messagebase::OpenOptions options = importOptions;
    // Set on the local copy, so importOptions stays as the caller left it.
    options.oldMarks = platform::joinPath(home, packet::ReadMarks::kFileName);
    const std::string path = platform::joinPath(home, messagebase::Base::kFileName);
    // The three callbacks do no work themselves: each posts to the window's host, so that the
    // keeper's state changes in one place. The report is copied into the posted function, because
    // the reference ends with the call. The alive flag is tested when the posted function runs,
    // not when it is posted, since the keeper may go in between.
    m_queue = std::make_unique<messagebase::ImportQueue>(
        path, unpackWith(m_run.paths.text(Paths::kUnarchiver)), besideWork(m_run.paths),
        [this, alive = m_alive](const messagebase::ImportDone& d) {
            m_host.post([this, alive, d] {
                if (*alive) done(d);
            });
        },
        [this, alive = m_alive](const messagebase::FilesProgress& p) {
            m_host.post([this, alive, p] {
                if (*alive) filesProgress(p);
            });
        },
        options,
        [this, alive = m_alive](const messagebase::OpenResult& r) {
            m_host.post([this, alive, r] {
                if (*alive) opened(r);
            });
        });
}

// Runs by way of the host once the queue's thread has tried to open the base. A base moved aside
// is told of even when opening fails afterwards.
void BaseKeeper::opened(const messagebase::OpenResult& r) {
    const std::string path = platform::joinPath(m_run.paths.home(), messagebase::Base::kFileName);
    if (!r.movedAside.empty()) {
        m_services.ui.messageBox(
            "The message base " + path + "\r\nwas moved to " + r.movedAside + ":\r\n" + r.whyMoved +
                ".\r\nA new one is made from the packets kept in\r\n" + m_run.paths.text(Paths::kPackets) +
                ", " + m_run.paths.text(Paths::kReplies) + " and " + m_run.paths.text(Paths::kBackups) + ".",
            "Quorvale", Buttons::Ok);
    }
    std::string error = r.error;
    // The window's own connection opens only after the queue has reported success, so the two do
    // not race to make the file. A failure of either connection ends in the same branch below.
    if (r.ok) {
        const messagebase::OpenResult mine = m_run.base.open(path);
        if (!mine.ok) error = mine.error;
    }
    if (!error.empty()) {
        m_services.ui.messageBox(
            error + ".\r\nQuorvale goes on without it: the read marks of this run are not kept.", "Quorvale",
            Buttons::Ok);
        // From here on a null m_queue is the sign that there is no base: keepsMarks() turns false,
        // and passMarks, packetOpened and rebuildIfNew return at once.
        m_run.base.close();
        // What it was given fails at once; its thread ends with it.
        m_queue.reset();
        return;
    }
    // The base may be open before or after the start-up's packet step is over. Whichever comes
    // second starts the rebuild: here when m_startedUp is already set, else in the later call of
    // rebuildIfNew.
    m_created = r.created;
    if (m_startedUp) rebuildIfNew();
}

void BaseKeeper::rebuildIfNew() {
    // Set before the early return, so that opened() knows the packet step is past even if the base
    // is not there yet.
    m_startedUp = true;
    if (!m_queue || !m_created) return;
    // Cleared before the packets are looked for, so one new base is rebuilt at most once, even
    // when nothing was kept.
    m_created = false;
    messagebase::ImportJob job;
    job.kind = messagebase::ImportJob::Kind::Files;
    job.tag = kFilesTag;
    job.paths = keptPackets();
    if (job.paths.empty()) return;
    // While this is set, importOldPackets shows the running import instead of adding a second one;
    // done() clears it.
    m_filesRunning = true;
    m_queue->add(std::move(job));
}

std::vector<std::string> BaseKeeper::keptPackets() {
    platform::Files& files = m_services.files;
    std::vector<std::string> out;
    const auto add = [&](const std::string& dir, std::string_view pattern) {
        for (const std::string& name : files.find(dir, pattern)) out.push_back(platform::joinPath(dir, name));
    };
    add(m_run.paths.text(Paths::kPackets), "*.qwk");
    add(m_run.paths.text(Paths::kReplies), "*.rep");
    const std::string backups = m_run.paths.text(Paths::kBackups);
    add(backups, "*.qwk");
    add(backups, "*.rep");
    // Here the directory itself goes on the list, not the files in it. A subdirectory counts when
    // it holds control.dat or at least one *.msg file; others are passed over.
    for (const std::string& sub : files.subdirectories(backups)) {
        const std::string dir = platform::joinPath(backups, sub);
        if (files.lookup(dir, "control.dat") || !files.find(dir, "*.msg").empty()) out.push_back(dir);
    }
    return out;
}

// Each call gets a directory of its own, since earlier ones may still be waiting in the queue: the
// counter makes the first name from base-import-1, the next from base-import-2.
std::string BaseKeeper::snapshot(const std::vector<std::string>& names, std::string& why) {
    platform::Files& files = m_services.files;
    const std::string work = m_run.paths.text(Paths::kWork);
    const std::string dir = platform::ownTemporaryName(
        platform::joinPath(besideWork(m_run.paths), "base-import-" + std::to_string(++m_snapshots)));
    // Something left under the same name is cleared first, so its files do not mix with the new
    // ones.
    if (files.exists(dir)) files.removeTree(dir, why);
    if (!files.makePrivateDirectory(dir, why)) return {};
    for (const std::string& name : names) {
        const auto found = files.lookup(work, name);
        // A missing file is no error: a packet without headers.dat still gives a snapshot of the
        // other two.
        if (!found) continue;
        if (!files.link(*found, platform::joinPath(dir, platform::fileName(*found)), why)) {
            // A second string takes the reason of the clean-up, so that `why` still tells why the
            // link failed.
            std::string ignored;
            files.removeTree(dir, ignored);
            return {};
        }
    }
    return dir;
}

void BaseKeeper::packetOpened() {
    // Without a board id the job could not say whose messages these are.
    if (!m_queue || m_run.info.boardId.empty()) return;
    std::string why;
    const std::string dir = snapshot({"control.dat", "messages.dat", "headers.dat"}, why);
    if (dir.empty()) {
        m_services.ui.messageBox("The packet cannot be taken into the message base:\r\n" + why + ".",
                                 "Quorvale", Buttons::Ok);
        return;
    }
    messagebase::ImportJob job;
    job.kind = messagebase::ImportJob::Kind::Packet;
    // Only the newest packet's marks are wanted. If a packet with tag 1 is still going in when
    // another is opened with tag 2, done() ignores the marks that come back for tag 1.
    job.tag = ++m_packetTag;
    job.directory = dir;
    job.board = m_run.info.boardId;
    m_queue->add(std::move(job));
    // Marks set while it was opened go in after it.
    passMarks();
}

void BaseKeeper::importOutbox() {
    if (!m_queue || m_run.info.outboxName.empty()) return;
    // Tested here because snapshot skips missing names and would hand back an empty directory as a
    // success.
    if (!m_services.files.lookup(m_run.paths.text(Paths::kWork), m_run.info.outboxName)) return;
    std::string why;
    const std::string dir = snapshot({m_run.info.outboxName}, why);
    // A copy that fails is dropped without a message, unlike in packetOpened.
    if (dir.empty()) return;
    messagebase::ImportJob job;
    job.kind = messagebase::ImportJob::Kind::Packet;
    job.directory = dir;
    job.packetName = m_run.info.replyName;
    m_queue->add(std::move(job));
}

void BaseKeeper::passMarks() {
    // Leaves before any list is emptied, so marks are not taken out when there is nobody to hand
    // them to.
    if (!m_queue) return;
    const std::vector<packet::ReadMarks::Change> changes =
        m_run.marks.kept() ? m_run.marks.takeChanges() : std::vector<packet::ReadMarks::Change>{};
    std::vector<messagebase::MarkChange>& base = m_run.reader.baseMarks;
    if (!changes.empty()) {
        // These changes carry only conference and number, so the job names the open packet's board
        // for all of them.
        messagebase::ImportJob job;
        job.kind = messagebase::ImportJob::Kind::Marks;
        job.tag = kMarksTag;
        job.board = m_run.info.boardId;
        for (const auto& c : changes) job.marks.push_back({{c.conference, c.number}, c.read});
        m_queue->add(std::move(job));
    }
    if (!base.empty()) {
        // A job of its own, because a board holds for a whole job and none is set for these.
        messagebase::ImportJob job;
        job.kind = messagebase::ImportJob::Kind::Marks;
        job.tag = kMarksTag;
        // Leaves the reader's list empty, so the next call does not send the same marks again.
        job.marks = std::exchange(base, {});
        m_queue->add(std::move(job));
    }
}

void BaseKeeper::tellFull(const std::string& error) {
    // Told once in the keeper's life: every later job may meet the same full disk, and a box for
    // each would stop the user again and again.
    if (m_toldFull) return;
    m_toldFull = true;
    m_services.ui.messageBox("The disk is full: the message base could not take in a packet\r\n(" + error +
                                 ").\r\nIt is as it was before; Quorvale goes on without it.",
                             "Quorvale", Buttons::Ok);
}

// Puts a new base in place, then fills it through the same path as one made new at start-up. The
// window's connection must be closed before the open with `replace`.
void BaseKeeper::reopenDamaged(const std::string& error) {
    // The queue's connection let go of the file; the window's lets go now, and the file is moved
    // aside as it opens again.
    m_run.base.close();
    messagebase::OpenOptions options;
    options.replace = true;
    const std::string path = platform::joinPath(m_run.paths.home(), messagebase::Base::kFileName);
    const messagebase::OpenResult opened = m_run.base.open(path, options);
    m_services.ui.messageBox("The message base " + path + " is damaged (" + error + ").\r\n" +
                                 (opened.ok ? "It was moved to " + opened.movedAside +
                                                  ", and a new one is made\r\nfrom the packets kept."
                                            : opened.error + "."),
                             "Quorvale", Buttons::Ok);
    if (!opened.ok) return;
    m_created = true;
    rebuildIfNew();
    // The open packet is queued again behind the rebuild, under a new tag, so its marks are now
    // awaited from the new base.
    packetOpened();
}

void BaseKeeper::done(const messagebase::ImportDone& d) {
    using Status = messagebase::ImportResult::Status;
    // A base that could not be opened was told of once; what was given it meanwhile failed.
    if (!m_queue) return;
    // Done before the status is looked at, so that an import ended by a full disk or a damaged
    // base also clears the flag and closes its dialog.
    if (d.kind == messagebase::ImportJob::Kind::Files) {
        m_filesRunning = false;
        if (m_importShown) m_importShown->finished(d);
    }
    if (d.result.status == Status::DiskFull) {
        tellFull(d.result.error);
        return;
    }
    if (d.result.status == Status::Damaged) {
        reopenDamaged(d.result.error);
        return;
    }
    // Only the first failed packet gets a box; a later one goes on to the tests below.
    if (d.kind == messagebase::ImportJob::Kind::Packet && d.result.status == Status::Failed &&
        !m_toldFailed) {
        m_toldFailed = true;
        m_services.ui.messageBox(
            "A packet could not be taken into the message base:\r\n" + d.result.error + ".", "Quorvale",
            Buttons::Ok);
        return;
    }
    if (d.kind != messagebase::ImportJob::Kind::Packet || d.tag != m_packetTag || d.read.empty()) return;
    // The marks the base holds for the packet's messages (read in this packet or an earlier
    // one) join those set since it was opened.
    if (m_run.place.source != packet::SourceKind::Inbox || !m_run.marks.kept()) return;
    // A set, so that each message of the index is looked up by its conference and number without
    // walking the whole list of marks.
    std::set<std::pair<int, std::uint32_t>> read;
    for (const messagebase::Place& p : d.read) read.insert({p.conference, p.number});
    packet::MessageIndex& index = m_run.lists.index;
    for (packet::MessageIndex::Index i = 0; i < index.size(); ++i) {
        // Messages already read are skipped, so those marked since the packet was opened are left
        // as they are.
        if (index[i].has(packet::flag::kRead) || !read.count({index[i].conference, index[i].number}))
            continue;
        index.setFlags(i, packet::flag::kRead, true);
        m_run.marks.takeKnown(index[i]);
    }
    m_run.lists.messages.marksChanged();
    // The message shown was new to this run only: the header panel says Read now.
    const packet::Place& st = m_run.place;
    const platform::ListIndex shown = index.ordinal(st.personalView(), st.entry());
    // A negative ordinal means no entry to look up and must not be used as an index. Only New
    // turns into Read; other states stay.
    if (shown >= 0 && m_run.current.seen == packet::CurrentMessage::Seen::New &&
        read.count({index[shown].conference, index[shown].number})) {
        m_run.current.seen = packet::CurrentMessage::Seen::Read;
        m_host.invalidate();
    }
}

void BaseKeeper::filesProgress(const messagebase::FilesProgress& progress) {
    // With no dialog open the report is dropped and the import goes on.
    if (m_importShown) m_importShown->progress(progress);
}

void BaseKeeper::importOldPackets() {
    if (!m_queue) {
        m_services.ui.messageBox("The message base is not open: no packet can be imported.", "Quorvale",
                                 Buttons::Ok);
        return;
    }
    if (m_filesRunning) {
        // A rebuild runs already: the dialog shows it, and its Stop stops it.
    } else {
        messagebase::ImportJob job;
        job.kind = messagebase::ImportJob::Kind::Files;
        job.tag = kFilesTag;
        job.paths = keptPackets();
        if (job.paths.empty()) {
            m_services.ui.messageBox(
                "There are no packets to import in\r\n" + m_run.paths.text(Paths::kPackets) + ", " +
                    m_run.paths.text(Paths::kReplies) + " or " + m_run.paths.text(Paths::kBackups) + ".",
                "Quorvale", Buttons::Ok);
            return;
        }
        m_filesRunning = true;
        m_queue->add(std::move(job));
    }
    ImportDialog dialog(*m_queue);
    // Set before the dialog runs, because progress and the end are passed to it through this
    // pointer while execute() is under way. It is cleared straight after, since the dialog is a
    // local object.
    m_importShown = &dialog;
    m_services.ui.execute(dialog);
    m_importShown = nullptr;
    // There is no outcome when the dialog was closed while the import goes on, and then no summary
    // is shown.
    if (dialog.outcome()) {
        const messagebase::ImportDone& d = *dialog.outcome();
        const std::size_t went = d.files.done();
        // With 3 packets done of 5 given and 40 messages added, this reads "3 of 5 packets
        // imported, 40 new messages."
        std::string text = std::to_string(went) + " of " + std::to_string(d.filesGiven) +
                           " packets imported, " + std::to_string(d.files.added) + " new messages.";
        if (d.files.stopped) text = "Stopped: " + text;
        for (const messagebase::FileImport& f : d.files.files) {
            // Packets the user's Stop cut off are not listed as errors; each other failure adds a
            // line with its file name and reason.
            if (!f.result.ok() && f.result.status != messagebase::ImportResult::Status::Stopped)
                text += "\r\n" + platform::fileName(f.path) + ": " + f.result.error;
        }
        m_services.ui.messageBox(text, "Quorvale", Buttons::Ok);
    }
}

}  // namespace app
