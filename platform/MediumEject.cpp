#include "platform/MediumEject.h"

#include <dlfcn.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/FileSystem.h"
#include "platform/MediumHolders.h"
#include "platform/Paths.h"
#include "platform/TMountTable.h"

namespace quarzel {

namespace {

constexpr const char* Service = "org.freedesktop.UDisks2";
constexpr const char* BlockInterface = "org.freedesktop.UDisks2.Block";
constexpr const char* DriveInterface = "org.freedesktop.UDisks2.Drive";

// A slow stick flushes its cache while it is unmounted or powered off, and the user may be
// asked for a password first: far longer than the bus's usual 25 s.
constexpr std::uint64_t SlowCallUsec = 10ULL * 60 * 1000 * 1000;

// libsystemd brings half a dozen libraries of its own: loaded only when a medium is ejected,
// so that every other run stays as small as it was.
struct TSdBus {
    decltype(&::sd_bus_flush_close_unref) flush_close_unref = nullptr;
    decltype(&::sd_bus_message_unref) message_unref = nullptr;
    decltype(&::sd_bus_error_free) error_free = nullptr;
    decltype(&::sd_bus_message_new_method_call) message_new_method_call = nullptr;
    decltype(&::sd_bus_message_append) message_append = nullptr;
    decltype(&::sd_bus_call_method) call_method = nullptr;
    decltype(&::sd_bus_call) call = nullptr;
    decltype(&::sd_bus_message_enter_container) message_enter_container = nullptr;
    decltype(&::sd_bus_message_read) message_read = nullptr;
    decltype(&::sd_bus_get_property_trivial) get_property_trivial = nullptr;
    decltype(&::sd_bus_get_property) get_property = nullptr;
    decltype(&::sd_bus_open_system) open_system = nullptr;
    decltype(&::sd_bus_set_allow_interactive_authorization) set_allow_interactive_authorization =
        nullptr;
    decltype(&::sd_bus_error_has_names_sentinel) error_has_names_sentinel = nullptr;
    void* Library = nullptr;
};

TSdBus LoadSdBus() {
    TSdBus bus;
    bus.Library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (bus.Library == nullptr) {
        return bus;
    }
    const auto bind = [&](auto& Function, const char* Name) {
        Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(
            ::dlsym(bus.Library, Name));
        return Function != nullptr;
    };
    const bool complete = bind(bus.flush_close_unref, "sd_bus_flush_close_unref") &&
                          bind(bus.message_unref, "sd_bus_message_unref") &&
                          bind(bus.error_free, "sd_bus_error_free") &&
                          bind(bus.message_new_method_call, "sd_bus_message_new_method_call") &&
                          bind(bus.message_append, "sd_bus_message_append") &&
                          bind(bus.call_method, "sd_bus_call_method") &&
                          bind(bus.call, "sd_bus_call") &&
                          bind(bus.message_enter_container, "sd_bus_message_enter_container") &&
                          bind(bus.message_read, "sd_bus_message_read") &&
                          bind(bus.get_property_trivial, "sd_bus_get_property_trivial") &&
                          bind(bus.get_property, "sd_bus_get_property") &&
                          bind(bus.open_system, "sd_bus_open_system") &&
                          bind(bus.set_allow_interactive_authorization,
                               "sd_bus_set_allow_interactive_authorization") &&
                          bind(bus.error_has_names_sentinel, "sd_bus_error_has_names_sentinel");
    if (!complete) {
        bus.Library = nullptr;
    }
    return bus;
}

// Loaded once, never unloaded: its functions may run until the process ends.
const TSdBus& Sd() {
    static const TSdBus bus = LoadSdBus();
    return bus;
}

struct TBusClose {
    void operator()(sd_bus* Bus) const { Sd().flush_close_unref(Bus); }
};
struct TMessageUnref {
    void operator()(sd_bus_message* Message) const { Sd().message_unref(Message); }
};
using TBus = std::unique_ptr<sd_bus, TBusClose>;
using TMessage = std::unique_ptr<sd_bus_message, TMessageUnref>;

class TBusError {
  public:
    TBusError() = default;
    ~TBusError() { Sd().error_free(&FError); }
    TBusError(const TBusError&) = delete;
    TBusError& operator=(const TBusError&) = delete;

