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

    // For an event loop: marked as an exception (POLLPRI) when the table changed; the poll
    // that sees the mark takes it, and the next one waits for the next change.
    int Handle() const { return FHandle; }

  private:
    int FHandle = -1;
};

}  // namespace quarzel
