// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/HelpViewer.h"

namespace platform::qt {

// The help file's text browser: the file is read by its bytes, since its path need not be
// UTF-8 and a QString or a file URL could not carry it.
class HelpBrowser final : public QTextBrowser {
  public:
    // What the browser shows the help file as; links within the file resolve against it.
    static constexpr const char* kUrl = "quorvale-help:/QVHLP.HLP";
    using QTextBrowser::QTextBrowser;
    void setFile(std::string path) { m_path = std::move(path); }
    const std::string& file() const { return m_path; }
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    std::string m_path;
};

// The help window: the help file in a text browser, with its index, links, back and forward,
// and find. It is a window of its own and stays open beside the main window.
class HelpWindow final : public QWidget {
  public:
    static constexpr const char* kTitle = "Quorvale Help";
    // The anchor of the index page in the help file.
    static constexpr const char* kIndexAnchor = "index";

    explicit HelpWindow(QWidget* owner);

    // Shows the file at its index; an empty path shows why no help file can be shown.
    void showIndex(const std::string& path, const QString& missingReport);
    // Finds the next (or previous) place of the find field's text, from the cursor, wrapping
    // round once; says so when it is nowhere.
    bool find(bool backward = false);

    QTextBrowser* browser() const { return m_browser; }
    QLineEdit* findField() const { return m_find; }
    QPushButton* indexButton() const { return m_index; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }
    QLabel* findStatus() const { return m_status; }
    const std::string& helpFile() const { return m_browser->file(); }

  private:
    void goToIndex();

    HelpBrowser* m_browser;
    QPushButton* m_index;
    QPushButton* m_back;
    QPushButton* m_forward;
    QLineEdit* m_find;
    QPushButton* m_findNext;
    QPushButton* m_findPrevious;
    QLabel* m_status;
};

// The help viewer: looks for the help file by its name, ignoring case, in the directories
// it is given (the program's data directory), and shows it in the help window. A file that
// is not there is reported in the help window itself; the program goes on.
class QtHelpViewer final : public HelpViewer {
  public:
    explicit QtHelpViewer(std::vector<std::string> directories);
    ~QtHelpViewer() override;

    // The window's owner: the main window, so that it closes with it.
    void setOwner(QWidget* owner) { m_owner = owner; }
    void showIndex(const std::string& helpFile) override;
    // Where the help file of that name is found; empty when nowhere.
    std::string locate(const std::string& helpFile) const;

    // The window once it has been shown, else nullptr.
    HelpWindow* window() const { return m_window.data(); }

  private:
    std::vector<std::string> m_directories;
    QWidget* m_owner = nullptr;
    // The owner may take the window with it when it goes first.
    QPointer<HelpWindow> m_window;
};

}  // namespace platform::qt
