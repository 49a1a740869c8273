#pragma once

#include "packet/Scanner.h"
#include "packet/Session.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Ui.h"

namespace packet {

// "PARUSE": scans the current message file while it shows, with a red bar for progress,
// then waits with its OK button shown pressed until the user clicks it.
class Loader final : public platform::Dialog {
  public:
    struct Context {
        platform::Ui& ui;
        platform::Files& files;
        const Paths& paths;
        PacketInfo& info;
        ReaderState& state;
        HeaderLists& lists;
    };
    static constexpr platform::Rgb kBarColour{255, 0, 0};
    static constexpr int kBarLeft = 17;
    static constexpr int kBarTop = 22;
    static constexpr int kBarBottom = 88;

    explicit Loader(const Context& context);
    const ScanResult& result() const { return m_result; }

  protected:
    void setUp() override;

  private:
    Context m_context;
    ScanResult m_result;
};

// Builds the loader and runs it; on return the header lists describe the current file.
ScanResult runLoader(const Loader::Context& context);

// The scan of the current message file as the loader runs it, without the dialog: the lists,
// the message count and the packet information's count; a read error is fatal.
ScanResult scanCurrentFile(const Loader::Context& context, const Scanner::Progress& progress);

}  // namespace packet
