// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/RunState.h"
#include "packet/CurrentScan.h"
#include "packet/Intake.h"
#include "packet/PacketFiles.h"
#include "packet/SourceList.h"
#include "platform/CommandTable.h"
#include "platform/EditArea.h"
#include "platform/Services.h"
#include "settings/SystemSettings.h"

namespace app {

// What packet intake asks of the window it works for.
class IntakeHost {
  public:
    virtual ~IntakeHost() = default;
    virtual void showWindow() = 0;
    virtual void makeWorkingDirectories() = 0;
    virtual void loadCurrentMessage() = 0;
    virtual void showPacketInformation() = 0;
    virtual void applySelectionMode() = 0;
    virtual void wordListCheck() = 0;
    // The folders of the home directory, for the source list.
    virtual std::vector<packet::FolderFile> folders() = 0;
    // The scan of the current source under the loader box.
    virtual packet::ScanResult scanShown() = 0;
    // A packet has been opened into the work directory and listed.
    virtual void packetRead() {}
    // Whether the message base keeps the read marks (else the marks file does).
    virtual bool baseKeepsMarks() { return false; }
};

// Finding, unpacking and opening packets: the start-up decisions and File, Open QWK. The
// intake's functions (packet/Intake.h) do the work; the questions, the file dialogs, the
// unpacking's wait and the loader are asked and shown here, before and after them.
class PacketOpening {
  public:
    PacketOpening(RunState& run, const platform::Services& services, platform::EditArea& messageArea,
                  IntakeHost& host)
        : m_run(run), m_services(services), m_area(messageArea), m_host(host) {}
    ~PacketOpening();
    PacketOpening(const PacketOpening&) = delete;
    PacketOpening& operator=(const PacketOpening&) = delete;

    // Before the window is built, from the saved paths: when the start-up decisions will unpack
    // the first packet of the packet directory, unasked or as the choice among several packets
    // offers it (Return takes it), its unarchiver starts now, so that it works while the window
    // is made; a choice of another stops it. Nothing when they may ask or choose otherwise.
    static std::optional<packet::Unpacking> unpackAhead(platform::Files& files, platform::Launcher& launcher,
                                                        const settings::Paths& paths);
    // The unarchiver unpackAhead started: the start-up's unpack of the same packet into the same
    // place waits for it instead of starting its own; any other unpack, or none, stops it.
    void takeAhead(packet::Unpacking ahead) { m_ahead = std::move(ahead); }

    // How the board names of the packets waiting are read, for the choice among several; without
    // it the choice shows their file names.
    void setMemberReader(packet::MemberReader reader) { m_readMember = std::move(reader); }

    // File, Open QWK.
    void bind(platform::CommandTable& commands);

    // The start-up decisions. A packet given (on the command line) is opened in their place, as
    // openGivenPacket does; when it is not opened, they are made as ever.
    void openPacketAtStartup(const std::string& givenPacket = {});
    void openQwk();
    // A packet named on the command line or handed over by a second copy of the program: copied
    // into the packet directory (a packet of the same name there is replaced only after asking)
    // once it has been unpacked, and opened as File, Open QWK does. False when it is not opened:
    // the user said no, or was told why.
    bool openGivenPacket(const std::string& path);
    void openPacket();
    // Starts the unarchiver on the packet into a private directory beside the work directory
    // and waits for the user's word, then for its end (the user may stop it). Only when it ended
    // well is the packet put in place of the inbox, whole; otherwise the inbox stays as it was,
    // and the user reads why. True when the new packet is in place. The old inbox goes to the
    // backups only when the user's answer said so.
    bool unpackPacket(const std::string& packetPath, packet::OldInbox old = packet::OldInbox::ToBackups);
    // Without a control file, changes nothing. False for one that cannot be read: the user is
    // told, and offered to move the packet's files to the backups.
    bool readControlFile();
    void buildSourceList();
    const packet::Presence& check();
    const packet::Presence& presence() const { return m_presence; }

  private:
    bool ask(const std::string& text);
    // Moves a file to the backups; a move that fails is told.
    void moveToBackups(const std::string& dir, const std::string& name);
    bool refuse(const std::string& packetPath, const std::string& reason);
    std::string firstPacket() const;
    // The packet the start-up unpacks: the first when it waits alone, else the one the user
    // chooses among those waiting (the first offered); empty when he chooses none.
    std::string packetToOpen();
    void dropAhead();
    // A new packet in place of the inbox: the lists made afresh from it, as its source.
    void openUnpacked();
    // The start-up's own choice of a packet, and its questions.
    void chooseAtStartup(const settings::SystemSettings& system);

    RunState& m_run;
    platform::Services m_services;
    platform::EditArea& m_area;
    IntakeHost& m_host;
    packet::Presence m_presence;
    // The packet file-name buffer of the open dialogs.
    std::string m_packetBuffer;
    std::optional<packet::Unpacking> m_ahead;
    packet::MemberReader m_readMember;
};

}  // namespace app
