/*
 * Checks how M-Bus scan results become meter configuration: the data field to dimension map, the
 * node and variables built from a scanned slave, and saving to the M-Bus file. It also covers the
 * labels and progress lines of the scan view, and an end-to-end run from a scan of simulated
 * meters to the node table compiled into bank2.bin. heatMeter builds a slave by hand and keeps
 * each text in the slave's single texts buffer through addText. The end-to-end test needs the
 * shared test data and serves the simulated analyzer from a second thread over loopback UDP while
 * the scan runs.
 */
#include <gtest/gtest.h>

#include "shared_dir.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/image/image_compiler.h"
#include "core/image/mbus_image.h"
#include "core/mbus/analyzer_simulator.h"
#include "core/mbus/mbus_udp_link.h"
#include "core/mbus/scan_export.h"
#include "image_test_support.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

const Variant kPlain = *Variant::fromCode(10);

// Returns the offset and length of the text appended to slave.texts. Appending leaves earlier
// offsets where they were, so records built before stay valid.
MBusText addText(TSlave_MBus& slave, std::string_view text) {
    const MBusText t{static_cast<std::uint32_t>(slave.texts.size()), static_cast<std::uint32_t>(text.size())};
    slave.texts += text;
    return t;
}

// The dimension is the DIF's low four bits, and every record's value text is 12.5.
TVariable_MBus record(TSlave_MBus& slave, std::uint8_t dif, std::uint16_t type, std::string_view description) {
    TVariable_MBus v;
    v.dimension = dif & 0x0F;
    v.difByte = dif;
    v.type_data = type;
    v.Desc_Type_Data = addText(slave, description);
    v.ValueStr = addText(slave, "12.5");
    return v;
}

// A heat meter at primary address 5, identification 12345678, with four records.
TSlave_MBus heatMeter() {
    TSlave_MBus slave;
    slave.Primary_Addresss = 5;
    slave.Secondary_Addresss = "12345678";
    slave.descManufacture = "ZRV";
    slave.Manufacture = 0x6A56;
    slave.Version = 3;
    slave.Medium = 4;
    TVariable_MBus energy = record(slave, 0x0C, 0, "Energy (Wh)"); // 8-digit BCD, storage 1, tariff 2
    energy.Is_BCD = true;
    energy.storage_number = 1;
    energy.tarif = 2;
    energy.device = 3;
    energy.function_fild = 1; // maximum
    energy.Type_Data_Vife = 51;
    TVariable_MBus flow = record(slave, 0x05, 8, "Volume Flow (m³/h)"); // 32-bit real
    flow.function_fild = 2;                                             // minimum
    TVariable_MBus text = record(slave, 0x0D, 21, "VIF is in ASCII");   // variable length
    text.nbyte = 6;
    text.VIF_ASCII = addText(slave, "l/min");
    TVariable_MBus special = record(slave, 0x08, 7, "Power (J/h)"); // no dimension of its own
    slave.List_Var = {energy, flow, text, special};
    return slave;
}

TEST(ScanExport, DataFieldGivesTheDimension) {
    // Fields 9 to 12 and 14 give the same dimensions as 1 to 4 and 6, 13 alone gives 7, and 0, 8
    // and 15 give 255.
    const std::pair<std::uint8_t, std::int32_t> cases[] = {{1, 0},  {2, 1},   {3, 4},   {4, 2},   {5, 6},  {6, 5},
                                                           {7, 3},  {9, 0},   {10, 1},  {11, 4},  {12, 2}, {13, 7},
                                                           {14, 5}, {0, 255}, {8, 255}, {15, 255}};
    for (const auto& [field, dimension] : cases) {
        SCOPED_TRACE(int(field));
        EXPECT_EQ(dimensionOfDataField(field), dimension);
    }
}

