/*
 * Tests the codec that turns the converter's advanced commands into datagrams and reads its
 * replies back. Requests are compared byte for byte with fixed datagrams. Replies go through
 * interpretReply, which is given the reply kind the last command leads the caller to expect, the
 * converter's address and the sender's address. A datagram of the wrong kind, from another sender
 * or of the wrong shape gives no reply rather than a partial one. A randomised loop checks that
 * accepted replies are sized only from the bytes actually present.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "core/lang/language_table.h"
#include "core/net/advanced_codec.h"

namespace mosaicor {
namespace {

// Address the helper below always passes as the converter's, so a reply is accepted only from this
// sender.
const Ipv4Bytes kConverter{192, 168, 0, 5};

// The sender defaults to the converter, so only tests that pass another address exercise the
// sender check.
std::optional<AdvancedReply> interpret(ExpectedReply expected, const Datagram& datagram,
                                       const Ipv4Bytes& sender = kConverter) {
    return interpretReply(expected, kConverter, sender, datagram);
}

TEST(AdvancedCodecTest, FixedRequestsAreTheirCodeAndOperands) {
    // Read commands are a single code byte, and the transparent write adds one mode byte: 1 for
    // on, 0 for off.
    EXPECT_EQ(encodeReadStatus(), (Datagram{0xB0}));
    EXPECT_EQ(encodeReadErrors(), (Datagram{0xB2}));
    EXPECT_EQ(encodeReadTransparent(), (Datagram{0xB4}));
    EXPECT_EQ(encodeWriteTransparent(true), (Datagram{0xB3, 1}));
    EXPECT_EQ(encodeWriteTransparent(false), (Datagram{0xB3, 0}));
}

TEST(AdvancedCodecTest, StatusMaskSetsOneBitPerDisabledPoll) {
    // 3 read + 2 write polls with the last write poll (row 5, poll 4) disabled.
    Datagram expected(130, 0);
    // B1 is always 130 bytes: the code byte and 129 mask bytes, one bit per poll, least
    // significant bit first.
    expected[0] = 0xB1;
    // Poll 4 lands in mask byte 1 + 4 / 8 = 1 at bit 4 % 8 = 4, giving 0x10.
    expected[1] = 0x10;
    EXPECT_EQ(encodeWriteStatus({false, false, false, false, true}), expected);

    std::vector<bool> disabled(1100, false);
    // Polls 0 and 8 set bit 0 of bytes 1 and 2, and poll 15 sets bit 7 of byte 2, so byte 2 is
    // 0x81. Poll 1031 sets bit 7 of byte 129. The 129 mask bytes hold polls 0 to 1031 only.
    disabled[0] = disabled[8] = disabled[15] = disabled[1031] = true;
    disabled[1032] = disabled[1099] = true; // past the mask
    const Datagram mask = encodeWriteStatus(disabled);
    ASSERT_EQ(mask.size(), 130u);
    EXPECT_EQ(mask[1], 0x01);
    EXPECT_EQ(mask[2], 0x81);
    EXPECT_EQ(mask[129], 0x80);
    int bits = 0;
    // The code byte is skipped. Exactly 4 set bits shows that polls 1032 and 1099 were dropped
    // rather than wrapped onto earlier bits.
    for (std::size_t i = 1; i < mask.size(); ++i) bits += std::popcount(mask[i]);
    EXPECT_EQ(bits, 4);

    // An empty list still yields the full 130-byte datagram with every mask bit clear.
    EXPECT_EQ(encodeWriteStatus({}), [] {
        Datagram empty(130, 0);
        empty[0] = 0xB1;
        return empty;
    }());
}

TEST(AdvancedCodecTest, SlaveAndPollCommandsCheckTheirBounds) {
    struct Case {
        bool slave;
        const char* text;
        PollAction action;
        Datagram bytes; // empty: refused with the bound's message
    };
    // Slave IDs must be 1 to 247 and poll numbers 0 to 255. "0x10" is read as hex 16. Empty text,
    // a sign or trailing letters are refused. The third byte is the action: 0 for Enable, 1 for
    // Disable.
    const Case cases[] = {
        {true, "1", PollAction::Enable, {0xB5, 1, 0}},
        {true, "247", PollAction::Disable, {0xB5, 247, 1}},
        {true, "0x10", PollAction::Disable, {0xB5, 16, 1}},
        {true, "0", PollAction::Enable, {}},
        {true, "248", PollAction::Enable, {}},
        {true, "-1", PollAction::Enable, {}},
        {true, "", PollAction::Enable, {}},
        {true, "12a", PollAction::Enable, {}},
        {false, "0", PollAction::Disable, {0xB6, 0, 1}},
        {false, "255", PollAction::Enable, {0xB6, 255, 0}},
        {false, "256", PollAction::Enable, {}},
        {false, "-1", PollAction::Enable, {}},
        {false, "poll", PollAction::Enable, {}},
    };
    // A default LanguageTable renders the faults in the English wording the cases expect.
    LanguageTable texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slave ? "B5 " : "B6 ") + c.text);
        const CommandOrFault result = c.slave ? encodeSlavePolls(c.text, c.action) : encodeSinglePoll(c.text, c.action);
        if (c.bytes.empty()) {
            ASSERT_TRUE(std::holds_alternative<Fault>(result));
            EXPECT_EQ(renderFault(std::get<Fault>(result), texts),
                      c.slave ? "Error !! Command B5 - Slave ID must be between 1 and 247"
                              : "Error !! Command B6 - Number Poll must be between 0 and 255");
        } else {
            ASSERT_TRUE(std::holds_alternative<Datagram>(result));
            EXPECT_EQ(std::get<Datagram>(result), c.bytes);
        }
    }
}

// Read commands and B5/B6 set the expectation to their own reply kind. Write commands keep
// whatever was expected before, including None.
TEST(AdvancedCodecTest, ExpectationFollowsTheLastCommand) {
    using C = AdvancedCommand;
    using E = ExpectedReply;
    struct Case {
        C command;
        E before, after;
    };
    const Case cases[] = {
        {C::ReadStatus, E::None, E::Status},
        {C::ReadErrors, E::Status, E::Errors},
        {C::ReadTransparent, E::None, E::Transparent},
        {C::SlavePolls, E::Status, E::SlavePolls},
        {C::SinglePoll, E::Errors, E::SinglePoll},
        {C::WriteStatus, E::Status, E::Status},
        {C::WriteTransparent, E::Transparent, E::Transparent},
        {C::WriteStatus, E::None, E::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        EXPECT_EQ(expectationAfter(c.command, c.before), c.after);
    }
}

TEST(AdvancedCodecTest, StatusReplyGivesEightPollsPerStateByte) {
    // State byte 0x05 has bits 0 and 2 set, so polls 0 and 2 are disabled. Each state byte yields
    // exactly eight entries.
    const auto reply = interpret(ExpectedReply::Status, {0xB0, 0x05});
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<StatusReply>(*reply).disabled,
              (std::vector<bool>{true, false, true, false, false, false, false, false}));

    // 0x80 in the second state byte is bit 7 of byte 1, which is poll 8 + 7 = 15.
    const auto two = interpret(ExpectedReply::Status, {0xB0, 0x00, 0x80});
    ASSERT_TRUE(two);
    const auto& disabled = std::get<StatusReply>(*two).disabled;
    ASSERT_EQ(disabled.size(), 16u);
    EXPECT_EQ(std::count(disabled.begin(), disabled.end(), true), 1);
    EXPECT_TRUE(disabled[15]);
}

// Counters are 4-byte little-endian signed values. 0xFF FF FF FF reads as -1, and a trailing byte
// shorter than a counter is dropped.
TEST(AdvancedCodecTest, ErrorReplyReadsSignedCountsAndIgnoresAShortTail) {
    // 10 bytes: two counts and one stray byte.
    const auto reply = interpret(ExpectedReply::Errors, {0xB2, 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x12});
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<ErrorsReply>(*reply).counts, (std::vector<std::int32_t>{7, -1}));

    // 78 56 34 12 reads as 0x12345678, which confirms little-endian order. 0x80000000 reads as
    // INT32_MIN with no overflow.
    const auto big = interpret(ExpectedReply::Errors, {0xB2, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80});
    ASSERT_TRUE(big);
    EXPECT_EQ(std::get<ErrorsReply>(*big).counts, (std::vector<std::int32_t>{0x12345678, INT32_MIN}));

    // A reply without a whole counter is no reply.
    EXPECT_FALSE(interpret(ExpectedReply::Errors, {0xB2, 1, 2, 3}));
}

// Only mode bytes 1 and 0 are readings. Any other mode byte makes the whole reply invalid.
TEST(AdvancedCodecTest, TransparentReplyIsEnabledOnlyForOne) {
    struct Case {
        std::uint8_t mode;
        bool enabled;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(int{c.mode});
        const auto reply = interpret(ExpectedReply::Transparent, {0xB4, c.mode});
        ASSERT_TRUE(reply);
        EXPECT_EQ(std::get<TransparentReply>(*reply).enabled, c.enabled);
    }
    // Any other mode byte is a bad reply, not a reading.
    EXPECT_FALSE(interpret(ExpectedReply::Transparent, {0xB4, 2}));
    EXPECT_FALSE(interpret(ExpectedReply::Transparent, {0xB4, 0xFF}));
}

// Builds a B2 reply of 1 + 4 * counters bytes with every counter zero.
Datagram errorsReply(std::size_t counters) {
    Datagram datagram(1 + 4 * counters, 0);
    datagram[0] = 0xB2;
    return datagram;
}

TEST(AdvancedCodecTest, DatagramsThatAreNotTheExpectedReplyAreIgnored) {
    struct Case {
        const char* what;
        ExpectedReply expected;
        Datagram datagram;
        // The sender defaults to the converter, so only the last two cases fail on the sender.
        Ipv4Bytes sender = kConverter;
    };
    // B5 and B6 expectations accept nothing, even a datagram starting with their own code. A
    // status reply with one state byte more than the mask can hold is refused, as is an errors
    // reply this long. Loopback is refused because it is not the converter's address.
    const Case cases[] = {
        {"errors while status expected", ExpectedReply::Status, {0xB2, 1, 0, 0, 0}},
        {"status while errors expected", ExpectedReply::Errors, {0xB0, 0x05}},
        {"status while transparent expected", ExpectedReply::Transparent, {0xB0, 0x01}},
        {"nothing expected", ExpectedReply::None, {0xB0, 0x05}},
        {"after B5", ExpectedReply::SlavePolls, {0xB5, 1, 0}},
        {"after B6", ExpectedReply::SinglePoll, {0xB6, 1, 0}},
        {"empty datagram", ExpectedReply::Status, {}},
        {"status without state bytes", ExpectedReply::Status, {0xB0}},
        {"transparent without mode", ExpectedReply::Transparent, {0xB4}},
        {"errors without a counter", ExpectedReply::Errors, {0xB2}},
        {"more state bytes than the mask", ExpectedReply::Status, Datagram(1 + kStatusMaskBytes + 1, 0xB0)},
        {"16376 counters", ExpectedReply::Errors, errorsReply(16376)},
        {"another sender", ExpectedReply::Status, {0xB0, 0x05}, {192, 168, 0, 6}},
        {"loopback is not the converter", ExpectedReply::Errors, {0xB2, 1, 0, 0, 0}, {127, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(interpret(c.expected, c.datagram, c.sender));
    }
}

// Lengths 0 to 299 are tried with each reply code forced into the first byte, against each reply
// kind.
TEST(AdvancedCodecTest, ArbitraryDatagramsAreReadWithinTheirBounds) {
    // Every length up to a few hundred bytes with every first byte of interest: the
    // sanitizer build catches any read past the datagram.
    std::mt19937 random(11);
    const ExpectedReply kinds[] = {ExpectedReply::Status, ExpectedReply::Errors, ExpectedReply::Transparent};
    for (std::size_t length = 0; length < 300; ++length) {
        Datagram datagram(length);
        for (auto& byte : datagram) byte = static_cast<std::uint8_t>(random());
        for (const std::uint8_t first : {0xB0, 0xB2, 0xB4}) {
            // A zero-length datagram stays empty and must be refused for every kind.
            if (length > 0) datagram[0] = first;
            for (const ExpectedReply expected : kinds) {
                const auto reply = interpret(expected, datagram);
                if (!reply) continue;
                if (const auto* status = std::get_if<StatusReply>(&*reply)) {
                    // An accepted status reply must have eight entries per byte after the code
                    // byte. An errors reply must have one entry per whole 4-byte group.
                    EXPECT_EQ(status->disabled.size(), (length - 1) * 8);
                }
                if (const auto* errors = std::get_if<ErrorsReply>(&*reply)) {
                    EXPECT_EQ(errors->counts.size(), (length - 1) / 4);
                }
            }
        }
    }
}

} // namespace
} // namespace mosaicor
