/*
 * Tests decodeTelegram, which reads an M-Bus long frame into a TSlave_MBus. Header fields go to
 * the slave, each data record becomes a TVariable_MBus appended to List_Var, and record strings
 * are held as spans in the slave's shared text buffer, read back with slave.text. The returned
 * MBusTelegramDecode gives the record count, why and where decoding stopped, the CI field and
 * whether more records follow. Helpers build frames with a correct checksum; parameterised suites
 * cover records, stop reasons and fixed-structure telegrams, and corpus tests decode hex dumps
 * from a shared directory.
 */
#include <gtest/gtest.h>

#include "shared_dir.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/mbus/mbus_decoder.h"
#include "core/mbus/mbus_frame.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// A checked long frame from address 5 around the bytes after the CI field.
MBusBytes longFrame(std::uint8_t ci, const MBusBytes& afterCi) {
    // User data starts with control byte 0x08 and address 5, then the CI field; the length byte
    // counts only these user-data bytes.
    MBusBytes userData{0x08, 0x05, ci};
    userData.insert(userData.end(), afterCi.begin(), afterCi.end());
    const auto length = static_cast<std::uint8_t>(userData.size());
    // The long frame header: start byte, the length written twice, then the start byte again.
    MBusBytes frame{0x68, length, length, 0x68};
    frame.insert(frame.end(), userData.begin(), userData.end());
    std::uint8_t sum = 0;
    // The checksum is the sum of the user-data bytes modulo 256, taken by letting the uint8_t
    // wrap; the stop byte 0x16 follows it.
    for (std::uint8_t b : userData) sum = static_cast<std::uint8_t>(sum + b);
    frame.push_back(sum);
    frame.push_back(0x16);
    return frame;
}

// Variable data records after the header of meter 12345678 of maker KAM.
MBusBytes telegramWith(const MBusBytes& records) {
    MBusBytes afterCi{0x78, 0x56, 0x34, 0x12, 0x2D, 0x2C, 0x01, 0x04, 0x2A, 0x00, 0x00, 0x00};
    afterCi.insert(afterCi.end(), records.begin(), records.end());
    // Every telegram built here carries the same header, whose decoded fields
    // FillsTheSlaveFromTheHeader checks.
    return longFrame(0x72, afterCi);
}

MBusBytes readHexFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // parseHexBytes gives an empty optional for bad text. The failure is logged against the file,
    // and empty bytes are returned so the caller can carry on.
    auto bytes = parseHexBytes(text.str());
    EXPECT_TRUE(bytes) << file;
    return bytes.value_or(MBusBytes{});
}

// One record placed after the fixed header, with the strings and codes the decoder must give for
// it. type is compared with type_data and vifeCode with Type_Data_Vife.
struct RecordCase {
    const char* name;
    MBusBytes record;
    std::string value;
    std::string description;
    std::string unit;
    std::uint16_t type;
    std::int32_t vifeCode;
};

class MBusRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MBusRecordTest, DecodesValueDescriptionAndCodes) {
    const RecordCase& c = GetParam();
    TSlave_MBus slave;
    const MBusTelegramDecode decoded = decodeTelegram(telegramWith(c.record), slave, true);
    // Exactly one variable must come out; on failure the stop reason is printed to show where
    // decoding went wrong.
    ASSERT_EQ(decoded.records, 1u) << decodeEndText(decoded.end);
    EXPECT_EQ(decoded.end, MBusDecodeEnd::EndOfData);
    // Safe to index because the assertion above proved there is exactly one variable.
    const TVariable_MBus& v = slave.List_Var[0];
    // The variable's fields are spans into the slave's text buffer, so each is read through
    // slave.text.
    EXPECT_EQ(slave.text(v.ValueStr), c.value);
    EXPECT_EQ(slave.text(v.Desc_Type_Data), c.description);
    EXPECT_EQ(slave.text(v.unit), c.unit);
    EXPECT_EQ(v.type_data, c.type);
    EXPECT_EQ(v.Type_Data_Vife, c.vifeCode);
}