TEST(ScanExport, SlaveBecomesANodeWithEveryRecord) {
    const TSlave_MBus slave = heatMeter();
    ScanExportOptions options;
    options.scanType = ScanType::saSecondaryAddress;
    options.sendSndNke = true;
    options.cutAfter = 3;
    options.bcdToInt = true;
    MeterConfig config;
    // The slave is ticked, with its first variable ticked and its second not; later variables have
    // no tick given.
    appendScanExport(config, {slave}, {{true, {true, false}}}, options);
    ASSERT_EQ(config.Nodi_List.size(), 1u);
    const TNodo& n = config.Nodi_List[0];
    EXPECT_TRUE(n.Enable);
    EXPECT_EQ(n.Node_ID_Primary, 5);
    EXPECT_EQ(n.Node_ID_Secondary, 12345678);
    // Secondary-address scanning gives type 1, sendSndNke gives Send_SNK 1, and the cut-after
    // choice of 3 is stored as 2.
    EXPECT_EQ(n.Node_ID_Type, 1);
    EXPECT_EQ(n.Description, "ZRV");
    EXPECT_EQ(n.Send_SNK, 1);
    EXPECT_EQ(n.Reset_App, 0);
    EXPECT_EQ(n.Cut_After, 2);
    ASSERT_EQ(n.Var_List.size(), 4u);

    const TVariabile& energy = n.Var_List[0];
    EXPECT_TRUE(energy.Enable);
    EXPECT_EQ(energy.Position, 1);
    // Device, storage number and tariff (3, 1 and 2) are appended as (U3S1T2).
    EXPECT_EQ(energy.Description, "Energy (Wh) (U3S1T2)");
    EXPECT_EQ(energy.Function_Field, 2); // the record's maximum is the list's "Maximum Value"
    // DIF 0x0C has data field 12, which maps to dimension 2. Because bcdToInt is set and the
    // record is BCD, BCDtoINT is on.
    EXPECT_EQ(energy.Dimension, 2);
    EXPECT_EQ(energy.Unita, 3);
    EXPECT_EQ(energy.Storage_Number, 1u);
    EXPECT_EQ(energy.Tariff, 2);
    EXPECT_EQ(energy.VIFE, 51);
    EXPECT_TRUE(energy.BCDtoINT);
    EXPECT_TRUE(energy.VIF_ASCII.empty());

    const TVariabile& flow = n.Var_List[1];
    EXPECT_FALSE(flow.Enable); // unticked
    EXPECT_EQ(flow.Position, 2);
    EXPECT_EQ(flow.Function_Field, 1);
    EXPECT_EQ(flow.Dimension, 6);
    EXPECT_FALSE(flow.BCDtoINT);

    const TVariabile& text = n.Var_List[2];
    EXPECT_TRUE(text.Enable); // no tick of its own given
    // DIF 0x0D gives field 13 and so dimension 7, and the record's nbyte and VIF_ASCII text carry
    // over.
    EXPECT_EQ(text.Dimension, 7);
    EXPECT_EQ(text.Length, 6);
    EXPECT_EQ(text.VIF_ASCII, "l/min");
    EXPECT_EQ(text.Type_Of_Data, 21);

    // DIF 0x08 gives field 8 and so dimension 255, and the length stays 0.
    EXPECT_EQ(n.Var_List[3].Dimension, 255);
    EXPECT_EQ(n.Var_List[3].Length, 0);
}

TEST(ScanExport, OptionsAndTicks) {
    TSlave_MBus odd = heatMeter();
    odd.Secondary_Addresss = "1234567F"; // digits a meter may send that make no address
    ScanExportOptions options;
    options.cutAfter = 0;
    MeterConfig config;
    // Only the first slave has a tick entry, and it is off; the second slave has none and stays
    // enabled.
    appendScanExport(config, {heatMeter(), odd}, {{false, {}}}, options);
    ASSERT_EQ(config.Nodi_List.size(), 2u);
    EXPECT_FALSE(config.Nodi_List[0].Enable);
    EXPECT_TRUE(config.Nodi_List[0].Var_List[0].Enable); // a slave's tick leaves its variables' ticks
    EXPECT_TRUE(config.Nodi_List[1].Enable);
    // With default options the second node's type is 0, and its address is stored as 1.
    EXPECT_EQ(config.Nodi_List[1].Node_ID_Type, 0);
    EXPECT_EQ(config.Nodi_List[1].Node_ID_Secondary, 1);
    EXPECT_FALSE(config.Nodi_List[1].Var_List[0].BCDtoINT); // BCD, but the option is off
    // "Cut After" 0 would store a count the "Cut after" choice does not hold
    EXPECT_EQ(config.Nodi_List[0].Cut_After, 0);
}

TEST(ScanExport, SaveAppendsReplacesOrWritesNothing) {
    testing::TempDir dir;
    const fs::path file = dir.path() / "M_Bus.xml";
    ScanExportOptions options;
    // An empty slave list returns true yet creates no file.
    ASSERT_TRUE(saveScanExport(file, kPlain, false, {}, {}, options));
    EXPECT_FALSE(fs::exists(file)) << "a scan without slaves writes nothing";

    MeterConfig existing;
    existing.Nodi_List.emplace_back().Description = "kept";
    ASSERT_TRUE(writeMeterConfig(file, existing, kPlain));
    // The third argument true appends the scanned node after the nodes already in the file.
    ASSERT_TRUE(saveScanExport(file, kPlain, true, {heatMeter()}, {}, options));
    MeterConfigRead read = readMeterConfig(file, kPlain);
    ASSERT_EQ(read.config.Nodi_List.size(), 2u);
    EXPECT_EQ(read.config.Nodi_List[0].Description, "kept");
    EXPECT_EQ(read.config.Nodi_List[1].Description, "ZRV");
    EXPECT_EQ(read.config.Nodi_List[1].Var_List[1].Dimension, 6);

    // With false the file is replaced, leaving only the scanned node.
    ASSERT_TRUE(saveScanExport(file, kPlain, false, {heatMeter()}, {}, options));
    read = readMeterConfig(file, kPlain);
    ASSERT_EQ(read.config.Nodi_List.size(), 1u);
    EXPECT_EQ(read.config.Nodi_List[0].Description, "ZRV");

    // a file that cannot be read is not appended to, nor replaced behind the user's back
    std::ofstream(file) << "<M-Bus_Network><Nodo";
    // The cut-off XML makes the save fail, and the check below compares the whole file with what
    // was written into it.
    EXPECT_FALSE(saveScanExport(file, kPlain, true, {heatMeter()}, {}, options));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<M-Bus_Network><Nodo");
}

