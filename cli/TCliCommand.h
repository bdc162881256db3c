#pragma once

namespace quarzel::cli {

// One command of the tool on a valid command line: runs it and gives the exit status. What it
// raises, the runner tells and turns into the exit status.
class TCliCommand {
  public:
    virtual ~TCliCommand() = default;
    virtual int Run() = 0;
};

}  // namespace quarzel::cli
