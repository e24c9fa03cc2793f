/*
 * Stands in front of another display, forwarding the calls to it and running a callback after each
 * picture. The display is held by reference and has to outlive this object.
 */
#pragma once

#include <functional>

#include "station/display/display.h"

namespace station {

// A display that tells someone each time it has shown the PC's picture.
class WatchedDisplay : public Display {
 public:
  WatchedDisplay(Display& display, std::function<void()> presented)
      : display_(display), presented_(std::move(presented)) {}

  void Present(const pc::Machine& machine) override {
    display_.Present(machine);
    // Called after the inner display returns, so a time taken in the callback is not earlier than
    // the showing. An empty function would throw here.
    presented_();
  }
  void WaitForInput(pc::Machine& machine) override { display_.WaitForInput(machine); }
  void PollInput(pc::Machine& machine) override { display_.PollInput(machine); }
  void ShowDosOutput(std::string_view text) override { display_.ShowDosOutput(text); }
  void HoldLastScreen(const pc::Machine& machine, int status) override { display_.HoldLastScreen(machine, status); }
  void ShowEnd(const pc::Machine& machine, int status, std::string_view directoryNote) override {
    display_.ShowEnd(machine, status, directoryNote);
  }

 private:
  Display& display_;
  std::function<void()> presented_;
};

}  // namespace station