TEST(ScanExport, ResultTreeAndProgressTexts) {
    const TSlave_MBus slave = heatMeter();
    // The manufacturer shows the code text followed by the Manufacture field in decimal, 0x6A56
    // being 27222.
    EXPECT_EQ(
        scanSlaveLabel(slave),
        "Primary Address = 5 - Secondary Address = 12345678 - Manufacturer = ZRV(27222) - Version = 3 - Type = 4");
    EXPECT_EQ(scanVariableLabel(slave, slave.List_Var[0]), "Value = 12.5 - Type = Energy (Wh) (U3S1T2)");
    const std::vector<std::string> details = scanVariableDetails(slave, slave.List_Var[0]);
    // There are twelve detail lines. VIF prints in hex after $, and DATA shows nothing after the $
    // for this record.
    ASSERT_EQ(details.size(), 12u);
    EXPECT_EQ(details[0], "Storage Number = 1");
    EXPECT_EQ(details[8], "VIF = $00");
    EXPECT_EQ(details[11], "DATA = $");

    struct Case {
        int code;
        std::uint32_t value;
        bool found;
        int kind;
        const char* text;
        bool notFound;
    } cases[] = {
        {kScanStarted, 0, false, 1, "", false},
        {kScanStarted, 0, false, 2, "start", false},
        {kScanAddressDone, 5, true, 1, "ID = 5\t", false},
        {kScanAddressDone, 6, false, 1, "ID = 6\t[NOT FOUND]", true},
        {kScanAddressDone, 0x00123456, true, 2, "ID = 00123456", false},
        {kScanFinished, 0, false, 1, "", false},
        {kScanFinished, 0, false, 2, "finish", false},
    };
    // Kind 1 prints nothing on start and finish, and prints the address in decimal with a tab.
    // When no meter answered, it adds [NOT FOUND] and sets the notFound flag. Kind 2 prints the
    // given start and finish texts, and the address as eight zero-padded hex digits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScanProgressLine line = scanProgressLine(c.code, c.value, c.found, c.kind, "start", "finish");
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.notFound, c.notFound);
    }
}

