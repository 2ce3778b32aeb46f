/*
 * Implements the M-Bus meter network editor. The editor shows a tree of nodes and their variables
 * on the left, node and variable pages on the right, and action buttons along the bottom. FormShow
 * loads the byte budget and the network into config_, and buildTree mirrors config_.Nodi_List into
 * the tree. TWChange turns the current tree item into selNode_/selVar_ and fills the pages.
 * applyNode and applyVariable check the fields and write them back into config_ and the tree.
 * Edits stay in memory until OK writes the files. changed_ tracks unsaved edits and shownFields_
 * tracks edits not yet applied. TFNewIDNode asks for a new ID when a node is pasted, and
 * addMeterWindows registers and wires these windows.
 */
#include "gui/mbus/TFMeter_Bus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/mbus/meter_lists.h"
#include "core/tables/meter_snmp.h"
#include "core/tables/meter_table.h"
#include "gui/common/messages.h"
#include "gui/common/step_host.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/common/title_panel.h"
#include "gui/mbus/TFSNMP_Trap_Access_MBus.h"

namespace mosaicor::gui {
namespace {

// Initial window size. makePages also uses kWidth to size the tree share when it computes the
// minimum width.
constexpr int kWidth = 980;
constexpr int kHeight = 640;
// Height of every bottom button. placeControls also uses it to find the top of the button row.
constexpr int kButtonHeight = 28;
// Index of the type-of-data list at which the VIF ASCII field becomes editable in applyVisibility.
constexpr int kTypeVifInAscii = 21;
// Index of the dimension list at which the Length field becomes editable. applyVariable also
// passes it to checkNewVariable as the variable-length case.
constexpr int kDimensionVariableLength = 7;
// The unit list holds the numbers 0 to 10, so the stored unit equals the shown number.
constexpr int kUnits = 11;
// The cut-after list shows 1 to 250, but the list index is what gets stored, so a stored 0 shows
// "1".
constexpr int kCutAfterChoices = 250;
// Tree depths counted by itemDepth: the root is 0, a node is 1 and a variable is 2.
constexpr int kNodeDepth = 1;
constexpr int kVariableDepth = 2;
// Text-table entry for the question OK asks when the page holds edits that were never applied.
constexpr int kUnappliedEditsQuestion = 1939;
// An imported network larger than this is no meter configuration.
constexpr std::uintmax_t kMaxFileSize = 16 << 20;

// Gives each widget an object name. With a parent, Qt deletes the widget together with that
// parent.
template <class Widget> Widget* make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// Items keep the order of entries, so an entry's position is the index that gets stored in the
// configuration.
QComboBox* choiceList(QWidget* parent, const char* name, std::span<const std::string_view> entries) {
    auto* list = make<QComboBox>(parent, name);
    for (std::string_view e : entries) list->addItem(qs(e));
    return list;
}

// Item i shows first + i. For example, first 1 and count 250 give "1" through "250".
QComboBox* numberList(QWidget* parent, const char* name, int first, int count) {
    auto* list = make<QComboBox>(parent, name);
    for (int i = 0; i < count; ++i) list->addItem(QString::number(first + i));
    return list;
}

// The tree's share of the window's width.
int treeWidth(int windowWidth) { return std::max(220, windowWidth * 30 / 100); }

void setShown(QWidget* widget, bool shown) { widget->setVisible(shown); }

// Default for fileDialog_. An empty result means the user cancelled, and both callers return on
// it.
QString defaultFileDialog(QWidget* parent, bool save, const QString& folder, const QString& filter) {
    return save ? QFileDialog::getSaveFileName(parent, QString(), folder, filter)
                : QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

// Counts parents up to the top. A null item and the root both give 0, a node gives 1 and a
// variable gives 2. TWChange treats 0 as "nothing selected".
int itemDepth(const QTreeWidgetItem* item) {
    int d = 0;
    for (; item && item->parent(); item = item->parent()) ++d;
    return d;
}

} // namespace

// ---- TFNewIDNode ----

TFNewIDNode::TFNewIDNode(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      texts_(texts) {
    setObjectName("TFNewIDNode");
    resize(420, 250);
    title_ = new TitlePanel(shell.variant(), this);
    title_->setGeometry(0, 0, 420, kTitleHeight);
    select_ = make<QLabel>(this, "L_Select");
    select_->setGeometry(16, 82, 390, 17);
    primary_ = make<QRadioButton>(this, "RB_Primary");
    primary_->setGeometry(16, 110, 200, 22);
    primaryId_ = make<QLineEdit>(this, "E_ID_Primary");
    primaryId_->setGeometry(230, 110, 120, 22);
    secondary_ = make<QRadioButton>(this, "RB_Secondary");
    secondary_->setGeometry(16, 142, 200, 22);
    secondaryId_ = make<QLineEdit>(this, "E_ID_Secondary");
    secondaryId_->setGeometry(230, 142, 120, 22);
    // The two radio buttons share a parent, so Qt keeps them exclusive and primary is the default.
    primary_->setChecked(true);
    ok_ = make<QPushButton>(this, "Btn_OK");
    ok_->setGeometry(200, 205, 100, kButtonHeight);
    cancel_ = make<QPushButton>(this, "Btn_Cancel");
    cancel_->setGeometry(308, 205, 100, kButtonHeight);
    // OK checks the typed ID before it closes the dialog. Cancel closes it without any check.
    connect(ok_, &QPushButton::clicked, this, &TFNewIDNode::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last because it sets texts on every widget created above.
    Set_Lang();
}

void TFNewIDNode::Set_Lang() {
    setWindowTitle(entry(texts_, 800));
    title_->setHeading(entry(texts_, 801));
    select_->setText(labelText(texts_.text(804)));
    primary_->setText(entry(texts_, 805));
    secondary_->setText(entry(texts_, 806));
    ok_->setText(entry(texts_, 802));
    cancel_->setText(entry(texts_, 803));
}

// Must be called before each run. Btn_OK_Click checks the new ID against the stored config
// pointer, so the config must outlive the run. Both ID fields are prefilled from the copied node,
// and Node_ID_Type 1 selects secondary.
void TFNewIDNode::prepare(const MeterConfig& config, const TNodo& copied) {
    config_ = &config;
    primaryId_->setText(QString::number(copied.Node_ID_Primary));
    secondaryId_->setText(QString::number(copied.Node_ID_Secondary));
    (copied.Node_ID_Type == 1 ? secondary_ : primary_)->setChecked(true);
}

// These accessors are read by Paste_NodeClick after the dialog is accepted.
bool TFNewIDNode::secondary() const { return secondary_->isChecked(); }
QString TFNewIDNode::primaryText() const { return primaryId_->text(); }
QString TFNewIDNode::secondaryText() const { return secondaryId_->text(); }

// Checks only the ID of the chosen kind. Without a prior prepare the ID is checked against an
// empty network. On a fault the dialog stays open for another try.
void TFNewIDNode::Btn_OK_Click() {
    const MeterConfig empty;
    const QString typed = secondary() ? secondaryText() : primaryText();
    if (const auto fault = Check_Node_ID2(config_ ? *config_ : empty, secondary(), typed.toStdString())) {
        showError(this, qs(renderFault(*fault, texts_)));
        return;
    }
    accept();
}

// ---- TFMeter_Bus ----

TFMeter_Bus::TFMeter_Bus(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell), texts_(texts), runDialog_([](QDialog& dialog) { return dialog.exec(); }),
      fileDialog_(defaultFileDialog) {
    // runDialog_ and fileDialog_ default to a plain exec and Qt file dialogs. addMeterWindows
    // later replaces the runner with the host's modal runner.
    setObjectName("TFMeter_Bus");
    resize(kWidth, kHeight);
    title_ = new TitlePanel(shell.variant(), this);
    bytes_ = make<QLabel>(this, "L_Bytes");
    bytes_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    importNet_ = make<QPushButton>(this, "Btn_ImportNet");
    exportMap_ = make<QPushButton>(this, "Btn_Export_Map");
    snmpAccess_ = make<QPushButton>(this, "Btn_SNMP");
    deleteItem_ = make<QPushButton>(this, "btn_Delete_Item");
    ok_ = make<QPushButton>(this, "Btn_OK");
    cancel_ = make<QPushButton>(this, "Btn_Cancel");
    for (QPushButton* b : {importNet_, exportMap_, snmpAccess_, deleteItem_, ok_, cancel_}) {
        b->resize(120, kButtonHeight);
        // Enter in a field must not press a button: it would start an unrelated action.
        b->setAutoDefault(false);
    }
    connect(importNet_, &QPushButton::clicked, this, &TFMeter_Bus::Btn_ImportNetClick);
    connect(exportMap_, &QPushButton::clicked, this, &TFMeter_Bus::Btn_Export_MapClick);
    connect(snmpAccess_, &QPushButton::clicked, this, &TFMeter_Bus::Btn_SNMPClick);
    connect(deleteItem_, &QPushButton::clicked, this, &TFMeter_Bus::btn_Delete_ItemClick);
    connect(ok_, &QPushButton::clicked, this, &TFMeter_Bus::LbButton2Click);
    connect(cancel_, &QPushButton::clicked, this, &TFMeter_Bus::LbButton4Click);
    // Only the title, the byte label and the buttons exist at this point; placeControls stops
    // before the tree and pages until makePages runs.
    placeControls();
    // Also stops early, because the page controls it would label do not exist yet.
    Set_Lang();
}

// The tree, the pages and their lists (126 VIFE names, 250 frame counts) wait for the first
// opening.
void TFMeter_Bus::makePages() {
    // Set first so the Set_Lang, applyVisibility and placeControls calls at the end of this method
    // take their full paths. setVisible relies on the flag to build the pages only once.
    pagesMade_ = true;
    tree_ = make<QTreeWidget>(this, "TW");
    tree_->setHeaderHidden(true);
    // Long lines widen the tree's column and the tree scrolls sideways to them.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Any change of the current item refreshes selNode_, selVar_ and the pages. buildTree blocks
    // this signal and calls TWChange itself.
    connect(tree_, &QTreeWidget::currentItemChanged, this, &TFMeter_Bus::TWChange);
    menu_ = new QMenu(this);
    menu_->setObjectName("PM_Tree");
    // Paste entries are enabled only when something has been copied. Indices 2 and 4 are Paste
    // Variable and Paste Node by the order of the addAction calls below, so reordering those calls
    // breaks this.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QList<QAction*> actions = menu_->actions();
        actions[2]->setEnabled(copiedVariable_.has_value());
        actions[4]->setEnabled(copiedNode_.has_value());
        menu_->popup(tree_->viewport()->mapToGlobal(at));
    });
    // The menu's delete entry runs the same slot as the Delete Items button.
    menu_->addAction("Delete Items", this, &TFMeter_Bus::btn_Delete_ItemClick);
    menu_->addAction("Copy Variable", this, &TFMeter_Bus::Copy_VariableClick);
    menu_->addAction("Paste Variable", this, &TFMeter_Bus::Paste_VariableClick);
    menu_->addAction("Copy Node", this, &TFMeter_Bus::Copy_NodeClick);
    menu_->addAction("Paste Node", this, &TFMeter_Bus::Paste_NodeClick);

    pages_ = make<QTabWidget>(this, "PC_Pages");
    // The pages start without a parent; addTab hands them to the tab widget.
    nodePage_ = make<QWidget>(nullptr, "TS_Node");
    variablePage_ = make<QWidget>(nullptr, "TS_Variable");
    pages_->addTab(nodePage_, QString());
    pages_->addTab(variablePage_, QString());

    // Each field puts its label in column 0 and its control in column 1.
    const auto row = [](QGridLayout* grid, int at, Field field) {
        grid->addWidget(field.label, at, 0);
        grid->addWidget(field.widget, at, 1);
    };
    auto* n = new QGridLayout(nodePage_);
    QWidget* p = nodePage_;
    enableNode_ = make<QCheckBox>(p, "CB_Enable_Node");
    n->addWidget(enableNode_, 0, 0, 1, 2);
    nodeDescription_ = {make<QLabel>(p, "L_Description_Node"), make<QLineEdit>(p, "E_Description_Node")};
    row(n, 1, nodeDescription_);
    primary_ = make<QRadioButton>(p, "RB_Primary");
    primaryId_ = make<QLineEdit>(p, "E_ID_Primary");
    // On these rows the radio button stands where a label would be.
    row(n, 2, {primary_, primaryId_});
    secondary_ = make<QRadioButton>(p, "RB_Secondary");
    secondaryId_ = make<QLineEdit>(p, "E_ID_Secondary");
    row(n, 3, {secondary_, secondaryId_});
    sendSnk_ = make<QCheckBox>(p, "CB_Send_SNK");
    resetApp_ = make<QCheckBox>(p, "CB_Reset_App");
    nodeState_ = make<QCheckBox>(p, "CB_Node_State");
    identNum_ = make<QCheckBox>(p, "CB_Ident_Num");
    bcdIdent_ = make<QCheckBox>(p, "CB_BCDtoINT_IN");
    // Rows run as follows: check boxes on rows 4 to 8, swap on 9, list type on 10, cut-after on 11
    // with the frames label beside it in column 2, the add button on 12, and a stretch row at 13.
    int at = 4;
    for (QCheckBox* box : {sendSnk_, resetApp_, nodeState_, identNum_, bcdIdent_}) n->addWidget(box, at++, 0, 1, 2);
    const std::string_view swaps[] = {"None", "Type 1"};
    swapIdent_ = {make<QLabel>(p, "L_Swap_Ident"), choiceList(p, "Cmb_Swap_Ident", swaps)};
    row(n, at++, swapIdent_);
    const std::string_view listTypes[] = {"By Type", "By Position"};
    listType_ = {make<QLabel>(p, "L_Var_List_Type"), choiceList(p, "Cmb_Var_List_Type", listTypes)};
    row(n, at++, listType_);
    cutAfter_ = {make<QLabel>(p, "L_Cut_After"), numberList(p, "Cmb_Cut_After", 1, kCutAfterChoices)};
    frames_ = make<QLabel>(p, "L_Frames");
    row(n, at, cutAfter_);
    n->addWidget(frames_, at++, 2);
    addNode_ = make<QPushButton>(p, "btn_Add_Node");
    n->addWidget(addNode_, at++, 1);
    n->setRowStretch(at, 1);
    n->setColumnStretch(1, 1);

    auto* v = new QGridLayout(variablePage_);
    p = variablePage_;
    enableVariable_ = make<QCheckBox>(p, "CB_Enable_Var");
    v->addWidget(enableVariable_, 0, 0, 1, 2);
    variableDescription_ = {make<QLabel>(p, "L_Description_Var"), make<QLineEdit>(p, "E_Description_Var")};
    typeOfData_ = {make<QLabel>(p, "L_Type_Of_Data"), choiceList(p, "Cmb_Type_Of_Data", meterTypeOfDataList())};
    vifAscii_ = {make<QLabel>(p, "L_VIF_ASCII"), make<QLineEdit>(p, "E_VIF_ASCII")};
    functionField_ = {make<QLabel>(p, "L_Function_Field"),
                      choiceList(p, "Cmb_Function_Field", meterFunctionFieldList())};
    dimension_ = {make<QLabel>(p, "L_Dimension"), choiceList(p, "Cmb_Dimension", meterDimensionList())};
    length_ = {make<QLabel>(p, "L_Length"), make<QLineEdit>(p, "E_Length")};
    unit_ = {make<QLabel>(p, "L_Unit"), numberList(p, "Cmb_Unit", 0, kUnits)};
    storage_ = {make<QLabel>(p, "L_Storage_Number"), make<QLineEdit>(p, "E_Storage_Number")};
    tariff_ = {make<QLabel>(p, "L_Tariff"), make<QLineEdit>(p, "E_Tariff")};
    vife_ = {make<QLabel>(p, "L_VIFE"), choiceList(p, "Cmb_VIFE", meterVifeList())};
    position_ = {make<QLabel>(p, "L_Position"), make<QLineEdit>(p, "E_Position")};
    postOperation_ = {make<QLabel>(p, "L_Post_Operation"),
                      choiceList(p, "Cmb_Post_Operation", meterPostOperationList())};
    // The twelve fields fill rows 1 to 12. The add button goes on row 13 and the stretch on 14,
    // while the six check boxes sit in column 2 on rows 1 to 6.
    at = 1;
    for (const Field& f : {variableDescription_, typeOfData_, vifAscii_, functionField_, dimension_, length_, unit_,
                           storage_, tariff_, vife_, position_, postOperation_})
        row(v, at++, f);
    scale_ = make<QCheckBox>(p, "CB_Scale");
    bcd_ = make<QCheckBox>(p, "CB_BCDtoINT");
    swap_ = make<QCheckBox>(p, "CB_SWAP");
    timePoint_ = make<QCheckBox>(p, "CB_TP_Mod_Regs");
    forceInteger_ = make<QCheckBox>(p, "CB_ForceInteger32");
    convFloat_ = make<QCheckBox>(p, "CB_Conv_Float");
    int boxRow = 1;
    for (QCheckBox* box : {scale_, bcd_, swap_, timePoint_, forceInteger_, convFloat_}) v->addWidget(box, boxRow++, 2);
    addVariable_ = make<QPushButton>(p, "btn_Add_Var");
    v->addWidget(addVariable_, at++, 1);
    v->setRowStretch(at, 1);
    v->setColumnStretch(1, 1);

    // Same reason as for the bottom buttons: Enter in a field must not trigger adding.
    addNode_->setAutoDefault(false);
    addVariable_->setAutoDefault(false);
    connect(addNode_, &QPushButton::clicked, this, &TFMeter_Bus::btn_Add_NodeClick);
    connect(addVariable_, &QPushButton::clicked, this, &TFMeter_Bus::btn_Add_VarClick);
    // Type of data and dimension switch which fields are editable; list type switches which fields
    // are shown.
    for (QComboBox* list : {static_cast<QComboBox*>(typeOfData_.widget), static_cast<QComboBox*>(dimension_.widget),
                            static_cast<QComboBox*>(listType_.widget)})
        connect(list, &QComboBox::currentIndexChanged, this, &TFMeter_Bus::applyVisibility);
    tree_->show();
    pages_->show();
    Set_Lang();
    // The long VIFE names are shown whole: the window widens to the variable page's need.
    auto* vifeList = static_cast<QComboBox*>(vife_.widget);
    vifeList->setMinimumWidth(vifeList->sizeHint().width());
    const int least = treeWidth(kWidth) + pages_->minimumSizeHint().width() + 24;
    setMinimumSize(least, kHeight);
    if (width() < least) resize(least, height());
    placeControls();
}

// Called at construction, from makePages and from the host's language listener. Everything before
// the pagesMade_ check exists from construction on.
void TFMeter_Bus::Set_Lang() {
    setWindowTitle(entry(texts_, 743));
    title_->setHeading(entry(texts_, 744));
    importNet_->setText(entry(texts_, 747));
    exportMap_->setText(entry(texts_, 906));
    snmpAccess_->setText(entry(texts_, 961));
    deleteItem_->setText("Delete Items");
    ok_->setText(entry(texts_, 745));
    cancel_->setText(entry(texts_, 746));
    refreshBytes();
    if (!pagesMade_) return;
    pages_->setTabText(0, entry(texts_, 748).trimmed());
    pages_->setTabText(1, entry(texts_, 749).trimmed());
    enableNode_->setText(entry(texts_, 750));
    static_cast<QLabel*>(nodeDescription_.label)->setText(labelText(texts_.text(751)));
    primary_->setText(entry(texts_, 752));
    secondary_->setText(entry(texts_, 753));
    nodeState_->setText(entry(texts_, 754));
    identNum_->setText(entry(texts_, 755));
    static_cast<QLabel*>(swapIdent_.label)->setText(labelText(texts_.text(756)));
    bcdIdent_->setText(entry(texts_, 757));
    sendSnk_->setText(entry(texts_, 758));
    resetApp_->setText(entry(texts_, 759));
    static_cast<QLabel*>(listType_.label)->setText(labelText(texts_.text(760)));
    static_cast<QLabel*>(cutAfter_.label)->setText(labelText(texts_.text(761)));
    frames_->setText(labelText(texts_.text(762)));
    enableVariable_->setText(entry(texts_, 765));
    static_cast<QLabel*>(variableDescription_.label)->setText(labelText(texts_.text(766)));
    static_cast<QLabel*>(typeOfData_.label)->setText(labelText(texts_.text(767)));
    static_cast<QLabel*>(vifAscii_.label)->setText(labelText(texts_.text(768)));
    static_cast<QLabel*>(functionField_.label)->setText(labelText(texts_.text(769)));
    static_cast<QLabel*>(dimension_.label)->setText(labelText(texts_.text(770)));
    static_cast<QLabel*>(length_.label)->setText(labelText(texts_.text(771)));
    static_cast<QLabel*>(unit_.label)->setText(labelText(texts_.text(772)));
    scale_->setText(entry(texts_, 773));
    static_cast<QLabel*>(storage_.label)->setText(labelText(texts_.text(774)));
    static_cast<QLabel*>(tariff_.label)->setText(labelText(texts_.text(775)));
    static_cast<QLabel*>(vife_.label)->setText(labelText(texts_.text(776)));
    bcd_->setText(entry(texts_, 777));
    swap_->setText(entry(texts_, 778));
    timePoint_->setText(entry(texts_, 779));
    static_cast<QLabel*>(position_.label)->setText(labelText(texts_.text(780)));
    forceInteger_->setText(entry(texts_, 971));
    static_cast<QLabel*>(postOperation_.label)->setText("Post Operation");
    convFloat_->setText("Convert in Float");
    // Same rule as in TWChange: the node button uses entry 764 only while a node itself is
    // selected, and 763 otherwise.
    addNode_->setText(entry(texts_, selNode_ >= 0 && selVar_ < 0 ? 764 : 763));
    addVariable_->setText(entry(texts_, selVar_ >= 0 ? 782 : 781));
    // The root label is fixed text and is not taken from the language table.
    if (tree_->topLevelItemCount() > 0) tree_->topLevelItem(0)->setText(0, "M-Bus Network");
    fitTexts();
}

// The pages are built before the dialog actually shows, so the showEvent call to FormShow finds a
// tree to fill.
void TFMeter_Bus::setVisible(bool visible) {
    if (visible && !pagesMade_) makePages();
    QDialog::setVisible(visible);
}

void TFMeter_Bus::showEvent(QShowEvent* event) {
    // Only shows started by the program reload the network. A spontaneous show from the window
    // system keeps the edits in place.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TFMeter_Bus::resizeEvent(QResizeEvent* event) {
    placeControls();
    QDialog::resizeEvent(event);
}

// Buttons keep their widths where their texts fit; wider texts widen them.
void TFMeter_Bus::fitTexts() {
    // Buttons only ever grow to fit their text and never shrink. The byte label keeps at least 220
    // pixels.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->resize(std::max(b->width(), widthToShowText(b)), b->height());
    bytes_->resize(std::max(220, widthToShowText(bytes_)), 20);
    placeControls();
}

// The tree takes the left part and the pages the right; the buttons keep to the bottom.
void TFMeter_Bus::placeControls() {
    title_->setGeometry(0, 0, width(), kTitleHeight);
    // Sits right-aligned near the title panel's bottom. raise keeps it above the panel it
    // overlaps.
    bytes_->move(width() - bytes_->width() - 16, kTitleHeight - 26);
    bytes_->raise();
    const int buttonsTop = height() - kButtonHeight - 10;
    int x = 8;
    for (QPushButton* b : {importNet_, exportMap_, snmpAccess_, deleteItem_}) {
        b->move(x, buttonsTop);
        x += b->width() + 8;
    }
    // Cancel sits at the right edge and OK goes just left of it, so both follow the width of
    // Cancel.
    cancel_->move(width() - 8 - cancel_->width(), buttonsTop);
    ok_->move(cancel_->x() - 8 - ok_->width(), buttonsTop);
    if (!pagesMade_) return;
    const int top = kTitleHeight + 8;
    // Example at width 980: left is 294, the tree spans x 8 to 302, and the pages start at x 310
    // and are 662 wide.
    const int left = treeWidth(width());
    tree_->setGeometry(8, top, left, buttonsTop - top - 8);
    pages_->setGeometry(16 + left, top, width() - left - 24, buttonsTop - top - 8);
}

// Variants that are not SNMP agents always count as map type 1, which applyVisibility treats as
// the full map.
int TFMeter_Bus::mapType() const { return shell_.variant().isSnmpAgent() ? budget_.mapType : 1; }

// Each program-driven show rereads the budget and the network, which drops in-memory edits and any
// earlier selection.
void TFMeter_Bus::FormShow() {
    budget_ = readMeterBudget(shell_.projectFile(ProjectFile::ParGen), shell_.variant());
    MeterConfigRead read = readMeterConfig(shell_.projectFile(ProjectFile::MBus), shell_.variant());
    config_ = std::move(read.config);
    changed_ = false;
    buildTree();
    const bool agent = shell_.variant().isSnmpAgent();
    // SNMP access is offered to every variant that is not an agent, and to agents only with map
    // type 0.
    snmpAccess_->setVisible(!agent || budget_.mapType == 0);
    // The fault text is kept so that OK asks before it overwrites a file that could not be read.
    unreadable_ = read.fault ? qs(renderFault(*read.fault, texts_)) : QString();
    if (pagesMade_) tree_->setFocus();
    // The warning comes after buildTree, so the empty network is already on screen behind it.
    if (read.fault) showWarning(this, unreadable_ + "\nThe network is shown empty.");
}

// Example: address 5 and description "Hall" give "ID 5 - Hall".
QString TFMeter_Bus::nodeLabel(const TNodo& node) const {
    return "ID " + QString::number(node.address()) + " - " + qs(node.Description);
}

// Tree rows mirror config_ index for index: root child i is Nodi_List[i], and its child j is that
// node's Var_List[j]. TWChange and nodeItem rely on this. Signals are blocked so that clearing and
// refilling does not reach TWChange with a half-built tree.
void TFMeter_Bus::buildTree() {
    if (!pagesMade_) return;
    const QSignalBlocker blocker(tree_);
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, {QStringLiteral("M-Bus Network")});
    for (const TNodo& node : config_.Nodi_List) {
        auto* item = new QTreeWidgetItem(root, {nodeLabel(node)});
        for (const TVariabile& variable : node.Var_List)
            new QTreeWidgetItem(item, {"VAR - " + qs(variable.Description)});
    }
    root->setExpanded(true);
    // The selection is always dropped on rebuild. Callers that want it back call select
    // afterwards.
    tree_->setCurrentItem(nullptr);
    TWChange();
}

QTreeWidgetItem* TFMeter_Bus::nodeItem(int node) const {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    // Returns null when there is no root or the index is out of range.
    return root && node >= 0 && node < root->childCount() ? root->child(node) : nullptr;
}

void TFMeter_Bus::select(int node, int variable) {
    QTreeWidgetItem* item = nodeItem(node);
    // A negative variable selects the node itself. An out-of-range variable selects nothing.
    if (item && variable >= 0) item = variable < item->childCount() ? item->child(variable) : nullptr;
    tree_->setCurrentItem(item);
    TWChange();
}

// Example: the third variable under the second node gives selNode_ 1 and selVar_ 2. Null or the
// root gives -1 for both and clears the pages.
void TFMeter_Bus::TWChange() {
    QTreeWidgetItem* item = tree_->currentItem();
    const int d = itemDepth(item);
    QTreeWidgetItem* node = d == kVariableDepth ? item->parent() : d == kNodeDepth ? item : nullptr;
    selNode_ = node ? node->parent()->indexOfChild(node) : -1;
    selVar_ = d == kVariableDepth ? node->indexOfChild(item) : -1;
    if (selNode_ < 0) {
        clearNodeFields();
        resetVariableFields();
    } else {
        const TNodo& node = config_.Nodi_List[static_cast<std::size_t>(selNode_)];
        fillNodeFields(node);
        if (selVar_ >= 0)
            fillVariableFields(node.Var_List[static_cast<std::size_t>(selVar_)]);
        else
            resetVariableFields();
    }
    addNode_->setText(entry(texts_, selNode_ >= 0 && selVar_ < 0 ? 764 : 763));
    addVariable_->setText(entry(texts_, selVar_ >= 0 ? 782 : 781));
    // The variable page comes forward only for a selected variable. A node, or no selection, shows
    // the node page.
    pages_->setCurrentWidget(selVar_ >= 0 ? variablePage_ : nodePage_);
    // Runs after the fields are filled, because visibility depends on the list indices just set.
    applyVisibility();
    fitTexts();
    refreshBytes();
    // This snapshot is the baseline that hasUnappliedEdits compares against.
    shownFields_ = editedFields();
}

// Lists the current values of the page in front as strings: line edit texts, list indices, and "1"
// or "0" for checkable buttons. The order is that of findChildren, so the result is only compared
// with another snapshot. With no node selected the list is empty.
QStringList TFMeter_Bus::editedFields() const {
    QStringList fields;
    if (selNode_ < 0) return fields;
    for (const QWidget* w : (selVar_ >= 0 ? variablePage_ : nodePage_)->findChildren<QWidget*>()) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            fields << edit->text();
        else if (const auto* list = qobject_cast<const QComboBox*>(w))
            fields << QString::number(list->currentIndex());
        else if (const auto* box = qobject_cast<const QAbstractButton*>(w); box && box->isCheckable())
            fields << QString(box->isChecked() ? "1" : "0");
    }
    return fields;
}

