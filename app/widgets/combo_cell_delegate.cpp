/*
 * Picks the editor by column when editing starts; loading and storing then go by the editor's own
 * type, so cells without a combo box fall through to the base class.
 */
#include "app/widgets/combo_cell_delegate.h"

#include <QComboBox>

QWidget* CComboCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const auto found = items.find(index.column());
    if (found == items.end())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(found->second);
    return combo;
}

void CComboCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The box is editable, so a cell value missing from its list is still shown.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(index.data().toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void CComboCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
    // Called after the model is written, so a listener reads the new value; an empty function
    // would throw.
    if (edited)
        edited(index);
}
