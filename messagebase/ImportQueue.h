// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "messagebase/Base.h"
#include "messagebase/ImportFiles.h"

namespace messagebase {

// Work for the base on a thread of its own, one job after another, so that the window never
// waits for an import: a packet just opened, packets kept (a rebuild, "Import Old Packets..."),
// and read marks, which go in after the packet they belong to.
struct ImportJob {
    enum class Kind { Packet, Files, Marks };
    Kind kind = Kind::Packet;
    int tag = 0;  // the caller's, given back in ImportDone
    // Packet: an unpacked packet's directory of its own (removed after the import, whatever came
    // of it), and its file's name for the base.
    std::string directory;
    std::string packetName;
    // Marks: the board the marks are of. Packet: when given, the packet's messages of this board
    // that the base has marked read are told after the import (ImportDone::read).
    std::string board;
    std::vector<MarkChange> marks;
    // Files: QWK and reply packets, or directories of unpacked ones.
    std::vector<std::string> paths;
};

struct ImportDone {
    ImportJob::Kind kind = ImportJob::Kind::Packet;
    int tag = 0;
    // Packet: how its import went. Files: the first file that did not go in whole, else Done.
    ImportResult result;
    FilesImported files;
    std::size_t filesGiven = 0;  // Files: how many the job named
    std::vector<Place> read;
};

// Where an import of files stands.
struct FilesProgress {
    std::size_t file = 0;  // the one being imported, from 0
    std::size_t files = 0;
    double done = 0;  // of that file
    std::int64_t added = 0;
};

class ImportQueue {
  public:
    // Both are called on the queue's thread; a window hands them on to its own.
    using Done = std::function<void(const ImportDone&)>;
    using Progress = std::function<void(const FilesProgress&)>;
    using Opened = std::function<void(const OpenResult&)>;

    // The thread opens its own connection to the base at `basePath` first, with `options` (it
    // makes the base, or moves a damaged one aside), and tells `opened` how that went; it unpacks
    // packet files with `unpack` into directories under `scratch`.
    ImportQueue(std::string basePath, Unpack unpack, std::string scratch, Done done, Progress progress = {},
                OpenOptions options = {}, Opened opened = {});
    // Stops an import of files, finishes the other jobs, and ends the thread.
    ~ImportQueue();
    ImportQueue(const ImportQueue&) = delete;
    ImportQueue& operator=(const ImportQueue&) = delete;

    void add(ImportJob job);
    // Stops the imports of files given so far (the packet each is on is rolled back: it is not in
    // the base); each is told as stopped. The packets and marks go on.
    void stopFiles();
    // Until every job given so far is done and told.
    void waitIdle();
    bool idle();

  private:
    void run();
    ImportDone work(ImportJob& job);

    std::string m_basePath;
    Unpack m_unpack;
    std::string m_scratch;
    Done m_done;
    Progress m_progress;
    OpenOptions m_options;
    Opened m_opened;
    Base m_base;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<ImportJob> m_jobs;
    // From the start: the first open is work that is waited for.
    bool m_busy = true;
    bool m_ending = false;
    std::atomic<bool> m_stopFiles{false};
    std::thread m_thread;
};

}  // namespace messagebase
