#include "host/window/audio_output.h"

#include <algorithm>

#include "host/window/alsa_messages.h"

namespace host {
namespace {

constexpr int kRateHz = 44100;
constexpr uint32_t kFrameBytes = 4;  // 16-bit stereo
// The device's own buffer: 2,048 frames, 46 ms. Its thread wakes once per buffer.
constexpr Uint16 kDeviceFrames = 2048;
// Sound queued ahead of the device: at least a frame's worth, at most about a third of a
// second (the window may run an idle screen's frames a batch at a time), so a stall does not
// turn into lasting latency.
constexpr uint32_t kMinQueuedBytes = kRateHz / 30 * kFrameBytes;
constexpr uint32_t kMaxQueuedBytes = kRateHz / 3 * kFrameBytes;

bool Silent(const std::vector<int16_t>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

}  // namespace

AudioOutput::~AudioOutput() { Close(); }

std::string AudioOutput::Start() {
  SilenceAlsaMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return std::string("no sound (") + SDL_GetError() + "); running silent";
  }
  started_ = true;
  return {};
}

std::string AudioOutput::Open() {
  SDL_AudioSpec want{};
  want.freq = kRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return std::string("no sound device (") + SDL_GetError() + "); running silent";
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void AudioOutput::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

std::string AudioOutput::Play(const std::vector<int16_t>& samples) {
  if (!started_ || samples.empty()) return {};
  if (device_ == 0) {
    if (wanted_ || Silent(samples)) return {};
    wanted_ = true;
    std::string error = Open();
    if (!error.empty()) return error;
  }
  const uint32_t queued = SDL_GetQueuedAudioSize(device_);
  if (queued > kMaxQueuedBytes) return {};  // behind: drop this frame's sound
  if (queued == 0) {
    // Starting, or after an underrun: a frame of silence ahead absorbs the pacing jitter.
    const std::vector<uint8_t> lead(kMinQueuedBytes, 0);
    SDL_QueueAudio(device_, lead.data(), static_cast<Uint32>(lead.size()));
  }
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  return {};
}

std::string AudioOutput::OnDeviceEvent(const SDL_AudioDeviceEvent& event) {
  if (!started_ || event.iscapture != 0) return {};
  if (event.type == SDL_AUDIODEVICEREMOVED) {
    if (device_ == 0 || event.which != device_) return {};
    Close();
    return "sound device gone; running silent";
  }
  // A device came (SDL also tells of those present at its start): taken when the sound has
  // none.
  if (device_ != 0 || !wanted_) return {};
  if (const std::string error = Open(); !error.empty()) return {};
  return "sound device back";
}

}  // namespace host
