#pragma once

#include <exception>
#include <string>

namespace quarzel {

// Base of every error the system reports to the user; the message is already in the
// user's language when it is built by the engine or the window.
class Exception : public std::exception {
  public:
    explicit Exception(std::string Message, int ErrorCode = 0)
        : FMessage(std::move(Message)), FErrorCode(ErrorCode) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }
    // The system's error number behind the message, where the message does not tell it;
    // 0 otherwise.
    int ErrorCode() const noexcept { return FErrorCode; }

  private:
    std::string FMessage;
    int FErrorCode = 0;
};

}  // namespace quarzel
