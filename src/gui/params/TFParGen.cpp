/*
 * Builds the general-parameters window: a first Ethernet group and at most one more group (chosen
 * by the variant), each holding one control per described element. The controls are made only at
 * the first opening or the first query. Each opening reads the project file into model_, and
 * showModel copies it into the controls; fieldsToModel reads them back. arrange lays the window
 * out again from those values through arrangeParGen, fieldShift and layOutGroup. Edits feed an
 * undo history, and OK checks the values, writes the file and keeps the result as model_. The flag
 * loading_ stops the controls' change signals from counting as edits while values are being filled
 * in.
 */
#include "gui/params/TFParGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "core/params/pargen_elements.h"
#include "core/tables/poll_counts.h"
#include "gui/common/messages.h"
#include "gui/common/step_host.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/common/title_panel.h"
#include "gui/common/undo_keys.h"

namespace mosaicor::gui {
namespace {

// Language entry of the question reject asks when the window holds unsaved edits.
constexpr int kMsgExitWithoutSaving = 187;
// Pixel places and sizes of the layout; the text, list, octet and beside columns all move right by
// shift_ when a caption needs more room.
constexpr int kGroupLeft = 8;
constexpr int kGroupWidth = 296;
constexpr int kFirstRowTop = 24;
constexpr int kLabelLeft = 12;
constexpr int kTextLeft = 196;
constexpr int kTextWidth = 90;
constexpr int kListLeft = 136;
constexpr int kListWidth = 150;
constexpr int kOctetLeft = 124;
constexpr int kOctetStep = 41;
constexpr int kOctetWidth = 34;
constexpr int kBesideLeft = 236;
constexpr int kBesideWidth = 50;
constexpr int kHexWidth = 52;
// Used as the maximum length when no limit applies, and while loading, so that a stored value is
// never cut before limitLength sets the real limit.
constexpr int kNoLimit = 32767;
// Fields end this far inside the group's right edge; the fold buttons stand at the right of
// the title line.
constexpr int kGroupPadding = 10;
// Width of full-row check boxes, working-mode boxes and two-line captions; layOutGroup widens it
// by shift_.
constexpr int kRowWidth = 274;
// Place of the fold buttons in a group of the usual width; arrange moves them right by however
// much the group has been widened.
constexpr int kFoldButtonLeft = 280;
constexpr int kFoldButtonTop = 10;
// Between a caption and its field.
constexpr int kCaptionGap = 4;

// Object names of the group boxes; each group's body gets the same name plus "_Fields". A value
// not listed gets "GB_Unknown".
const char* groupName(ParGroup group) {
    switch (group) {
    case ParGroup::Ethernet:
        return "GB_Ethernet";
    case ParGroup::Can:
        return "GB_CAN";
    case ParGroup::DeviceNetMaster:
        return "GB_DeviceNetMaster";
    case ParGroup::DeviceNetSlave:
        return "GB_DeviceNetSlave";
    case ParGroup::ProfibusSlave:
        return "GB_ProfibusSlave";
    case ParGroup::ModbusMaster:
        return "GB_ModbusMaster";
    case ParGroup::ModbusSlave:
        return "GB_ModbusSlave";
    case ParGroup::Nmea2000:
        return "GB_NMEA2000";
    case ParGroup::J1939:
        return "GB_J1939";
    case ParGroup::CanOpen:
        return "GB_CANopen";
    case ParGroup::Serial:
        return "GB_Serial";
    case ParGroup::MBus:
        return "GB_MBus";
    case ParGroup::ModbusTcpMaster:
        return "GB_ModbusTCPMaster";
    case ParGroup::ModbusTcpSlave:
        return "GB_ModbusTCPSlave";
    case ParGroup::EtherNetIp:
        return "GB_EtherNetIP";
    case ParGroup::Snmp:
        return "GB_SNMP";
    case ParGroup::Dmx:
        return "GB_DMX";
    case ParGroup::Ethernet2:
        return "GB_Ethernet2";
    }
    return "GB_Unknown";
}

// Kinds shown as a QLineEdit.
bool isEdit(FieldKind kind) {
    return kind == FieldKind::Text || kind == FieldKind::Octet || kind == FieldKind::DmxChannel;
}

// Kinds shown as a QComboBox; fieldLeft puts these in the wide list column unless the spec marks
// them narrow.
bool isList(FieldKind kind) {
    return kind == FieldKind::List || kind == FieldKind::TextList || kind == FieldKind::Version ||
           kind == FieldKind::DmxDirection;
}

// Limits typing without cutting what a file already holds.
void limitLength(QLineEdit* edit, int limit) {
    // Setting a QLineEdit's maximum length below its current text would cut the text, so the limit
    // is raised to the text's length. For example, a limit of 8 with 12 stored characters gives
    // 12. A limit of 0 or less means no limit.
    edit->setMaxLength(limit > 0 ? std::max<int>(limit, static_cast<int>(edit->text().size())) : kNoLimit);
}

} // namespace

// One shown element: the copied spec, the control that holds its value, an optional caption label,
// and layout data kept from the last arrange.
struct TFParGen::Field {
    std::string element;
    const ParGenElement* description = nullptr;
    ParGroup group = ParGroup::Ethernet;
    FieldSpec spec;
    QLabel* label = nullptr;
    QWidget* widget = nullptr;
    // Set only for the working-mode field: the two radio buttons inside its group box.
    QRadioButton* normal = nullptr; // working mode
    QRadioButton* single = nullptr;
    int octet = 0;            // 0 to 3 within its address row
    bool valueBeside = false; // a check box with its value field on the same row
    int rowTop = 0;

