#include "lib/frame_state.hpp"

namespace payroll::lib {

FrameState& CurrentFrame() {
  static FrameState state;
  return state;
}

}  // namespace payroll::lib
