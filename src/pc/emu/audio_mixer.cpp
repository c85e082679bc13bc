#include "pc/emu/audio_mixer.h"

#include <algorithm>
#include <cstring>

#include "pc/emu/clock.h"

namespace emu {

void AudioMixer::Beep(uint64_t time_us) {
  const uint64_t start = VirtualClock::TicksAt(time_us, kRateHz);
  const uint64_t end = VirtualClock::TicksAt(time_us + kBeepUs, kRateHz);
  if (start > beep_end_frame_) beep_start_frame_ = start;
  beep_end_frame_ = std::max(beep_end_frame_, end);
  ++beeps_;
}

void AudioMixer::RenderUpTo(uint64_t now_us) {
  const uint64_t due = VirtualClock::TicksAt(now_us, kRateHz);
  if (due <= rendered_frames_) return;
  const size_t frames = static_cast<size_t>(due - rendered_frames_);
  scratch_.assign(frames * 2, 0);
  if (source_ != nullptr) source_->Render(scratch_.data(), frames);
  AddBeep(scratch_.data(), rendered_frames_, frames);
  rendered_frames_ = due;
  pending_.insert(pending_.end(), scratch_.begin(), scratch_.end());
  const size_t pending_frames = pending_.size() / 2;
  if (pending_frames > kMaxPendingFrames) {
    const size_t drop = pending_frames - kMaxPendingFrames;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
    dropped_frames_ += drop;
  }
}

size_t AudioMixer::Take(int16_t* stereo, size_t max_frames) {
  const size_t frames = std::min(max_frames, pending_.size() / 2);
  if (frames == 0) return 0;
  std::memcpy(stereo, pending_.data(), frames * 2 * sizeof(int16_t));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frames * 2));
  return frames;
}

// The square wave's phase counts from the beep's start, so every run sounds the same.
void AudioMixer::AddBeep(int16_t* stereo, uint64_t first_frame, size_t frames) const {
  const uint64_t from = std::max(first_frame, beep_start_frame_);
  const uint64_t to = std::min(first_frame + frames, beep_end_frame_);
  for (uint64_t frame = from; frame < to; ++frame) {
    const uint64_t half_periods = (frame - beep_start_frame_) * kBeepHz * 2 / kRateHz;
    const int level = (half_periods & 1) ? -kBeepLevel : kBeepLevel;
    int16_t* out = stereo + (frame - first_frame) * 2;
    for (int channel = 0; channel < 2; ++channel) {
      out[channel] = static_cast<int16_t>(std::clamp(out[channel] + level, -32768, 32767));
    }
  }
}

}  // namespace emu
