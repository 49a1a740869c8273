// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// A fresh directory for one test, removed with everything in it afterwards.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }

    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    void makeDir(std::string_view name) const;

  private:
    std::string m_path;
};

// Makes the current directory a given one for the life of the object.
class ScopedCurrentDir {
  public:
    explicit ScopedCurrentDir(const std::string& dir);
    ~ScopedCurrentDir();

  private:
    std::string m_previous;
};

}  // namespace testing_support
