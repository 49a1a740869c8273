#pragma once

#include <string>

#include "packet/Loader.h"
#include "packet/PacketFiles.h"
#include "packet/Session.h"
#include "platform/EditArea.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Ui.h"

namespace packet {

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
};

// Finding, unpacking and opening packets: the start-up decisions and File, Open QWK.
class Intake {
  public:
    struct Context {
        platform::Ui& ui;
        platform::Files& files;
        platform::Launcher& launcher;
        Paths& paths;
        PacketInfo& info;
        ReaderState& state;
        HeaderLists& lists;
        platform::EditArea& messageArea;
    };

    Intake(const Context& context, IntakeHost& host) : m_c(context), m_host(host) {}

    void startupPacketStep();
    void openQwk();
    void openPacket();
    // Starts the unarchiver on the packet and waits for the user's word, then for its end.
    void unpackPacket(const std::string& packetPath);
    void readControlFile();
    void buildSourceList();
    const Presence& check();
    const Presence& presence() const { return m_presence; }
    Loader::Context loaderContext() const {
        return {m_c.ui, m_c.files, m_c.paths, m_c.info, m_c.state, m_c.lists};
    }

  private:
    bool ask(const std::string& text);
    std::string firstPacket() const;

    Context m_c;
    IntakeHost& m_host;
    Presence m_presence;
    // The packet file-name buffer of the open dialogs.
    std::string m_packetBuffer;
};

}  // namespace packet
