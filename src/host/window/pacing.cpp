#include "host/window/pacing.h"

namespace host {

Pacing::Step Pacing::Next(uint64_t time_us, Clock::time_point now) {
  if (!started_) {
    started_ = true;
    wall_base_ = now;
    virtual_base_us_ = time_us;
  }
  const auto since_base = std::chrono::microseconds(time_us - virtual_base_us_);
  Step step{wall_base_ + since_base};
  const bool lags = now > step.deadline + kMaxLag;
  const bool leads = step.deadline > now + kMaxLead;
  if (lags || leads) {
    if (leads || now - step.deadline >= kToldLag) step.jumped = now - step.deadline;
    wall_base_ = now - since_base;
    step.deadline = now;
  }
  return step;
}

}  // namespace host
