/*
 * Shared ParGen readers used by several image families. They place the PROFINET address, mask and
 * gateway in Param_Block 40 to 51 and copy them to Aux, filter the PROFINET port, turn an enabled
 * address into a word, map bit-rate list positions, and search the variant's plan for
 * Aux_Param_Block.
 */
#include "core/image/side_parameters.h"

#include <iterator>

#include "core/image/image_plan.h"

namespace mosaicor {

void readProfinetAddressBlock(const ParameterTexts& texts, ImageRecords& records) {
    const ProfinetAddress address = readProfinetAddress(texts);
    putAddress(records.param, 40, address.ip);
    putAddress(records.param, 44, address.mask);
    // With the gateway switch off, the gateway is stored as all ones.
    putAddress(records.param, 48, address.gatewayOn ? address.gateway : Ipv4Bytes{255, 255, 255, 255});
    // The copy follows the three puts, so Aux receives the final twelve bytes.
    records.aux.copyFrom(records.param, 40, 40, 12);
}

std::uint32_t profinetPort(const ParameterTexts& texts, std::uint32_t substitute) {
    const std::uint32_t port =
        unsignedWord(texts.number("PROFINET_PORT", static_cast<std::int32_t>(substitute))) & 0xFFFFu;
    if (port == 34962 || port == 34963 || port == 34964 || port == 10000) return substitute;
    return port;
}

std::uint32_t switchedAddressPlusOne(const ParameterTexts& texts, std::string_view enable, std::string_view address) {
    // Switch on with address 7 gives 8; a missing address gives 0 even with the switch on.
    if (!texts.switchOn(enable) || !texts.text(address)) return 0;
    return unsignedWord(texts.number(address, 0)) + 1u;
}

std::uint32_t canBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {10000, 20000, 50000, 62500, 100000, 125000, 250000, 500000, 800000, 1000000};
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kRates)) return 1000000;
    return kRates[index];
}

std::uint32_t fieldbusBitRate(std::int32_t index) {
    // Positions 5 and 9 both give 250000, as does any position outside 0 to 9.
    constexpr std::uint32_t kRates[] = {10000, 20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000, 250000};
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kRates)) return 250000;
    return kRates[index];
}

bool writesAuxBlock(const Variant& variant) {
    const ImagePlan* plan = imagePlan(variant);
    if (!plan) return false;
    // Every buffer's sections are scanned; a variant without a plan gives false.
    for (const BufferLayout& layout : plan->buffers)
        for (Section section : layout.sections)
            if (section == Section::AuxParamBlock) return true;
    return false;
}

} // namespace mosaicor
