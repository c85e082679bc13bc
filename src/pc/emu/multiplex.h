// Int 2Fh: a chain of resident handlers, the newest asked first. A handler that does not
// recognise the call passes it down by returning false; at the end of the chain nothing
// changes.
#pragma once

#include <functional>
#include <vector>

#include "pc/pc.h"

namespace emu {

class Multiplex {
 public:
  using Handler = std::function<bool(pc::Regs&)>;
  void Install(Handler handler);
  void Call(pc::Regs& regs);

 private:
  std::vector<Handler> handlers_;
};

}  // namespace emu
