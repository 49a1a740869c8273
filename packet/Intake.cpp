#include "packet/Intake.h"

#include "packet/ControlFile.h"
#include "packet/Loader.h"
#include "packet/Scanner.h"
#include "platform/CommonDialogs.h"
#include "platform/DiscardQuestion.h"
#include "platform/Fatal.h"
#include "resources/Ids.h"

namespace packet {

using platform::Buttons;

namespace {
constexpr const char* kPacketPattern = "*.?W?";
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
    const auto found = m_services.files.find(m_run.paths.text(Paths::kPackets), "*.qwk");
    return found.empty() ? std::string() : found.front();
}

void Intake::unpackPacket(const std::string& packetPath) {
    const auto started = m_services.launcher.start(
        archiverCommand(m_run.paths.text(Paths::kUnarchiver), packetPath, m_run.paths.text(Paths::kWork)),
        false);
    m_services.ui.messageBox("When PKUnzip finishes click on OK", "Quorvale", Buttons::Ok);
    // An OK given before the archiver is done must not read half-written files.
    if (started.ok()) m_services.launcher.waitForEnd(started.handle);
}

void Intake::startupPacketStep() {
    const std::string work = m_run.paths.text(Paths::kWork);
    const std::string packets = m_run.paths.text(Paths::kPackets);
    m_host.showWindow();
    m_host.makeWorkingDirectories();
    check();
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
        if (ask("Both the INBOX and the QWK dir\r\ncontain message files.\r\nMove INBOX messages to backup "
                "dir?")) {
            moveToBackups(m_services.files, m_services.ui, m_run.paths, work, kInboxFile);
            moveToBackups(m_services.files, m_services.ui, m_run.paths, work, "control.dat");
            check();
        }
        if (m_presence.inbox && ask("Move QWK to backup dir?")) {
            moveToBackups(m_services.files, m_services.ui, m_run.paths, packets, firstPacket());
            check();
        }
    }
    if (!m_presence.inbox && m_presence.packet) {
        unpackPacket(platform::joinPath(packets, firstPacket()));
        check();
    }
    if (m_presence.inbox) openPacket();
    if (m_presence.replyPacket && ask("The REP dir contains a reply packet.\r\nMove it to the backup dir?")) {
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
    unpackPacket(m_packetBuffer);
    resetHeaderLists(m_run.lists, m_run.reader);
    m_run.reader.source = SourceKind::Inbox;
    m_run.reader.currentFile = kInboxFile;
    openPacket();
}

void Intake::readControlFile() {
    const auto path = m_services.files.lookup(m_run.paths.text(Paths::kWork), "control.dat");
    if (!path) return;
    std::string why;
    const auto bytes = platform::readWhole(m_services.files, *path, why);
    if (!bytes) platform::fatalFileError("Cannot read " + *path + ": " + why);
    const auto data = parseControlFile(*bytes, why);
    if (!data) platform::fatalFileError(why);
    applyControlData(*data, m_run.info, m_run.lists);
}

void Intake::openPacket() {
    readControlFile();
    if (m_run.info.texts[PacketInfo::kBoardName].empty()) return;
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
    platform::ListModel& sources = m_run.lists.sources;
    sources.clear();
    for (const std::string& name : m_host.folderNames()) sources.add(name);
    sources.add("INBOX");
    sources.add("OUTBOX");
    sources.findPrefix("INBOX");
}

}  // namespace packet
