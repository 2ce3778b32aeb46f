#pragma once

#include <QDialog>
#include <array>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/can_info_table.h"
#include "gui/common/snapshot_history.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace mosaicor::gui {

class AreaMapLink;
class AreaMapView;
class TitlePanel;

// The frame list and the eight byte panels of a CAN info window: for each frame of the frame
// file, which byte of the other side each of its data bytes maps to. Objects: "LB_Frames",
// panels "Panel_B1" .. "Panel_B8" with editors "E_B1" .. "E_B8" and labels "L_NotUsed1" ..,
// "Btn_OK", "Btn_Cancel", and "Btn_AreaMap", which shows the exchange areas of the project with
// these frames' bytes as edited. Ctrl+Z undoes and Ctrl+Y or Ctrl+Shift+Z redoes the bytes set,
// back to the last show; inside an editor with typing of its own to undo, the keys undo that.
class CanInfoWindow : public QDialog {
    Q_OBJECT
public:
    CanInfoAccess& access() { return access_; }
    QListWidget* frameList();
    QLineEdit* byteEditor(int byte);
    QWidget* bytePanel(int byte);
    const TableLoad& lastLoad() const { return load_; }
    std::int32_t Num_Byte_Max() const { return access_.numByteMax(); }

    void Set_Lang();
    // Shows the frame's bytes: panels up to its Dimension enabled, the others marked not in use.
    void Select_Frame(int frame);
    // Leaving byte editor k: the typed text becomes the byte, or its error is shown, the
    // previous value kept and the focus put back.
    void Leave_Byte(int byte);
    // The OK check; its fault is shown and the frame at fault selected.
    bool Controlla_dati();
    AreaMapView* showAreaMap();
    // OK and Cancel close the area map too.
    void done(int result) override;
    bool undo();
    bool redo();

public slots:
    void Btn_OK_Click();

protected:
    CanInfoWindow(Shell& shell, const LanguageTable& texts, CanDirection direction, const char* name, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        QWidget* panel = nullptr;
        QLabel* text = nullptr;
        QLineEdit* editor = nullptr;
        QLabel* trailing = nullptr;
        QLabel* notUsed = nullptr;
    };

    // The frame list and the byte panels are made at the first opening (or first use): a window
    // that is never opened costs nothing more at start-up.
    void makeContents();
    void applyContentTexts();
    void FormShow();
    void placeLabels();
    void placePanel(Panel& panel);
    void restore(const std::vector<TRecInfo>& frames);

    Shell& shell_;
    const LanguageTable& texts_;
    CanInfoAccess access_;
    TableLoad load_;
    int selected_ = -1;
    bool leaving_ = false;
    bool placed_ = false;
    TitlePanel* title_;
    QLabel* cobIdTitle_ = nullptr;
    QLabel* bytesTitle_ = nullptr;
    QListWidget* frames_ = nullptr;
    std::array<Panel, kCanFrameBytes> panels_;
    QPushButton* ok_;
    QPushButton* cancel_;
    AreaMapLink* map_;
    SnapshotHistory<std::vector<TRecInfo>> history_;
};

// "Receive CAN Frames Info": where the received frames' bytes go, CAN_Rec_Info.xml.
class TF_Rec_Info : public CanInfoWindow {
    Q_OBJECT
public:
    TF_Rec_Info(Shell& shell, const LanguageTable& texts, QWidget* parent);
};

// "Send CAN Frames Info": where the sent frames' bytes come from, CAN_Send_Info.xml.
class TF_Sen_Info : public CanInfoWindow {
    Q_OBJECT
public:
    TF_Sen_Info(Shell& shell, const LanguageTable& texts, QWidget* parent);
};

} // namespace mosaicor::gui
