#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/params/pargen.h"
#include "core/params/pargen_check.h"

// The first byte picks the variant; the rest is the ParGen.xml text. Whatever was read is
// checked, then saved and read again, which must give the same values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto codes = mosaicor::Variant::allCodes();
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode(codes[data[0] % codes.size()]);
    const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
    const mosaicor::ParGenReadResult read = mosaicor::parseParGen(xml, variant);
    (void)mosaicor::Controllo_Dati(read.model, variant, mosaicor::PollCounts{});
    const mosaicor::ParGenReadResult reloaded =
        mosaicor::parseParGen(mosaicor::parGenXml(read.model, variant), variant);
    if (reloaded.fault || !(reloaded.model == read.model)) std::abort();
    // The same bytes as typed values: "NAME=VALUE" lines, applied as params set would.
    std::vector<mosaicor::ParGenValue> typed;
    for (std::size_t start = 0; start < xml.size();) {
        const std::size_t end = std::min(xml.find('\n', start), xml.size());
        const std::string_view line = xml.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            typed.push_back({std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
        start = end + 1;
    }
    mosaicor::ParGen model = read.model;
    const mosaicor::ParGen before = model;
    if (mosaicor::applyParGenValues(model, variant, typed) && !(model == before)) __builtin_trap();
    return 0;
}
