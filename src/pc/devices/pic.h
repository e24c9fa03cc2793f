#pragma once

#include <bit>
#include <cstdint>

namespace pc {

// The 8259 interrupt controller as the programs use it: requests, the in-service
// register and the non-specific end of interrupt on port 20h.
class Pic {
 public:
  static constexpr std::uint16_t CommandPort = 0x20;
  static constexpr std::uint8_t EndOfInterrupt = 0x20;
  static constexpr int KeyboardIrq = 1;
  static constexpr std::uint8_t VectorBase = 0x08;

  void Raise(int irq) { requests_ = static_cast<std::uint8_t>(requests_ | (1U << irq)); }

  // Nothing at or below the highest-priority request in service is delivered
  // until its end of interrupt; lower numbers have higher priority (no bit set
  // counts as 8, below every IRQ).
  bool HasDeliverable() const { return requests_ != 0 && std::countr_zero(requests_) < std::countr_zero(inService_); }

  // Takes the deliverable request into service and gives its IRQ number.
  int Acknowledge() {
    const int irq = std::countr_zero(requests_);
    requests_ = static_cast<std::uint8_t>(requests_ & ~(1U << irq));
    inService_ = static_cast<std::uint8_t>(inService_ | (1U << irq));
    return irq;
  }

  void WriteCommand(std::uint8_t value) {
    if (value == EndOfInterrupt && inService_ != 0)
      inService_ = static_cast<std::uint8_t>(inService_ & ~(1U << std::countr_zero(inService_)));
  }

  bool InService(int irq) const { return (inService_ & (1U << irq)) != 0; }
  bool Requested(int irq) const { return (requests_ & (1U << irq)) != 0; }
  void Reset() { requests_ = inService_ = 0; }

 private:
  std::uint8_t requests_ = 0;
  std::uint8_t inService_ = 0;
};

}  // namespace pc
