#pragma once

#include <filesystem>
#include <string>

// The checkers of other tools and the recorded telegrams stand beside the repository; a
// checkout without them skips the tests that need them, and says so.
inline bool sharedFilesMissing(const std::string& part) {
    return !std::filesystem::exists(std::filesystem::path(MOSAICOR_SHARED_DIR) / part);
}

#define SKIP_WITHOUT_SHARED(part)                                                                                      \
    do {                                                                                                               \
        if (sharedFilesMissing(part))                                                                                  \
            GTEST_SKIP() << MOSAICOR_SHARED_DIR "/" << (part) << " is missing: the test needs the shared files";       \
    } while (0)