// With no node selected it always reports false, so OK never asks about fields filled with nothing
// selected.
bool TFMeter_Bus::hasUnappliedEdits() const { return pagesMade_ && selNode_ >= 0 && editedFields() != shownFields_; }

// Defaults for a new node: enabled, primary ID, every flag cleared, and the first entry of each
// list.
void TFMeter_Bus::clearNodeFields() {
    enableNode_->setChecked(true);
    static_cast<QLineEdit*>(nodeDescription_.widget)->clear();
    primary_->setChecked(true);
    primaryId_->clear();
    secondaryId_->clear();
    for (QCheckBox* box : {sendSnk_, resetApp_, nodeState_, identNum_, bcdIdent_}) box->setChecked(false);
    for (const Field& f : {swapIdent_, listType_, cutAfter_}) static_cast<QComboBox*>(f.widget)->setCurrentIndex(0);
}

// Defaults for a new variable: storage 0, tariff 0, length 0 and position 1.
void TFMeter_Bus::resetVariableFields() {
    enableVariable_->setChecked(true);
    static_cast<QLineEdit*>(variableDescription_.widget)->clear();
    static_cast<QLineEdit*>(vifAscii_.widget)->clear();
    for (const Field& f : {typeOfData_, functionField_, dimension_, unit_, vife_, postOperation_})
        static_cast<QComboBox*>(f.widget)->setCurrentIndex(0);
    static_cast<QLineEdit*>(storage_.widget)->setText("0");
    static_cast<QLineEdit*>(tariff_.widget)->setText("0");
    static_cast<QLineEdit*>(length_.widget)->setText("0");
    static_cast<QLineEdit*>(position_.widget)->setText("1");
    for (QCheckBox* box : {scale_, bcd_, swap_, timePoint_, forceInteger_, convFloat_}) box->setChecked(false);
}

