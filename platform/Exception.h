#pragma once

#include <exception>
#include <string>

namespace quarzel {

// Base of every error the system reports to the user; the message is already in the
// user's language when it is built by the engine or the window.
class Exception : public std::exception {
  public:
    explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

  private:
    std::string FMessage;
};

}  // namespace quarzel
