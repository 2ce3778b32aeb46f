#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mosaicor {

// Port numbers 1 to 256 stand for the machine's serial devices:
//   ttyS0 .. ttyS63     ->   1 .. 64   (ttyS0 is the first on-board port)
//   ttyUSB0 .. ttyUSB95 ->  65 .. 160  (USB serial adapters)
//   ttyACM0 .. ttyACM95 -> 161 .. 256  (USB modems and CDC-ACM devices)
// Other device names, and higher device numbers, have no port number.
std::optional<int> serialPortNumber(std::string_view deviceName);
// The device name of a port number; empty outside 1 .. 256.
std::string serialDeviceName(int portNumber);

enum class PortProbe {
    Present, // opened and closed again
    InUse,   // the device exists but refused us: held by another program or not permitted
    Absent,
};

// Where the port list comes from; tests substitute their own.
class SerialDevices {
public:
    virtual ~SerialDevices() = default;
    // Names of the entries that may be serial devices, in any order.
    virtual std::vector<std::string> candidates() const = 0;
    virtual PortProbe probe(const std::string& name) const = 0;
};

// The devices of a Linux device directory (normally /dev).
class LinuxSerialDevices : public SerialDevices {
public:
    explicit LinuxSerialDevices(std::filesystem::path directory = "/dev") : directory_(std::move(directory)) {}
    std::vector<std::string> candidates() const override;
    // Opens the character device without becoming its controlling terminal and closes it at
    // once; an unpopulated on-board port refuses with EIO and counts as absent.
    PortProbe probe(const std::string& name) const override;

private:
    std::filesystem::path directory_;
};

// The numbers of the ports that exist, in use or not, ascending, as decimal texts.
std::vector<std::string> serialPortList(const SerialDevices& devices);

} // namespace mosaicor
