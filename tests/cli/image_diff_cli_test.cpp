/*
 * Tests "image diff", which compares two bank.bin images field by field using the bank explanation
 * and reports bytes that no field covers as ranges. keep builds the open project and copies its
 * bank.bin aside, so several builds can be compared. uncoveredByte finds a byte outside every
 * field of the first section, so the test can change it without touching a described field.
 * Identical images give status 0 and no output, differing ones give 1, and files that cannot be
 * compared give 2.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cli_runner.h"
#include "core/image/bank_explain.h"
#include "core/variant/variant.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

class ImageDiffCliTest : public testing::CliTestBase {
protected:
    // Builds the open project and keeps its bank.bin under `name`/bank.bin in the home directory.
    fs::path keep(const std::string& name) {
        EXPECT_EQ(run({"build"}).status, 0);
        fs::create_directories(home / name);
        const fs::path kept = home / name / "bank.bin";
        // Overwriting lets a kept name be reused.
        fs::copy_file(project() / "bin" / "bank.bin", kept, fs::copy_options::overwrite_existing);
        return kept;
    }
};

// The first byte of the parameter block that no field of its description covers.
std::size_t uncoveredByte(const std::string& bank) {
    const std::vector<std::uint8_t> bytes(bank.begin(), bank.end());
    const BankExplanation explained = explainBankFile(*Variant::fromCode(25), "bank.bin", bytes);
    const ExplainedSection& block = explained.sections.front();
    // Indexed from block.offset, so covered[0] is the block's first byte.
    std::vector<bool> covered(block.size, false);
    for (const ExplainedField& field : block.fields)
        for (std::size_t at = field.offset; at < field.offset + field.size; ++at) covered[at - block.offset] = true;
    for (std::size_t at = 0; at < covered.size(); ++at)
        if (!covered[at]) return block.offset + at;
    ADD_FAILURE() << "every byte is covered";
    // Reached only after the failure above has been recorded.
    return 0;
}

TEST_F(ImageDiffCliTest, ComparesFieldsThenUncoveredBytes) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    ASSERT_EQ(run({"params", "set", "PROFINET_IP1=10"}).status, 0);
    const fs::path before = keep("old");
    // Two builds with the same parameters, so their diff must be empty.
    const fs::path same = keep("same");
    ASSERT_EQ(run({"params", "set", "PROFINET_IP1=11"}).status, 0);
    const fs::path after = keep("new");

    testing::CliRun r = run({"image", "diff", before.string(), same.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    // One field, and the block's sum with it.
    r = run({"image", "diff", before.string(), after.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.out.starts_with("Param_Block:\n")) << r.out;
    EXPECT_NE(r.out.find(" IP address: 10.168.0.5 -> 11.168.0.5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  2044 Block_Sum: "), std::string::npos) << r.out;
    // Three lines: the section heading, the IP field and Block_Sum.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;

    // A byte no field describes, its sum left as it was.
    std::string bytes = testing::readFile(same);
    const std::size_t at = uncoveredByte(bytes);
    // Block_Sum is not recomputed, so only the uncovered byte differs. A single byte is shown as
    // the range at-at.
    bytes[at] = static_cast<char>(0xA5);
    testing::writeFile(same, bytes);
    r = run({"image", "diff", before.string(), same.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "Param_Block: bytes " + std::to_string(at) + "-" + std::to_string(at) +
                         " (no field): " + (testing::readFile(before)[at] == 0 ? "00" : "ff") + " -> a5\n");
}

TEST_F(ImageDiffCliTest, FilesThatCannotBeComparedAreStatusTwo) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    const fs::path bank = keep("old");
    const fs::path cut = home / "cut" / "bank.bin";
    fs::create_directories(cut.parent_path());
    testing::writeFile(cut, testing::readFile(bank).substr(0, 100));
    // A 100-byte cut file, a missing file and a missing second argument each give status 2 with an
    // empty stdout.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"image", "diff", bank.string(), cut.string()},
                                                 {"image", "diff", bank.string(), (home / "missing.bin").string()},
                                                 {"image", "diff", bank.string()}}) {
        const testing::CliRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

} // namespace
} // namespace mosaicor