    sd_bus_error* Get() { return &FError; }
    // What went wrong, from the service where it said so.
    std::string Text(int Code) const {
        if (FError.message != nullptr && *FError.message != '\0') {
            return FError.message;
        }
        if (FError.name != nullptr) {
            return FError.name;
        }
        return std::strerror(-Code);
    }
    // Nobody answers for the service, and the bus cannot start it; or the bus is gone.
    bool NoService(int Code) const {
        if (Is(SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER)) {
            return true;
        }
        if (FError.name != nullptr &&
            std::string(FError.name).starts_with("org.freedesktop.DBus.Error.Spawn.")) {
            return true;
        }
        return Code == -ECONNREFUSED || Code == -ENOENT || Code == -ECONNRESET ||
               Code == -ENOTCONN || Code == -EPIPE || Code == -ESHUTDOWN;
    }
    // The error is one of Names.
    template <class... TNames>
    bool Is(TNames... Names) const {
        return Sd().error_has_names_sentinel(&FError, Names..., nullptr) != 0;
    }

  private:
    sd_bus_error FError{};
};

TEjectOutcome Outcome(TEjectResult Result, std::string Error = {}) {
    TEjectOutcome outcome;
    outcome.Result = Result;
    outcome.Error = std::move(Error);
    return outcome;
}

bool StillMounted(const TMedium& Medium) {
    const TMountTable table = TMountTable::FromSystem();
    return std::ranges::any_of(table.Entries(), [&](const TMountEntry& Entry) {
        return Entry.MountPoint == Medium.MountPoint && Entry.Source == Medium.Device;
    });
}

// A pulled stick's device goes; a loop device or a name such as "tmpfs" stays.
bool DeviceGone(const TMedium& Medium) {
    return Medium.Device.starts_with('/') && !NameExists(Medium.Device);
}

// Where it is mounted no longer: nothing to unmount, and the user can take it.
TEjectResult Unmounted(const TMedium& Medium) {
    return DeviceGone(Medium) ? TEjectResult::Gone : TEjectResult::NotMounted;
}

// Where the service refused: what the user can do about it.
TEjectResult Refusal(const TMedium& Medium, const TBusError& Error, int Code) {
    if (Error.NoService(Code)) {
        return TEjectResult::NoService;
    }
    if (Error.Is("org.freedesktop.UDisks2.Error.DeviceBusy")) {
        return TEjectResult::Busy;
    }
    if (Error.Is("org.freedesktop.UDisks2.Error.NotAuthorizedDismissed")) {
        return TEjectResult::Dismissed;
    }
    if (Error.Is("org.freedesktop.UDisks2.Error.NotAuthorized",
                 "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain")) {
        return TEjectResult::NotAllowed;
    }
    if (Error.Is("org.freedesktop.UDisks2.Error.NotMounted")) {
        return TEjectResult::NotMounted;
    }
    // No object for its device, or one that is no file system: pulled, or never the service's.
    if (Error.Is(SD_BUS_ERROR_UNKNOWN_OBJECT, SD_BUS_ERROR_UNKNOWN_METHOD,
                 SD_BUS_ERROR_UNKNOWN_INTERFACE)) {
        return StillMounted(Medium) && !DeviceGone(Medium) ? TEjectResult::Unmanaged
                                                           : Unmounted(Medium);
    }
    return TEjectResult::Failed;
}

TEjectOutcome Refused(const TMedium& Medium, const TBusError& Error, int Code) {
    TEjectOutcome outcome = Outcome(Refusal(Medium, Error, Code), Error.Text(Code));
    if (outcome.Result == TEjectResult::Busy) {
        outcome.Holders = MediumHolders(Medium.MountPoint);
    }
    return outcome;
}

// Calls Member with one empty a{sv} of options, the only argument of the UDisks2 methods used
// here.
int CallWithOptions(sd_bus* Bus, const std::string& Path, const char* Interface, const char* Member,
                    TBusError& Error) {
    sd_bus_message* raw = nullptr;
    int result = Sd().message_new_method_call(Bus, &raw, Service, Path.c_str(), Interface, Member);
    const TMessage call(raw);
    if (result < 0) {
        return result;
    }
    if ((result = Sd().message_append(call.get(), "a{sv}", 0)) < 0) {
        return result;
    }
    sd_bus_message* reply = nullptr;
    result = Sd().call(Bus, call.get(), SlowCallUsec, Error.Get(), &reply);
    Sd().message_unref(reply);
    return result;
}

// The object UDisks2 derives from a device's kernel name: every character outside
// [A-Za-z0-9_] as _xx in hex.
std::string ObjectPathOfName(const std::string& Device) {
    const std::string name = ExtractFileName(RealPath(Device).value_or(Device));
    std::string path = "/org/freedesktop/UDisks2/block_devices/";
    for (const unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '_') {
            path += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02x", c);
            path += hex;
        }
    }
    return path;
}

// The block object of Device; on failure the negative error of the call, Error filled.
int ResolveBlock(sd_bus* Bus, const std::string& Device, std::string& Path, TBusError& Error) {
    sd_bus_message* reply = nullptr;
    int result = Sd().call_method(Bus, Service, "/org/freedesktop/UDisks2/Manager",
                                  "org.freedesktop.UDisks2.Manager", "ResolveDevice", Error.Get(),
                                  &reply, "a{sv}a{sv}", 1, "path", "s", Device.c_str(), 0);
    const TMessage answer(reply);
    if (result < 0) {
        // Before UDisks2 2.7.3 there is no ResolveDevice; its objects are named by the device.
        if (Error.Is(SD_BUS_ERROR_UNKNOWN_METHOD, SD_BUS_ERROR_UNKNOWN_INTERFACE)) {
            Path = ObjectPathOfName(Device);
            return 0;
        }
        return result;
    }
    if ((result = Sd().message_enter_container(answer.get(), 'a', "o")) < 0) {
        return result;
    }
    const char* object = nullptr;
    if ((result = Sd().message_read(answer.get(), "o", &object)) < 0) {
        return result;
    }
    // A device it does not know: the object by the name, which the unmount then finds missing.
    Path = result > 0 ? object : ObjectPathOfName(Device);
    return 0;
}

int ReadDrive(sd_bus* Bus, const std::string& Block, std::string& Drive, TBusError& Error) {
    sd_bus_message* reply = nullptr;
    int result = Sd().get_property(Bus, Service, Block.c_str(), BlockInterface, "Drive",
                                   Error.Get(), &reply, "o");
    const TMessage answer(reply);
    if (result < 0) {
        return result;
    }
    const char* drive = nullptr;
    if ((result = Sd().message_read(answer.get(), "o", &drive)) < 0) {
        return result;
    }
    Drive = drive;
    return 0;
}

// After the unmount: switches the drive off where it has one that allows it. The medium is
// safe to pull either way, so a failure here only goes into Error.
void PowerOff(sd_bus* Bus, const std::string& Block, TEjectOutcome& Outcome) {
    TBusError error;
    std::string drive;
    int result = ReadDrive(Bus, Block, drive, error);
    if (result < 0) {
        Outcome.Error = error.Text(result);
        return;
    }
    if (drive == "/") {
        return;
    }
    TBusError propertyError;
    int canPowerOff = 0;
    result = Sd().get_property_trivial(Bus, Service, drive.c_str(), DriveInterface, "CanPowerOff",
                                       propertyError.Get(), 'b', &canPowerOff);
    if (result < 0) {
        Outcome.Error = propertyError.Text(result);
        return;
    }
    if (!canPowerOff) {
        return;
    }
    TBusError powerError;
    result = CallWithOptions(Bus, drive, DriveInterface, "PowerOff", powerError);
    if (result < 0) {
        Outcome.Error = powerError.Text(result);
        return;
    }
    Outcome.PoweredOff = true;
}

}  // namespace

