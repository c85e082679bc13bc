// The window's sound device: SDL's default output, fed from a queue. It opens when there is
// first something to hear (a silent run keeps no device and no audio thread), closes when the
// system takes the device away, and opens again when one comes back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Starts SDL's audio; returns an empty string, or why the run is silent.
  std::string Start();

  // Queues a frame's stereo samples, opening the device at the first that is not silence.
  // Returns an empty string, or why it could not open (said once).
  std::string Play(const std::vector<int16_t>& samples);

  // SDL_AUDIODEVICEREMOVED and SDL_AUDIODEVICEADDED: returns the notice for the reader, or an
  // empty string when the event is not about the output.
  std::string OnDeviceEvent(const SDL_AudioDeviceEvent& event);

  bool open() const { return device_ != 0; }

 private:
  std::string Open();
  void Close();

  bool started_ = false;
  bool wanted_ = false;  // sound has been heard: a device is kept open while there is one
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace host
