// Dialog 225 on a real document: ticks, buttons, the unsaved project's folder choice and the
// files it writes.
#include "app/dialogs/extract_gds_layer_dialog.h"
#include "app/document/cutfile/file_choice.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Returns the numbers of the ticked rows in row order, so comparing the result also checks the
// order in which the list shows its layers.
std::vector<int> Ticked(const QListWidget& list) {
    std::vector<int> ticked;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->checkState() == Qt::Checked)
            ticked.push_back(list.item(row)->text().toInt());
    return ticked;
}

TEST(ExtractGdsLayerDialog, UnsavedProjectAsksForAFolderAndWritesTheTickedLayers) {
    testsupport::TempFolder folder;
    CKORVEXDoc document{GetTessaryApp()};
    CPolyline square;
    for (auto [x, y] : {std::pair{1000.0, 2000.0}, {3000.0, 2000.0}, {3000.0, 4000.0}})
        square.push_back({x, y});
    document.editedLayout.layers[12].polygons = {square};
    // Indexing alone creates layer 3, which then takes part in the extraction like layer 12.
    document.editedLayout.layers[3]; // no polygon: an empty file

    // The layers go in as 12, 3 but are listed as 3, 12, so item(0) below is layer 3.
    CDlgExtractGDSLayer dialog(document, {12, 3}, nullptr);
    auto* list = dialog.findChild<QListWidget*>("list1105");
    auto* useProjectPath = dialog.findChild<QCheckBox*>("check1184");
    // Stops the test here rather than going on to use a null pointer.
    ASSERT_TRUE(list && useProjectPath);
    EXPECT_EQ(Ticked(*list), (std::vector<int>{3, 12}));
    EXPECT_FALSE(useProjectPath->isChecked());
    EXPECT_FALSE(useProjectPath->isEnabled());

    // With layer 3 unticked only 12 is ticked; button1123 then swaps both rows, which leaves 3
    // ticked. button1203 unticks every row and button1202 ticks them again.
    list->item(0)->setCheckState(Qt::Unchecked);
    dialog.findChild<QPushButton*>("button1123")->click();
    EXPECT_EQ(Ticked(*list), (std::vector<int>{3}));
    dialog.findChild<QPushButton*>("button1203")->click();
    EXPECT_TRUE(Ticked(*list).empty());
    dialog.findChild<QPushButton*>("button1202")->click();
    EXPECT_EQ(Ticked(*list), (std::vector<int>{3, 12}));

    platform::ScriptedMessages messages;
    // Two folder answers stand ready although one is enough: the count of requests below shows
    // that one choice serves both layers.
    ScriptedFileChoices choices({folder.Text(), folder.Text()});
    // A factor that is no positive number is refused on its field before anything is asked.
    for (const char* factor : {"x", "0", "-1"}) {
        dialog.findChild<QLineEdit*>("edit1061")->setText(factor);
        dialog.accept();
        ASSERT_FALSE(messages.Texts().empty());
        EXPECT_EQ(messages.Texts().back().rfind("unit_factor must be ", 0), 0u);
        EXPECT_NE(messages.Texts().back().find("\nField: unit_factor"), std::string::npos);
    }
    EXPECT_EQ(messages.Texts().size(), 3u);
    EXPECT_TRUE(choices.Requests().empty());

    // With the factor 0.001 the corner (1000, 2000) becomes 1 and 2, and with check1111 ticked the
    // y is written as -2.
    dialog.findChild<QLineEdit*>("edit1061")->setText("0.001");
    dialog.findChild<QCheckBox*>("check1111")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(choices.Requests().size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(folder / "GDS_layer12.txt"),
              "1        -2\n3        -2\n3        -4\n\n");
    // Looks for the file itself first, so that the empty text below stands for an empty file and
    // not for one that was never written.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "GDS_layer3.txt"));
    EXPECT_EQ(testsupport::ReadFile(folder / "GDS_layer3.txt"), "");
}

} // namespace