// Stored values are used directly as list indices. Node_ID_Type 1 selects secondary and any other
// value selects primary.
void TFMeter_Bus::fillNodeFields(const TNodo& n) {
    enableNode_->setChecked(n.Enable);
    static_cast<QLineEdit*>(nodeDescription_.widget)->setText(qs(n.Description));
    (n.Node_ID_Type == 1 ? secondary_ : primary_)->setChecked(true);
    primaryId_->setText(QString::number(n.Node_ID_Primary));
    secondaryId_->setText(QString::number(n.Node_ID_Secondary));
    sendSnk_->setChecked(n.Send_SNK == 1);
    resetApp_->setChecked(n.Reset_App == 1);
    nodeState_->setChecked(n.Node_State == 1);
    identNum_->setChecked(n.Ident_Num == 1);
    bcdIdent_->setChecked(n.BCDtoINT_IN == 1);
    static_cast<QComboBox*>(swapIdent_.widget)->setCurrentIndex(n.Swap_Ident);
    static_cast<QComboBox*>(listType_.widget)->setCurrentIndex(n.Var_List_Type);
    static_cast<QComboBox*>(cutAfter_.widget)->setCurrentIndex(n.Cut_After);
}

void TFMeter_Bus::fillVariableFields(const TVariabile& v) {
    enableVariable_->setChecked(v.Enable);
    static_cast<QLineEdit*>(variableDescription_.widget)->setText(qs(v.Description));
    static_cast<QComboBox*>(typeOfData_.widget)->setCurrentIndex(v.Type_Of_Data);
    static_cast<QLineEdit*>(vifAscii_.widget)->setText(qs(v.VIF_ASCII));
    static_cast<QComboBox*>(functionField_.widget)->setCurrentIndex(v.Function_Field);
    static_cast<QComboBox*>(dimension_.widget)->setCurrentIndex(v.Dimension);
    static_cast<QLineEdit*>(length_.widget)->setText(QString::number(v.Length));
    static_cast<QComboBox*>(unit_.widget)->setCurrentIndex(v.Unita);
    scale_->setChecked(v.Scale);
    static_cast<QLineEdit*>(storage_.widget)->setText(QString::number(v.Storage_Number));
    static_cast<QLineEdit*>(tariff_.widget)->setText(QString::number(v.Tariff));
    static_cast<QComboBox*>(vife_.widget)->setCurrentIndex(v.VIFE);
    bcd_->setChecked(v.BCDtoINT);
    swap_->setChecked(v.SWAP == 1);
    timePoint_->setChecked(v.TP_Mod_Regs);
    static_cast<QLineEdit*>(position_.widget)->setText(QString::number(v.Position));
    forceInteger_->setChecked(v.ForceInteger32);
    static_cast<QComboBox*>(postOperation_.widget)->setCurrentIndex(v.Post_Operation);
    convFloat_->setChecked(v.Conv_Float);
}

