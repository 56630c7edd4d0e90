// Grid cells edited in a line, or, in the columns given items, in a drop-down combo box
// that also takes typed text; `edited` hears of every finished edit.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <map>

class CComboCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::map<int, QStringList> items; // by column
    std::function<void(const QModelIndex&)> edited;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
