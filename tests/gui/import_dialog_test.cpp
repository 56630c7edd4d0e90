// Dialog 168 from the window: "Import GDSII  data" shows it on the converted layers; Import
// merges the ticked layers with the factor and the angle it holds, Cancel merges nothing.
#include "app/dialogs/cut_file_sheet.h"
#include "app/dialogs/import_data_dialog.h"
#include "app/document/cutfile/file_choice.h"
#include "app/editing/command_table.h"
#include "app/geometry/gds_writer.h"
#include "app/views/view_dialogs_qt.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/project_frame_test.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <functional>

namespace {

// A rectangle on layer 1 with a vertex in the middle of its lower edge, and a square on 6.
const char* const LAYOUT = "polygon, 5, 1\n0 0\n2 0\n4 0\n4 2.5\n0 2.5\n\n"
                           "polygon, 4, 6\n10 10\n12 10\n12 12\n10 12\n\n";

class ImportDialogTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik",
                                   folder / "bin" / "trovik");
        testsupport::WriteFile(gds, gdsii::BuildGdsStream(LAYOUT));
    }
    // Runs the import command; `act` handles the dialog once it is up.
    void Import(std::function<void(CDlgImportData*)> act) {
        const testsupport::ModalAnswer<CDlgImportData> answer([&act](CDlgImportData& dialog) {
            act(&dialog);
            if (dialog.isVisible())
                dialog.reject(); // a failed step does not leave the test waiting
        });
        ScriptedFileChoices choice({gds});
        frame.FireCommand(command::IMPORT_GDSII);
    }

    std::string gds = folder.Text() + "chip.gds";
};

template <typename T> T* Control(const QDialog* dialog, const char* name) {
    T* control = dialog->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

TEST_F(ImportDialogTest, ImportMergesTheTickedLayersWithTheFactorAndTheAngle) {
    bool shown = false;
    Import([&](CDlgImportData* dialog) {
        shown = true;
        auto* list = Control<QListWidget>(dialog, "list1133");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text().toStdString(), "1");
        EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(Control<QLabel>(dialog, "static1191")->text().toStdString(),
                  "x(0.000000e+00, 1.200000e+01)");
        EXPECT_EQ(Control<QLabel>(dialog, "static1192")->text().toStdString(),
                  "y(0.000000e+00, 1.200000e+01)");
        auto* factor = Control<QLineEdit>(dialog, "edit1061");
        EXPECT_FALSE(factor->isVisible());
        EXPECT_EQ(factor->text().toStdString(), "1");
        auto* preview = dialog->findChild<CPreButton*>();
        EXPECT_EQ(preview->GetPolygon().size(), 200u);

        list->item(1)->setCheckState(Qt::Unchecked);
        Control<QCheckBox>(dialog, "check1184")->click();
        EXPECT_TRUE(factor->isVisible());
        factor->selectAll();
        QTest::keyClicks(factor, "0.5");
        EXPECT_EQ(Control<QLabel>(dialog, "static1193")->text().toStdString(),
                  "x(0.000000e+00, 6.000000e+00)");

        auto* angle = Control<QLineEdit>(dialog, "edit1072");
        EXPECT_TRUE(angle->isReadOnly());
        Control<QCheckBox>(dialog, "check1111")->click();
        EXPECT_FALSE(angle->isReadOnly());
        angle->setText("170");
        const std::size_t thinned = preview->GetPolygon().size();
        EXPECT_LT(thinned, 100u);
        // Outside 60 to 180 the preview stays and Import is refused.
        angle->setText("50");
        EXPECT_EQ(preview->GetPolygon().size(), thinned);
        dialog->accept();
        EXPECT_EQ(messages.Texts().back(),
                  "The max. vertex internal angle must lie between 60 and 180 degrees!\n"
                  "Field: Max. vertex internal angle (degree)");
        EXPECT_TRUE(dialog->isVisible());
        angle->setText("170");
        dialog->accept();
    });
    ASSERT_TRUE(shown);
    ASSERT_EQ(project.editedLayout.layers.size(), 1u);
    const CPolyline& polygon = project.editedLayout.layers.at(1).polygons.at(0);
    // Scaled by 0.5, and the straight vertex thinned away by 170 degrees.
    ASSERT_EQ(polygon.size(), 4u);
    double x0, x1, y0, y1;
    polygon.GetExtents(x0, x1, y0, y1);
    EXPECT_NEAR(x1, 2, 1e-6);
    EXPECT_NEAR(y1, 1.25, 1e-6);
    EXPECT_TRUE(project.IsModified());
}