// Each case has its own telegram, and gtest names each case after the name field. Values print
// scaled to at most 15 significant digits, so the largest 64-bit count turns into exponent form.
INSTANTIATE_TEST_SUITE_P(
    Records, MBusRecordTest,
    ::testing::Values(
        RecordCase{"VolumeMilliCubicMetres", {0x04, 0x13, 0x39, 0x30, 0x00, 0x00}, "12.345", "Volume m3", "m3", 2, 0},
        RecordCase{"NegativeBcd", {0x0C, 0x03, 0x78, 0x56, 0x34, 0xF2}, "-2345678", "Energy Wh", "Wh", 0, 0},
        RecordCase{"TypeF",
                   {0x04, 0x6D, 0x1A, 0x0C, 0x25, 0x1B},
                   "05/11/09 12:26",
                   "Time Point Date and Time (Type F)",
                   "",
                   20,
                   0},
        RecordCase{"TypeG", {0x02, 0x6C, 0xE1, 0x01}, "01/01/07", "Time Point Date (Type G)", "", 20, 0},
        RecordCase{
            "TypeJ", {0x03, 0x6D, 0x05, 0x04, 0x03}, "03:04:05", "Time Point Extended Time Point (Type J)", "", 20, 0},
        RecordCase{"TypeI",
                   {0x06, 0x6D, 0x1E, 0x2D, 0x8C, 0x25, 0x1B, 0x00},
                   "Thursday 05/11/09 12:45:30",
                   "Time Point Extended Date and Time Point (Type I)",
                   "",
                   20,
                   0},
        RecordCase{"DurationDays", {0x01, 0x23, 0x07}, "7", "On Time Days", "d", 4, 0},
        RecordCase{"FdDigitalInput", {0x01, 0xFD, 0x1B, 0x02}, "2", "Digital Input (Binary)", "", 19, 21},
        RecordCase{"FdVolts", {0x02, 0xFD, 0x48, 0xE6, 0x00}, "23", "Electric Units Volts", "V", 19, 38},
        RecordCase{"FbMegawattHours", {0x01, 0xFB, 0x00, 0x0A}, "1", "Energy MWh", "MWh", 19, 51},
        RecordCase{"FbCodeWithBit7IsReserved", {0x01, 0xFB, 0x80, 0x00, 0x0A}, "10", "Reserved - None", "", 19, 108},
        RecordCase{"PlainTextUnitWithFactor",
                   {0x02, 0xFC, 0x03, 0x48, 0x52, 0x25, 0x74, 0x22, 0x15},
                   "54.1",
                   "Vif in following String - Moltiplicative Correction Factor: 10^(-2)",
                   "%RH",
                   21,
                   103},
        RecordCase{"PerHour", {0x02, 0x93, 0x22, 0x10, 0x00}, "0.016", "Volume m3 - Per Hour", "m3", 2, 72},
        RecordCase{"PhaseQualifier",
                   {0x02, 0xFD, 0xC8, 0xFC, 0x02, 0xE6, 0x00},
                   "23",
                   "Electric Units Volts - At Phase L2",
                   "V",
                   19,
                   38},
        RecordCase{"LimitDateShownAsDate",
                   {0x02, 0x93, 0x42, 0xE1, 0x01},
                   "01/01/07",
                   "Volume m3 - Date(/Time) of Begin of First Lower Limit Exceed",
                   "",
                   2,
                   99},
        RecordCase{"TimesThousand",
                   {0x01, 0x93, 0x7D, 0x05},
                   "5",
                   "Volume m3 - Multiplicative Cerrection Factor: 10^(3)",
                   "m3",
                   2,
                   105},
        RecordCase{"AsciiText", {0x0D, 0xFD, 0x0C, 0x03, 'C', 'B', 'A'}, "ABC", "Model Version", "", 19, 7},
        RecordCase{"NegativeVariableBcd", {0x0D, 0x13, 0xD2, 0x45, 0x23}, "-2.345", "Volume m3", "m3", 2, 0},
        RecordCase{"Negative48Bit", {0x06, 0x03, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "-2", "Energy Wh", "Wh", 0, 0},
        RecordCase{"Large64BitTakesExponent",
                   {0x07, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
                   "9.22337203685478e+18",
                   "Energy Wh",
                   "Wh",
                   0,
                   0},
        RecordCase{"Real",
                   {0x05, 0x5B, 0x22, 0xF3, 0x26, 0x42},
                   "41.737434387207",
                   "Flow Temperature \u00b0C",
                   "\u00b0C",
                   12,
                   0},
        RecordCase{"NoData", {0x00, 0x78}, "", "Fabrication No", "", 23, 0},
        RecordCase{"ManufacturerVif", {0x01, 0x7F, 0x09}, "9", "Manufacturer Specific", "", kNoTypeData, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MBusDecoder, StorageTariffAndUnitComeFromDifAndDifes) {
    TSlave_MBus slave;
    // DIF: storage bit set; DIFE 1: unit 1, tariff 1, storage 0xB; DIFE 2: tariff 1, storage 2.
    decodeTelegram(telegramWith({0xC4, 0xDB, 0x12, 0x13, 0x01, 0x00, 0x00, 0x00}), slave, true);
    ASSERT_EQ(slave.List_Var.size(), 1u);
    const TVariable_MBus& v = slave.List_Var[0];
    // The storage number takes 1 from the DIF bit, 0xB from DIFE 1 shifted left by 1 and 2 from
    // DIFE 2 shifted left by 5: 1 + 22 + 64 = 87.
    EXPECT_EQ(v.storage_number, 1 + (0xB << 1) + (2 << 5));
    // Tariff bits are packed two per DIFE: 1 from DIFE 1 plus 1 shifted by 2 from DIFE 2 gives 5.
    EXPECT_EQ(v.tarif, 1u + (1u << 2));
    EXPECT_EQ(v.device, 1);
    EXPECT_EQ(v.numdife, 2);
    EXPECT_EQ(slave.text(v.DIF), "$C4");
    // The DIF is written alone as $XX, while each DIFE gets a trailing blank.
    EXPECT_EQ(slave.text(v.DIFE), "$DB $12 ");
    // The four data bytes are shown in hex in the order they appear in the frame.
    EXPECT_EQ(slave.text(v.totdati), "01000000");
    EXPECT_EQ(slave.text(v.DataFieldStr), "32 Bit Integer");
}

TEST(MBusDecoder, TenDifesCarryATwentyBitTariff) {
    TSlave_MBus slave;
    MBusBytes record{0x84};
    // Nine DIFEs and a tenth that ends the chain. At two tariff bits each, ten DIFEs fill 20 bits,
    // all of them set here.
    for (int i = 0; i < 9; ++i) record.push_back(0xB0);
    record.insert(record.end(), {0x30, 0x13, 0x01, 0x00, 0x00, 0x00});
    decodeTelegram(telegramWith(record), slave, true);
    ASSERT_EQ(slave.List_Var.size(), 1u);
    EXPECT_EQ(slave.List_Var[0].tarif, 0xFFFFFu);
}

TEST(MBusDecoder, FillsTheSlaveFromTheHeader) {
    TSlave_MBus slave;
    decodeTelegram(telegramWith({0x01, 0x13, 0x01}), slave, true);
    // The primary address comes from the frame's address byte, not from any record.
    EXPECT_EQ(slave.Primary_Addresss, 5);
    EXPECT_EQ(slave.Secondary_Addresss, "12345678");
    // The two maker bytes 0x2D, 0x2C are read least significant first as 0x2C2D.
    EXPECT_EQ(slave.Manufacture, 0x2C2D);
    EXPECT_EQ(slave.descManufacture, "KAM");
    EXPECT_EQ(slave.Version, 1);
    EXPECT_EQ(slave.Medium, 4);
    EXPECT_EQ(slave.Status, 0);
    EXPECT_EQ(manufacturerLetters(0x0000), "???");
    EXPECT_EQ(manufacturerLetters(0x7FFF), "???");
    EXPECT_EQ(manufacturerLetters(0x0421), "AAA");
}

TEST(MBusDecoder, IdentificationKeepsTwoDigitsAtLeast) {
    MBusBytes telegram = telegramWith({0x01, 0x13, 0x01});
    // Bytes 7 to 10 are the four identification bytes right after the CI; they are zeroed and the
    // lowest is set to 5.
    for (int i = 7; i <= 10; ++i) telegram[i] = 0;
    telegram[7] = 0x05;
    // Adjusts the checksum by the same change: subtract the old identification bytes and add 5, so
    // the frame stays valid.
    telegram[telegram.size() - 2] =
        static_cast<std::uint8_t>(telegram[telegram.size() - 2] - 0x78 - 0x56 - 0x34 - 0x12 + 5);
    TSlave_MBus slave;
    decodeTelegram(telegram, slave, true);
    EXPECT_EQ(slave.Secondary_Addresss, "05");
}

// A tail placed after one known good record, with the stop reason, record count and more-follows
// flag it must produce.
struct EndCase {
    const char* name;
    MBusBytes tail; // after one good record
    MBusDecodeEnd end;
    std::size_t records;
    bool moreFollows;
};

class MBusEndTest : public ::testing::TestWithParam<EndCase> {};

// The first record always decodes to 0.007 and must survive whatever the tail does.
TEST_P(MBusEndTest, StopsTheTelegramAndKeepsEarlierRecords) {
    const EndCase& c = GetParam();
    MBusBytes records{0x01, 0x13, 0x07};
    records.insert(records.end(), c.tail.begin(), c.tail.end());
    TSlave_MBus slave;
    const MBusTelegramDecode decoded = decodeTelegram(telegramWith(records), slave, true);
    EXPECT_EQ(decoded.end, c.end);
    EXPECT_EQ(decoded.records, c.records);
    EXPECT_EQ(slave.List_Var.size(), c.records);
    EXPECT_EQ(decoded.moreFollows, c.moreFollows);
    EXPECT_EQ(slave.text(slave.List_Var[0].ValueStr), "0.007");
}

// Per the case names, DIF 0x1F and 0x0F both end in manufacturer data, and only 0x1F sets
// moreFollows. 0x2F fillers are skipped, and the cut cases end the data partway through a record.
// Ten extensions are accepted elsewhere, so eleven DIFEs or VIFEs exceed the limit.
INSTANTIATE_TEST_SUITE_P(
    Ends, MBusEndTest,
    ::testing::Values(
        EndCase{"MoreRecordsFollow", {0x1F, 0x01, 0x02}, MBusDecodeEnd::ManufacturerData, 1, true},
        EndCase{"ManufacturerData", {0x0F, 0x01, 0x02}, MBusDecodeEnd::ManufacturerData, 1, false},
        EndCase{"FillersSkipped", {0x2F, 0x2F, 0x8F, 0x01, 0x13, 0x01}, MBusDecodeEnd::EndOfData, 2, false},
        EndCase{"SpecialFunction", {0x3F, 0x01, 0x13, 0x01}, MBusDecodeEnd::SpecialFunction, 1, false},
        EndCase{"SelectionForReadout", {0x08, 0x13}, MBusDecodeEnd::SelectionForReadout, 1, false},
        EndCase{"AnyVif", {0x01, 0x7E, 0x01}, MBusDecodeEnd::AnyVif, 1, false},
        EndCase{"DataCut", {0x04, 0x13, 0x39, 0x30}, MBusDecodeEnd::RecordCut, 1, false},
        EndCase{"VifMissing", {0x84, 0x01}, MBusDecodeEnd::RecordCut, 1, false},
        EndCase{"VifesRunOut", {0x01, 0x93, 0xA2}, MBusDecodeEnd::RecordCut, 1, false},
        EndCase{"LvarPastEnd", {0x0D, 0x13, 0x20, 0x41}, MBusDecodeEnd::RecordCut, 1, false},
        EndCase{"PlainTextPastEnd", {0x01, 0x7C, 0x09, 0x41}, MBusDecodeEnd::RecordCut, 1, false},
        EndCase{"ElevenDifes",
                {0x84, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x13, 1, 2, 3, 4},
                MBusDecodeEnd::TooManyExtensions,
                1,
                false},
        EndCase{"ElevenVifes",
                {0x01, 0x93, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x01},
                MBusDecodeEnd::TooManyExtensions,
                1,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MBusDecoder, ShortTelegramsDecodeNothing) {
    MBusBytes variableTooShort(20, 0x68);
    // Twenty bytes with the variable-data CI are too few for its header.
    variableTooShort[kCiOffset] = kCiVariableData;
    MBusBytes fixedTooShort = longFrame(kCiFixedData, MBusBytes(16, 0x11));
    fixedTooShort.erase(fixedTooShort.end() - 3); // the last counter byte
    // Each of the three must stop as TooShort and add no variable.
    for (const MBusBytes& telegram : {variableTooShort, fixedTooShort, MBusBytes(8, 0x68)}) {
        TSlave_MBus slave;
        EXPECT_EQ(decodeTelegram(telegram, slave, true).end, MBusDecodeEnd::TooShort);
        EXPECT_TRUE(slave.List_Var.empty());
    }
}

// The expected fields of one fixed-structure counter; storage is compared with storage_number and
// data with the raw bytes shown in totdati.
struct FixedCounter {
    std::string value;
    std::string unit;
    std::string description;
    std::uint16_t type;
    std::int64_t storage;
    std::string data;
};

// A fixed-structure telegram and its expected header fields and two counters; the CI picks the
// byte order, as the case names show.
struct FixedCase {
    const char* name;
    std::uint8_t ci;
    MBusBytes afterCi; // identification, access number, status, medium and units, two counters
    std::string identification;
    std::int32_t medium;
    std::int32_t status;
    FixedCounter counters[2];
};

class MBusFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(MBusFixedTest, GivesTheHeaderAndTwoCounters) {
    const FixedCase& c = GetParam();
    TSlave_MBus slave;
    const MBusTelegramDecode decoded = decodeTelegram(longFrame(c.ci, c.afterCi), slave, true);
    EXPECT_EQ(decoded.end, MBusDecodeEnd::EndOfData);
    // The CI is reported as given, for either byte order.
    EXPECT_EQ(decoded.ci, c.ci);
    EXPECT_FALSE(decoded.moreFollows);
    ASSERT_EQ(decoded.records, 2u);
    EXPECT_EQ(slave.Primary_Addresss, 5);
    EXPECT_EQ(slave.Secondary_Addresss, c.identification);
    EXPECT_EQ(slave.Medium, c.medium);
    EXPECT_EQ(slave.Status, c.status);
    // The fixed structure carries no maker, so Manufacture stays 0 and its letters empty.
    EXPECT_EQ(slave.Manufacture, 0);
    EXPECT_EQ(slave.descManufacture, "");
    // Status bit 0 switches both counters from 8-digit BCD to 32-bit binary, which sets Is_BCD,
    // dimension and the data field text.
    const bool binary = c.status & 1;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("counter " + std::to_string(i + 1));
        const TVariable_MBus& v = slave.List_Var[i];
        const FixedCounter& expected = c.counters[i];
        EXPECT_EQ(slave.text(v.ValueStr), expected.value);
        EXPECT_EQ(slave.text(v.unit), expected.unit);
        EXPECT_EQ(slave.text(v.Desc_Type_Data), expected.description);
        EXPECT_EQ(v.type_data, expected.type);
        EXPECT_EQ(v.storage_number, expected.storage);
        EXPECT_EQ(slave.text(v.totdati), expected.data);
        EXPECT_TRUE(v.fixed);
        EXPECT_EQ(v.Is_BCD, !binary);
        EXPECT_EQ(v.dimension, binary ? 4 : 12);
        EXPECT_EQ(slave.text(v.DataFieldStr), binary ? "32 Bit Integer" : "8 Digit BCD");
        // Fixed counters have no DIF, so that text stays empty.
        EXPECT_EQ(slave.text(v.DIF), "");
    }
}

// Medium and units: unit 1 in the low six bits of the first byte, unit 2 in those of the
// second, the medium's two low bits above unit 1 and its two high bits above unit 2.
INSTANTIATE_TEST_SUITE_P(
    Fixed, MBusFixedTest,
    ::testing::Values(
        // Water (0111), litres; unit 2 0x3E: counter 2 in litres too, a stored value.
        FixedCase{"BcdLeastSignificantFirst",
                  0x73,
                  {0x78, 0x56, 0x34, 0x12, 0x0A, 0x00, 0xE9, 0x7E, 0x01, 0x00, 0x00, 0x00, 0x35, 0x01, 0x00, 0x00},
                  "12345678",
                  7,
                  0,
                  {{"1", "l", "Volume l", 2, 0, "01000000"}, {"135", "l", "Volume l", 2, 1, "35010000"}}},
        FixedCase{"BcdMostSignificantFirst",
                  0x77,
                  {0x12, 0x34, 0x56, 0x78, 0x0A, 0x00, 0x7E, 0xE9, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x35},
                  "12345678",
                  7,
                  0,
                  {{"1", "l", "Volume l", 2, 0, "00000001"}, {"135", "l", "Volume l", 2, 1, "00000135"}}},
        // Status bit 0: signed binary. Heat (0100); 0x06 kWh times 10, 0x33 l/h times 10.
        FixedCase{
            "BinaryLeastSignificantFirst",
            0x73,
            {0x05, 0x00, 0x00, 0x00, 0x01, 0x01, 0x06, 0x73, 0x39, 0x30, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
            "05",
            4,
            1,
            {{"123450", "kWh", "Energy kWh", 0, 0, "39300000"}, {"-10", "l/h", "Volume Flow l/h", 8, 0, "FFFFFFFF"}}},
        FixedCase{
            "BinaryMostSignificantFirst",
            0x77,
            {0x00, 0x00, 0x00, 0x05, 0x01, 0x01, 0x73, 0x06, 0x00, 0x00, 0x30, 0x39, 0xFF, 0xFF, 0xFF, 0xFE},
            "05",
            4,
            1,
            {{"123450", "kWh", "Energy kWh", 0, 0, "00003039"}, {"-20", "l/h", "Volume Flow l/h", 8, 0, "FFFFFFFE"}}},
        // Status bit 1: both counters stored at a fixed date. 0x38 degrees Celsius times
        // 10^-3, 0x39 heat cost allocator units.
        FixedCase{"StoredAtAFixedDate",
                  0x73,
                  {0x21, 0x43, 0x65, 0x87, 0x00, 0x02, 0x38, 0x39, 0x21, 0x43, 0x00, 0x00, 0x99, 0x99, 0x99, 0x99},
                  "87654321",
                  0,
                  2,
                  {{"4.321", "\u00b0C", "Temperature \u00b0C", kNoTypeData, 1, "21430000"},
                   {"99999999", "", "Units for H.C.A.", 22, 1, "99999999"}}},
        // Unit 1 0x3E names no unit; 0x3F is a counter without units. Medium 1111; status
        // bit 2 (power low) changes nothing in the counters.
        FixedCase{"ReservedAndWithoutUnits",
                  0x73,
                  {0x00, 0x00, 0x00, 0x00, 0x07, 0x04, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00},
                  "00",
                  15,
                  4,
                  {{"0", "", "Reserved", kNoTypeData, 0, "00000000"},
                   {"12", "", "Without Units", kNoTypeData, 0, "12000000"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MBusDecoder, OtherCiFieldsAreNamedAndDecodeNothing) {
    // Each CI other than the variable and fixed ones is named in hex in the stop text.
    const std::pair<std::uint8_t, const char*> cis[] = {{0x76, "CI 0x76 not decoded"}, {0x78, "CI 0x78 not decoded"},
                                                        {0x7A, "CI 0x7A not decoded"}, {0x70, "CI 0x70 not decoded"},
                                                        {0x00, "CI 0x00 not decoded"}, {0xFF, "CI 0xFF not decoded"}};
    for (const auto& [ci, text] : cis) {
        SCOPED_TRACE(text);
        // Bytes that would read as records under the variable data CI.
        MBusBytes telegram = telegramWith({0x04, 0x13, 0x39, 0x30, 0x00, 0x00});
        // Only the CI byte is replaced; the record bytes after it stay as they were.
        telegram[kCiOffset] = ci;
        TSlave_MBus slave;
        const MBusTelegramDecode decoded = decodeTelegram(telegram, slave, true);
        EXPECT_EQ(decoded.end, MBusDecodeEnd::UnknownCi);
        EXPECT_EQ(decodeEndText(decoded), text);
        EXPECT_EQ(decoded.records, 0u);
        EXPECT_TRUE(slave.List_Var.empty());
        // The primary address is still taken from the frame, but the identification is not read
        // for an unknown CI.
        EXPECT_EQ(slave.Primary_Addresss, 5);
        EXPECT_EQ(slave.Secondary_Addresss, "");
    }
}

TEST(MBusDecoder, ScaledIntegersReadLikeFifteenDigitConversion) {
    // Covers zero, both signs, 15- and 16-digit values and INT64_MIN. INT64_MIN is written as
    // minus max minus 1 because its literal would overflow.
    const std::int64_t raws[] = {0,
                                 1,
                                 -1,
                                 7,
                                 12345,
                                 -2345678,
                                 100,
                                 999999999999999,
                                 1000000000000000,
                                 123456789012345678,
                                 -9223372036854775807 - 1,
                                 50,
                                 1234567};
    for (std::int64_t raw : raws)
        for (int exponent = -12; exponent <= 12; ++exponent) {
            SCOPED_TRACE(std::to_string(raw) + "e" + std::to_string(exponent));
            char expected[64];
            // The expected text divides by 10 to the minus exponent when the exponent is negative:
            // raw 12345 with exponent -3 gives 12.345 under %.15g.
            const double value = exponent < 0 ? static_cast<double>(raw) / std::pow(10.0, -exponent)
                                              : static_cast<double>(raw) * std::pow(10.0, exponent);
            std::snprintf(expected, sizeof expected, "%.15g", value);
            char text[40];
            // formatScaled writes into the buffer and returns the number of characters written,
            // which sets the string's length.
            EXPECT_EQ(std::string(text, formatScaled(raw, exponent, text)), expected);
        }
}

// The meters' own readings of the records with primary VIFs.
TEST(MBusDecoder, CorpusReadingsAgreeWithTheMeters) {
    // Skips the test unless the shared test-data directory is present.
    SKIP_WITHOUT_SHARED("testdata/mbus");
    struct Reading {
        const char* file;
        std::size_t record;
        std::string value;
        std::string unit;
    };
    const Reading readings[] = {
        {"els_falcon.hex", 0, "1234.567", "m3"},
        {"els_falcon.hex", 1, "06/02/07 13:58", ""},
        {"els_falcon.hex", 2, "01/01/07", ""},
        {"els_falcon.hex", 3, "456.951", "m3"},
        {"els_falcon.hex", 5, "5.945", "m3/h"},
        {"els_falcon.hex", 7, "6.137", "m3/h"},
        {"ELV-Elvaco-CMa10.hex", 1, "54.1", "%RH"},
        {"ELV-Elvaco-CMa10.hex", 2, "33.64", "%RH"},
        {"ELV-Elvaco-CMa10.hex", 4, "20.94", "\u00b0C"},
        {"ELV-Elvaco-CMa10.hex", 7, "24", "h"},
        {"ELV-Elvaco-CMa10.hex", 10, "24011561", ""},
        {"example_data_01.hex", 0, "1389817000", "Wh"},
        {"example_data_01.hex", 1, "504647", "m3"},
        {"example_data_01.hex", 5, "35.4636497497559", "\u00b0C"},
        {"landis+gyr_ultraheat_t230.hex", 6, "19.5", "\u00b0C"},
        {"landis+gyr_ultraheat_t230.hex", 8, "-0.2", "K"},
        {"landis+gyr_ultraheat_t230.hex", 10, "7", "min"},
        {"landis+gyr_ultraheat_t230.hex", 11, "3769", "h"},
        {"landis+gyr_ultraheat_t230.hex", 17, "30.7", "\u00b0C"},
        // A fixed-structure telegram: BCD counters in kWh (unit 0x05) and litres (0x29).
        {"sen_pollusonic_2.hex", 0, "6531", "kWh"},
        {"sen_pollusonic_2.hex", 1, "69", "l"},
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(std::string(r.file) + " record " + std::to_string(r.record));
        TSlave_MBus slave;
        decodeTelegram(readHexFile(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus" / r.file), slave, true);
        // Record indexes count decoded variables in List_Var; a short list fails here instead of
        // being indexed past its end.
        ASSERT_LT(r.record, slave.List_Var.size());
        EXPECT_EQ(slave.text(slave.List_Var[r.record].ValueStr), r.value);
        EXPECT_EQ(slave.text(slave.List_Var[r.record].unit), r.unit);
    }
}

TEST(MBusDecoder, EveryCorpusTelegramDecodes) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus")) {
        if (entry.path().extension() != ".hex") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const MBusBytes telegram = readHexFile(entry.path());
        // Every dump must be seen as a data telegram before it is decoded.
        EXPECT_TRUE(isDataTelegram(telegram));
        TSlave_MBus slave;
        const MBusTelegramDecode decoded = decodeTelegram(telegram, slave, true);
        EXPECT_GT(decoded.records, 0u);
        // Decoding must stop cleanly, at the end of the data or at manufacturer data; on failure
        // the stop reason and offset are printed.
        EXPECT_TRUE(decoded.end == MBusDecodeEnd::EndOfData || decoded.end == MBusDecodeEnd::ManufacturerData)
            << decodeEndText(decoded) << " at " << decoded.endOffset;
        // The stop offset never reaches the last two bytes of the frame, which are the checksum
        // and the stop byte.
        EXPECT_LE(decoded.endOffset, telegram.size() - 2);
        for (const TVariable_MBus& v : slave.List_Var) {
            // Every text span must lie inside the slave's shared buffer.
            EXPECT_LE(v.ValueStr.offset + v.ValueStr.length, slave.texts.size());
            EXPECT_LE(v.Desc_Type_Data.offset + v.Desc_Type_Data.length, slave.texts.size());
        }
    }
    // Catches a corpus that is empty or in the wrong place, which would otherwise pass without
    // checking anything.
    EXPECT_GE(files, 30u);
}

TEST(MBusDecoder, SecondTelegramAppendsRecordsAndKeepsHeader) {
    TSlave_MBus slave;
    // The trailing 0x1F is the tail that MBusEndTest shows sets moreFollows.
    decodeTelegram(telegramWith({0x01, 0x13, 0x07, 0x1F}), slave, true);
    MBusBytes second = telegramWith({0x01, 0x13, 0x08});
    // The address byte goes from 5 to 9, and the checksum rises by the same 4.
    second[5] = 9;
    second[second.size() - 2] = static_cast<std::uint8_t>(second[second.size() - 2] + 4);
    // With false, the header from the first telegram is kept and the new record is added after the
    // earlier one.
    decodeTelegram(second, slave, false);
    // Still 5, the first telegram's address, not 9.
    EXPECT_EQ(slave.Primary_Addresss, 5);
    ASSERT_EQ(slave.List_Var.size(), 2u);
    EXPECT_EQ(slave.text(slave.List_Var[1].ValueStr), "0.008");
}

} // namespace
} // namespace mosaicor
