#pragma once

#include <functional>
#include <string>

#include "packet/Session.h"
#include "platform/Dialog.h"
#include "taglines/TaglineStore.h"

namespace reply {

// "MESSAGE": the addressing of a reply. The three drop-downs are made here, at their pixel
// places; closing with OK takes their texts, each cut to 24 characters.
class SendMessageDialog final : public platform::Dialog {
  public:
    static constexpr std::size_t kFieldMax = 24;

    SendMessageDialog(const packet::ReaderState& state, const packet::PacketInfo& info,
                      const packet::HeaderLists& lists, taglines::TaglineStore& taglines,
                      std::function<void()> taglineManager);

    const std::string& to() const { return m_to; }
    const std::string& conference() const { return m_conference; }
    const std::string& subject() const { return m_subject; }
    bool isPrivate() const { return m_private; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void showTagline();

    const packet::ReaderState& m_state;
    const packet::PacketInfo& m_info;
    const packet::HeaderLists& m_lists;
    taglines::TaglineStore& m_taglines;
    std::function<void()> m_taglineManager;
    std::string m_to, m_conference, m_subject;
    bool m_private = false;
};

}  // namespace reply
