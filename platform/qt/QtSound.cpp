// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "platform/WaveFile.h"

namespace platform::qt {

// Turns wave files into devices, each a format with a buffer of samples, and plays them through an
// audio sink made by play(). A device's buffer and sink are children of its holder, so deleting
// the holder frees both. The order is open(), play(), then close(); a device plays once, because
// its sink stays in place after the sound ends or is stopped.
QtSound::~QtSound() {
    for (auto& [device, d] : m_devices) delete d.holder;
}

// Returns 0 when the file cannot be read, is not a wave that parseWave() takes, or holds no
// samples.
int QtSound::open(const std::string& path) {
    // By its bytes: a name that is not UTF-8 cannot pass through a QString.
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return 0;
    const auto wave = parseWave(bytes);
    if (!wave || wave->data.empty()) return 0;
    Device d;
    d.format.setSampleRate(wave->rate);
    d.format.setChannelCount(wave->channels);
    switch (wave->sample) {
        case WaveSound::Sample::UInt8:
            d.format.setSampleFormat(QAudioFormat::UInt8);
            break;
        case WaveSound::Sample::Int16:
            d.format.setSampleFormat(QAudioFormat::Int16);
            break;
        case WaveSound::Sample::Int32:
            d.format.setSampleFormat(QAudioFormat::Int32);
            break;
        case WaveSound::Sample::Float:
            d.format.setSampleFormat(QAudioFormat::Float);
            break;
    }
    QByteArray samples(wave->data.data(), static_cast<qsizetype>(wave->data.size()));
    // Counted in frames, not bytes, so that the channels stay aligned: at 8000 Hz each millisecond
    // adds 8 frames.
    const qsizetype silentFrames = static_cast<qsizetype>(wave->rate) * kTrailingSilenceMs / 1000;
    // Unsigned 8-bit samples are silent at their middle value.
    samples.append(silentFrames * wave->bytesPerFrame(),
                   wave->sample == WaveSound::Sample::UInt8 ? '\x80' : '\0');
    d.holder = new QObject;
    d.samples = new QBuffer(d.holder);
    // Must come before open(): a QBuffer refuses new data while it is open.
    d.samples->setData(samples);
    d.samples->open(QIODevice::ReadOnly);
    const int device = m_next++;
    m_devices[device] = d;
    return device;
}

bool QtSound::play(int device, SoundListener* listener) {
    auto it = m_devices.find(device);
    if (it == m_devices.end() || it->second.output) return false;
    Device& d = it->second;
    const QAudioDevice out = QMediaDevices::defaultAudioOutput();
    if (out.isNull() || !out.isFormatSupported(d.format)) return false;
    d.output = new QAudioSink(out, d.format, d.holder);
    // The end is told once, whether the cue played to its end or failed on the way, and only
    // to a listener that is still there.
    auto told = std::make_shared<bool>(false);
    // Stays empty without a listener, so lock() gives null and nobody is told.
    std::weak_ptr<SoundListener* const> presence;
    if (listener) presence = listener->presence();
    // The connection and the timer each hold a copy of this lambda; the shared flag is what makes
    // them agree that the end was told.
    auto tell = [presence, device, told] {
        if (*told) return;
        *told = true;
        if (const auto alive = presence.lock()) (*alive)->soundEnded(device);
    };
    QAudioSink* output = d.output;
    // The timer lets the sink finish its signal before the listener runs from the event loop.
    QObject::connect(output, &QAudioSink::stateChanged, d.holder, [output, tell](QAudio::State state) {
        // Idle: every sample, the silence after the sound included, went out.
        if (state == QAudio::IdleState ||
            (state == QAudio::StoppedState && output->error() != QAudio::NoError))
            QTimer::singleShot(0, tell);
    });
    output->start(d.samples);
    return output->error() == QAudio::NoError;
}

// Only the active state counts: a sink gone idle after its last sample is no longer playing.
bool QtSound::isPlaying(int device) const {
    auto it = m_devices.find(device);
    return it != m_devices.end() && it->second.output && it->second.output->state() == QAudio::ActiveState;
}

void QtSound::stop(int device) {
    if (auto it = m_devices.find(device); it != m_devices.end() && it->second.output) {
        // Disconnected first, so that the state change made by stop() is not taken for an end to
        // tell.
        it->second.output->disconnect(it->second.holder);
        it->second.output->stop();
    }
}

void QtSound::close(int device) {
    auto it = m_devices.find(device);
    if (it == m_devices.end()) return;
    if (it->second.output) it->second.output->disconnect(it->second.holder);
    // Deferred to the event loop, so a call from inside one of the sink's signals does not delete
    // the sender. The entry goes at once, and the number is unknown from here on.
    it->second.holder->deleteLater();
    m_devices.erase(it);
}

}  // namespace platform::qt
