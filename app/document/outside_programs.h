// The programs the main frame starts outside this system: the structure viewer, the
// tutorial and help texts, the file browser on the project folder, the process deck, the
// process simulator and the layer-structure import with the layer builder and the
// device simulator's layer tool. Every child gets its arguments as a vector, never
// through a shell; documents and folders open with the desktop's opener (xdg-open).
#pragma once

#include <string>

class CKORVEXApp;
class CKORVEXDoc;

// Where the outside programs live, all relative to the application's program folder.
std::string GetInstallRoot(const CKORVEXApp& app);      // the program folder's parent
std::string GetToolRoot(const CKORVEXApp& app);         // the products root's parent
std::string GetVeritaneViewPath(const CKORVEXApp& app); // install root + "VeritaneView"
std::string GetFabrionPath(const CKORVEXApp& app);      // install root + "fabrion"
std::string GetStrandelPath(const CKORVEXApp& app);     // products root + "strandel"
std::string GetLayerToolPath(const CKORVEXApp& app);    // tool root + "devora/layer"

// The desktop's opener on a document or folder (a relative target lies in `folder`),
// started in `folder`, not waited for. A target that does not exist ("The %s does not
// exist!") or an opener that is not installed is reported instead.
void OpenWithDesktop(const std::string& target, const std::string& folder);

// 32851: the structure viewer, or "The %s does not exist!".
void OnVeritaneView(const CKORVEXApp& app);
// 32898: the tutorial document of the program folder.
void OnTutorial(const CKORVEXApp& app);
// 32861: the help text of the program folder, or "The %s does not exist!".
void OnGettingStarted(const CKORVEXApp& app);
// 32866: the folder of the document's path.
void OnOpenProjectFolder(const CKORVEXDoc& document);
// 32867 and its update rule: "temp.in" of the folder of the document's path.
bool CanViewFabrionTemplate(const CKORVEXDoc& document);
void OnViewFabrionTemplate(const CKORVEXDoc& document);
// 32849: the process simulator on "main.in" in the project folder, waited for.
void OnFabrionSimulation(const CKORVEXDoc& document);

// 32923: the layer-structure import. True when the process-deck template was read (the
// layout then has new layers and steps and the caller fits the view to it).
// `appMode` 1 stops after the layer tool; the z-segment view takes the rest. The layer
// builder and then the layer tool are each waited for; one that fails (killed, or an exit
// status other than 0) is reported with the end of its log ("strandel.log", "layer.log" in
// the project folder) and nothing is imported. A missing layer builder is named and the
// import goes on with the layer tool; a missing layer tool is named and ends the import:
// without its run nothing in the folder is a result, and nothing of it is read.
bool OnImportLayerFile(CKORVEXDoc& document, int appMode);

// Steps of the import, each on the files the outside programs leave in `folder`.
// The y range: the positions of the lowest and highest plane of "zmesh_tmp.zst"
// (0, 0 with fewer than two planes).
void ReadZmeshTmpRange(const CKORVEXDoc& document, const std::string& folder, double& ymin,
                       double& ymax);
// The x range: loc of the first and last "line x" statement of "geoX.in" (0, 0 with
// fewer than two, or no file). False, with a message, when the file is no regular file or
// a line of it cannot be read.
bool ReadGeoXRange(const std::string& folder, double& xmin, double& xmax);
// Reads "fabrion_template.in": leading steps to the project, each "#fabrion_mask" line
// a new layer above the highest one with the lines that follow as its steps. False when
// the file cannot be opened, and, with a message and nothing applied, when a line of it
// cannot be read.
bool ReadFabrionTemplate(CKORVEXDoc& document, const std::string& folder);