    // qobject_cast returns null when the control is of another kind, which is why arrange can use
    // edit() as a test.
    QLineEdit* edit() const { return qobject_cast<QLineEdit*>(widget); }
    QCheckBox* check() const { return qobject_cast<QCheckBox*>(widget); }
    QComboBox* list() const { return qobject_cast<QComboBox*>(widget); }
};

// A foldable group. Its fields do not own the Field objects (fields_ does), and collapsing hides
// the body while the box keeps its title line.
struct TFParGen::Group {
    ParGroup id = ParGroup::Ethernet;
    QGroupBox* box = nullptr;
    QWidget* body = nullptr;
    QToolButton* collapse = nullptr;
    QToolButton* expand = nullptr;
    bool expanded = true;
    std::vector<Field*> fields;
};

// Warning shown at opening when the file could not be read.
QString unreadParGenText(const Fault& fault, const LanguageTable& texts) {
    return qs(renderFault(fault, texts)) + "\nThe values of a new project are shown.";
}

// Question asked by OK before it writes over a file that could not be read.
QString replaceParGenText(const Fault& fault, const LanguageTable& texts) {
    return qs(renderFault(fault, texts)) + "\nReplace this file with the values shown?";
}

// Only the title panel is made here; model_ starts as the variant's new-project values until
// FormShow reads the file.
TFParGen::TFParGen(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), shell_(shell), texts_(texts),
      model_(newParGen(shell.variant())) {
    setObjectName("TFParGen");
    title_ = new TitlePanel(shell.variant(), this);
    // Initial width is one group plus a margin on each side; arrange sets the real width.
    title_->setGeometry(0, 0, kGroupWidth + 2 * kGroupLeft, kTitleHeight);
    Set_Lang();
}

TFParGen::~TFParGen() = default;

// The controls must exist before the show event, because FormShow fills them.
void TFParGen::setVisible(bool visible) {
    if (visible) makeFields();
    QDialog::setVisible(visible);
}

// The groups, the fields and the buttons are made at the first opening, or when first asked
// for: a window never opened does not pay for them. They come in the order the focus moves
// through them.
void TFParGen::makeFields() {
    // The flag is set before building because showModel and Set_Lang below lead to arrange, which
    // calls fieldsToModel and then makeFields again; that nested call must return at once.
    if (fieldsMade_) return;
    fieldsMade_ = true;
    const Variant v = shell_.variant();
    // The Ethernet group is always made first. buildGroup's "1"/"2" name suffix and arrange's use
    // of groups_[0] both depend on this order.
    buildGroup(ParGroup::Ethernet);
    if (const auto second = secondGroup(v)) buildGroup(*second);
    // Elements of a group that was not built are skipped. None and VersionFlag elements get no
    // control of their own.
    for (const ParGenElement& element : parGenElements(v)) {
        const auto group = std::find_if(groups_.begin(), groups_.end(),
                                        [&](const std::unique_ptr<Group>& g) { return g->id == element.group; });
        if (group == groups_.end()) continue; // 2004: the Modbus master values are kept, not shown
        if (element.field.kind != FieldKind::None && element.field.kind != FieldKind::VersionFlag)
            buildField(**group, element);
    }

    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    connect(ok_, &QPushButton::clicked, this, &TFParGen::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &TFParGen::Btn_Cancel_Click);
    addUndoRedoKeys(
        this, [this] { undo(); }, [this] { redo(); });
    // Fields get the current model's values before Set_Lang, because Set_Lang ends in arrange,
    // which reads the fields back to choose the layout.
    showModel(model_);
    Set_Lang();
}

// Collapse and expand share one spot, and only one of them is visible at a time. The lambdas keep
// a raw Group pointer, which stays valid when groups_ grows because each group lives in its own
// unique_ptr.
void TFParGen::buildGroup(ParGroup id) {
    auto group = std::make_unique<Group>();
    group->id = id;
    group->box = new QGroupBox(this);
    group->box->setObjectName(groupName(id));
    group->body = new QWidget(group->box);
    group->body->setObjectName(QString(groupName(id)) + "_Fields");
    group->collapse = new QToolButton(group->box);
    group->expand = new QToolButton(group->box);
    // The first group's buttons end in "1" and any later group's in "2".
    const QString suffix = groups_.empty() ? "1" : "2";
    group->collapse->setObjectName("Btn_Collapse" + suffix);
    group->expand->setObjectName("Btn_Expand" + suffix);
    for (QToolButton* button : {group->collapse, group->expand})
        button->setGeometry(kFoldButtonLeft, kFoldButtonTop, 11, 11);
    group->collapse->setText("-");
    group->expand->setText("+");
    group->expand->hide();
    Group* g = group.get();
    connect(group->collapse, &QToolButton::clicked, this, [this, g] { setExpanded(*g, false); });
    connect(group->expand, &QToolButton::clicked, this, [this, g] { setExpanded(*g, true); });
    groups_.push_back(std::move(group));
}

// Picks a control by kind, routes its change signal to fieldEdited, and adds a caption label where
// the spec has one.
void TFParGen::buildField(Group& group, const ParGenElement& description) {
    auto field = std::make_unique<Field>();
    Field* f = field.get();
    const std::string& element = description.name;
    const FieldSpec& spec = description.field;
    f->element = element;
    f->description = &description;
    f->group = group.id;
    f->spec = spec;
    QWidget* body = group.body;
    const QString name = QString::fromStdString(element);
    const auto edited = [this, f] { fieldEdited(*f); };
    if (isEdit(spec.kind)) {
        auto* edit = new QLineEdit(body);
        connect(edit, &QLineEdit::textChanged, this, edited);
        if (spec.kind == FieldKind::Octet) {
            // The octet's place in its address row comes from the name's last character: a name
            // ending in '3' gives 2. A Beside octet then goes to 124 + shift + 2·41 = 206 + shift.
            f->octet = element.back() - '1';
            // Lets eventFilter turn "." into a jump to the next octet.
            edit->installEventFilter(this);
        }
        f->widget = edit;
    } else if (spec.kind == FieldKind::Check) {
        auto* box = new QCheckBox(body);
        connect(box, &QCheckBox::toggled, this, edited);
        // Auto-calculation check boxes also run autoCalcToggled, which may refuse the change or
        // fill the bytes OUT field.
        if (spec.show == FieldShow::AutoCalc) connect(box, &QCheckBox::toggled, this, &TFParGen::autoCalcToggled);
        f->widget = box;
    } else if (isList(spec.kind)) {
        auto* list = new QComboBox(body);
        // Three empty entries; Set_Lang gives them three consecutive language texts.
        if (spec.kind == FieldKind::Version)
            list->addItems({QString(), QString(), QString()});
        else
            for (const char* item : spec.items) list->addItem(QString::fromUtf8(item));
        connect(list, &QComboBox::currentIndexChanged, this, edited);
        f->widget = list;
    } else if (spec.kind == FieldKind::WorkingMode) {
        auto* box = new QGroupBox(body);
        box->setObjectName("GB_WorkingMode");
        f->normal = new QRadioButton(box);
        f->normal->setObjectName("RB_NormalMode");
        f->normal->setGeometry(8, 18, 120, 17);
        f->single = new QRadioButton(box);
        f->single->setObjectName("RB_SingleSlaveMode");
        f->single->setGeometry(136, 18, 134, 17);
        // Only the single-slave button is wired, because switching either way toggles it; normal
        // mode is read back as "single not checked".
        connect(f->single, &QRadioButton::toggled, this, edited);
        connect(f->single, &QRadioButton::toggled, this, &TFParGen::singleSlaveToggled);
        f->widget = box;
    }
    f->widget->setObjectName(name);
    // A label is made when the spec names a caption entry or takes its caption from somewhere
    // other than an entry; check boxes and the working-mode box carry their own text instead.
    const bool captioned = spec.captionEntry >= 0 || spec.captionFrom != CaptionFrom::Entry;
    if (spec.kind != FieldKind::Check && spec.kind != FieldKind::WorkingMode && captioned) {
        f->label = new QLabel(body);
        f->label->setObjectName("L_" + name);
    }
    // A Beside value field with no anchor marks the field before it. That check box is then
    // narrowed to stop before the beside column, and fieldShift measures it against that column.
    if (spec.placement == Placement::Beside && !spec.anchor && !group.fields.empty())
        group.fields.back()->valueBeside = true;
    group.fields.push_back(f);
    fields_.push_back(std::move(field));
}

// The window title and heading are set always; the rest only once the controls exist.
void TFParGen::Set_Lang() {
    setWindowTitle(entry(texts_, 86));
    title_->setHeading(entry(texts_, 87));
    // Fields made later take the texts of the language of that moment.
    if (!fieldsMade_) return;
    ok_->setText(entry(texts_, 149));
    cancel_->setText(entry(texts_, 150));
    for (const auto& group : groups_) {
        group->collapse->setToolTip(entry(texts_, 978));
        group->expand->setToolTip(entry(texts_, 979));
    }
    for (const auto& f : fields_) {
        const FieldSpec& spec = f->spec;
        // Port and station captions, and the polls check box text, depend on the arrangement, so
        // arrange sets them instead of this loop.
        QString caption = spec.captionFrom == CaptionFrom::Fixed ? QString::fromUtf8(spec.fixedCaption)
                                                                 : entry(texts_, spec.captionEntry);
        if (spec.kind == FieldKind::Version)
            for (int i = 0; i < 3; ++i) f->list()->setItemText(i, entry(texts_, 981 + i));
        if (spec.kind == FieldKind::WorkingMode) {
            qobject_cast<QGroupBox*>(f->widget)->setTitle(caption);
            f->normal->setText(entry(texts_, 95));
            f->single->setText(entry(texts_, 96));
        } else if (spec.kind == FieldKind::Check && spec.captionFrom != CaptionFrom::Polls) {
            f->check()->setText(caption);
        } else if (f->label && spec.captionFrom != CaptionFrom::Port && spec.captionFrom != CaptionFrom::Station) {
            // Two captions are joined by a newline; layOutGroup gives such a label two lines, with
            // the field beside the second.
            if (spec.secondCaptionEntry >= 0) caption += "\n" + entry(texts_, spec.secondCaptionEntry);
            f->label->setText(labelText(caption.toStdString()));
        }
    }
    // New texts change widths, so shift_ and the group width must be worked out again.
    arrange();
}

// Makes the controls if needed; returns null for an element that has no field.
QWidget* TFParGen::field(const std::string& element) {
    makeFields();
    const Field* f = find(element);
    return f ? f->widget : nullptr;
}

// Index 0 is the Ethernet group and 1 the second group; any other index gives null.
QGroupBox* TFParGen::groupBox(int index) {
    makeFields();
    return index >= 0 && static_cast<std::size_t>(index) < groups_.size()
               ? groups_[static_cast<std::size_t>(index)]->box
               : nullptr;
}

// Linear search by element name; the first match wins.
TFParGen::Field* TFParGen::find(const std::string& element) const {
    for (const auto& f : fields_)
        if (f->element == element) return f.get();
    return nullptr;
}

void TFParGen::showEvent(QShowEvent* event) {
    // A window brought back from the task bar keeps what the user typed.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

// Each non-spontaneous opening rereads the file, so edits left from an earlier cancelled opening
// are dropped.
void TFParGen::FormShow() {
    const Variant v = shell_.variant();
    // Counted once per opening and passed to Controllo_Dati when OK is pressed.
    polls_ = countPolls(shell_.project());
    ParGenReadResult read = readParGen(shell_.projectFile(ProjectFile::ParGen), v);
    // The fault is kept so that OK asks before writing over the file; the model that comes with it
    // is still shown.
    unread_ = read.fault;
    if (unread_) showWarning(this, unreadParGenText(*unread_, texts_));
    model_ = std::move(read.model);
    fillAutoByteCount(model_, v, shell_.projectFile(ProjectFile::MBus));
    showModel(model_);
    // The undo history starts from the values just shown, so undo can never go back past the
    // opening. lastEdited_ is cleared so the first edit opens a new step.
    changed_ = false;
    arrange();
    history_.reset(fieldsToModel());
    lastEdited_ = nullptr;
}

// Elements missing from the stored values read as an empty string through operator[]. That gives
// an empty text, an unchecked box, index 0 for a List (toInt of "" is 0), the first entry for a
// TextList (findText's -1 is raised to 0), and normal working mode.
void TFParGen::showModel(const ParGen& model) {
    const Variant v = shell_.variant();
    std::map<std::string, std::string> stored;
    for (const ParGenValue& value : parGenValues(model, v)) stored[value.element] = value.value;
    // While this is set, the signals fired by setText, setChecked and setCurrentIndex neither mark
    // the window changed nor record history.
    loading_ = true;
    for (const auto& f : fields_) {
        const QString value = qs(stored[f->element]);
        switch (f->spec.kind) {
        case FieldKind::Text:
        case FieldKind::Octet:
            // The limit is lifted before setText so a long stored value is kept whole; arrange
            // then applies limitLength, which keeps the text's length.
            f->edit()->setMaxLength(kNoLimit);
            f->edit()->setText(value);
            break;
        case FieldKind::DmxChannel:
            // DMX channels, the SNMP version and the DMX direction come from the model's own
            // members, not from the generic value list.
            f->edit()->setText(qs(model.dmx.channels));
            break;
        case FieldKind::Check:
            f->check()->setChecked(value == "1");
            break;
        case FieldKind::List:
            f->list()->setCurrentIndex(value.toInt());
            break;
        case FieldKind::TextList:
            f->list()->setCurrentIndex(std::max(0, f->list()->findText(value)));
            break;
        case FieldKind::Version:
            f->list()->setCurrentIndex(model.snmp.version);
            break;
        case FieldKind::DmxDirection:
            f->list()->setCurrentIndex(model.dmx.direction);
            break;
        case FieldKind::WorkingMode:
            (value == "1" ? f->single : f->normal)->setChecked(true);
            break;
        case FieldKind::None:
        case FieldKind::VersionFlag:
            break;
        }
    }
    loading_ = false;
}

// Starts from model_ so that elements without a field keep their values. Each plain field hands
// its text form ("1"/"0" for checks and working mode, the index for lists, the text for text
// lists) to its element's loader.
ParGen TFParGen::fieldsToModel() {
    makeFields();
    ParGen model = model_;
    for (const auto& f : fields_) {
        std::string value;
        switch (f->spec.kind) {
        case FieldKind::Text:
        case FieldKind::Octet:
            value = f->edit()->text().toStdString();
            break;
        case FieldKind::Check:
            value = f->check()->isChecked() ? "1" : "0";
            break;
        case FieldKind::List:
            value = std::to_string(f->list()->currentIndex());
            break;
        case FieldKind::TextList:
            value = f->list()->currentText().toStdString();
            break;
        case FieldKind::WorkingMode:
            value = f->single->isChecked() ? "1" : "0";
            break;
        // The version list stands for three elements and the DMX fields for elements that
        // swap with the direction, so these go straight into the model.
        case FieldKind::Version:
            model.snmp.version = f->list()->currentIndex();
            continue;
        case FieldKind::DmxDirection:
            model.dmx.direction = f->list()->currentIndex();
            continue;
        case FieldKind::DmxChannel:
            model.dmx.channels = f->edit()->text().toStdString();
            continue;
        case FieldKind::None:
        case FieldKind::VersionFlag:
            continue;
        }
        // Kinds that write straight into the model leave the switch with continue, so only plain
        // string values reach this loader.
        f->description->load(model, {value.c_str(), false, {}});
    }
    return model;
}

void TFParGen::arrange() {
    // Arranges from the current field values, not model_, so the layout follows unsaved edits.
    const ParGenArrangement a = arrangeParGen(shell_.variant(), fieldsToModel());
    for (const auto& f : fields_) {
        const FieldSpec& spec = f->spec;
        if (spec.captionFrom == CaptionFrom::Port) f->label->setText(labelText(texts_.text(a.portLabelEntry)));
        if (spec.captionFrom == CaptionFrom::Station) f->label->setText(labelText(texts_.text(a.stationLabelEntry)));
        if (spec.captionFrom == CaptionFrom::Polls) f->check()->setText(entry(texts_, a.pollsLabelEntry));
        // Port fields can be edited only when the arrangement says so.
        if (spec.show == FieldShow::Port) f->widget->setEnabled(a.port == PortField::Editable);
        if (QLineEdit* edit = f->edit()) {
            int limit = spec.maxLength;
            if (spec.captionFrom == CaptionFrom::Station) limit = a.stationNameLimit;
            // The privacy limit is taken from the group values for a field inside the SNMP group,
            // and from the other set otherwise.
            if (spec.show == FieldShow::Privacy)
                limit = (f->group == ParGroup::Snmp ? a.snmpGroup : a.snmp).privacyLimit;
            limitLength(edit, limit);
        }
    }
    // With "Auto Calculation of Bytes Used" the bytes OUT come from the meter configuration.
    if (a.autoCalcBytes)
        if (const Field* autoCalc = find("PROFINET_AUTO_CALC_BYTE"))
            if (Field* out = find("PROFINET_NB_OUT")) out->widget->setEnabled(!autoCalc->check()->isChecked());

    // Group titles depend on the arrangement, and fieldShift below measures caption texts, so all
    // texts are set before measuring.
    for (const auto& group : groups_) group->box->setTitle(entry(texts_, groupTitleEntry(group->id, a)));
    shift_ = fieldShift(a);
    std::vector<int> bottoms;
    int rightmost = 0;
    // Each group returns the top of its next free row; rightmost gathers the widest right edge
    // over all groups.
    for (const auto& group : groups_) bottoms.push_back(layOutGroup(*group, a, rightmost));
    // The usual width, or wider where captions or list entries need it.
    const int groupWidth = std::max(kGroupWidth + shift_, rightmost + kGroupPadding);
    const bool hasSecond = groups_.size() > 1;
    const GroupStack stack =
        stackGroups(bottoms[0], groups_[0]->expanded, hasSecond ? std::optional<int>(bottoms[1]) : std::nullopt,
                    hasSecond && groups_[1]->expanded);
    // The window widens by exactly what the groups widened: a group width of 316 adds 20 to the
    // stacked width.
    const int clientWidth = stack.clientWidth + groupWidth - kGroupWidth;
    const auto place = [groupWidth](Group& group, const GroupPlacement& at) {
        group.box->setGeometry(kGroupLeft, at.top, groupWidth, at.height);
        group.body->setGeometry(0, 0, groupWidth, at.height);
        group.body->setVisible(group.expanded);
        for (QToolButton* button : {group.collapse, group.expand}) {
            // With a group width of 316 the buttons move to 316 − 296 + 280 = 300. raise keeps
            // them above the body, which covers the whole box.
            button->move(groupWidth - kGroupWidth + kFoldButtonLeft, kFoldButtonTop);
            button->raise();
        }
    };
    place(*groups_[0], stack.ethernet);
    if (hasSecond) place(*groups_[1], *stack.second);
    title_->setGeometry(0, 0, clientWidth, kTitleHeight);
    // Two 80-pixel buttons 8 apart span 168 = 2·84, so they are centred. A client width of 312
    // puts OK at 72 and Cancel at 160.
    const int buttonsLeft = (clientWidth - 2 * 84) / 2;
    ok_->setGeometry(buttonsLeft, stack.buttonsTop, 80, 28);
    cancel_->setGeometry(buttonsLeft + 88, stack.buttonsTop, 80, 28);
    // The window can only change size through arrange.
    setFixedSize(clientWidth, stack.clientHeight);
}

// How far the value column must move right so that every shown caption fits before its
// field: 0 where the usual places hold.
int TFParGen::fieldShift(const ParGenArrangement& a) const {
    // Each call to needs keeps the largest overshoot of a caption's right edge past the left edge
    // of its field.
    int shift = 0;
    const auto needs = [&shift](int captionRight, int fieldLeft) { shift = std::max(shift, captionRight - fieldLeft); };
    for (const auto& group : groups_) {
        for (const Field* f : group->fields) {
            if (!fieldShown(f->spec.show, group->id, a)) continue;
            if (f->spec.placement == Placement::RowLabel) {
                // A row label stands before the octets, so its own text is measured against the
                // octet column.
                needs(kLabelLeft + widthToShowText(f->widget) + kCaptionGap, kOctetLeft);
                continue;
            }
            if (f->spec.placement != Placement::NewRow) continue;
            if (f->spec.kind == FieldKind::Check && f->valueBeside) {
                // For example, a check box whose text needs 240 pixels gives 12 + 240 + 2 − 236 =
                // 18.
                needs(kLabelLeft + widthToShowText(f->widget) + 2, kBesideLeft);
            } else if (f->label && f->spec.secondCaptionEntry >= 0) {
                // The field stands beside the caption's second line.
                const QStringList lines = f->label->text().split('\n');
                needs(kLabelLeft + textWidth(f->label->fontMetrics(), lines.back()) + kCaptionGap, kTextLeft);
            } else if (f->label) {
                // For example, a 190-pixel caption before a text field gives 12 + 190 + 4 − 196 =
                // 10.
                needs(kLabelLeft + widthToShowText(f->label) + kCaptionGap, fieldLeft(*f));
            }
        }
    }
    return shift;
}

// Returns the unshifted column: octets in the octet column, wide fields and lists that are not
// narrow in the list column, everything else in the text column.
int TFParGen::fieldLeft(const Field& f) const {
    if (f.spec.kind == FieldKind::Octet) return kOctetLeft;
    const bool wide = f.spec.wide || (isList(f.spec.kind) && !f.spec.narrow);
    return wide ? kListLeft : kTextLeft;
}

// Goes down the rows from kFirstRowTop. A NewRow field starts a row, while Beside and RowLabel
// fields take the current row's top. Hidden fields take no space. Returns the top of the next free
// row.
int TFParGen::layOutGroup(Group& group, const ParGenArrangement& a, int& rightmost) {
    const int rowWidth = kRowWidth + shift_;
    const int besideLeft = kBesideLeft + shift_;
    int next = kFirstRowTop;
    int rowTop = next;
    for (Field* f : group.fields) {
        const bool shown = fieldShown(f->spec.show, group.id, a);
        f->widget->setVisible(shown);
        if (f->label) f->label->setVisible(shown);
        if (!shown) continue;
        const FieldKind kind = f->spec.kind;
        switch (f->spec.placement) {
        case Placement::NewRow: {
            rowTop = next;
            // Default row height; check boxes, the working-mode box and two-line captions set
            // their own.
            int height = 25;
            const int left = fieldLeft(*f) + shift_;
            if (kind == FieldKind::Octet) {
                if (f->label) f->label->setGeometry(kLabelLeft, rowTop + 3, left - kLabelLeft - kCaptionGap, 17);
                f->widget->setGeometry(left, rowTop, kOctetWidth, 21);
            } else if (kind == FieldKind::Check) {
                // A check box with a value beside it stops 2 pixels before the beside column. Any
                // check box is widened to show its whole text.
                const int width = f->valueBeside ? besideLeft - kLabelLeft - 2 : rowWidth;
                f->widget->setGeometry(kLabelLeft, rowTop + 2, std::max(width, widthToShowText(f->widget)), 17);
                height = 22;
            } else if (kind == FieldKind::WorkingMode) {
                f->widget->setGeometry(kLabelLeft, rowTop, rowWidth, 42);
                height = 46;
            } else if (f->spec.secondCaptionEntry >= 0) {
                // A caption of two lines over the whole row, the field beside its second line.
                f->label->setGeometry(kLabelLeft, rowTop + 1, std::max(rowWidth, widthToShowText(f->label)), 32);
                // The field is set 15 pixels down, level with the caption's second line.
                f->widget->setGeometry(kTextLeft + shift_, rowTop + 15, kTextWidth, 21);
                height = 40;
            } else {
                if (f->label) f->label->setGeometry(kLabelLeft, rowTop + 3, left - kLabelLeft - kCaptionGap, 17);
                int width = fieldLeft(*f) == kListLeft ? kListWidth : kTextWidth;
                // A list is as wide as its longest entry needs.
                if (isList(kind)) width = std::max(width, widthToShowText(f->widget));
                f->widget->setGeometry(left, rowTop, width, isList(kind) ? 22 : 21);
            }
            next = rowTop + height;
            break;
        }
        case Placement::Beside:
            if (kind == FieldKind::Octet) {
                // Octets 2 to 4 stand 41 pixels apart, right of the row's first octet.
                f->widget->setGeometry(kOctetLeft + shift_ + f->octet * kOctetStep, rowTop, kOctetWidth, 21);
            } else if (f->spec.anchor) {
                // The "Hex" box narrows the field it stands beside.
                Field* anchor = find(f->spec.anchor);
                const int width = std::max(kHexWidth, widthToShowText(f->widget));
                // The box takes its width from the anchor field, which is shortened by that width
                // plus 4. The box is then placed 5 pixels after the anchor's right edge, on the
                // anchor's row.
                anchor->widget->resize(anchor->widget->width() - width - 4, anchor->widget->height());
                f->widget->setGeometry(anchor->widget->geometry().right() + 5, anchor->rowTop + 2, width, 17);
                f->rowTop = anchor->rowTop;
                rightmost = std::max(rightmost, f->widget->geometry().right() + 1);
                // The row top and right edge are already set from the anchor, so the shared update
                // below is skipped.
                continue;
            } else {
                f->widget->setGeometry(besideLeft, rowTop, kBesideWidth, 21);
            }
            break;
        case Placement::RowLabel:
            f->widget->setGeometry(kLabelLeft, rowTop + 2, kOctetLeft + shift_ - kLabelLeft - kCaptionGap, 17);
            break;
        }
        // Kept so that anchored boxes placed later can find this field's row.
        f->rowTop = rowTop;
        rightmost = std::max(rightmost, f->widget->geometry().right() + 1);
        if (f->label) rightmost = std::max(rightmost, f->label->geometry().right() + 1);
    }
    return next;
}

// Swaps which fold button shows; arrange then hides the body and stacks the groups again.
void TFParGen::setExpanded(Group& group, bool expanded) {
    group.expanded = expanded;
    group.collapse->setVisible(expanded);
    group.expand->setVisible(!expanded);
    arrange();
}

// Further typing in the same line edit amends the last history step, so one undo takes back a
// whole run of typing. A different field, a non-text control, or typing after an undo (while a
// redo is possible) records a new step instead.
void TFParGen::fieldEdited(const Field& field) {
    if (loading_) return;
    changed_ = true;
    const bool typingOn = &field == lastEdited_ && qobject_cast<QLineEdit*>(field.widget) && !history_.canRedo();
    if (typingOn)
        history_.amend(fieldsToModel());
    else
        history_.record(fieldsToModel());
    lastEdited_ = &field;
    if (field.spec.rearranges) arrange();
}

// Returns whether there was a step to go back to.
bool TFParGen::undo() {
    const ParGen* state = history_.undo();
    showSnapshot(state);
    return state;
}

bool TFParGen::redo() {
    const ParGen* state = history_.redo();
    showSnapshot(state);
    return state;
}

// Does nothing when there is no step or no controls. lastEdited_ is cleared so that typing after
// undo or redo opens a new step.
void TFParGen::showSnapshot(const ParGen* state) {
    if (!state || !fieldsMade_) return;
    showModel(*state);
    changed_ = true;
    lastEdited_ = nullptr;
    arrange();
}

// Auto calculation is refused in single-slave mode, and unticking the box fires this handler again
// with false. When it is set, the bytes OUT are worked out from the M-Bus file and typed into
// their field, which goes through fieldEdited.
void TFParGen::autoCalcToggled(bool set) {
    if (loading_) return;
    const Field* mode = find("Working_mode");
    if (set && mode && mode->single->isChecked()) {
        showError(this, entry(texts_, kMsgAutoCalcNeedsNormalMode));
        find("PROFINET_AUTO_CALC_BYTE")->check()->setChecked(false);
        return;
    }
    if (set) {
        ParGen model = fieldsToModel();
        fillAutoByteCount(model, shell_.variant(), shell_.projectFile(ProjectFile::MBus));
        if (Field* out = find("PROFINET_NB_OUT")) out->edit()->setText(qs(model.bytesOut));
    }
    arrange();
}

// The other half of the same rule: choosing single-slave mode while auto calculation is ticked is
// sent back to normal mode.
void TFParGen::singleSlaveToggled(bool set) {
    if (loading_ || !set) return;
    const Field* autoCalc = find("PROFINET_AUTO_CALC_BYTE");
    if (autoCalc && autoCalc->check()->isChecked()) {
        showError(this, entry(texts_, kMsgSingleSlaveNeedsNoAutoCalc));
        find("Working_mode")->normal->setChecked(true);
    }
}

// "." in an octet field moves on to the next octet of the group and is not typed.
bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    // The "." is always swallowed once the field is found, even in the group's last octet, where
    // focus stays put.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == ".") {
        for (const auto& group : groups_) {
            const auto& fields = group->fields;
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                if ((*it)->widget != watched) continue;
                const auto next = std::find_if(std::next(it), fields.end(),
                                               [](const Field* f) { return f->spec.kind == FieldKind::Octet; });
                if (next != fields.end()) (*next)->widget->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Order matters: check the values, ask before writing over an unreadable file, write, and only
// then keep the model and close. A failure at any step leaves the window open with the edits.
void TFParGen::Btn_OK_Click() {
    const Variant v = shell_.variant();
    const ParGen model = fieldsToModel();
    if (const auto fault = Controllo_Dati(model, v, polls_)) {
        showError(this, qs(renderFault(*fault, texts_)));
        return;
    }
    // A file that could not be read is never replaced without the user's word.
    if (unread_ && !askYesNo(this, replaceParGenText(*unread_, texts_))) return;
    if (const SaveResult saved = writeParGen(shell_.projectFile(ProjectFile::ParGen), model, v); !saved) {
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return;
    }
    model_ = model;
    changed_ = false;
    unread_.reset();
    accept();
}

void TFParGen::Btn_Cancel_Click() { reject(); }

// Cancel, Escape and the close box all come here: an edited window asks first.
void TFParGen::reject() {
    // Unsaved edits need a yes before the window closes.
    if (changed_ && !askYesNo(this, entry(texts_, kMsgExitWithoutSaving))) return;
    QDialog::reject();
}

// Registers the window under the parameter-generation step button.
void addParGenWindow(StepHost& host, Shell& shell, LanguageTable& texts) {
    host.addStepWindow(StepButton::PrmGen, "TFParGen", windowMaker<TFParGen>(host, shell, texts));
}

} // namespace mosaicor::gui
