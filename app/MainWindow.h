#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "packet/Intake.h"
#include "packet/Session.h"
#include "platform/Control.h"
#include "platform/CuePlayer.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"
#include "reader/Reader.h"
#include "reply/Composer.h"
#include "search/Search.h"
#include "taglines/TaglineStore.h"

namespace app {

// The one top-level window: it owns the shared state of a run, creates the child
// controls, runs the start-up sequence and dispatches every command.
class MainWindow final : public platform::WindowEvents,
                         public platform::SoundListener,
                         private packet::IntakeHost {
  public:
    static constexpr const char* kTitle = "Quorvale";
    static constexpr platform::Rgb kBackground{64, 128, 64};

    MainWindow(platform::WindowHost& host, const platform::Services& services, bool firstInstance);
    ~MainWindow() override;

    // The start-up sequence. False when this copy must end at once (another one runs).
    bool setUp();
    // The exit sequence; runs once.
    void destroy();
    bool destroyed() const { return m_destroyed; }

    // platform::WindowEvents
    void command(int id) override;
    void listSelectionChanged(int id) override;
    void mousePressed(platform::MouseButton button, platform::Point at) override;
    void paint() override;
    void closeRequested() override { destroy(); }
    // platform::SoundListener
    void soundEnded(int device) override;

    // Whether a command or list notification has a handler.
    bool handles(int id) const { return m_commands.count(id) != 0; }
    bool handlesList(int id) const { return m_lists.count(id) != 0; }

    // ---- state, for the subsystems and for tests ----
    packet::Paths& paths() { return m_paths; }
    packet::PacketInfo& info() { return m_info; }
    packet::ReaderState& state() { return m_state; }
    packet::HeaderLists& lists() { return *m_headerLists; }
    platform::Palette& palette() { return m_palette; }
    platform::ColourSettings& colours() { return m_colours; }
    platform::CuePlayer& cues() { return m_cues; }
    platform::Control& control(int id);
    platform::EditArea& messageArea() { return m_host.editArea(); }
    const std::string& currentTagline() const { return m_taglines.current(); }
    taglines::TaglineStore& taglines() { return m_taglines; }
    reply::Composer& composer() { return *m_composer; }
    packet::Intake& intake() { return *m_intake; }
    const search::Query& query() const { return m_query; }
    reader::Reader& reader() { return *m_reader; }

  private:
    void bindCommands();
    void on(int id, std::function<void()> handler) { m_commands[id] = std::move(handler); }
    platform::ListModel& listModel(int id);

    // packet::IntakeHost
    void showWindow() override { m_host.show(); }
    void makeWorkingDirectories() override;
    void loadCurrentMessage() override;
    void showPacketInformation() override;
    void applySelectionMode() override;
    void wordListCheck() override {}

    // Commands of this window.
    void setupPaths();
    void setupSounds();
    void exitButton();
    void folderDialog();
    void trash();
    void runQuery();
    void showResults();

    platform::WindowHost& m_host;
    platform::Services m_services;
    bool m_firstInstance;
    bool m_destroyed = false;

    std::vector<std::unique_ptr<platform::Control>> m_controls;
    std::unique_ptr<packet::HeaderLists> m_headerLists;
    std::unique_ptr<packet::Intake> m_intake;
    std::unique_ptr<reader::Reader> m_reader;
    std::unique_ptr<reply::Composer> m_composer;
    std::map<int, std::function<void()>> m_commands;
    std::map<int, std::function<void()>> m_lists;

    packet::Paths m_paths;
    packet::PacketInfo m_info;
    packet::ReaderState m_state;
    platform::Palette m_palette;
    platform::ColourSettings m_colours;
    platform::CuePlayer m_cues;
    taglines::TaglineStore m_taglines;
    search::Query m_query;
};

}  // namespace app
