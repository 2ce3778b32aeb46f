#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/tables/j1939_table.h"
#include "core/tables/nmea_table.h"

// A J1939 or NMEA 2000 receive or transmit file (first byte picks which): loaded as the
// window shows it (older "T_Type" transmit rows included), checked and serialized.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mosaicor;
    if (size == 0) return 0;
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pgn_tables_fuzz." + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    const std::filesystem::path parGen = file.parent_path() / "none";
    const auto run = [&](auto access) {
        access.show(parGen, file);
        (void)access.check();
        (void)access.table().serialize();
    };
    switch (data[0] & 3) {
    case 0:
        run(J1939ReceiveAccess(*Variant::fromCode(6)));
        break;
    case 1:
        run(J1939TransmitAccess(*Variant::fromCode(14)));
        break;
    case 2:
        run(NmeaReceiveAccess(*Variant::fromCode(7)));
        break;
    default:
        run(NmeaTransmitAccess(*Variant::fromCode(28)));
        break;
    }
    return 0;
}
