#pragma once

namespace quarzel {

// Tells when the mount table changes: the kernel marks /proc/self/mountinfo with POLLPRI.
class TMountWatch {
  public:
    // Handle() is -1 where the table cannot be opened; nothing then ever changes.
    TMountWatch();
    ~TMountWatch();
    TMountWatch(const TMountWatch&) = delete;
    TMountWatch& operator=(const TMountWatch&) = delete;

    // For an event loop: marked as an exception (POLLPRI) when the table changed; the event
    // loop's poll that sees the mark takes it, so Wait then has nothing more to tell.
    int Handle() const { return FHandle; }
    // Waits at most TimeoutMs (-1: no limit) for a change; true when the table changed since
    // the last call. Ready for the next change afterwards.
    bool Wait(int TimeoutMs);

  private:
    int FHandle = -1;
};

}  // namespace quarzel
