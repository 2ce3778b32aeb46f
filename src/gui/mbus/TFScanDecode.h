#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "core/lang/language_table.h"
#include "core/mbus/mbus_scan.h"
#include "core/project/shell.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace mosaicor::gui {

class StepHost;
class TitlePanel;

// "Scan & Decode": scans the M-Bus line behind the converter on a worker thread, lists each
// address as it is probed, shows every meter found with its decoded values in a tree with
// check boxes, and saves the ticked ones as the project's M_Bus.xml. The controls are made at
// the first opening; each opening shows the settings with the last values kept.
class TFScanDecode : public QDialog {
    Q_OBJECT
public:
    TFScanDecode(Shell& shell, const LanguageTable& texts, QWidget* parent);
    ~TFScanDecode() override;

    void Set_Lang();
    void setVisible(bool visible) override;

    // 1 idle, 2 scanning, 3 done.
    int Form_Style() const { return formStyle_; }
    // Whether a scan thread is still at work (a closed window's aborted scan included).
    bool scanRunning() const;
    const std::vector<TSlave_MBus>& slaves() const { return slaves_; }
    QTreeWidget* deviceList() const { return devices_; }
    QTreeWidget* resultTree() const { return result_; }
    // The converter's analyzer port (10000) and the scan's clock; tests use a local
    // simulator and a clock without the pauses.
    void setConverterPort(std::uint16_t port) { converterPort_ = port; }
    void setScanClock(ScanClock& clock) { clock_ = &clock; }
    // The progress procedure: one report of the scan thread, in the user interface thread.
    void Update_Slave_List(int code, std::uint32_t value, bool found, int kind);

public slots:
    void StartScan();
    void StopScan();
    void AbortScan();
    void NewScan();
    void Select_SaveXML();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Session;
    void makeControls();
    void pollScan();
    // The digits the running secondary search selected last.
    SecondaryDigits searchedDigits() const;
    // Puts a status text (none: left as it is) beside "Scan in Progress...".
    void showStatus(const std::string& status);
    void finishScan();
    void setFormStyle(int style);
    void clearResults();
    void buildResultTree();
    void placeControls();

    Shell& shell_;
    const LanguageTable& texts_;
    std::uint16_t converterPort_;
    ScanClock* clock_;
    std::unique_ptr<Session> session_;
    std::vector<TSlave_MBus> slaves_;
    int formStyle_ = 1;
    bool controlsMade_ = false;
    ScanType lastScanType_ = ScanType::saPrimaryAddress;

    TitlePanel* title_;
    QTimer* poll_;
    QWidget* settings_ = nullptr;
    QLabel* scanByLabel_ = nullptr;
    QComboBox* scanBy_ = nullptr;
    QLabel* hardwareLabel_ = nullptr;
    QComboBox* hardware_ = nullptr;
    QLabel* comPortLabel_ = nullptr;
    QComboBox* comPort_ = nullptr;
    QPushButton* updatePorts_ = nullptr;
    QLabel* ipLabel_ = nullptr;
    std::vector<QLineEdit*> ip_;
    QGroupBox* lineGroup_ = nullptr;
    QLabel* baudLabel_ = nullptr;
    QComboBox* baud_ = nullptr;
    QLabel* parityLabel_ = nullptr;
    QComboBox* parity_ = nullptr;
    QGroupBox* optionGroup_ = nullptr;
    QCheckBox* appReset_ = nullptr;
    QCheckBox* sndNke_ = nullptr;
    QCheckBox* fixC_ = nullptr;
    QComboBox* fixCValue_ = nullptr;
    QCheckBox* bcdToInt_ = nullptr;
    QCheckBox* remote_ = nullptr;
    QLabel* cutAfterLabel_ = nullptr;
    QLineEdit* cutAfter_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* abort_ = nullptr;
    QPushButton* newScan_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QLabel* status_ = nullptr; // where the running scan stands
    QPushButton* close_ = nullptr;
    int scanFound_ = 0; // meters the running scan reported
    QTreeWidget* devices_ = nullptr;
    QLabel* slavesLabel_ = nullptr;
    QLabel* slavesCount_ = nullptr;
    QTreeWidget* result_ = nullptr;
    // the options of the scan whose results are shown
    bool scanAppReset_ = false;
    bool scanSndNke_ = false;
    bool scanBcdToInt_ = false;
    std::int32_t scanCutAfter_ = 3;
};

// Registers the window of the M-Bus variants, made at the first press of "Scan & Decode".
void addScanDecodeWindow(StepHost& host, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
