// The fixture of the tests of the layout view without a window.
#pragma once

#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

#include <cmath>
#include <memory>
#include <vector>

// The view shows layout x 0..128 and y 0..64 on 512 x 256 pixels at zoom 1: four pixels a
// unit, pixel (4x, 256 - 4y), exactly.
class LayoutEditorTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
        ShowFourPixelsAUnit();
        ASSERT_EQ(editor.Transform().zoomX, 1.0);
        editor.editMode = editmode::SELECT;
    }
    // The view as it starts (a new or opened project fits the view to its layout).
    void ShowFourPixelsAUnit() {
        editor.ResetView();
        editor.SetStretch(1, 1);
        editor.SetClientSize(512, 256);
        editor.SetDrawingExtents(0, 128, 0, 64);
        editor.UpdateProjection();
        editor.ZoomBy(1.25);
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }

    static MouseInput At(double x, double y, unsigned buttons = 0, unsigned modifiers = 0) {
        return {int(std::lround(4 * x)), int(std::lround(256 - 4 * y)), buttons, modifiers};
    }
    static MouseInput Pixel(int x, int y, unsigned buttons = 0, unsigned modifiers = 0) {
        return {x, y, buttons, modifiers};
    }
    void Click(const MouseInput& input) {
        editor.OnLButtonDown(input);
        editor.OnLButtonUp(input);
    }
    void Drag(const MouseInput& from, const MouseInput& to) {
        editor.OnLButtonDown(from);
        editor.OnMouseMove({to.x, to.y, MouseInput::LEFT, to.modifiers});
        editor.OnLButtonUp(to);
    }
    void RightClick(const MouseInput& input) {
        editor.OnRButtonDown(input);
        editor.OnRButtonUp(input);
    }
    std::size_t UndoSteps() const { return document->undoHistory.Size(); }
    CScriptedDialogs& Dialogs() { return views->dialogs; }
    const CLayoutLayer& Layer(int number) const { return document->editedLayout.layers.at(number); }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
};

using Selection = CLayoutEditor::Selection;
