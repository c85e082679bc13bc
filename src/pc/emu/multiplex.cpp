// Int 2Fh: each resident program hooks the vector in turn, so the one installed last is asked
// first and passes the call down the chain when it is not meant.
#include "pc/emu/multiplex.h"

#include <utility>

namespace emu {

void Multiplex::Install(Handler handler) {
  if (handler) handlers_.push_back(std::move(handler));
}

void Multiplex::Call(pc::Regs& regs) {
  // Each handler works on a copy: a handler that passes the call on leaves no trace in the
  // registers, so an unanswered call returns them as they were.
  for (size_t i = handlers_.size(); i-- > 0;) {
    pc::Regs attempt = regs;
    // A copy, so that a handler may install another while it runs.
    const Handler handler = handlers_[i];
    if (handler(attempt)) {
      regs = attempt;
      return;
    }
  }
}

}  // namespace emu
