/*
 * Gives each table type whose window is a TableWindow its fixed layout: window size, language
 * entries for caption, heading and buttons, its grids, and how their column widths are fitted.
 * Most layouts start from captionRun, which takes six consecutive entries from the caption; a few
 * then change the fit, drop row buttons or add Copy and Paste Row. tableWindowLayout finds a
 * type's layout in the kLayouts table by the type's address. All of it is constexpr data, so each
 * returned pointer stays valid for the whole run.
 */
#include <array>

#include "core/tables/can_frames_table.h"
#include "core/tables/devicenet_tables.h"
#include "core/tables/dmx_table.h"
#include "core/tables/j1939_table.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/modbus_tcp_master_table.h"
#include "core/tables/nmea_table.h"
#include "core/tables/node_guard_table.h"
#include "core/tables/pdo_table.h"
#include "core/tables/restart_table.h"
#include "core/tables/sdo_tables.h"
#include "core/tables/snmp_trap_table.h"
#include "core/tables/table_types.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {
namespace {

constexpr int kHeight = 337;

// A window whose texts follow each other from its caption: heading, OK, Cancel, Delete Row
// and Insert Row.
constexpr TableWindowLayout captionRun(int width, int caption, std::span<const TableGridPage> grids) {
    // Only the button captions are set here, so every hint stays -1 and Copy and Paste Row keep
    // caption -1, which means they are not made. fit stays GivenStretched and tableOptions false
    // unless a caller changes them.
    TableWindowLayout layout;
    layout.width = width;
    layout.height = kHeight;
    layout.captionEntry = caption;
    // With caption 247, as in kModbusLayout, this gives heading 248, OK 249, Cancel 250, Delete
    // Row 251 and Insert Row 252.
    layout.headingEntry = caption + 1;
    layout.ok = {caption + 2};
    layout.cancel = {caption + 3};
    layout.deleteRow = {caption + 4};
    layout.insertRow = {caption + 5};
    layout.grids = grids;
    return layout;
}

// The one-grid frame windows of CAN, J1939 and NMEA 2000: their grid follows the table options.
constexpr TableWindowLayout frameWindow(int width, int caption, std::span<const TableGridPage> grids) {
    TableWindowLayout layout = captionRun(width, caption, grids);
    // Only tableOptions differs from captionRun.
    layout.tableOptions = true;
    return layout;
}

// Widths of the data columns in grid column order; the last takes the rest of the row.

constexpr std::array<int, modbus_read::kCount> kModbusReadWidths{50, 55, 120, 60, 55, 60, 65, 60, 60, 45, 78, 130, 0};
// Each width array is sized by its table's column count. Too many widths fail to compile, and too
// few leave zeros at the end.
constexpr std::array<int, modbus_write::kCount> kModbusWriteWidths{50, 55, 120, 60, 55,  60, 75, 65,
                                                                   60, 60, 45,  78, 130, 72, 0};
// The tab entries 253 and 254 come right after the six entries that captionRun takes from 247.
constexpr TableGridPage kModbusGrids[] = {{"SG_Read", 253, 255, kModbusReadWidths},
                                          {"SG_Write", 254, 265, kModbusWriteWidths}};
// The lambda runs at once, so the layout can still be constexpr while fields beyond captionRun are
// set.
constexpr TableWindowLayout kModbusLayout = [] {
    TableWindowLayout layout = captionRun(1020, 247, kModbusGrids);
    layout.copyRow = {1825};
    layout.pasteRow = {1826};
    return layout;
}();

constexpr std::array<int, modbus_tcp_read::kCount> kTcpReadWidths{110, 48, 55, 120, 58, 52,  62,
                                                                  62,  58, 58, 45,  78, 130, 0};
constexpr std::array<int, modbus_tcp_write::kCount> kTcpWriteWidths{110, 48, 55, 120, 58, 52,  62, 70,
                                                                    62,  58, 58, 45,  78, 130, 70, 0};
// The tab entries follow the six that captionRun takes from kModbusTcpLangBase, that is base
// through base + 5.
constexpr TableGridPage kTcpGrids[] = {{"SG_Read", kModbusTcpLangBase + 6, 662, kTcpReadWidths},
                                       {"SG_Write", kModbusTcpLangBase + 7, 674, kTcpWriteWidths}};
constexpr TableWindowLayout kTcpLayout = captionRun(1010, kModbusTcpLangBase, kTcpGrids);

constexpr std::array<int, 5> kCanRecWidths{110, 130, 80, 90, 0};
// One grid with tab entry -1 and no tab caption, so the window shows no tabs.
constexpr TableGridPage kCanRecGrids[] = {{"SG_Frames", -1, 302, kCanRecWidths}};
constexpr std::array<int, 6> kCanSendWidths{100, 120, 75, 120, 85, 0};
constexpr TableGridPage kCanSendGrids[] = {{"SG_Frames", -1, 321, kCanSendWidths}};

constexpr std::array<int, 10> kJ1939RecWidths{70, 80, 100, 120, 75, 70, 85, 85, 75, 0};
constexpr TableGridPage kJ1939RecGrids[] = {{"SG_Frames", -1, 589, kJ1939RecWidths}};
constexpr std::array<int, 10> kJ1939SendWidths{60, 70, 80, 100, 75, 65, 85, 70, 80, 0};
constexpr TableGridPage kJ1939SendGrids[] = {{"SG_Frames", -1, 612, kJ1939SendWidths}};

constexpr std::array<int, 8> kNmeaRecWidths{80, 100, 120, 85, 75, 70, 85, 0};
constexpr TableGridPage kNmeaRecGrids[] = {{"SG_Frames", -1, 203, kNmeaRecWidths}};
constexpr std::array<int, 10> kNmeaSendWidths{60, 80, 100, 85, 75, 65, 85, 70, 80, 0};
constexpr TableGridPage kNmeaSendGrids[] = {{"SG_Frames", -1, 227, kNmeaSendWidths}};

constexpr std::array<int, pdo_receive::kCount> kPdoReceiveWidths{60, 50, 70, 50, 50, 50, 50, 50, 50, 50, 50, 65, 0};
constexpr std::array<int, pdo_transmit::kCount> kPdoTransmitWidths{60, 50, 70, 50, 50, 50, 50,
                                                                   50, 50, 50, 50, 70, 70, 0};
constexpr TableGridPage kPdoGrids[] = {{"SG_Receive", 398, 400, kPdoReceiveWidths},
                                       {"SG_Transmit", 399, 413, kPdoTransmitWidths}};
constexpr TableWindowLayout kPdoLayout = [] {
    TableWindowLayout layout = captionRun(845, 392, kPdoGrids);
    // AtLeastTitles widens any column, the row numbers included, whose title does not fit the
    // width given here; the last column still takes the rest.
    layout.fit = ColumnFit::AtLeastTitles;
    return layout;
}();

constexpr std::array<int, sdo_server::kCount> kSdoServerWidths{70, 70, 60, 70, 70, 70, 70, 0};
// The read and write grids share one width array, so both have sdo_server::kCount columns.
constexpr TableGridPage kSdoServerGrids[] = {{"SG_Read", 508, 510, kSdoServerWidths},
                                             {"SG_Write", 509, 519, kSdoServerWidths}};
constexpr std::array<int, sdo_client_read::kCount> kSdoClientReadWidths{70, 60, 65, 55, 70, 65, 65, 65, 65, 0};
constexpr std::array<int, sdo_client_write::kCount> kSdoClientWriteWidths{70, 60, 65, 55, 70, 70, 65, 65, 65, 65, 0};
constexpr TableGridPage kSdoClientGrids[] = {{"SG_Read", 457, 459, kSdoClientReadWidths},
                                             {"SG_Write", 458, 470, kSdoClientWriteWidths}};
// Shared by the client and server SDO windows, which differ only in caption and grids.
constexpr TableWindowLayout sdoLayout(int caption, std::span<const TableGridPage> grids) {
    TableWindowLayout layout = captionRun(798, caption, grids);
    layout.fit = ColumnFit::AtLeastTitles;
    return layout;
}

constexpr std::array<int, node_guard::kCount> kNodeGuardWidths{90, 100, 120, 0};
constexpr TableGridPage kNodeGuardGrids[] = {{"SG_NodeGuard", -1, 1706, kNodeGuardWidths}};
constexpr TableWindowLayout kNodeGuardLayout = [] {
    TableWindowLayout layout = captionRun(700, 1700, kNodeGuardGrids);
    layout.fit = ColumnFit::AtLeastTitles;
    return layout;
}();

// Select All and Clear All (made by the window) take the place of the row buttons.
constexpr std::array<int, restart_devices::kCount> kRestartWidths{120, 0};
constexpr TableGridPage kRestartGrids[] = {{"SG_ReStart", -1, 1606, kRestartWidths}};
constexpr TableWindowLayout kRestartLayout = [] {
    TableWindowLayout layout = captionRun(798, 1600, kRestartGrids);
    // A taller window than kHeight, the 337 used by every other layout.
    layout.height = 480;
    // Captions of -1 mean no Delete Row or Insert Row button is made.
    layout.deleteRow = {};
    layout.insertRow = {};
    layout.fit = ColumnFit::AtLeastTitles;
    return layout;
}();

constexpr std::array<int, dnet_column::kCount> kDnetWidths{60, 100, 100, 140, 140, 0};
constexpr TableGridPage kDnetGrids[] = {{"SG_Table", -1, 552, kDnetWidths}};
constexpr TableWindowLayout kDnetLayout = captionRun(784, kDnetNetLangCaption, kDnetGrids);

// The window widens the channel column to its title and stretches the last column itself.
constexpr std::array<int, 2> kDmxWidths{110, 0};
constexpr TableGridPage kDmxGrids[] = {{"SG_Table", -1, 945, kDmxWidths}};
constexpr TableWindowLayout kDmxLayout = [] {
    TableWindowLayout layout = captionRun(475, kDmxLangCaption, kDmxGrids);
    layout.deleteRow = {};
    layout.insertRow = {};
    // Given leaves the last column to the window, as the comment above the widths says.
    layout.fit = ColumnFit::Given;
    return layout;
}();

// The Mnemonic width follows the shown columns, which the window sets.
constexpr std::array<int, snmp_read::kCount> kSnmpReadWidths{50, 110, 70,  70,  65,  65,  75,
                                                             65, 65,  100, 110, 110, 100, 0};
constexpr std::array<int, snmp_write::kCount> kSnmpWriteWidths{50, 110, 70, 65, 65, 100, 110, 100, 0};
constexpr TableGridPage kSnmpGrids[] = {{"SG_Read", 1008, kSnmpReadNumberHeader, kSnmpReadWidths},
                                        {"SG_Write", 1009, kSnmpWriteNumberHeader, kSnmpWriteWidths}};
// Built by hand rather than with captionRun because every button here has a hint as well as a
// caption, and Copy and Paste Row are made.
constexpr TableWindowLayout kSnmpLayout = [] {
    TableWindowLayout layout;
    layout.width = 1256;
    layout.height = kHeight;
    layout.captionEntry = 1000;
    layout.headingEntry = 1001;
    layout.ok = {1002, 1010};
    layout.cancel = {1003, 1011};
    layout.deleteRow = {1004, 1012};
    layout.insertRow = {1005, 1013};
    layout.copyRow = {1006, 1014};
    layout.pasteRow = {1007, 1015};
    layout.grids = kSnmpGrids;
    layout.fit = ColumnFit::Given;
    layout.tableOptions = true;
    return layout;
}();

// Pairs a table type, identified by its address, with the layout of its window.
struct LayoutOfType {
    const TableType* type;
    TableWindowLayout layout;
};

// Types not listed here get a null layout from tableWindowLayout, meaning their windows lay
// themselves out.
constexpr LayoutOfType kLayouts[] = {
    {&kCanRecFramesTableType, frameWindow(759, 296, kCanRecGrids)},
    {&kCanSendFramesTableType, frameWindow(759, 315, kCanSendGrids)},
    {&kDeviceNetNetTableType, kDnetLayout},
    {&kModbusMasterTableType, kModbusLayout},
    {&kNmeaReceiveTableType, frameWindow(900, 197, kNmeaRecGrids)},
    {&kNmeaTransmitTableType, frameWindow(1000, 221, kNmeaSendGrids)},
    {&kJ1939ReceiveTableType, frameWindow(1040, 583, kJ1939RecGrids)},
    {&kJ1939TransmitTableType, frameWindow(1040, 606, kJ1939SendGrids)},
    {&kPdoTableType, kPdoLayout},
    {&kSdoClientTableType, sdoLayout(451, kSdoClientGrids)},
    {&kSdoServerTableType, sdoLayout(502, kSdoServerGrids)},
    {&kModbusTcpMasterTableType, kTcpLayout},
    {&kDmxTableType, kDmxLayout},
    {&kSnmpTrapTableType, kSnmpLayout},
    {&kRestartTableType, kRestartLayout},
    {&kNodeGuardTableType, kNodeGuardLayout},
};

} // namespace

const TableWindowLayout* tableWindowLayout(const TableType& type) {
    // Matches on the type's address, not its contents. The first matching entry wins, and the
    // result points into static storage.
    for (const LayoutOfType& entry : kLayouts)
        if (entry.type == &type) return &entry.layout;
    return nullptr;
}

} // namespace mosaicor::gui
