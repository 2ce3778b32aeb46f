// The first variant of each family in the variant table, "CODE DESCRIPTION" a line: the
// variants whose start-up stands for their family's.
#include <cstdio>
#include <set>

#include "core/variant/variant.h"

int main() {
    using namespace mosaicor;
    std::set<Family> seen;
    for (int code : Variant::allCodes()) {
        const Variant variant = *Variant::fromCode(code);
        if (seen.insert(variant.family()).second)
            std::printf("%d %s\n", code, std::string(variant.info().description).c_str());
    }
    return 0;
}