// Four recorded meters on the simulated converter, served on loopback; the scan's pauses are
// skipped, its time-outs run.
std::vector<TSlave_MBus> scanFourMeters() {
    class NoPauseClock final : public ScanClock {
    public:
        std::uint32_t ticks() override { return systemScanClock().ticks(); }
        void sleep(std::chrono::milliseconds) override {}
    } clock;
    std::vector<SimulatedMeter> meters;
    for (const char* file :
         {"els_falcon.hex", "kamstrup_382_005.hex", "engelmann_sensostar2c.hex", "ELV-Elvaco-CMa10.hex"}) {
        auto meter = loadSimulatedMeter(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus" / file);
        // A meter that fails to load is reported and left out, so the caller's count of four fails
        // too.
        EXPECT_TRUE(std::holds_alternative<SimulatedMeter>(meter)) << file;
        if (auto* loaded = std::get_if<SimulatedMeter>(&meter)) meters.push_back(std::move(*loaded));
    }
    // Both sockets bind loopback port 0 so the system picks free ports; the link reaches the
    // server through localPort().
    UdpOpenResult server = openUdpSocket({{127, 0, 0, 1}, 0, false});
    UdpOpenResult client = openUdpSocket({{127, 0, 0, 1}, 0, false});
    EXPECT_TRUE(server.socket && client.socket);
    // An empty result makes the caller's size assertion fail instead of scanning without sockets.
    if (!server.socket || !client.socket) return {};
    AnalyzerSimulator analyzer(std::move(meters));
    std::atomic<bool> serving{true};
    std::ostringstream log;
    // The lambda captures locals by reference, so the thread must be joined before this function
    // returns.
    std::thread thread([&] {
        serveAnalyzer(
            *server.socket, analyzer, [&] { return serving.load(); }, log);
    });
    UdpScanLink link(*client.socket, {{127, 0, 0, 1}, server.socket->localPort()});
    MBusScan machine(clock, link);
    ScanSettings settings;
    settings.scanType = ScanType::saSecondaryAddress;
    settings.Cut_After = 3;
    EXPECT_TRUE(machine.Start_Scan(settings, {}));
    // run drives the scan to its end on this thread; only then is serving cleared and the server
    // thread joined.
    machine.run();
    serving = false;
    thread.join();
    EXPECT_EQ(machine.result(), kScanNormal);
    return machine.slaves();
}

// Scan, save the configuration, build the bank files: the node table of bank2.bin holds every
// meter found, each with exactly its ticked variables.
TEST(ScanExportEndToEnd, EveryFoundMeterAndTickedVariableReachesTheMapSection) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    const std::vector<TSlave_MBus> slaves = scanFourMeters();
    ASSERT_EQ(slaves.size(), 4u);
    // every variable ticked but the second of each meter
    std::vector<ScanTicks> ticks(slaves.size());
    for (std::size_t s = 0; s < slaves.size(); ++s) {
        ASSERT_GE(slaves[s].List_Var.size(), 2u);
        ticks[s].variables.assign(slaves[s].List_Var.size(), true);
        // With the second variable unticked, each node should hold one variable fewer than its
        // slave.
        ticks[s].variables[1] = false;
    }
    testing::ImageProject project;
    ScanExportOptions options;
    options.scanType = ScanType::saSecondaryAddress;
    // false replaces whatever M_Bus.xml the project holds.
    ASSERT_TRUE(saveScanExport(project.path("M_Bus.xml"), kPlain, false, slaves, ticks, options));

    ImageCompiler compiler;
    const ProjectPaths paths = {{ProjectFile::ParGen, project.path("ParGen.xml")},
                                {ProjectFile::MBus, project.path("M_Bus.xml")}};
    const auto failure = compiler.buildImage(kPlain, paths);
    ASSERT_FALSE(failure);
    std::span<const std::uint8_t> bank2;
    const std::vector<BankContent> files = compiler.bankFiles();
    for (const BankContent& content : files)
        if (content.name == "bank2.bin") bank2 = content.bytes;
    ASSERT_FALSE(bank2.empty());

    // bank2.bin stores the node table's offset as a little-endian 32-bit value at byte 1; here it
    // is 9. Variable entries are 26 bytes apart.
    constexpr std::size_t kNodeTable = 9;
    constexpr std::size_t kVariableSize = 26;
    ASSERT_EQ(testing::le32(bank2, 1), kNodeTable);
    for (std::size_t s = 0; s < slaves.size(); ++s) {
        SCOPED_TRACE(slaves[s].Secondary_Addresss);
        const std::size_t entry = kNodeTable + kMBusNodeEntrySize * s;
        ASSERT_LE(entry + kMBusNodeEntrySize, bank2.size());
        EXPECT_EQ(bank2[entry], 1); // secondary addressing
        // The secondary address sits in entry bytes 1 to 4, most significant first. Both sides go
        // through to_string so that a mismatch prints as two decimals.
        const std::uint32_t address = (std::uint32_t(bank2[entry + 1]) << 24) | (bank2[entry + 2] << 16) |
                                      (bank2[entry + 3] << 8) | bank2[entry + 4];
        EXPECT_EQ(std::to_string(address), std::to_string(std::stoul(slaves[s].Secondary_Addresss)));
        // Entry bytes 5 and 6 hold the variable count, and bytes 7 to 10 hold the offset of the
        // node's first variable.
        const std::size_t count = slaves[s].List_Var.size() - 1;
        EXPECT_EQ(testing::le16(bank2, entry + 5), count);
        const std::size_t first = testing::le32(bank2, entry + 7);
        std::size_t taken = 0;
        for (std::size_t v = 0; v < slaves[s].List_Var.size(); ++v) {
            if (!ticks[s].variables[v]) continue;
            const TVariable_MBus& r = slaves[s].List_Var[v];
            // Ticked variables are packed with no gap for unticked ones, so only taken advances
            // the position.
            const std::size_t at = first + kVariableSize * taken++;
            ASSERT_LE(at + kVariableSize, bank2.size());
            EXPECT_EQ(bank2[at], static_cast<std::uint8_t>(r.type_data)) << "variable " << v;
            EXPECT_EQ(bank2[at + 8], static_cast<std::uint8_t>(r.device)) << "variable " << v;
            EXPECT_EQ(testing::le32(bank2, at + 9), static_cast<std::uint32_t>(r.storage_number)) << "variable " << v;
            // Byte 25 holds the variable's 1-based place in the slave's list, so after the skipped
            // second variable the places run 1, 3, 4 and on.
            EXPECT_EQ(bank2[at + 25], v + 1) << "variable " << v;
        }
    }
}

} // namespace
} // namespace mosaicor
