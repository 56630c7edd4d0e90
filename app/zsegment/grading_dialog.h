// "DialogBox Of Composition_grading": the end values and the direction of a graded
// composition parameter.
#pragma once

#include "app/zstructure/grading_values.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QRadioButton;

class CGrading : public QDialog {
    Q_OBJECT
public:
    explicit CGrading(QWidget* parent);

    // Set before the dialog runs; read after OK.
    CGradingValues values;

    // The fields into the values; false (the message shown, the focus on the field) when
    // an end value is no number.
    bool UpdateData();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* from;
    QLineEdit* to;
    std::array<QRadioButton*, 4> directions;
};
