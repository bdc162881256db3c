#pragma once

#include <cstdint>
#include <string>

namespace quarzel::test {

// A stick that holds Capacity bytes but claims Claim (CounterfeitStick.cpp), mounted as root at
// /media/root/LABEL, where a desktop mounts a user's stick, and unmounted at its end. Claim
// equal to Capacity makes an honest one. Where it cannot be mounted here, SkipReason() says
// why; a mount that fails fails the test.
class TCounterfeitStick {
  public:
    TCounterfeitStick(const std::string& Label, std::uint64_t Capacity, std::uint64_t Claim);
    ~TCounterfeitStick();
    TCounterfeitStick(const TCounterfeitStick&) = delete;
    TCounterfeitStick& operator=(const TCounterfeitStick&) = delete;

    const std::string& SkipReason() const { return FSkipReason; }
    bool Mounted() const { return FMounted; }
    const std::string& MountPoint() const { return FMountPoint; }
    std::string operator/(const std::string& Name) const { return FMountPoint + "/" + Name; }

  private:
    std::string FMountPoint;
    std::string FSkipReason;
    bool FMounted = false;
    bool FMadeFolder = false;
};

}  // namespace quarzel::test
