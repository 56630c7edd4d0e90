/*
 * Builds the import dialog's starting answer: import on, layers as requested.
 */
#include "app/document/import_dialog.h"

ImportDialogAnswer InitialImportAnswer(const ImportDialogRequest& request) {
    ImportDialogAnswer answer;
    answer.import = true;
    answer.layers = request.layers;
    return answer;
}
