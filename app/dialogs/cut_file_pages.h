// Four pages of the cut-file sheet: "Files", "Simulation Area", "Others" and "Substrate
// 2D mesh". Each shows and stores its part of the sheet's page values; the sheet moves
// the values between them and its copy of the cut file.
#pragma once

#include "app/dialogs/property_sheet.h"

#include <QString>

class CKORVEXApp;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CProPageFiles : public CMyPropertyPage {
    Q_OBJECT
public:
    explicit CProPageFiles(CFilesPageValues& values);
    bool UpdateData(bool save) override;

protected:
    void CreateControls() override;

private:
    CFilesPageValues& values;
    QLineEdit* drawingFile = nullptr;
    QLineEdit* maskFile = nullptr;
};

class CProPageSimulationArea : public CMyPropertyPage {
    Q_OBJECT
public:
    // `cutFile` is the sheet's copy (its unit factor scales "Default xrange/yrange").
    CProPageSimulationArea(CKORVEXApp& app, CAreaPageValues& values, const CCutFile& cutFile);
    bool UpdateData(bool save) override;
    bool IsSetAreaWithMouseChecked() const;

protected:
    void CreateControls() override;

private:
    void OnDefaultArea();

    CAreaPageValues& values;
    const CCutFile& cutFile;
    QLineEdit* edits[4] = {};
    QCheckBox* setWithMouse = nullptr;
    CKORVEXApp& app;
};

class CProPageOthers : public CMyPropertyPage {
    Q_OBJECT
public:
    explicit CProPageOthers(COthersPageValues& values);
    bool UpdateData(bool save) override;

protected:
    void CreateControls() override;

private:
    COthersPageValues& values;
    QLineEdit* unitFactor = nullptr;
    QLineEdit* virtualZSpace = nullptr;
    QCheckBox* taperConnect = nullptr;
    QLineEdit* maskThickness = nullptr;
};

class CProPageSubstrate : public CMyPropertyPage {
    Q_OBJECT
public:
    explicit CProPageSubstrate(CKORVEXApp& app, CSubstratePageValues& values);
    bool UpdateData(bool save) override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;

private:
    // The problem's message on its field, which takes the focus; false.
    bool RefuseSubstrateField(const SheetFieldProblem& problem);

    CSubstratePageValues& values;
    QLineEdit* yCount = nullptr;
    QLineEdit* xCount = nullptr;
    QComboBox* material = nullptr;
    QLineEdit* thickness = nullptr;
    QLineEdit* xRatio = nullptr;
    QLineEdit* yRatio = nullptr;
    QPlainTextEdit* xPositions = nullptr;
    QPlainTextEdit* yPositions = nullptr;
    CKORVEXApp& app;
};

// --- the number fields of the pages ---

// A float shown with 6 significant digits, a double with `digits`, an int in decimal.
// Saving refuses a text that is no finite number with "Please enter a number." ("Please
// enter an integer.") and keeps the member; -0 is stored as 0.
bool ExchangeNumber(QLineEdit* edit, float& value, bool save);
bool ExchangeNumber(QLineEdit* edit, double& value, bool save, int digits = 15);
bool ExchangeNumber(QLineEdit* edit, int& value, bool save);
// A line edit named "edit<id>", a direct child of `page`; `field` names it in the message
// that refuses its text.
QLineEdit* MakeEdit(QWidget* page, int id, const QString& field = {});
