// A project document for the import tests: layouts, cut file and flags as members, the
// layout file read as the document reads it (GDSII through trovik of a chosen folder).
#pragma once

#include "app/document/cutfile/cut_file.h"
#include "app/document/import/gdsii_conversion.h"
#include "app/document/import/import_merge.h"
#include "app/geometry/layer_map.h"
#include "app/model/string_utils.h"

class FakeImportHost : public IImportHost {
public:
    CLayerMap& EditedLayout() override { return edited; }
    CLayerMap& ImportedLayout() override { return imported; }
    CCutFile& CutFile() override { return cutFile; }
    // Returns 1 when polygon text was read and 0 when either the conversion or the reading refuses
    // the file.
    int ImportLayoutFile(const std::string& path) override {
        std::string text = path;
        // The path is lowered only for this test, so ".GDS" is converted too while the file is
        // opened under its real name.
        if (EndsWith(ToLower(path), ".gds")) {
            if (ConvertGdsii(path, programFolder, converted, pathName.empty()) !=
                ConversionResult::Converted)
                return 0;
            // From here on the converted text is read in place of the GDSII file.
            text = converted.Text();
        }
        // The flag is looked at on each call, so a test or the import code must set it before
        // reading.
        CLayerMap& target = importTarget ? imported : edited;
        return target.ReadGdsTextFile(text) == GdsTextRead::Refused ? 0 : 1;
    }
    void SetImportTarget(bool on) override { importTarget = on; }
    void SetGdsiiImport(bool on) override { gdsiiImport = on; }
    bool IsGdsiiImport() const override { return gdsiiImport; }
    std::string GetPathName() const override { return pathName; }
    void SetPathName(const std::string& path) override { pathName = path; }
    // Opens no file: it succeeds once the cut file names a polygon text, which a test can set
    // beforehand and CreateDefaultCutFile also provides.
    bool LoadCutFile() override { return !cutFile.GetGdsTxtFile().empty(); }
    void CreateDefaultCutFile() override { cutFile.SetGdsTxtFile("_polygon.txt"); }
    // Snapshots are only counted, so tests can check how many undo steps an import leaves behind.
    void CommitMerge() override {
        modified = true;
        ++undoSteps;
    }
    void FitViewToLayout() override {}
    bool IsModified() const override { return modified; }
    void SetModified(bool on) override { modified = on; }
    void DropLastUndoStep() override { --undoSteps; }
    // Puts the document members back to their initial values but keeps programFolder, so a
    // conversion still finds its program after a reset.
    void ResetDocument() override {
        edited.Clear();
        imported.Clear();
        cutFile = CCutFile();
        pathName.clear();
        modified = false;
        importTarget = false;
        gdsiiImport = true;
        undoSteps = 0;
        ++resets;
    }
    // Releases the converted text whichever way the flag is set.
    void SettleConvertedText(bool) override { converted.Release(); }

    CLayerMap edited, imported;
    CCutFile cutFile;
    std::string programFolder;
    ConvertedGdsii converted;
    std::string pathName;
    bool importTarget = false;
    bool gdsiiImport = true;
    bool modified = false;
    int undoSteps = 0;
    int resets = 0;
};

// Scripted answers of the import dialog; records what it was asked.
class ScriptedImportDialog : public IImportDialog {
public:
    // Starts from the proposed answer and lets the test alter it; with no change function set, the
    // proposal is accepted as it stands.
    ImportDialogAnswer Ask(const ImportDialogRequest& request,
                           const ImportDialogAnswer& initial) override {
        requests.push_back(request);
        ImportDialogAnswer answer = initial;
        if (change)
            change(answer);
        return answer;
    }
    std::function<void(ImportDialogAnswer&)> change;
    std::vector<ImportDialogRequest> requests;
};