void TFMeter_Bus::readNodeFields(TNodo& n) const {
    n.Enable = enableNode_->isChecked();
    n.Description = static_cast<QLineEdit*>(nodeDescription_.widget)->text().toStdString();
    // Text that cannot be parsed falls back to 1. applyNode checks only the chosen ID first, so
    // the other ID field can silently become 1.
    n.Node_ID_Primary = parseInt32(primaryId_->text().toStdString()).value_or(1);
    n.Node_ID_Secondary = parseInt32(secondaryId_->text().toStdString()).value_or(1);
    n.Node_ID_Type = secondary_->isChecked() ? 1 : 0;
    n.Send_SNK = sendSnk_->isChecked() ? 1 : 0;
    n.Reset_App = resetApp_->isChecked() ? 1 : 0;
    n.Node_State = nodeState_->isChecked() ? 1 : 0;
    n.Ident_Num = identNum_->isChecked() ? 1 : 0;
    n.BCDtoINT_IN = bcdIdent_->isChecked() ? 1 : 0;
    n.Swap_Ident = static_cast<QComboBox*>(swapIdent_.widget)->currentIndex();
    // List indices are stored as given, and Var_List_Type and Cut_After are narrowed to one byte.
    n.Var_List_Type = static_cast<std::uint8_t>(static_cast<QComboBox*>(listType_.widget)->currentIndex());
    n.Cut_After = static_cast<std::uint8_t>(static_cast<QComboBox*>(cutAfter_.widget)->currentIndex());
}

