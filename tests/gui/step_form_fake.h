// The process-step pane's form on plain maps, so the pane's logic runs without a window.
#pragma once

#include "app/editing/step_pane.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Keeps what is written through IStepPaneForm in public maps and fields, so a test can preset the
// inputs and check the results without any widget.
class CFakeStepForm : public IStepPaneForm {
public:
    std::string GetText(int id) const override {
        // A control without stored text reads as empty, and the lookup adds no entry to the map.
        const auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second;
    }
    void SetText(int id, const std::string& text) override { texts[id] = text; }
    void ShowControl(int id, bool show) override { shown[id] = show; }
    int GetPurpose() const override { return purpose; }
    void SetPurpose(int index) override { purpose = index; }
    void SetSwatchColour(COLORREF colour) override { swatch = colour; }
    void SetupStepGrid(int purposeIndex,
                       const std::vector<std::vector<std::string>>& columnCombos) override {
        gridPurpose = purposeIndex;
        combos = columnCombos;
        // Cells of the earlier grid must not show up under the new columns.
        steps.clear();
    }
    std::string GetStepCell(int row, int column) const override {
        const auto found = steps.find({row, column});
        return found == steps.end() ? std::string() : found->second;
    }
    void SetStepCell(int row, int column, const std::string& text) override {
        steps[{row, column}] = text;
    }
    int GetPointRowCount() const override { return int(points.size()); }
    // Shrinking drops the last rows with their text; growing appends rows of empty cells.
    void SetPointRowCount(int rows) override { points.resize(std::size_t(rows)); }
    std::string GetPointCell(int row, int column) const override {
        // Rows count from 1, columns from 0: row 1, column 2 is points[0][2]. Nothing checks the
        // range, so row 0 or column 3 is out of bounds.
        return points[std::size_t(row - 1)][std::size_t(column)];
    }
    void SetPointCell(int row, int column, const std::string& text) override {
        points[std::size_t(row - 1)][std::size_t(column)] = text;
    }

    std::map<int, std::string> texts;
    std::map<int, bool> shown;
    int purpose = 0;
    COLORREF swatch = 0;
    // Stays -1 until SetupStepGrid is called.
    int gridPurpose = -1;
    std::vector<std::vector<std::string>> combos;
    std::map<std::pair<int, int>, std::string> steps;
    // Rows 1 to 100 can be used without calling SetPointRowCount first.
    std::vector<std::array<std::string, 3>> points = std::vector<std::array<std::string, 3>>(100);
};
