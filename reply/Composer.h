#pragma once

#include <functional>
#include <string>

#include "packet/Session.h"
#include "platform/EditArea.h"
#include "platform/Files.h"
#include "platform/Ui.h"
#include "taglines/TaglineStore.h"

namespace reply {

// Reply, New and Send: composing in the message area and storing the reply in the outbox.
class Composer {
  public:
    struct Context {
        platform::Ui& ui;
        platform::Files& files;
        platform::EditArea& area;
        packet::Paths& paths;
        packet::PacketInfo& info;
        packet::ReaderState& state;
        packet::HeaderLists& lists;
        taglines::TaglineStore& taglines;
        std::function<void()> redrawHeader;
        std::function<void()> taglineManager;
    };
    static constexpr int kQuoteLimit = 10;

    explicit Composer(Context context) : m_c(std::move(context)) {}

    void replyToMessage();
    void newMessage();
    void send();

    // The quote initials of a From field.
    static std::string quoteInitials(const std::string& from);
    // The footer's tagline line: blank, 254, " QV " and the version, 0xE0, blank, 254, blank, the tagline.
    static std::string taglineLine(const std::string& tagline);

    void prefixQuotedLines();
    void appendFooter();
    void conferenceFromName(const std::string& conf);

    // The current date and time in the form the header fields take.
    static std::pair<std::string, std::string> localNow();

  private:
    void setField(int slot, const std::string& text);

    Context m_c;
    // The message number of the message last replied to, for the reply's reference field.
    std::string m_replyNumber;
    bool m_replying = false;
};

}  // namespace reply