// Every field is read, including those applyVisibility has hidden, so hidden values are stored as
// they stand. Length text that cannot be parsed becomes 0.
void TFMeter_Bus::readVariableFields(TVariabile& v) const {
    const auto text = [](const Field& f) { return static_cast<QLineEdit*>(f.widget)->text().toStdString(); };
    const auto index = [](const Field& f) { return static_cast<QComboBox*>(f.widget)->currentIndex(); };
    v.Enable = enableVariable_->isChecked();
    v.Description = text(variableDescription_);
    v.Type_Of_Data = index(typeOfData_);
    v.VIF_ASCII = text(vifAscii_);
    v.Function_Field = index(functionField_);
    v.Dimension = index(dimension_);
    v.Length = parseInt32(text(length_)).value_or(0);
    v.Unita = index(unit_);
    v.Scale = scale_->isChecked();
    v.Storage_Number = static_cast<std::uint32_t>(storageNumberOf(text(storage_)));
    v.Tariff = numericCell(text(tariff_));
    v.VIFE = static_cast<std::uint8_t>(index(vife_));
    v.BCDtoINT = bcd_->isChecked();
    v.SWAP = swap_->isChecked() ? 1 : 0;
    v.TP_Mod_Regs = timePoint_->isChecked();
    v.Position = numericCell(text(position_));
    v.ForceInteger32 = forceInteger_->isChecked();
    v.Post_Operation = static_cast<std::uint8_t>(index(postOperation_));
    v.Conv_Float = convFloat_->isChecked();
}

