#pragma once

#include <QDialog>
#include <memory>

#include "core/lang/language_table.h"
#include "core/net/advanced_codec.h"
#include "core/net/udp_socket.h"
#include "core/project/shell.h"
#include "core/tables/grid.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSocketNotifier;
class QTabWidget;

namespace mosaicor::gui {

class GridModel;
class StepHost;
class TitlePanel;

// "Advance Functions": talks to a running converter over UDP. Which polls are enabled (B0/B1),
// the error counter of every poll (B2), the transparent mode (B3/B4) and the single commands
// for the polls of one slave or one poll (B5/B6). The socket lives while the window is open.
// The window can be resized and maximised: the pages and their grids take the room.
class TFAdvanceFunctions : public QDialog {
    Q_OBJECT
public:
    TFAdvanceFunctions(Shell& shell, const LanguageTable& texts, QWidget* parent);
    ~TFAdvanceFunctions() override;

    void Set_Lang();
    void setVisible(bool visible) override;

    // The converter's status port and the local address the socket binds to: port 5000 and
    // every interface in the field; tests put both on loopback.
    void setConverterPort(std::uint16_t port) { converterPort_ = port; }
    void setLocalAddress(const Ipv4Bytes& address) { localAddress_ = address; }
    // The socket's local port while the window is open, 0 while it is closed.
    std::uint16_t localPort() const;

    GridModel* statusModel() const { return statusModel_; }
    GridModel* errorsModel() const { return errorsModel_; }

public slots:
    void Btn_ReadStatus_Click();
    void Btn_WriteStatus_Click();
    void Btn_CopyStatus_Click();
    void Btn_ReadErrors_Click();
    void Btn_ReadTransparent_Click();
    void Btn_WriteTransparent_Click();
    void Btn_B5_Click();
    void Btn_B6_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void placeControls();
    void placeGridPage(QWidget* page);
    void openSocket();
    void closeSocket();
    // Sends one command to the address typed and sets the reply it awaits; a failure is
    // reported and leaves the awaited reply as it was.
    void send(const Datagram& command);
    void sendChecked(const CommandOrFault& command);
    void receiveReplies();
    void apply(const AdvancedReply& reply);

    Shell& shell_;
    const LanguageTable& texts_;
    std::uint16_t converterPort_ = kConverterStatusPort;
    Ipv4Bytes localAddress_{};
    std::unique_ptr<UdpTransport> socket_;
    QSocketNotifier* notifier_ = nullptr;
    std::string socketFailure_;
    // Where the last command went and the reply it awaits.
    Ipv4Bytes converter_{};
    ExpectedReply expected_ = ExpectedReply::None;

    Grid statusGrid_;
    Grid errorsGrid_;
    GridModel* statusModel_;
    GridModel* errorsModel_;

    TitlePanel* title_;
    QLabel* addressLabel_;
    QLineEdit* address_;
    QTabWidget* pages_;
    QWidget* statusPage_;
    QWidget* errorsPage_;
    QWidget* transparentPage_;
    QWidget* commandsPage_;
    bool gridsMade_ = false;
    QPushButton* readStatus_;
    QPushButton* writeStatus_;
    QPushButton* copyStatus_;
    QPushButton* readErrors_;
    QLabel* readTransparentLabel_;
    QLabel* transparentResult_;
    QPushButton* readTransparent_;
    QLabel* writeTransparentLabel_;
    QComboBox* transparentMode_;
    QPushButton* writeTransparent_;
    QLabel* b5Label_;
    QLabel* slaveIdLabel_;
    QLineEdit* slaveId_;
    QComboBox* b5Action_;
    QPushButton* b5Write_;
    QLabel* b6Label_;
    QLabel* pollNumberLabel_;
    QLineEdit* pollNumber_;
    QComboBox* b6Action_;
    QPushButton* b6Write_;
    QLabel* statusLine_;
    QPushButton* exit_;
};

// Registers the window, made at its first use, for the variants whose options window offers
// "Advanced Functions"; none for the other variants.
void addAdvanceFunctionsWindow(StepHost& host, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
