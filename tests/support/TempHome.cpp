// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TempHome.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

// Gives a test a directory of its own and, through ScopedCurrentDir, makes it the current one for
// a while. An object that holds both should declare the directory first, so that the old current
// directory is restored before the tree is removed.
TempHome::TempHome() {
    std::string pattern = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters, so it needs a buffer it may change.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempHome::~TempHome() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ec);
}

void TempHome::write(std::string_view name, std::string_view bytes) const {
    const fs::path p = fs::path(m_path) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempHome::read(std::string_view name) const {
    std::ifstream in(fs::path(m_path) / name, std::ios::binary);
    // A file that cannot be opened reads as an empty string; exists() tells the two apart.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempHome::exists(std::string_view name) const {
    return fs::exists(fs::path(m_path) / name);
}

void TempHome::makeDir(std::string_view name) const {
    fs::create_directories(fs::path(m_path) / name);
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) : m_previous(fs::current_path().string()) {
    fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    fs::current_path(m_previous, ec);
}

}  // namespace testing_support
