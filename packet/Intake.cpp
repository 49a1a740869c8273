#include "packet/Intake.h"

#include "packet/ControlFile.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "platform/CommonDialogs.h"
#include "platform/Fatal.h"
#include "platform/Text.h"

namespace packet {

using platform::Buttons;

namespace {
constexpr const char* kPacketPattern = "*.?W?";
}

const Presence& Intake::check() {
    m_presence = checkPacketFiles(m_c.files, m_c.paths);
    return m_presence;
}

bool Intake::ask(const std::string& text) {
    return m_c.ui.messageBox(text, "Quorvale", Buttons::YesNo) == platform::answer::kYes;
}

std::string Intake::firstPacket() const {
    const auto found = m_c.files.find(m_c.paths.text(Paths::kPackets), "*.qwk");
    return found.empty() ? std::string() : found.front();
}

void Intake::unpackPacket(const std::string& packetPath) {
    const std::string program = archiverProgram(m_c.paths.text(Paths::kUnarchiver));
    const auto started = m_c.launcher.start({program, packetPath, m_c.paths.text(Paths::kWork)}, false);
    m_c.ui.messageBox("When PKUnzip finishes click on OK", "Quorvale", Buttons::Ok);
    // An OK given before the archiver is done must not read half-written files.
    if (started.ok()) m_c.launcher.waitForEnd(started.handle);
}

void Intake::startupPacketStep() {
    const std::string work = m_c.paths.text(Paths::kWork);
    const std::string packets = m_c.paths.text(Paths::kPackets);
    m_host.showWindow();
    m_host.makeWorkingDirectories();
    check();
    if (!m_presence.inbox && !m_presence.packet) {
        m_c.ui.messageBox("No QWK packets found.\r\nNo INBOX messages found.\r\nPlease locate a QWK packet!",
                          "Quorvale", Buttons::Ok);
        m_packetBuffer = kPacketPattern;
        if (platform::fileDialog(m_c.ui, m_c.files, platform::FileDialogMode::Open, m_c.paths.home(),
                                 m_packetBuffer) == platform::Dialog::kOk &&
            !m_packetBuffer.empty()) {
            unpackPacket(m_packetBuffer);
            check();
        }
    }
    if (!m_presence.inbox && !m_presence.packet) {
        m_c.messageArea.setVisible(false);
        m_c.messageArea.insert("No .QWK mail packet was loaded.\r\n");
        m_c.messageArea.insert("Please use File|Open to load the\r\n");
        m_c.messageArea.insert("packet called 'TUTORIAL.QWK'.\r\n");
        m_c.state.personalView = false;
    }
    if (m_presence.inbox && m_presence.packet) {
        if (ask("Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup "
                "dir?")) {
            moveToBackups(m_c.files, m_c.ui, m_c.paths, work, "messages.dat");
            moveToBackups(m_c.files, m_c.ui, m_c.paths, work, "control.dat");
            check();
        }
        if (m_presence.inbox && ask("Move QWK to backup dir?")) {
            moveToBackups(m_c.files, m_c.ui, m_c.paths, packets, firstPacket());
            check();
        }
    }
    if (!m_presence.inbox && m_presence.packet) {
        unpackPacket(platform::joinPath(packets, firstPacket()));
        check();
    }
    if (m_presence.inbox) openPacket();
    if (m_presence.replyPacket && ask("The REP dir contains a reply packet.\r\nMove it to the backup dir?")) {
        if (!m_c.info.replyName.empty()) {
            moveToBackups(m_c.files, m_c.ui, m_c.paths, m_c.paths.text(Paths::kReplies), m_c.info.replyName);
        }
    }
    if (m_presence.outbox && ask("The OUTBOX contains messages.\r\nMove them to the backup dir?")) {
        if (!m_c.info.outboxName.empty())
            moveToBackups(m_c.files, m_c.ui, m_c.paths, work, m_c.info.outboxName);
    }
    m_host.applySelectionMode();
    m_host.wordListCheck();
}

void Intake::openQwk() {
    m_packetBuffer = kPacketPattern;
    if (platform::fileDialog(m_c.ui, m_c.files, platform::FileDialogMode::Open,
                             m_c.paths.text(Paths::kPackets), m_packetBuffer) != platform::Dialog::kOk ||
        m_packetBuffer.empty()) {
        return;
    }
    unpackPacket(m_packetBuffer);
    resetHeaderLists(m_c.lists, m_c.state);
    m_c.state.source = SourceKind::Inbox;
    m_c.state.currentFile = "messages.dat";
    openPacket();
}

void Intake::readControlFile() {
    const auto path = m_c.files.lookup(m_c.paths.text(Paths::kWork), "control.dat");
    if (!path) return;
    std::string why;
    const auto bytes = platform::readWhole(m_c.files, *path, why);
    if (!bytes) platform::fatalFileError("Cannot read " + *path + ": " + why);
    const auto data = parseControlFile(*bytes, why);
    if (!data) platform::fatalFileError(why);
    applyControlData(*data, m_c.info, m_c.lists);
}

void Intake::openPacket() {
    readControlFile();
    if (m_c.info.texts[PacketInfo::kBoardName].empty()) return;
    runLoader(loaderContext());
    countPersonalMail(m_c.lists, m_c.state);
    if (m_c.state.personalCount == 0) {
        m_c.state.personalView = false;
        m_c.ui.messageBox("You have NO personal mail today!!\r\nStart whine/pout sequence?!!", "Quorvale",
                          Buttons::Ok);
    }
    m_host.loadCurrentMessage();
    m_c.state.lastConference = m_c.state.current.conference;
    buildSourceList();
    m_host.showPacketInformation();
}

void Intake::buildSourceList() {
    platform::ListModel& sources = m_c.lists.sources;
    sources.clear();
    for (const auto& [title, file] : folderTitles(m_c.files, m_c.paths.home())) sources.add(title);
    sources.add("INBOX");
    sources.add("OUTBOX");
    sources.findPrefix("INBOX");
}

}  // namespace packet
