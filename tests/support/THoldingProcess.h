#pragma once

#include <sys/types.h>

#include <string>

namespace quarzel::test {

// A child process named qzholder that keeps Path busy until it is ended: its working folder
// there, the file open, or the file mapped. Ready once constructed.
class THoldingProcess {
  public:
    enum class THold { Folder, OpenFile, Mapping };
    static constexpr const char* Name = "qzholder";

    THoldingProcess(THold Hold, const std::string& Path);
    ~THoldingProcess();
    THoldingProcess(const THoldingProcess&) = delete;
    THoldingProcess& operator=(const THoldingProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // Lets it exit and reaps it: once this returns, it holds nothing.
    void End();

  private:
    pid_t FPid = -1;
    // Closed to let the child go.
    int FRelease = -1;
};

}  // namespace quarzel::test
