/*
 * Registers the variant's step windows with the main window. Fixed windows come first, then one
 * window per table type of the variant, found in a table that maps each type's address to a
 * function adding its window, then the remaining fixed windows and the description-file steps.
 * Most table types use a template that registers a single window class under the type's step and
 * window name. The meter type instead adds its own group of windows. Types that have no entry in
 * the table get no window.
 */
#include "gui/shell/step_windows.h"

#include "core/tables/can_frames_table.h"
#include "core/tables/can_info_table.h"
#include "core/tables/devicenet_tables.h"
#include "core/tables/dmx_table.h"
#include "core/tables/j1939_table.h"
#include "core/tables/meter_table.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/modbus_tcp_master_table.h"
#include "core/tables/nmea_table.h"
#include "core/tables/node_guard_table.h"
#include "core/tables/pdo_table.h"
#include "core/tables/restart_table.h"
#include "core/tables/sdo_tables.h"
#include "core/tables/snmp_trap_table.h"
#include "gui/advanced/TFAdvanceFunctions.h"
#include "gui/common/text.h"
#include "gui/descr/TFProfinetFileName.h"
#include "gui/descr/description_steps.h"
#include "gui/mbus/TFMeter_Bus.h"
#include "gui/mbus/TFScanDecode.h"
#include "gui/params/TFParGen.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFCAN_Frames.h"
#include "gui/tables/TFDMXDefVal.h"
#include "gui/tables/TFDNet.h"
#include "gui/tables/TFDefOffset.h"
#include "gui/tables/TFJ1939.h"
#include "gui/tables/TFModbus_TCP_Master_Set_Access.h"
#include "gui/tables/TFNMEA.h"
#include "gui/tables/TFNodeGuard.h"
#include "gui/tables/TFReStart_Devices.h"
#include "gui/tables/TFSNMP_Trap_Access.h"
#include "gui/tables/TFSetAccess.h"
#include "gui/tables/TFSet_PDO_Access.h"
#include "gui/tables/TFSet_SDO_Access.h"
#include "gui/tables/TF_CAN_Info.h"
#include "gui/update/TFBootTCP.h"

namespace mosaicor::gui {
namespace {

using AddWindows = void (*)(StepHost&, Shell&, LanguageTable&, const TableType&);

// The window of the type, named after it and opened by its step.
template <class Window> void addTableWindow(StepHost& host, Shell& shell, LanguageTable& texts, const TableType& type) {
    // Registers the window under the type's step and window name; the maker from windowMaker
    // builds a Window with the host, shell and texts.
    host.addStepWindow(type.step, qs(type.window), windowMaker<Window>(host, shell, texts));
}

// Ignores the type and adds the meter windows through addMeterWindows.
void addMeterTableWindows(StepHost& host, Shell& shell, LanguageTable& texts, const TableType&) {
    addMeterWindows(host, shell, texts);
}

// Pairs a table type, identified by its address, with the function that registers its window.
struct TableWindowOfType {
    const TableType* type;
    AddWindows add;
};

// The window class of each table type.
constexpr TableWindowOfType kTableWindows[] = {
    {&kCanRecInfoTableType, addTableWindow<TF_Rec_Info>},
    {&kCanSendInfoTableType, addTableWindow<TF_Sen_Info>},
    {&kCanRecFramesTableType, addTableWindow<TFCAN_Rec_Frames>},
    {&kCanSendFramesTableType, addTableWindow<TFCAN_Send_Frame>},
    {&kDeviceNetOffsetTableType, addTableWindow<TFDefOffset>},
    {&kDeviceNetNetTableType, addTableWindow<TFDNet>},
    {&kModbusMasterTableType, addTableWindow<TFSetAccess>},
    {&kNmeaReceiveTableType, addTableWindow<TFReceiveNMEA>},
    {&kNmeaTransmitTableType, addTableWindow<TFTransmitNMEA>},
    {&kJ1939ReceiveTableType, addTableWindow<TFReceiveJ1939>},
    {&kJ1939TransmitTableType, addTableWindow<TFTransmitJ1939>},
    {&kPdoTableType, addTableWindow<TFSet_PDO_Access>},
    {&kSdoClientTableType, addTableWindow<TFSet_SDO_Client_Access>},
    {&kSdoServerTableType, addTableWindow<TFSet_SDO_Server_Access>},
    {&kMeterTableType, addMeterTableWindows},
    {&kModbusTcpMasterTableType, addTableWindow<TFModbus_TCP_Master_Set_Access>},
    {&kDmxTableType, addTableWindow<TFDMXDefVal>},
    {&kSnmpTrapTableType, addTableWindow<TFSNMP_Trap_Access>},
    {&kRestartTableType, addTableWindow<TFReStart_Devices>},
    {&kNodeGuardTableType, addTableWindow<TFNodeGuard>},
};

// Compares addresses, so only the registry's own TableType objects match; a copy with the same
// contents finds nothing.
AddWindows windowsOf(const TableType& type) {
    for (const TableWindowOfType& entry : kTableWindows)
        if (entry.type == &type) return entry.add;
    // Null means the type has no window; callers skip such types.
    return nullptr;
}

} // namespace

// True exactly when the type's address appears in kTableWindows.
bool hasTableWindow(const TableType& type) { return windowsOf(type) != nullptr; }

// A variant may have a table without the step that opens it: its window is registered all
// the same, as the step's button is never shown.
void createStepWindows(TFMosaicoreFirmWare& mainWindow, Shell& shell, LanguageTable& texts) {
    // Registers the parameter, update and PROFINET file-name windows before any table window.
    addParGenWindow(mainWindow, shell, texts);
    addUpdateWindow(mainWindow, shell, texts);
    addProfinetFileNameWindow(mainWindow, shell, texts);
    // Walks the variant's table types in order; a type without an entry is skipped without any
    // error.
    for (const TableType* type : tableTypesOf(shell.variant()))
        if (const AddWindows add = windowsOf(*type)) add(mainWindow, shell, texts, *type);
    addAdvanceFunctionsWindow(mainWindow, shell, texts);
    addScanDecodeWindow(mainWindow, shell, texts);
    // Description-file steps are created last, after every other window.
    createDescriptionFileSteps(mainWindow, shell, texts);
}

} // namespace mosaicor::gui
