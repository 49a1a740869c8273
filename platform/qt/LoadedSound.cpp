#include "platform/qt/LoadedSound.h"

#include <dlfcn.h>

#include <filesystem>

namespace platform::qt {

std::string LoadedSound::modulePath() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (program.parent_path() / QV_SOUND_MODULE_FROM_BIN).lexically_normal().string();
}

bool LoadedSound::load() {
    if (m_tried) return loaded();
    m_tried = true;
    // Never closed again: Qt keeps types and plugins of the module for the whole run.
    if (void* module = m_path.empty() ? nullptr : ::dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        using Make = SoundService* (*)();
        if (auto make = reinterpret_cast<Make>(::dlsym(module, "qv_sound_service"))) m_sound.reset(make());
    }
    return loaded();
}

int LoadedSound::open(const std::string& path) {
    return load() ? m_sound->open(path) : 0;
}

}  // namespace platform::qt
