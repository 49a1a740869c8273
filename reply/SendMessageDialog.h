// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "reply/ComposeHost.h"
#include "reply/ReplyRun.h"
#include "taglines/TaglineStore.h"

namespace reply {

// "MESSAGE": the addressing of a reply. The three drop-downs are made here, at their pixel
// places; closing with OK takes their texts: To and Subject cut to 60 characters (the header
// holds 25 of them, the body's QWKE lines the whole), Conf to the 25 of a description.
class SendMessageDialog final : public platform::Dialog {
  public:
    static constexpr std::size_t kFieldMax = 25;
    static constexpr std::size_t kLongFieldMax = 60;

    // The fields start as the run's draft has them.
    SendMessageDialog(const ReplyRun& run, taglines::TaglineStore& taglines, ComposeHost& host);

    const std::string& to() const { return m_to; }
    const std::string& conference() const { return m_conference; }
    const std::string& subject() const { return m_subject; }
    // The character sets of To and Subject as the boxes hand them out.
    platform::Encoding toEncoding() const { return m_toEncoding; }
    platform::Encoding subjectEncoding() const { return m_subjectEncoding; }
    bool isPrivate() const { return m_private; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void showTagline();

    ReplyRun m_run;
    taglines::TaglineStore& m_taglines;
    ComposeHost& m_host;
    std::string m_to, m_conference, m_subject;
    bool m_private = false;
    platform::Encoding m_toEncoding = platform::Encoding::Cp437;
    platform::Encoding m_subjectEncoding = platform::Encoding::Cp437;
};

}  // namespace reply
