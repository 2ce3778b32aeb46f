#include "core/image/side_parameters.h"

#include <iterator>
#include <string>

#include "core/image/image_plan.h"

namespace mosaicor {

void readProfinetAddressBlock(const ParameterTexts& texts, ImageRecords& records) {
    constexpr std::int32_t kIp[] = {192, 168, 0, 5};
    constexpr std::int32_t kMask[] = {255, 255, 255, 0};
    constexpr std::int32_t kGateway[] = {192, 168, 0, 1};
    const bool gateway = texts.switchOn("PROFINET_EN_GAT");
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        const auto at = static_cast<std::size_t>(i);
        records.param.put8(40 + at, unsignedWord(texts.number("PROFINET_IP" + n, kIp[i])));
        records.param.put8(44 + at, unsignedWord(texts.number("PROFINET_SM" + n, kMask[i])));
        records.param.put8(48 + at, gateway ? unsignedWord(texts.number("PROFINET_GAT" + n, kGateway[i])) : 255u);
    }
    records.aux.copyFrom(records.param, 40, 40, 12);
}

std::uint32_t profinetPort(const ParameterTexts& texts, std::uint32_t substitute) {
    const std::uint32_t port =
        unsignedWord(texts.number("PROFINET_PORT", static_cast<std::int32_t>(substitute))) & 0xFFFFu;
    if (port == 34962 || port == 34963 || port == 34964 || port == 10000) return substitute;
    return port;
}

std::uint32_t switchedAddressPlusOne(const ParameterTexts& texts, std::string_view enable, std::string_view address) {
    if (!texts.switchOn(enable) || !texts.text(address)) return 0;
    return unsignedWord(texts.number(address, 0)) + 1u;
}

std::uint32_t canBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {10000, 20000, 50000, 62500, 100000, 125000, 250000, 500000, 800000, 1000000};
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
    if (!plan) return false;
    for (const BufferLayout& layout : plan->buffers)
        for (Section section : layout.sections)
            if (section == Section::AuxParamBlock) return true;
    return false;
}

} // namespace mosaicor
