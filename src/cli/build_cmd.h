#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"

namespace mosaicor {

class ImageCompiler;
class LanguageTable;
class Shell;
struct Project;

struct BuiltBank {
    std::string name;
    std::size_t size = 0;
    std::uint32_t crc32 = 0;
};

struct BuiltBanks {
    std::vector<BuiltBank> banks; // written, or with `write` false the files a write would make
    std::optional<Fault> fault;   // what stopped the build or the write
};

// Builds configuration images one after another with one image compiler, whose buffers are
// allocated once.
class BankBuilder {
public:
    BankBuilder();
    ~BankBuilder();
    BankBuilder(const BankBuilder&) = delete;
    BankBuilder& operator=(const BankBuilder&) = delete;

    // Builds the project's image and, with `write`, writes its bank files into its bin
    // directory as one set.
    BuiltBanks build(const Project& project, bool write = true);

private:
    std::unique_ptr<ImageCompiler> compiler_;
};

inline constexpr const char* kBuildUsage = "build [--no-check]";

struct BuildOptions {
    bool check = true; // refuse a project that `mosaicor-cli check` refuses
    bool write = true; // false: print the bank files that would be written, write nothing
};

// Builds the configuration image of the open project and writes its bank files into the
// project's bin directory, printing each file with its size. Returns 1 when no project is
// open, the check or the build refuses it or a file cannot be written.
int buildProject(Shell& shell, const LanguageTable& texts, const BuildOptions& options, std::ostream& out,
                 std::ostream& err);

// `mosaicor-cli build [--no-check]`.
int runBuildCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

inline constexpr const char* kImageUsage = "image explain FILE";

// `mosaicor-cli image explain FILE`: prints the sections of a bank file of the build's variant
// and their fields by offset and name, with the verdict of each block's Block_Sum. Returns 1
// when the file cannot be read or explained or a checksum does not match.
int runImageCommand(Shell& shell, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mosaicor
