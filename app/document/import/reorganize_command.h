// "Reorganize GDS Data" (command 32971): merges crossing polygons of each layer and drops
// contained ones, then backs up the polygon text, saves the project and cuts it again. A
// Save that did not save (cancelled, or failed) ends the command there.
#pragma once

#include <string>

class CLayerMap;

constexpr int ID_REORGANIZE_GDS_DATA = 32971;

// What the command needs of the project document and its layer list.
class IReorganizeHost {
public:
    virtual ~IReorganizeHost() = default;
    virtual CLayerMap& EditedLayout() = 0;
    virtual bool IsModified() const = 0;
    // The document's File Save: .cut file, polygon text, GDSII file and decks. False when
    // nothing was saved: the user cancelled, or the failure has been reported.
    virtual bool SaveDocument() = 0;
    // True when the unsaved changes may be saved as the command's first step (the user is
    // asked); false leaves every file as it is.
    virtual bool MaySaveUnsavedChanges() = 0;
    // The layout changed: the project is modified and the change is one undo step.
    virtual void RecordChange() = 0;
    virtual std::string GetPathName() const = 0;
    virtual std::string GetGdsTxtFile() const = 0;
    // The layer list's save and cut in its generating mode; nothing without a layer list.
    virtual void SaveAndCut() = 0;
};

void OnReorganizeGdsData(IReorganizeHost& host);