TEjectOutcome EjectMedium(const TMedium& Medium) {
    // Without the library there is no way to the service.
    if (Sd().Library == nullptr) {
        return Outcome(TEjectResult::NoService);
    }
    sd_bus* raw = nullptr;
    int result = Sd().open_system(&raw);
    const TBus bus(raw);
    if (result < 0) {
        return Outcome(TEjectResult::NoService);
    }
    // Lets the service ask a desktop user for the password where its policy wants one.
    if ((result = Sd().set_allow_interactive_authorization(bus.get(), 1)) < 0) {
        return Outcome(TEjectResult::Failed, std::strerror(-result));
    }
    std::string block;
    TBusError resolveError;
    result = ResolveBlock(bus.get(), Medium.Device, block, resolveError);
    if (result < 0) {
        return Refused(Medium, resolveError, result);
    }
    // The service may not have seen yet that a stick went; the mount table has.
    if (!StillMounted(Medium)) {
        return Outcome(Unmounted(Medium));
    }
    TBusError unmountError;
    result = CallWithOptions(bus.get(), block, "org.freedesktop.UDisks2.Filesystem", "Unmount",
                             unmountError);
    if (result < 0) {
        return Refused(Medium, unmountError, result);
    }
    TEjectOutcome outcome = Outcome(TEjectResult::Ejected);
    PowerOff(bus.get(), block, outcome);
    return outcome;
}

}  // namespace quarzel
