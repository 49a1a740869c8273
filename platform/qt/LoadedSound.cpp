// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/LoadedSound.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace platform::qt {

std::string LoadedSound::modulePath() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (program.parent_path() / QV_SOUND_MODULE_FROM_BIN).lexically_normal().string();
}

void LoadedSound::nameStreams() {
    // PULSE_PROP_<key> for the client and, through it, each of its streams; the name replaces
    // the one Qt gives, which tells nothing.
    ::setenv("PULSE_PROP_OVERRIDE_application.name", "Quorvale", 0);
    ::setenv("PULSE_PROP_application.icon_name", "org.quorvale.Quorvale", 0);
    ::setenv("PULSE_PROP_media.role", "event", 0);
}

LoadedSound::Make LoadedSound::link(const std::string& path) {
    // Never closed again: Qt keeps types and plugins of the module for the whole run.
    void* module = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return module ? reinterpret_cast<Make>(::dlsym(module, "qv_sound_service")) : nullptr;
}

void LoadedSound::preload() {
    if (m_tried || m_linking.valid()) return;
    try {
        m_linking = std::async(std::launch::async, [path = m_path] { return link(path); });
    } catch (const std::system_error&) {
        // No thread to spare: the first sound links it in.
    }
}

bool LoadedSound::load() {
    if (m_tried) return loaded();
    m_tried = true;
    // The service itself is made on this thread: its audio objects belong to the event loop.
    if (const Make make = m_linking.valid() ? m_linking.get() : link(m_path)) m_sound.reset(make());
    return loaded();
}

int LoadedSound::open(const std::string& path) {
    return load() ? m_sound->open(path) : 0;
}

}  // namespace platform::qt
