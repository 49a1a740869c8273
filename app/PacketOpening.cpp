// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PacketOpening.h"

#include <filesystem>

#include "app/PacketChoiceDialog.h"

#include "packet/ControlFile.h"
#include "packet/Scanner.h"
#include "platform/CommonDialogs.h"
#include "platform/DiscardQuestion.h"
#include "platform/ProgramWait.h"
#include "resources/Ids.h"
#include "settings/SystemSettings.h"

namespace app {

using packet::PacketInfo;
using platform::Buttons;
using settings::Paths;

namespace {

// Finds, unpacks and opens mail packets, whether at start-up, from the open command or from a path
// handed in. A packet to open goes through unpackPacket(), which unpacks into a directory of its
// own and replaces the inbox only after a check; openPacket() then reads the control file, scans
// the messages and shows one. m_presence holds the last look at the packet files, and check()
// renews it after steps that move them. An unarchiver started ahead waits in m_ahead until
// unpackPacket() takes it or dropAhead() stops it.
constexpr const char* kPacketPattern = "*.?W?";

}  // namespace

// An unarchiver that was started ahead but not used must not outlive its owner.
PacketOpening::~PacketOpening() {
    dropAhead();
}

std::optional<packet::Unpacking> PacketOpening::unpackAhead(platform::Files& files,
                                                            platform::Launcher& launcher,
                                                            const Paths& paths) {
    // As the start-up decides once the window shows: without an inbox, or with one that Setup,
    // System says to replace, the first packet is unpacked unasked.
    packet::Presence presence = packet::checkPacketFiles(files, paths);
    // Clearing the flag treats the old inbox as absent, just as chooseAtStartup() does under the
    // same setting.
    if (presence.inbox && presence.packet &&
        settings::loadSystemSettings(files, paths.home()).opensNewPackets()) {
        presence.inbox = false;
    }
    // With an inbox still counted, the user will be asked first, so unpacking now could be for
    // nothing.
    if (presence.inbox || !presence.packet) return std::nullopt;
    const std::string packets = paths.text(Paths::kPackets);
    // A failure to start is not reported here: unpackPacket() finds nothing in m_ahead, starts
    // again and gives the reason.
    std::string ignored;
    // Unarchiver, packet path and directory must be formed as unpackPacket() forms them. If
    // packet::unpacks() finds a difference, this run is stopped and another started.
    return packet::startUnpacking(files, launcher, paths.text(Paths::kUnarchiver),
                                  platform::joinPath(packets, packet::firstPacketIn(files, packets)),
                                  packet::unpackDirectory(paths.text(Paths::kWork)), ignored);
}

// The reset after the stop lets this be called again without effect, as the destructor does after
// an earlier call.
void PacketOpening::dropAhead() {
    if (!m_ahead) return;
    packet::stopUnpacking(m_services.files, m_services.launcher, *m_ahead);
    m_ahead.reset();
}

void PacketOpening::bind(platform::CommandTable& commands) {
    commands.on(resources::cmd::kOpenQwk, [this] { openQwk(); });
}

const packet::Presence& PacketOpening::check() {
    m_presence = packet::checkPacketFiles(m_services.files, m_run.paths);
    return m_presence;
}

bool PacketOpening::ask(const std::string& text) {
    return m_services.ui.messageBox(text, "Quorvale", Buttons::YesNo) == platform::answer::kYes;
}

std::string PacketOpening::firstPacket() const {
    return packet::firstPacketIn(m_services.files, m_run.paths.text(Paths::kPackets));
}

// Gives the bare file name, or an empty string when the user cancels. With no more than one packet
// waiting nothing is asked.
std::string PacketOpening::packetToOpen() {
    const std::string packets = m_run.paths.text(Paths::kPackets);
    std::vector<packet::WaitingPacket> waiting =
        packet::waitingPackets(m_services.files, packets, m_readMember);
    if (waiting.size() <= 1) return firstPacket();
    // The first in name order is offered, the one that is unpacked when only one waits.
    PacketChoiceDialog dialog(std::move(waiting), 0);
    if (m_services.ui.execute(dialog) != platform::Dialog::kOk) return {};
    return dialog.chosen();
}

// A failed move is shown to the user but not returned; callers learn the outcome from check().
void PacketOpening::moveToBackups(const std::string& dir, const std::string& name) {
    std::string failure;
    if (!packet::moveToBackups(m_services.files, m_run.paths, dir, name, failure))
        m_services.ui.messageBox(failure, "Quorvale", Buttons::Ok);
}

// Returns false so that unpackPacket() can report and leave in one statement.
bool PacketOpening::refuse(const std::string& packetPath, const std::string& reason) {
    // Adds a full stop only where the reason lacks one: "disk full" gets it, "disk full." does
    // not. The test for empty comes first because back() needs a character.
    const char* stop = !reason.empty() && reason.back() == '.' ? "" : ".";
    m_services.ui.messageBox("The packet " + packetPath + " could not be unpacked: " + reason + stop +
                                 "\r\nThe inbox is as it was.",
                             "Quorvale", Buttons::Ok);
    return false;
}

// Starts or takes over the unarchiver, waits for it, checks the result and only then replaces the
// inbox. A failure at any of these steps is reported through refuse() and gives false.
bool PacketOpening::unpackPacket(const std::string& packetPath, packet::OldInbox old) {
    platform::Files& files = m_services.files;
    const std::string unarchiver = m_run.paths.text(Paths::kUnarchiver);
    const std::string directory = packet::unpackDirectory(m_run.paths.text(Paths::kWork));
    std::string why;
    std::optional<packet::Unpacking> started;
    // The unarchiver started ahead serves when it is at work on this very packet, into the place
    // this unpack would take.
    if (m_ahead && packet::unpacks(*m_ahead, unarchiver, packetPath, directory)) {
        // started is empty here, so the swap also empties m_ahead and a later dropAhead() cannot
        // stop the run now in use.
        started.swap(m_ahead);
    } else {
        // A run on some other packet is stopped first, as it may be writing into the directory
        // this unpack needs.
        dropAhead();
        started = packet::startUnpacking(files, m_services.launcher, unarchiver, packetPath, directory, why);
    }
    if (!started) return refuse(packetPath, why);
    const std::string unpacked = started->directory;
    const std::string program = started->command.empty() ? std::string() : started->command.front();
    // For failures after the start: it removes what was unpacked so far, then reports. Before the
    // start there is no directory to remove, so refuse() is called directly.
    const auto fail = [&](const std::string& reason) {
        std::string ignored;
        files.removeTree(unpacked, ignored);
        return refuse(packetPath, reason);
    };
    m_services.ui.messageBox("When PKUnzip finishes click on OK", "Quorvale", Buttons::Ok);
    // The OK above does not prove that the program has ended, so its handle is waited on before
    // the files are looked at.
    const auto ended = platform::awaitProgram(
        m_services.ui, m_services.launcher, started->handle,
        "PKUnzip is still unpacking\r\n" + packetPath + ".\r\nStop ends it; the inbox stays as it was.");
    if (!ended.ok()) return fail(platform::endReason(ended, program));
    if (!packet::checkUnpacked(files, unpacked, why)) return fail(why);
    if (!packet::replaceInbox(files, m_run.paths, unpacked, why, old)) return fail(why);
    // The inbox is already in place, so a directory that cannot be removed does not make the
    // unpack a failure.
    files.removeTree(unpacked, why);
    return true;
}

// Settles what is read at start from m_presence: first when nothing is there, then when inbox and
// packet both are, then when a packet is to be unpacked. Each step sees the flags as the one
// before left them, so their order matters.
void PacketOpening::chooseAtStartup(const settings::SystemSettings& system) {
    const std::string packets = m_run.paths.text(Paths::kPackets);
    if (!m_presence.inbox && !m_presence.packet) {
        m_services.ui.messageBox(
            "No QWK packets found.\r\nNo INBOX messages found.\r\nPlease locate a QWK packet!", "Quorvale",
            Buttons::Ok);
        m_packetBuffer = kPacketPattern;
        if (platform::fileDialog(m_services.ui, m_services.files, platform::FileDialogMode::Open,
                                 m_run.paths.home(), m_packetBuffer) == platform::Dialog::kOk &&
            !m_packetBuffer.empty()) {
            // The result is not needed: check() shows whether there is an inbox now.
            unpackPacket(m_packetBuffer);
            check();
        }
    }
    // Tested again, because the file dialog may have been cancelled or the unpack may have failed.
    if (!m_presence.inbox && !m_presence.packet) {
        m_area.setVisible(false);
        m_area.insert("No .QWK mail packet was loaded.\r\n");
        m_area.insert("Please use File|Open to load the\r\n");
        m_area.insert("packet called 'TUTORIAL.QWK'.\r\n");
        m_run.place.switchView(false);
    }
    if (m_presence.inbox && m_presence.packet) {
        // The old inbox goes to the backups with the unpack, as one step: when the packet
        // cannot be unpacked, it stays, and is read.
        if (system.opensNewPackets() ||
            ask("Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup "
                "dir?")) {
            // Only the flag changes; the files stay until the unpack succeeds. If both questions
            // are answered No, both flags stay set, the packet is left alone and the inbox is
            // read.
            m_presence.inbox = false;
        } else if (ask("Move QWK to backup dir?")) {
            moveToBackups(packets, firstPacket());
            check();
        }
    }
    if (!m_presence.inbox && m_presence.packet) {
        const std::string chosen = packetToOpen();
        if (chosen.empty()) {
            // None: the inbox that lies there, if any, is read as it is.
            dropAhead();
        } else {
            unpackPacket(platform::joinPath(packets, chosen));
        }
        // Brings the flags back in line with the disk. After a cancelled or failed unpack the old
        // inbox is found again and read below.
        check();
    }
    if (m_presence.inbox) openPacket();
}

// The window is shown before anything is asked, and the mail is settled before the questions about
// reply packet and outbox.
void PacketOpening::openPacketAtStartup(const std::string& givenPacket) {
    const std::string work = m_run.paths.text(Paths::kWork);
    m_host.showWindow();
    m_host.makeWorkingDirectories();
    check();
    // Setup, System may answer two of the questions below for good.
    const settings::SystemSettings system =
        settings::loadSystemSettings(m_services.files, m_run.paths.home());
    // A given packet that cannot be opened, or that the user declines, falls back to the usual
    // choice.
    if (!givenPacket.empty() && openGivenPacket(givenPacket)) {
        check();
    } else {
        chooseAtStartup(system);
    }
    if (m_presence.replyPacket && !system.keepsReplyPackets() &&
        ask("The REP dir contains a reply packet.\r\nMove it to the backup dir?")) {
        if (!m_run.info.replyName.empty())
            moveToBackups(m_run.paths.text(Paths::kReplies), m_run.info.replyName);
    }
    if (m_presence.outbox && ask("The OUTBOX contains messages.\r\nMove them to the backup dir?")) {
        if (!m_run.info.outboxName.empty()) moveToBackups(work, m_run.info.outboxName);
    }
    m_host.applySelectionMode();
    m_host.wordListCheck();
}

// Cancelling the dialog, keeping the text being written and a failed unpack each return before the
// lists are reset, so the mail shown stays.
void PacketOpening::openQwk() {
    m_packetBuffer = kPacketPattern;
    if (platform::fileDialog(m_services.ui, m_services.files, platform::FileDialogMode::Open,
                             m_run.paths.text(Paths::kPackets), m_packetBuffer) != platform::Dialog::kOk ||
        m_packetBuffer.empty()) {
        return;
    }
    if (!platform::mayDiscard(m_area, m_services.ui)) return;
    if (!unpackPacket(m_packetBuffer, packet::OldInbox::Replaced)) return;
    openUnpacked();
}

// The lists of the former source are emptied and the place is set to the inbox before openPacket()
// scans, since the scan works on the source in force.
void PacketOpening::openUnpacked() {
    packet::resetHeaderLists(m_run.lists, m_run.place);
    m_run.place.source = packet::SourceKind::Inbox;
    m_run.place.currentFile = packet::kInboxFile;
    openPacket();
}

// True means that the packet was unpacked and handed to openUnpacked(), even if its copy into the
// packet directory failed.
bool PacketOpening::openGivenPacket(const std::string& path) {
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
    // Compares the files themselves and not the spelling of their paths, so a path through a link
    // still counts as in place. With ec an error gives false instead of an exception.
    const bool inPlace = there && std::filesystem::equivalent(*there, path, ec);
    if (there && !inPlace &&
        !ask("The QWK dir already holds a packet named\r\n" + platform::fileName(*there) +
             ".\r\nReplace it with the packet opened?")) {
        return false;
    }
    if (!platform::mayDiscard(m_area, m_services.ui)) return false;
    // A file that is no packet never reaches the packet directory, nor takes another's place.
    if (!unpackPacket(path, packet::OldInbox::Replaced)) return false;
    std::string why;
    // An existing packet is overwritten under its own spelling: mail.qwk goes over a MAIL.QWK that
    // lies there, not beside it.
    if (!inPlace &&
        !platform::copyFile(files, path, there ? *there : platform::joinPath(packets, name), why)) {
        m_services.ui.messageBox(
            "The packet could not be copied into the QWK dir:\r\n" + why + "\r\nIt is open all the same.",
            "Quorvale", Buttons::Ok);
    }
    openUnpacked();
    return true;
}

// False stops the opening. A missing control file gives true and leaves the information untouched;
// the board name test in openPacket() then decides.
bool PacketOpening::readControlFile() {
    const packet::ControlRead control =
        packet::readControlFile(m_services.files, m_run.paths.text(Paths::kWork));
    if (!control.present) return true;
    if (!control.data) {
        std::string why;
        // Left in place, it would stop every later start the same way.
        if (ask("The packet's " + control.path + " cannot be read:\r\n" + control.why +
                "\r\nMove the packet's files to the backup dir,\r\nso that the next start is clean?")) {
            if (!packet::moveInboxToBackups(m_services.files, m_run.paths, why)) {
                m_services.ui.messageBox("The packet's files could not be moved: " + why + ".", "Quorvale",
                                         Buttons::Ok);
            }
        }
        // Whether or not the files were moved, nothing of this packet is applied.
        return false;
    }
    packet::applyControlData(*control.data, m_run.info, m_run.lists);
    return true;
}

// The steps build on each other: control data, read marks, scan, personal count, first message,
// source list, and then the report to the base.
void PacketOpening::openPacket() {
    if (!readControlFile()) return;
    if (m_run.info.texts[PacketInfo::kBoardName].empty()) return;
    // Missing messages are only reported; the opening goes on with an empty inbox.
    if (!m_services.files.lookup(m_run.paths.text(Paths::kWork), "messages.dat")) {
        m_services.ui.messageBox("The inbox in " + m_run.paths.text(Paths::kWork) +
                                     "\r\nhas a CONTROL.DAT but no MESSAGES.DAT:\r\nit holds no messages.",
                                 "Quorvale", Buttons::Ok);
    }
    std::string why;
    if (m_host.baseKeepsMarks()) {
        // The base keeps the marks; they come from it once it has taken the packet.
        m_run.marks.openKept(m_run.info.boardId, m_run.info.texts[PacketInfo::kCreation]);
    } else if (!m_run.marks.open(m_services.files, m_run.paths.home(), m_run.info.boardId,
                                 m_run.info.texts[PacketInfo::kCreation], why)) {
        m_services.ui.messageBox("The read marks cannot be read from " +
                                     std::string(packet::ReadMarks::kFileName) + ":\r\n" + why +
                                     "\r\nThis run keeps its own.",
                                 "Quorvale", Buttons::Ok);
    }
    m_host.scanShown();
    packet::countPersonalMail(m_run.lists, m_run.place);
    // The view is switched before loadCurrentMessage(), so that the message comes from the full
    // list and not from an empty personal one.
    if (m_run.place.personalCount() == 0) {
        m_run.place.switchView(false);
        m_services.ui.messageBox("You have NO personal mail today!!\r\nStart whine/pout sequence?!!",
                                 "Quorvale", Buttons::Ok);
    }
    m_host.loadCurrentMessage();
    // Taken after the load, which sets the current conference.
    m_run.reader.lastConference = m_run.current.conference;
    buildSourceList();
    m_host.packetRead();
    m_host.showPacketInformation();
}

// Filled first, since the source in force can only be selected once its entry is there.
void PacketOpening::buildSourceList() {
    packet::fillSourceList(m_run.lists, m_host.folders());
    packet::selectSourceInForce(m_run.lists, m_run.place);
}

}  // namespace app
