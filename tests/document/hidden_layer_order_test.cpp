// A hidden layer keeps its place in the layer list: the project file lists hidden layers
// apart from the used ones, and Open must not move them to the top.
#include "document_fixture.h"

#include <algorithm>

namespace {

std::vector<int> ListOrder(const CCutFile& cutFile) {
    std::vector<int> numbers;
    for (const CMaskLayer& layer : cutFile.GetLayers())
        numbers.push_back(layer.layerNumber);
    return numbers;
}

// Layers 1 and 3 of the two-layer project and a layer 2, listed in the order 3, 1, 2.
void AddThirdLayerAndOrder(CKORVEXDoc& document) {
    CPolyline square;
    for (auto [x, y] : {std::pair{5.0, 0.0}, {6.0, 0.0}, {6.0, 1.0}, {5.0, 1.0}})
        square.emplace_back(x, y);
    document.editedLayout.layers[2].SetLayerNumber(2);
    document.editedLayout.layers[2].AddPolygon(square);
    document.cutFile.AddMissingLayers({2});
    auto& layers = document.cutFile.GetLayers();
    const std::vector<int> order = {3, 1, 2};
    std::sort(layers.begin(), layers.end(), [&](const CMaskLayer& a, const CMaskLayer& b) {
        return std::find(order.begin(), order.end(), a.layerNumber) <
               std::find(order.begin(), order.end(), b.layerNumber);
    });
    for (CMaskLayer& layer : layers) {
        layer.used = true;
        layer.thickness = 0.25f * float(layer.layerNumber);
    }
}

TEST_F(DocumentTest, HiddenLayersKeepTheirPlacesThroughOpenAndSave) {
    const std::vector<std::vector<int>> hiddenSets = {{3}, {1}, {2}, {3, 2}, {3, 1, 2}};
    for (const std::vector<int>& hidden : hiddenSets) {
        SCOPED_TRACE(::testing::PrintToString(hidden));
        // A new project of the same name: its first save replaces no file it did not write.
        document->OnNewDocument();
        std::filesystem::remove(Project("chip.gds"));
        MakeTwoLayerProject();
        AddThirdLayerAndOrder(*document);
        for (int number : hidden)
            document->cutFile.FindLayer(number)->used = false;
        document->SetModifiedFlag();
        ASSERT_TRUE(document->OnFileSave());
        const std::string saved = ReadProject("chip.cut");

        ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
        EXPECT_EQ(ListOrder(document->cutFile), (std::vector<int>{3, 1, 2}));
        for (int number : {1, 2, 3}) {
            const bool shown = std::count(hidden.begin(), hidden.end(), number) == 0;
            EXPECT_EQ(document->cutFile.FindLayer(number)->used, shown) << number;
            EXPECT_EQ(document->editedLayout.layers.at(number).visible, shown) << number;
        }
        ASSERT_TRUE(document->OnFileSave());
        EXPECT_EQ(ReadProject("chip.cut"), saved);
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// A file whose thickness lines contradict the order of the layer list (an edit by hand)
// keeps the order the list gives, hidden layers first.
TEST_F(DocumentTest, ThicknessLinesAgainstTheListDoNotReorderIt) {
    const std::string head = "gdstxt_file chip_polygon.txt\r\n# begin_layer 2 n \r\n"
                             "begin_layer\r\n1 n \r\n3 n \r\nend_layer\r\n";
    const std::vector<std::string> thicknessLines = {
        // 3 before 1, as the list does not have them
        "mask_thick 1 layer=3\r\n# mask_thick 1 layer=2\r\nmask_thick 1 layer=1\r\n",
        // layer 3 has no line
        "mask_thick 1 layer=1\r\n# mask_thick 1 layer=2\r\n",
        // layer 1 twice
        "mask_thick 1 layer=1\r\n# mask_thick 1 layer=2\r\nmask_thick 1 layer=1\r\n"};
    for (const std::string& lines : thicknessLines) {
        SCOPED_TRACE(lines);
        testsupport::WriteFile(Project("hand.cut"), head + lines + "quit\r\n");
        CCutFile cutFile;
        cutFile.Read(Project("hand.cut"));
        EXPECT_EQ(ListOrder(cutFile), (std::vector<int>{2, 1, 3}));
    }
    // In the order of the list, the hidden layer comes back between the used ones.
    testsupport::WriteFile(Project("hand.cut"),
                           head + "mask_thick 1 layer=1\r\n# mask_thick 1 layer=2\r\n"
                                  "mask_thick 1 layer=3\r\nquit\r\n");
    CCutFile cutFile;
    cutFile.Read(Project("hand.cut"));
    EXPECT_EQ(ListOrder(cutFile), (std::vector<int>{1, 2, 3}));
}

} // namespace