// List type 0 ("By Type") shows the type, VIF, function, unit, storage, tariff and VIFE fields and
// hides Position. "By Position" does the reverse. Dimension, length and post operation are always
// shown, and the list type chosen on the node page drives the variable page.
void TFMeter_Bus::applyVisibility() {
    if (!pagesMade_) return;
    const bool byType = static_cast<QComboBox*>(listType_.widget)->currentIndex() == 0;
    const bool agent = shell_.variant().isSnmpAgent();
    const bool fullMap = mapType() == 1;
    for (const Field& f : {typeOfData_, vifAscii_, functionField_, unit_, storage_, tariff_, vife_}) {
        setShown(f.label, byType);
        setShown(f.widget, byType);
    }
    for (const Field& f : {dimension_, length_, postOperation_}) {
        setShown(f.label, true);
        setShown(f.widget, true);
    }
    setShown(position_.label, !byType);
    setShown(position_.widget, !byType);
    // Scale shows in by-type mode unless the variant is an agent. In by-position mode it shows
    // only with the full map.
    setShown(scale_, byType ? !agent : fullMap);
    for (QCheckBox* box : {bcd_, swap_, timePoint_, forceInteger_}) setShown(box, fullMap);
    // Convert in Float appears only for agents with map type 1.
    setShown(convFloat_, agent && fullMap);
    vifAscii_.widget->setEnabled(static_cast<QComboBox*>(typeOfData_.widget)->currentIndex() == kTypeVifInAscii);
    length_.widget->setEnabled(static_cast<QComboBox*>(dimension_.widget)->currentIndex() == kDimensionVariableLength);
}

