// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>
#include <string_view>

#include "platform/CommandTable.h"
#include "platform/Geometry.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"
#include "reader/Reader.h"
#include "reader/ReaderRun.h"
#include "spelling/Speller.h"

namespace reader {

// View, All: a pass over the words of the message area. Each word is framed where it stands:
// in the colour view on the cells that show it (the text's, or the art's), in the edit-box
// view on the editor's text. The spelling dialog opens for every word that is not known; Use
// puts another word in its place.
class WordWalk {
  public:
    WordWalk(const ReaderRun& run, const platform::Services& services, platform::WindowHost& window,
             spelling::Speller& speller, Reader& reader)
        : m_run(run), m_services(services), m_window(window), m_speller(speller), m_reader(reader) {}

    void bind(platform::CommandTable& commands);
    // Over the lines before line `end`.
    void run(int end = std::numeric_limits<int>::max());

  private:
    // Frames the word at byte `column` of line `line`, whose text is `text`.
    void outline(int line, std::string_view text, int column, int length);
    // The frames drawn since the last dialog go, in both views.
    void clearOutlines();
    void finish();

    ReaderRun m_run;
    platform::Services m_services;
    platform::WindowHost& m_window;
    spelling::Speller& m_speller;
    Reader& m_reader;
};

}  // namespace reader
