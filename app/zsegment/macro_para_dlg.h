// Dialog 272 "Set Macro Parameter": shows a material macro's description (its comment
// and block text) and asks for the values of its variables, one row per variable, at
// most six.
#pragma once

#include <QDialog>

#include <array>
#include <string>

class CMacFileFunc;
class CStatement;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CMacroParaDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ROW_COUNT = 6;

    // `library` is the z-segment view's macro library, in which the macro is looked up by
    // its stored name (with "_old_style" for old-style macros); null finds nothing.
    CMacroParaDlg(std::string macroName, CMacFileFunc* library, QWidget* parent = nullptr);

    void SetMacroName(const std::string& name) { macroName = name; }
    const std::string& GetMacroName() const { return macroName; }
    CMacFileFunc* GetMacroLibrary() const { return library; }

    // Copies six values in or out; the count is not used.
    void SetValues(const double (&in)[ROW_COUNT], int count);
    void GetValues(double (&out)[ROW_COUNT]) const;

    // OK reads all six value fields back; one that holds no number keeps the dialog open
    // with the focus on it.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Sets the labels and the rows shown for the variables of the macro (null: not found).
    void ShowParameters(const CStatement* statement);

    std::string macroName;
    CMacFileFunc* library;
    std::array<std::string, ROW_COUNT> labels;
    std::array<double, ROW_COUNT> values{};
    std::array<QLabel*, ROW_COUNT> labelControls{};
    std::array<QLineEdit*, ROW_COUNT> valueControls{};
    QPlainTextEdit* descriptionControl;
};
