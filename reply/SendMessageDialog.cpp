// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/SendMessageDialog.h"

#include "platform/Text.h"
#include "resources/templates/Reply.h"

namespace reply {

namespace r = resources;

// Fills the addressing dialog from the run's draft and the packet's lists, and on closing copies
// the fields into members that the accessors hand out afterwards. `setUp` writes the controls and
// `canClose` reads them back; the draft itself is not changed here. `m_run` is a copy, but its
// members are references, so it sees the same draft and lists as the caller.
SendMessageDialog::SendMessageDialog(const ReplyRun& run, taglines::TaglineStore& taglines, ComposeHost& host)
    : Dialog("MESSAGE"), m_run(run), m_taglines(taglines), m_host(host) {
    onCommand(r::kMsgNext, [this] {
        // The subject typed so far is what a best match compares.
        m_taglines.applySelectionMode(control(r::kMsgSubject).text());
        showTagline();
    });
    onCommand(r::kMsgTagline, [this] {
        m_host.openTaglineManager();
        showTagline();
    });
}

void SendMessageDialog::showTagline() {
    control(r::kMsgTaglineText).setText(m_taglines.current());
}

void SendMessageDialog::setUp() {
    const Draft& draft = m_run.draft;
    platform::Control& conf = control(r::kMsgConf);
    conf.setText(draft.conferenceDescription);
    const packet::ConferenceTable& table = m_run.lists.conferenceTable;
    // `lastConferenceIndex` is inclusive, and the table's size also ends the loop: a last index of
    // 4 with a table of 3 adds entries 0 to 2.
    for (int i = 0; i <= m_run.info.lastConferenceIndex && i < static_cast<int>(table.size()); ++i)
        conf.list()->add(table[i].description);
    // Must come before `names` and `subjects` are copied into the boxes below.
    m_run.lists.fillNameLists();
    // The draft's texts are UTF-8, and so is what the boxes hand back: nothing typed is lost.
    platform::Control& to = control(r::kMsgTo);
    to.setEncoding(platform::Encoding::Utf8);
    to.setText(draft.to);
    to.list()->appendAll(m_run.lists.names);
    platform::Control& subject = control(r::kMsgSubject);
    subject.setEncoding(platform::Encoding::Utf8);
    subject.setText(draft.subject);
    subject.list()->appendAll(m_run.lists.subjects);
    control(r::kMsgPublic).setChecked(draft.isPrivate ? 0 : 1);
    control(r::kMsgPrivate).setChecked(draft.isPrivate ? 1 : 0);
    showTagline();
}

bool SendMessageDialog::canClose() {
    // The limit counts characters but `substr` counts bytes, so the limit is converted in the
    // box's own encoding, which is also kept for the caller.
    const auto longField = [this](int id, platform::Encoding& encoding) {
        const platform::Control& c = control(id);
        encoding = c.encoding();
        return c.text().substr(0, platform::bytesOfCharacters(c.text(), encoding, kLongFieldMax));
    };
    m_to = longField(r::kMsgTo, m_toEncoding);
    m_subject = longField(r::kMsgSubject, m_subjectEncoding);
    // Unlike the two above, this cut is at 25 bytes.
    m_conference = control(r::kMsgConf).text().substr(0, kFieldMax);
    m_private = control(r::kMsgPrivate).checked() != 0;
    return true;
}

}  // namespace reply
