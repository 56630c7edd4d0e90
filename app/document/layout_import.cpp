// Loading a layout file into the document: polygon text read directly, a GDSII file
// converted to polygon text by trovik first.
#include "app/document/cutfile/project_files.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/import/gdsii_conversion.h"
#include "app/document/korvex_doc.h"
#include "app/document/staged_files.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"

#include <filesystem>
#include <sstream>

int CKORVEXDoc::ImportLayoutFile(const std::string& path) {
    std::string folder, name, extension;
    SplitPathName(path, folder, name, extension);
    // A GDSII file is trovik's to read, whatever its size.
    const std::uintmax_t limit =
        EqualsNoCase(extension, "txt") ? LAYOUT_FILE_LIMIT : platform::NO_SIZE_LIMIT;
    if (const std::string why = WhyUnreadable(path, limit); !why.empty()) {
        platform::ShowMessage("Can't open the Tessary file!\n" + why);
        return 0;
    }
    // A polygon text with a block whose layer number cannot be read is refused whole.
    if (EqualsNoCase(extension, "txt"))
        return ReadPolygonText(path) == GdsTextRead::Refused ? 0 : 1;
    if (EqualsNoCase(extension, "gds")) {
        // Only a polygon text that this conversion wrote is read. A merge converts where
        // only this import looks and writes nothing beside the GDSII file; an import that
        // makes the GDSII file the project (an untitled one, or the one of this file) puts
        // the text beside it once the user has taken the import (SettleConvertedText).
        const bool besideGds = importTarget && (!HasProjectFile() || IsSameFile(path_, path));
        if (ConvertGdsii(path, GetProgramFolder(), convertedGdsii, besideGds, GetKnownProject()) !=
            ConversionResult::Converted)
            return 0;
        // The conversion lives where only this import looks: its messages name the GDSII
        // file the user chose.
        const GdsTextRead result =
            ReadPolygonText(convertedGdsii.Text(), "the polygon text converted from " + path);
        const bool read = result == GdsTextRead::Blocks || result == GdsTextRead::Plain;
        if (!importTarget)
            SettleConvertedText(read);
        return read ? 1 : 0;
    }
    platform::ShowMessage("The file type is not supported by this program, please try *.gds or "
                          "*.cut or the gds txt file *.txt!");
    return 0;
}

bool CKORVEXDoc::ImportsQuietly(const std::string& path) {
    std::string folder, name, extension;
    SplitPathName(path, folder, name, extension);
    return EqualsNoCase(extension, "txt") && WhyUnreadable(path, LAYOUT_FILE_LIMIT).empty();
}

std::string CKORVEXDoc::GetPolygonTextPath(const std::string& path) const {
    return ::GetPolygonTextPath(path);
}

GdsTextRead CKORVEXDoc::ReadPolygonText(const std::string& path, const std::string& shownName) {
    if (const std::string why = WhyUnreadable(path, LAYOUT_FILE_LIMIT); !why.empty()) {
        platform::ShowMessage("Can't open the gds txt file!\n" + why);
        return GdsTextRead::Unopened;
    }
    // The layout read takes the file's name; a layout imported for a merge never gives it
    // to the project's own.
    CLayerMap& target = importTarget ? importedLayout : editedLayout;
    return target.ReadGdsTextFile(
        path, [this](int number) { return GetLayerColor(number); }, CLayerMap::READ_PIECE_SIZE,
        shownName);
}

void CKORVEXDoc::SettleConvertedText(bool confirmed) {
    const std::string place = convertedGdsii.Place();
    if (confirmed && !place.empty()) {
        StagedFileSet files;
        if (!files.StageCopyOf(place, convertedGdsii.Text()) || !files.LockAndCommit()) {
            files.Discard();
            platform::ShowMessage(
                "Can't write the polygon text " + place + ": " + files.FailureReason() +
                "! The layout is imported; save the project to keep it." + files.PutBackFailures());
        } else {
            RecordPlacedFiles(files);
        }
    }
    convertedGdsii.Release();
}

bool CKORVEXDoc::ParsePolygonBlock(const std::string& block) {
    CLayerMap& target = importTarget ? importedLayout : editedLayout;
    return target.ParsePolygonBlock(block, [this](int number) { return GetLayerColor(number); });
}

void StringToULong(const std::string& text, unsigned long& value) {
    std::istringstream stream(text);
    unsigned long read = 0;
    if (stream >> read)
        value = read;
}
