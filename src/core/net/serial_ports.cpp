/*
 * Maps Linux serial device names to port numbers 1 to 256 and back through one table of device
 * families, and lists the ports that exist. serialPortList takes candidate names from a
 * SerialDevices source. It keeps the names that have a port number and whose probe is not Absent,
 * and returns their numbers ascending, without duplicates, as decimal texts.
 */
#include "core/net/serial_ports.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mosaicor {
namespace {

struct Family {
    std::string_view prefix;
    int firstPort;
    int count;
};

// Each firstPort equals the previous firstPort plus count (1+64=65, 65+96=161), so the ranges join
// without gaps or overlap up to 256, and both lookups depend on that.
constexpr std::array<Family, 3> kFamilies{{{"ttyS", 1, 64}, {"ttyUSB", 65, 96}, {"ttyACM", 161, 96}}};

} // namespace

std::optional<int> serialPortNumber(std::string_view deviceName) {
    for (const Family& family : kFamilies) {
        // Once a prefix matches, the result comes from that family alone; an invalid number
        // returns nullopt instead of trying the next family.
        if (!deviceName.starts_with(family.prefix)) continue;
        const std::string_view digits = deviceName.substr(family.prefix.size());
        // Only canonical numbers: "ttyS1", not "ttyS01" or "ttyS".
        if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
        int index = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            index = index * 10 + (c - '0');
        }
        // For example, "ttyUSB5" gives 65+5 = 70, and "ttyS64" fails because 64 is not below the
        // count of 64.
        if (index >= family.count) return std::nullopt;
        return family.firstPort + index;
    }
    return std::nullopt;
}

std::string serialDeviceName(int portNumber) {
    // The reverse of serialPortNumber; for example, 161 gives "ttyACM0" and 0 or 257 gives the
    // empty string.
    for (const Family& family : kFamilies)
        if (portNumber >= family.firstPort && portNumber < family.firstPort + family.count)
            return std::string(family.prefix) + std::to_string(portNumber - family.firstPort);
    return {};
}

std::vector<std::string> LinuxSerialDevices::candidates() const {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep the iteration from throwing: an unreadable directory gives no
    // names, or the ones found before the error.
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (serialPortNumber(name)) names.push_back(std::move(name));
    }
    return names;
}

PortProbe LinuxSerialDevices::probe(const std::string& name) const {
    const std::string path = (directory_ / name).string();
    struct stat info {};
    // stat follows symlinks, so a link to a character device counts; any entry that is not a
    // character device is Absent.
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return PortProbe::Absent;
    // O_CLOEXEC keeps the briefly open descriptor from reaching programs spawned meanwhile.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return PortProbe::Present;
    }
    // Only EBUSY, EACCES and EPERM count as InUse; every other errno, EIO included, counts as
    // Absent.
    return errno == EBUSY || errno == EACCES || errno == EPERM ? PortProbe::InUse : PortProbe::Absent;
}

std::vector<std::string> serialPortList(const SerialDevices& devices) {
    std::vector<int> numbers;
    for (const std::string& name : devices.candidates()) {
        const std::optional<int> number = serialPortNumber(name);
        // The number is checked again because a substituted source may return names that are not
        // serial devices.
        if (number && devices.probe(name) != PortProbe::Absent) numbers.push_back(*number);
    }
    std::sort(numbers.begin(), numbers.end());
    // unique only removes neighbours, so it relies on the sort just before it; duplicates arise
    // when a source lists a name twice.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<std::string> list;
    for (int number : numbers) list.push_back(std::to_string(number));
    return list;
}

} // namespace mosaicor
