#pragma once
// The headless backend: a virtual clock that moves only when the desktop
// says so, and a wait that runs the desktop's queued steps (or gives up).

#include <condition_variable>
#include <mutex>

#include "platform/win/backend/Backend.h"

namespace win {

class THeadlessBackend final : public TBackend {
 public:
  explicit THeadlessBackend(uint32_t GiveUpMs) : FGiveUpMs(GiveUpMs) {}
  uint64_t Now() override { return FNow; }
  void SetNow(uint64_t T) override { FNow = T; }
  bool Virtual() const override { return true; }
  // Waits (in real time) for a Wake from another thread, at most GiveUpMs;
  // False when none came.
  bool Wait(uint64_t Deadline) override;
  void Wake() override;

 private:
  uint64_t FNow = 0;
  uint32_t FGiveUpMs;
  std::mutex FLock;
  std::condition_variable FCond;
  bool FWoken = false;
};

}  // namespace win
