/*
 * Reads shared network settings from parameter texts: address blocks with derived defaults, the
 * station name, optional address words and a filtered port, and maps list positions to CAN and
 * fieldbus bit rates. readProfinetAddressBlock writes one address block into the param record and
 * copies it to aux. writesAuxBlock checks whether the variant's image plan includes an aux block
 * section.
 */
#include "core/image/param_fields.h"

#include <iterator>

#include "core/image/image_plan.h"

namespace mosaicor {

AddressBlock addressDefaults(const Ipv4Bytes& address) {
    return {address, {255, 255, 255, 0}, {address[0], address[1], address[2], 1}};
}

AddressBlock readAddressBlock(const ParameterTexts& texts, std::string_view prefix, const AddressBlock& defaults) {
    AddressBlock block;
    const std::string base(prefix);
    // Keys are prefix plus IP, SM or GAT plus 1 to 4, e.g. PROFINET_IP1; with the gateway switch
    // off each gateway octet is 255, and values are cut to 8 bits.
    const bool gateway = texts.switchOn(base + "EN_GAT");
    const auto octet = [&](const char* name, std::size_t i, std::uint8_t fallback) {
        return static_cast<std::uint8_t>(texts.number(base + name + std::to_string(i + 1), fallback));
    };
    for (std::size_t i = 0; i < 4; ++i) {
        block.address[i] = octet("IP", i, defaults.address[i]);
        block.mask[i] = octet("SM", i, defaults.mask[i]);
        block.gateway[i] = gateway ? octet("GAT", i, defaults.gateway[i]) : std::uint8_t{255};
    }
    return block;
}

AddressBlock readProfinetAddress(const ParameterTexts& texts) {
    return readAddressBlock(texts, "PROFINET_", addressDefaults({192, 168, 0, 5}));
}

std::string_view stationName(const ParameterTexts& texts) {
    return texts.text("PROFINET_NAME_STA").value_or(kDefaultStationName);
}

std::uint32_t addressPlusOne(const ParameterTexts& texts, std::string_view enable, std::string_view address) {
    if (!texts.switchOn(enable) || !texts.text(address)) return 0;
    // Gives 0 when disabled or the address key is absent, so an address of 0 is stored as 1.
    return word(texts.number(address, 0)) + 1u;
}

std::uint32_t diagnosticWord(const ParameterTexts& texts) {
    return addressPlusOne(texts, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS");
}

void readProfinetAddressBlock(const ParameterTexts& texts, ImageRecords& records) {
    putAddressBlock(records.param, paramField::kAddress, readProfinetAddress(texts));
    copyAddressBlock(records.aux, auxField::kAddress, records.param, paramField::kAddress);
}

std::uint32_t profinetPort(const ParameterTexts& texts, std::uint32_t substitute) {
    // The port is cut to 16 bits before the check, e.g. 70000 becomes 4464; the four listed values
    // give the substitute.
    const std::uint32_t port = word(texts.number("PROFINET_PORT", static_cast<std::int32_t>(substitute))) & 0xFFFFu;
    if (port == 34962 || port == 34963 || port == 34964 || port == 10000) return substitute;
    return port;
}

std::uint32_t canBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {10000, 20000, 50000, 62500, 100000, 125000, 250000, 500000, 800000, 1000000};
    // An index out of range gives 1000000, the fastest rate in the table.
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kRates)) return 1000000;
    return kRates[index];
}

std::uint32_t fieldbusBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {10000, 20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000, 250000};
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kRates)) return 250000;
    return kRates[index];
}

bool writesAuxBlock(const Variant& variant) {
    const ImagePlan* plan = imagePlan(variant);
    // A variant with no image plan writes no aux block.
    if (!plan) return false;
    for (const BufferLayout& layout : plan->buffers)
        for (Section section : layout.sections)
            if (section == Section::AuxParamBlock) return true;
    return false;
}

} // namespace mosaicor
