// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BaseKeeper.h"
#include "app/PacketOpening.h"
#include "app/RunState.h"
#include "dialogs/DialogsHost.h"
#include "folders/FolderHost.h"
#include "platform/CommandTable.h"
#include "platform/Control.h"
#include "platform/CuePlayer.h"
#include "platform/InstanceLock.h"
#include "platform/OpenRequests.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"
#include "reader/Reader.h"
#include "reader/TextFiles.h"
#include "reader/WordWalk.h"
#include "reply/ComposeHost.h"
#include "reply/Composer.h"
#include "search/Search.h"
#include "spelling/Dictionary.h"
#include "spelling/Speller.h"
#include "taglines/TaglineHost.h"
#include "taglines/TaglineStore.h"

namespace app {

// The unarchiver on the packet that the start-up will unpack first, started from the saved
// paths before the window is built (see PacketOpening::unpackAhead).
std::optional<packet::Unpacking> unpackAhead(platform::Files& files, platform::Launcher& launcher);

// The one top-level window: it owns the run state and the child controls, runs the start-up
// sequence, binds each subsystem's commands and dispatches the desktop's events to them.
class MainWindow final : public platform::WindowEvents,
                         public platform::SoundListener,
                         public platform::OpenRequestListener,
                         private IntakeHost,
                         private packet::ShownScan,
                         private reply::ComposeHost,
                         private folders::FolderHost,
                         private search::SearchHost,
                         private taglines::TaglineHost,
                         private dialogs::DialogsHost {
  public:
    static constexpr const char* kTitle = "Quorvale";
    static constexpr platform::Rgb kBackground{64, 128, 64};

    // The dictionary comes from `dictionary`, else from the system's, for the language of LANG.
    MainWindow(platform::WindowHost& host, const platform::Services& services,
               platform::InstanceCheck instance, spelling::DictionarySource* dictionary = nullptr);
    ~MainWindow() override;

    // Where Quorvale's own cue sounds lie; without it a cue file missing from the home directory
    // stays silent.
    void setOwnSounds(std::string directory) { m_cues.setOwnSounds(std::move(directory)); }
    // The copy that runs already, which a second copy hands the packet it was given to.
    void setRunningCopy(platform::RunningCopy* running) { m_runningCopy = running; }
    // What unpackAhead started, for the start-up's unpack.
    void takeUnpackAhead(packet::Unpacking ahead) { m_intake->takeAhead(std::move(ahead)); }
    // How a packet's CONTROL.DAT is read without unpacking it, for the board names of the
    // packets waiting.
    void setMemberReader(packet::MemberReader reader) { m_intake->setMemberReader(std::move(reader)); }
    // The start-up sequence. False when this copy must end at once (another one runs).
    bool setUp();
    // The exit sequence; runs once.
    void destroy();
    bool destroyed() const { return m_destroyed; }

    // platform::WindowEvents
    void command(int id) override;
    void listSelectionChanged(int id) override;
    void mousePressed(platform::MouseButton button, platform::Point at) override;
    void wheelTurned(platform::Point at, int notches) override;
    void keyPressed(platform::Key key) override;
    void paint() override;
    // Closing the window; the user may keep it open rather than lose what he is writing.
    void closeRequested() override;
    // The panel, the message area and the colour view take the room a larger window has.
    void resized(platform::Size outer) override;
    // platform::SoundListener
    void soundEnded(int device) override;
    // platform::OpenRequestListener: a packet to open, named on the command line or handed over
    // by a second copy. One asked for before the start-up is opened by it; later ones wait while
    // a command, a question or the start-up runs, and are opened after it, in their order.
    void openRequested(const std::string& packetPath) override;

    // Whether a command or list notification has a handler.
    bool handles(int id) const { return m_commands.handles(id); }
    bool handlesList(int id) const { return m_commands.handlesList(id); }

    // ---- for the tests ----
    RunState& run() { return *m_run; }
    platform::CuePlayer& cues() { return m_cues; }
    platform::Control& control(int id);
    platform::EditArea& messageArea() { return m_host.editArea(); }
    PacketOpening& intake() { return *m_intake; }
    reader::Reader& reader() { return *m_reader; }
    reader::TextFiles& textFiles() { return *m_textFiles; }
    BaseKeeper& baseKeeper() { return *m_base; }

  private:
    // Counts the handlers running, so that a packet asked for meanwhile waits for them.
    class Busy {
      public:
        explicit Busy(MainWindow& w) : m_w(w) { ++m_w.m_busy; }
        ~Busy() { --m_w.m_busy; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        MainWindow& m_w;
    };

    bool startUp();
    // Opens the packets asked for, when nothing else runs.
    void takeRequests();
    void bindCommands();
    platform::ListModel& listModel(int id);
    void exitButton();
    // Makes the working directories, or offers the default paths; false when the program cannot run.
    bool prepareDirectories();
    // Asks before the program ends over what the user is writing.
    bool mayDiscard();
    // Setup, System's "Resizable window": at start the window opens at the size it was closed
    // at; later, turned on it keeps its size, turned off it goes back to 640 x 480.
    void applyWindowSizing(bool atStart);

    // IntakeHost, packet::ShownScan, reply::ComposeHost, folders::FolderHost, search::SearchHost,
    // taglines::TaglineHost, dialogs::DialogsHost
    void showWindow() override { m_host.show(); }
    void makeWorkingDirectories() override;
    void loadCurrentMessage() override;
    packet::ScanResult scanShown() override;
    void packetRead() override;
    bool baseKeepsMarks() override { return m_base->keepsMarks(); }
    void twitsChanged() override;
    void showPacketInformation() override;
    void applySelectionMode() override;
    void wordListCheck() override;
    std::vector<packet::FolderFile> folders() override;
    void redrawHeader() override;
    void redrawText() override;
    void openTaglineManager() override;
    void walkWords(int end) override;
    void outboxChanged(bool replacedShown) override;
    int shownConference() override;
    taglines::ShownMessage shownMessage() override;
    bool openSource(const std::string& name, packet::SourceKind kind, const std::string& file) override;
    bool mayReplaceText() override { return mayDiscard(); }
    bool showBaseMessage(messagebase::MessageId id) override;
    messagebase::MessageId shownBaseId() override;
    void systemSettingsChanged() override { applyWindowSizing(false); }

    platform::WindowHost& m_host;
    platform::Services m_services;
    platform::InstanceCheck m_instance;
    bool m_destroyed = false;
    bool m_ending = false;
    platform::RunningCopy* m_runningCopy = nullptr;
    std::deque<std::string> m_requests;
    int m_busy = 0;
    bool m_started = false;
    bool m_resizable = false;

    std::vector<std::unique_ptr<platform::Control>> m_controls;
    std::unique_ptr<RunState> m_run;
    platform::CuePlayer m_cues;
    std::unique_ptr<taglines::TaglineStore> m_taglines;
    std::unique_ptr<PacketOpening> m_intake;
    std::unique_ptr<BaseKeeper> m_base;
    std::unique_ptr<reader::Reader> m_reader;
    std::unique_ptr<reader::TextFiles> m_textFiles;
    std::unique_ptr<reply::Composer> m_composer;
    std::unique_ptr<spelling::DictionarySource> m_systemDictionary;
    std::unique_ptr<spelling::Speller> m_speller;
    std::unique_ptr<reader::WordWalk> m_walk;
    platform::CommandTable m_commands;
};

}  // namespace app
