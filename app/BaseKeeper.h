// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/RunState.h"
#include "messagebase/ImportQueue.h"
#include "platform/CommandTable.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace app {

class ImportDialog;

// The message base beside the window: opened at start-up (a damaged or newer file moved aside
// and told, the base then made again from the packets kept), every packet opened imported on a
// thread of its own, read marks kept there, and File, Import Old Packets.
class BaseKeeper {
  public:
    BaseKeeper(RunState& run, const platform::Services& services, platform::WindowHost& host);
    // Waits for the packets and marks given to go in; an import of old packets is stopped.
    ~BaseKeeper();
    BaseKeeper(const BaseKeeper&) = delete;
    BaseKeeper& operator=(const BaseKeeper&) = delete;

    void bind(platform::CommandTable& commands);

    // At start-up, before the packet step: the queue's thread, which opens the base (and makes
    // it); the window's own connection opens once it is there.
    void open();
    // Whether the base keeps the read marks: it is there, or on its way.
    bool keepsMarks() const { return m_queue != nullptr; }
    // After the start-up's packet step: a base made anew takes in the packets kept.
    void rebuildIfNew();
    // A packet was opened into the work directory: its files as they are now go to the base,
    // and its read marks come from there once it is in.
    void packetOpened();
    // The outbox file as sent mail (at exit, before it is packed).
    void importOutbox();
    // The read marks set since last time go to the base (after every command).
    void passMarks();
    // File, Import Old Packets: the packets of QWK/, REP/ and BACKUPS/ with a bar and Stop.
    void importOldPackets();

    // The packets a base is made from: QWK/*.qwk, REP/*.rep and BACKUPS/ (its packets and the
    // inboxes kept there), in that order.
    std::vector<std::string> keptPackets();

    // ---- for the tests ----
    messagebase::ImportQueue* queue() { return m_queue.get(); }
    // How the queue's thread opens the base (a size limit stands for a full disk).
    messagebase::OpenOptions importOptions;
    // No base at all, as before there was one: for the start-up benchmark's peer.
    bool leftOut = false;

  private:
    void opened(const messagebase::OpenResult& result);
    void done(const messagebase::ImportDone& done);
    void filesProgress(const messagebase::FilesProgress& progress);
    // A private copy of an unpacked packet's files (hard links where it can): later changes to
    // the work directory leave it as it was. Empty, with `why`, when it could not be made.
    std::string snapshot(const std::vector<std::string>& names, std::string& why);
    void tellFull(const std::string& error);
    void reopenDamaged(const std::string& error);

    RunState& m_run;
    platform::Services m_services;
    platform::WindowHost& m_host;
    std::unique_ptr<messagebase::ImportQueue> m_queue;
    bool m_created = false;
    bool m_startedUp = false;
    bool m_toldFull = false;
    bool m_toldFailed = false;
    int m_snapshots = 0;
    // The packet whose marks come next, by the tag of its import.
    int m_packetTag = 0;
    ImportDialog* m_importShown = nullptr;
    // What the queue tells reaches the window later: it looks here that the keeper still is.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_filesRunning = false;
};

}  // namespace app
