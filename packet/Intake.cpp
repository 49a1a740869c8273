// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Intake.h"

#include <filesystem>

#include "packet/ControlFile.h"
#include "packet/Loader.h"
#include "packet/Scanner.h"
#include "platform/CommonDialogs.h"
#include "platform/DiscardQuestion.h"
#include "platform/Leftovers.h"
#include "platform/ProgramWait.h"
#include "resources/Ids.h"
#include "settings/SystemSettings.h"

namespace packet {

using platform::Buttons;

namespace {

constexpr const char* kPacketPattern = "*.?W?";

std::string firstPacketIn(platform::Files& files, const Paths& paths) {
    const auto found = files.find(paths.text(Paths::kPackets), "*.qwk");
    return found.empty() ? std::string() : found.front();
}

// Beside the work directory, on its file system, so that the files move in by renaming; a
// packet's files reach the work directory only by name, after the archiver ended well.
std::string unpackDirectory(const Paths& paths) {
    std::string work = paths.text(Paths::kWork);
    while (work.size() > 1 && work.back() == '/') work.pop_back();
    return platform::ownTemporaryName(work);
}

// Starts the unarchiver on the packet into a fresh unpackDirectory; nothing, with the reason in
// `why`, when the directory cannot be made or the program cannot be started.
std::optional<Unpacking> startUnpacking(platform::Files& files, platform::Launcher& launcher,
                                        const Paths& paths, const std::string& packetPath, std::string& why) {
    Unpacking u;
    u.directory = unpackDirectory(paths);
    if (files.exists(u.directory)) files.removeTree(u.directory, why);
    if (!files.makePrivateDirectory(u.directory, why)) {
        why = "cannot make " + u.directory + ": " + why;
        return std::nullopt;
    }
    u.command = archiverCommand(paths.text(Paths::kUnarchiver), packetPath, u.directory);
    const auto started = launcher.start(u.command, false);
    if (!started.ok()) {
        std::string ignored;
        files.removeTree(u.directory, ignored);
        why = "the unarchiver " + (u.command.empty() ? std::string() : u.command.front()) +
              " could not be started";
        return std::nullopt;
    }
    u.handle = started.handle;
    return u;
}

}  // namespace

void stopUnpacking(platform::Files& files, platform::Launcher& launcher, const Unpacking& unpacking) {
    launcher.stop(unpacking.handle);
    launcher.waitForEnd(unpacking.handle);
    std::string ignored;
    files.removeTree(unpacking.directory, ignored);
}

Intake::~Intake() {
    dropAhead();
}

std::optional<Unpacking> Intake::unpackAhead(platform::Files& files, platform::Launcher& launcher,
                                             const Paths& paths) {
    // As the start-up decides once the window shows: without an inbox, or with one that Setup,
    // System says to replace, the first packet is unpacked unasked.
    Presence presence = checkPacketFiles(files, paths);
    if (presence.inbox && presence.packet &&
        settings::loadSystemSettings(files, paths.home()).opensNewPackets()) {
        presence.inbox = false;
    }
    if (presence.inbox || !presence.packet) return std::nullopt;
    std::string ignored;
    return startUnpacking(files, launcher, paths,
                          platform::joinPath(paths.text(Paths::kPackets), firstPacketIn(files, paths)),
                          ignored);
}

void Intake::dropAhead() {
    if (!m_ahead) return;
    stopUnpacking(m_services.files, m_services.launcher, *m_ahead);
    m_ahead.reset();
}

void Intake::bind(platform::CommandTable& commands) {
    commands.on(resources::cmd::kOpenQwk, [this] { openQwk(); });
}

const Presence& Intake::check() {
    m_presence = checkPacketFiles(m_services.files, m_run.paths);
    return m_presence;
}

bool Intake::ask(const std::string& text) {
    return m_services.ui.messageBox(text, "Quorvale", Buttons::YesNo) == platform::answer::kYes;
}

std::string Intake::firstPacket() const {
    return firstPacketIn(m_services.files, m_run.paths);
}

bool Intake::refuse(const std::string& packetPath, const std::string& reason) {
    const char* stop = !reason.empty() && reason.back() == '.' ? "" : ".";
    m_services.ui.messageBox("The packet " + packetPath + " could not be unpacked: " + reason + stop +
                                 "\r\nThe inbox is as it was.",
                             "Quorvale", Buttons::Ok);
    return false;
}

bool Intake::unpackPacket(const std::string& packetPath, OldInbox old) {
    platform::Files& files = m_services.files;
    std::string why;
    std::optional<Unpacking> started;
    // The unarchiver started ahead serves when it is at work on this very packet, into the place
    // this unpack would take.
    if (m_ahead && m_ahead->directory == unpackDirectory(m_run.paths) &&
        m_ahead->command ==
            archiverCommand(m_run.paths.text(Paths::kUnarchiver), packetPath, m_ahead->directory)) {
        started.swap(m_ahead);
    } else {
        dropAhead();
        started = startUnpacking(files, m_services.launcher, m_run.paths, packetPath, why);
    }
    if (!started) return refuse(packetPath, why);
    const std::string unpacked = started->directory;
    const std::string program = started->command.empty() ? std::string() : started->command.front();
    const auto fail = [&](const std::string& reason) {
        std::string ignored;
        files.removeTree(unpacked, ignored);
        return refuse(packetPath, reason);
    };
    m_services.ui.messageBox("When PKUnzip finishes click on OK", "Quorvale", Buttons::Ok);
    const auto ended = platform::awaitProgram(
        m_services.ui, m_services.launcher, started->handle,
        "PKUnzip is still unpacking\r\n" + packetPath + ".\r\nStop ends it; the inbox stays as it was.");
    if (!ended.ok()) return fail(platform::endReason(ended, program));
    const auto control = files.lookup(unpacked, "control.dat");
    if (!control) return fail("it holds no CONTROL.DAT");
    if (!files.lookup(unpacked, "messages.dat")) return fail("it holds no MESSAGES.DAT");
    const auto bytes = platform::readWhole(files, *control, why);
    if (!bytes || !parseControlFile(*bytes, why)) return fail("its CONTROL.DAT cannot be read: " + why);
    if (!replaceInbox(files, m_run.paths, unpacked, why, old)) return fail(why);
    files.removeTree(unpacked, why);
    return true;
}

void Intake::chooseAtStartup(const settings::SystemSettings& system) {
    const std::string packets = m_run.paths.text(Paths::kPackets);
    if (!m_presence.inbox && !m_presence.packet) {
        m_services.ui.messageBox(
            "No QWK packets found.\r\nNo INBOX messages found.\r\nPlease locate a QWK packet!", "Quorvale",
            Buttons::Ok);
        m_packetBuffer = kPacketPattern;
        if (platform::fileDialog(m_services.ui, m_services.files, platform::FileDialogMode::Open,
                                 m_run.paths.home(), m_packetBuffer) == platform::Dialog::kOk &&
            !m_packetBuffer.empty()) {
            unpackPacket(m_packetBuffer);
            check();
        }
    }
    if (!m_presence.inbox && !m_presence.packet) {
        m_area.setVisible(false);
        m_area.insert("No .QWK mail packet was loaded.\r\n");
        m_area.insert("Please use File|Open to load the\r\n");
        m_area.insert("packet called 'TUTORIAL.QWK'.\r\n");
        m_run.reader.switchView(false);
    }
    if (m_presence.inbox && m_presence.packet) {
        // The old inbox goes to the backups with the unpack, as one step: when the packet
        // cannot be unpacked, it stays, and is read.
        if (system.opensNewPackets() ||
            ask("Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup "
                "dir?")) {
            m_presence.inbox = false;
        } else if (ask("Move QWK to backup dir?")) {
            moveToBackups(m_services.files, m_services.ui, m_run.paths, packets, firstPacket());
            check();
        }
    }
    if (!m_presence.inbox && m_presence.packet) {
        unpackPacket(platform::joinPath(packets, firstPacket()));
        check();
    }
    if (m_presence.inbox) openPacket();
}

void Intake::startupPacketStep(const std::string& givenPacket) {
    const std::string work = m_run.paths.text(Paths::kWork);
    m_host.showWindow();
    m_host.makeWorkingDirectories();
    check();
    // Setup, System may answer two of the questions below for good.
    const settings::SystemSettings system =
        settings::loadSystemSettings(m_services.files, m_run.paths.home());
    if (!givenPacket.empty() && openGivenPacket(givenPacket)) {
        check();
    } else {
        chooseAtStartup(system);
    }
    if (m_presence.replyPacket && !system.keepsReplyPackets() &&
        ask("The REP dir contains a reply packet.\r\nMove it to the backup dir?")) {
        if (!m_run.info.replyName.empty()) {
            moveToBackups(m_services.files, m_services.ui, m_run.paths, m_run.paths.text(Paths::kReplies),
                          m_run.info.replyName);
        }
    }
    if (m_presence.outbox && ask("The OUTBOX contains messages.\r\nMove them to the backup dir?")) {
        if (!m_run.info.outboxName.empty())
            moveToBackups(m_services.files, m_services.ui, m_run.paths, work, m_run.info.outboxName);
    }
    m_host.applySelectionMode();
    m_host.wordListCheck();
}

void Intake::openQwk() {
    m_packetBuffer = kPacketPattern;
    if (platform::fileDialog(m_services.ui, m_services.files, platform::FileDialogMode::Open,
                             m_run.paths.text(Paths::kPackets), m_packetBuffer) != platform::Dialog::kOk ||
        m_packetBuffer.empty()) {
        return;
    }
    if (!platform::mayDiscard(m_area, m_services.ui)) return;
    if (!unpackPacket(m_packetBuffer, OldInbox::Replaced)) return;
    openUnpacked();
}

void Intake::openUnpacked() {
    resetHeaderLists(m_run.lists, m_run.reader);
    m_run.reader.source = SourceKind::Inbox;
    m_run.reader.currentFile = kInboxFile;
    openPacket();
}

bool Intake::openGivenPacket(const std::string& path) {
    platform::Files& files = m_services.files;
    const auto cannot = [&](const std::string& reason) {
        m_services.ui.messageBox("The packet\r\n" + path + "\r\ncannot be opened: " + reason + ".",
                                 "Quorvale", Buttons::Ok);
        return false;
    };
    if (!files.exists(path)) return cannot("it is not there");
    if (files.isDirectory(path)) return cannot("it is a directory");
    const std::string packets = m_run.paths.text(Paths::kPackets);
    const std::string name = platform::fileName(path);
    // Names in the packet directory are told apart ignoring case, as its search does.
    const auto there = files.lookup(packets, name);
    std::error_code ec;
    const bool inPlace = there && std::filesystem::equivalent(*there, path, ec);
    if (there && !inPlace &&
        !ask("The QWK dir already holds a packet named\r\n" + platform::fileName(*there) +
             ".\r\nReplace it with the packet opened?")) {
        return false;
    }
    if (!platform::mayDiscard(m_area, m_services.ui)) return false;
    // A file that is no packet never reaches the packet directory, nor takes another's place.
    if (!unpackPacket(path, OldInbox::Replaced)) return false;
    std::string why;
    if (!inPlace &&
        !platform::copyFile(files, path, there ? *there : platform::joinPath(packets, name), why)) {
        m_services.ui.messageBox(
            "The packet could not be copied into the QWK dir:\r\n" + why + "\r\nIt is open all the same.",
            "Quorvale", Buttons::Ok);
    }
    openUnpacked();
    return true;
}

bool Intake::readControlFile() {
    const auto path = m_services.files.lookup(m_run.paths.text(Paths::kWork), "control.dat");
    if (!path) return true;
    std::string why;
    const auto bytes = platform::readWhole(m_services.files, *path, why);
    const auto data = bytes ? parseControlFile(*bytes, why) : std::nullopt;
    if (!data) {
        // Left in place, it would stop every later start the same way.
        if (ask("The packet's " + *path + " cannot be read:\r\n" + why +
                "\r\nMove the packet's files to the backup dir,\r\nso that the next start is clean?")) {
            if (!moveInboxToBackups(m_services.files, m_run.paths, why)) {
                m_services.ui.messageBox("The packet's files could not be moved: " + why + ".", "Quorvale",
                                         Buttons::Ok);
            }
        }
        return false;
    }
    applyControlData(*data, m_run.info, m_run.lists);
    return true;
}

void Intake::openPacket() {
    if (!readControlFile()) return;
    if (m_run.info.texts[PacketInfo::kBoardName].empty()) return;
    if (!m_services.files.lookup(m_run.paths.text(Paths::kWork), "messages.dat")) {
        m_services.ui.messageBox("The inbox in " + m_run.paths.text(Paths::kWork) +
                                     "\r\nhas a CONTROL.DAT but no MESSAGES.DAT:\r\nit holds no messages.",
                                 "Quorvale", Buttons::Ok);
    }
    std::string why;
    if (!m_run.marks.open(m_services.files, m_run.paths.home(), m_run.info.boardId,
                          m_run.info.texts[PacketInfo::kCreation], why)) {
        m_services.ui.messageBox("The read marks cannot be read from " + std::string(ReadMarks::kFileName) +
                                     ":\r\n" + why + "\r\nThis run keeps its own.",
                                 "Quorvale", Buttons::Ok);
    }
    runLoader(m_run, m_services);
    countPersonalMail(m_run.lists, m_run.reader);
    if (m_run.reader.personalCount() == 0) {
        m_run.reader.switchView(false);
        m_services.ui.messageBox("You have NO personal mail today!!\r\nStart whine/pout sequence?!!",
                                 "Quorvale", Buttons::Ok);
    }
    m_host.loadCurrentMessage();
    m_run.reader.lastConference = m_run.reader.current.conference;
    buildSourceList();
    m_host.showPacketInformation();
}

void Intake::buildSourceList() {
    fillSourceList(m_run.lists, m_host.folders());
    selectSourceInForce(m_run.lists, m_run.reader);
}

}  // namespace packet
