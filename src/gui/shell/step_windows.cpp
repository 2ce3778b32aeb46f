#include "gui/shell/step_windows.h"

#include "gui/advanced/TFAdvanceFunctions.h"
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

// A table window where the variant has its table type, opened by the type's step.
template <class Window>
void createTableWindow(TFMosaicoreFirmWare& mainWindow, Shell& shell, LanguageTable& texts, const TableType& type) {
    if (!hasTableType(shell.variant(), type)) return;
    mainWindow.addStepWindow(type.step, new Window(shell, texts, &mainWindow));
}

} // namespace

// Each step window is created here once, as a child of the main window, in the order the
// tool has always created its windows (communication parameters, update, CAN info and frames,
// DeviceNet offsets and network, PROFINET file name, Modbus master access, NMEA 2000 and J1939
// frames, PDO, SDO client and SDO server access, M-Bus network, new node id, Modbus TCP master
// access, advanced functions, DMX default values, SNMP access, scan & decode, restart devices,
// node guarding, SNMP access for M-Bus). Steps whose window is not built yet answer with the
// "not available" box.
void createStepWindows(TFMosaicoreFirmWare& mainWindow, Shell& shell, LanguageTable& texts) {
    createParGenWindow(mainWindow, shell, texts);
    createUpdateWindow(mainWindow, shell, texts);
    createTableWindow<TF_Rec_Info>(mainWindow, shell, texts, kCanRecInfoTableType);
    createTableWindow<TF_Sen_Info>(mainWindow, shell, texts, kCanSendInfoTableType);
    createTableWindow<TFCAN_Rec_Frames>(mainWindow, shell, texts, kCanRecFramesTableType);
    createTableWindow<TFCAN_Send_Frame>(mainWindow, shell, texts, kCanSendFramesTableType);
    createTableWindow<TFDefOffset>(mainWindow, shell, texts, kDeviceNetOffsetTableType);
    createTableWindow<TFDNet>(mainWindow, shell, texts, kDeviceNetNetTableType);
    createProfinetFileNameWindow(mainWindow, shell, texts);
    createTableWindow<TFSetAccess>(mainWindow, shell, texts, kModbusMasterTableType);
    createTableWindow<TFReceiveNMEA>(mainWindow, shell, texts, kNmeaReceiveTableType);
    createTableWindow<TFTransmitNMEA>(mainWindow, shell, texts, kNmeaTransmitTableType);
    createTableWindow<TFReceiveJ1939>(mainWindow, shell, texts, kJ1939ReceiveTableType);
    createTableWindow<TFTransmitJ1939>(mainWindow, shell, texts, kJ1939TransmitTableType);
    createTableWindow<TFSet_PDO_Access>(mainWindow, shell, texts, kPdoTableType);
    createTableWindow<TFSet_SDO_Client_Access>(mainWindow, shell, texts, kSdoClientTableType);
    createTableWindow<TFSet_SDO_Server_Access>(mainWindow, shell, texts, kSdoServerTableType);
    TFMeter_Bus* meterWindow = createMeterWindows(mainWindow, shell, texts);
    createTableWindow<TFModbus_TCP_Master_Set_Access>(mainWindow, shell, texts, kModbusTcpMasterTableType);
    createAdvanceFunctionsWindow(mainWindow, shell, texts);
    createTableWindow<TFDMXDefVal>(mainWindow, shell, texts, kDmxTableType);
    createTableWindow<TFSNMP_Trap_Access>(mainWindow, shell, texts, kSnmpTrapTableType);
    createScanDecodeWindow(mainWindow, shell, texts);
    createTableWindow<TFReStart_Devices>(mainWindow, shell, texts, kRestartTableType);
    createTableWindow<TFNodeGuard>(mainWindow, shell, texts, kNodeGuardTableType);
    createMeterSnmpWindow(mainWindow, meterWindow, shell, texts);
    createDescriptionFileSteps(mainWindow, shell, texts);
}

} // namespace mosaicor::gui
