#pragma once

#include <string>

#include "packet/Loader.h"
#include "packet/Session.h"
#include "platform/CuePlayer.h"
#include "platform/EditArea.h"
#include "platform/Files.h"
#include "platform/Palette.h"
#include "platform/Ui.h"
#include "platform/WindowHost.h"

namespace reader {

// The reader: loads the message at the current position from the current source, shows it
// in the message area and the header panel, and moves between messages.
class Reader {
  public:
    struct Context {
        platform::Ui& ui;
        platform::Files& files;
        platform::CuePlayer& cues;
        platform::SoundListener* cueListener;
        platform::WindowHost& window;
        packet::Paths& paths;
        packet::PacketInfo& info;
        packet::ReaderState& state;
        packet::HeaderLists& lists;
        platform::ColourSettings& colours;
    };

    explicit Reader(const Context& context) : m_c(context) {}

    void loadCurrentMessage();
    void showBody(std::size_t readLength);
    void afterLoadChecks();
    void selectCurrentEntries();

    // The three lists.
    void chooseSource();
    void goToConference();
    void goToMessage();

    // Navigation.
    void viewPersonal();
    void viewOther();
    void next();
    void last();
    void notWorkingYet();

    // The two views.
    void viewColourText();
    void viewEditBox();
    void paintHeaderPanel();
    void paintColourView();
    void paint();

    void showPacketInformation();

    // The index in the offset list of a header offset's text, or -1.
    int offsetIndex(std::string_view offsetText) const;

  private:
    platform::EditArea& area() { return m_c.window.editArea(); }
    void setConferenceDescription();
    packet::Loader::Context loaderContext() const {
        return {m_c.ui, m_c.files, m_c.paths, m_c.info, m_c.state, m_c.lists};
    }

    Context m_c;
};

}  // namespace reader
