#include "platform/win/backend/headless/HeadlessBackend.h"

#include <chrono>

namespace win {

bool THeadlessBackend::Wait(uint64_t) {
  std::unique_lock<std::mutex> lock(FLock);
  const bool woken = FCond.wait_for(lock, std::chrono::milliseconds(FGiveUpMs), [this] { return FWoken; });
  FWoken = false;
  return woken;
}

void THeadlessBackend::Wake() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FWoken = true;
  }
  FCond.notify_one();
}

}  // namespace win
