#pragma once

#include <QStyledItemDelegate>
#include <map>

namespace mosaicor::gui {

// The cell editors of a GridModel, one per editor kind of the column:
// - text: a line edit; a text column with choices (an editable list) a combo box the user
//   may also type into;
// - drop-down list: a combo box over the column's choice list as the core holds it at the
//   moment the editor opens (project-dependent lists are set at every show); a number list
//   longer than kLongestDropDown is picked in a spin box over the same range instead;
// - check box: no editor, the box toggles through the model's check state; it is drawn as
//   a check box's box, ticked or empty.
// A cell too narrow for its text shows the whole text as its tooltip.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kLongestDropDown = 4096;

    explicit GridDelegate(QObject* parent = nullptr);

    // The most characters the user may type into the column's cells.
    void setMaxLength(int gridColumn, int length);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    std::map<int, int> maxLength_;
};

} // namespace mosaicor::gui