void TFMeter_Bus::refreshBytes() {
    // The byte count comes from config_, so fields not yet applied do not change it.
    bytes_->setText(labelText(texts_.text(810)) + QString::number(Calcola_Byte_Usati(config_)));
    bytes_->resize(std::max(bytes_->width(), widthToShowText(bytes_)), 20);
}

void TFMeter_Bus::showFault(const Fault& fault) { showError(this, qs(renderFault(fault, texts_))); }

void TFMeter_Bus::btn_Add_NodeClick() { applyNode(); }

bool TFMeter_Bus::applyNode() {
    // Modifies the selected node only when the node itself is selected. With nothing selected, or
    // a variable selected, a new node is appended.
    const bool modify = selNode_ >= 0 && selVar_ < 0;
    const bool secondary = secondary_->isChecked();
    const QString typed = secondary ? secondaryId_->text() : primaryId_->text();
    // The ID is checked against the network. When modifying, the node's own index is passed, and
    // -1 is passed when adding.
    if (const auto fault = checkNewNode(config_, secondary, typed.toStdString(), modify ? selNode_ : -1)) {
        showFault(*fault);
        return false;
    }
    if (modify) {
        TNodo& node = config_.Nodi_List[static_cast<std::size_t>(selNode_)];
        readNodeFields(node);
        nodeItem(selNode_)->setText(0, nodeLabel(node));
    } else {
        TNodo node;
        // A new node's SNMP settings start unset, before the page fields are read.
        node.nodeState = unsetSnmpSettings();
        node.identNum = unsetSnmpSettings();
        readNodeFields(node);
        config_.Nodi_List.push_back(node);
        // Appended last in the tree to match push_back, which keeps the row/index mirror.
        new QTreeWidgetItem(tree_->topLevelItem(0), {nodeLabel(node)});
    }
    changed_ = true;
    refreshBytes();
    // The applied values become the new baseline, so OK no longer asks about them.
    shownFields_ = editedFields();
    return true;
}

void TFMeter_Bus::btn_Add_VarClick() { applyVariable(); }

bool TFMeter_Bus::applyVariable() {
    // Variables belong to a node, so with nothing selected nothing is applied and the result is
    // false.
    if (selNode_ < 0) return false;
    VariableFieldTexts fields;
    fields.storageNumber = static_cast<QLineEdit*>(storage_.widget)->text().toStdString();
    fields.tariff = static_cast<QLineEdit*>(tariff_.widget)->text().toStdString();
    fields.length = static_cast<QLineEdit*>(length_.widget)->text().toStdString();
    fields.position = static_cast<QLineEdit*>(position_.widget)->text().toStdString();
    fields.variableLength = static_cast<QComboBox*>(dimension_.widget)->currentIndex() == kDimensionVariableLength;
    // Only the numeric texts and the variable-length case are checked before anything is stored.
    if (const auto fault = checkNewVariable(fields)) {
        showFault(*fault);
        return false;
    }
    TNodo& node = config_.Nodi_List[static_cast<std::size_t>(selNode_)];
    // A selected variable is overwritten in place. Otherwise the variable is appended to the
    // selected node and that node is expanded to show it.
    if (selVar_ >= 0) {
        TVariabile& variable = node.Var_List[static_cast<std::size_t>(selVar_)];
        readVariableFields(variable);
        nodeItem(selNode_)->child(selVar_)->setText(0, "VAR - " + qs(variable.Description));
    } else {
        TVariabile variable;
        variable.snmp = unsetSnmpSettings();
        readVariableFields(variable);
        node.Var_List.push_back(variable);
        QTreeWidgetItem* parent = nodeItem(selNode_);
        new QTreeWidgetItem(parent, {"VAR - " + qs(variable.Description)});
        parent->setExpanded(true);
    }
    changed_ = true;
    refreshBytes();
    shownFields_ = editedFields();
    return true;
}

void TFMeter_Bus::btn_Delete_ItemClick() {
    // With nothing selected, or only the root selected, the whole network is cleared. A node
    // selection removes that node and a variable selection removes that variable, each after its
    // own confirmation.
    if (selNode_ < 0) {
        if (!askYesNo(this, entry(texts_, 790))) return;
        config_.Nodi_List.clear();
    } else if (selVar_ < 0) {
        if (!askYesNo(this, entry(texts_, 791))) return;
        config_.Nodi_List.erase(config_.Nodi_List.begin() + selNode_);
    } else {
        if (!askYesNo(this, entry(texts_, 792))) return;
        auto& variables = config_.Nodi_List[static_cast<std::size_t>(selNode_)].Var_List;
        variables.erase(variables.begin() + selVar_);
    }
    changed_ = true;
    // The rebuild drops the selection, so no index points at a removed entry.
    buildTree();
}

void TFMeter_Bus::Copy_VariableClick() {
    if (selNode_ < 0) return showFault(Fault::message(794));
    if (selVar_ < 0) return showFault(Fault::message(793));
    // The copy stays available across further edits and later openings until another copy replaces
    // it.
    copiedVariable_ =
        copyVariable(config_.Nodi_List[static_cast<std::size_t>(selNode_)].Var_List[static_cast<std::size_t>(selVar_)]);
}

// The copy is appended to the selected node, or to the parent node when a variable is selected.
void TFMeter_Bus::Paste_VariableClick() {
    if (!copiedVariable_) return showFault(Fault::message(796));
    if (selNode_ < 0) return showFault(Fault::message(797));
    // Saved first because buildTree resets selNode_ through TWChange. select then brings back the
    // node the copy went to.
    const int node = selNode_;
    config_.Nodi_List[static_cast<std::size_t>(node)].Var_List.push_back(*copiedVariable_);
    changed_ = true;
    buildTree();
    select(node);
}

void TFMeter_Bus::Copy_NodeClick() {
    if (selNode_ < 0) return showFault(Fault::message(795));
    copiedNode_ = copyNode(config_.Nodi_List[static_cast<std::size_t>(selNode_)]);
}

