/*
 * Checks the mapping between serial device names and port numbers, how serialPortList turns a
 * SerialDevices source into port numbers, and how LinuxSerialDevices scans a device directory. The
 * list test uses a fake device table. The Linux test links pseudo terminals into a temporary
 * directory, with one of them held exclusively.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "core/net/serial_ports.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

TEST(SerialPorts, DeviceNamesMapToPortNumbers) {
    struct Case {
        const char* name;
        std::optional<int> number;
    };
    // Each family has its own block of numbers: ttyS0 to ttyS63 give 1 to 64, ttyUSB0 to ttyUSB95
    // give 65 to 160, and ttyACM0 to ttyACM95 give 161 to 256. A leading zero, a missing or
    // trailing character, an unknown prefix or an index past its block gives no number.
    const Case cases[] = {
        {"ttyS0", 1},
        {"ttyS63", 64},
        {"ttyS64", std::nullopt},
        {"ttyUSB0", 65},
        {"ttyUSB95", 160},
        {"ttyACM0", 161},
        {"ttyACM95", 256},
        {"ttyACM96", std::nullopt},
        {"ttyS01", std::nullopt},
        {"ttyS", std::nullopt},
        {"ttyUSB1a", std::nullopt},
        {"tty0", std::nullopt},
        {"ttyS99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serialPortNumber(c.name), c.number);
        if (c.number) {
            EXPECT_EQ(serialDeviceName(*c.number), c.name);
        }
    }
    // Numbers outside 1 to 256 have no device name, so the result is an empty string.
    EXPECT_EQ(serialDeviceName(0), "");
    EXPECT_EQ(serialDeviceName(257), "");
}

// The std::map keeps names sorted, so candidates come back in name order. probe uses at(), so
// asking for a name that is not in the table throws.
class FakeDevices : public SerialDevices {
public:
    std::map<std::string, PortProbe> devices;
    std::vector<std::string> candidates() const override {
        std::vector<std::string> names;
        for (const auto& [name, probe] : devices) names.push_back(name);
        return names;
    }
    PortProbe probe(const std::string& name) const override { return devices.at(name); }
};

TEST(SerialPorts, ListHoldsPresentAndBusyPortsInAscendingOrder) {
    FakeDevices fake;
    fake.devices = {{"ttyUSB2", PortProbe::Present},
                    {"ttyS10", PortProbe::InUse},
                    {"ttyS2", PortProbe::Absent},
                    {"ttyS1", PortProbe::Present},
                    {"console", PortProbe::Present}};
    // console has no port number and ttyS2 is Absent, so both drop out, while the busy ttyS10
    // stays. ttyS1, ttyS10 and ttyUSB2 give 2, 11 and 67, sorted by number rather than as text.
    EXPECT_EQ(serialPortList(fake), (std::vector<std::string>{"2", "11", "67"}));
}

// A pseudo terminal stands in for a serial device; a second one is held open exclusively
// the way another program would hold a port.
TEST(SerialPorts, LinuxDeviceDirectory) {
    const int free = ::posix_openpt(O_RDWR | O_NOCTTY);
    const int held = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (free < 0 || held < 0) GTEST_SKIP() << "no pseudo terminals here";
    ASSERT_EQ(::grantpt(free), 0);
    ASSERT_EQ(::unlockpt(free), 0);
    ASSERT_EQ(::grantpt(held), 0);
    ASSERT_EQ(::unlockpt(held), 0);
    const std::string freePath = ::ptsname(free);
    const std::string heldPath = ::ptsname(held);
    const int holder = ::open(heldPath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // Once TIOCEXCL is set, any further open of this terminal fails unless the caller is root.
    // That is why the probe of ttyS3 expects Present under root.
    ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);

    testing::TempDir dev;
    std::filesystem::create_symlink(freePath, dev / "ttyUSB0");
    std::filesystem::create_symlink(heldPath, dev / "ttyS3");
    // The unknown prefix here, the dangling link and the regular file are all left out. Only ttyS3
    // (4) and ttyUSB0 (65) remain.
    std::filesystem::create_symlink(freePath, dev / "ttyX1");
    std::filesystem::create_symlink(dev / "nowhere", dev / "ttyS5");
    testing::writeFile(dev / "ttyACM0", "a regular file is no port");

    const LinuxSerialDevices devices(dev.path());
    EXPECT_EQ(devices.probe("ttyS3"), ::geteuid() == 0 ? PortProbe::Present : PortProbe::InUse);
    EXPECT_EQ(serialPortList(devices), (std::vector<std::string>{"4", "65"}));
    // A device directory that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(serialPortList(LinuxSerialDevices(dev / "missing")).empty());

    ::close(holder);
    ::close(held);
    ::close(free);
}

} // namespace
} // namespace mosaicor