TEST_F(ImportDialogTest, CancelImportsNothing) {
    bool shown = false;
    Import([&](CDlgImportData* dialog) {
        shown = true;
        dialog->reject();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(project.editedLayout.layers.empty());
    EXPECT_FALSE(project.CanUndo());
}

TEST_F(ImportDialogTest, UntickedLayersAndTheDefaultFactorAndAngle) {
    // Unticking every layer merges none; without customising the factor is 1.
    const ImportDialogRequest request{{1, 6}, true, 0, 12, 0, 12};
    CDlgImportData dialog(request, InitialImportAnswer(request), nullptr);
    Control<QListWidget>(&dialog, "list1133")->item(0)->setCheckState(Qt::Unchecked);
    Control<QListWidget>(&dialog, "list1133")->item(1)->setCheckState(Qt::Unchecked);
    dialog.accept();
    const ImportDialogAnswer answer = dialog.GetAnswer();
    EXPECT_TRUE(answer.import);
    EXPECT_TRUE(answer.layers.empty());
    EXPECT_EQ(answer.unitFactor, 1.0);
    EXPECT_EQ(answer.maxAngle, 180.0f);

    CDlgImportData typed(request, InitialImportAnswer(request), nullptr);
    Control<QCheckBox>(&typed, "check1184")->click();
    Control<QLineEdit>(&typed, "edit1061")->setText("1e-3x");
    typed.accept();
    EXPECT_EQ(messages.Texts().back(), "Please enter a number.\nField: unit_factor");
    EXPECT_NE(typed.result(), QDialog::Accepted);
    // The factor scales the imported coordinates as typed, not as its single-precision
    // neighbour (0.1 would be 0.10000000149).
    Control<QLineEdit>(&typed, "edit1061")->setText("0.1");
    typed.accept();
    EXPECT_EQ(typed.GetAnswer().unitFactor, 0.1);
    // Unticking "Customize unit factor" puts 1 back.
    Control<QCheckBox>(&typed, "check1184")->click();
    typed.accept();
    EXPECT_EQ(typed.GetAnswer().unitFactor, 1.0);
}

} // namespace

// An open cut-file sheet follows a merge: its OK keeps the merged layers' entries.
TEST_F(ImportDialogTest, AnOpenCutFileSheetShowsTheMergedProject) {
    CopyFixture("layers.cut");
    CopyFixture("layers_polygon.txt");
    OpenProject("layers.cut");
    frame.FireCommand(command::CUT_FILE_PROPERTIES);
    ICutFileSheet& sheet = frame.Dialogs().CutFileSheet();
    ASSERT_TRUE(sheet.HasWindow());
    Import([](CDlgImportData* dialog) { dialog->accept(); });
    const auto numbers = [](const CCutFile& cutFile) {
        std::vector<int> layers;
        for (const CMaskLayer& layer : cutFile.GetLayers())
            layers.push_back(layer.layerNumber);
        return layers;
    };
    const std::vector<int> merged = numbers(project.cutFile);
    ASSERT_NE(std::find(merged.begin(), merged.end(), 6), merged.end());
    EXPECT_EQ(numbers(sheet.GetCutFile()), merged);
    frame.findChild<CMyPropertySheet*>("cutFileSheet")->done(QDialog::Accepted);
    EXPECT_EQ(numbers(project.cutFile), merged);
}