void TFMeter_Bus::Paste_NodeClick() {
    // Does nothing without a copied node or an ID window.
    if (!copiedNode_ || !newId_) return;
    // prepare must run before the dialog so that the new ID is checked against the current
    // network.
    newId_->prepare(config_, *copiedNode_);
    if (runDialog_(*newId_) != QDialog::Accepted) return;
    // Variables and settings come from the copy; only the ID type and the two IDs are taken from
    // the dialog.
    TNodo node = *copiedNode_;
    node.Node_ID_Type = newId_->secondary() ? 1 : 0;
    node.Node_ID_Primary = parseInt32(newId_->primaryText().toStdString()).value_or(1);
    node.Node_ID_Secondary = parseInt32(newId_->secondaryText().toStdString()).value_or(1);
    config_.Nodi_List.push_back(std::move(node));
    changed_ = true;
    buildTree();
}

void TFMeter_Bus::Btn_ImportNetClick() {
    const QString chosen = fileDialog_(this, false, qs(shell_.activeProjectPath().string()), "XML File (*.xml)");
    if (chosen.isEmpty()) return;
    const std::filesystem::path target = shell_.projectFile(ProjectFile::MBus);
    std::error_code error;
    // The error_code forms do not throw. If existence cannot be determined, no overwrite question
    // is asked.
    if (std::filesystem::exists(target, error) && !askYesNo(this, entry(texts_, 799))) return;
    const std::filesystem::path source(chosen.toStdString());
    // kMaxFileSize is 16 << 20 = 16,777,216 bytes. If the size cannot be read, file_size returns
    // uintmax_t(-1), which is over the limit and lands in the error path.
    if (!std::filesystem::is_regular_file(source, error) || std::filesystem::file_size(source, error) > kMaxFileSize) {
        showError(this, "Error! " + chosen + " cannot be read");
        return;
    }
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Catches a failed open or read before anything is written.
    if (!in) {
        showError(this, "Error! " + chosen + " cannot be read");
        return;
    }
    // The chosen file replaces the project's network file at once, whatever OK or Cancel later do.
    // FormShow then reloads it and resets changed_.
    if (const SaveResult saved = writeFileAtomically(target, bytes.str()); !saved) {
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return;
    }
    FormShow();
}

void TFMeter_Bus::Btn_Export_MapClick() {
    QString chosen = fileDialog_(this, true, qs(shell_.activeProjectPath().string()), "comma-separated value (*.csv)");
    if (chosen.isEmpty()) return;
    // The extension test ignores case and matches anywhere in the name. For example, "map" becomes
    // "map.csv", while "map.CSV" and "a.csv.old" are kept as typed.
    if (!chosen.toUpper().contains(".CSV")) chosen += ".csv";
    // The map is written from config_ as it stands, including edits not yet saved with OK.
    if (const SaveResult saved = writeFileAtomically(chosen.toStdString(), addressMapText(config_)); !saved)
        showError(this, qs(renderFault(*saved.fault, texts_)));
}

void TFMeter_Bus::Btn_SNMPClick() {
    if (!snmp_) return;
    // The access window is filled from config_ before every run. Its values are copied back into
    // config_ only when it is accepted.
    Populate_SNMP_Table(config_, snmp_->access());
    snmp_->reload();
    if (runDialog_(*snmp_) == QDialog::Accepted) Copy_SNMP_Values(snmp_->access(), config_);
}

void TFMeter_Bus::LbButton2Click() {
    // Yes applies the open page first (the variable when one is selected, the node otherwise) and
    // stays if that fails. No drops those edits, and Cancel stays.
    if (hasUnappliedEdits()) {
        const Answer answer = askYesNoCancel(this, entry(texts_, kUnappliedEditsQuestion));
        if (answer == Answer::Cancel) return;
        if (answer == Answer::Yes && !(selVar_ >= 0 ? applyVariable() : applyNode())) return;
    }
    const Variant variant = shell_.variant();
    // Counted after the optional apply, so the pushed count matches what gets written.
    const int bytes = Calcola_Byte_Usati(config_);
    // A byte fault blocks saving. The warning after it only informs, and saving goes on.
    if (const auto fault = checkMeterBytes(config_, variant, budget_.autoCount)) return showFault(*fault);
    if (const auto warning = meterBytesWarning(config_, variant, budget_))
        showWarning(this, qs(renderFault(*warning, texts_)));
    // A file that could not be read is never replaced without the user's word.
    if (!unreadable_.isEmpty() && !askYesNo(this, unreadable_ + "\nReplace this file with the network shown?")) return;
    const std::filesystem::path parGen = shell_.projectFile(ProjectFile::ParGen);
    std::error_code error;
    // The byte count is pushed only when the budget counts automatically and the ParGen file
    // exists. A failed push stops the save before the network file is written.
    if (budget_.autoCount && std::filesystem::exists(parGen, error))
        if (const SaveResult pushed = pushMeterByteCount(parGen, bytes); !pushed)
            return showError(this, qs(renderFault(*pushed.fault, texts_)));
    if (const SaveResult saved = writeMeterConfig(shell_.projectFile(ProjectFile::MBus), config_, variant); !saved)
        return showError(this, qs(renderFault(*saved.fault, texts_)));
    // Cleared before accept so that nothing asks about unsaved edits on closing.
    changed_ = false;
    accept();
}

void TFMeter_Bus::LbButton4Click() { reject(); }

// Cancel, Escape and the close button all end here in Qt dialogs. With unsaved edits the dialog
// closes only after confirmation.
void TFMeter_Bus::reject() {
    if (changed_ && !askYesNo(this, entry(texts_, 798))) return;
    QDialog::reject();
}

// The ID and SNMP windows are registered first so the step window's factory can find them. The
// factory captures host, shell and texts by reference, so these must outlive it. Each meter window
// gets a language listener and the host's modal runner.
void addMeterWindows(StepHost& host, Shell& shell, LanguageTable& texts) {
    host.addWindow("TFNewIDNode", windowMaker<TFNewIDNode>(host, shell, texts));
    host.addWindow("TFSNMP_Trap_Access_MBus", windowMaker<TFSNMP_Trap_Access_MBus>(host, shell, texts));
    host.addStepWindow(kMeterTableType.step, "TFMeter_Bus", [&host, &shell, &texts]() -> QDialog* {
        auto* meter = new TFMeter_Bus(shell, texts, host.host());
        host.addLanguageListener([meter] { meter->Set_Lang(); });
        meter->setNewIdWindow(static_cast<TFNewIDNode*>(host.stepWindow("TFNewIDNode")));
        meter->setSnmpWindow(static_cast<TFSNMP_Trap_Access_MBus*>(host.stepWindow("TFSNMP_Trap_Access_MBus")));
        meter->setDialogRunner([&host](QDialog& dialog) { return host.runModal(dialog); });
        return meter;
    });
}

} // namespace mosaicor::gui
